// Printing decrypted text end to end on a real display: an encrypted text
// file, made by the format's own tool, is opened into the editor and printed
// from the File menu through GTK's print dialog to a PDF file, with real X
// input only (F10 and the arrow keys through the menu, the password typed,
// the file chosen in GTK's chooser); only the print dialog's printer list and
// its file name are set through the probe, where keys cannot reach. The
// printed file is read back as a person would see it: every page's header,
// then the editor's lines in order, each once, in a file only its owner may
// read. The program's temporary folder (TMPDIR) is an empty folder of the
// test's own, watched all along: the decrypted text never passes through a
// file there. Printing again and pressing Escape prints nothing.
//
// Beside the test output it leaves print-dialog.png (the screen with the
// dialog open) and printed-page1.png (page 1 at 100 dots per inch).
// (How the program and the scenario run side by side: ProgramScenario.h.)

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/ZcUserMessages.h"
#include "platform/backend/gtk/testing/GtkPrintProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "tests/program/gtk/ProgramScenario.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kPassword[] = "Pr1nted-Notes&42";
constexpr char kFileName[] = "notes.txt.zcx";
constexpr char kFilePrinter[] = "Print to File";
constexpr UINT kEditTextCommand = 32118;
constexpr UINT kPrintTextCommand = 32126;
constexpr int kLineCount = 150;
constexpr int kLongLine = 77;      // the line of 120 columns
constexpr size_t kLongColumns = 120;

