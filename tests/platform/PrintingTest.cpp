// Printing through the headless printer: the printer choice in its global
// blocks, the print and page-setup dialogs and their answers, the class
// library's dialog objects, printer device contexts and the PDF files they
// write, read back with poppler's and qpdf's tools.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/PrinterDc.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/MemoryFile.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/testing/PrinterTesting.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TextClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class PrintingTest : public WindowTest {
 protected:
  // A printer context for the headless printer as the print dialog leaves
  // it, printing to `output`.
  HDC PrinterTo(const std::string& output) {
    driver->ConfirmNextPrintDialog(output);
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC;
    if (!PrintDlgA(&pd)) return nullptr;
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    return pd.hDC;
  }
};

struct LockedMode {
  explicit LockedMode(HGLOBAL block) : block(block), mode(static_cast<DEVMODEA*>(GlobalLock(block))) {}
  ~LockedMode() { GlobalUnlock(block); }
  HGLOBAL block;
  DEVMODEA* mode;
};

std::string DeviceName(HGLOBAL names, WORD DEVNAMES::*offset) {
  const auto* record = static_cast<const DEVNAMES*>(GlobalLock(names));
  const std::string text = reinterpret_cast<const char*>(record) + record->*offset;
  GlobalUnlock(names);
  return text;
}

DOCINFOA Document(const char* name) {
  DOCINFOA info{};
  info.cbSize = kDocInfoFullSize;
  info.lpszDocName = name;
  info.fwType = DI_APPBANDING;
  return info;
}

// A memory context over a top-down DIB of `width` x 2 pixels: row 0 and row 1
// of `colours` (0x00RRGGBB); a 32-bit one gets `fourth` in every pixel's
// fourth byte.
struct DibSource {
  DibSource(int bits, int width, const std::vector<uint32_t>& colours, uint8_t fourth = 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    void* raw = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    auto* bytes = static_cast<uint8_t*>(raw);
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t c = colours[static_cast<size_t>(y * width + x)];
        uint8_t* p = bytes + y * rowBytes + x * (bits / 8);
        p[0] = static_cast<uint8_t>(c);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c >> 16);
        if (bits == 32) p[3] = fourth;
      }
    }
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
  }
  ~DibSource() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
};

const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                        0x00FFFF, 0xFF00FF, 0x804020, 0x123456};

HFONT CourierNew(LONG height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_MEDIUM;
  std::strcpy(lf.lfFaceName, "Courier New");
  return CreateFontIndirectA(&lf);
}

// ---------------------------------------------------------------------------
// The choice, the dialogs and their records.

TEST_F(PrintingTest, TheDefaultPrinterIsLetterAt600DotsWithQuarterInchMargins) {
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.Flags = PSD_MINMARGINS | PSD_RETURNDEFAULT;
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_TRUE(driver->PrintDialogs().empty()) << "the default query shows nothing";
  EXPECT_EQ(psd.Flags, PSD_MINMARGINS | PSD_RETURNDEFAULT | PSD_INTHOUSANDTHSOFINCHES);
  EXPECT_EQ(psd.rtMinMargin.left, 250);
  EXPECT_EQ(psd.rtMinMargin.top, 250);
  EXPECT_EQ(psd.rtMinMargin.right, 250);
  EXPECT_EQ(psd.rtMinMargin.bottom, 250);
  EXPECT_EQ(psd.ptPaperSize.x, 8500);
  EXPECT_EQ(psd.ptPaperSize.y, 11000);
  {
    LockedMode locked(psd.hDevMode);
    const DEVMODEA& mode = *locked.mode;
    EXPECT_STREQ(reinterpret_cast<const char*>(mode.dmDeviceName), "PDF");
    const DWORD wanted = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_YRESOLUTION;
    EXPECT_EQ(mode.dmFields & wanted, wanted);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(mode.dmPaperWidth, 2159);
    EXPECT_EQ(mode.dmPaperLength, 2794);
    EXPECT_EQ(mode.dmPrintQuality, 600);
    EXPECT_EQ(mode.dmYResolution, 600);
  }
  EXPECT_EQ(DeviceName(psd.hDevNames, &DEVNAMES::wDeviceOffset), "PDF");
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(psd.hDevNames));
  EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(psd.hDevNames);

  // A second default query refuses blocks it would replace.
  EXPECT_FALSE(PageSetupDlgA(&psd));
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

