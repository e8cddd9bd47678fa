// The message panel handler: walking the message history, clearing the
// panel, hiding the message window and the project-retain answers.

#include "app/ZcMessageBoxHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcPrefAccess.h"
#include "app/ZcUserMessages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

using Events = std::vector<std::string>;

// Gives each test a newly installed handler, an empty message history and a probe that records the
// texts sent to the panel as "MeTe".
class MessageBoxHandlerTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    FrameWindowHandle = FakeFrame();
    // m_History is still empty here, so the swap sets the real history aside and leaves an empty
    // one; the swap in TearDown brings it back.
    m_History.swap(MessageHistory());
    // -1 stands for no browsing under way; other values are a place in the history.
    MessageHistoryPosition() = -1;
    RegisterPrefClassesOnce();
    ForgetPrefs();
    InstallMessageBoxHandler(true);
  }
  void TearDown() override {
    // Drops the installed handler before the history is swapped back, so it no longer listens once
    // the test is over.
    MessageBoxHandler().Reset();
    ForgetPrefs();
    m_History.swap(MessageHistory());
    MessageHistoryPosition() = -1;
    ShellTest::TearDown();
  }
  // The event takes ownership of `created`, so callers pass a new object and do not delete it. The
  // result is empty when there is no answer.
  static ZcPtr<ZcEventData> Send(const char* code, ZcEventData* created = nullptr, bool query = false) {
    return ZcEventQue::Get()->Send(ProbeRecipient::ToCode(code), nullptr, ZcPtr<ZcEventData>::Adopt(created), query);
  }
  static void Show(const char* title) { ShowMessage(ZcString(title), ZcString(), kMessageInfo, 0); }
  // The panel texts shown by a run of browsing codes.
  Events Walk(std::vector<const char*> codes) {
    // Show has already sent its own texts to the panel; without this they would stand in front of
    // the browsing results.
    panel.Clear();
    for (const char* code : codes) Send(code);
    return panel.received;
  }

  ProbeRecipient panel{{"MeTe"}};

 private:
  std::vector<ZcMessageHistoryEntry> m_History;
};

TEST_F(MessageBoxHandlerTest, SubscribesToItsCodesInOrder) {
  const char* codes[] = {"MEok", "PRre", "PRok", "PRca", "MEcl", "MEup", "MEdn"};
  // The handler's count bounds the loop, so a code added to the handler needs its name in `codes`
  // at the same place.
  for (int i = 0; i < kMessageBoxHandlerCodeCount; ++i) {
    EXPECT_EQ(kMessageBoxHandlerCodes[i], ProbeRecipient::ToCode(codes[i])) << i;
    const auto subscriptions = ZcEventQue::Get()->SubscriptionsOf(kMessageBoxHandlerCodes[i]);
    ASSERT_EQ(subscriptions.size(), 1u) << codes[i];
    // The cast matters: the queue holds the recipient base, whose address may differ from that of
    // the whole object.
    EXPECT_EQ(subscriptions[0].recipient, static_cast<ZcEventRecipient*>(MessageBoxHandler().Get()));
    EXPECT_EQ(subscriptions[0].priority, 5);
  }
  EXPECT_EQ(MessageBoxHandler()->GetClassName().Std(), "ZcMessageBoxHandler");
}

TEST_F(MessageBoxHandlerTest, InstallingAgainReplacesTheHandler) {
  // This second reference keeps the replaced handler alive, and so subscribed, after the new one
  // is installed.
  ZcPtr<ZcMessageBoxHandler> old = MessageBoxHandler();
  EXPECT_FALSE(InstallMessageBoxHandler(true));
  EXPECT_NE(MessageBoxHandler(), old);
  // An old handler somebody still holds stays subscribed until it goes.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("MEok")).size(), 2u);
  old.Reset();
  // Letting the last reference go ends the old subscription: from 2 down to 1.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("MEok")).size(), 1u);
  // The quit query changes nothing.
  ZcMessageBoxHandler* current = MessageBoxHandler().Get();
  EXPECT_FALSE(InstallMessageBoxHandler(false));
  EXPECT_EQ(MessageBoxHandler().Get(), current);
}

// The first step back leaves the message on show, the newest: it is the
// one before it.
TEST_F(MessageBoxHandlerTest, UpWalksToTheOldestAndDownBackToTheNewest) {
  Show("first");
  Show("second");
  Show("third");
  // Entries are numbered from 1, the oldest. Of four steps from "3. third", two move and the other
  // two stay at "1. first".
  EXPECT_EQ(Walk({"MEup", "MEup", "MEup", "MEup"}), (Events{"MeTe=2. second", "MeTe=1. first", "MeTe=1. first",
                                                            "MeTe=1. first"}));
  // Continues from "1. first", since the position outlives a call of Walk; the third step finds no
  // newer entry and repeats the newest.
  EXPECT_EQ(Walk({"MEdn", "MEdn", "MEdn"}), (Events{"MeTe=2. second", "MeTe=3. third", "MeTe=3. third"}));
  EXPECT_EQ(MessageHistory().size(), 3u);
}

