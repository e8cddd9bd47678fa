#include "foundation/ZcEventQue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/ZcValueEventData.h"
#include "tests/support/allocation/AllocationSwitch.h"

namespace {

int g_liveReplies = 0;

// A reply whose lifetime the tests follow.
class CountedReply : public ZcInt32EventData {
 public:
  explicit CountedReply(int32_t v) : ZcInt32EventData(v) { ++g_liveReplies; }
  ~CountedReply() override { --g_liveReplies; }
};

// Records its name in a shared trace on every call; may reply and may run
// an action on its first call.
class Probe : public ZcEventRecipient {
 public:
  Probe(char name, std::string& trace) : m_Name(name), m_Trace(trace) {}

  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    m_Trace += m_Name;
    ++calls;
    lastCode = code;
    lastSender = sender;
    lastQuery = query;
    lastPayload = payload.Get();
    lastPayloadCount = lastPayload ? lastPayload->RefCount() : 0;
    if (onCall) onCall(payload);
    if (calls == 1 && onFirstCall) onFirstCall();
    if (replies) return ZcPtr<ZcEventData>::Adopt(new CountedReply(m_Name));
    return ZcPtr<ZcEventData>();
  }

  int calls = 0;
  bool replies = false;
  ZcID lastCode = 0;
  ZcEventRecipient* lastSender = nullptr;
  bool lastQuery = false;
  ZcEventData* lastPayload = nullptr;
  uint32_t lastPayloadCount = 0;
  std::function<void()> onFirstCall;
  std::function<void(ZcPtr<ZcEventData>&)> onCall;

 private:
  char m_Name;
  std::string& m_Trace;
};

// Codes no other test uses; fresh on every run, so a code "added" during a
// send is always new to the table.
ZcID FreshCode() {
  static ZcID next = 0x51000000;
  next += 4;
  return next;
}

// ---------------------------------------------------------------------------
// The delivery rules over one code: A, B, C and D subscribed in that order
// with priorities 5, 3, 5 and 7; actions run by A on its first call.

enum class Action {
  kNone,
  kRemoveSelf,
  kRemoveLater,      // D
  kRemoveEarlier,    // B
  kSubscribeAfter,   // E with priority 9
  kSubscribeBefore,  // E with priority 1
  kCodeBefore,       // E, C, D subscribe to a new code that sorts before
  kCodeAfter,        // E, C, D subscribe to a new code that sorts after
  kDestroyLater,     // D
  kDestroyEarlier,   // B
  kResubscribe,      // A again, with priority 1
  kLeaveAndReturn,   // A removes itself, then subscribes again with priority 9
  kNestedSend,       // the same code, A as sender
};

struct Scenario {
  const char* name;
  char sender;            // 0: no sender
  const char* repliers;   // probes that reply (with their letter)
  Action action;
  const char* trace;      // calls of the send
  char reply;             // the letter of the reply returned, 0: none
  const char* nextTrace;  // calls of a second send without sender
};

// A send reaches the subscribers the code had when it began, each once, in
// their order: whatever a handler changes, the others still hear it, and a
// subscriber that comes meanwhile hears the next send.
const Scenario kScenarios[] = {
    {"OrderByPriorityThenSubscription", 0, "", Action::kNone, "BACD", 0, "BACD"},
    {"SenderIsSkipped", 'A', "", Action::kNone, "BCD", 0, "BACD"},
    {"SenderNotSubscribed", 'E', "", Action::kNone, "BACD", 0, "BACD"},
    {"FirstReplyKeptLaterStillCalled", 0, "AD", Action::kNone, "BACD", 'A', "BACD"},
    {"ReplyOrderIsCallOrder", 0, "DCB", Action::kNone, "BACD", 'B', "BACD"},
    {"SkippedSenderIsNotAsked", 'A', "AC", Action::kNone, "BCD", 'C', "BACD"},
    {"RemovesItself", 0, "", Action::kRemoveSelf, "BACD", 0, "BCD"},
    {"RemovesLaterOne", 0, "", Action::kRemoveLater, "BAC", 0, "BAC"},
    {"RemovesEarlierOne", 0, "", Action::kRemoveEarlier, "BACD", 0, "ACD"},
    {"SubscribesNewOneAfterItself", 0, "", Action::kSubscribeAfter, "BACD", 0, "BACDE"},
    {"SubscribesNewOneBeforeItself", 0, "", Action::kSubscribeBefore, "BACD", 0, "EBACD"},
    {"AddsCodeSortingBefore", 0, "CD", Action::kCodeBefore, "BACD", 'C', "BACD"},
    {"AddsCodeSortingAfter", 0, "", Action::kCodeAfter, "BACD", 0, "BACD"},
    {"DestroysLaterOne", 0, "", Action::kDestroyLater, "BAC", 0, "BAC"},
    {"DestroysEarlierOne", 0, "", Action::kDestroyEarlier, "BACD", 0, "ACD"},
    {"ResubscribesWithOtherPriority", 0, "", Action::kResubscribe, "BACD", 0, "BACD"},
    {"LeavesAndReturns", 0, "", Action::kLeaveAndReturn, "BACD", 0, "BCDA"},
    {"SendsSameCodeAgain", 0, "", Action::kNestedSend, "BABCDCD", 0, "BACD"},
};

