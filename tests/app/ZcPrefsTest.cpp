// The preference store: lookup by exact key, creation by class name with
// event binding, change tracking, copies, and the class registrations of the
// preference module.

#include <string>
#include <vector>

#include "app/ZcDefaultPrefs.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcTextPrefs.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcValueEventData.h"
#include "tests/app/PrefsTestSupport.h"

namespace {

using StoreTest = PrefsTest;

TEST_F(StoreTest, KeysMatchExactlyAndTheFirstOfAKeyIsFound) {
  ZcPreferenceObj* upper = Store().AddPref(ZcString("ShowControls"), ZcString("ZcBoolPref"), kNilID);
  ZcPreferenceObj* lower = Store().AddPref(ZcString("showcontrols"), ZcString("ZcBoolPref"), kNilID);
  ASSERT_TRUE(upper && lower);
  EXPECT_NE(upper, lower);
  EXPECT_EQ(Store().FindPref(ZcString("ShowControls")), upper);
  EXPECT_EQ(Store().FindPref(ZcString("showcontrols")), lower);
  EXPECT_EQ(Store().FindPref(ZcString("ShowControl")), nullptr);

  // A file may bring one key twice: both are kept and written, the first is found.
  ZcPtr<ZcStreamable> root = ReadObjectFileText(PrefsFileText(
      "\t\tZcIntPref { Obj(Twice) Val(1) }\r\n"
      "\t\tZcIntPref { Obj(Twice) Val(2) }\r\n"));
  auto* store = dynamic_cast<ZcPrefs*>(root.Get());
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->List().size(), 2u);
  EXPECT_EQ(ZcPrefCast<ZcIntPref>(store->FindPref(ZcString("Twice")))->Value(), 1);
  const std::string text = ObjectFileText(store);
  EXPECT_NE(text.find("Obj(Twice) Val(1)"), std::string::npos) << text;
  EXPECT_NE(text.find("Obj(Twice) Val(2)"), std::string::npos) << text;
}

TEST_F(StoreTest, AddPrefCreatesOnceAndMarksTheStoreNotThePreference) {
  EXPECT_FALSE(Store().IsChanged());
  auto* pref = ZcPrefCast<ZcIntPref>(Store().AddPref(ZcString("NumUndo"), ZcString("ZcIntPref"), kNilID));
  ASSERT_NE(pref, nullptr);
  EXPECT_EQ(pref->GetKey().Std(), "NumUndo");
  EXPECT_EQ(pref->GetEventCode(), kNilID);
  EXPECT_FALSE(pref->IsChanged());
  EXPECT_TRUE(Store().StoreMarkedChanged());
  EXPECT_TRUE(Store().IsChanged());
  EXPECT_EQ(pref->RefCount(), 1u);  // the store holds the only reference

  EXPECT_EQ(Store().AddPref(ZcString("NumUndo"), ZcString("ZcIntPref"), kNilID), pref);
  EXPECT_EQ(Store().List().size(), 1u);

  Store().ClearChanged();
  EXPECT_FALSE(Store().IsChanged());
  // A preference's own flag is folded into the store's, which then stays set.
  pref->SetChanged(true);
  EXPECT_TRUE(Store().IsChanged());
  pref->SetChanged(false);
  EXPECT_TRUE(Store().IsChanged());
  Store().ClearChanged();
  EXPECT_FALSE(Store().IsChanged());
}

TEST_F(StoreTest, AKeyOfAnotherClassIsReturnedUnchangedButTakesTheCode) {
  auto* tool = ZcPrefCast<ZcBoolPref>(Store().AddPref(ZcString("Tool"), ZcString("ZcBoolPref"), ZcFourCC("TSol")));
  ASSERT_NE(tool, nullptr);
  tool->SetValue(true);
  Store().ClearChanged();

  ZcPreferenceObj* again = Store().AddPref(ZcString("Tool"), ZcString("ZcIDPref"), ZcFourCC("Tool"));
  EXPECT_EQ(again, tool);
  EXPECT_EQ(again->GetClassName().Std(), "ZcBoolPref");
  EXPECT_TRUE(tool->Value());
  EXPECT_EQ(tool->GetEventCode(), ZcFourCC("Tool"));
  EXPECT_EQ(SubscriptionPriority("Tool", tool), 5);
  EXPECT_EQ(SubscriptionPriority("TSol", tool), 5);  // the former code stays subscribed
  EXPECT_FALSE(Store().IsChanged());

  // The no-event code keeps the code the preference has.
  Store().AddPref(ZcString("Tool"), ZcString("ZcBoolPref"), kNilID);
  EXPECT_EQ(tool->GetEventCode(), ZcFourCC("Tool"));
  EXPECT_EQ(SubscriberCount("Tool"), 1);
}