TEST_F(MessageBoxHandlerTest, ASingleEntryIsShownEitherWay) {
  Show("only");
  EXPECT_EQ(Walk({"MEup", "MEdn"}), (Events{"MeTe=1. only", "MeTe=1. only"}));
}

TEST_F(MessageBoxHandlerTest, ANewMessageOrAClearEndsBrowsing) {
  Show("first");
  Show("second");
  Walk({"MEup", "MEup"});
  Show("third");
  // Browsing stood at "first". Had the new message not ended it, this step down would give "2.
  // second".
  EXPECT_EQ(Walk({"MEdn"}), (Events{"MeTe=3. third"}));

  // The step up starts from "third", which is on show. Clearing sends an empty text but removes no
  // entry from the history.
  EXPECT_EQ(Walk({"MEup", "MEcl"}), (Events{"MeTe=2. second", "MeTe="}));
  EXPECT_EQ(MessageHistory().size(), 3u);
  // Cleared, nothing is on show: the first step back shows the newest.
  EXPECT_EQ(Walk({"MEup"}), (Events{"MeTe=3. third"}));
}

TEST_F(MessageBoxHandlerTest, AnEmptyHistoryShowsNothing) {
  EXPECT_EQ(Walk({"MEup", "MEdn"}), Events{});
  EXPECT_EQ(MessageHistoryPosition(), -1);
}

// With the query flag set, even the codes that hide a window, move through the history or quit
// must neither act nor answer.
TEST_F(MessageBoxHandlerTest, QueriesChangeNothing) {
  Show("first");
  ProbeRecipient windows({"MEsh", "MEsp"});
  panel.Clear();
  for (const char* code : {"MEup", "MEdn", "MEcl", "MEok", "PRca", "PRok"}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(Send(code, nullptr, true));
  }
  EXPECT_TRUE(panel.received.empty());
  EXPECT_TRUE(windows.received.empty());
  EXPECT_EQ(MessageHistoryPosition(), -1);
  EXPECT_EQ(tool.quitQuestions, 0);
}

TEST_F(MessageBoxHandlerTest, OkAndCancelHideTheirPanelsAndOkOfTheRetainQuestionQuits) {
  ProbeRecipient windows({"MEsh", "MEsp"});
  Send("MEok");
  Send("MEok");
  Send("PRca");
  // Hiding is sent afresh for a repeated "MEok"; the handler does not keep track of whether the
  // window is already hidden.
  EXPECT_EQ(windows.received, (Events{"MEsh=false", "MEsh=false", "MEsp=false"}));
  EXPECT_EQ(tool.quitQuestions, 0);
  windows.Clear();
  Send("PRok");
  EXPECT_EQ(windows.received, (Events{"MEsp=false"}));
  EXPECT_EQ(tool.quitQuestions, 1);
  // The quit really ran: the question was asked once and the frame is gone.
  EXPECT_FALSE(GetSystemUi().IsLiveWindow(FakeFrame()));
}

TEST_F(MessageBoxHandlerTest, TheRetainChoiceIsKeptAsAPreference) {
  auto Query = [] {
    ZcPtr<ZcEventData> answer = Send("PRre", nullptr, true);
    const auto* value = ZcEventCast<ZcInt32EventData>(answer);
    // -99 marks an answer that is missing or no integer, so it cannot be taken for a stored
    // choice.
    return value ? value->value : -99;
  };
  EXPECT_EQ(Query(), 0);
  EXPECT_FALSE(Send("PRre", new ZcInt32EventData(1)));
  EXPECT_EQ(Query(), 1);
  int32_t stored = -1;
  // Reads the preference directly, to show that the choice is stored there and not just remembered
  // by the handler.
  EXPECT_TRUE(ReadIntPref(stored, ProjRetainPrefKey()));
  EXPECT_EQ(stored, 1);
  // Without an integer payload the choice is 0.
  Send("PRre");
  EXPECT_EQ(Query(), 0);
  Send("PRre", new ZcInt32EventData(2));
  // The 2 set just before is overwritten: a boolean is not an integer payload, so true counts as 0
  // and not as 1.
  Send("PRre", new ZcBoolEventData(true));
  EXPECT_EQ(Query(), 0);
}

TEST_F(MessageBoxHandlerTest, AHandlerMadeByClassNameListensToNothing) {
  ZcMessageBoxHandler::RegisterClass(true);
  ZcPtr<ZcStreamable> made =
      ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcMessageBoxHandler")));
  ASSERT_NE(dynamic_cast<ZcMessageBoxHandler*>(made.Get()), nullptr);
  // The one subscription is that of the installed handler; neither the object made by name nor the
  // duplicate below adds another.
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("MEup")).size(), 1u);
  ZcPtr<ZcMessageBoxHandler> copy = ZcPtr<ZcMessageBoxHandler>::Adopt(MessageBoxHandler()->Duplicate());
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(ZcFourCC("MEup")).size(), 1u);
  EXPECT_FALSE(ZcMessageBoxHandler::RegisterClass(false));
}

}  // namespace
