// The print module object: its start values, its install and registration
// hooks and subscriptions, a copy, a stream round trip and its destruction.

#include <algorithm>

#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/mfc/PrintDialogs.h"
#include "tests/print/PrintTestSupport.h"

namespace {

using ZcPrintModuleTest = PrintTest;

// The module's subscriptions to `code`: their priorities.
std::vector<int16_t> SubscriptionsOf(const ZcPrint* print, const char* code) {
  // The module is matched by address, which lets tests ask about one that is already destroyed.
  // Two entries in the result would mean a double subscription, an empty result none.
  std::vector<int16_t> found;
  for (const auto& subscription : ZcEventQue::Get()->SubscriptionsOf(Code(code)))
    if (subscription.recipient == static_cast<const ZcEventRecipient*>(print)) found.push_back(subscription.priority);
  return found;
}

// The order has to match ZcPrint::kCodes, since the install test compares the two tables index by
// index. A code added to the module needs its entry here at the same place.
constexpr const char* kSubscribed[] = {"PTse", "PTim", "PTmu", "PTal", "PTqu", "PTcp", "PTsz", "PTun",
                                       "PTzz", "PTsX", "PTsY", "PTro", "PTtu", "PTla", "PTex", "PTca",
                                       "PTpt", "PTpr", "PTpd", "PTsh", "PTnt", "PTn2", "PTsp", "PTpp",
                                       "PTpb", "PTpf", "PTce", "PTpc", "PTsi", "PTpa", "PTtp"};

TEST_F(ZcPrintModuleTest, ANewModuleHasTheStartValues) {
  const ZcPrint print;
  EXPECT_EQ(print.ClassName().Std(), "ZcPrint");
  EXPECT_EQ(print.PageInches, ZcDPoint2d(8.5, 11.0));
  EXPECT_EQ(print.GetPageSize(), ZcDPoint2d(8.5, 11.0));
  EXPECT_EQ(print.PrinterDpi, ZcDPoint2d(300, 300));
  // These dots do not belong to the 8.5 x 11 inches above: 1000 / 300 is 3.33 inches, which is
  // what the page texts show until the metrics are refreshed.
  EXPECT_EQ(print.PageDots.x, 1000);
  EXPECT_EQ(print.PageDots.y, 1000);
  EXPECT_EQ(print.PrintCount, 1);
  EXPECT_EQ(print.PageCount, 1);
  EXPECT_EQ(print.CurrentPage, 1);
  EXPECT_EQ(print.MarginTopLeft, ZcDPoint2d());
  EXPECT_EQ(print.MarginBottomRight, ZcDPoint2d());
  EXPECT_TRUE(print.PrintItems.empty());
  EXPECT_EQ(print.PrintDialog, nullptr);
  EXPECT_EQ(print.PageSetupDialog, nullptr);
  EXPECT_EQ(print.DevMode, nullptr);
  EXPECT_EQ(print.DevNames, nullptr);
  EXPECT_FALSE(print.LayoutSuspended);
  EXPECT_FALSE(print.PrintBusy);
}

TEST_F(ZcPrintModuleTest, TheInstallHookSubscribesOneModuleToItsCodesOnce) {
  // The installed module is global state. It is held here and put back at the end, so that later
  // tests find the one they started with.
  ZcPtr<ZcPrint> saved = ThePrintModule();
  EXPECT_FALSE(PrintInstall(true));
  ZcPtr<ZcPrint> first = ThePrintModule();
  ASSERT_TRUE(first);
  // An assertion and not an expectation, because the loop below indexes both tables up to
  // kCodeCount.
  ASSERT_EQ(std::size(kSubscribed), static_cast<size_t>(ZcPrint::kCodeCount));
  for (int i = 0; i < ZcPrint::kCodeCount; ++i) {
    EXPECT_EQ(ZcPrint::kCodes[i], Code(kSubscribed[i])) << i;
    // Comparing with a list of one checks two things at once: the priority is 5, and there is no
    // second subscription.
    EXPECT_EQ(SubscriptionsOf(first.Get(), kSubscribed[i]), std::vector<int16_t>{5}) << kSubscribed[i];
  }
  // The module sends these codes itself and must not listen to them.
  for (const char* sent : {"PTn3", "PTn4", "PTof", "PTsw", "PTdr"})
    EXPECT_TRUE(SubscriptionsOf(first.Get(), sent).empty()) << sent;

  // A second install replaces the object; the first leaves the table when
  // its last reference goes. False asked of the hook changes nothing.
  EXPECT_FALSE(PrintInstall(true));
  ZcPrint* second = ThePrintModule().Get();
  // The reference in `first` keeps the old object alive, so the new one cannot have been given its
  // address and the comparison means something.
  EXPECT_NE(second, first.Get());
  EXPECT_FALSE(PrintInstall(false));
  EXPECT_EQ(ThePrintModule().Get(), second);
  // The address is saved before the reset, which drops the last reference; afterwards it serves
  // only for lookups in the table.
  const ZcPrint* gone = first.Get();
  first.Reset();
  for (const char* code : kSubscribed) {
    EXPECT_TRUE(SubscriptionsOf(gone, code).empty()) << code;
    EXPECT_EQ(SubscriptionsOf(second, code).size(), 1u) << code;
  }
  ThePrintModule() = saved;
}

TEST_F(ZcPrintModuleTest, AModuleMadeByNameOrReadFromAStreamIsADefaultOneThatHearsNothing) {
  ZcClassRegistrySnapshot registry;
  EXPECT_FALSE(RegisterPrintClass(false));
  EXPECT_FALSE(RegisterPrintClass(true));
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcPrint")));
  auto* print = dynamic_cast<ZcPrint*>(made.Get());
  ASSERT_NE(print, nullptr);
  // One subscriber in total shows that making a module by name does not subscribe it; that is left
  // to the install hook.
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(Code("PTca")).size() == 1u) << "only the fixture's module";

