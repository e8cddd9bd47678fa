// The print size settings: the unit and its conversion of the three lengths,
// the size choices and what they write, and the typed width and height that
// turn the choice to custom. What the module tells the other subscribers is
// recorded, and so is the size each preview layout ran with.

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/ZcPrefTolerance.h"
#include "print/photo/ZcPhotoJob.h"
#include "tests/print/PrintTestSupport.h"

namespace {

// A number as a layout's size is written: six digits at most.
std::string Short(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

class ZcPrintSizesTest : public PrintTest {
 protected:
  // Layouts since the last Restart, and the photo size of the last one, in
  // the print unit, as "W x H".
  void Restart() { m_Base = Layouts(); }
  int Runs() const { return Layouts() - m_Base; }
  std::string LastLayout() const {
    const double inches = ZcPhotoJob::InchesPerUnit(FindIntPref(ZcString("PtUnits")));
    const ZcDPoint2d size = module->PhotoRun().photoSize;
    return Short(size.x / inches) + " x " + Short(size.y / inches);
  }
  // The size of the one layout since the last Restart.
  std::string OnlyLayout() const { return Runs() == 1 ? LastLayout() : std::to_string(Runs()) + " layouts"; }

  // The three lengths and the choice, held with their changed flags clear.
  void Hold(int32_t units, float width, float height, float separation = 0.0f, int32_t choice = 0) {
    Held<ZcIntPref>("PtUnits", units);
    Held<ZcFloatPref>("PtSizeX", width);
    Held<ZcFloatPref>("PtSizeY", height);
    Held<ZcFloatPref>("PtSep", separation);
    Held<ZcIntPref>("PtSize", choice);
  }
  static float Stored(const char* key) { return Pref<ZcFloatPref>(key)->Value(); }
  static bool Changed(const char* key) { return Pref<ZcPreferenceObj>(key)->IsChanged(); }

 private:
  int m_Base = 0;
};

// Notes the module's last layout when it hears its code, which the module,
// first in the table, has handled by then.
class LayoutWatcher : public ZcEventRecipient {
 public:
  LayoutWatcher(std::function<std::string()> last, const char* code) : m_Last(std::move(last)) {
    ZcEventQue::Get()->AddRecipient(Code(code), this, 9);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    if (!query) seen.push_back(m_Last());
    return nullptr;
  }
  std::vector<std::string> seen;

 private:
  std::function<std::string()> m_Last;
};

const std::vector<const char*> kLengthCodes = {"PTsX", "PTsY", "PTsp", "PTzz"};
const std::vector<const char*> kPageTexts = {"PTnt", "PTn2", "PTn3", "PTn4", "PTof"};

std::string Names(int32_t units) {
  std::string joined;
  const ZcStringList names = ZcPrint::BuildSizePresetNames(units);
  for (size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? "|" : "") + names[i].Std();
  return joined;
}

// ---------------------------------------------------------------------------
// The unit.

TEST_F(ZcPrintSizesTest, AUnitQueryOnAFreshStoreAnswersInchesAndCreatesTheSetting) {
  SendRecorder recorder(module.Get(), {"PTsX", "PTsY", "PTsp", "PTzz", "PTnt"});
  const ZcPtr<ZcEventData> reply = Send("PTun", nullptr, true);
  auto* answer = ZcEventCast<ZcInt32EventData>(reply);
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->value, 0);
  ASSERT_NE(Pref<ZcIntPref>("PtUnits"), nullptr);
  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->GetEventCode(), kNilID);
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(ZcPrintSizesTest, InchesToMillimetresStoresFloatsAndTellsTheOthersTheExactProducts) {
  Hold(0, 4.0f, 6.0f, 0.25f, 5);
  SendRecorder lengths(module.Get(), {"PTsX", "PTsY", "PTsp", "PTzz"});
  SendRecorder texts(module.Get(), {"PTnt"});
  Send("PTun", ZcMake<ZcInt32EventData>(1));

  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->Value(), 1);
  EXPECT_EQ(Stored("PtSizeX"), 101.6f);
  EXPECT_EQ(Stored("PtSizeY"), 152.4f);
  EXPECT_EQ(Stored("PtSep"), 6.35f);
  for (const char* key : {"PtUnits", "PtSizeX", "PtSizeY", "PtSep"}) EXPECT_TRUE(Changed(key)) << key;
  const std::vector<std::string> expected = {
      "PTsX: " + Number(4.0 * 25.4) + " (module)",
      "PTsY: " + Number(6.0 * 25.4) + " (module)",
      "PTsp: " + Number(0.25 * 25.4) + " (module)",
      "PTzz: " + Names(1) + " (module)",
  };
  EXPECT_EQ(lengths.heard, expected);
  // The page texts went out in millimetres, before the lengths.
  ASSERT_EQ(texts.heard.size(), 1u);
  EXPECT_NE(texts.heard[0].find(" mm"), std::string::npos) << texts.heard[0];
  // The choice stays; nothing is laid out.
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 5);
  EXPECT_EQ(Runs(), 0);
  EXPECT_FALSE(module->LayoutSuspended);
}

