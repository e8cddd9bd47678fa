// The text print: the entry's settings, the job's pages, header and lines on
// the headless printer (the call log, and the PDF read back), long lines
// continued on the next line, and the job frame's failures and messages.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/PrinterTesting.h"
#include "platform/testing/WriteFaults.h"
#include "tests/print/PrintTestSupport.h"
#include "tests/support/PdfTools.h"

namespace {

// 2024-03-05 14:07:09 UTC.
int64_t FixedNow() { return 1709647629; }

// Shows nothing; records each message with whether the job's printer
// context was already gone when it was shown.
class AlertRecorder : public ZcDefaultShellServices {
 public:
  explicit AlertRecorder(const ZcPtr<ZcPrint>& module) : m_Module(module) { SetEcho(false); }
  bool ShowMessage(const ZcString& title, const ZcString& text, int32_t kind, int32_t history) override {
    const bool live = m_Module && m_Module->PrinterDC != nullptr;
    alerts.push_back(std::to_string(kind) + ": " + title.StdCopy() + (live ? " (context live)" : ""));
    return ZcDefaultShellServices::ShowMessage(title, text, kind, history);
  }
  std::vector<std::string> alerts;

 private:
  const ZcPtr<ZcPrint>& m_Module;
};

class ZcPrintTextJobTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ZkSetWallClockSource(&FixedNow);
    m_Saved = ThePrintModule();
    ThePrintModule() = module;
    m_Services = InstallShellServices(&alerts);
  }
  void TearDown() override {
    InstallShellServices(m_Services);
    ThePrintModule() = m_Saved;
    ZkSetWallClockSource(nullptr);
    PrintTest::TearDown();
  }
  // The texts drawn, with their cells' top-left corners.
  struct Drawn {
    std::string text;
    LONG x, y;
    bool operator==(const Drawn& o) const { return text == o.text && x == o.x && y == o.y; }
  };
  static std::vector<Drawn> TextsDrawn(const ZhPrinterLog& log) {
    std::vector<Drawn> drawn;
    for (const ZgPrinterLogEntry& entry : log.Of(ZgPrinterCall::TextOut))
      drawn.push_back({entry.text, entry.rect.left, entry.rect.top});
    return drawn;
  }
  static std::string Numbered(int count) {
    std::string text;
    char line[32];
    for (int i = 1; i <= count; ++i) {
      std::snprintf(line, sizeof line, "Line %03d\n", i);
      text += line;
    }
    return text;
  }
  // Confirms the print dialog and prints `text` through the entry.
  bool PrintThroughDialog(const std::string& text, const std::string& title, bool header, const std::string& output) {
    driver.ConfirmNextPrintDialog(output);
    return ZcPrint::PrintText(ZcString(text), ZcString(title), header, header, 8);
  }

  AlertRecorder alerts{module};

 private:
  ZcPtr<ZcPrint> m_Saved;
  ZcShellServices* m_Services = nullptr;
};

TEST_F(ZcPrintTextJobTest, AHundredAndThirtyLinesPrintOnThreePagesUnderTheirHeader) {
  ZcTempFolder folder;
  const std::string output = folder.File("diary.pdf");
  ZhPrinterLog log;
  EXPECT_FALSE(PrintThroughDialog(Numbered(130), "diary.txt.zcx", true, output)) << "printed cleanly";
  EXPECT_TRUE(alerts.alerts.empty());
  EXPECT_FALSE(module->PrintBusy);
  EXPECT_EQ(module->PrinterDC, nullptr);

  const std::vector<Drawn> drawn = TextsDrawn(log);
  std::vector<Drawn> expected;
  int line = 1;
  for (int page = 1; page <= 3; ++page) {
    expected.push_back({"2024-03-05 14:07:09", 150, 150});
    expected.push_back({"diary.txt.zcx", 2186, 150});
    expected.push_back({"Page " + std::to_string(page), 4241, 150});
    for (int k = 0; k < 62 && line <= 130; ++k, ++line) {
      char text[32];
      std::snprintf(text, sizeof text, "Line %03d", line);
      expected.push_back({text, 150, 213 + 93 * k});
    }
  }
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(drawn[64].y, 5886) << "page 1's last line";
  // The job, and so the PDF, is named by the note's file, as a picture's is.
  EXPECT_EQ(log.Of(ZgPrinterCall::StartDoc).at(0).text, "diary.txt.zcx Text Print");

  ZcPdfInfo info;
  ASSERT_TRUE(ZcReadPdfInfo(output, info));
  EXPECT_EQ(info.pages, 3);
  EXPECT_EQ(info.title, "diary.txt.zcx Text Print");
  EXPECT_EQ(ZcPdfText(output, true), ZcReadTestFile(ZcTestSourceDir() + "/print/fixtures/diary.txt"));
  ZcPdfPixels pixels;
  ASSERT_TRUE(ZcRenderPdf(output, 1, 600, 4300, 250, 400, 170, pixels));
  const ZcPdfPixels::Box ink = pixels.Ink();
  EXPECT_GE(ink.left + 4300, 4391);
  EXPECT_LE(ink.right + 4300, 4588);
  EXPECT_GE(ink.top + 250, 300);
  EXPECT_LE(ink.bottom + 250, 362);
  EXPECT_GT(ink.right - ink.left, 150) << "\"Page 1\" is there";
}

