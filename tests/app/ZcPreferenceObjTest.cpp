// The preference objects: key, event code and changed flag; the typed
// preferences answering queries with their value, taking notifications and
// broadcasting; their stream form and their copies.

#include <functional>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

ZcStringList Strings(std::initializer_list<const char*> texts, uint8_t flag = 0) {
  ZcStringList list;
  for (const char* text : texts) list.Append(ZcString(text));
  list.SetFlag(flag);
  return list;
}

// One register-find-change-query cycle of a typed preference class.
struct CycleCase {
  const char* className;
  std::string firstAnswer;                       // the query reply of a new preference
  std::function<ZcPtr<ZcEventData>()> same;      // a notification carrying the current value
  std::function<ZcPtr<ZcEventData>()> change;    // one carrying another value
  std::string changedAnswer;                     // the query reply after it
  std::function<ZcPtr<ZcEventData>()> foreign;   // a payload class the preference does not take
};

std::vector<CycleCase> CycleCases() {
  return {
      {"ZcBoolPref", "bool:N", [] { return Payload<ZcBoolEventData>(false); },
       [] { return Payload<ZcBoolPairEventData>(true, false); }, "bool:Y",
       [] { return Payload<ZcInt32EventData>(1); }},
      {"ZcIntPref", "int:0", [] { return Payload<ZcInt32EventData>(0); },
       [] { return Payload<ZcInt32EventData>(-42); }, "int:-42", [] { return Payload<ZcBoolEventData>(true); }},
      {"ZcIDPref", "int:0", [] { return Payload<ZcIDEventData>(kNilID); },
       [] { return Payload<ZcIDEventData>(ZcFourCC("Magn")); }, "int:" + std::to_string(ZcFourCC("Magn")),
       [] { return Payload<ZcFloatEventData>(3.0); }},
      {"ZcFloatPref", "float:0.000000", [] { return Payload<ZcFloatEventData>(0.000001); },
       [] { return Payload<ZcFloatEventData>(0.75); }, "float:0.750000",
       [] { return Payload<ZcInt32EventData>(1); }},
      {"ZcStringPref", "text:", [] { return Payload<ZcStringEventData>(ZcString()); },
       [] { return Payload<ZcStringPointEventData>(ZcString("/home/u/a.txt"), ZcPoint{}); }, "text:/home/u/a.txt",
       [] { return Payload<ZcBoolEventData>(true); }},
      {"ZcStringListPref", "list:", [] { return Payload<ZcStringListEventData>(Strings({})); },
       [] { return Payload<ZcStringListEventData>(Strings({"a", "b"})); }, "list:a;b;",
       [] { return Payload<ZcStringEventData>(ZcString("a")); }},
  };
}

using PreferenceObjTest = PrefsTest;

TEST_F(PreferenceObjTest, EachTypedPreferenceRegistersAnswersAndTakesItsValue) {
  for (const CycleCase& c : CycleCases()) {
    SCOPED_TRACE(c.className);
    GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
    ZcPreferenceObj* pref = Store().AddPref(ZcString("Setting"), ZcString(c.className), ZcFourCC("TStc"));
    ASSERT_NE(pref, nullptr);
    EXPECT_EQ(pref->GetClassName().Std(), c.className);
    EXPECT_EQ(Store().FindPref(ZcString("Setting")), pref);
    EXPECT_EQ(pref->GetEventCode(), ZcFourCC("TStc"));
    EXPECT_EQ(SubscriptionPriority("TStc", pref), 5);
    EXPECT_TRUE(pref->IsAllDefault());

    EXPECT_EQ(Describe(QueryEvent("TStc")), c.firstAnswer);
    EXPECT_FALSE(pref->IsChanged());

    // The current value, a payload of another class and no payload change nothing.
    for (const ZcPtr<ZcEventData>& ignored : {c.same(), c.foreign(), ZcPtr<ZcEventData>()}) {
      EXPECT_EQ(Describe(SendEvent("TStc", ignored)), "-");
      EXPECT_FALSE(pref->IsChanged());
    }
    EXPECT_EQ(Describe(QueryEvent("TStc")), c.firstAnswer);

    EXPECT_EQ(Describe(SendEvent("TStc", c.change())), "-");
    EXPECT_TRUE(pref->IsChanged());
    EXPECT_FALSE(pref->IsAllDefault());
    EXPECT_EQ(Describe(QueryEvent("TStc")), c.changedAnswer);

    // Other codes are none of its business.
    EXPECT_EQ(Describe(QueryEvent("TSxx")), "-");
  }
}

