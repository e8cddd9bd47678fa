// The photo print's layout settings: what a query answers and creates, when a
// notification stores its value, how the wrong payload is taken, and when the
// photos are laid out again (never while the flag that holds the layout, or a
// running job, stops it).

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ZcPrefTolerance.h"
#include "tests/print/PrintTestSupport.h"

namespace {

using ZcPrintSettingsTest = PrintTest;

// The test begins with an empty store, so each answer is the value of a setting that the query
// itself has just made: 0, false or 0.0. Reading must not lay out the photos, which the last check
// confirms for all the queries together.
TEST_F(ZcPrintSettingsTest, QueriesOnAFreshStoreAnswerTheNewValueAndCreateTheSetting) {
  struct Case {
    const char* code;
    const char* key;
  };
  // Code and key pairs, split by the class of setting and of reply: these answer with an integer,
  // the next table with a bool.
  const Case ints[] = {{"PTqu", "PtInterp"}, {"PTcp", "PtCopies"}, {"PTpc", "PtColor"}};
  const Case bools[] = {{"PTro", "PtRotate"}, {"PTtu", "PtTurn"}, {"PTla", "PtLabel"},
                        {"PTex", "PtExtn"},   {"PTce", "PtCenter"}};
  for (const Case& c : ints) {
    SCOPED_TRACE(c.code);
    const ZcPtr<ZcEventData> reply = Send(c.code, nullptr, true);
    auto* answer = ZcEventCast<ZcInt32EventData>(reply);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->value, 0);
    ASSERT_NE(Pref<ZcIntPref>(c.key), nullptr);
    // The new setting carries no event code of its own.
    EXPECT_EQ(Pref<ZcIntPref>(c.key)->GetEventCode(), kNilID);
  }
  for (const Case& c : bools) {
    SCOPED_TRACE(c.code);
    const ZcPtr<ZcEventData> reply = Send(c.code, nullptr, true);
    auto* answer = ZcEventCast<ZcBoolEventData>(reply);
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->value);
    ASSERT_NE(Pref<ZcBoolPref>(c.key), nullptr);
  }
  const ZcPtr<ZcEventData> reply = Send("PTsp", nullptr, true);
  auto* separation = ZcEventCast<ZcFloatEventData>(reply);
  ASSERT_NE(separation, nullptr);
  EXPECT_EQ(separation->value, 0.0);
  ASSERT_NE(Pref<ZcFloatPref>("PtSep"), nullptr);
  // The flag that holds layouts must be clear again after a separation query; left set, it would
  // stop later layouts.
  EXPECT_FALSE(module->LayoutSuspended);

  // A stored value is answered, widened to double for the float.
  Held<ZcIntPref>("PtCopies", 4);
  // 6.35 has no exact float, and the nearest is about 6.3499999. The answer is therefore compared
  // with the widened float below, since the double 6.35 would not match.
  Held<ZcFloatPref>("PtSep", 6.35f);
  const ZcPtr<ZcEventData> copies = Send("PTcp", nullptr, true);
  const ZcPtr<ZcEventData> separated = Send("PTsp", nullptr, true);
  ASSERT_NE(ZcEventCast<ZcInt32EventData>(copies), nullptr);
  ASSERT_NE(ZcEventCast<ZcFloatEventData>(separated), nullptr);
  EXPECT_EQ(ZcEventCast<ZcInt32EventData>(copies)->value, 4);
  EXPECT_EQ(ZcEventCast<ZcFloatEventData>(separated)->value, static_cast<double>(6.35f));
  EXPECT_EQ(Layouts(), 0);
}

