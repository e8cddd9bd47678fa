// The integer box on the layer's real edit control: how it shows a number,
// what typing, the keys and its step codes send, its preference, the
// numbers it is given from outside, the ends of the range, and its clone.

#include "ui/extra/controls/ZcIntBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "foundation/ZcTextEventData.h"
#include "tests/ui/TextBoxTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

class ZcIntBoxTest : public TextBoxTest {
 protected:
  void SetUp() override {
    TextBoxTest::SetUp();
    ZcIntBox::RegisterClass(true);
  }

  ZcIntBox* AddIntBox(const std::string& keywords) {
    return dynamic_cast<ZcIntBox*>(AddBox<ZcTextBox>("Size(100,22) " + keywords, "ZcIntBox"));
  }

  static void Send(const char* code, ZcEventData* payload, bool query = false) {
    ZcEventQue::Get()->Send(Code(code), nullptr, ZcPtr<ZcEventData>::Adopt(payload), query);
  }
};

TEST(ZcIntBoxText, FillsToPlacesWithSpacesOrZerosAndKeepsTheSignReadable) {
  struct Case {
    int32_t value;
    int32_t places;
    bool spaces;
    const char* text;
  };
  const Case cases[] = {
      {7, 2, true, " 7"},       {7, 2, false, "07"},      {0, 2, true, " 0"},     {0, 2, false, "00"},
      {123, 2, true, "123"},    {-7, 2, false, "-07"},    {-7, 3, true, "  -7"},  {-123, 2, true, "-123"},
      {5, 3, false, "005"},     {1234, 3, false, "1234"}, {5, 0, true, "5"},      {5, -3, false, "5"},
      {INT32_MIN, 2, true, "-2147483648"},                {1, 99, false, "00000000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IntBoxText(c.value, c.places, c.spaces).Std(), c.text) << c.value << " " << c.places;
    // What is shown reads back as the same number.
    EXPECT_EQ(ZcString(c.text).ToInt(), c.value) << c.text;
  }
}

TEST_F(ZcIntBoxTest, TypingSendsTheNumberOnEveryKeyReleaseAndKeepsTheText) {
  ZcIntBox* box = AddIntBox("Event(IBnm) EnterEvent(IBen)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(StyleOf(box->NativeWindow()) & ES_RIGHT, ES_RIGHT);
  EXPECT_EQ(ControlText(box->NativeWindow()), " 0");
  UiEventTap tap({Code("IBnm"), Code("IBen")});
  SetFocus(box->NativeWindow());
  SendMessageA(box->NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  driver.Type("12abc");
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"IBnm=1", "IBnm=12", "IBnm=12", "IBnm=12", "IBnm=12"}));
  EXPECT_EQ(box->IntVal().Value(), 12);
  EXPECT_EQ(ControlText(box->NativeWindow()), "12abc");

  // An arrow key sends the value again; Enter sends it, then the Enter
  // event; Tab sends nothing.
  tap.Clear();
  driver.Press(VK_LEFT);
  driver.Press(VK_RETURN);
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"IBnm=12", "IBnm=12", "IBen=-"}));
}

TEST_F(ZcIntBoxTest, TextsWithoutANumberReadAsZeroAndLongOnesStopAtTheEnds) {
  struct Case {
    const char* typed;
    int32_t value;
  };
  const Case cases[] = {
      {"abc", 0}, {"-", 0}, {"", 0}, {"x-5", -5}, {"3.7", 3}, {"--5", 5},
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  ZcIntBox* box = AddIntBox("Event(IBrd) IntVal(9)");
  ASSERT_NE(box, nullptr);
  UiEventTap tap({Code("IBrd")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    tap.Clear();
    SendMessageA(box->NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
    SetFocus(box->NativeWindow());
    driver.Press(VK_END);
    driver.RunUntilIdle();
    EXPECT_EQ(box->IntVal().Value(), c.value);
    EXPECT_EQ(tap.Sends(), std::vector<std::string>{"IBrd=" + std::to_string(c.value)});
  }
}

TEST_F(ZcIntBoxTest, DecAndIncStepShowAndSendAndStopAtTheEnds) {
  ZcIntBox* box = AddIntBox("Event(IBst) Dec(IBdn) Inc(IBup) PrefID(Steps)");
  ASSERT_NE(box, nullptr);
  UiEventTap tap({Code("IBst")});
  Send("IBup", nullptr);
  EXPECT_EQ(ControlText(box->NativeWindow()), " 1");
  Send("IBdn", new ZcInt32EventData(40));  // the payload is not looked at
  Send("IBdn", nullptr);
  EXPECT_EQ(ControlText(box->NativeWindow()), " -1");
  Send("IBup", nullptr, true);  // a question changes nothing
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"IBst=1", "IBst=0", "IBst=-1"}));
  // Stepping never writes the preference.
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("Steps")), nullptr);

  Send("IBst", new ZcInt32EventData(INT32_MAX));
  tap.Clear();
  Send("IBup", nullptr);
  EXPECT_EQ(box->IntVal().Value(), INT32_MAX);
  Send("IBst", new ZcInt32EventData(INT32_MIN));
  Send("IBdn", nullptr);
  EXPECT_EQ(box->IntVal().Value(), INT32_MIN);
  // The steps at the ends send the value they stop at; between them, the
  // number sent from outside.
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"IBst=2147483647", "IBst=-2147483648", "IBst=-2147483648"}));
}