TEST_F(ZcPrintSizesTest, EachPairOfUnitsHasItsFactorAndOthersConvertNothing) {
  struct Case {
    int32_t from;
    int32_t to;
    float held;
    float stored;
    double sent;
  };
  const Case cases[] = {
      {1, 2, 101.6f, 10.16f, static_cast<double>(101.6f) * 0.1},
      {2, 0, 10.16f, 4.0f, static_cast<double>(10.16f) * 0.3937007874015748},
      {0, 2, 4.0f, 10.16f, 4.0 * 2.54},
      {1, 0, 152.4f, static_cast<float>(static_cast<double>(152.4f) * 0.03937007874015748),
       static_cast<double>(152.4f) * 0.03937007874015748},
      {2, 1, 6.35f, 63.5f, static_cast<double>(6.35f) * 10.0},
      // An unknown unit on either side: the length is sent as it is.
      {7, 1, 4.0f, 4.0f, 4.0},
      {0, -1, 4.0f, 4.0f, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    ForgetPrefs();
    Hold(c.from, c.held, 0.0f);
    SendRecorder recorder(module.Get(), {"PTsX", "PTsY"});
    Send("PTun", ZcMake<ZcInt32EventData>(c.to));
    EXPECT_EQ(Stored("PtSizeX"), c.stored);
    EXPECT_EQ(Changed("PtSizeX"), c.held != c.stored);
    // A zero length converts to itself: kept, its flag left alone, still sent.
    EXPECT_FALSE(Changed("PtSizeY"));
    EXPECT_EQ(recorder.heard,
              (std::vector<std::string>{"PTsX: " + Number(c.sent) + " (module)", "PTsY: 0 (module)"}));
  }
}

TEST_F(ZcPrintSizesTest, TheUnitHeldRefreshesThePageTextsOnly) {
  Hold(2, 10.0f, 13.0f);
  SendRecorder lengths(module.Get(), kLengthCodes);
  SendRecorder texts(module.Get(), kPageTexts);
  Send("PTun", ZcMake<ZcInt32EventData>(2));
  EXPECT_TRUE(lengths.heard.empty());
  EXPECT_EQ(texts.heard.size(), 5u);
  EXPECT_FALSE(Changed("PtUnits"));
  EXPECT_EQ(Stored("PtSizeX"), 10.0f);
}

TEST_F(ZcPrintSizesTest, AnUnknownUnitIsStoredAndHasNoSizeChoices) {
  Hold(1, 100.0f, 130.0f, 3.0f);
  SendRecorder lengths(module.Get(), kLengthCodes);
  Send("PTun", ZcMake<ZcInt32EventData>(7));
  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->Value(), 7);
  EXPECT_EQ(lengths.heard, (std::vector<std::string>{"PTsX: 100 (module)", "PTsY: 130 (module)",
                                                     "PTsp: 3 (module)", "PTzz:  (module)"}));
  const ZcPtr<ZcEventData> reply = Send("PTzz", nullptr, true);
  auto* names = ZcEventCast<ZcStringListEventData>(reply);
  ASSERT_NE(names, nullptr) << "an empty list is still an answer";
  EXPECT_TRUE(names->list.empty());
  // And back from it nothing converts.
  Send("PTun", ZcMake<ZcInt32EventData>(0));
  EXPECT_EQ(Stored("PtSizeX"), 100.0f);
}

TEST_F(ZcPrintSizesTest, AUnitPayloadOfAnotherKindChangesAndRefreshesNothing) {
  Hold(0, 4.0f, 6.0f);
  SendRecorder everything(module.Get(), {"PTsX", "PTsY", "PTsp", "PTzz", "PTnt", "PTn2"});
  Send("PTun", ZcMake<ZcStringEventData>(ZcString("1")));
  Send("PTun", ZcMake<ZcBoolEventData>(true));
  Send("PTun");
  EXPECT_TRUE(everything.heard.empty());
  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->Value(), 0);
  EXPECT_FALSE(Changed("PtUnits"));
}

