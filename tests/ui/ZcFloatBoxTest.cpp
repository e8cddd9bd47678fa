#include "ui/controls/ZcFloatBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcNumberPrefs.h"
#include "tests/ui/TextBoxTestSupport.h"
#include "tests/ui/UiDriver.h"

namespace {

using ZcFloatBoxTest = TextBoxTest;

ZcFloatBox* AsFloatBox(ZcTextBox* box) { return dynamic_cast<ZcFloatBox*>(box); }

TEST_F(ZcFloatBoxTest, TypingPushesEachNewNumberOnce) {
  ZcFloatBox* box = AsFloatBox(AddBox<ZcTextBox>("Size(100,22) Event(SEnm) PrefID(Scale)", "ZcFloatBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(StyleOf(box->NativeWindow()) & ES_RIGHT, ES_RIGHT);
  UiEventTap tap({Code("SEnm")});
  SetFocus(box->NativeWindow());
  driver.Type("3.5");
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"SEnm=3", "SEnm=3.5"}));
  EXPECT_DOUBLE_EQ(box->FloatVal().Value(), 3.5);
  // The text stays as typed.
  EXPECT_EQ(box->Text().Value().Std(), "3.5");
  auto* pref = dynamic_cast<ZcFloatPref*>(GetPrefList()->FindPref(ZcString("Scale")));
  ASSERT_NE(pref, nullptr);
  EXPECT_FLOAT_EQ(pref->Value(), 3.5f);

  // Reads leniently; an unchanged number sends nothing.
  tap.Clear();
  driver.Press(VK_END);
  driver.Type("0");
  driver.RunUntilIdle();
  EXPECT_TRUE(tap.Sends().empty());
}

TEST_F(ZcFloatBoxTest, NumbersFromOutsideAreShownWithPlacesAndTrim) {
  struct Case {
    const char* keywords;
    double value;
    const char* shown;
  };
  const Case cases[] = {
      {"Trim(n)", 2.5, "2.50"},      {"Trim(y)", 2.5, "2.5"},       {"", 3.14159, "3.14"},
      {"", -2.567, "-2.57"},         {"Places(0)", 7, " 7"},        {"Trim(n)", 3, "3.00"},
      {"Places(-4)", 12.5, "13"},
  };
  for (const Case& c : cases) {
    ZcFloatBox* box = AsFloatBox(AddBox<ZcTextBox>(std::string("Size(100,22) Event(SEfv) ") + c.keywords, "ZcFloatBox"));
    ASSERT_NE(box, nullptr);
    UiEventTap tap({Code("SEfv")});
    ZcEventQue::Get()->Send(Code("SEfv"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(c.value)));
    EXPECT_EQ(ControlText(box->NativeWindow()), c.shown) << c.keywords << " " << c.value;
    EXPECT_DOUBLE_EQ(box->FloatVal().Value(), c.value);
    // Shown, never sent back; and questions get no answer.
    EXPECT_EQ(tap.Sends().size(), 1u);
    EXPECT_EQ(ZcEventQue::Get()->Send(Code("SEfv"), &tap, ZcPtr<ZcEventData>(), true).Get(), nullptr);
    // Each case alone on the code.
    host->RemoveChild(box);
  }
}

TEST_F(ZcFloatBoxTest, AHugeNumberWithManyPlacesIsShownWhole) {
  ZcFloatBox* box = AsFloatBox(AddBox<ZcTextBox>("Size(100,22) Event(SEbg) Places(30) Trim(n)", "ZcFloatBox"));
  ASSERT_NE(box, nullptr);
  ZcEventQue::Get()->Send(Code("SEbg"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(1e300)));
  const std::string shown = ControlText(box->NativeWindow());
  // 301 digits, the point and 20 decimals: Places above 20 counts as 20.
  ASSERT_EQ(shown.size(), 322u) << shown;
  EXPECT_EQ(shown[0], '1');
  EXPECT_EQ(shown[301], '.');
  EXPECT_EQ(shown.find_first_not_of("0123456789.", 0), std::string::npos);
}

TEST_F(ZcFloatBoxTest, ConnectTakesTheFloatPreferenceThenTheAnswer) {
  auto* pref = dynamic_cast<ZcFloatPref*>(GetPrefList()->AddPref(ZcString("Gain"), ZcString("ZcFloatPref"), 0));
  ASSERT_NE(pref, nullptr);
  pref->SetValue(0.5f);
  ZcFloatBox* fromPref = AsFloatBox(AddBox<ZcTextBox>("Size(100,22) PrefID(Gain)", "ZcFloatBox"));
  EXPECT_EQ(ControlText(fromPref->NativeWindow()), "0.5");

  class Owner : public ZcEventRecipient {
   public:
    ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
      return query ? ZcPtr<ZcEventData>::Adopt(new ZcFloatEventData(0.75)) : ZcPtr<ZcEventData>();
    }
  } owner;
  ZcEventQue::Get()->AddRecipient(Code("SEga"), &owner, 5);
  ZcFloatBox* fromOwner = AsFloatBox(AddBox<ZcTextBox>("Size(100,22) PrefID(Gain) Event(SEga)", "ZcFloatBox"));
  EXPECT_DOUBLE_EQ(fromOwner->FloatVal().Value(), 0.75);
  EXPECT_EQ(ControlText(fromOwner->NativeWindow()), "0.75");
  ZcEventQue::Get()->RemoveRecipient(Code("SEga"), &owner);
}

TEST_F(ZcFloatBoxTest, ACloneKeepsTheNumberAndFormat) {
  ZcPtr<ZcTextBox> box = ReadBox("ZcFloatBox", "FloatVal(1.5) Places(3) Trim(n) Justify(L) Event(SEcl)");
  ZcPtr<ZcTextBox> copy = ZcPtr<ZcTextBox>::Adopt(box->Clone());
  auto* number = AsFloatBox(copy.Get());
  ASSERT_NE(number, nullptr);
  EXPECT_DOUBLE_EQ(number->FloatVal().Value(), 1.5);
  EXPECT_EQ(number->Places().Value(), 3);
  EXPECT_FALSE(number->Trim().Value());
  EXPECT_EQ(number->Justify().Value(), ZcJustification::kLeft);
  // Right is the number box's default, so only another alignment is written.
  EXPECT_EQ(ZcFloatBox().Justify().Default(), ZcJustification::kRight);
}

}  // namespace
