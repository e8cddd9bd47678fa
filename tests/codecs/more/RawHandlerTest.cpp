// The raw settings handler, driven through its codes as a settings window
// would: its subscriptions, the refresh, the selection, size steps, depth,
// automatic preview, show and confirm, and the codec's refresh for a new
// file. Preferences live in a temporary home folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcRawHandler.h"
#include "codecs/more/ZcRawPref.h"
#include "codecs/more/ZcRawSpec.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageEventData.h"
#include "tests/app/PrefsTestSupport.h"
#include "tests/codecs/common/support/CodecCorpus.h"

namespace {

// Drives the settings handler purely through the event queue and checks what it sends back. The
// fixture installs one handler per test and fills the shared record list directly; a test then
// sends a code, and RawSettingsEar, subscribed to the codes a settings window would hear, notes
// the replies in order. The selected record takes part as well: its fields are subscribed while it
// is selected, so a size code both announces a value and can set one. Tests make the ear after
// their setting up, or call Forget, so that just the step under test is compared.
const char* const kHandlerCodes[] = {"RFpp", "RFpt", "RFrr", "RFdd", "RFok", "RFsh",
                                     "RFau", "RFxI", "RFxD", "RFyI", "RFyD"};
// 'RFpp' and 'RFpt' are in both tables: the handler answers them when asked and also sends them
// itself on a refresh.
const char* const kHeardCodes[] = {"RFpp", "RFpt", "FPth", "RFco", "RFor", "RFde",
                                   "RFof", "RFsX", "RFsY", "FSiz", "RFim", "RFsw"};

// Notes every code the settings would hear, in order, as "CODE" (and, for
// 'RFim', whether it carried an image).
class RawSettingsEar : public ZcEventRecipient {
 public:
  RawSettingsEar() {
    for (const char* code : kHeardCodes) ZcEventQue::Get()->AddRecipient(CodeOf(code), this, 5);
  }
  // Returns an empty pointer in every case, so the ear listens without answering a query in the
  // handler's place.
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool query) override {
    // What a window sends itself is not heard back; the codec's 'RFsw' has
    // no sender either.
    if (sender == nullptr && code != CodeOf("RFsw")) return ZcPtr<ZcEventData>();
    // The code packs four characters with the first in the highest byte, so shifting by 24, 16, 8
    // and 0 gives them back in reading order. The fifth element ends the string.
    const char letters[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                             static_cast<char>(code), 0};
    std::string entry = std::string(query ? "?" : "") + letters;
    if (const auto* image = ZcEventCast<ZcImageEventData>(payload)) entry += image->image ? "+image" : "-image";
    heard.push_back(entry);
    described.push_back(Describe(payload));
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  // The three lists are filled together, one entry per event, and an index means the same event in
  // all of them, so they must be emptied together.
  void Forget() {
    heard.clear();
    described.clear();
    senders.clear();
  }
  std::vector<std::string> heard;
  std::vector<std::string> described;
  std::vector<ZcEventRecipient*> senders;
};

class RawHandlerTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    ZcRawSpec::RegisterClass(true);
    ZcRawPref::RegisterClass(true);
    ZcRawHandler::RegisterClass(true);
    // The classes are registered and the base fixture is set up before the handler is installed;
    // TearDown goes the other way and releases the handler while the base fixture still stands.
    ZcRawHandler::Install(true);
  }
  void TearDown() override {
    ZcRawHandler::ReleaseCurrent();
    PrefsTest::TearDown();
  }

  ZcRawHandler& Handler() { return *ZcRawHandler::Current(); }

  // Records with these paths, each 4 x 2 RGB unless changed.
  void AddRecords(std::initializer_list<const char*> paths) {
    // The records go straight into the list, so no event is sent and the handler does not hear of
    // them until a test refreshes or selects.
    for (const char* path : paths) {
      ZcPtr<ZcRawSpec> spec = ZcMake<ZcRawSpec>();
      spec->Path.SetValue(ZcString(path));
      spec->Wid = 4;
      spec->Hgt = 2;
      GetRawSpecList().push_back(spec);
    }
  }
  ZcRawSpec& Record(size_t index) { return *GetRawSpecList()[index]; }
  // The record's width field is itself the recipient of 'RFsX', at priority 5. Its subscription
  // stands for the whole record being connected.
  bool Connected(size_t index) { return SubscriptionPriority("RFsX", &Record(index).Wid) == 5; }

  // The preference classes are registered before the snapshot, which must
  // not take them away again.
  struct PrefClassesFirst {
    PrefClassesFirst() { RegisterPrefClassesOnce(); }
  } m_PrefClasses;
  ZcClassRegistrySnapshot m_Registry;
};

