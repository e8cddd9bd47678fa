// The event fields: subscription, answering queries, taking changes, sending
// their value, copies that move the code, and removal at destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcEventBool.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcEventString.h"
#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/foundation/SerialTestSupport.h"

namespace {

constexpr ZcID kName = ZcFourCC("PRnm");
constexpr ZcID kOther = ZcFourCC("FPth");
constexpr ZcID kFlag = ZcFourCC("EvBl");

// Subscribes to one code, records the texts and flags it receives.
class Recorder : public ZcEventRecipient {
 public:
  explicit Recorder(ZcID code) { ZcEventQue::Get()->AddRecipient(code, this, 5); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload, bool) override {
    senders.push_back(sender);
    if (const auto* text = ZcEventCast<ZcStringEventData>(payload)) texts.push_back(text->text.StdCopy());
    if (const auto* flag = ZcEventCast<ZcBoolEventData>(payload)) flags.push_back(flag->value);
    return ZcPtr<ZcEventData>();
  }
  std::vector<ZcEventRecipient*> senders;
  std::vector<std::string> texts;
  std::vector<bool> flags;
};

// Sends on the table the way a control would: a query, or a value.
ZcPtr<ZcEventData> Query(ZcID code) { return ZcEventQue::Get()->Send(code, nullptr, ZcPtr<ZcEventData>(), true); }
ZcPtr<ZcEventData> SendText(ZcID code, const char* text) {
  return ZcEventQue::Get()->Send(code, nullptr, ZcMake<ZcStringEventData>(ZcString(text)), false);
}

class Project : public ZcInlineSerialization {
 public:
  ZcEventString name{"ProjectName", "", kName, this};
};

TEST(ZcEventFieldTest, StringFieldAnswersQueriesAndTakesStringEvents) {
  Project project;
  project.name.SetValue(ZcString("Alpha"));
  EXPECT_TRUE(project.name.IsEventField());
  EXPECT_FALSE(Query(kName));  // not subscribed yet
  project.ConnectEvents();

  ZcPtr<ZcEventData> reply = Query(kName);
  const auto* answer = ZcEventCast<ZcStringEventData>(reply);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->text.Std(), "Alpha");
  EXPECT_EQ(project.name.Value().Std(), "Alpha");

  Recorder other(kName);
  EXPECT_FALSE(SendText(kName, "Beta"));
  EXPECT_EQ(project.name.Value().Std(), "Beta");
  // Taking the value told nobody else anything.
  EXPECT_EQ(other.texts, std::vector<std::string>{"Beta"});

  // Other payloads and other codes change nothing.
  EXPECT_FALSE(ZcEventQue::Get()->Send(kName, nullptr, ZcMake<ZcBoolEventData>(true), false));
  EXPECT_FALSE(ZcEventQue::Get()->Send(kName, nullptr, ZcPtr<ZcEventData>(), false));
  ZcPtr<ZcEventData> payload = ZcMake<ZcStringEventData>(ZcString("Gamma"));
  EXPECT_FALSE(project.name.HandleEvent(kOther, nullptr, payload, false));
  EXPECT_FALSE(project.name.HandleEvent(kOther, nullptr, payload, true));
  EXPECT_EQ(project.name.Value().Std(), "Beta");
}

TEST(ZcEventFieldTest, StringFieldIsHeardOnlyWhenItsOwnerSends) {
  Project project;
  project.ConnectEvents();
  Recorder listener(kName);
  project.name.SetValue(ZcString("Silent"));
  EXPECT_TRUE(listener.texts.empty());

  project.SendAll();
  EXPECT_EQ(listener.texts, std::vector<std::string>{"Silent"});
  EXPECT_EQ(listener.senders.back(), static_cast<ZcEventRecipient*>(&project.name));

  project.name.ResetToDefault();
  project.name.SendValue();
  project.name.Announce();
  EXPECT_EQ(listener.texts, (std::vector<std::string>{"Silent", "", ""}));
}

