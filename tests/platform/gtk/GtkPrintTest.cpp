// Printing on a private X server through GTK's print backends, where Print
// to File is the printer (no CUPS server runs): the print dialog over its
// owner, seeded from the blocks it is given, without a choice of pages,
// printing to a named file with Enter and cancelled with Escape while the
// owner's timer keeps firing; the page-setup dialog's paper, orientation and
// margins; and documents printed to a file read back as the headless
// printer writes them (the program's own writer writes both), a file in a
// missing folder failing the document, a print killed as its file takes its
// name leaving nothing at a hidden name for the next start.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/gtk/GtkBackend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkListingHold.h"
#include "platform/backend/gtk/testing/GtkPlaceProbe.h"
#include "platform/backend/gtk/testing/GtkPrintProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"
#include "platform/win32/WinErrors.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/KilledAtALibrarysRename.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPrintOwnerClass[] = "ZcPrintOwner";
constexpr UINT_PTR kPrintDriveTimer = 9;
constexpr char kFilePrinter[] = "Print to File";

// What the user does while a dialog is open, one step a tick: each step
// answers true once it is done. The owner's ticks are counted meanwhile.
struct PrintScript {
  std::vector<std::function<bool()>> steps;
  size_t next = 0;
  int ticks = 0;
};
PrintScript* g_printScript = nullptr;

void DrivePrint(HWND, UINT, UINT_PTR, DWORD) {
  PrintScript* script = g_printScript;
  if (script == nullptr) return;
  ++script->ticks;
  if (script->next < script->steps.size() && script->steps[script->next]()) ++script->next;
}

LRESULT PrintOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

std::function<bool()> Key(const char* key) {
  return [key] { return ZxProbe::PressKeyInOpenDialog(key); };
}

struct Blocks {
  HGLOBAL mode = nullptr;
  HGLOBAL names = nullptr;
};

Blocks DefaultBlocks() {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT;
  if (!PrintDlgA(&pd)) return Blocks{};
  return Blocks{pd.hDevMode, pd.hDevNames};
}