// The text of the notes: numbered lines, some with tabs, one of 120 columns.
std::vector<std::string> NoteLines() {
  std::vector<std::string> lines;
  for (int i = 1; i <= kLineCount; ++i) {
    std::string line = "Line " + std::to_string(i);
    if (i % 10 == 3) line += "\tafter a tab\tand another";
    if (i == kLongLine) {
      line += ":";
      for (int word = 0; line.size() < kLongColumns; ++word) line += word % 2 ? " over" : " words";
      line.resize(kLongColumns);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// A line with every run of blanks (a tab among them) as one space: the
// words as pdftotext gives them back, whose spacing only approximates the
// page's.
std::string Words(const std::string& line) {
  std::string out;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The printed lines of the file as words with where each starts and ends
// across its page (points), from pdftotext's word boxes: the words of a page
// at one height are a line, read from left to right.
struct PlacedWord {
  std::string text;
  double left = 0;
  double right = 0;
};
std::vector<std::vector<PlacedWord>> PlacedLines(const std::string& pdf) {
  const std::string html = ZcRunTool({"pdftotext", "-bbox", pdf, "-"}).output;
  const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<std::vector<PlacedWord>> lines;
  for (size_t from = 0, to; (to = html.find("</page>", from)) != std::string::npos; from = to + 7) {
    const std::string page = html.substr(from, to - from);
    std::map<long, std::vector<PlacedWord>> byHeight;
    for (std::sregex_iterator it(page.begin(), page.end(), word), end; it != end; ++it) {
      const long height = std::lround(std::stod((*it)[2].str()) * 4);
      byHeight[height].push_back(PlacedWord{(*it)[4].str(), std::stod((*it)[1].str()), std::stod((*it)[3].str())});
    }
    for (auto& [height, words] : byHeight) {
      std::sort(words.begin(), words.end(), [](const PlacedWord& a, const PlacedWord& b) { return a.left < b.left; });
      lines.push_back(words);
    }
  }
  return lines;
}

std::string TrimmedRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}


// The pages of `pdftotext -layout`'s text, each as its lines with the
// trailing spaces and the blank lines at either end left out.
std::vector<std::vector<std::string>> PrintedPages(const std::string& text) {
  std::vector<std::vector<std::string>> pages;
  for (const std::string& page : SplitOn(text, '\f')) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitOn(page, '\n')) lines.push_back(TrimmedRight(line));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    if (!lines.empty()) pages.push_back(lines);
  }
  return pages;
}

// A folder made the program's temporary folder (TMPDIR) before the program
// starts, watched for anything made or written in it until the watch is
// read.
class WatchedTemporaryFolder {
 public:
  WatchedTemporaryFolder() {
    const char* previous = std::getenv("TMPDIR");
    m_Previous = previous != nullptr ? previous : "";
    m_HadPrevious = previous != nullptr;
    m_Watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(m_Watch, 0);
    EXPECT_GE(inotify_add_watch(m_Watch, m_Folder.Path().c_str(),
                                IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB),
              0);
    setenv("TMPDIR", m_Folder.Path().c_str(), 1);
  }
  ~WatchedTemporaryFolder() {
    if (m_HadPrevious) {
      setenv("TMPDIR", m_Previous.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    if (m_Watch >= 0) close(m_Watch);
  }
  WatchedTemporaryFolder(const WatchedTemporaryFolder&) = delete;
  WatchedTemporaryFolder& operator=(const WatchedTemporaryFolder&) = delete;

  // The names of everything made or written in the folder since the watch
  // began (a file made and unlinked at once among them), and what it holds.
  // The test's own folders (ZcTempFolder's, made where it reads the printed
  // file back) are no concern.
  std::vector<std::string> Touched() const {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
      if (name.rfind("zctest-", 0) != 0) names.push_back(name);
    };
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(m_Watch, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        add(event->len > 0 ? event->name : "(the folder)");
        at += sizeof(inotify_event) + event->len;
      }
    }
    for (const std::string& name : ZcFolderNames(m_Folder.Path())) add(name);
    return names;
  }

 private:
  ZcTempFolder m_Folder;
  int m_Watch = -1;
  std::string m_Previous;
  bool m_HadPrevious = false;
};

size_t TextPrintedCount() {
  return static_cast<size_t>(std::count_if(MessageHistory().begin(), MessageHistory().end(),
                                           [](const ZcMessageHistoryEntry& entry) {
                                             return entry.title.Std() == "Text printed" ||
                                                    entry.text.Std() == "Text printed";
                                           }));
}

class ProgramPrintEndToEndTest : public ProgramScenarioTest {
 protected:
  ProgramPrintEndToEndTest() : ProgramScenarioTest("print") {}

  // F10 opens the File menu; Down moves through it to the item, each once
  // the menu has answered the key before; Enter.
  void ChooseFromTheFileMenu(UINT command) {
    ASSERT_TRUE(KeyToFrame("F10"));
    bool reached = false;
    for (int presses = 0; presses < 12 && !reached; ++presses) {
      ASSERT_TRUE(CaughtUp());
      reached = Ask<bool>([&] { return ZxProbe::SelectedMenuItem(m_Frame) == command; });
      if (!reached) {
        ASSERT_TRUE(WaitUntil([this] { return ZxProbe::PressKey(m_Frame, "Down"); }));
      }
    }
    ASSERT_TRUE(reached) << "the keys never reached the menu item " << command;
    ASSERT_TRUE(WaitUntil([this] { return ZxProbe::PressKey(m_Frame, "Return"); }));
  }

  void ChooseTheEncryptedFile() {
    ASSERT_TRUE(Click(Find("SFiB")));
    ChooseInChooser(m_SealedPath, nullptr);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(WaitUntil([&] { return TextOf("FilB") == m_SealedPath; })) << TextOf("FilB");
  }

  void EditTheText() {
    ChooseFromTheFileMenu(kEditTextCommand);
    if (HasFatalFailure()) return;
    const std::string expected = Joined(NoteLines(), "\n");
    const auto shown = [] {
      std::string text = ToolValue("UTte");
      text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
      return text;
    };
    EXPECT_TRUE(WaitUntil([&] { return shown() == expected; }))
        << "the editor holds " << shown().size() << " bytes, not the notes";
  }

  void PrintToAFile() {
    ASSERT_TRUE(FocusFrame());
    ChooseFromTheFileMenu(kPrintTextCommand);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([] { return ZxPrintProbe::PrintDialogOpen(); })) << "no print dialog";
    EXPECT_EQ(Ask<HWND>([] { return ZxProbe::OpenDialogOwner(); }), m_Frame) << "the dialog is not over the frame";
    ASSERT_TRUE(WaitUntil([] { return ZxPrintProbe::SelectPrinter(kFilePrinter); }))
        << "no \"Print to File\" among the printers";
    // Its file named once the printer shows its options; Enter once the
    // dialog has the file and its Print button takes a press.
    ASSERT_TRUE(WaitUntil([&] { return ZxPrintProbe::SetOutputFile(m_PrintedPath); })) << "no file to name";
    ASSERT_TRUE(WaitUntil([&] { return ZxPrintProbe::OutputFile() == m_PrintedPath && ZxPrintProbe::CanPrint(); }))
        << "the dialog prints to " << Ask<std::string>([] { return ZxPrintProbe::OutputFile(); });
    ASSERT_TRUE(CaughtUp());
    EXPECT_TRUE(Ask<bool>([] { return ZxProbe::SaveScreenshot(ZcTestOutputPath("print-dialog.png")); }));
    ASSERT_TRUE(WaitUntil([] { return ZxProbe::PressKeyInOpenDialog("Return"); }));
    ASSERT_TRUE(WaitUntil([&] { return ZcReadTestFile(m_PrintedPath).size() > 0; }))
        << "nothing printed";
    // The message names the file printed to.
    EXPECT_TRUE(WaitUntil([&] { return TextOf("MeTe").rfind("Text printed\r\n", 0) == 0; })) << TextOf("MeTe");
    EXPECT_EQ(Ask<std::string>([] { return MessageHistory().back().text.StdCopy(); }), m_PrintedPath);
    EXPECT_EQ(Ask<size_t>([] { return TextPrintedCount(); }), 1u);
    struct stat printed {};
    ASSERT_EQ(stat(m_PrintedPath.c_str(), &printed), 0);
    EXPECT_EQ(printed.st_mode & 0777, 0600u) << "the printed text is readable by others";
    EXPECT_EQ(m_Temporary->Touched(), std::vector<std::string>{}) << "the print passed through the temporary folder";
  }

  void ThePrintedPagesHoldTheText() {
    ZcPdfInfo info;
    ASSERT_TRUE(WaitUntil([&] { return ZcReadPdfInfo(m_PrintedPath, info); })) << "pdfinfo cannot read it";
    const std::vector<std::vector<std::string>> pages = PrintedPages(ZcPdfText(m_PrintedPath, true));
    ASSERT_EQ(pages.size(), static_cast<size_t>(info.pages));
    ASSERT_GE(pages.size(), 2u);
    // Every page: the header, then the editor's lines.
    std::vector<std::string> body;
    size_t fullPage = 0;
    for (size_t n = 0; n < pages.size(); ++n) {
      const std::string& header = pages[n].front();
      EXPECT_NE(header.find(kFileName), std::string::npos) << header;
      EXPECT_NE(header.find("Page " + std::to_string(n + 1)), std::string::npos) << header;
      EXPECT_NE(header.substr(0, header.find("Page ")).find_first_of("0123456789"), std::string::npos)
          << "no date in " << header;
      if (n == 0) fullPage = pages[n].size() - 1;
      if (n + 1 < pages.size()) {
        EXPECT_EQ(pages[n].size() - 1, fullPage) << "page " << n + 1 << " is not full";
      }
      body.insert(body.end(), pages[n].begin() + 1, pages[n].end());
    }
    // All 150 lines once, in order; the long line goes on at a word's start
    // on the next printed line.
    std::vector<std::string> expected;
    for (const std::string& line : NoteLines()) expected.push_back(Words(line));
    for (std::string& line : body) line = Words(line);
    ASSERT_EQ(body.size(), expected.size() + 1) << "the long line is not continued on one more line:\n"
                                                << Joined(body, "|\n");
    const size_t longAt = kLongLine - 1;
    const std::string joined = body[longAt] + " " + body[longAt + 1];
    EXPECT_EQ(joined, expected[longAt]);
    EXPECT_LT(body[longAt].size(), kLongColumns);
    body.erase(body.begin() + static_cast<long>(longAt) + 1);
    body[longAt] = joined;
    EXPECT_EQ(body, expected);
    TabsStopAtEveryEighthColumn();
    // The page count is what a full page's lines give; on Letter, three.
    const size_t printedLines = expected.size() + 1;
    EXPECT_EQ(pages.size(), (printedLines + fullPage - 1) / fullPage);
    if (info.width == 612 && info.height == 792) {
      EXPECT_EQ(pages.size(), 3u);
    }
    RunTool({"/usr/bin/pdftoppm", "-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile", m_PrintedPath,
             ZcTestOutputPath("printed-page1")});
  }

  // On the page, each word after a tab starts at the next multiple of eight
  // columns of the font's advance, counted from the line's start.
  void TabsStopAtEveryEighthColumn() {
    int checked = 0;
    for (const std::vector<PlacedWord>& line : PlacedLines(m_PrintedPath)) {
      if (line.size() != 7 || line[0].text != "Line" || line[2].text != "after") continue;
      const std::string number = line[1].text;
      const double advance = (line[0].right - line[0].left) / 4;
      const auto column = [&](const PlacedWord& word) {
        return static_cast<int>(std::lround((word.left - line[0].left) / advance));
      };
      const int afterColumn = (static_cast<int>(5 + number.size()) / 8 + 1) * 8;
      EXPECT_EQ(column(line[2]), afterColumn) << "line " << number;
      EXPECT_EQ(column(line[5]), (afterColumn + 11) / 8 * 8 + 8) << "line " << number;
      ++checked;
    }
    EXPECT_EQ(checked, kLineCount / 10) << "lines with tabs found on the pages";
  }

  void EscapePrintsNothing() {
    struct stat before {};
    ASSERT_EQ(stat(m_PrintedPath.c_str(), &before), 0);
    const std::vector<std::string> files = ZcFolderNames(m_Files.Path());
    ASSERT_TRUE(FocusFrame());
    ChooseFromTheFileMenu(kPrintTextCommand);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntil([] { return ZxPrintProbe::PrintDialogOpen(); })) << "no print dialog";
    // Escape once the dialog is on the screen and has listed its printer.
    ASSERT_TRUE(WaitUntil([] {
      return ZxPrintProbe::SelectedPrinter() == kFilePrinter && ZxProbe::PressKeyInOpenDialog("Escape");
    }));
    ASSERT_TRUE(WaitUntil([] { return !ZxPrintProbe::PrintDialogOpen(); })) << "the dialog stayed open";
    ASSERT_TRUE(CaughtUp());
    EXPECT_EQ(ZcFolderNames(m_Files.Path()), files) << "a file came of the cancelled print";
    struct stat after {};
    ASSERT_EQ(stat(m_PrintedPath.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Ask<size_t>([] { return TextPrintedCount(); }), 1u) << "a second \"Text printed\"";
  }

  std::vector<Step> Scenario() {
    const auto step = [this](void (ProgramPrintEndToEndTest::*run)()) { return [this, run] { (this->*run)(); }; };
    return {
        {"the frame at start", [this] { WaitForTheFrame(); }},
        {"the password typed", [this] { TypePassword(kPassword); }},
        {"the encrypted file chosen", step(&ProgramPrintEndToEndTest::ChooseTheEncryptedFile)},
        {"the text in the editor", step(&ProgramPrintEndToEndTest::EditTheText)},
        {"printed to a file", step(&ProgramPrintEndToEndTest::PrintToAFile)},
        {"the printed pages", step(&ProgramPrintEndToEndTest::ThePrintedPagesHoldTheText)},
        {"Escape prints nothing", step(&ProgramPrintEndToEndTest::EscapePrintsNothing)},
    };
  }

  std::string m_SealedPath;
  std::string m_PrintedPath;
  WatchedTemporaryFolder* m_Temporary = nullptr;
};