class EventDelivery : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    table = ZcEventQue::Get();
    ASSERT_NE(table, nullptr);
    code = FreshCode();
    for (char name : std::string("ABCDE")) probes[name - 'A'] = std::make_unique<Probe>(name, trace);
    table->AddRecipient(code, Get('A'), 5);
    table->AddRecipient(code, Get('B'), 3);
    table->AddRecipient(code, Get('C'), 5);
    table->AddRecipient(code, Get('D'), 7);
  }

  Probe* Get(char name) { return probes[name - 'A'].get(); }

  // Enough subscribers that a walk losing its place would go on in their list.
  void SubscribeOthers(ZcID other) {
    for (char name : std::string("ECD")) table->AddRecipient(other, Get(name), 5);
  }

  void Arm(Action action) {
    Probe* a = Get('A');
    std::function<void()> act;
    switch (action) {
      case Action::kNone: return;
      case Action::kRemoveSelf: act = [this, a] { table->RemoveRecipient(code, a); }; break;
      case Action::kRemoveLater: act = [this] { table->RemoveRecipient(code, Get('D')); }; break;
      case Action::kRemoveEarlier: act = [this] { table->RemoveRecipient(code, Get('B')); }; break;
      case Action::kSubscribeAfter: act = [this] { table->AddRecipient(code, Get('E'), 9); }; break;
      case Action::kSubscribeBefore: act = [this] { table->AddRecipient(code, Get('E'), 1); }; break;
      case Action::kCodeBefore: act = [this] { SubscribeOthers(code - 1); }; break;
      case Action::kCodeAfter: act = [this] { SubscribeOthers(code + 1); }; break;
      case Action::kDestroyLater: act = [this] { probes['D' - 'A'].reset(); }; break;
      case Action::kDestroyEarlier: act = [this] { probes['B' - 'A'].reset(); }; break;
      case Action::kResubscribe: act = [this, a] { table->AddRecipient(code, a, 1); }; break;
      case Action::kLeaveAndReturn:
        act = [this, a] {
          table->RemoveRecipient(code, a);
          table->AddRecipient(code, a, 9);
        };
        break;
      case Action::kNestedSend: act = [this, a] { table->Send(code, a); }; break;
    }
    a->onFirstCall = act;
  }

  ZcEventQue* table = nullptr;
  ZcID code = 0;
  std::string trace;
  std::unique_ptr<Probe> probes[5];
};

TEST_P(EventDelivery, FollowsTheRules) {
  const Scenario& s = GetParam();
  for (const char* r = s.repliers; *r; ++r) Get(*r)->replies = true;
  Arm(s.action);
  ZcEventRecipient* sender = s.sender ? Get(s.sender) : nullptr;

  {
    ZcPtr<ZcEventData> reply = table->Send(code, sender);
    EXPECT_EQ(trace, s.trace);
    auto* value = ZcEventCast<ZcInt32EventData>(reply);
    if (s.reply == 0) {
      EXPECT_EQ(reply, nullptr);
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->value, s.reply);
      EXPECT_EQ(reply->RefCount(), 1u);
    }
    // Every reply but the one returned has been released already.
    EXPECT_EQ(g_liveReplies, s.reply ? 1 : 0);
  }
  EXPECT_EQ(g_liveReplies, 0);

  trace.clear();
  for (auto& probe : probes)
    if (probe) probe->replies = false;
  table->Send(code, nullptr);
  EXPECT_EQ(trace, s.nextTrace);
}

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

