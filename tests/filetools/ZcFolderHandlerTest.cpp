// The folder set: its preferences at start-up (first start and over a
// preferences file), the handler's subscriptions, each slot's command with a
// choice and a cancel, the codes it ignores, its object-file form, copies
// and registration by class name.

#include "filetools/ZcFolderHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "foundation/ZcStreamable.h"
#include "tests/filetools/ChooserTestSupport.h"

namespace {

std::string CodeText(ZcID code) {
  return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
          static_cast<char>(code)};
}

void RegisterFolderHandlerClassOnce() {
  static const bool done = ZcFolderHandler::RegisterClass(true);
  (void)done;
}

// The one recipient subscribed to `code`, or null.
ZcEventRecipient* OnlySubscriber(ZcID code) {
  const std::vector<ZcEventQue::Subscription> subscriptions = ZcEventQue::Get()->SubscriptionsOf(code);
  return subscriptions.size() == 1 ? subscriptions[0].recipient : nullptr;
}

class FolderSetTest : public ChooserTest {
 protected:
  void LoadStore(const std::string& items) {
    ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(items));
    auto* store = dynamic_cast<ZcPrefs*>(root.Get());
    ASSERT_NE(store, nullptr);
    PrefStoreSlot() = ZcPtr<ZcPrefs>(store);
  }

  // Each preference of the set: "key code value".
  std::vector<std::string> Settings() {
    std::vector<std::string> lines;
    for (const ZcFolderSlot& slot : kFolderSlots) {
      ZcStringPref* pref = StringPref(slot.key);
      lines.push_back(pref ? std::string(slot.key) + " " + CodeText(pref->GetEventCode()) + " '" +
                                 pref->Value().StdCopy() + "'"
                           : std::string(slot.key) + " missing");
    }
    for (const ZcFolderSwitch& entry : kFolderSwitches) {
      auto* pref = ZcPrefCast<ZcBoolPref>(Store().FindPref(ZcString(entry.key)));
      lines.push_back(pref ? std::string(entry.key) + " " + CodeText(pref->GetEventCode()) + " " +
                                 (pref->Value() ? "Y" : "N")
                           : std::string(entry.key) + " missing");
    }
    return lines;
  }
};

TEST_F(FolderSetTest, AFirstStartRegistersTheElevenSettingsWithTheirCodes) {
  EXPECT_FALSE(InstallFolderHandler(true));
  const std::vector<std::string> expected = {
      "FolderA FolA ''", "FolderB FolB ''", "FolderC FolC ''", "FolderD FolD ''",
      "FolderM FolM ''", "FolderN FolN ''", "FolderO FolO ''", "FolderP FolP ''",
      "DeleteOrig DelO N", "ReplaceOrig RepO Y", "TestMode TesM N",
  };
  EXPECT_EQ(Settings(), expected);
  // Each answers a query on its own code; the handler answers none.
  for (const ZcFolderSlot& slot : kFolderSlots) EXPECT_EQ(Describe(QueryEvent(CodeText(slot.code).c_str())), "text:");
  EXPECT_EQ(Describe(QueryEvent("DelO")), "bool:N");
  EXPECT_EQ(Describe(QueryEvent("RepO")), "bool:Y");
  EXPECT_EQ(Describe(QueryEvent("TesM")), "bool:N");
  // The key texts the text search uses.
  EXPECT_EQ(FolderAKey().Std(), "FolderA");
  EXPECT_EQ(FolderBKey().Std(), "FolderB");
  EXPECT_EQ(FolderSetKey(10).Std(), "TestMode");
}