// The order is part of what is tested: a selected record announces its eight fields in this
// sequence, between the selection and the image.
const std::vector<std::string> kFieldCodes = {"FPth", "RFco", "RFor", "RFde", "RFof", "RFsX", "RFsY", "FSiz"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(RawHandlerTest, InstalledOnItsElevenCodesAloneAndMadeOtherwiseOnNone) {
  ZcRawHandler* handler = ZcRawHandler::Current();
  ASSERT_NE(handler, nullptr);
  for (const char* code : kHandlerCodes) EXPECT_EQ(SubscriptionPriority(code, handler), 5) << code;
  // -1 means not subscribed. These codes go out to the settings, so the handler must not receive
  // them itself.
  for (const char* code : {"RFsX", "RFsY", "RFim", "RFsw", "FPth"}) EXPECT_EQ(SubscriptionPriority(code, handler), -1);
  EXPECT_FALSE(ZcRawHandler::Install(false));
  EXPECT_EQ(ZcRawHandler::Current(), handler);

  handler->SetIndices(2, 1);
  const ZcPtr<ZcRawHandler> copy = ZcPtr<ZcRawHandler>::Adopt(handler->Duplicate());
  EXPECT_EQ(copy->SelectedIndex(), 2);
  EXPECT_EQ(copy->PreviousIndex(), 1);
  const ZcPtr<ZcStreamable> named = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcRawHandler")));
  ASSERT_NE(named, nullptr);
  const ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(ZcRawHandler::Create());
  // The copy, the object made by class name and the one from Create are all still alive here, and
  // the count of one shows that just the installed handler is subscribed. A second subscriber
  // would carry out each command twice.
  for (const char* code : kHandlerCodes) {
    EXPECT_EQ(SubscriberCount(code), 1) << code;
    EXPECT_EQ(SubscriptionPriority(code, copy.Get()), -1);
  }
  // Installing again: a new handler, the old one gone from the table.
  EXPECT_FALSE(ZcRawHandler::Install(true));
  EXPECT_NE(ZcRawHandler::Current(), nullptr);
  for (const char* code : kHandlerCodes) EXPECT_EQ(SubscriberCount(code), 1) << code;
  // The indices were set to 2 and 1 above, so a selection back at 0 shows that this is a new
  // handler and not the old one subscribed again.
  EXPECT_EQ(ZcRawHandler::Current()->SelectedIndex(), 0);
}

TEST_F(RawHandlerTest, ARefreshSendsTheListTheSelectionAndTheSelectedRecord) {
  AddRecords({"A", "B", ""});
  RawSettingsEar ear;
  Handler().SetIndices(1, -1);
  Handler().Refresh();
  const std::vector<std::string> whole = Joined(Joined({"RFpp", "RFpt"}, kFieldCodes), {"RFim-image"});
  EXPECT_EQ(ear.heard, whole);
  // The record without a path keeps its place as an empty entry, so positions in the text match
  // indices in the list.
  EXPECT_EQ(ear.described[0], "list:A;B;;");
  EXPECT_EQ(ear.described[1], "int:1");
  EXPECT_EQ(ear.described[2], "text:B");
  for (ZcEventRecipient* sender : std::vector<ZcEventRecipient*>(ear.senders.begin(), ear.senders.begin() + 2)) {
    EXPECT_EQ(sender, &Handler());
  }
  EXPECT_EQ(Handler().PreviousIndex(), 1);
  // A connected record also listens: the new width arrives through its field, without passing
  // through the handler.
  SendEvent("RFsX", Payload<ZcInt32EventData>(300));
  EXPECT_EQ(Record(1).Wid.Value(), 300);

  ear.Forget();
  Handler().Refresh();
  EXPECT_EQ(ear.heard, whole);
  // Refreshing the same selection again must not subscribe the record a second time, or the count
  // would be 3.
  EXPECT_EQ(SubscriberCount("RFsX"), 2);  // the record once, and the ear
  EXPECT_TRUE(Connected(1));

  ear.Forget();
  // With no selection but 1 as the previous index, the refresh disconnects that record and sends
  // just the list and the index, as there are no fields to show.
  Handler().SetIndices(-1, 1);
  Handler().Refresh();
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"RFpp", "RFpt"}));
  EXPECT_FALSE(Connected(1));
}