std::string BytesOf(HGLOBAL block) {
  if (block == nullptr) return std::string();
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  const std::string copy(bytes, GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

// The names of Print to File writing `output`.
HGLOBAL NamesPrintingTo(const std::string& output) {
  const std::string names[] = {"winspool", kFilePrinter, output};
  SIZE_T size = sizeof(DEVNAMES);
  for (const std::string& name : names) size += name.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, size);
  auto* record = static_cast<DEVNAMES*>(GlobalLock(block));
  WORD* offsets[] = {&record->wDriverOffset, &record->wDeviceOffset, &record->wOutputOffset};
  SIZE_T at = sizeof(DEVNAMES);
  for (size_t i = 0; i < 3; ++i) {
    *offsets[i] = static_cast<WORD>(at);
    std::memcpy(reinterpret_cast<char*>(record) + at, names[i].c_str(), names[i].size() + 1);
    at += names[i].size() + 1;
  }
  GlobalUnlock(block);
  return block;
}

std::string DeviceName(HGLOBAL names, WORD DEVNAMES::*offset) {
  const auto* record = static_cast<const DEVNAMES*>(GlobalLock(names));
  const std::string text = reinterpret_cast<const char*>(record) + record->*offset;
  GlobalUnlock(names);
  return text;
}

DEVMODEA ModeOf(HGLOBAL block) {
  DEVMODEA mode{};
  std::memcpy(&mode, GlobalLock(block), sizeof mode);
  GlobalUnlock(block);
  return mode;
}

void SetPaper(HGLOBAL block, SHORT paper, SHORT orientation, SHORT copies) {
  auto* mode = static_cast<DEVMODEA*>(GlobalLock(block));
  mode->dmPaperSize = paper;
  mode->dmFields &= ~(DM_PAPERWIDTH | DM_PAPERLENGTH);
  mode->dmOrientation = orientation;
  mode->dmCopies = copies;
  GlobalUnlock(block);
}

DOCINFOA Document(const char* name) {
  DOCINFOA info{};
  info.cbSize = kDocInfoFullSize;
  info.lpszDocName = name;
  info.fwType = DI_APPBANDING;
  return info;
}

HFONT CourierNew(LONG height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_MEDIUM;
  std::strcpy(lf.lfFaceName, "Courier New");
  return CreateFontIndirectA(&lf);
}

// Two pages of text through a printer context; the
// failure code of EndDoc (0 when it succeeded).
DWORD PrintTwoPages(HDC printer) {
  const HFONT font = CourierNew(-82);
  const DOCINFOA info = Document("Two pages on screen");
  EXPECT_GT(StartDocA(printer, &info), 0);
  SelectObject(printer, font);
  SetTextColor(printer, 0);
  const char* lines[2][3] = {{"First page", "  indented\tand tabbed", "last line of one"},
                             {"Second page", "", "after an empty line"}};
  for (const auto& page : lines) {
    EXPECT_GT(StartPage(printer), 0);
    for (int i = 0; i < 3; ++i) TextOutA(printer, 150, 300 + 120 * i, page[i], static_cast<int>(std::strlen(page[i])));
    EXPECT_GT(EndPage(printer), 0);
  }
  SetLastError(0);
  const int ended = EndDoc(printer);
  const DWORD error = ended > 0 ? 0 : GetLastError();
  DeleteDC(printer);
  DeleteObject(font);
  return error;
}

class GtkPrintTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "printing on the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK print test");
    ASSERT_TRUE(HaveTestWindowClass(kPrintOwnerClass, &PrintOwnerProc));
    owner = CreateWindowExA(0, kPrintOwnerClass, "Print owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400, 300,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetTimer(owner, kPrintDriveTimer, 50, &DrivePrint);
  }

  void TearDown() override {
    if (!s_available) return;
    g_printScript = nullptr;
    if (IsWindow(owner)) DestroyWindow(owner);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    m_Watchdog.reset();
  }

  // Runs the print dialog over the owner, from `blocks` with `flags`, until
  // it closes, into `pd`: whether it printed; a dialog that stayed open
  // past the limit fails the test.
  BOOL RunPrintDialog(PRINTDLGA& pd, const Blocks& blocks, DWORD flags) {
    pd = PRINTDLGA{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    pd.hDevMode = blocks.mode;
    pd.hDevNames = blocks.names;
    pd.Flags = flags;
    BOOL printed = FALSE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { printed = PrintDlgA(&pd); })) << "the dialog stayed open";
    return printed;
  }

  static bool s_available;
  HWND owner = nullptr;
  // Beside the test program: Print to File's chooser lists it.
  ZcTempFolder m_Folder{ZcChooserFolder()};

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

bool GtkPrintTest::s_available = false;

// What the user saw in the print dialog.
struct PrintSeen {
  bool open = false;
  std::string title;
  HWND owner = nullptr;
  bool pageChoice = true;
  std::vector<std::string> printers;
  std::string paper;
  bool landscape = false;
  int copies = 0;
};

// Once the print dialog is on the screen and has listed the printer its
// blocks name (GTK lists printers in the background), what it shows.
std::function<bool()> LookAtPrint(PrintSeen& seen) {
  return [&seen] {
    if (!ZxPrintProbe::PrintDialogOpen() || ZxPrintProbe::SelectedPrinter() != kFilePrinter ||
        !ZxProbe::FocusOpenDialog())
      return false;
    seen.open = true;
    seen.title = ZxPrintProbe::Title();
    seen.owner = ZxProbe::OpenDialogOwner();
    seen.pageChoice = ZxPrintProbe::OffersPageChoice();
    seen.printers = ZxPrintProbe::Printers();
    seen.paper = ZxPrintProbe::PaperShown();
    seen.landscape = ZxPrintProbe::LandscapeShown();
    seen.copies = ZxPrintProbe::CopiesShown();
    return true;
  };
}

TEST_F(GtkPrintTest, TheDefaultPrinterIsPrintToFile) {
  const Blocks blocks = DefaultBlocks();
  ASSERT_NE(blocks.names, nullptr);
  EXPECT_EQ(DeviceName(blocks.names, &DEVNAMES::wDeviceOffset), kFilePrinter);
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(blocks.names));
  EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(blocks.names);
  const DEVMODEA mode = ModeOf(blocks.mode);
  EXPECT_EQ(mode.dmPrintQuality, 600);
  EXPECT_GT(mode.dmPaperWidth, 0);
  EXPECT_GT(mode.dmPaperLength, mode.dmPaperWidth);
  GlobalFree(blocks.mode);
  GlobalFree(blocks.names);
}

