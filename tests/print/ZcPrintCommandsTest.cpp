// The print module's commands and dialogs: queries that do nothing, the
// print dialog of 'PTim', 'PTal' and 'PTmu' (cancelled and confirmed), the
// preview of 'PTpd' without a dialog, the page-setup dialog, the choice kept
// from one dialog to the next, and the busy flag.

#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Kernel32.h"
#include "tests/print/PrintTestSupport.h"

namespace {

using ZcPrintCommandsTest = PrintTest;

// Events a SendRecorder notes. Where a test expects an empty record, it rules out only these eight
// codes.
const std::vector<const char*> kHeard = {"PTsw", "PTdr", "PTnt", "PTn2", "PTn3", "PTn4", "PTof", "PTpp"};

// The page texts UpdatePageInfo sends for a 600-dpi Letter printer with
// quarter-inch margins, in inches and one page.
std::vector<std::string> LetterTexts() {
  // 5100 x 6600 dots at 600 dpi give 8.50 x 11.00, and a quarter inch off both ends gives 8.00 x
  // 10.50. The order matters, because tests compare whole recordings.
  return {"PTnt: Page size: 8.50 x 11.00 \" (module)", "PTn2: Printable size: 8.00 x 10.50 \" (module)",
          "PTn3: 600 DPI (module)", "PTn4: 1 Page (module)", "PTof: of 1 (module)"};
}

// Order and repeats are kept, so a burst of texts that is sent twice has to be listed twice.
std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(ZcPrintCommandsTest, AQueryOfACommandDoesNothing) {
  SendRecorder recorder(module.Get(), kHeard);
  // Not 1, the page the dialog commands set, so a query that ran as a command would show below.
  module->CurrentPage = 3;
  module->PageCount = 4;
  for (const char* code : {"PTtp", "PTse", "PTim", "PTal", "PTmu", "PTpd", "PTpt", "PTsh", "PTpb", "PTpf", "PTpr"}) {
    EXPECT_FALSE(Send(code, ZcMake<ZcStringEventData>(ZcString("text")), true)) << code;
  }
  // This one is no query: without a payload the command itself gives no reply, and the checks
  // below cover it too.
  EXPECT_FALSE(Send("PTpr"));
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_TRUE(driver.PrintDialogs().empty());
  EXPECT_EQ(module->CurrentPage, 3);
  EXPECT_EQ(module->PrintDialog, nullptr);
  EXPECT_EQ(module->PageSetupDialog, nullptr);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(ZcPrintCommandsTest, ACancelledPrintDialogKeepsItsBlocksAndOpensNoPreview) {
  SendRecorder recorder(module.Get(), kHeard);
  module->CurrentPage = 3;
  Send("PTim");  // nothing queued: cancelled
  EXPECT_EQ(module->CurrentPage, 1) << "set before the dialog, also when it is cancelled";
  ASSERT_EQ(driver.PrintDialogs().size(), 1u);
  EXPECT_EQ(driver.PrintDialogs()[0].flags, 0x4000cu | PD_RETURNDC);
  EXPECT_NE(module->DevMode, nullptr) << "the blocks the dialog handed back are kept";
  EXPECT_NE(module->DevNames, nullptr);
  EXPECT_EQ(module->PageSetupDialog, nullptr) << "no metrics were read";
  // The start value; a confirmed Letter dialog makes it 600, so 300 shows that no printer was
  // read.
  EXPECT_EQ(module->PrinterDpi, ZcDPoint2d(300, 300));
  EXPECT_TRUE(recorder.heard.empty()) << "no 'PTsw'";
  EXPECT_EQ(Layouts(), 0);
}

TEST_F(ZcPrintCommandsTest, AConfirmedPrintDialogReadsTheMetricsAndOpensThePreview) {
  SendRecorder recorder(module.Get(), kHeard);
  driver.ConfirmNextPrintDialog("/tmp/unused.pdf");
  Send("PTim");
  EXPECT_EQ(module->PrinterDpi, ZcDPoint2d(600, 600));
  EXPECT_EQ(module->PageDots.x, 5100);
  EXPECT_EQ(module->PageDots.y, 6600);
  EXPECT_EQ(module->MarginTopLeft, ZcDPoint2d(0.25, 0.25));
  EXPECT_EQ(module->PrintCount, 1);
  // The preview run refreshes the page texts after its layout, and the
  // command once more.
  EXPECT_EQ(recorder.heard,
            Joined({LetterTexts(), {"PTsw: true (module)", "PTdr: true (module)"}, LetterTexts(), LetterTexts()}));
  EXPECT_EQ(Layouts(), 1);

  // The second dialog is the first one again and starts from its choice.
  CPrintDialog* dialog = module->PrintDialog;
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.output = "/tmp/unused.pdf";
  answer.paper = DMPAPER_A4;
  driver.AnswerNextPrintDialog(answer);
  Send("PTmu");
  // Only 'PTmu' had an answer queued, so this dialog is cancelled. It is sent to see which paper a
  // dialog starts from after A4 was chosen.
  Send("PTal");
  EXPECT_EQ(module->PrintDialog, dialog);
  ASSERT_EQ(driver.PrintDialogs().size(), 3u);
  EXPECT_EQ(driver.PrintDialogs()[0].shown.paper, DMPAPER_LETTER);
  EXPECT_EQ(driver.PrintDialogs()[2].shown.paper, DMPAPER_A4);
  // 210 mm / 25.4 * 600 is 4960.6, cut to whole dots.
  EXPECT_EQ(module->PageDots.x, 4960) << "A4 at 600 dpi";
  // 'PTim' left 1 here; these two commands leave 0.
  EXPECT_EQ(module->PrintCount, 0);
}

TEST_F(ZcPrintCommandsTest, PTalAndPTmuDoTheSame) {
  std::vector<std::string> heard[2];
  int index = 0;
  for (const char* code : {"PTal", "PTmu"}) {
    // Each code gets a module of its own, so no dialog, printer choice or metrics kept from 'PTal'
    // can change what 'PTmu' sends.
    ZcPtr<ZcPrint> fresh = ZcPtr<ZcPrint>::Adopt(new ZcPrint());
    module.Reset();
    module = fresh;
    module->Subscribe();
    // Made inside the loop because it takes the current module's pointer and has to start with an
    // empty record.
    SendRecorder recorder(module.Get(), kHeard);
    module->CurrentPage = 2;
    driver.ConfirmNextPrintDialog("/tmp/unused.pdf");
    Send(code);
    EXPECT_EQ(module->CurrentPage, 1) << code;
    EXPECT_EQ(module->PrintCount, 0) << code;
    heard[index++] = recorder.heard;
    EXPECT_EQ(Layouts(), 1) << code;
  }
  EXPECT_EQ(heard[0], heard[1]);
}

TEST_F(ZcPrintCommandsTest, PTpdOpensThePreviewFromTheDefaultPrinterWithoutADialog) {
  SendRecorder recorder(module.Get(), kHeard);
  module->CurrentPage = 2;
  Send("PTpd");
  EXPECT_TRUE(driver.PrintDialogs().empty()) << "the dialog is made, not shown";
  ASSERT_NE(module->PrintDialog, nullptr);
  // The same handle, not an equal copy: dialog and module share one memory block, so freeing or
  // replacing it through one affects the other.
  EXPECT_EQ(module->PrintDialog->m_pd.hDevMode, module->DevMode);
  ASSERT_NE(module->PageSetupDialog, nullptr);
  // An exact match, so PSD_MARGINS is not set as long as the user has chosen no margins.
  EXPECT_EQ(module->PageSetupDialog->m_psd.Flags, PSD_MINMARGINS | PSD_INTHOUSANDTHSOFINCHES);
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(module->DevNames));
  EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(module->DevNames);
  EXPECT_EQ(module->PrintCount, 0);
  // Unlike 'PTim', 'PTal' and 'PTmu', this command does not go back to page 1.
  EXPECT_EQ(module->CurrentPage, 2);
  // The texts before the metrics are the start values'.
  ASSERT_EQ(recorder.heard.size(), 17u) << "the preview run's texts and the command's";
  // The start page is 1000 dots at 300 dpi, hence 3.33. The record runs five texts, two events
  // from index 5, then five texts twice: 5 + 2 + 5 + 5 = 17.
  EXPECT_EQ(recorder.heard[0], "PTnt: Page size: 3.33 x 3.33 \" (module)");
  EXPECT_EQ(recorder.heard[5], "PTsw: true (module)");
  EXPECT_EQ(recorder.heard[7], "PTnt: Page size: 8.50 x 11.00 \" (module)");
}

TEST_F(ZcPrintCommandsTest, PageSetupKeepsTheChoiceForTheNextRefresh) {
  ZhPrintAnswer answer;
  answer.confirm = true;
  answer.orientation = DMORIENT_LANDSCAPE;
  // In thousandths of an inch, so 500 comes back as the 0.5 checked at the end.
  answer.margins = RECT{500, 500, 500, 500};
  driver.AnswerNextPageSetup(answer);
  Send("PTse");
  ASSERT_NE(module->PageSetupDialog, nullptr);
  EXPECT_EQ(module->PageSetupDialog->m_psd.Flags & PSD_MARGINS, PSD_MARGINS);
  EXPECT_NE(module->DevMode, nullptr);
  EXPECT_EQ(module->PageDots.x, 1000) << "nothing is refreshed by the dialog itself";
  // The next refresh reads it: landscape, the margins chosen.
  module->UpdatePrinterMetrics();
  EXPECT_EQ(module->PageDots.x, 6600);
  EXPECT_EQ(module->PageDots.y, 5100);
  // Only the dots follow the orientation: 6600 / 600 is 11 inches across, yet PageInches stays in
  // portrait order, 8.5 x 11.
  EXPECT_EQ(module->PageInches, ZcDPoint2d(8.5, 11.0));
  EXPECT_EQ(module->MarginTopLeft, ZcDPoint2d(0.5, 0.5));
}

TEST_F(ZcPrintCommandsTest, NoCommandRunsWhileAJobRuns) {
  SendRecorder recorder(module.Get(), kHeard);
  // Set by hand; no job really runs, so the flag alone has to hold the commands back.
  module->PrintBusy = true;
  module->PageCount = 3;
  // Page 2 of 3 leaves room both ways, so a step forward or back would show.
  module->CurrentPage = 2;
  for (const char* code : {"PTtp", "PTse", "PTim", "PTal", "PTmu", "PTpd", "PTpt", "PTsh", "PTpb", "PTpf"})
    Send(code, ZcMake<ZcStringEventData>(ZcString("text")));
  // As a command 'PTpp' carries a page number; the 7 must not replace page 2, which the query
  // below reads back.
  ZcEventQue::Get()->Send(Code("PTpp"), &recorder, ZcMake<ZcInt32EventData>(7));
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_TRUE(driver.PrintDialogs().empty());
  EXPECT_EQ(module->CurrentPage, 2);
  EXPECT_TRUE(reports.Reports().empty());
  // Queries still answer.
  const ZcPtr<ZcEventData> reply = Send("PTpp", nullptr, true);
  auto* page = ZcEventCast<ZcInt32EventData>(reply);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->value, 2);
}

TEST_F(ZcPrintCommandsTest, PTtpPrintsItsTextAndIgnoresAnyOtherPayload) {
  ZcPtr<ZcPrint> saved = ThePrintModule();
  // The text print works on the program's module, not on the one the event reached, so the test's
  // module stands in for it. The checks up to the restore are EXPECTs, which go on after a
  // failure, so the saved module is put back.
  ThePrintModule() = module;
  Send("PTtp");
  Send("PTtp", ZcMake<ZcInt32EventData>(1));
  EXPECT_TRUE(driver.PrintDialogs().empty());
  // No answer is queued, so the dialog is cancelled; its being shown is enough to prove that the
  // text was accepted.
  Send("PTtp", ZcMake<ZcStringEventData>(ZcString("two\nlines")));
  EXPECT_EQ(driver.PrintDialogs().size(), 1u) << "the text's print dialog";
  ThePrintModule() = saved;
}

}  // namespace
