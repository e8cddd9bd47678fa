// Paging through the photo preview: the page number held within the layout's
// pages, who hears the corrected page, how often the preview is laid out, and
// closing and printing from the preview.

#include "image/typed/ZcTypedImage.h"
#include "tests/print/PrintTestSupport.h"

namespace {

using ZcPrintPagingTest = PrintTest;

TEST_F(ZcPrintPagingTest, AnAskedPageIsHeldWithinTheLayoutsPages) {
  struct Case {
    int32_t asked;
    int32_t shown;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {0, 1, {"PTpp: 1 (module)"}},
      {7, 3, {"PTpp: 3 (module)"}},
      {2, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const int layouts = Layouts();
    module->PageCount = 3;
    SendRecorder recorder(module.Get(), {"PTpp"});
    // Sent by the recorder itself: an out-of-range number is answered to its
    // sender too.
    ZcEventQue::Get()->Send(Code("PTpp"), &recorder, ZcMake<ZcInt32EventData>(c.asked));
    EXPECT_EQ(module->CurrentPage, c.shown);
    EXPECT_EQ(recorder.heard, c.heard);
    EXPECT_EQ(Layouts() - layouts, 1) << "laid out once";
  }
  // Another payload changes nothing and lays nothing out.
  const int layouts = Layouts();
  Send("PTpp", ZcMake<ZcBoolEventData>(true));
  Send("PTpp");
  EXPECT_EQ(module->CurrentPage, 2);
  EXPECT_EQ(Layouts(), layouts);
}

TEST_F(ZcPrintPagingTest, AStepSendsThePageToEveryoneButItsSenderAndLaysOutTwice) {
  module->PageCount = 3;
  SendRecorder stepper(module.Get(), {"PTpp"});
  SendRecorder other(module.Get(), {"PTpp"});
  ZcEventQue::Get()->Send(Code("PTpb"), &stepper);
  EXPECT_EQ(module->CurrentPage, 1);
  EXPECT_TRUE(stepper.heard.empty());
  EXPECT_EQ(other.heard, std::vector<std::string>{"PTpp: 1"});
  EXPECT_EQ(Layouts(), 2);

  // Three pictures the size of the start-up page: a layout of three pages.
  for (int i = 0; i < 3; ++i) {
    ZcPrintItem item;
    item.Image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(10, 10));
    module->PrintItems.push_back(item);
  }
  module->PrintCount = 0;
  Send("PTsz", ZcMake<ZcInt32EventData>(8));
  ASSERT_EQ(module->PageCount, 3);
  const int layouts = Layouts();
  ZcEventQue::Get()->Send(Code("PTpf"), &stepper);
  ZcEventQue::Get()->Send(Code("PTpf"), &stepper);
  ZcEventQue::Get()->Send(Code("PTpf"), &stepper);
  EXPECT_EQ(module->CurrentPage, 3);
  EXPECT_EQ(other.heard, (std::vector<std::string>{"PTpp: 1", "PTpp: 2", "PTpp: 3", "PTpp: 3"}));
  EXPECT_EQ(Layouts() - layouts, 6);
}

TEST_F(ZcPrintPagingTest, AQueryHoldsThePageWithinTheLayout) {
  module->PageCount = 2;
  module->CurrentPage = 5;
  const ZcPtr<ZcEventData> reply = Send("PTpp", nullptr, true);
  auto* page = ZcEventCast<ZcInt32EventData>(reply);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->value, 2);
  EXPECT_EQ(module->CurrentPage, 2);
}

TEST_F(ZcPrintPagingTest, ClosingAndPrintingFromThePreviewSwitchItOff) {
  SendRecorder recorder(module.Get(), {"PTsw"});
  Send("PTca", nullptr, true);
  Send("PTca");
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"PTsw: false (module)", "PTsw: false (module)"}));
  EXPECT_FALSE(Send("PTca"));

  recorder.heard.clear();
  Send("PTpt");
  EXPECT_EQ(recorder.heard, std::vector<std::string>{"PTsw: false (module)"});
  EXPECT_EQ(Layouts(), 1) << "the layout that prints";
  Send("PTsh");
  EXPECT_EQ(Layouts(), 2);

  // While a job runs neither prints nor switches.
  module->PrintBusy = true;
  recorder.heard.clear();
  Send("PTpt");
  Send("PTsh");
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(Layouts(), 2);
  module->PrintBusy = false;
}

}  // namespace