TEST_F(GtkPrintTest, ThePrintDialogStartsFromTheBlocksAndPrintsToTheFileNamedInIt) {
  Blocks blocks = DefaultBlocks();
  ASSERT_NE(blocks.mode, nullptr);
  SetPaper(blocks.mode, DMPAPER_A4, DMORIENT_PORTRAIT, 1);
  const std::string output = m_Folder.File("printed.pdf");
  const RecentlyUsedList recent;
  PrintSeen seen;
  PrintScript script;
  // The printer chosen, its file named, then Enter once the dialog has the
  // file and its Print button takes a press.
  script.steps = {LookAtPrint(seen), [] { return ZxPrintProbe::SelectPrinter(kFilePrinter); },
                  [&] { return ZxPrintProbe::SetOutputFile(output); },
                  [&] { return ZxPrintProbe::OutputFile() == output && ZxPrintProbe::CanPrint(); }, Key("Return")};
  g_printScript = &script;
  PRINTDLGA pd{};
  const BOOL printed =
      RunPrintDialog(pd, blocks, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE);
  ASSERT_TRUE(printed);
  g_printScript = nullptr;

  EXPECT_TRUE(seen.open);
  EXPECT_EQ(seen.title, "Print");
  EXPECT_EQ(seen.owner, owner);
  EXPECT_FALSE(seen.pageChoice) << "the dialog offers a choice of pages";
  EXPECT_NE(std::find(seen.printers.begin(), seen.printers.end(), kFilePrinter), seen.printers.end());
  EXPECT_EQ(seen.paper, "iso_a4");
  EXPECT_FALSE(seen.landscape);
  EXPECT_EQ(script.next, script.steps.size()) << "the owner's timer stopped while the dialog was open";
  EXPECT_FALSE(ZxPrintProbe::PrintDialogOpen());

  EXPECT_TRUE(ZgIsPrinterDC(pd.hDC));
  EXPECT_EQ(DeviceName(pd.hDevNames, &DEVNAMES::wDeviceOffset), kFilePrinter);
  EXPECT_EQ(DeviceName(pd.hDevNames, &DEVNAMES::wOutputOffset), output);
  const DEVMODEA mode = ModeOf(pd.hDevMode);
  EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(mode.dmPaperWidth, 2100);
  EXPECT_EQ(mode.dmPaperLength, 2970);
  EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(mode.dmPrintQuality, 600);
  // The context prints where the dialog said.
  EXPECT_EQ(PrintTwoPages(pd.hDC), 0u);
  ZcPdfInfo pdf;
  ASSERT_TRUE(ZcReadPdfInfo(output, pdf));
  EXPECT_EQ(pdf.pages, 2);
  EXPECT_NEAR(pdf.width, 595.3, 0.5);
  EXPECT_NEAR(pdf.height, 841.9, 0.5);
  // The file's name is not added to the desktop's recently used files.
  EXPECT_TRUE(recent.Unchanged()) << recent.Text();
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

// The chooser of the file Print to File writes (GTK's own, over the print
// dialog), whose folder GLib lists only once it has the keyboard (a busy
// machine's timing), keeps the name it was given and selects nothing.
// GTK's completion of its name box made notes.pdf, beside the encrypted
// notes.pdf.zcx, that file's name, which the print would write over.
TEST_F(GtkPrintTest, PrintToFilesChooserListingItsFolderLateKeepsTheNameItWasGiven) {
  std::ofstream(m_Folder.File("notes.pdf.zcx")) << "the notes' encrypted bytes";
  Blocks blocks = DefaultBlocks();
  ASSERT_NE(blocks.mode, nullptr);
  GlobalFree(blocks.names);
  blocks.names = NamesPrintingTo(m_Folder.File("notes.pdf"));
  PrintSeen seen;
  bool letGo = false;
  std::string nameBox = "(not seen)";
  size_t rowsSelected = 0;
  PrintScript script;
  script.steps = {LookAtPrint(seen), [] { return ZxPrintProbe::OpenOutputFileChooser(); },
                  [&] {
                    if (!ZxProbe::FocusOpenChooser() || !ZxChooserProbe::HasKeyboard() || !ZxListingHold::Waiting())
                      return false;
                    ZxListingHold::LetGo();
                    return letGo = true;
                  },
                  [&] {
                    if (!ZxChooserProbe::FolderListed() || ZxChooserProbe::TimersLeft() ||
                        !ZxDisplayWait::CaughtUpNow())
                      return false;
                    nameBox = ZxChooserProbe::CurrentName();
                    rowsSelected = ZxChooserProbe::RowsSelected();
                    return true;
                  },
                  &ZxPlaceProbe::CloseGtksOwnDialog, [] { return !ZxChooserProbe::IsOpen(); }, Key("Escape")};
  g_printScript = &script;
  ZxListingHold::Hold(m_Folder.Path());
  PRINTDLGA pd{};
  const BOOL printed = RunPrintDialog(pd, blocks, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION);
  ZxListingHold::LetGo();
  g_printScript = nullptr;
  EXPECT_FALSE(printed);
  EXPECT_EQ(script.next, script.steps.size());
  EXPECT_TRUE(letGo) << "the folder's listing was not held until the chooser had the keyboard";
  EXPECT_EQ(nameBox, "notes.pdf");
  EXPECT_EQ(rowsSelected, 0u);
  EXPECT_EQ(ZcReadTestFile(m_Folder.File("notes.pdf.zcx")), "the notes' encrypted bytes");
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(GtkPrintTest, EscapeCancelsThePrintDialogAndLeavesTheBlocksAsTheyCame) {
  Blocks blocks = DefaultBlocks();
  ASSERT_NE(blocks.mode, nullptr);
  SetPaper(blocks.mode, 8 /* A3 */, DMORIENT_LANDSCAPE, 2);
  const std::string modeBefore = BytesOf(blocks.mode), namesBefore = BytesOf(blocks.names);
  PrintSeen seen;
  PrintScript script;
  script.steps = {LookAtPrint(seen), Key("Escape")};
  g_printScript = &script;
  PRINTDLGA pd{};
  const BOOL printed = RunPrintDialog(pd, blocks, PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION);
  EXPECT_FALSE(printed);
  g_printScript = nullptr;
  EXPECT_TRUE(seen.open);
  EXPECT_EQ(seen.paper, "iso_a3");
  EXPECT_TRUE(seen.landscape);
  EXPECT_EQ(seen.copies, 2);
  EXPECT_EQ(pd.hDC, nullptr);
  EXPECT_EQ(pd.hDevMode, blocks.mode);
  EXPECT_EQ(BytesOf(pd.hDevMode), modeBefore);
  EXPECT_EQ(BytesOf(pd.hDevNames), namesBefore);
  EXPECT_FALSE(ZxPrintProbe::PrintDialogOpen());
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
}

TEST_F(GtkPrintTest, PageSetupTakesPaperAndOrientationAndAnswersMarginsInThousandthsOfAnInch) {
  struct Case {
    const char* key;
    BOOL result;
  };
  for (const Case& c : {Case{"Return", TRUE}, Case{"Escape", FALSE}}) {
    SCOPED_TRACE(c.key);
    Blocks blocks = DefaultBlocks();
    ASSERT_NE(blocks.mode, nullptr);
    SetPaper(blocks.mode, DMPAPER_LETTER, DMORIENT_PORTRAIT, 1);
    std::string title, paperBefore;
    PrintScript script;
    script.steps = {[&] {
                      if (!ZxPrintProbe::PageSetupOpen() || !ZxProbe::FocusOpenDialog()) return false;
                      title = ZxPrintProbe::Title();
                      paperBefore = ZxPrintProbe::PaperShown();
                      return true;
                    },
                    [] { return ZxPrintProbe::ChoosePaper("iso_a4", true); }, Key(c.key)};
    g_printScript = &script;
    PAGESETUPDLGA psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = owner;
    psd.hDevMode = blocks.mode;
    psd.hDevNames = blocks.names;
    psd.Flags = PSD_MARGINS | PSD_MINMARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    psd.rtMargin = RECT{1000, 1000, 1000, 1000};
    BOOL result = FALSE;
    EXPECT_TRUE(ZxDisplayWait::Ends([&] { result = PageSetupDlgA(&psd); })) << "the dialog stayed open";
    EXPECT_EQ(result, c.result);
    g_printScript = nullptr;
    EXPECT_EQ(title, "Page Setup");
    EXPECT_EQ(paperBefore, "na_letter");
    EXPECT_TRUE(psd.Flags & PSD_INTHOUSANDTHSOFINCHES);
    // A printer without hard margins of its own: a quarter inch.
    EXPECT_EQ(psd.rtMinMargin.left, 250);
    EXPECT_EQ(psd.rtMinMargin.bottom, 250);
    const DEVMODEA mode = ModeOf(psd.hDevMode);
    if (c.result) {
      EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
      EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
      EXPECT_EQ(psd.ptPaperSize.x, 11693);
      EXPECT_EQ(psd.ptPaperSize.y, 8268);
      // GTK's own margins for A4, never below the printer's.
      EXPECT_EQ(psd.rtMargin.left, 250);
      EXPECT_EQ(psd.rtMargin.top, 250);
      EXPECT_EQ(psd.rtMargin.right, 250);
      EXPECT_EQ(psd.rtMargin.bottom, 560);
    } else {
      EXPECT_EQ(mode.dmPaperSize, DMPAPER_LETTER);
      EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
      EXPECT_EQ(psd.rtMargin.left, 394) << "1000 hundredths of a millimetre";
    }
    GlobalFree(psd.hDevMode);
    GlobalFree(psd.hDevNames);
  }
}

TEST_F(GtkPrintTest, ADocumentPrintedToAFileReadsAsTheHeadlessPrinterWritesIt) {
  Blocks blocks = DefaultBlocks();
  ASSERT_NE(blocks.mode, nullptr);
  SetPaper(blocks.mode, DMPAPER_A4, DMORIENT_LANDSCAPE, 1);
  const DEVMODEA mode = ModeOf(blocks.mode);
  const std::string onScreen = m_Folder.File("on screen.pdf"), headless = m_Folder.File("headless.pdf");
  EXPECT_EQ(PrintTwoPages(CreateDCA("winspool", kFilePrinter, onScreen.c_str(), &mode)), 0u);
  // The same calls on the headless display's printer.
  ZbBackend* gtk = ZbInstall(nullptr);
  const HDC pdfPrinter = CreateDCA("winspool", "PDF", headless.c_str(), &mode);
  const DWORD headlessResult = pdfPrinter ? PrintTwoPages(pdfPrinter) : ERROR_INVALID_PRINTER_NAME;
  ZbInstall(gtk);
  EXPECT_EQ(headlessResult, 0u);

  ZcPdfInfo screenInfo, headlessInfo;
  ASSERT_TRUE(ZcReadPdfInfo(onScreen, screenInfo));
  ASSERT_TRUE(ZcReadPdfInfo(headless, headlessInfo));
  EXPECT_EQ(screenInfo.pages, 2);
  EXPECT_EQ(screenInfo.pages, headlessInfo.pages);
  EXPECT_EQ(screenInfo.width, headlessInfo.width);
  EXPECT_EQ(screenInfo.height, headlessInfo.height);
  EXPECT_GT(screenInfo.width, screenInfo.height) << "A4 landscape";
  const std::string text = ZcPdfText(onScreen, true);
  EXPECT_NE(text.find("indented"), std::string::npos) << text;
  EXPECT_EQ(text, ZcPdfText(headless, true));
  // The page drawn alike on both.
  ZcPdfPixels screenPixels, headlessPixels;
  ASSERT_TRUE(ZcRenderPdf(onScreen, 2, 100, 0, 0, 600, 500, screenPixels));
  ASSERT_TRUE(ZcRenderPdf(headless, 2, 100, 0, 0, 600, 500, headlessPixels));
  EXPECT_EQ(screenPixels.rgb, headlessPixels.rgb);
  GlobalFree(blocks.mode);
  GlobalFree(blocks.names);
}

// The headless display installed for a while (as above, to print as it does)
// and the GTK display put back: the tick count runs on the GTK display's
// clock again, as its timers do. (Left on the headless display's virtual
// time, still, it would hold a later wait on the tick count for ever.)
TEST_F(GtkPrintTest, TheTickCountFollowsTheDisplayPutBackAfterTheHeadlessOne) {
  ZbBackend* gtk = ZbInstall(&ZhHeadlessBackend::Instance());
  ZhHeadlessBackend::Instance().Reset();
  ZbInstall(gtk);
  const DWORD ticks = GetTickCount();
  const uint64_t now = ZbCurrent().NowMs();
  EXPECT_LE(static_cast<DWORD>(now) - ticks, 1u) << "the tick count stood at " << ticks << ", the display at " << now;
  const DWORD before = GetTickCount();
  ASSERT_TRUE(ZxDisplayWait::Until([before] { return GetTickCount() != before; })) << "the tick count stood still";
}

// Print to File writes a file only its owner may read, a new one or one it
// replaces: PDF, or SVG for a name ending in ".svg". Nothing passes through
// a file in the temporary folder.
TEST_F(GtkPrintTest, PrintToFileWritesAnOwnerOnlyPdfOrSvg) {
  struct Case {
    const char* name;
    bool older;  // replaces a file readable by all
    const char* start;
  };
  for (const Case& c : {Case{"new.pdf", false, "%PDF-"}, Case{"older.pdf", true, "%PDF-"},
                        Case{"drawing.svg", false, "<?xml"}}) {
    SCOPED_TRACE(c.name);
    const std::string path = m_Folder.File(c.name);
    if (c.older) {
      ZcWriteTestFile(path, "older");
      ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    }
    EXPECT_EQ(PrintTwoPages(CreateDCA("winspool", kFilePrinter, path.c_str(), nullptr)), 0u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ZcReadTestFile(path).rfind(c.start, 0), 0u);
  }
  EXPECT_EQ(ZcFolderNames(m_Folder.Path()), (std::vector<std::string>{"drawing.svg", "new.pdf", "older.pdf"}));
}

// A file that cannot be written fails the document with the system's code,
// so that the alert can give its reason: a missing folder, a folder that
// may not be written, a FIFO at the name (which stays as it was).
TEST_F(GtkPrintTest, AFileThatCannotBeWrittenFailsTheDocumentWithItsCauseAndTheNextOnePrints) {
  std::string readOnly = m_Folder.File("read-only");
  ASSERT_EQ(mkdir(readOnly.c_str(), 0500), 0);
  // Permissions bind no superuser: nobody makes a file in the root of sysfs.
  if (geteuid() == 0) readOnly = "/sys";
  const std::string fifo = m_Folder.File("a fifo.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, DWORD> cases[] = {
      {m_Folder.File("no such folder/printed.pdf"), ERROR_PATH_NOT_FOUND},
      {readOnly + "/printed.pdf", ERROR_ACCESS_DENIED},
      {fifo, ERROR_BAD_FILE_TYPE},
  };
  for (const auto& [path, code] : cases) {
    SCOPED_TRACE(path);
    const HDC printer = CreateDCA("winspool", kFilePrinter, path.c_str(), nullptr);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(PrintTwoPages(printer), code);
  }
  EXPECT_EQ(ZcFolderNames(m_Folder.Path()), (std::vector<std::string>{"a fifo.pdf", "read-only"}));
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // Written whole, but a disk that fails the flush of its folder may not
  // keep its name: no print, and no file that looks like one (the flush of
  // its removal fails too).
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, m_Folder.Path());
    EXPECT_EQ(PrintTwoPages(CreateDCA("winspool", kFilePrinter, m_Folder.File("unkept.pdf").c_str(), nullptr)),
              ZkWinErrorFromErrno(EIO));
    EXPECT_EQ(disk.RefusedCount(), 2);
  }
  EXPECT_EQ(ZcFolderNames(m_Folder.Path()), (std::vector<std::string>{"a fifo.pdf", "read-only"}));

  const std::string good = m_Folder.File("printed.pdf");
  EXPECT_EQ(PrintTwoPages(CreateDCA("winspool", kFilePrinter, good.c_str(), nullptr)), 0u);
  ZcPdfInfo pdf;
  ASSERT_TRUE(ZcReadPdfInfo(good, pdf));
  EXPECT_EQ(pdf.pages, 2);
}