TEST_F(FolderSetTest, StoredValuesSurviveStartUpAndASecondInstall) {
  LoadStore(
      "\t\tZcStringPref { Obj(FolderC) Val(/data/c) }\r\n"
      "\t\tZcBoolPref { Obj(ReplaceOrig) Val(N) }\r\n");
  EXPECT_FALSE(InstallFolderHandler(true));
  ZcEventRecipient* first = OnlySubscriber(ZcFourCC("SFlA"));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(InstallFolderHandler(true));

  const std::vector<std::string> settings = Settings();
  EXPECT_EQ(settings[2], "FolderC FolC '/data/c'");
  EXPECT_EQ(settings[9], "ReplaceOrig RepO N");
  // One handler per command code, the same one for all eight.
  ZcEventRecipient* handler = OnlySubscriber(ZcFourCC("SFlA"));
  ASSERT_NE(handler, nullptr);
  for (const ZcFolderSlot& slot : kFolderSlots) {
    SCOPED_TRACE(CodeText(slot.command));
    EXPECT_EQ(OnlySubscriber(slot.command), handler);
    EXPECT_EQ(SubscriptionPriority(CodeText(slot.command).c_str(), handler), 5);
  }
  // The hooks asked at a quit change nothing and never veto.
  EXPECT_FALSE(InstallFolderHandler(false));
  EXPECT_FALSE(ZcFolderHandler::RegisterClass(false));
  EXPECT_EQ(Settings(), settings);
  EXPECT_EQ(OnlySubscriber(ZcFourCC("SFlP")), handler);
}

TEST_F(FolderSetTest, EachSlotStoresAndAnnouncesOnlyItsOwnFolder) {
  for (const ZcFolderSlot& slot : kFolderSlots) {
    const std::string command = CodeText(slot.command);
    SCOPED_TRACE(command);
    InstallFolderHandler(true);
    for (const ZcFolderSlot& other : kFolderSlots) StringPref(other.key)->SetValue(ZcString());
    Backend().Reset();
    PrefListener listener({"FolA", "FolB", "FolC", "FolD", "FolM", "FolN", "FolO", "FolP"});
    const std::string chosen = "/data/" + std::string(slot.key);
    Backend().QueueChoice(chosen);

    // A payload that comes with the command is not read.
    EXPECT_EQ(Describe(SendEvent(command.c_str(), Payload<ZcStringEventData>(ZcString("/elsewhere")))), "-");

    ASSERT_EQ(Choosers().size(), 1u);
    EXPECT_EQ(Choosers()[0].kind, ZhChooserRecord::Kind::Folder);
    EXPECT_EQ(Choosers()[0].title, slot.title);
    EXPECT_EQ(listener.heard, std::vector<std::string>{CodeText(slot.code) + "=text:" + chosen});
    for (const ZcFolderSlot& other : kFolderSlots) {
      EXPECT_EQ(StringPref(other.key)->Value().Std(), &other == &slot ? chosen : "") << other.key;
    }
    EXPECT_TRUE(StringPref(slot.key)->IsChanged());
    EXPECT_TRUE(Shown().empty());
  }
}

TEST_F(FolderSetTest, ChoosingTheFolderAlreadyHeldStillAnnouncesIt) {
  LoadStore("\t\tZcStringPref { Obj(FolderB) Val(/data/b) }\r\n");
  InstallFolderHandler(true);
  PrefListener listener({"FolB"});
  Backend().QueueChoice("/data/b");
  SendEvent("SFlB", ZcPtr<ZcEventData>());

  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].folder, "/data/b");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"FolB=text:/data/b"});
  EXPECT_EQ(StringPref("FolderB")->Value().Std(), "/data/b");
  EXPECT_FALSE(StringPref("FolderB")->IsChanged());
}

TEST_F(FolderSetTest, ACancelShowsTheAlertAndChangesNothing) {
  // The alert's title is message 'Mes1' of the message table; with no such
  // message (the program's own layout has none) title and text are empty.
  struct Case {
    const char* tableText;
    const char* title;
  };
  const Case cases[] = {{nullptr, ""}, {"No folder chosen", "No folder chosen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    LoadStore("\t\tZcStringPref { Obj(FolderD) Val(/data/d) }\r\n");
    InstallFolderHandler(true);
    m_Services.Forget();
    m_Services.messages.clear();
    if (c.tableText) m_Services.messages[ZcFourCC("Mes1")] = c.tableText;
    PrefListener listener({"FolA", "FolB", "FolC", "FolD", "FolM", "FolN", "FolO", "FolP"});
    Backend().QueueChooserCancel();

    EXPECT_EQ(Describe(SendEvent("SFlD", ZcPtr<ZcEventData>())), "-");

    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].title.Std(), c.title);
    EXPECT_EQ(Shown()[0].text.Std(), "");
    EXPECT_EQ(Shown()[0].kind, kMessageAlert);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(StringPref("FolderD")->Value().Std(), "/data/d");
    EXPECT_FALSE(StringPref("FolderD")->IsChanged());
  }
}

