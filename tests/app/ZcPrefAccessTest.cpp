// The access functions: register-or-sync, store and read, each on its own
// preference class; the get-or-create and find-only lookups; folder paths
// made relative to the resources folder; the integer query.

#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcValueEventData.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

using PrefAccessTest = PrefsTest;

ZcBoolPref* BoolPref(const char* key) { return ZcPrefCast<ZcBoolPref>(GetPrefList()->FindPref(ZcString(key))); }
ZcIntPref* IntPref(const char* key) { return ZcPrefCast<ZcIntPref>(GetPrefList()->FindPref(ZcString(key))); }
ZcStringPref* StringPref(const char* key) {
  return ZcPrefCast<ZcStringPref>(GetPrefList()->FindPref(ZcString(key)));
}

TEST_F(PrefAccessTest, SyncBoolPrefCreatesFromTheVariableThenSyncsIt) {
  bool variable = true;
  EXPECT_TRUE(SyncBoolPref(variable, ZcString("UseSalt"), false, ZcFourCC("UTus")));
  ZcBoolPref* pref = BoolPref("UseSalt");
  ASSERT_NE(pref, nullptr);
  EXPECT_TRUE(pref->Value());
  EXPECT_FALSE(pref->Default());
  EXPECT_TRUE(pref->IsChanged());
  EXPECT_EQ(SubscriptionPriority("UTus", pref), 5);
  EXPECT_TRUE(variable);

  // A later call, or one for a key the file held, gives the stored value.
  pref->SetValue(false);
  EXPECT_TRUE(SyncBoolPref(variable, ZcString("UseSalt"), false, ZcFourCC("UTus")));
  EXPECT_FALSE(variable);

  // Another default replaces the stored one and clears the changed flag,
  // even after a change in this run.
  pref->StoreValue(true);
  EXPECT_TRUE(SyncBoolPref(variable, ZcString("UseSalt"), true, ZcFourCC("UTus")));
  EXPECT_TRUE(pref->Default());
  EXPECT_FALSE(pref->IsChanged());
  EXPECT_TRUE(variable);
}

TEST_F(PrefAccessTest, AKeyOfAnotherClassIsNoPreferenceOfTheFunctions) {
  int32_t number = 7;
  ASSERT_TRUE(SyncIntPref(number, ZcString("Mixed"), 3, kNilID));
  ZcIntPref* pref = IntPref("Mixed");
  ASSERT_NE(pref, nullptr);

  bool flag = true;
  EXPECT_FALSE(SyncBoolPref(flag, ZcString("Mixed"), false, ZcFourCC("TSmx")));
  EXPECT_TRUE(flag);
  EXPECT_EQ(pref->Value(), 7);
  EXPECT_EQ(pref->Default(), 3);
  EXPECT_EQ(pref->GetEventCode(), ZcFourCC("TSmx"));  // the store gave it the code
  EXPECT_EQ(SubscriptionPriority("TSmx", pref), 5);

  ZcString text("kept");
  EXPECT_FALSE(GetStringPref(text, ZcString("Mixed"), ZcString("d"), kNilID, false));
  EXPECT_EQ(text.Std(), "kept");
  EXPECT_FALSE(SetBoolPref(true, ZcString("Mixed"), true, kNilID));
  EXPECT_FALSE(SetStringPrefValue(ZcString("x"), ZcString("Mixed")));
  EXPECT_FALSE(ReadBoolPref(flag, ZcString("Mixed")));
  EXPECT_EQ(GetIDPref(ZcString("Mixed")), kNilID);
  EXPECT_EQ(GetPrefList()->List().size(), 1u);
}

TEST_F(PrefAccessTest, ReadingFunctionsNeverCreate) {
  bool flag = true;
  int32_t number = 11;
  EXPECT_FALSE(ReadBoolPref(flag, ZcString("Absent")));
  EXPECT_TRUE(GetBoolPref(ZcString("Absent"), true));
  EXPECT_FALSE(GetBoolPref(ZcString("Absent"), false));
  EXPECT_FALSE(ReadIntPref(number, ZcString("Absent")));
  EXPECT_EQ(number, 11);
  EXPECT_EQ(GetIDPref(ZcString("Absent")), kNilID);
  EXPECT_TRUE(GetPrefList()->List().empty());
  EXPECT_FALSE(GetPrefList()->IsChanged());

  auto* tool = Add<ZcIDPref>("Tool", "ZcIDPref");
  ASSERT_NE(tool, nullptr);
  tool->SetValue(ZcFourCC("Magn"));
  EXPECT_EQ(GetIDPref(ZcString("Tool")), ZcFourCC("Magn"));
}