// What one notification stores and lays out, from a setting held before it.
TEST_F(ZcPrintSettingsTest, NotificationsStoreAndLayOutAfterTheirRule) {
  // `held` and `stored` carry bools as 0 and 1 so that one table serves both classes. `changed`
  // and `layouts` are separate because some codes lay out even when the value stays the same:
  // "PTqu held" stores 3 over 3, stays unchanged and still lays out once.
  struct Case {
    const char* name;
    const char* code;
    const char* key;
    bool boolSetting;
    int32_t held;
    ZcPtr<ZcEventData> payload;
    int32_t stored;
    bool changed;
    int layouts;
  };
  // The rows pair the same situation across codes whose rules differ. Without a payload, PTla
  // stores false and lays out, while PTce leaves its setting alone. A payload of the wrong type
  // counts as missing: "PTex int" sends 1 and stores false.
  const Case cases[] = {
      // Laid out changed or not; another payload type ends the case.
      {"PTqu new", "PTqu", "PtInterp", false, 0, ZcMake<ZcInt32EventData>(3), 3, true, 1},
      {"PTqu held", "PTqu", "PtInterp", false, 3, ZcMake<ZcInt32EventData>(3), 3, false, 1},
      {"PTqu bool", "PTqu", "PtInterp", false, 3, ZcMake<ZcBoolEventData>(true), 3, false, 0},
      {"PTcp none", "PTcp", "PtCopies", false, 2, nullptr, 2, false, 0},
      // A missing payload stands for false.
      {"PTla none", "PTla", "PtLabel", true, 1, nullptr, 0, true, 1},
      {"PTro held", "PTro", "PtRotate", true, 1, ZcMake<ZcBoolEventData>(true), 1, false, 1},
      {"PTex int", "PTex", "PtExtn", true, 1, ZcMake<ZcInt32EventData>(1), 0, true, 1},
      {"PTtu new", "PTtu", "PtTurn", true, 0, ZcMake<ZcBoolEventData>(true), 1, true, 1},
      // Only a change is laid out; another payload type ends the case.
      {"PTce held", "PTce", "PtCenter", true, 1, ZcMake<ZcBoolEventData>(true), 1, false, 0},
      {"PTce none", "PTce", "PtCenter", true, 1, nullptr, 1, false, 0},
      {"PTce new", "PTce", "PtCenter", true, 0, ZcMake<ZcBoolEventData>(true), 1, true, 1},
      {"PTpc bool", "PTpc", "PtColor", false, 0, ZcMake<ZcBoolEventData>(true), 0, false, 0},
      {"PTpc new", "PTpc", "PtColor", false, 0, ZcMake<ZcInt32EventData>(2), 2, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    // The counter runs on through all rows, so each row compares the difference and not the total.
    const int layouts = Layouts();
    // The cast gives both branches of the conditional a common type; the two setting classes are
    // otherwise unrelated pointers to the compiler.
    ZcPreferenceObj* pref = c.boolSetting ? static_cast<ZcPreferenceObj*>(Held<ZcBoolPref>(c.key, c.held != 0))
                                          : Held<ZcIntPref>(c.key, c.held);
    ASSERT_NE(pref, nullptr);
    ZcPtr<ZcEventData> payload = c.payload;
    // A notification has no reply, whether its value was taken or refused.
    EXPECT_FALSE(ZcEventQue::Get()->Send(Code(c.code), nullptr, payload, false));
    const int32_t value = c.boolSetting ? Pref<ZcBoolPref>(c.key)->Value() : Pref<ZcIntPref>(c.key)->Value();
    EXPECT_EQ(value, c.stored);
    // The mark is read through the pointer from before the send, so it also shows that the value
    // went into the existing setting.
    EXPECT_EQ(pref->IsChanged(), c.changed);
    EXPECT_EQ(Layouts() - layouts, c.layouts);
  }
}

TEST_F(ZcPrintSettingsTest, TheSeparationStoresOnlyANumberBeyondTheToleranceAndLaysItOutOnce) {
  struct Case {
    const char* name;
    double sent;
    float stored;
    int layouts;
  };
  // NaN and both infinities need rows of their own: an infinite difference is beyond any
  // tolerance, so a distance check alone would let infinity through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"below zero", -0.5, -0.5f, 1},
      {"within the tolerance", 0.25 + 0.000005, 0.25f, 0},
      {"the tolerance's end", 0.25 + static_cast<double>(kPrefTolerance), 0.25f, 0},
      {"not a number", nan, 0.25f, 0},
      {"infinite", infinity, 0.25f, 0},
      {"minus infinity", -infinity, 0.25f, 0},
      {"a float apart", 0.3, 0.3f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts again from 0.25, which a float holds exactly, so the rows close to the
    // tolerance are not shifted by rounding of the held value.
    ZcFloatPref* pref = Held<ZcFloatPref>("PtSep", 0.25f);
    ASSERT_NE(pref, nullptr);
    const int layouts = Layouts();
    Send("PTsp", ZcMake<ZcFloatEventData>(c.sent));
    EXPECT_EQ(pref->Value(), c.stored);
    // For this code storing and laying out go together, so the layout count also gives the
    // expected change mark.
    EXPECT_EQ(pref->IsChanged(), c.layouts > 0);
    EXPECT_EQ(Layouts() - layouts, c.layouts);
    // The flag has to be clear after refused values as well as after stored ones.
    EXPECT_FALSE(module->LayoutSuspended);
  }
  // Another payload type changes nothing.
  const int layouts = Layouts();
  Send("PTsp", ZcMake<ZcInt32EventData>(3));
  Send("PTsp");
  // 0.3 from the last row is still there, so neither the integer nor the missing payload was read
  // as a number.
  EXPECT_EQ(Pref<ZcFloatPref>("PtSep")->Value(), 0.3f) << "the last case's";
  EXPECT_EQ(Layouts(), layouts);
  EXPECT_FALSE(module->LayoutSuspended);
}

TEST_F(ZcPrintSettingsTest, HeldLayoutsAndRunningJobsStoreTheValueWithoutLayingOut) {
  // The flag another case holds: an immediate setting stores without a layout.
  module->LayoutSuspended = true;
  // On a fresh store true is a change, which normally lays out once; the count of 0 below is
  // therefore the flag's doing.
  Send("PTce", ZcMake<ZcBoolEventData>(true));
  EXPECT_TRUE(Pref<ZcBoolPref>("PtCenter")->Value());
  EXPECT_EQ(Layouts(), 0);
  module->LayoutSuspended = false;

  // A running job: every setting is stored, none laid out.
  module->PrintBusy = true;
  // The four codes mix both rules: PTcp and PTla lay out on any value they take, PTpc and PTsp on
  // a change. All four values are new, so without the running job each would lay out.
  Send("PTcp", ZcMake<ZcInt32EventData>(3));
  Send("PTla", ZcMake<ZcBoolEventData>(true));
  Send("PTpc", ZcMake<ZcInt32EventData>(1));
  Send("PTsp", ZcMake<ZcFloatEventData>(0.5));
  EXPECT_EQ(Pref<ZcIntPref>("PtCopies")->Value(), 3);
  EXPECT_TRUE(Pref<ZcBoolPref>("PtLabel")->Value());
  EXPECT_EQ(Pref<ZcIntPref>("PtColor")->Value(), 1);
  EXPECT_EQ(Pref<ZcFloatPref>("PtSep")->Value(), 0.5f);
  EXPECT_EQ(Layouts(), 0);
  module->PrintBusy = false;
  // One layout after the job shows that those held back were dropped and not queued; otherwise the
  // count would be higher. PTsh lays out with all the settings stored meanwhile.
  Send("PTsh");
  EXPECT_EQ(Layouts(), 1);
}

// Each key holds a setting of a class its code does not expect. Queries then give no reply instead
// of a default value, and notifications neither convert nor replace the setting, nor lay anything
// out.
TEST_F(ZcPrintSettingsTest, AKeyHeldByAnotherClassIsLeftAsItIs) {
  ZcIntPref* rotate = Held<ZcIntPref>("PtRotate", 7);
  ZcBoolPref* copies = Held<ZcBoolPref>("PtCopies", true);
  ZcIntPref* separation = Held<ZcIntPref>("PtSep", 2);
  EXPECT_FALSE(Send("PTro", nullptr, true));
  EXPECT_FALSE(Send("PTsp", nullptr, true));
  // With a bool setting a missing payload would store false and lay out. Here the class check has
  // to stop it first, so the 7 survives.
  Send("PTro");
  Send("PTcp", ZcMake<ZcInt32EventData>(4));
  Send("PTsp", ZcMake<ZcFloatEventData>(1.5));
  // Comparing pointers, and not just values, shows that the object in the store was not swapped
  // for a new one.
  EXPECT_EQ(Pref<ZcIntPref>("PtRotate"), rotate);
  EXPECT_EQ(rotate->Value(), 7);
  EXPECT_EQ(Pref<ZcBoolPref>("PtCopies"), copies);
  EXPECT_TRUE(copies->Value());
  EXPECT_EQ(separation->Value(), 2);
  EXPECT_EQ(Layouts(), 0);
  // The separation's path has to clear the flag even when it finds no usable setting.
  EXPECT_FALSE(module->LayoutSuspended);
}

TEST_F(ZcPrintSettingsTest, TheSizeChoicesFollowThePrintUnit) {
  // A fresh store: the query makes the unit, inches, and answers its names.
  ZcPtr<ZcEventData> reply = Send("PTzz", nullptr, true);
  auto* names = ZcEventCast<ZcStringListEventData>(reply);
  ASSERT_NE(names, nullptr);
  ASSERT_NE(Pref<ZcIntPref>("PtUnits"), nullptr);
  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->Value(), 0);
  EXPECT_EQ(names->list, ZcPrint::BuildSizePresetNames(0));

  struct Case {
    int32_t units;
    std::vector<std::string> names;
  };
  // Each known unit gives nine names, with "Custom..." first and "Fit to Page" last, so a position
  // means the same kind of choice in all three. The centimetre sizes are the millimetre sizes
  // divided by ten. Units 3 and -1 give an empty list here, although the page texts read them as
  // centimetres.
  const Case cases[] = {
      {0,
       {"Custom...", "1 x 1.5 inches", "2 x 2.5 inches", "2.5 x 3.5 inches", "3 x 5 inches", "4 x 6 inches",
        "5 x 7 inches", "8 x 10 inches", "Fit to Page"}},
      {1,
       {"Custom...", "20 x 30 mm", "30 x 50 mm", "60 x 100 mm", "100 x 130 mm", "120 x 150 mm", "150 x 200 mm",
        "200 x 250 mm", "Fit to Page"}},
      {2,
       {"Custom...", "2 x 3 cm", "3 x 5 cm", "6 x 10 cm", "10 x 13 cm", "12 x 15 cm", "15 x 20 cm", "20 x 25 cm",
        "Fit to Page"}},
      {3, {}},
      {-1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    SetUnits(c.units);
    // The same variable takes each reply, so the names have to be cast again afterwards; the
    // earlier pointer belongs to a reply already let go.
    reply = Send("PTzz", nullptr, true);
    names = ZcEventCast<ZcStringListEventData>(reply);
    ASSERT_NE(names, nullptr) << "an empty list is still an answer";
    std::vector<std::string> texts;
    for (const ZcString& name : names->list) texts.push_back(name.StdCopy());
    EXPECT_EQ(texts, c.names);
  }
  // The module's own announcement of names is answered by nothing.
  EXPECT_FALSE(Send("PTzz", ZcMake<ZcStringListEventData>()));
  // Listing the sizes, under any of these units, must not lay out the photos.
  EXPECT_EQ(Layouts(), 0);
}

}  // namespace