TEST_F(ZcPrintSizesTest, ALengthHeldByAnotherClassKeepsTheUnitAndIsNotReplaced) {
  ZcIntPref* separation = Held<ZcIntPref>("PtSep", 2);
  Held<ZcIntPref>("PtUnits", 0);
  Held<ZcFloatPref>("PtSizeX", 4.0f);
  SendRecorder lengths(module.Get(), kLengthCodes);
  Send("PTun", ZcMake<ZcInt32EventData>(1));
  EXPECT_EQ(Pref<ZcIntPref>("PtUnits")->Value(), 0);
  EXPECT_EQ(Stored("PtSizeX"), 4.0f);
  EXPECT_EQ(Pref<ZcIntPref>("PtSep"), separation);
  EXPECT_EQ(separation->Value(), 2);
  EXPECT_TRUE(lengths.heard.empty());
}

// ---------------------------------------------------------------------------
// The size choice.

TEST_F(ZcPrintSizesTest, APresetWritesItsSizeAnnouncesItAndLaysOutOnce) {
  Hold(1, 0.0f, 0.0f);
  SendRecorder recorder(module.Get(), {"PTsX", "PTsY"});
  Send("PTsz", ZcMake<ZcInt32EventData>(4));
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 4);
  EXPECT_TRUE(Changed("PtSize"));
  EXPECT_EQ(Stored("PtSizeX"), 100.0f);
  EXPECT_EQ(Stored("PtSizeY"), 130.0f);
  EXPECT_TRUE(Changed("PtSizeX"));
  EXPECT_TRUE(Changed("PtSizeY"));
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"PTsX: 100", "PTsY: 130"}));
  // One layout, at the new size: the module's own width and height cases
  // found their values stored and laid nothing out.
  EXPECT_EQ(OnlyLayout(), "100 x 130");
  EXPECT_FALSE(module->LayoutSuspended);

  // The choice held: nothing stored or sent, one layout.
  recorder.heard.clear();
  Restart();
  Pref<ZcFloatPref>("PtSizeX")->SetValue(63.5f);
  Send("PTsz", ZcMake<ZcInt32EventData>(4));
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(Stored("PtSizeX"), 63.5f);
  EXPECT_EQ(OnlyLayout(), "63.5 x 130");
}

TEST_F(ZcPrintSizesTest, EachChoiceWritesTheSizeOfItsUnit) {
  struct Case {
    const char* name;
    int32_t units;
    int32_t choice;
    float width;
    float height;
  };
  const Case cases[] = {
      {"1 x 1.5 inches", 0, 1, 1.0f, 1.5f},
      {"2 x 2.5 inches", 0, 2, 2.0f, 2.5f},
      {"8 x 10 inches", 0, 7, 8.0f, 10.0f},
      {"20 x 30 mm", 1, 1, 20.0f, 30.0f},
      {"200 x 250 mm", 1, 7, 200.0f, 250.0f},
      {"12 x 15 cm", 2, 5, 12.0f, 15.0f},
      // The start-up page, 8.5 x 11 inches.
      {"page in inches", 0, 8, 8.5f, 11.0f},
      {"page in millimetres", 1, 8, static_cast<float>(8.5 * 25.4), static_cast<float>(11.0 * 25.4)},
      {"page in centimetres", 2, 8, static_cast<float>(8.5 * 2.54), static_cast<float>(11.0 * 2.54)},
      // Custom, and choices past the list, keep the size.
      {"custom", 1, 0, 3.0f, 4.0f},
      {"nine", 0, 9, 3.0f, 4.0f},
      {"minus one", 0, -1, 3.0f, 4.0f},
      {"an unknown unit", 3, 2, 3.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Restart();
    Hold(c.units, 3.0f, 4.0f, 0.0f, 6);
    SendRecorder recorder(module.Get(), {"PTsX", "PTsY"});
    Send("PTsz", ZcMake<ZcInt32EventData>(c.choice));
    EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), c.choice);
    EXPECT_EQ(Stored("PtSizeX"), c.width);
    EXPECT_EQ(Stored("PtSizeY"), c.height);
    EXPECT_EQ(Changed("PtSizeX"), c.width != 3.0f);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"PTsX: " + Number(c.width), "PTsY: " + Number(c.height)}));
    EXPECT_EQ(Runs(), 1);
  }
}