// A preference of `key` made in the store as a P holding `value`, and the
// store's flags cleared afterwards.
template <typename P, typename V>
P* Stored(const char* key, V value) {
  ZcPrefs& store = *GetPrefList();
  auto* pref = ZcPrefCast<P>(store.AddPref(ZcString(key), P::StaticClassName(), kNilID));
  if (pref) pref->SetValue(value);
  store.ClearChanged();
  return pref;
}

TEST_F(PrefAccessTest, LookupsCreateOnlyWhenAskedAndReadAbsentKeysAsZero) {
  ZcPrefs& store = *GetPrefList();
  // Find-only: nothing added, the store unmarked.
  EXPECT_EQ(FindIntPref(ZcString("PtColor")), 0);
  EXPECT_FALSE(FindBoolPref(ZcString("PtFlag")));
  EXPECT_EQ(FindFloatPref(ZcString("PtSizeX")), 0.0f);
  EXPECT_EQ(store.FindPref(ZcString("PtColor")), nullptr);
  EXPECT_EQ(store.FindPref(ZcString("PtFlag")), nullptr);
  EXPECT_EQ(store.FindPref(ZcString("PtSizeX")), nullptr);
  EXPECT_FALSE(store.IsChanged());

  // Get-or-create: each added with the value of a new preference and the
  // no-event code, the store marked; a second lookup adds nothing.
  EXPECT_EQ(ObtainIntPref(ZcString("PtCopies")), 0);
  EXPECT_FALSE(ObtainBoolPref(ZcString("PtRotate")));
  EXPECT_EQ(ObtainFloatPref(ZcString("PtSep")), 0.0f);
  ASSERT_NE(IntPref("PtCopies"), nullptr);
  ASSERT_NE(BoolPref("PtRotate"), nullptr);
  auto* sep = ZcPrefCast<ZcFloatPref>(store.FindPref(ZcString("PtSep")));
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(IntPref("PtCopies")->GetEventCode(), kNilID);
  EXPECT_EQ(BoolPref("PtRotate")->GetEventCode(), kNilID);
  EXPECT_EQ(sep->GetEventCode(), kNilID);
  EXPECT_TRUE(store.StoreMarkedChanged());
  const size_t count = store.Items().List().size();
  store.ClearChanged();
  EXPECT_EQ(ObtainIntPref(ZcString("PtCopies")), 0);
  EXPECT_EQ(store.Items().List().size(), count);
  EXPECT_FALSE(store.IsChanged());
}

TEST_F(PrefAccessTest, LookupsReadStoredValuesWithoutMarkingTheStore) {
  Stored<ZcIntPref>("PtCopies", 5);
  Stored<ZcFloatPref>("PtSizeX", 101.6f);
  Stored<ZcBoolPref>("PtRotate", true);
  EXPECT_EQ(ObtainIntPref(ZcString("PtCopies")), 5);
  EXPECT_EQ(FindIntPref(ZcString("PtCopies")), 5);
  EXPECT_EQ(ObtainFloatPref(ZcString("PtSizeX")), 101.6f);
  EXPECT_EQ(FindFloatPref(ZcString("PtSizeX")), 101.6f);
  EXPECT_TRUE(ObtainBoolPref(ZcString("PtRotate")));
  EXPECT_TRUE(FindBoolPref(ZcString("PtRotate")));
  EXPECT_FALSE(GetPrefList()->IsChanged());
}

TEST_F(PrefAccessTest, AColourSettingIsOnOnlyAsANonZeroIntegerOfItsExactKey) {
  struct Case {
    const char* key;
    int32_t value;
    bool on;
  };
  for (const Case& c : {Case{"PtColor", 1, true}, Case{"PtColor", 2, true}, Case{"PtColor", -1, true},
                        Case{"PtColor", 0, false}, Case{"ptcolor", 1, false}, Case{"PtColoR", 1, false}}) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    ForgetPrefs();
    Stored<ZcIntPref>(c.key, c.value);
    EXPECT_EQ(FindIntPref(ZcString("PtColor")) != 0, c.on);
    EXPECT_FALSE(GetPrefList()->IsChanged());
  }
}