// A printer that writes a file proposes the one the text's caller names
// until the user names one of their own, and a clean print says which file
// it wrote. A proposal kept from an earlier dialog, cancelled or printed as
// proposed, gives way to the next text's, so that no text prints under
// another's name (over another's print): a text of no file, which the
// caller proposes nothing for, is proposed none either.
TEST_F(ZcPrintTextJobTest, TheProposedFileStandsUntilTheUserNamesOne) {
  driver.RecordPrintsOnly();
  const struct {
    const char* proposed;
    const char* answer;  // the file confirmed, or null for a cancel
    const char* shown;   // the file the dialog showed
  } steps[] = {
      {"/f/a.txt.pdf", nullptr, "/f/a.txt.pdf"},
      {"", nullptr, ""},
      {"/f/b.txt.pdf", "/f/b.txt.pdf", "/f/b.txt.pdf"},
      {"", nullptr, ""},
      {"/f/c.txt.pdf", "/f/mine.pdf", "/f/c.txt.pdf"},
      {"/f/d.txt.pdf", nullptr, "/f/mine.pdf"},
      {"", "/f/mine.pdf", "/f/mine.pdf"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.proposed);
    if (step.answer != nullptr) {
      driver.ConfirmNextPrintDialog(step.answer);
    } else {
      driver.CancelNextPrintDialog();
    }
    ZcString printedTo("unchanged");
    EXPECT_EQ(ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8, ZcString(step.proposed), &printedTo),
              step.answer == nullptr);
    ASSERT_FALSE(driver.PrintDialogs().empty());
    EXPECT_EQ(driver.PrintDialogs().back().shown.output, step.shown);
    EXPECT_EQ(printedTo.StdCopy(), step.answer != nullptr ? step.answer : "");
  }
}

TEST_F(ZcPrintTextJobTest, ATextEventPrintsWithoutAHeader) {
  driver.RecordPrintsOnly();
  ZhPrinterLog log;
  driver.ConfirmNextPrintDialog("/unused.pdf");
  Send("PTtp", ZcMake<ZcStringEventData>(ZcString(Numbered(130))));
  const std::vector<Drawn> drawn = TextsDrawn(log);
  ASSERT_EQ(drawn.size(), 130u);
  EXPECT_EQ(drawn[0], (Drawn{"Line 001", 150, 150}));
  EXPECT_EQ(drawn[62], (Drawn{"Line 063", 150, 150 + 93 * 62}));
  EXPECT_EQ(drawn[63], (Drawn{"Line 064", 150, 150})) << "63 lines a page";
  ASSERT_EQ(driver.Printed().size(), 1u);
  EXPECT_EQ(driver.Printed()[0].pages, 3u);
}