TEST_F(RawHandlerTest, SelectionIsBoundedToTheListAndConnectsOneRecord) {
  AddRecords({"A", "B", "C"});
  RawSettingsEar ear;
  struct Case {
    int32_t wanted;
    int32_t selected;
  };
  // A wanted index is brought to the nearest end of the three records: -5 becomes 0 and 7 becomes
  // 2. Selecting 1 twice sends everything again and leaves the record connected.
  for (const Case& c : {Case{-5, 0}, Case{7, 2}, Case{1, 1}, Case{1, 1}}) {
    ear.Forget();
    SendEvent("RFpt", Payload<ZcInt32EventData>(c.wanted));
    EXPECT_EQ(Handler().SelectedIndex(), c.selected) << c.wanted;
    EXPECT_EQ(Handler().PreviousIndex(), c.selected) << c.wanted;
    EXPECT_EQ(ear.heard, Joined(kFieldCodes, {"RFim-image"})) << c.wanted;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(Connected(i), static_cast<int32_t>(i) == c.selected) << c.wanted;
  }
  EXPECT_EQ(Describe(QueryEvent("RFpt")), "int:1");
  EXPECT_EQ(Describe(QueryEvent("RFpp")), "list:A;B;C;");
  SendEvent("RFpt", Payload<ZcInt32EventData>(2));
  SendEvent("RFpt", Payload<ZcInt32EventData>(0));
  EXPECT_TRUE(Connected(0));
  EXPECT_FALSE(Connected(1));
  EXPECT_FALSE(Connected(2));
  // A payload of another class selects nothing.
  SendEvent("RFpt", Payload<ZcFloatEventData>(2.0));
  EXPECT_EQ(Handler().SelectedIndex(), 0);

  // On an empty list: -1, and nothing sent.
  GetRawSpecList().clear();
  ear.Forget();
  SendEvent("RFpt", Payload<ZcInt32EventData>(3));
  // -1 stands for no selection, and the reload below must cope with it without touching the empty
  // list.
  EXPECT_EQ(Handler().SelectedIndex(), -1);
  EXPECT_TRUE(ear.heard.empty());
  SendEvent("RFrr", ZcPtr<ZcEventData>());
  EXPECT_TRUE(ear.heard.empty());
}

