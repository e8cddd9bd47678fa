// Keys overlap: a typist presses the next key (Tab, Enter) or gives the
// keyboard to another control before letting the last key go, or holds it
// until it repeats, and its release then reaches another control or never
// comes. For every control that keeps a copy of what its native part shows,
// and every way a key changes it: while the key is still down the control
// holds what it shows and has sent it; its release, wherever it lands, adds
// only what the control's design sends at a release.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/ui/extra/ExtendedControlTestSupport.h"
#include "ui/controls/ZcCheckbox.h"
#include "ui/controls/ZcFloatBox.h"

namespace {

std::string NumberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The text a native control shows.
std::string NativeText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// What the control shows, then what it holds (what a query of it reads).
std::string ListState(ZcWin& w) {
  return "shows " + std::to_string(SendMessageA(w.NativeWindow(), LB_GETCURSEL, 0, 0)) + " holds " +
         std::to_string(As<ZcListBox>(w).Selection().Value());
}
std::string ComboState(ZcWin& w) {
  auto& combo = As<ZcComboBox>(w);
  const std::vector<ZcString>& items = combo.ItemList().Value();
  const auto held = static_cast<size_t>(combo.Selection().Value());
  return "shows " + NativeText(w.NativeWindow()) + " holds " + (held < items.size() ? items[held].StdCopy() : "-");
}
std::string IntBoxState(ZcWin& w) {
  return "shows " + NativeText(w.NativeWindow()) + " holds " + std::to_string(As<ZcIntBox>(w).IntVal().Value());
}
// A slider shows its value by its knob alone.
std::string SliderState(ZcWin& w) { return "holds " + NumberText(As<ZcSlider>(w).Value().Value()); }
std::string CheckState(ZcWin& w) { return As<ZcCheckbox>(w).Value().Value() ? "holds ticked" : "holds clear"; }
std::string FloatBoxState(ZcWin& w) {
  return "shows " + NativeText(w.NativeWindow()) + " holds " + NumberText(As<ZcFloatBox>(w).FloatVal().Value());
}

class KeyStillDownTest : public ExtendedControlActionsTest {
 protected:
  void SetUp() override {
    ExtendedControlActionsTest::SetUp();
    ZcCheckbox::RegisterClass(true);
  }
};

TEST_F(KeyStillDownTest, AControlHoldsAndHasSentWhatItShowsAndAReleaseElsewhereChangesNothing) {
  using Step = std::function<void(ZcWin& control, ZcWin& next)>;
  const Step none = [](ZcWin&, ZcWin&) {};
  const Step tab = [this](ZcWin&, ZcWin&) {
    driver.Press(VK_TAB);
    driver.RunUntilIdle();
  };
  const Step enter = [this](ZcWin&, ZcWin&) {
    driver.Press(VK_RETURN);
    driver.RunUntilIdle();
  };
  // The Space's press left behind: the control is pressed only by a Space
  // pressed and let go while it holds the keyboard.
  const Step tabThereAndBack = [this](ZcWin&, ZcWin&) {
    driver.Press(VK_TAB);
    driver.RunUntilIdle();
    driver.Press(VK_TAB, {VK_SHIFT});
    driver.RunUntilIdle();
  };
  // The keyboard given to the next control, as a click into it or the
  // window manager gives it.
  const Step keyboardToNext = [this](ZcWin&, ZcWin& next) {
    SetFocus(next.NativeWindow());
    driver.RunUntilIdle();
  };
  const auto repeats = [this](UINT key, int times) -> Step {
    return [this, key, times](ZcWin&, ZcWin&) {
      for (int i = 0; i < times; ++i) driver.KeyDown(key);
      driver.RunUntilIdle();
    };
  };
  // The box emptied, as a typist's selection and Delete would leave it.
  const Step emptied = [](ZcWin& control, ZcWin&) {
    SendMessageA(control.NativeWindow(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  };
  const Step openList = [this](ZcWin&, ZcWin&) {
    driver.Press(VK_F4);
    driver.RunUntilIdle();
  };
  struct Row {
    const char* name;
    std::function<ZcWin*()> make;
    std::function<std::string(ZcWin&)> state;
    Step before;     // with the keyboard on the control, before the key
    UINT key;        // pressed in the control, let go last wherever the keyboard is then
    Step meanwhile;  // with the key still down
    std::string whileDown;
    std::vector<std::string> sentWhileDown;
    std::vector<std::string> sent;  // by the end, by the control and the next one
  };
  const char* const kList = "Size(120,100) ItemList(a,b,c,d,e) Selection(1) EnterEvent(CEen)";
  const char* const kCombo = "Size(160,120) ItemList(a,b,c) Selection(1)";
  const char* const kSlider = "UI(Slid) Size(220,20) Value(40)";
  const std::vector<Row> rows = {
      // A list's key moves what it shows at the press: the move is taken
      // and sent then, once a key, and the Enter step comes after it.
      {"list, Down", Making<ZcListBox>(kList), ListState, none, VK_DOWN, none, "shows 2 holds 2", {"CEev=int 2"},
       {"CEev=int 2"}},
      {"list, Down held until it repeats", Making<ZcListBox>(kList), ListState, none, VK_DOWN, repeats(VK_DOWN, 2),
       "shows 4 holds 4", {"CEev=int 2", "CEev=int 3", "CEev=int 4"}, {"CEev=int 2", "CEev=int 3", "CEev=int 4"}},
      {"list, Down, then the keyboard to the next control", Making<ZcListBox>(kList), ListState, none, VK_DOWN,
       keyboardToNext, "shows 2 holds 2", {"CEev=int 2"}, {"CEev=int 2"}},
      {"list, Down, then Enter", Making<ZcListBox>(kList), ListState, none, VK_DOWN, enter, "shows 2 holds 2",
       {"CEev=int 2", "CEen=none"}, {"CEev=int 2", "CEen=none", "CEev=int 2"}},
      {"list, a key that moves nothing (Home at the top)", Making<ZcListBox>("Size(120,100) ItemList(a,b)"),
       ListState, none, VK_HOME, none, "shows 0 holds 0", {}, {"CEev=int 0"}},
      // A combo box takes the item at the key's press; its open list only
      // highlights until an item is picked.
      {"combo, Down on its face", Making<ZcComboBox>(kCombo), ComboState, none, VK_DOWN, none, "shows c holds c",
       {"CEev=int 2"}, {"CEev=int 2"}},
      {"combo, Down in its open list", Making<ZcComboBox>(kCombo), ComboState, openList, VK_DOWN, none,
       "shows b holds b", {}, {}},
      {"combo, Down in its open list, then Tab", Making<ZcComboBox>(kCombo), ComboState, openList, VK_DOWN, tab,
       "shows b holds b", {}, {}},
      {"combo, Down in its open list, then Enter", Making<ZcComboBox>(kCombo), ComboState, openList, VK_DOWN, enter,
       "shows c holds c", {"CEev=int 2"}, {"CEev=int 2"}},
      // A slider's key moves the knob at the press and makes the value
      // final at the release, or as the keyboard leaves before it.
      {"slider, Right", Making<ZcSlider>(kSlider), SliderState, none, VK_RIGHT, none, "holds 41",
       {"CEev=float 41 passing"}, {"CEev=float 41 passing", "CEev=float 41"}},
      {"slider, Right, then Tab", Making<ZcSlider>(kSlider), SliderState, none, VK_RIGHT, tab, "holds 41",
       {"CEev=float 41 passing", "CEev=float 41"}, {"CEev=float 41 passing", "CEev=float 41"}},
      {"slider, Right, then the keyboard to the next control", Making<ZcSlider>(kSlider), SliderState, none,
       VK_RIGHT, keyboardToNext, "holds 41", {"CEev=float 41 passing", "CEev=float 41"},
       {"CEev=float 41 passing", "CEev=float 41"}},
      // A check box flips at the release of a Space pressed in it, and only
      // then: a Space let go after Tab flips neither box.
      {"check box, Space", Making<ZcCheckbox>("Size(40,16)"), CheckState, none, VK_SPACE, none, "holds clear", {},
       {"CEev=bool true"}},
      {"check box, Space, then Tab", Making<ZcCheckbox>("Size(40,16)"), CheckState, none, VK_SPACE, tab,
       "holds clear", {}, {}},
      {"check box, Space, then Tab and Shift+Tab back", Making<ZcCheckbox>("Size(40,16)"), CheckState, none,
       VK_SPACE, tabThereAndBack, "holds clear", {}, {}},
      {"check box, Space, then the keyboard to the next control", Making<ZcCheckbox>("Size(40,16)"), CheckState,
       none, VK_SPACE, keyboardToNext, "holds clear", {}, {}},
      // The number boxes take a typed digit as it is typed.
      {"integer box, a digit, then Tab", Making<ZcIntBox>("Size(60,20)"), IntBoxState, emptied, '7', tab,
       "shows 7 holds 7", {"CEev=int 7"}, {"CEev=int 7"}},
      {"integer box, a digit held until it repeats", Making<ZcIntBox>("Size(60,20)"), IntBoxState, emptied, '7',
       repeats('7', 2), "shows 777 holds 777", {"CEev=int 7", "CEev=int 77", "CEev=int 777"},
       {"CEev=int 7", "CEev=int 77", "CEev=int 777"}},
      {"decimal box, a digit, then Tab", Making<ZcFloatBox>("Size(60,20)"), FloatBoxState, emptied, '7', tab,
       "shows 7 holds 7", {"CEev=float 7"}, {"CEev=float 7"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ZcWin* control = row.make();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->NativeWindow(), nullptr);
    // Next in the keyboard's order: a check box, which a Space released in
    // it would flip.
    auto* next = Place<ZcCheckbox>("{ Event(CEnx) Pos(300,10) Size(40,16) }");
    SetFocus(control->NativeWindow());
    driver.RunUntilIdle();
    row.before(*control, *next);
    RaiseLog log({Code("CEev"), Code("CEen"), Code("CEnx")});
    driver.KeyDown(row.key);
    driver.RunUntilIdle();
    ASSERT_NO_FATAL_FAILURE(row.meanwhile(*control, *next));
    EXPECT_EQ(row.state(*control), row.whileDown) << "the key still down";
    EXPECT_EQ(log.raised, row.sentWhileDown) << "the key still down";
    driver.KeyUp(row.key);
    driver.RunUntilIdle();
    // The keyboard leaving afterwards adds nothing.
    SetFocus(next->NativeWindow());
    driver.RunUntilIdle();
    EXPECT_EQ(log.raised, row.sent) << "the key let go";
    EXPECT_FALSE(next->Value().Value()) << "the next box flipped";
    host->ChildWindows().List().clear();
    driver.Advance(1000);
  }
}

// The other way round: a key pressed in another control, the keyboard
// then given to this one, where the key comes up. Its release ends nothing
// here: a slider sends no final value of a move it never made, a check
// box's Space ticks nothing.
TEST_F(KeyStillDownTest, AKeyPressedElsewhereAndLetGoInAControlChangesNothingThere) {
  const struct {
    const char* name;
    std::function<ZcWin*()> make;
    std::function<std::string(ZcWin&)> state;
    UINT key;
    const char* holds;
  } rows[] = {
      {"slider, Right", Making<ZcSlider>("UI(Slid) Size(220,20) Value(40)"), SliderState, VK_RIGHT, "holds 40"},
      {"check box, Space", Making<ZcCheckbox>("Size(40,16)"), CheckState, VK_SPACE, "holds clear"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ZcWin* control = row.make();
    ASSERT_NE(control, nullptr);
    auto* before = Place<ZcCheckbox>("{ Event(CEnx) Pos(300,10) Size(40,16) }");
    SetFocus(before->NativeWindow());
    driver.RunUntilIdle();
    RaiseLog log({Code("CEev")});
    driver.KeyDown(row.key);
    driver.RunUntilIdle();
    SetFocus(control->NativeWindow());
    driver.RunUntilIdle();
    driver.KeyUp(row.key);
    driver.RunUntilIdle();
    EXPECT_EQ(row.state(*control), row.holds);
    EXPECT_EQ(log.raised, std::vector<std::string>{}) << "the release ended something here";
    host->ChildWindows().List().clear();
    driver.Advance(1000);
  }
}

}  // namespace