TEST_F(ZcIntBoxTest, NumbersFromEventAreShownAndNeverSentBack) {
  struct Case {
    const char* name;
    ZcEventData* payload;
    int32_t value;
    const char* shown;
  };
  const Case cases[] = {
      {"integer", new ZcInt32EventData(-7), -7, " -7"},
      {"float", new ZcFloatEventData(2.9), 2, " 2"},
      {"negative float", new ZcFloatEventData(-2.9), -2, " -2"},
      {"huge float", new ZcFloatEventData(1e20), INT32_MAX, "2147483647"},
      {"not a number", new ZcFloatEventData(std::numeric_limits<double>::quiet_NaN()), 0, " 0"},
      {"a text", new ZcStringEventData(ZcString("5")), 3, " 3"},
      {"nothing", nullptr, 3, " 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcIntBox* box = AddIntBox("Event(IBev) IntVal(3)");
    ASSERT_NE(box, nullptr);
    UiEventTap tap({Code("IBev")});
    Send("IBev", c.payload);
    EXPECT_EQ(box->IntVal().Value(), c.value);
    EXPECT_EQ(ControlText(box->NativeWindow()), c.shown);
    EXPECT_EQ(tap.Sends().size(), 1u);  // only the tap's own sight of the send
    EXPECT_EQ(ZcEventQue::Get()->Send(Code("IBev"), &tap, ZcPtr<ZcEventData>(), true).Get(), nullptr);
    host->RemoveChild(box);
  }
  // After the box is gone its codes no longer reach it.
  Send("IBev", new ZcInt32EventData(1));
}

TEST_F(ZcIntBoxTest, ACodeThatIsBothEventAndDecIsTheEvent) {
  ZcIntBox* box = AddIntBox("Event(IBsm) Dec(IBsm) IntVal(5)");
  ASSERT_NE(box, nullptr);
  Send("IBsm", new ZcInt32EventData(8));
  EXPECT_EQ(box->IntVal().Value(), 8);
}

TEST_F(ZcIntBoxTest, ThePreferenceIsReadAtConnectionAndMadeByTheFirstTypedNumber) {
  ZcIntBox* box = AddIntBox("PrefID(IntBoxNew) IntVal(4)");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->IntVal().Value(), 4);
  EXPECT_EQ(ControlText(box->NativeWindow()), " 4");
  EXPECT_EQ(GetPrefList()->FindPref(ZcString("IntBoxNew")), nullptr);
  SetFocus(box->NativeWindow());
  SendMessageA(box->NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("0"));
  driver.Press(VK_END);
  driver.RunUntilIdle();
  auto* pref = dynamic_cast<ZcIntPref*>(GetPrefList()->FindPref(ZcString("IntBoxNew")));
  ASSERT_NE(pref, nullptr);
  EXPECT_EQ(pref->Value(), 0);
  EXPECT_FALSE(pref->IsChanged());  // 0 is what it was made with
  SendMessageA(box->NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("42"));
  driver.Press(VK_END);
  driver.RunUntilIdle();
  EXPECT_EQ(pref->Value(), 42);
  EXPECT_TRUE(pref->IsChanged());

  // A later box on the same key starts from it; a preference of another
  // class is left alone.
  ZcIntBox* again = AddIntBox("PrefID(IntBoxNew)");
  EXPECT_EQ(again->IntVal().Value(), 42);
  GetPrefList()->AddPref(ZcString("IntBoxFloat"), ZcString("ZcFloatPref"), 0);
  ZcIntBox* other = AddIntBox("PrefID(IntBoxFloat) IntVal(6)");
  EXPECT_EQ(other->IntVal().Value(), 6);
}

TEST_F(ZcIntBoxTest, ACloneKeepsTheFiveFieldsAndTheTextBoxSettings) {
  ZcPtr<ZcTextBox> box = ReadBox("ZcIntBox", "IntVal(-3) Places(4) Trim(n) Dec(IBcd) Inc(IBci) Justify(L) Event(IBce)");
  ZcPtr<ZcTextBox> copy = ZcPtr<ZcTextBox>::Adopt(box->Clone());
  auto* number = dynamic_cast<ZcIntBox*>(copy.Get());
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->IntVal().Value(), -3);
  EXPECT_EQ(number->Places().Value(), 4);
  EXPECT_FALSE(number->Trim().Value());
  EXPECT_EQ(number->Dec().Value(), Code("IBcd"));
  EXPECT_EQ(number->Inc().Value(), Code("IBci"));
  EXPECT_EQ(number->Event().Value(), Code("IBce"));
  EXPECT_EQ(number->Justify().Value(), ZcJustification::kLeft);
  EXPECT_EQ(ZcIntBox().Justify().Default(), ZcJustification::kRight);
}

}  // namespace