TEST_F(PrefAccessTest, LookupsOfAKeyHeldByAnotherClassReadZeroAndLeaveIt) {
  ZcBoolPref* color = Stored<ZcBoolPref>("PtColor", true);
  ZcIntPref* copies = Stored<ZcIntPref>("PtCopies", 3);
  ASSERT_NE(color, nullptr);
  ASSERT_NE(copies, nullptr);
  const size_t count = GetPrefList()->Items().List().size();
  EXPECT_EQ(FindIntPref(ZcString("PtColor")), 0);
  EXPECT_EQ(ObtainIntPref(ZcString("PtColor")), 0);
  EXPECT_EQ(ObtainFloatPref(ZcString("PtCopies")), 0.0f);
  EXPECT_FALSE(FindBoolPref(ZcString("PtCopies")));
  EXPECT_EQ(GetPrefList()->Items().List().size(), count);
  EXPECT_EQ(BoolPref("PtColor"), color);
  EXPECT_TRUE(color->Value());
  EXPECT_EQ(IntPref("PtCopies")->Value(), 3);
  EXPECT_FALSE(GetPrefList()->IsChanged());
}

TEST_F(PrefAccessTest, IntegerPreferences) {
  // On an empty store the variable's value is stored; a non-zero default
  // written after it leaves the new preference unmarked.
  int32_t multiple = 9;
  EXPECT_TRUE(SyncIntPref(multiple, ZcString("MultNum"), 5, ZcFourCC("MuNu")));
  ZcIntPref* pref = IntPref("MultNum");
  ASSERT_NE(pref, nullptr);
  EXPECT_EQ(pref->Value(), 9);
  EXPECT_EQ(pref->Default(), 5);
  EXPECT_FALSE(pref->IsChanged());
  EXPECT_EQ(SubscriptionPriority("MuNu", pref), 5);

  // A default of 0 never replaces the stored one; an existing preference
  // keeps its code.
  multiple = 1;
  EXPECT_TRUE(SyncIntPref(multiple, ZcString("MultNum"), 0, ZcFourCC("MuXX")));
  EXPECT_EQ(multiple, 9);
  EXPECT_EQ(pref->Default(), 5);
  EXPECT_EQ(pref->GetEventCode(), ZcFourCC("MuNu"));
  EXPECT_EQ(SubscriptionPriority("MuXX", pref), -1);

  // SetIntPref stores a default of 0 as well.
  EXPECT_TRUE(SetIntPref(4, ZcString("MultNum"), 0));
  EXPECT_EQ(pref->Default(), 0);
  EXPECT_EQ(pref->Value(), 4);
  EXPECT_TRUE(pref->IsChanged());
  int32_t read = 0;
  EXPECT_TRUE(ReadIntPref(read, ZcString("MultNum")));
  EXPECT_EQ(read, 4);
}

TEST_F(PrefAccessTest, TextPreferences) {
  // Without seeding a new preference gives an empty text; the default is stored.
  ZcString file("ignored");
  EXPECT_TRUE(GetStringPref(file, ZcString("FileA"), ZcString("/default"), ZcFourCC("FilA"), false));
  EXPECT_TRUE(file.IsEmpty());
  ZcStringPref* pref = StringPref("FileA");
  ASSERT_NE(pref, nullptr);
  EXPECT_EQ(pref->Default().Std(), "/default");
  EXPECT_FALSE(pref->IsChanged());

  // An empty default keeps the stored one; SetStringPref's clears it.
  EXPECT_TRUE(GetStringPref(file, ZcString("FileA"), ZcString(), kNilID, false));
  EXPECT_EQ(pref->Default().Std(), "/default");
  EXPECT_TRUE(SetStringPref(ZcString("/a"), ZcString("FileA"), ZcString(), kNilID));
  EXPECT_TRUE(pref->Default().IsEmpty());
  EXPECT_EQ(pref->Value().Std(), "/a");
  EXPECT_TRUE(pref->IsChanged());

  pref->SetChanged(false);
  EXPECT_TRUE(SetStringPrefValue(ZcString("/a"), ZcString("FileA")));
  EXPECT_FALSE(pref->IsChanged());

  // Seeding: an empty stored value takes the variable's text once.
  ZcString tips(".\\Tips");
  EXPECT_TRUE(GetStringPref(tips, ZcString("TipsFolder"), tips, kNilID, true));
  ZcStringPref* folder = StringPref("TipsFolder");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Value().Std(), ".\\Tips");
  EXPECT_EQ(folder->Default().Std(), ".\\Tips");
  EXPECT_TRUE(folder->IsChanged());
  folder->SetChanged(false);
  EXPECT_TRUE(GetStringPref(tips, ZcString("TipsFolder"), tips, kNilID, true));
  EXPECT_EQ(tips.Std(), ".\\Tips");
  EXPECT_FALSE(folder->IsChanged());
}