TEST_F(FolderSetTest, QueriesAndOtherCodesOpenNoChooser) {
  InstallFolderHandler(true);
  PrefListener listener({"FolA", "FolP"});
  for (const char* code : {"SFlA", "SFlP"}) EXPECT_EQ(Describe(QueryEvent(code)), "-") << code;
  // The handler itself, asked directly with codes it has no slot for.
  ZcFolderHandler handler;
  for (const char* code : {"SFlE", "SFlL", "FolA", "DelO", "MEok"}) {
    ZcPtr<ZcEventData> payload;
    EXPECT_EQ(Describe(handler.HandleEvent(CodeOf(code), nullptr, payload, false)), "-") << code;
  }
  EXPECT_TRUE(Choosers().empty());
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(FolderSetTest, ConnectingIsOncePerCodeAndDisconnectingLeavesEveryCode) {
  ZcPtr<ZcFolderHandler> handler = ZcPtr<ZcFolderHandler>::Adopt(new ZcFolderHandler);
  ZcEventRecipient* recipient = handler.Get();
  handler->ConnectEvents();
  handler->ConnectEvents();
  for (const ZcFolderSlot& slot : kFolderSlots) {
    const std::vector<ZcEventQue::Subscription> subs = ZcEventQue::Get()->SubscriptionsOf(slot.command);
    EXPECT_EQ(std::count_if(subs.begin(), subs.end(),
                            [recipient](const ZcEventQue::Subscription& s) { return s.recipient == recipient; }),
              1)
        << CodeText(slot.command);
  }
  handler->DisconnectEvents();
  for (const ZcFolderSlot& slot : kFolderSlots) {
    EXPECT_EQ(SubscriptionPriority(CodeText(slot.command).c_str(), recipient), -1) << CodeText(slot.command);
  }
  // The preferences' own codes were never the handler's.
  EXPECT_EQ(SubscriptionPriority("FolA", recipient), -1);
}

TEST_F(FolderSetTest, TheObjectHasAnEmptyBodyAndCopiesToANewDefaultObject) {
  RegisterFolderHandlerClassOnce();
  ZcPtr<ZcFolderHandler> handler = ZcPtr<ZcFolderHandler>::Adopt(new ZcFolderHandler);
  EXPECT_TRUE(handler->IsAllDefault());
  EXPECT_EQ(ObjectFileText(handler.Get()), "ZSTT Contents() Version(1.0)\r\nZcFolderHandler { }\r\nEND");

  // A body with names reads as the same empty object.
  ZcPtr<ZcStreamable> read =
      ReadObjectFileText("ZSTT Contents() Version(1.0)\r\nZcFolderHandler { Path(/x) Other{ A(1) } }\r\nEND");
  ASSERT_NE(dynamic_cast<ZcFolderHandler*>(read.Get()), nullptr);
  EXPECT_EQ(ObjectFileText(read.Get()), ObjectFileText(handler.Get()));

  handler->ConnectEvents();
  ZcPtr<ZcFolderHandler> copy = ZcPtr<ZcFolderHandler>::Adopt(handler->Duplicate());
  ASSERT_NE(copy.Get(), nullptr);
  EXPECT_NE(copy.Get(), handler.Get());
  EXPECT_EQ(copy->GetClassName().Std(), "ZcFolderHandler");
  EXPECT_EQ(SubscriptionPriority("SFlA", copy.Get()), -1);
  handler->DisconnectEvents();
}

}  // namespace