TEST_F(PrintingTest, TheChoiceGoesThroughTheDialogAndBackInTheBlocks) {
  const size_t blocksBefore = ZkLiveGlobalBlocks();
  const HWND owner = CreateTopLevel();
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;

  // Nothing queued: cancelled, yet the dialog leaves blocks for the printer
  // it showed.
  EXPECT_FALSE(PrintDlgA(&pd));
  ASSERT_NE(pd.hDevMode, nullptr);
  ASSERT_NE(pd.hDevNames, nullptr);
  EXPECT_EQ(pd.hDC, nullptr);

  // Confirmed with A4 in landscape: the blocks hold it, the output names the
  // file.
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.output = "/tmp/out.pdf";
  answer.paper = DMPAPER_A4;
  answer.orientation = DMORIENT_LANDSCAPE;
  driver->AnswerNextPrintDialog(answer);
  EXPECT_TRUE(PrintDlgA(&pd));
  {
    LockedMode locked(pd.hDevMode);
    EXPECT_EQ(locked.mode->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(locked.mode->dmPaperWidth, 2100);
    EXPECT_EQ(locked.mode->dmPaperLength, 2970);
    EXPECT_EQ(locked.mode->dmOrientation, DMORIENT_LANDSCAPE);
  }
  EXPECT_EQ(DeviceName(pd.hDevNames, &DEVNAMES::wOutputOffset), "/tmp/out.pdf");

  // The next dialog starts from that choice; an explicit cancel keeps it.
  driver->CancelNextPrintDialog();
  EXPECT_FALSE(PrintDlgA(&pd));

  const auto& dialogs = driver->PrintDialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  for (const ZhPrintDialogRecord& record : dialogs) {
    EXPECT_EQ(record.kind, ZhPrintDialogRecord::Kind::Print);
    EXPECT_EQ(record.owner, owner);
    EXPECT_EQ(record.flags, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE);
    EXPECT_EQ(record.shown.printer, "PDF");
  }
  EXPECT_FALSE(dialogs[0].answer);
  EXPECT_EQ(dialogs[0].shown.paper, DMPAPER_LETTER);
  ASSERT_TRUE(dialogs[1].answer);
  EXPECT_EQ(dialogs[1].answer->output, "/tmp/out.pdf");
  EXPECT_EQ(dialogs[2].shown.paper, DMPAPER_A4);
  EXPECT_EQ(dialogs[2].shown.orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dialogs[2].shown.output, "/tmp/out.pdf");
  EXPECT_FALSE(dialogs[2].answer);

  // Every block a confirmation replaced went back.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  EXPECT_EQ(ZkLiveGlobalBlocks(), blocksBefore);
}

TEST_F(PrintingTest, PageSetupAnswersItsMarginsInThousandthsOfAnInch) {
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  // 2540 hundredths of a millimetre: one inch.
  psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
  psd.rtMargin = RECT{2540, 2540, 1270, 1270};
  EXPECT_FALSE(PageSetupDlgA(&psd));  // nothing queued: cancelled
  EXPECT_EQ(psd.Flags, PSD_MARGINS | PSD_INTHOUSANDTHSOFINCHES);
  EXPECT_EQ(psd.rtMargin.left, 1000);
  EXPECT_EQ(psd.rtMargin.right, 500);
  EXPECT_EQ(psd.rtMinMargin.left, 0) << "asked for only with PSD_MINMARGINS";

  // Confirmed: the margins chosen, none narrower than the printer's own.
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.margins = RECT{750, 100, 1500, 2000};
  driver->AnswerNextPageSetup(answer);
  EXPECT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(psd.rtMargin.left, 750);
  EXPECT_EQ(psd.rtMargin.top, 250);
  EXPECT_EQ(psd.rtMargin.right, 1500);
  EXPECT_EQ(psd.rtMargin.bottom, 2000);

  const auto& dialogs = driver->PrintDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].kind, ZhPrintDialogRecord::Kind::PageSetup);
  EXPECT_EQ(dialogs[1].shown.margins.left, 1000);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