TEST_F(ZcPrintSizesTest, ASizeWithinThePresetsBoundsIsKept) {
  struct Case {
    const char* name;
    int32_t units;
    int32_t choice;
    float held;
    bool kept;
  };
  const Case cases[] = {
      {"9.999995 for 10 cm", 2, 4, 9.999995f, true},
      {"the lower bound of 4 inches", 0, 5, static_cast<float>(4.0 - 0.00001), true},
      {"the upper bound of 100 mm", 1, 4, std::nextafter(100.0f, 200.0f), true},
      {"two floats above 100 mm", 1, 4, std::nextafter(std::nextafter(100.0f, 200.0f), 200.0f), false},
      {"3.99998 for 4 inches", 0, 5, 3.99998f, false},
      {"not a number", 0, 5, std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Hold(c.units, c.held, 0.0f);
    SendRecorder recorder(module.Get(), {"PTsX"});
    Send("PTsz", ZcMake<ZcInt32EventData>(c.choice));
    EXPECT_EQ(Changed("PtSizeX"), !c.kept);
    if (c.kept) {
      EXPECT_EQ(Stored("PtSizeX"), c.held);
      // What is announced is the size as stored.
      EXPECT_EQ(recorder.heard, std::vector<std::string>{"PTsX: " + Number(c.held)});
    }
  }
}

TEST_F(ZcPrintSizesTest, AChoiceOfAnotherKindOnlyLaysOut) {
  Hold(0, 3.0f, 4.0f, 0.0f, 2);
  SendRecorder recorder(module.Get(), {"PTsX", "PTsY"});
  Send("PTsz", ZcMake<ZcFloatEventData>(4.0));
  Send("PTsz");
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 2);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(Runs(), 2);
  // A query answers the choice and lays nothing out.
  const ZcPtr<ZcEventData> reply = Send("PTsz", nullptr, true);
  ASSERT_NE(ZcEventCast<ZcInt32EventData>(reply), nullptr);
  EXPECT_EQ(ZcEventCast<ZcInt32EventData>(reply)->value, 2);
  EXPECT_EQ(Runs(), 2);
}

TEST_F(ZcPrintSizesTest, TheControlThatChoseHearsNeitherSize) {
  Hold(0, 0.0f, 0.0f);
  SendRecorder chooser(module.Get(), {"PTsX", "PTsY"});
  SendRecorder other(module.Get(), {"PTsX", "PTsY"});
  ZcEventQue::Get()->Send(Code("PTsz"), &chooser, ZcMake<ZcInt32EventData>(5), false);
  EXPECT_TRUE(chooser.heard.empty());
  EXPECT_EQ(other.heard, (std::vector<std::string>{"PTsX: 4", "PTsY: 6"}));
}

// ---------------------------------------------------------------------------
// Typed sizes.

TEST_F(ZcPrintSizesTest, ATypedWidthTurnsAPresetToCustomFirst) {
  Hold(0, 4.0f, 6.0f, 0.0f, 5);
  SendRecorder widthBox(module.Get(), {"PTsz", "PTsX", "PTsY"});
  SendRecorder other(module.Get(), {"PTsz", "PTsX", "PTsY"});
  LayoutWatcher watcher([this] { return LastLayout(); }, "PTsz");
  ZcEventQue::Get()->Send(Code("PTsX"), &widthBox, ZcMake<ZcFloatEventData>(7.0), false);
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 0);
  EXPECT_EQ(Stored("PtSizeX"), 7.0f);
  EXPECT_TRUE(Changed("PtSizeX"));
  EXPECT_FALSE(Changed("PtSizeY"));
  EXPECT_TRUE(widthBox.heard.empty());
  // The module, first in the table, announces the old size while the switch
  // to custom is still on its way to the others; the typed width follows.
  EXPECT_EQ(other.heard, (std::vector<std::string>{"PTsX: 4", "PTsY: 6", "PTsz: 0", "PTsX: 7"}));
  // The switch to custom laid out the old size; the typed width the new one.
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"4 x 6"});
  EXPECT_EQ(Runs(), 2);
  EXPECT_EQ(LastLayout(), "7 x 6");
  EXPECT_FALSE(module->LayoutSuspended);
}