TEST_F(PreferenceObjTest, NumberPreferencesTakeEachOthersPayloads) {
  auto* number = Add<ZcIntPref>("Number", "ZcIntPref", "TSin");
  auto* tool = Add<ZcIDPref>("Tool", "ZcIDPref", "Tool");
  ASSERT_TRUE(number && tool);

  SendEvent("TSin", Payload<ZcIDEventData>(ZcFourCC("Pant")));
  EXPECT_EQ(number->Value(), static_cast<int32_t>(ZcFourCC("Pant")));
  SendEvent("Tool", Payload<ZcInt32EventData>(static_cast<int32_t>(ZcFourCC("Magn"))));
  EXPECT_EQ(tool->Value(), ZcFourCC("Magn"));

  // The id preference answers a query with a number but broadcasts an id.
  EXPECT_EQ(Describe(QueryEvent("Tool")), "int:" + std::to_string(ZcFourCC("Magn")));
  PrefListener listener({"Tool"});
  tool->SendValue();
  EXPECT_EQ(listener.heard, std::vector<std::string>{"Tool=id:" + std::to_string(ZcFourCC("Magn"))});
}

TEST_F(PreferenceObjTest, FloatNotificationsWithinTheToleranceChangeNothing) {
  auto* quality = Add<ZcFloatPref>("JpegQual", "ZcFloatPref", "FSqu");
  ASSERT_NE(quality, nullptr);
  quality->SetValue(1.0f);

  SendEvent("FSqu", Payload<ZcFloatEventData>(1.000005));
  EXPECT_EQ(quality->Value(), 1.0f);
  EXPECT_FALSE(quality->IsChanged());

  SendEvent("FSqu", Payload<ZcFloatEventData>(1.00002));
  EXPECT_EQ(quality->Value(), static_cast<float>(1.00002));
  EXPECT_TRUE(quality->IsChanged());

  // A NaN is never within the tolerance; a value beyond the float range
  // becomes an infinity rather than an undefined conversion.
  quality->SetChanged(false);
  SendEvent("FSqu", Payload<ZcFloatEventData>(1e300));
  EXPECT_TRUE(quality->IsChanged());
  EXPECT_GT(quality->Value(), 3e38f);

  // The answer is the float widened, not the double it was set from.
  quality->SetValue(0.1f);
  auto reply = QueryEvent("FSqu");
  ASSERT_NE(ZcEventCast<ZcFloatEventData>(reply), nullptr);
  EXPECT_EQ(ZcEventCast<ZcFloatEventData>(reply)->value, static_cast<double>(0.1f));
  EXPECT_NE(ZcEventCast<ZcFloatEventData>(reply)->value, 0.1);
}

TEST_F(PreferenceObjTest, TextAndListValuesCompareExactly) {
  auto* file = Add<ZcStringPref>("FileA", "ZcStringPref", "FilA");
  auto* names = Add<ZcStringListPref>("Names", "ZcStringListPref", "TSnm");
  ASSERT_TRUE(file && names);
  file->SetValue(ZcString("Notes.txt"));

  SendEvent("FilA", Payload<ZcStringEventData>(ZcString("Notes.txt")));
  EXPECT_FALSE(file->IsChanged());
  SendEvent("FilA", Payload<ZcStringEventData>(ZcString("notes.txt")));
  EXPECT_TRUE(file->IsChanged());
  EXPECT_EQ(file->Value().Std(), "notes.txt");

  names->ValField().Value() = Strings({"a", "b"});
  SendEvent("TSnm", Payload<ZcStringListEventData>(Strings({"a", "b"}, 7)));
  EXPECT_FALSE(names->IsChanged());
  EXPECT_EQ(names->Value().Flag(), 0);
  SendEvent("TSnm", Payload<ZcStringListEventData>(Strings({"b", "a"}, 7)));
  EXPECT_TRUE(names->IsChanged());
  EXPECT_EQ(Describe(QueryEvent("TSnm")), "list:b;a;");
  EXPECT_EQ(names->Value().Flag(), 7);
}

TEST_F(PreferenceObjTest, SendValueReachesTheOtherSubscribersOnly) {
  auto* flag = Add<ZcBoolPref>("ShowInfo", "ZcBoolPref", "IIsh");
  auto* file = Add<ZcStringPref>("FileA", "ZcStringPref", "FilA");
  auto* names = Add<ZcStringListPref>("Names", "ZcStringListPref", "TSnm");
  auto* silent = Add<ZcBoolPref>("Silent", "ZcBoolPref");
  ASSERT_TRUE(flag && file && names && silent);
  PrefListener listener({"IIsh", "FilA", "TSnm"});
  flag->SetValue(true);
  flag->SetChanged(false);
  file->SetValue(ZcString("x"));
  names->ValField().Value() = Strings({"n"});

  flag->SendValue();
  file->SendValue();  // a text preference never broadcasts
  names->SendValue();
  silent->SendValue();  // no event code: nothing
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"IIsh=bool:Y", "TSnm=list:n;"}));
  EXPECT_EQ(listener.senders, (std::vector<ZcEventRecipient*>{flag, names}));
  // Broadcasting is not a change.
  EXPECT_FALSE(flag->IsChanged());
  EXPECT_EQ(flag->Value(), true);
}