TEST(ZcEventFieldTest, CopyFromMovesTheCodeButNotTheSubscription) {
  ZcEventQue* table = ZcEventQue::Get();
  {
    Project project;
    project.ConnectEvents();
    ZcEventString source("Path", "default", kOther, nullptr);
    source.SetValue(ZcString("copied"));
    source.SetAlwaysWrite(true);
    project.name.CopyFrom(source);
    EXPECT_EQ(project.name.Value().Std(), "copied");
    EXPECT_EQ(project.name.EventCode(), kOther);
    EXPECT_EQ(project.name.GetName().Std(), "ProjectName");
    EXPECT_TRUE(project.name.Default().IsEmpty());
    EXPECT_FALSE(project.name.AlwaysWrite());
    // Still registered under the old code, but no longer answering on it.
    EXPECT_EQ(table->SubscriptionsOf(kName).size(), 1u);
    EXPECT_FALSE(Query(kName));
    project.DisconnectEvents();
    EXPECT_EQ(table->SubscriptionsOf(kName).size(), 1u);
  }
  EXPECT_TRUE(table->SubscriptionsOf(kName).empty());
}

TEST(ZcEventFieldTest, BoolFieldTakesBoolAndIntegerPayloads) {
  ZcInlineSerialization owner;
  ZcEventBool shown(false, "Shown", kFlag, &owner);
  owner.ConnectEvents();

  ZcPtr<ZcEventData> reply = Query(kFlag);
  ASSERT_NE(ZcEventCast<ZcBoolEventData>(reply), nullptr);
  EXPECT_FALSE(ZcEventCast<ZcBoolEventData>(reply)->value);

  ZcEventQue* table = ZcEventQue::Get();
  table->Send(kFlag, nullptr, ZcMake<ZcInt32EventData>(2), false);
  EXPECT_TRUE(shown.Value());
  table->Send(kFlag, nullptr, ZcMake<ZcInt32EventData>(0), false);
  EXPECT_FALSE(shown.Value());
  table->Send(kFlag, nullptr, ZcMake<ZcBoolPairEventData>(true, true), false);
  EXPECT_TRUE(shown.Value());
  table->Send(kFlag, nullptr, ZcMake<ZcStringEventData>(ZcString("0")), false);
  EXPECT_TRUE(shown.Value());

  // Its own sends do not reach it.
  Recorder listener(kFlag);
  shown.ResetToDefault();
  EXPECT_TRUE(listener.flags.empty());
  owner.SendAll();
  EXPECT_EQ(listener.flags, std::vector<bool>{false});
  EXPECT_FALSE(shown.Value());
}

TEST(ZcEventFieldTest, BoolFieldCopiesValueAndCode) {
  ZcEventBool source(true, "Source", kFlag);
  source = false;
  ZcEventBool target(true, "ShowHScroll");
  target.Assign(source);
  EXPECT_FALSE(target.Value());
  EXPECT_EQ(target.EventCode(), kFlag);
  EXPECT_TRUE(target.Default());
  EXPECT_EQ(target.GetName().Std(), "ShowHScroll");
}

TEST(ZcEventFieldTest, FieldsWithoutACodeNeverSubscribe) {
  ZcEventQue* table = ZcEventQue::Get();
  const uint32_t codes = table->CodeCount();
  ZcInlineSerialization owner;
  ZcEventBool plain(false, "ShowVScroll", kNilID, &owner);
  ZcEventString text("Path", "", kNilID, &owner);
  owner.ConnectEvents();
  EXPECT_EQ(table->CodeCount(), codes);
  EXPECT_TRUE(table->SubscriptionsOf(kNilID).empty());
  owner.SendAll();  // reaches nobody
  owner.DisconnectEvents();
}

TEST(ZcEventFieldTest, AStringEventFieldIsWrittenAsAStringField) {
  Project project;
  LayoutRecorder atDefault;
  project.Write(atDefault);
  EXPECT_EQ(atDefault.Layout(), "{ + - _ }");
  project.name.SetValue(ZcString("x"));
  LayoutRecorder changed;
  project.Write(changed);
  EXPECT_EQ(changed.Layout(), "{ + ProjectName - _ }");
  ScriptStream stream({Pair("ProjectName", "Read back"), Close()});
  project.Read(stream);
  EXPECT_EQ(project.name.Value().Std(), "Read back");
}

}  // namespace