INSTANTIATE_TEST_SUITE_P(Scenarios, EventDelivery, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

TEST(EventTable, RepeatedSubscriptionKeepsFirstPriority) {
  std::string trace;
  Probe a('A', trace);
  Probe b('B', trace);
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  table->AddRecipient(code, &a, 7);
  table->AddRecipient(code, &b, 5);
  table->AddRecipient(code, &a, 2);
  const std::vector<ZcEventQue::Subscription> list = table->SubscriptionsOf(code);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].recipient, &b);
  EXPECT_EQ(list[1].recipient, &a);
  EXPECT_EQ(list[1].priority, 7);
  table->Send(code, nullptr);
  EXPECT_EQ(trace, "BA");
}

TEST(EventTable, CodesSortAsUnsignedAndAreAllFound) {
  // A table of its own, so its codes are exactly these.
  ZcEventQue table;
  std::string trace;
  Probe probe('P', trace);
  const ZcID codes[] = {ZcFourCC("zzzz"), ZcFourCC("\xC4xyz"), ZcFourCC("AAAA"), 0x80000000u,
                        1u,               ZcFourCC("MeTe"),    0xFFFFFFFFu,       ZcFourCC("MeIm")};
  for (ZcID code : codes) table.AddRecipient(code, &probe, 5);
  const ZcID sorted[] = {1u, ZcFourCC("AAAA"), ZcFourCC("MeIm"), ZcFourCC("MeTe"), ZcFourCC("zzzz"),
                         0x80000000u, ZcFourCC("\xC4xyz"), 0xFFFFFFFFu};
  ASSERT_EQ(table.CodeCount(), 8u);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(table.CodeAt(i), sorted[i]) << i;

  for (ZcID code : codes) {
    probe.lastCode = 0;
    table.Send(code, nullptr);
    EXPECT_EQ(probe.lastCode, code);
  }
  EXPECT_EQ(probe.calls, 8);
  table.Send(ZcFourCC("MeTf"), nullptr);  // between two codes: nobody
  table.Send(0, nullptr);
  EXPECT_EQ(probe.calls, 8);
}

TEST(EventTable, CodeWithoutSubscribersCallsNobody) {
  std::string trace;
  Probe a('A', trace);
  a.replies = true;
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  EXPECT_EQ(table->Send(code, nullptr), nullptr);  // never subscribed

  table->AddRecipient(code, &a, 5);
  const uint32_t count = table->CodeCount();
  table->RemoveRecipient(code, &a);
  table->RemoveRecipient(code, &a);                // not subscribed any more: nothing
  table->RemoveRecipient(FreshCode(), &a);         // unknown code: nothing
  EXPECT_EQ(table->CodeCount(), count);            // the entry stays
  EXPECT_TRUE(table->SubscriptionsOf(code).empty());
  EXPECT_EQ(table->Send(code, nullptr), nullptr);
  EXPECT_EQ(trace, "");
}

TEST(EventTable, NullRecipientIsNotSubscribed) {
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  const uint32_t count = table->CodeCount();
  table->AddRecipient(code, nullptr, 5);
  EXPECT_EQ(table->CodeCount(), count);
  EXPECT_EQ(table->Send(code, nullptr), nullptr);
}

TEST(EventTable, EachRecipientGetsItsOwnHandleOnThePayload) {
  std::string trace;
  Probe a('A', trace);
  Probe b('B', trace);
  Probe c('C', trace);
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  for (Probe* p : {&a, &b, &c}) table->AddRecipient(code, p, 5);

  // A changes the value and drops its handle; B and the caller still see the
  // payload, with the change.
  a.onCall = [](ZcPtr<ZcEventData>& payload) {
    ZcEventCast<ZcInt32EventData>(payload)->value = 42;
    payload = nullptr;
  };
  ZcPtr<ZcEventData> payload = ZcMake<ZcInt32EventData>(7);
  table->Send(code, nullptr, payload, true);
  EXPECT_EQ(b.lastPayload, payload.Get());
  EXPECT_EQ(b.lastPayloadCount, 2u);  // the caller's reference and B's own
  EXPECT_TRUE(b.lastQuery);
  EXPECT_EQ(b.lastCode, code);
  EXPECT_EQ(ZcEventCast<ZcInt32EventData>(payload)->value, 42);
  EXPECT_EQ(payload->RefCount(), 1u);

  // An empty payload reaches everybody as an empty handle; the flag too.
  table->Send(code, &a);
  EXPECT_EQ(trace, "ABCBC");
  EXPECT_EQ(b.lastPayload, nullptr);
  EXPECT_EQ(c.lastPayload, nullptr);
  EXPECT_FALSE(c.lastQuery);
  EXPECT_EQ(c.lastSender, &a);
}

int g_localPayloadsDestroyed = 0;