TEST_F(ZcPrintSizesTest, TypedSizesWithinTheToleranceOrNoNumberChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    const char* code;
    ZcPtr<ZcEventData> payload;
  };
  const Case cases[] = {
      {"4.000001", "PTsX", ZcMake<ZcFloatEventData>(4.000001)},
      {"the tolerance's end", "PTsY", ZcMake<ZcFloatEventData>(6.0 + static_cast<double>(kPrefTolerance))},
      {"width NaN", "PTsX", ZcMake<ZcFloatEventData>(nan)},
      {"height infinite", "PTsY", ZcMake<ZcFloatEventData>(infinity)},
      {"width minus infinity", "PTsX", ZcMake<ZcFloatEventData>(-infinity)},
      {"separation NaN", "PTsp", ZcMake<ZcFloatEventData>(nan)},
      {"an integer", "PTsY", ZcMake<ZcInt32EventData>(5)},
      {"none", "PTsX", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetPrefs();
    Restart();
    Hold(0, 4.0f, 6.0f, 0.25f, 5);
    SendRecorder recorder(module.Get(), {"PTsz"});
    ZcPtr<ZcEventData> payload = c.payload;
    EXPECT_FALSE(ZcEventQue::Get()->Send(Code(c.code), nullptr, payload, false));
    EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 5);
    EXPECT_EQ(Stored("PtSizeX"), 4.0f);
    EXPECT_EQ(Stored("PtSizeY"), 6.0f);
    EXPECT_EQ(Stored("PtSep"), 0.25f);
    EXPECT_FALSE(Changed("PtSizeX") || Changed("PtSizeY") || Changed("PtSep"));
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(Runs(), 0);
    EXPECT_FALSE(module->LayoutSuspended);
  }
}

TEST_F(ZcPrintSizesTest, ATypedSizeWhileCustomOrASeparationIsStoredAndLaidOutOnce) {
  Hold(0, 4.0f, 6.0f, 0.25f, 0);
  SendRecorder recorder(module.Get(), {"PTsz"});
  Send("PTsY", ZcMake<ZcFloatEventData>(5.0));
  EXPECT_EQ(Stored("PtSizeY"), 5.0f);
  EXPECT_TRUE(Changed("PtSizeY"));
  EXPECT_EQ(OnlyLayout(), "4 x 5");

  // A separation never touches the choice.
  Held<ZcIntPref>("PtSize", 3);
  Restart();
  Send("PTsp", ZcMake<ZcFloatEventData>(-0.5));
  EXPECT_EQ(Stored("PtSep"), -0.5f);
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 3);
  EXPECT_EQ(Runs(), 1);
  EXPECT_TRUE(recorder.heard.empty());

  // A query answers the double and leaves the flag down.
  const ZcPtr<ZcEventData> reply = Send("PTsX", nullptr, true);
  ASSERT_NE(ZcEventCast<ZcFloatEventData>(reply), nullptr);
  EXPECT_EQ(ZcEventCast<ZcFloatEventData>(reply)->value, 4.0);
  EXPECT_FALSE(module->LayoutSuspended);
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 3);
}

// ---------------------------------------------------------------------------
// A running job.

TEST_F(ZcPrintSizesTest, WhileAJobRunsSizesAreStoredAndAnnouncedButNotLaidOut) {
  Hold(0, 4.0f, 6.0f, 0.0f, 0);
  SendRecorder recorder(module.Get(), {"PTsX", "PTsY", "PTsp", "PTzz"});
  module->PrintBusy = true;
  Send("PTsz", ZcMake<ZcInt32EventData>(6));
  Send("PTsY", ZcMake<ZcFloatEventData>(7.5));
  Send("PTun", ZcMake<ZcInt32EventData>(2));
  EXPECT_EQ(Pref<ZcIntPref>("PtSize")->Value(), 0);
  EXPECT_EQ(Stored("PtSizeX"), 12.7f);
  EXPECT_EQ(Stored("PtSizeY"), 19.05f);
  // 5 x 7 twice (the choice, the switch back to custom), the typed 7.5, then
  // the unit's three lengths and names.
  EXPECT_EQ(recorder.heard.size(), 9u);
  EXPECT_EQ(Runs(), 0);
  module->PrintBusy = false;
  Send("PTsh");
  EXPECT_EQ(OnlyLayout(), "12.7 x 19.05");
}

}  // namespace