TEST_F(PrefAccessTest, FoldersInsideTheResourcesFolderBecomeRelative) {
  ZcApp::Get();  // the resources folder is the application object's
  const std::string resources = m_Home.Path() + "/Documents/PelloryResources";
  std::string upper = resources;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string path;
    std::string result;
    bool changed;
  };
  const std::vector<Case> cases = {
      {resources, ".", true},
      {resources + "/Tips/", "./Tips", true},
      {resources + "\\Tips\\", ".\\Tips", true},
      {"/elsewhere/Save/", "/elsewhere/Save", true},
      {upper + "/Tips", upper + "/Tips", true},  // begins with it, letter case aside: counts as changed
      {"/elsewhere/Save", "/elsewhere/Save", false},
      {"/", "/", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    ZcString path(c.path.c_str());
    EXPECT_EQ(SyncFolderPref(path), c.changed) << c.path;
    EXPECT_EQ(path.Std(), c.result) << c.path;
  }
}

// Answers every query of its code with its payload.
class Answerer : public ZcEventRecipient {
 public:
  Answerer(const char* code, int16_t priority, ZcPtr<ZcEventData> answer) : m_Answer(std::move(answer)) {
    ZcEventQue::Get()->AddRecipient(CodeOf(code), this, priority);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    return query ? m_Answer : ZcPtr<ZcEventData>();
  }

 private:
  ZcPtr<ZcEventData> m_Answer;
};

TEST_F(PrefAccessTest, QueryInt32EventTakesOnlyAnIntegerFirstAnswer) {
  int32_t value = 3;
  EXPECT_FALSE(QueryInt32Event(value, ZcFourCC("TSq1")));
  EXPECT_EQ(value, 3);

  Answerer width("TSq2", 5, Payload<ZcInt32EventData>(640));
  EXPECT_TRUE(QueryInt32Event(value, ZcFourCC("TSq2")));
  EXPECT_EQ(value, 640);

  Answerer flag("TSq3", 4, Payload<ZcBoolEventData>(true));
  Answerer number("TSq3", 5, Payload<ZcInt32EventData>(9));
  value = 3;
  EXPECT_FALSE(QueryInt32Event(value, ZcFourCC("TSq3")));
  EXPECT_EQ(value, 3);
}

TEST_F(PrefAccessTest, QueryBoolEventTakesOnlyAFlagFirstAnswer) {
  struct Case {
    const char* code;
    ZcPtr<ZcEventData> answer;  // null: nobody answers
    bool answered;
    bool value;
  };
  const Case cases[] = {
      {"TSb1", Payload<ZcBoolEventData>(true), true, true},
      {"TSb2", Payload<ZcBoolEventData>(false), true, false},
      // A pair reads by its first value.
      {"TSb3", Payload<ZcBoolPairEventData>(false, true), true, false},
      {"TSb4", Payload<ZcInt32EventData>(1), false, true},
      {"TSb5", ZcPtr<ZcEventData>(), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Answerer answerer(c.code, 5, c.answer);
    bool value = true;
    EXPECT_EQ(QueryBoolEvent(value, CodeOf(c.code)), c.answered);
    EXPECT_EQ(value, c.value);
  }
}

}  // namespace