TEST_F(RawHandlerTest, AReloadDecodesTheFileAgainOnlyForAValidSelection) {
  CodecChoiceScope program;
  const std::string path = m_Home.Path() + "/picture.raw";
  // 24 bytes are exactly the 4 x 2 RGB pixels of the record, so the pixel at (3, 1) checked below
  // is the last one in the file.
  ZcWriteTestFile(path, std::string(24, '\x40'));
  AddRecords({path.c_str(), "B"});
  RawSettingsEar ear;
  SendEvent("RFpt", Payload<ZcInt32EventData>(0));
  EXPECT_EQ(ear.heard.back(), "RFim-image");  // read back from the file: no preview yet
  ear.Forget();
  SendEvent("RFrr", ZcPtr<ZcEventData>());
  EXPECT_EQ(ear.heard, std::vector<std::string>{"RFim+image"});
  ASSERT_NE(Record(0).Preview(), nullptr);
  EXPECT_EQ(Record(0).Preview()->GetPixelRgba32(3, 1).red, 0x40);
  ear.Forget();
  SendEvent("RFsh", ZcPtr<ZcEventData>(), true);  // queries do nothing
  SendEvent("RFrr", ZcPtr<ZcEventData>(), true);
  // The two indices just outside a list of two records. Both commands must do nothing there, not
  // fall back on the nearest record as a selection does.
  for (const int32_t index : {-1, 2}) {
    Handler().SetIndices(index, 0);
    SendEvent("RFrr", ZcPtr<ZcEventData>());
    SendEvent("RFsh", ZcPtr<ZcEventData>());
  }
  EXPECT_TRUE(ear.heard.empty());
}

TEST_F(RawHandlerTest, SizeStepsAnnounceAndPreviewWhileAutomaticIsOn) {
  CodecChoiceScope program;
  ZcShellCapture shell;  // the previews' missing file
  AddRecords({"/no/such/a.raw"});
  SendEvent("RFpt", Payload<ZcInt32EventData>(0));
  RawSettingsEar ear;
  struct Case {
    const char* code;
    int32_t before;
    int32_t after;
  };
  // Stepping down stops at 1, and anything lower is raised to it: 0 becomes 1, and so does the
  // smallest integer, without wrapping round. Stepping up has no such floor, so -5 becomes -4, and
  // the largest integer stays where it is.
  for (const Case& c : {Case{"RFxD", 1, 1}, Case{"RFxD", 0, 1}, Case{"RFxI", -5, -4},
                        Case{"RFxI", 2147483647, 2147483647}, Case{"RFxD", -2147483647 - 1, 1}}) {
    Record(0).Wid = c.before;
    ear.Forget();
    SendEvent(c.code, Payload<ZcInt32EventData>(10));  // the payload counts for nothing
    EXPECT_EQ(Record(0).Wid.Value(), c.after) << c.code << c.before;
    // At least one, since an image may follow the announcement while automatic preview is on.
    ASSERT_GE(ear.heard.size(), 1u);
    EXPECT_EQ(ear.heard[0], "RFsX");
    EXPECT_EQ(ear.described[0], "int:" + std::to_string(c.after));
  }
  // "RawAuto" absent counts as on: the record is decoded at its new size.
  Record(0).Wid = 3;
  ear.Forget();
  SendEvent("RFyI", ZcPtr<ZcEventData>());
  // The size is announced before the image is sent. The file does not exist, so the image is a
  // clear one, but its 3 x 3 size shows that it was made after the step.
  EXPECT_EQ(ear.heard, (std::vector<std::string>{"RFsY", "RFim+image"}));
  EXPECT_EQ(Record(0).Hgt.Value(), 3);
  EXPECT_EQ(Record(0).Wid.Value(), 3);
  EXPECT_EQ(Record(0).Preview()->GetSizePoint(), ZcPoint(3, 3));
  EXPECT_EQ(Record(0).Sz.Value(), 0);
  // Off: the announcement alone; queries do nothing.
  SendEvent("RFau", Payload<ZcBoolEventData>(false));
  ear.Forget();
  SendEvent("RFyD", ZcPtr<ZcEventData>());
  SendEvent("RFxI", ZcPtr<ZcEventData>(), true);
  EXPECT_EQ(ear.heard, std::vector<std::string>{"RFsY"});
  EXPECT_EQ(Record(0).Hgt.Value(), 2);
}