// Print to File to a file of no folder of this machine's (a share's URI,
// chosen in the dialog), which GIO alone would write, its own way and its own
// temporary names and all, is refused, naming why; nothing is written.
// (Handed to GTK, the job's stream would write there.)
TEST_F(GtkPrintTest, PrintToFileToAPlaceOfNoFolderHereIsRefused) {
  ZxPrintProbe::KeepSettingsWritingTo(kFilePrinter, "sftp://printer.invalid/notes.pdf");
  EXPECT_EQ(PrintTwoPages(CreateDCA("winspool", kFilePrinter, nullptr, nullptr)), ERROR_NOT_SUPPORTED);
  ZxPrintProbe::KeepSettingsWritingTo(kFilePrinter, "");
  EXPECT_EQ(ZcFolderNames(m_Folder.Path()), std::vector<std::string>{});
}

// Print to File over an older file (a note's PDF printed before) and to a new
// one, the run killed (SIGKILL: a crash, a power cut, a logout) at the rename
// that gives the printed file its name, whoever makes it: a library's stream
// or the program's own writer (a new file needs none where the file system
// has unnamed files: that print ends). What such a rename leaves at a hidden
// name holds the printed text: the next start leaves nothing there, and the
// name holds the older file or the whole new print. In a process of its own,
// which is killed. (GIO's replacing stream leaves ".goutputstream-XXXXXX",
// the whole print, beside the older file or an empty one: recorded nowhere,
// no start would take it.)
TEST_F(GtkPrintTest, APrintToFileKilledAsItsFileTakesItsNameLeavesNothingAtAHiddenName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The killed process runs the test anew up to its print: the folders are
  // the test's own process's, which it finds in the environment.
  static constexpr char kPlace[] = "ZC_TEST_KILLED_PRINT_PLACE";
  struct Place {
    std::optional<ZcTempFolder> made;
    Place() {
      if (std::getenv(kPlace) != nullptr) return;
      made.emplace(ZcChooserFolder());
      setenv(kPlace, made->Path().c_str(), 1);
    }
    ~Place() {
      if (made) unsetenv(kPlace);
    }
  };
  const Place shared;
  const std::optional<ZcTempFolder>& made = shared.made;
  const std::string place = std::getenv(kPlace);
  const std::string record = place + "/settings/record";
  // What the print answered, where it ended unkilled.
  const std::string answered = place + "/answered";
  if (made) {
    ASSERT_EQ(mkdir((place + "/settings").c_str(), 0700), 0);
  }
  const auto killedOrEnded = [](int status) {
    return (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  };
  for (const bool older : {true, false}) {
    SCOPED_TRACE(older ? "over an older file" : "a new file");
    const std::string folder = place + (older ? "/older" : "/new");
    const std::string printed = folder + "/note.pdf";
    if (made) {
      ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
      if (older) ZcWriteTestFile(printed, "older");
      fs::remove(answered);
    }
    EXPECT_EXIT(
        {
          fs::remove_all(m_Folder.Path());  // this process's own, which its end leaves
          const ZhRecordKept recorded(record);
          ZcKillAtALibrarysRenameOnto(printed);
          const ZhKilledAtTheRename own("note.pdf");
          const DWORD result = PrintTwoPages(CreateDCA("winspool", kFilePrinter, printed.c_str(), nullptr));
          ZcWriteTestFile(answered, std::to_string(result));
          std::_Exit(0);
        },
        killedOrEnded, "");
    if (!made) continue;
    const bool ended = fs::exists(answered);
    if (older) {
      EXPECT_FALSE(ended) << "never killed at the rename: " << ZcReadTestFile(answered);
    }
    if (ended) {
      EXPECT_EQ(ZcReadTestFile(answered), "0");
    }
    // The next start.
    const ZhRecordKept recorded(record);
    std::vector<ZkSetAside> setAside;
    EXPECT_EQ(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, &setAside),
              std::vector<std::string>{});
    EXPECT_TRUE(setAside.empty());
    const std::vector<std::string> names = ZcFolderNames(folder);
    if (older) {
      EXPECT_EQ(names, std::vector<std::string>{"note.pdf"});
      EXPECT_EQ(ZcReadTestFile(printed), "older");
    } else if (ended || !names.empty()) {
      // Killed, nothing at the name: there is no empty file there either.
      EXPECT_EQ(names, std::vector<std::string>{"note.pdf"});
      ZcPdfInfo pdf;
      EXPECT_TRUE(ZcReadPdfInfo(printed, pdf) && pdf.pages == 2) << ZcReadTestFile(printed).size() << " bytes";
    }
  }
}

}  // namespace