TEST_F(PreferenceObjTest, EventCodeBindingKeepsFormerSubscriptions) {
  auto* pref = Add<ZcBoolPref>("LiDir", "ZcBoolPref", "D3pr");
  ASSERT_NE(pref, nullptr);
  pref->SetEventCode(ZcFourCC("D3pr"), true);
  EXPECT_EQ(SubscriberCount("D3pr"), 1);

  pref->SetEventCode(ZcFourCC("D3xx"), true);
  EXPECT_EQ(pref->GetEventCode(), ZcFourCC("D3xx"));
  EXPECT_EQ(SubscriptionPriority("D3pr", pref), 5);
  EXPECT_EQ(SubscriptionPriority("D3xx", pref), 5);
  // Events of the former code reach it without effect.
  SendEvent("D3pr", Payload<ZcBoolEventData>(true));
  EXPECT_FALSE(pref->IsChanged());

  pref->SetEventCode(ZcFourCC("D3yy"), false);
  EXPECT_EQ(pref->GetEventCode(), ZcFourCC("D3yy"));
  EXPECT_EQ(SubscriptionPriority("D3yy", pref), -1);

  // Destroying the preference takes it out of every code.
  GetPrefList() = ZcPtr<ZcPrefs>::Adopt(new ZcPrefs());
  EXPECT_EQ(SubscriberCount("D3pr"), 0);
  EXPECT_EQ(SubscriberCount("D3xx"), 0);
}

TEST_F(PreferenceObjTest, PreferencesReadFromAFileListenToTheirStoredCode) {
  ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(
      "\t\tZcIntPref { Obj(NumUndo) Event(UNli) Val(5) }\r\n"
      "\t\tZcBoolPref { Obj(ViewSub) Val(N) }\r\n"));
  auto* store = dynamic_cast<ZcPrefs*>(root.Get());
  ASSERT_NE(store, nullptr);
  auto* undo = ZcPrefCast<ZcIntPref>(store->FindPref(ZcString("NumUndo")));
  auto* view = ZcPrefCast<ZcBoolPref>(store->FindPref(ZcString("ViewSub")));
  ASSERT_TRUE(undo && view);
  EXPECT_EQ(SubscriptionPriority("UNli", undo), 5);
  EXPECT_EQ(Describe(QueryEvent("UNli")), "int:5");
  EXPECT_EQ(undo->Default(), 0);  // a default is never read
  EXPECT_FALSE(undo->IsChanged());

  EXPECT_EQ(view->GetEventCode(), kNilID);
  PrefListener listener({"VWsb"});
  view->SendValue();
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_FALSE(store->IsChanged());
}

TEST_F(PreferenceObjTest, OnlyPreferencesOffTheirDefaultReachTheFile) {
  auto* flag = Add<ZcBoolPref>("ShowControls", "ZcBoolPref", "COsh");
  auto* count = Add<ZcIntPref>("NumUndo", "ZcIntPref", "UNli");
  auto* tips = Add<ZcStringPref>("TipsFolder", "ZcStringPref");
  auto* names = Add<ZcStringListPref>("Names", "ZcStringListPref");
  auto* object = Add<ZcObjectPref>("Thing", "ZcObjectPref");
  ASSERT_TRUE(flag && count && tips && names && object);
  count->SetValue(20);
  count->SetDefault(20);
  flag->SetValue(true);
  tips->SetValue(ZcString(".\\Tips"));
  names->ValField().SetDefault(Strings({"x"}));  // an empty list stays out whatever its default

  Store().SetInstanceName(ZcString("Preferences"));
  EXPECT_EQ(ObjectFileText(&Store()), PrefsFileText("\t\tZcBoolPref { Obj(ShowControls) Event(COsh) Val(Y) }\r\n"
                                                    "\t\tZcStringPref { Obj(TipsFolder) Val(\".\\\\Tips\") }\r\n"));

  // A value changed back to its default leaves the file again.
  flag->SetValue(false);
  EXPECT_EQ(ObjectFileText(&Store()).find("ShowControls"), std::string::npos);
}