TEST_F(StoreTest, AnUnknownOrForeignClassAddsNothing) {
  EXPECT_EQ(Store().AddPref(ZcString("Ghost"), ZcString("ZcGhostPref"), ZcFourCC("TSgh")), nullptr);
  // The store's own class is registered but is no preference.
  EXPECT_EQ(Store().AddPref(ZcString("Nested"), ZcString("ZcPrefs"), kNilID), nullptr);
  EXPECT_TRUE(Store().List().empty());
  EXPECT_FALSE(Store().IsChanged());
  EXPECT_NE(m_Shell.Log().Std().find("ZcGhostPref"), std::string::npos);
  EXPECT_EQ(SubscriberCount("TSgh"), 0);
}

TEST_F(StoreTest, ADuplicateStoreSharesThePreferencesAndCopiesItsState) {
  auto* flag = Add<ZcBoolPref>("ShowInfo", "ZcBoolPref", "IIsh");
  auto* text = Add<ZcStringPref>("Win", "ZcStringPref");
  ASSERT_TRUE(flag && text);
  Store().SetFileName(ZcString("/tmp/PellorySafePrefs.zst"));
  Store().SetInstanceName(ZcString("Preferences"));
  Store().Items().SetAlwaysWrite(true);

  ZcPtr<ZcPrefs> copy = ZcPtr<ZcPrefs>::Adopt(Store().Duplicate());
  ASSERT_EQ(copy->List().size(), 2u);
  EXPECT_EQ(copy->List()[0].Get(), flag);
  EXPECT_EQ(copy->List()[1].Get(), text);
  EXPECT_EQ(flag->RefCount(), 2u);
  EXPECT_EQ(copy->Items().GetName().Std(), "Items");
  EXPECT_TRUE(copy->Items().AlwaysWrite());
  EXPECT_TRUE(copy->Items().OmitsDefaultElements());
  EXPECT_TRUE(copy->StoreMarkedChanged());
  EXPECT_EQ(copy->GetFileName().Std(), "/tmp/PellorySafePrefs.zst");
  EXPECT_EQ(copy->PanelSnapshot().jpegQual, 100.0);
  EXPECT_TRUE(copy->InstanceName().IsEmpty());
  EXPECT_EQ(copy->FieldCount(), 1u);
  EXPECT_EQ(copy->FieldAt(0), &copy->Items());

  // The copy is subscribed to nothing of its own, and dropping it leaves the
  // preferences to the store.
  copy.Reset();
  EXPECT_EQ(flag->RefCount(), 1u);
  EXPECT_EQ(SubscriptionPriority("IIsh", flag), 5);
}

TEST_F(StoreTest, AnEmptyStoreWritesNoItemsAndIsNeverCompact) {
  const std::string empty = ObjectFileText(&Store());
  EXPECT_EQ(empty, "ZSTT Contents() Version(1.0)\r\nZcPrefs\r\n{\r\n\r\n}\r\nEND");

  // Every preference at its default: the block is written with nothing in it.
  Add<ZcBoolPref>("ShowInfo", "ZcBoolPref", "IIsh");
  EXPECT_EQ(ObjectFileText(&Store()), "ZSTT Contents() Version(1.0)\r\nZcPrefs\r\n{\r\n\tItems\r\n\t{\r\n\t}\r\n}\r\nEND");
}

TEST(PrefsModuleTest, TheClassesAreRegisteredInTheirFixedOrder) {
  const std::vector<std::string> expected = {
      "ZcPrefs",     "ZcBoolPref",  "ZcIntPref",    "ZcIDPref",         "ZcIntVectorPref", "ZcFloatPref",
      "ZcPointPref", "ZcColorPref", "ZcStringPref", "ZcStringListPref", "ZcObjectPref",    "ZcWindowPref",
  };
  uint32_t count = 0;
  const ZcPrefClassRegistration* table = PrefClassRegistrations(count);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(table[i].className);
  EXPECT_EQ(names, expected);

  // The start-up appends the hooks to hook list 2 in table order.
  ZcHookList& list = ZcHookLists::Global().classRegistration;
  ZcHookList& startup = ZcHookLists::Global().startup;
  const uint32_t before = list.Count();
  const uint32_t startupBefore = startup.Count();
  ZcPrefsUnitStartup();
  ASSERT_EQ(list.Count(), before + count);
  // The defaults are registered in hook list 3, after the file was read.
  ASSERT_EQ(startup.Count(), startupBefore + 1);
  EXPECT_EQ(startup.At(startupBefore), &RegisterDefaultPrefs);
  for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(list.At(before + i), table[i].hook) << names[i];

  // Each hook registers its class under its own name, and only at start-up.
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t size = GetClassRegistry().Size();
    EXPECT_FALSE(table[i].hook(false));
    EXPECT_EQ(GetClassRegistry().Size(), size);
    EXPECT_FALSE(table[i].hook(true));
    ASSERT_EQ(GetClassRegistry().Size(), size + 1);
    EXPECT_EQ(GetClassRegistry().At(size).key.Std(), names[i]);
    ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(GetClassRegistry().At(size).value());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName().Std(), names[i]);
  }
}

}  // namespace