TEST_F(PrintingTest, TheLibraryDialogsHandOutOnlyLiveContexts) {
  {
    CPrintDialog dialog(FALSE, 0x4000c);
    EXPECT_EQ(dialog.m_pd.Flags, 0x4000cu | PD_RETURNDC);
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr);

    driver->ConfirmNextPrintDialog("/tmp/unused.pdf");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const HDC first = dialog.GetPrinterDC();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_EQ(dialog.GetPrinterDC(), nullptr) << "a deleted context is never handed out";

    // A context an earlier confirmation made and nobody took goes at the
    // next run; the dead handle stays dead though its slot is reused.
    driver->ConfirmNextPrintDialog("/tmp/unused.pdf");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    const HDC second = dialog.GetPrinterDC();
    driver->ConfirmNextPrintDialog("/tmp/unused.pdf");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(ZgIsPrinterDC(second));
    EXPECT_NE(dialog.GetPrinterDC(), second);
    EXPECT_FALSE(ZgIsPrinterDC(first));
    GlobalFree(dialog.m_pd.hDevMode);
    GlobalFree(dialog.m_pd.hDevNames);
  }

  CPageSetupDialog setup(PSD_MINMARGINS | PSD_RETURNDEFAULT);
  EXPECT_EQ(setup.DoModal(), IDOK);
  EXPECT_TRUE(driver->PrintDialogs().size() == 4u) << "the default query shows no dialog";
  RECT margins{1, 1, 1, 1}, least{};
  setup.GetMargins(&margins, &least);
  EXPECT_EQ(margins.left, 0);
  EXPECT_EQ(least.bottom, 250);
  GlobalFree(setup.m_psd.hDevMode);
  GlobalFree(setup.m_psd.hDevNames);
}

// ---------------------------------------------------------------------------
// Printed pages.