TEST_F(ZcPrintTextJobTest, LinesTabsAndLongLines) {
  driver.RecordPrintsOnly();
  const std::string pair = "\xc3\xa9\xe2\x82\xac";  // "é€"
  std::string accents;
  for (int i = 0; i < 50; ++i) accents += pair;
  std::string words, letters;
  for (int i = 0; i < 40; ++i) words += "abcd ";
  letters.assign(200, 'x');
  auto repeat = [](const std::string& s, int n) {
    std::string all;
    for (int i = 0; i < n; ++i) all += s;
    return all;
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    std::vector<LONG> ys;  // when given, the lines' tops
  };
  const Case cases[] = {
      {"empty", "", {}, {}},
      {"one line", "a\n", {"a"}, {}},
      {"a last empty line", "a\n\n", {"a"}, {}},
      {"an empty line between", "a\n\nb", {"a", "b"}, {150, 150 + 2 * 93}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, {}},
      {"a tab", "ab\tc", {"ab      c"}, {}},
      {"a tab at column 8", "12345678\tx", {"12345678        x"}, {}},
      {"words past the edge", words, {repeat("abcd ", 18), repeat("abcd ", 18), repeat("abcd ", 4)}, {}},
      {"no blank", letters, {std::string(94, 'x'), std::string(94, 'x'), std::string(12, 'x')}, {}},
      {"characters of two and three bytes", accents, {repeat(pair, 47), repeat(pair, 3)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZhPrinterLog log;
    driver.ConfirmNextPrintDialog("/unused.pdf");
    EXPECT_FALSE(ZcPrint::PrintText(ZcString(c.text), ZcString(), false, false, 8));
    std::vector<std::string> lines;
    std::vector<LONG> ys;
    for (const Drawn& d : TextsDrawn(log)) {
      lines.push_back(d.text);
      ys.push_back(d.y);
      EXPECT_EQ(d.x, 150);
    }
    EXPECT_EQ(lines, c.lines);
    if (!c.ys.empty()) {
      EXPECT_EQ(ys, c.ys);
    }
    EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), 1u) << "one page, also for an empty text";
  }
}

TEST_F(ZcPrintTextJobTest, EveryCharacterOfAWrappedTextReachesThePaper) {
  ZcTempFolder folder;
  const std::string output = folder.File("wrapped.pdf");
  std::string text = "short line\n";
  for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + " ";
  text += "\n";
  text += std::string(150, 'z') + "\n";
  for (int i = 0; i < 60; ++i) text += "\xc3\xa9\xe2\x82\xac";
  ZhPrinterLog log;
  ASSERT_FALSE(PrintThroughDialog(text, "", false, output));
  // A text of no file: the job is the program's (no name in a test).
  EXPECT_EQ(log.Of(ZgPrinterCall::StartDoc).at(0).text, " Text Print");
  auto squeezed = [](const std::string& s) {
    std::string kept;
    for (char c : s)
      if (c != ' ' && c != '\n' && c != '\f') kept += c;
    return kept;
  };
  EXPECT_EQ(squeezed(ZcPdfText(output, false)), squeezed(text));
}