  // No field travels: written and read back, it is a default object.
  print->CurrentPage = 4;
  print->PrinterDpi = ZcDPoint2d(600, 600);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>();
  ZcCodecZst codec;
  ZcPtr<ZcStreamingInfo> info;
  ASSERT_TRUE(codec.Write(*stream, print, info, nullptr));
  // Writing leaves the position behind the data, so reading has to begin from the start again.
  stream->Seek(0);
  ZcPtr<ZcStreamable> read;
  ASSERT_TRUE(codec.Read(*stream, read, info, nullptr));
  auto* back = dynamic_cast<ZcPrint*>(read.Get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->CurrentPage, 1);
  EXPECT_EQ(back->PrinterDpi, ZcDPoint2d(300, 300));
  EXPECT_TRUE(back->IsAllDefault());
}

TEST_F(ZcPrintModuleTest, ACopyTakesTheGeometryAndListButNoDialogsOrBlocks) {
  // The answer has to be queued before PTim is sent, because the dialog is asked during that call.
  driver.ConfirmNextPrintDialog("/tmp/unused.pdf");
  Send("PTim");
  ASSERT_NE(module->PrintDialog, nullptr);
  ASSERT_NE(module->DevMode, nullptr);
  ZcPrintItem item;
  item.Path = ZcString("/pictures/a.png");
  module->PrintItems.push_back(item);
  module->CurrentPage = 2;

  // Counted while the original holds its blocks and compared after the copy is gone. A lower count
  // then would mean that the copy had freed blocks it does not own.
  const size_t blocks = ZkLiveGlobalBlocks();
  ZcPtr<ZcPrint> copy = ZcPtr<ZcPrint>::Adopt(module->Duplicate());
  ASSERT_TRUE(copy);
  // The 5100 dots and 600 dpi came from the confirmed dialog, so the copy keeps the results
  // although it drops the device mode behind them.
  EXPECT_EQ(copy->PageDots.x, 5100);
  EXPECT_EQ(copy->PrinterDpi, ZcDPoint2d(600, 600));
  EXPECT_EQ(copy->CurrentPage, 2);
  ASSERT_EQ(copy->PrintItems.size(), 1u);
  EXPECT_EQ(copy->PrintItems[0].Path.Std(), "/pictures/a.png");
  EXPECT_EQ(copy->PrintDialog, nullptr);
  EXPECT_EQ(copy->PageSetupDialog, nullptr);
  EXPECT_EQ(copy->DevMode, nullptr);
  EXPECT_EQ(copy->DevNames, nullptr);
  copy.Reset();
  EXPECT_EQ(ZkLiveGlobalBlocks(), blocks) << "the copy frees no block of the original";
}

TEST_F(ZcPrintModuleTest, DestructionFreesTheBlocksOnceAndLeavesTheTable) {
  const size_t before = ZkLiveGlobalBlocks();
  driver.ConfirmNextPrintDialog("/tmp/unused.pdf");
  Send("PTim");
  driver.AnswerNextPageSetup(ZhPrintAnswer{});
  Send("PTse");
  ASSERT_NE(module->PageSetupDialog, nullptr);
  ASSERT_NE(module->PrintDialog, nullptr);
  // Both dialogs have run by now, yet there are two blocks and not four: the module keeps one pair
  // for both. Freeing a pair for each dialog would free the same handles twice.
  EXPECT_EQ(ZkLiveGlobalBlocks(), before + 2) << "one device mode and one device names block";
  const ZcPrint* gone = module.Get();
  // The fixture's reference is the last one, so the destructor runs here, before the blocks and
  // subscriptions are counted.
  module.Reset();
  EXPECT_EQ(ZkLiveGlobalBlocks(), before);
  for (const char* code : kSubscribed) EXPECT_TRUE(SubscriptionsOf(gone, code).empty()) << code;
}

}  // namespace