TEST_F(PrintingTest, ATwoPageDocumentReadsBackAsItWasDrawn) {
  ZcTempFolder folder;
  const std::string output = folder.File("two pages.pdf");
  const HDC printer = PrinterTo(output);
  ASSERT_NE(printer, nullptr);
  RECT clip{};
  EXPECT_EQ(GetClipBox(printer, &clip), SIMPLEREGION);
  EXPECT_EQ(clip.right, 4800);
  EXPECT_EQ(clip.bottom, 6300);

  const DibSource rgb(24, 4, kColours);
  // The fourth byte is no alpha: it changes nothing.
  const DibSource rgbx(32, 4, kColours, 0x40);
  const HFONT font = CourierNew(-82);
  const DOCINFOA info = Document("Two pages");
  EXPECT_GT(StartDocA(printer, &info), 0);
  EXPECT_GT(StartPage(printer), 0);
  EXPECT_TRUE(StretchBlt(printer, 100, 200, 600, 300, rgb.dc, 0, 0, 4, 2, SRCCOPY));
  SelectObject(printer, font);
  SetBkMode(printer, OPAQUE);
  SetTextColor(printer, 0);
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32A(printer, "Hello", 5, &extent));
  EXPECT_EQ(extent.cx, 245);
  EXPECT_EQ(extent.cy, 93);
  EXPECT_TRUE(TextOutA(printer, 150, 1150, "Hello", 5));
  // Partly left of the printable area: clipped there.
  EXPECT_TRUE(StretchBlt(printer, -300, 2000, 600, 300, rgbx.dc, 0, 0, 4, 2, SRCCOPY));
  EXPECT_GT(EndPage(printer), 0);
  EXPECT_GT(StartPage(printer), 0);
  // A source rectangle twice as wide as the bitmap: only its left half is on it.
  EXPECT_TRUE(StretchBlt(printer, 1000, 1000, 800, 200, rgbx.dc, 0, 0, 8, 2, SRCCOPY));
  // An opaque cell over ink covers it.
  EXPECT_TRUE(TextOutA(printer, 1100, 1050, "World", 5));
  EXPECT_GT(EndPage(printer), 0);
  EXPECT_GT(EndDoc(printer), 0);
  EXPECT_TRUE(DeleteDC(printer));
  DeleteObject(font);

  std::string report;
  EXPECT_TRUE(ZcPdfStructureIsSound(output, report)) << report;
  ZcPdfInfo pdf;
  ASSERT_TRUE(ZcReadPdfInfo(output, pdf));
  EXPECT_EQ(pdf.pages, 2);
  EXPECT_EQ(pdf.width, 612);
  EXPECT_EQ(pdf.height, 792);
  EXPECT_EQ(pdf.title, "Two pages");
  EXPECT_EQ(ZcPdfText(output, true),
            ZcReadTestFile(ZcTestSourceDir() + "/platform/fixtures/print/two-pages.txt"));

  // At 600 dots per inch device (x, y) is page pixel (x + 150, y + 150).
  ZcPdfPixels page;
  ASSERT_TRUE(ZcRenderPdf(output, 1, 600, 0, 0, 1100, 2700, page));
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  // The image's cells, 2 pixels inside their edges.
  for (const Probe& probe : {Probe{252, 352, kColours[0]}, Probe{397, 352, kColours[0]}, Probe{402, 352, kColours[1]},
                             Probe{847, 352, kColours[3]}, Probe{252, 647, kColours[4]}, Probe{847, 647, kColours[7]},
                             Probe{248, 352, 0xFFFFFF}, Probe{852, 647, 0xFFFFFF}})
    EXPECT_EQ(page.At(probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
  // The clipped image: nothing left of the printable area.
  for (const Probe& probe : {Probe{148, 2300, 0xFFFFFF}, Probe{10, 2300, 0xFFFFFF}, Probe{152, 2152, kColours[2]},
                             Probe{447, 2447, kColours[7]}})
    EXPECT_EQ(page.At(probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
  // The text's ink within its cell, give or take a pixel.
  ZcPdfPixels text;
  ASSERT_TRUE(ZcRenderPdf(output, 1, 600, 250, 1250, 400, 150, text));
  const ZcPdfPixels::Box ink = text.Ink();
  EXPECT_GE(ink.left + 250, 300 - 1);
  EXPECT_LE(ink.right + 250, 300 + 245 + 1);
  EXPECT_GE(ink.top + 1250, 1300 - 1);
  EXPECT_LE(ink.bottom + 1250, 1300 + 93 + 1);
  EXPECT_GT(ink.right - ink.left, 200) << "five letters of ink";

  ZcPdfPixels second;
  ASSERT_TRUE(ZcRenderPdf(output, 2, 600, 1100, 1100, 900, 300, second));
  EXPECT_EQ(second.At(1152 - 1100, 1152 - 1100), kColours[0]);
  EXPECT_EQ(second.At(1547 - 1100, 1347 - 1100), kColours[7]);
  EXPECT_EQ(second.At(1552 - 1100, 1152 - 1100), 0xFFFFFF) << "the source's right half is off its bitmap";
  EXPECT_EQ(second.At(1300 - 1100, 1190 - 1100), kColours[1]);
  EXPECT_EQ(second.At(1300 - 1100, 1203 - 1100), 0xFFFFFF) << "the text's opaque cell";
}

// A byte that starts no UTF-8 sequence (a note written on Windows, a file's
// name of Latin-1 bytes) prints as its Windows-1252 character, on the page
// and in the document's title, as the editor shows it.
TEST_F(PrintingTest, BytesOfWindows1252PrintAsTheirCharacters) {
  ZcTempFolder folder;
  const std::string output = folder.File("windows.pdf");
  const HDC printer = PrinterTo(output);
  ASSERT_NE(printer, nullptr);
  const HFONT font = CourierNew(-82);
  const DOCINFOA info = Document("caf\xE9 \x93notes\x94");
  EXPECT_GT(StartDocA(printer, &info), 0);
  EXPECT_GT(StartPage(printer), 0);
  SelectObject(printer, font);
  EXPECT_TRUE(TextOutA(printer, 150, 1150, "\x80 5 \x85 \x84ok\x93", 10));
  EXPECT_GT(EndPage(printer), 0);
  EXPECT_GT(EndDoc(printer), 0);
  EXPECT_TRUE(DeleteDC(printer));
  DeleteObject(font);
  ZcPdfInfo pdf;
  ASSERT_TRUE(ZcReadPdfInfo(output, pdf));
  EXPECT_EQ(pdf.title, "caf\xC3\xA9 \xE2\x80\x9Cnotes\xE2\x80\x9D");
  EXPECT_NE(ZcPdfText(output, false).find("\xE2\x82\xAC 5 \xE2\x80\xA6 \xE2\x80\x9Eok\xE2\x80\x9C"), std::string::npos)
      << ZcPdfText(output, false);
}

TEST_F(PrintingTest, FilledAndFramedRectanglesPrintWhereTheyAreDrawn) {
  ZcTempFolder folder;
  const std::string output = folder.File("rectangles.pdf");
  const HDC printer = PrinterTo(output);
  ASSERT_NE(printer, nullptr);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const RECT filled{100, 100, 500, 300};
  const RECT hole{200, 150, 300, 250};
  const RECT framed{600, 100, 1000, 500};
  const RECT offPage{-200, 400, 100, 500};
  // Before the page opens: nothing to draw on, and no failure.
  EXPECT_EQ(FillRect(printer, &filled, blue), 1);
  const DOCINFOA info = Document("Rectangles");
  ASSERT_GT(StartDocA(printer, &info), 0);
  ASSERT_GT(StartPage(printer), 0);
  EXPECT_EQ(FillRect(printer, &filled, red), 1);
  EXPECT_EQ(FillRect(printer, &hole, white), 1);
  EXPECT_EQ(FrameRect(printer, &framed, blue), 1);
  EXPECT_EQ(FillRect(printer, &offPage, red), 1);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  EXPECT_TRUE(DeleteDC(printer));
  for (HBRUSH brush : {red, blue, white}) DeleteObject(brush);

  // At 600 dots per inch device (x, y) is page pixel (x + 150, y + 150).
  ZcPdfPixels page;
  ASSERT_TRUE(ZcRenderPdf(output, 1, 600, 0, 0, 1200, 700, page));
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  for (const Probe& probe : {Probe{252, 252, 0xFF0000}, Probe{647, 447, 0xFF0000}, Probe{400, 350, 0xFFFFFF},
                             Probe{248, 252, 0xFFFFFF}, Probe{750, 400, 0x0000FF}, Probe{1149, 400, 0x0000FF},
                             Probe{950, 250, 0x0000FF}, Probe{950, 649, 0x0000FF}, Probe{950, 400, 0xFFFFFF},
                             Probe{752, 600, 0xFFFFFF}, Probe{200, 600, 0xFF0000}, Probe{148, 600, 0xFFFFFF}})
    EXPECT_EQ(page.At(probe.x, probe.y), probe.colour) << probe.x << ", " << probe.y;
}

TEST_F(PrintingTest, ThePrintedFileIsOwnerOnlyAndReplacesAnOlderOne) {
  ZcTempFolder folder;
  const std::string output = folder.File("out.pdf");
  ZcWriteTestFile(output, "older");
  ASSERT_EQ(chmod(output.c_str(), 0644), 0);
  const HDC printer = PrinterTo(output);
  const DOCINFOA info = Document("Mode");
  ASSERT_GT(StartDocA(printer, &info), 0);
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
  struct stat status {};
  ASSERT_EQ(stat(output.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(ZcReadTestFile(output).rfind("%PDF-", 0), 0u);
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out.pdf"}) << "no temporary file is left";
}

// A printed text may be a decrypted note. The runs of characters and glyphs
// it reaches cairo in have room for all of it before any of it goes in (a
// stray byte becomes its Windows-1252 character, up to three bytes of
// UTF-8: the euro sign's), so no block holding a part of it
// is outgrown and freed as it was; once the text is drawn, the characters',
// the glyphs' and the clusters' blocks are cleared.
TEST_F(PrintingTest, TheRunsATextIsDrawnThroughHoldItWholeAndAreClearedOnceItIsDrawn) {
  ZcTempFolder folder;
  const HDC printer = PrinterTo(folder.File("runs.pdf"));
  ASSERT_NE(printer, nullptr);
  const HFONT font = CourierNew(-82);
  const DOCINFOA info = Document("Runs");
  ASSERT_GT(StartDocA(printer, &info), 0);
  ASSERT_GT(StartPage(printer), 0);
  SelectObject(printer, font);
  // cairo's glyph is an index and a position (three 8-byte fields), its
  // cluster two counts (two ints): room for one of each a byte of the text.
  constexpr size_t kGlyphBytes = 24;
  constexpr size_t kClusterBytes = 8;
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"a short text", "Hello"},
      {"a long line", std::string(300, 'q')},
      {"characters of two to four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 na\xC3\xAFve"},
      {"stray bytes", std::string(100, '\xFF')},
      {"stray bytes of Windows-1252's euro sign", std::string(100, '\x80')},
      {"a long line of two-byte characters", [] {
         std::string text;
         for (int i = 0; i < 150; ++i) text += "\xC3\xA9";
         return text;
       }()},
  };
  for (const Case& c : cases) {
    const TextClearLog log;
    EXPECT_TRUE(TextOutA(printer, 150, 150, c.text.data(), static_cast<int>(c.text.size()))) << c.what;
    ASSERT_EQ(log.Cleared().size(), 3u) << c.what;
    for (const TextClearLog::Block& block : log.Cleared()) EXPECT_TRUE(block.zero) << c.what;
    EXPECT_GE(log.Cleared()[0].size, static_cast<int64_t>(3 * c.text.size())) << c.what << ": the characters";
    EXPECT_GE(log.Cleared()[1].size, static_cast<int64_t>(kGlyphBytes * c.text.size())) << c.what << ": the glyphs";
    EXPECT_GE(log.Cleared()[2].size, static_cast<int64_t>(kClusterBytes * c.text.size()))
        << c.what << ": the clusters";
  }
  EXPECT_GT(EndPage(printer), 0);
  EXPECT_GT(EndDoc(printer), 0);
  DeleteDC(printer);
  DeleteObject(font);
}

// ---------------------------------------------------------------------------
// A print job's document, written into memory.

// The open descriptors of the process and what each names, but the one
// that lists them.
std::map<int, std::string> OpenFiles() {
  const std::string listing = "/proc/" + std::to_string(getpid()) + "/fd";
  std::map<int, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(listing)) {
    std::error_code ignored;
    const std::string name = fs::read_symlink(entry.path(), ignored).string();
    if (name != listing) files[std::stoi(entry.path().filename().string())] = name;
  }
  return files;
}

// The document a print job sends is written into a sealed memory file: the
// pages in the job's order (copies, reversal), landscape pages turned where
// the job asks. Nothing else is opened on the way and left open, nothing is
// written under the temporary folder, and the file reads back whole; when
// it goes, its pages hold zeros.
TEST_F(PrintingTest, APrintJobsDocumentIsWrittenIntoAMemoryFileAndClearedWhenItGoes) {
  ZcTempFolder folder;
  struct Case {
    const char* name;
    SIZE sheet;  // dots
    std::vector<size_t> order;
    bool turn;
    std::vector<std::string> texts;  // of the pages, in order
    double width;                    // of the first page, in points
  };
  const Case cases[] = {
      {"two pages", {5100, 6600}, {0, 1}, false, {"First page", "Second page"}, 612},
      {"reversed, the second twice", {5100, 6600}, {1, 1, 0}, false, {"Second page", "Second page", "First page"}, 612},
      {"landscape", {6600, 5100}, {0, 1}, false, {"First page", "Second page"}, 792},
      {"landscape turned", {6600, 5100}, {0}, true, {"First page"}, 612},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZkMemoryFile memory;
    std::map<int, std::string> left;
    const ZgPrintSubmit submit = [&](const ZgPrintDocument& document, const std::string&, const std::string&) {
      const std::map<int, std::string> before = OpenFiles();
      const DWORD made = document.WriteToMemory(ZgPrintFormat::kPdf, c.order, ZgSheetLayout{c.turn, 1.0}, memory);
      for (const auto& [fd, name] : OpenFiles()) {
        const auto was = before.find(fd);
        if (was == before.end() || was->second != name) left[fd] = name;
      }
      return made;
    };
    const HDC printer = ZgCreatePrinterDC(ZgPrinterSetup{"memory", "", c.sheet, RECT{150, 150, 150, 150}}, submit);
    ASSERT_NE(printer, nullptr);
    const HFONT font = CourierNew(-82);
    SelectObject(printer, font);
    const DOCINFOA info = Document("In memory");
    ASSERT_GT(StartDocA(printer, &info), 0);
    for (const char* text : {"First page", "Second page"}) {
      ASSERT_GT(StartPage(printer), 0);
      EXPECT_TRUE(TextOutA(printer, 300, 300, text, static_cast<int>(std::strlen(text))));
      ASSERT_GT(EndPage(printer), 0);
    }
    EXPECT_GT(EndDoc(printer), 0);
    DeleteDC(printer);
    DeleteObject(font);

    ASSERT_GE(memory.Fd(), 0);
    EXPECT_EQ(left, (std::map<int, std::string>{{memory.Fd(), "/memfd:print job (deleted)"}}));
    // Sealed: its size and bytes are fixed, and it is read from the start.
    const int seals = fcntl(memory.Fd(), F_GET_SEALS);
    EXPECT_EQ(seals & (F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE), F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_FUTURE_WRITE);
    EXPECT_EQ(lseek(memory.Fd(), 0, SEEK_CUR), 0);
    EXPECT_EQ(write(memory.Fd(), "x", 1), -1);
    std::string bytes(static_cast<size_t>(memory.Size()), '\0');
    ASSERT_EQ(pread(memory.Fd(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const std::string pdf = folder.File("read back.pdf");
    ZcWriteTestFile(pdf, bytes);
    ZcPdfInfo read;
    ASSERT_TRUE(ZcReadPdfInfo(pdf, read));
    EXPECT_EQ(read.pages, static_cast<int>(c.texts.size()));
    EXPECT_EQ(read.title, "In memory");
    EXPECT_EQ(read.width, c.width);
    std::vector<std::string> texts;
    std::string all = ZcPdfText(pdf, false);
    for (size_t at; (at = all.find('\f')) != std::string::npos; all.erase(0, at + 1)) {
      std::string page = all.substr(0, at);
      while (!page.empty() && (page.back() == '\n' || page.back() == ' ')) page.pop_back();
      texts.push_back(page);
    }
    EXPECT_EQ(texts, c.texts);

    void* pages = mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, memory.Fd(), 0);
    ASSERT_NE(pages, MAP_FAILED);
    memory.Close();
    EXPECT_EQ(std::string(static_cast<const char*>(pages), bytes.size()), std::string(bytes.size(), '\0'))
        << "the pages were not cleared";
    munmap(pages, bytes.size());
  }
}

// ---------------------------------------------------------------------------
// Failures.

// Fails every write with ENOSPC, as a full disk does.
class FullDisk : public ZkFileCalls {
 public:
  FullDisk() : m_Previous(ZkInstallFileCalls(this)) {}
  ~FullDisk() override { ZkInstallFileCalls(m_Previous); }
  int64_t WriteSome(int, const void*, size_t) override {
    errno = ENOSPC;
    return -1;
  }

 private:
  ZkFileCalls* m_Previous;
};

TEST_F(PrintingTest, AFailedPrintLeavesNoFileAndSaysWhy) {
  ZcTempFolder folder;
  const std::string aFile = folder.File("a file");
  ZcWriteTestFile(aFile, "x");
  std::string readOnly = folder.File("read-only");
  ASSERT_EQ(mkdir(readOnly.c_str(), 0500), 0);
  // Permissions bind no superuser: nobody makes a file in the root of sysfs.
  if (geteuid() == 0) readOnly = "/sys";
  const std::string fifo = folder.File("a fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string older = folder.File("older.pdf");
  ZcWriteTestFile(older, "older");

  struct Case {
    const char* what;
    std::string output;
    DWORD error;
    bool fullDisk;
    bool injected;
  };
  const Case cases[] = {
      // The system's code, so that the alert can give its reason.
      {"a missing folder", folder.File("missing/out.pdf"), ERROR_PATH_NOT_FOUND, false, false},
      {"a file for a folder", aFile + "/out.pdf", ERROR_NOT_A_FOLDER, false, false},
      {"a read-only folder", readOnly + "/out.pdf", ERROR_ACCESS_DENIED, false, false},
      {"a FIFO at the name", fifo, ERROR_BAD_FILE_TYPE, false, false},
      {"no output named", "", ERROR_GEN_FAILURE, false, false},
      {"a full disk", older, ERROR_DISK_FULL, true, false},
      {"a failure the test injects", older, ERROR_DISK_FULL, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HDC printer = PrinterTo(c.output);
    ASSERT_NE(printer, nullptr);
    const DOCINFOA info = Document("Failing");
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    TextOutA(printer, 0, 0, "secret", 6);
    ASSERT_GT(EndPage(printer), 0);
    std::unique_ptr<FullDisk> full(c.fullDisk ? new FullDisk : nullptr);
    ZhPrinterFaults faults;
    if (c.injected) faults.Fail(ZgPrinterCall::EndDoc, ERROR_DISK_FULL);
    SetLastError(0);
    EXPECT_LE(EndDoc(printer), 0);
    EXPECT_EQ(GetLastError(), c.error);
    full.reset();
    EXPECT_TRUE(DeleteDC(printer));
    if (c.output != older && c.output != fifo) {
      EXPECT_FALSE(!c.output.empty() && ZkPathExists(c.output));
    }
  }
  EXPECT_EQ(ZcReadTestFile(older), "older") << "a failed print never touches an older file";
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"a fifo", "a file", "older.pdf", "read-only"}));
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  ASSERT_EQ(driver->Printed().size(), 6u) << "the injected failure hands nothing over";
  EXPECT_EQ(driver->Printed()[0].result, ERROR_PATH_NOT_FOUND);
}

TEST_F(PrintingTest, AbortedDeletedAndOutOfOrderCallsPrintNothing) {
  ZcTempFolder folder;
  const std::string output = folder.File("out.pdf");
  const DOCINFOA info = Document("Aborted");

  // Aborted, and deleted with a document open: nothing is handed over.
  for (bool abort : {true, false}) {
    const HDC printer = PrinterTo(output);
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    TextOutA(printer, 0, 0, "draft", 5);
    if (abort) {
      EXPECT_GT(AbortDoc(printer), 0);
    }
    EXPECT_TRUE(DeleteDC(printer));
  }
  EXPECT_TRUE(driver->Printed().empty());
  EXPECT_FALSE(ZkPathExists(output));

  // Calls out of order fail without a cause; a document without pages
  // prints nothing.
  const HDC printer = PrinterTo(output);
  for (int (*call)(HDC) : {&StartPage, &EndPage, &EndDoc, &AbortDoc}) {
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(call(printer), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  }
  ASSERT_GT(StartDocA(printer, &info), 0);
  EXPECT_EQ(StartDocA(printer, &info), SP_ERROR);
  EXPECT_EQ(EndPage(printer), SP_ERROR);
  EXPECT_GT(EndDoc(printer), 0);
  EXPECT_TRUE(driver->Printed().empty());

  // A deleted context, and one that is no printer's.
  EXPECT_TRUE(DeleteDC(printer));
  const HDC memory = CreateCompatibleDC(nullptr);
  for (HDC dc : {printer, memory}) {
    SetLastError(0);
    EXPECT_EQ(StartDocA(dc, &info), SP_ERROR);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    for (int (*call)(HDC) : {&StartPage, &EndPage, &EndDoc, &AbortDoc}) {
      SetLastError(0);
      EXPECT_EQ(call(dc), SP_ERROR);
      EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
  }
  DeleteDC(memory);
  EXPECT_EQ(CreateDCA("winspool", "No such printer", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(PrintingTest, InjectedFailuresAnswerWithTheirErrorAndTheLogShowsEveryCall) {
  ZhPrinterLog log;
  ZhPrinterFaults faults;
  faults.Fail(ZgPrinterCall::StartPage, 5, 2);
  faults.Fail(ZgPrinterCall::StretchBlt, 0);
  driver->RecordPrintsOnly();
  const HDC printer = PrinterTo("/nowhere/at/all.pdf");
  const DibSource rgb(24, 4, kColours);
  const DOCINFOA info = Document("Logged");
  ASSERT_GT(StartDocA(printer, &info), 0);
  EXPECT_GT(StartPage(printer), 0);
  SetLastError(99);
  EXPECT_FALSE(StretchBlt(printer, 10, 20, 30, 40, rgb.dc, 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_TRUE(TextOutA(printer, 5, 6, "line", 4));
  EXPECT_GT(EndPage(printer), 0);
  EXPECT_EQ(StartPage(printer), SP_ERROR);
  EXPECT_EQ(GetLastError(), 5u);
  EXPECT_GT(EndPage(printer), 0) << "the failed start opened its page all the same";
  EXPECT_GT(EndDoc(printer), 0);
  DeleteDC(printer);

  EXPECT_EQ(log.Calls(), (std::vector<std::string>{"StartDoc", "StartPage", "StretchBlt", "TextOut", "EndPage",
                                                   "StartPage", "EndPage", "EndDoc"}));
  EXPECT_EQ(log.Entries()[0].text, "Logged");
  const ZgPrinterLogEntry blit = log.Of(ZgPrinterCall::StretchBlt).at(0);
  EXPECT_EQ(blit.rect.left, 10);
  EXPECT_EQ(blit.rect.bottom, 60);
  const ZgPrinterLogEntry text = log.Of(ZgPrinterCall::TextOut).at(0);
  EXPECT_EQ(text.text, "line");
  EXPECT_EQ(text.rect.left, 5);
  EXPECT_EQ(text.rect.top, 6);
  EXPECT_EQ(faults.Count(ZgPrinterCall::StartPage), 2);
  // The recording-only printer took the document and wrote no file.
  ASSERT_EQ(driver->Printed().size(), 1u);
  EXPECT_EQ(driver->Printed()[0].pages, 2u);
  EXPECT_EQ(driver->Printed()[0].result, ERROR_SUCCESS);
}

}  // namespace