TEST_F(RawHandlerTest, DepthAutomaticPreviewAndConfirm) {
  CodecChoiceScope program;
  ZcShellCapture shell;
  EXPECT_EQ(Describe(QueryEvent("RFdd")), "int:0");  // an empty list
  AddRecords({"/no/such/a.raw"});
  SendEvent("RFpt", Payload<ZcInt32EventData>(0));
  struct Case {
    int32_t depth;
    const char* answer;
  };
  // The answer is a choice, not a depth: 1 for 16 bits and 0 for anything else, 12 and 32
  // included. Sending works the same way round, so 1 sets the depth to 16.
  for (const Case& c : {Case{12, "int:0"}, Case{32, "int:0"}, Case{16, "int:1"}, Case{8, "int:0"}}) {
    Record(0).Depth = c.depth;
    EXPECT_EQ(Describe(QueryEvent("RFdd")), c.answer) << c.depth;
  }
  RawSettingsEar ear;
  SendEvent("RFdd", Payload<ZcInt32EventData>(1));
  EXPECT_EQ(Record(0).Depth.Value(), 16);
  // Indices other than the two choices, and a payload of another class, leave the depth at 16.
  for (const int32_t ignored : {2, -1}) SendEvent("RFdd", Payload<ZcInt32EventData>(ignored));
  SendEvent("RFdd", Payload<ZcBoolEventData>(false));
  EXPECT_EQ(Record(0).Depth.Value(), 16);
  EXPECT_TRUE(ear.heard.empty());

  // "RawAuto": true while absent, and a query creates nothing.
  EXPECT_EQ(Describe(QueryEvent("RFau")), "bool:Y");
  EXPECT_EQ(Store().FindPref(ZcString("RawAuto")), nullptr);
  SendEvent("RFau", Payload<ZcInt32EventData>(0));  // another class: nothing
  EXPECT_EQ(Store().FindPref(ZcString("RawAuto")), nullptr);
  SendEvent("RFau", Payload<ZcBoolEventData>(false));
  const auto* automatic = ZcPrefCast<ZcBoolPref>(Store().FindPref(ZcString("RawAuto")));
  ASSERT_NE(automatic, nullptr);
  EXPECT_FALSE(automatic->Value());
  // The first value sent creates the preference and becomes its default as well, although an
  // absent one counts as true.
  EXPECT_FALSE(automatic->Default());
  EXPECT_EQ(Describe(QueryEvent("RFau")), "bool:N");
  EXPECT_TRUE(ear.heard.empty());
  // Turning it on sends a preview at once, without waiting for the next size step. With index 5
  // selected below, there is no record to decode and nothing is sent.
  SendEvent("RFau", Payload<ZcBoolEventData>(true));
  EXPECT_EQ(ear.heard, std::vector<std::string>{"RFim+image"});
  ear.Forget();
  Handler().SetIndices(5, 0);
  SendEvent("RFau", Payload<ZcBoolEventData>(true));
  EXPECT_TRUE(ear.heard.empty());

  SendEvent("RFok", ZcPtr<ZcEventData>(), true);
  EXPECT_TRUE(ear.heard.empty());
  SendEvent("RFok", ZcPtr<ZcEventData>());
  EXPECT_EQ(ear.heard, std::vector<std::string>{"RFsw"});
  // Confirming sends the same code the codec uses for a new file, with the opposite value: N here,
  // Y when the settings are to be shown.
  EXPECT_EQ(ear.described[0], "bool:N");
}

TEST_F(RawHandlerTest, ANewFilesRecordRefreshesTheSettingsBeforeTheyAreShown) {
  AddRecords({"A"});
  RawSettingsEar ear;
  ZcCodecRaw codec;
  // The codec adds its record, has the installed handler refresh, and then sends 'RFsw'. In any
  // other order the settings would be shown with a list that lacks the new file.
  codec.FindOrCreateSpec(ZcString("/p/new.raw"), 196608);
  ASSERT_EQ(GetRawSpecList().size(), 2u);
  // The new record is at index 1, but the selection is not moved to it; the fields sent are those
  // of "A".
  EXPECT_EQ(Handler().SelectedIndex(), 0);
  EXPECT_EQ(ear.heard, Joined(Joined({"RFpp", "RFpt"}, kFieldCodes), {"RFim-image", "RFsw"}));
  EXPECT_EQ(ear.described[0], "list:A;/p/new.raw;");
  EXPECT_EQ(ear.described.back(), "bool:Y");
}

}  // namespace