TEST_F(ProgramPrintEndToEndTest, PrintsTheDecryptedTextToAFileThroughTheDialog) {
  static bool ranBefore = false;  // the program starts once per process
  if (ranBefore) GTEST_SKIP() << "runs once per process (--gtest_repeat)";
  ranBefore = true;

  const std::string plain = m_Files.File("notes.txt");
  ZcWriteTestFile(plain, Joined(NoteLines(), "\n"));
  const std::string passwordFile = m_Files.File("password.txt");
  ZcWriteTestFile(passwordFile, kPassword);
  m_SealedPath = m_Files.File(kFileName);
  ASSERT_EQ(RunTool({ZC_ZCX_TOOL_PATH, "encrypt", "--password-file", passwordFile, plain, m_SealedPath}), 0);
  ASSERT_EQ(std::remove(plain.c_str()), 0);
  ASSERT_EQ(std::remove(passwordFile.c_str()), 0);
  m_PrintedPath = m_Files.File("printed.pdf");

  WatchedTemporaryFolder temporary;
  m_Temporary = &temporary;
  EXPECT_EQ(RunProgramWith(Scenario()), 0);
  EXPECT_EQ(temporary.Touched(), std::vector<std::string>{}) << "the program wrote into the temporary folder";
  m_Temporary = nullptr;
}

}  // namespace