TEST_F(ZcPrintTextJobTest, FailuresShowTheirAlertsAndTheDocumentIsAborted) {
  driver.RecordPrintsOnly();
  const std::string disk = "1: Could not print because the print cache disk is full";
  const std::string error = "1: Could not print because of an error";
  struct Case {
    const char* what;
    ZgPrinterCall call;
    DWORD code;
    std::vector<std::string> alerts;
    size_t startPages;
  };
  const Case cases[] = {
      {"StartDoc 112", ZgPrinterCall::StartDoc, 112, {disk + " (context live)"}, 0},
      {"StartDoc without a cause", ZgPrinterCall::StartDoc, 0, {}, 1},
      {"StartPage 5", ZgPrinterCall::StartPage, 5, {error + " (context live)"}, 1},
      {"the last EndPage without a cause", ZgPrinterCall::EndPage, 0, {}, 1},
      {"EndDoc", ZgPrinterCall::EndDoc, ERROR_GEN_FAILURE, {error}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.alerts.clear();
    ZhPrinterLog log;
    ZhPrinterFaults faults;
    faults.Fail(c.call, c.code);
    // A printer of its own output, not Print to File: its full disk is
    // its print cache's.
    driver.ConfirmNextPrintDialog("");
    EXPECT_TRUE(ZcPrint::PrintText(ZcString("one\ntwo\n"), ZcString(), false, false, 8));
    EXPECT_EQ(alerts.alerts, c.alerts) << "an EndDoc failure is told once the context is gone";
    EXPECT_EQ(log.Of(ZgPrinterCall::StartPage).size(), c.startPages);
    EXPECT_EQ(log.Of(ZgPrinterCall::TextOut).size(), 2u) << "the lines are drawn all the same";
    EXPECT_EQ(log.Of(ZgPrinterCall::EndPage).size(), 1u);
    const bool endDocFailed = c.call == ZgPrinterCall::EndDoc;
    EXPECT_EQ(log.Of(ZgPrinterCall::AbortDoc).size(), endDocFailed ? 0u : 1u);
    EXPECT_EQ(module->PrinterDC, nullptr);
    EXPECT_FALSE(module->PrintBusy);
  }
  EXPECT_TRUE(driver.Printed().empty());
}

// A PDF that cannot be written gives its reason once, in the title, and
// then the file; a FIFO at the name stays as it was. A PDF written whole whose name the disk may not keep
// (the flush of its folder fails) is no print, and goes again. A full disk
// is the PDF's own, named as every other reason is: no print cache of a
// printer takes part.
TEST_F(ZcPrintTextJobTest, APdfThatCannotBeWrittenGivesTheReasonAndTheFile) {
  ZcTempFolder folder;
  const std::string fifo = folder.File("a fifo.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(folder.File("a folder").c_str(), 0700), 0);
  struct Case {
    const char* what;
    std::string output;
    std::string title;
    bool failedFlush;
    int fileFlushError = 0;  // every flush of a file answers it
    bool pageStartFull = false;  // the printer's StartPage finds the disk full
  };
  const Case cases[] = {
      {"a FIFO at the name", fifo, "Not a regular file.", false},
      {"a missing folder", folder.File("missing/out.pdf"), "No such folder.", false},
      {"a folder at the name", folder.File("a folder"), "It is a folder.", false},
      {"a folder whose flush fails", folder.File("out.pdf"), "Disk error.", true},
      {"a full disk", folder.File("full.pdf"), "The disk is full.", false, ENOSPC},
      {"a full disk as the page starts", folder.File("page.pdf"), "The disk is full.", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.Forget();
    std::unique_ptr<ZhFlushFaults> disk;
    if (c.failedFlush) disk = std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFolders, EIO, folder.Path());
    if (c.fileFlushError != 0) disk = std::make_unique<ZhFlushFaults>(ZhFlushFaults::Refused::kFiles, c.fileFlushError);
    ZhPrinterFaults faults;
    if (c.pageStartFull) faults.Fail(ZgPrinterCall::StartPage, ERROR_DISK_FULL);
    EXPECT_TRUE(PrintThroughDialog("one\ntwo\n", "", false, c.output));
    disk.reset();
    ASSERT_EQ(alerts.ShownMessages().size(), 1u);
    EXPECT_EQ(alerts.ShownMessages()[0].title.Std(), "Could not print because of an error. " + c.title);
    // The reason once: the detail names the file.
    EXPECT_EQ(alerts.ShownMessages()[0].text.Std(), c.output);
  }
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"a fifo.pdf", "a folder"}));
  EXPECT_TRUE(ZcFolderNames(folder.File("a folder")).empty());
}

// Print to File over an older PDF gives the new one its name in two steps:
// a name of its own, then the rename over the old one. A run killed between
// them (SIGKILL, a power cut) leaves the printed text at that first name,
// beside the old PDF; the program's next start sweeps it, cleared.
TEST_F(ZcPrintTextJobTest, APrintOverAnOlderPdfKilledAtItsRenameIsSweptAtTheNextStart) {
  ZcTempFolder settings;
  ZcTempFolder folder;
  const std::string old = folder.File("old.pdf");
  ZcWriteTestFile(old, "the old PDF");
  // Where the program keeps the record: its settings folder.
  ZkKeepWriteFolderRecord(settings.File("PellorySafeWriteFolders"));
  ASSERT_TRUE(
      ZhKilledAtTheRenameOf(old, [&] { static_cast<void>(PrintThroughDialog("the secret words\n", "", false, old)); }))
      << "the print did not reach its rename";
  const std::vector<std::string> left = ZcFolderNames(folder.Path());
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rfind(".zk-write-", 0), 0u) << left[0];
  EXPECT_EQ(ZcReadTestFile(folder.File(left[0])).rfind("%PDF-", 0), 0u);

  ZkSweepRecordedWriteFolders();  // as the program starts
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"old.pdf"});
  EXPECT_EQ(ZcReadTestFile(old), "the old PDF");
  ZkKeepWriteFolderRecord(std::string());
}