class LocalPayload : public ZcBoolEventData {
 public:
  LocalPayload() : ZcBoolEventData(true) {}
  ~LocalPayload() override { ++g_localPayloadsDestroyed; }
};

TEST(EventTable, LocalPayloadDiesWithItsScope) {
  std::string trace;
  Probe a('A', trace);
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  table->AddRecipient(code, &a, 5);
  g_localPayloadsDestroyed = 0;
  {
    LocalPayload local;
    table->Send(code, nullptr, ZcPtr<ZcEventData>(&local));
    EXPECT_EQ(a.lastPayload, &local);
    EXPECT_EQ(a.lastPayloadCount, 3u);  // the scope, the caller's handle, A's handle
    EXPECT_EQ(local.RefCount(), 1u);
    EXPECT_EQ(g_localPayloadsDestroyed, 0);
  }
  EXPECT_EQ(g_localPayloadsDestroyed, 1);
}

TEST(EventTable, DestroyedRecipientLeavesEveryCode) {
  std::string trace;
  Probe a('A', trace);
  auto b = std::make_unique<Probe>('B', trace);
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID first = FreshCode();
  const ZcID second = FreshCode();
  for (ZcID code : {first, second}) {
    table->AddRecipient(code, b.get(), 5);
    table->AddRecipient(code, &a, 5);
  }
  b.reset();
  for (ZcID code : {first, second}) {
    ASSERT_EQ(table->SubscriptionsOf(code).size(), 1u);
    EXPECT_EQ(table->SubscriptionsOf(code)[0].recipient, &a);
  }
}

// A recipient that keeps quiet, for counting allocations.
class Quiet : public ZcEventRecipient {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
    ++calls;
    return reply ? reply : ZcPtr<ZcEventData>();
  }
  int calls = 0;
  ZcPtr<ZcEventData> reply;
};

TEST(EventTable, SubscriptionsBelongToAnAddress) {
  Quiet a;
  Quiet other;
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  table->AddRecipient(code, &a, 5);
  {
    Quiet copy(a);  // starts with no subscriptions
    a = other;      // keeps its own
    table->Send(code, nullptr);
    EXPECT_EQ(copy.calls, 0);
  }
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(table->SubscriptionsOf(code).size(), 1u);
}

TEST(EventTable, SendAllocatesNothing) {
  ZcEventQue* table = ZcEventQue::Get();
  const ZcID code = FreshCode();
  Quiet quiet[4];
  quiet[1].reply = ZcMake<ZcBoolEventData>(true);
  quiet[3].reply = ZcMake<ZcBoolEventData>(false);
  for (Quiet& q : quiet) table->AddRecipient(code, &q, 5);
  ZcPtr<ZcEventData> payload = ZcMake<ZcFloatEventData>(0.5);

  StartCountingAllocations();
  ZcPtr<ZcEventData> reply = table->Send(code, &quiet[0], payload, false);
  EXPECT_EQ(StopCountingAllocations(), 0);
  EXPECT_EQ(reply, quiet[1].reply);
  EXPECT_EQ(quiet[2].calls, 1);
}

TEST(EventTable, GlobalTableIsOne) {
  EXPECT_EQ(ZcEventQue::Get(), ZcEventQue::Get());
  EXPECT_EQ(ZcEventQue::GetExisting(), ZcEventQue::Get());
}

// At exit the table goes after the static objects made after it and before
// those made before it; the earlier ones must find it gone and leave it be
// (a touch of the freed table is a sanitizer failure).
class ExitProbe : public ZcEventRecipient {
 public:
  explicit ExitProbe(const char* name) : m_Name(name) {}
  ~ExitProbe() override {
    std::fprintf(stderr, "[%s:%s]", m_Name, ZcEventQue::GetExisting() ? "table" : "none");
    std::fflush(stderr);
  }

 private:
  const char* m_Name;
};

void SubscribeStaticsAndExit() {
  if (ZcEventQue::GetExisting()) std::_Exit(3);  // needs a process without the table
  static ExitProbe early("early");
  ZcEventQue* table = ZcEventQue::Get();
  static ExitProbe late("late");
  table->AddRecipient(ZcFourCC("EXIT"), &early, 5);
  table->AddRecipient(ZcFourCC("EXIT"), &late, 5);
  // The home is the parent's, which the parent removes as it ends.
  std::exit(0);
}

TEST(EventTableDeathTest, RecipientsOutlivingTheTableLeaveItAlone) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, without the table
  EXPECT_EXIT(SubscribeStaticsAndExit(), ::testing::ExitedWithCode(0), "\\[late:table\\]\\[early:none\\]");
}

}  // namespace