TEST_F(PreferenceObjTest, AnObjectPreferenceEmbedsAndSharesItsObject) {
  ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(
      "\t\tZcObjectPref\r\n\t\t{\r\n\t\t\tObj(Inner)\r\n\t\t\tVal\r\n\t\t\t{\r\n"
      "\t\t\t\tZcStringPref { Obj(Nested) Val(deep) }\r\n\t\t\t}\r\n\t\t}\r\n"));
  auto* store = dynamic_cast<ZcPrefs*>(root.Get());
  ASSERT_NE(store, nullptr);
  auto* holder = ZcPrefCast<ZcObjectPref>(store->FindPref(ZcString("Inner")));
  ASSERT_NE(holder, nullptr);
  auto* nested = dynamic_cast<ZcStringPref*>(holder->Object());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->Value().Std(), "deep");
  EXPECT_FALSE(holder->IsAllDefault());

  const std::string text = ObjectFileText(store);
  EXPECT_NE(text.find("ZcObjectPref\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Obj(Nested) Val(deep)"), std::string::npos) << text;

  ZcPtr<ZcObjectPref> copy = ZcPtr<ZcObjectPref>::Adopt(holder->Duplicate());
  EXPECT_EQ(copy->Object(), holder->Object());
  EXPECT_EQ(copy->GetKey().Std(), "Inner");
}

TEST_F(PreferenceObjTest, OldFilePathEntriesReadAsTextPreferences) {
  ZcPtr<ZcStreamable> root =
      ReadObjectFileText(PrefsFileText("\t\tZcFilePath { Obj(FileA) Path(\"/home/u/old.txt\") }\r\n"));
  auto* store = dynamic_cast<ZcPrefs*>(root.Get());
  ASSERT_NE(store, nullptr);
  auto* file = ZcPrefCast<ZcStringPref>(store->FindPref(ZcString("FileA")));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Value().Std(), "/home/u/old.txt");
  const std::string text = ObjectFileText(store);
  EXPECT_NE(text.find("ZcStringPref { Obj(FileA) Val("), std::string::npos) << text;
  EXPECT_EQ(text.find("Path"), std::string::npos) << text;
}

TEST_F(PreferenceObjTest, CopiesCarryKeyCodeAndValueButNoSubscription) {
  auto* flag = Add<ZcBoolPref>("ShowOps", "ZcBoolPref", "OPsh");
  auto* number = Add<ZcIntPref>("NumUndo", "ZcIntPref", "UNli");
  auto* text = Add<ZcStringPref>("Win", "ZcStringPref", "TSwn");
  auto* names = Add<ZcStringListPref>("Names", "ZcStringListPref", "TSnm");
  ASSERT_TRUE(flag && number && text && names);
  flag->SetValue(true);
  flag->SetDefault(true);
  flag->SetChanged(true);
  number->SetValue(7);
  number->SetDefault(20);
  text->SetValue(ZcString("v"));
  text->SetDefault(ZcString("d"));
  names->ValField().Value() = Strings({"a"});
  names->ValField().SetDefault(Strings({"z"}));

  ZcPtr<ZcBoolPref> flagCopy = ZcPtr<ZcBoolPref>::Adopt(flag->Duplicate());
  EXPECT_EQ(flagCopy->GetKey().Std(), "ShowOps");
  EXPECT_EQ(flagCopy->GetEventCode(), ZcFourCC("OPsh"));
  EXPECT_TRUE(flagCopy->IsChanged());
  EXPECT_TRUE(flagCopy->Value());
  EXPECT_FALSE(flagCopy->Default());  // the value only
  EXPECT_EQ(SubscriptionPriority("OPsh", flagCopy.Get()), -1);

  ZcPtr<ZcIntPref> numberCopy = ZcPtr<ZcIntPref>::Adopt(number->Duplicate());
  EXPECT_EQ(numberCopy->Value(), 7);
  EXPECT_EQ(numberCopy->Default(), 20);  // the integer field copies whole

  ZcPtr<ZcStringPref> textCopy = ZcPtr<ZcStringPref>::Adopt(text->Duplicate());
  EXPECT_EQ(textCopy->Value().Std(), "v");
  EXPECT_TRUE(textCopy->Default().IsEmpty());

  ZcPtr<ZcStringListPref> namesCopy = ZcPtr<ZcStringListPref>::Adopt(names->Duplicate());
  EXPECT_EQ(namesCopy->Value().size(), 1u);
  EXPECT_EQ(namesCopy->ValField().Default().size(), 1u);

  // No event reaches a copy: only the preferences in the store answer.
  SendEvent("OPsh", Payload<ZcBoolEventData>(false));
  EXPECT_FALSE(flag->Value());
  EXPECT_TRUE(flagCopy->Value());
}

}  // namespace