TEST_F(ZcPrintTextJobTest, WithoutAContextOrWhileBusyNothingIsPrinted) {
  ZhPrinterLog log;
  // The dialog never confirmed: no context, no document, no alert.
  EXPECT_TRUE(module->PrintTextWithDialog(ZcString("text"), true, ZcString(), false, false, 8));
  module->PrintBusy = true;
  driver.ConfirmNextPrintDialog("/unused.pdf");
  EXPECT_TRUE(module->PrintTextWithDialog(ZcString("text"), false, ZcString(), false, false, 8));
  EXPECT_TRUE(module->PrintTextJob(ZcString("text"), ZcString(), false, false, 8));
  module->PrintBusy = false;
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_TRUE(alerts.alerts.empty());
  // A cancelled dialog prints nothing either.
  EXPECT_TRUE(ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8));
  EXPECT_TRUE(log.Entries().empty());
  // Once confirmed, a job without the dialog gets a context for the kept choice.
  driver.RecordPrintsOnly();
  driver.ConfirmNextPrintDialog("/unused.pdf");
  EXPECT_FALSE(ZcPrint::PrintText(ZcString("first"), ZcString(), false, false, 8));
  EXPECT_FALSE(module->PrintTextWithDialog(ZcString("again"), true, ZcString(), false, false, 8));
  ASSERT_EQ(driver.Printed().size(), 2u);
  EXPECT_EQ(driver.Printed()[1].output, "/unused.pdf");
}

TEST_F(ZcPrintTextJobTest, TheEntryMakesThePrintSizeTheWholePaper) {
  SendRecorder recorder(module.Get(), {"PTsz", "PTsX", "PTsY"});
  struct Case {
    int32_t units;
    float x, y;
  };
  for (const Case& c : {Case{0, 8.5f, 11.0f}, Case{1, 215.9f, 279.4f}, Case{2, 21.59f, 27.94f}}) {
    SCOPED_TRACE(c.units);
    ForgetPrefs();
    SetUnits(c.units);
    ZcPrint::PrintDialogShown() = false;
    EXPECT_TRUE(ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8)) << "cancelled";
    EXPECT_TRUE(ZcPrint::PrintDialogShown());
    auto* size = ZcPrefCast<ZcIntPref>(GetPrefList()->FindPref(ZcString("PtSize")));
    auto* x = ZcPrefCast<ZcFloatPref>(GetPrefList()->FindPref(ZcString("PtSizeX")));
    auto* y = ZcPrefCast<ZcFloatPref>(GetPrefList()->FindPref(ZcString("PtSizeY")));
    ASSERT_TRUE(size && x && y);
    EXPECT_EQ(size->Value(), 8);
    EXPECT_EQ(x->Value(), c.x);
    EXPECT_EQ(y->Value(), c.y);
    EXPECT_TRUE(x->IsChanged());
  }
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"PTsz: 8", "PTsz: 8", "PTsz: 8"}));

  // Already there: nothing marked changed, 'PTsz' sent all the same; a
  // landscape paper gives the same sizes; unit 3 leaves them.
  auto* size = ZcPrefCast<ZcIntPref>(GetPrefList()->FindPref(ZcString("PtSize")));
  auto* x = ZcPrefCast<ZcFloatPref>(GetPrefList()->FindPref(ZcString("PtSizeX")));
  size->SetChanged(false);
  x->SetChanged(false);
  x->SetValue(21.590004f);
  ZhPrintAnswer landscape;
  landscape.confirm = true;
  landscape.output = "/unused.pdf";
  landscape.orientation = DMORIENT_LANDSCAPE;
  driver.RecordPrintsOnly();
  driver.AnswerNextPrintDialog(landscape);
  ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8);
  ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8);  // cancelled; reads the landscape choice
  EXPECT_FALSE(size->IsChanged());
  EXPECT_FALSE(x->IsChanged());
  EXPECT_EQ(x->Value(), 21.590004f);
  SetUnits(3);
  x->SetValue(1.0f);
  ZcPrint::PrintText(ZcString("text"), ZcString(), false, false, 8);
  EXPECT_EQ(x->Value(), 1.0f);
  EXPECT_EQ(recorder.heard.size(), 6u) << "no 'PTsX' or 'PTsY'";
}

}  // namespace
