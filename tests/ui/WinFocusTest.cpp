// The focus order of a window's controls: Tab and Shift+Tab walk every shown,
// enabled control of the top-level window in layout order, wrapping around,
// and leave the controls of a window with a frame of its own to that window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/WinHostTest.h"
#include "ui/win/ZcWin.h"

namespace {

class FocusWin : public ZcWin {
 public:
  bool AcceptsFocus() const override { return accepts; }
  bool TakesTyping() const override { return typing; }
  bool accepts = true;
  bool typing = false;
};

class WinFocusTest : public WinHostTest {
 protected:
  // host: A, panel (B, C that takes no focus, D disabled), hidden panel (E),
  // framed window (G), I.
  void SetUp() override {
    WinHostTest::SetUp();
    a = Control(*host, "A");
    ZcWin* panel = AddWindow(*host, ZcPoint(0, 40), ZcPoint(300, 100));
    panel->Create(false);
    b = Control(*panel, "B");
    c = Control(*panel, "C");
    c->accepts = false;
    d = Control(*panel, "D");
    EnableWindow(d->NativeWindow(), FALSE);
    ZcWin* hidden = AddWindow(*host, ZcPoint(0, 150), ZcPoint(300, 100));
    hidden->Create(false);
    e = Control(*hidden, "E");
    hidden->Shown().SetValue(false);
    ZcWin* framed = AddWindow(*host, ZcPoint(40, 40), ZcPoint(200, 120), ZcWindowFrameStyle::kCaptioned);
    framed->Create(false);
    g = Control(*framed, "G");
    i = Control(*host, "I");
  }

  FocusWin* Control(ZcWin& parent, const char* name) {
    FocusWin* window = AddWindow<FocusWin>(parent, ZcPoint(4, 4), ZcPoint(20, 10));
    window->Text().SetValue(ZcString(name));
    window->Create(false);
    EXPECT_NE(window->NativeWindow(), nullptr) << name;
    return window;
  }

  static std::string Names(const std::vector<ZcWin*>& windows) {
    std::string names;
    for (const ZcWin* window : windows) names += window->Text().Value().Std();
    return names;
  }
  // The control holding the focus, by name; "-" for none of them.
  std::string Focused() const {
    for (const FocusWin* window : {a, b, c, d, e, g, i}) {
      if (GetFocus() == window->NativeWindow()) return window->Text().Value().StdCopy();
    }
    return "-";
  }

  FocusWin *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *g = nullptr, *i = nullptr;
};

TEST_F(WinFocusTest, TheOrderIsTheLayoutsShownEnabledControls) {
  EXPECT_EQ(Names(a->FocusOrder()), "ABI");
  EXPECT_EQ(Names(c->FocusOrder()), "ABI");
  EXPECT_EQ(Names(g->FocusOrder()), "G");
}

TEST_F(WinFocusTest, TabAndShiftTabWalkTheOrderWrappingAround) {
  const struct {
    const char* from;
    bool forward;
    const char* to;
  } cases[] = {
      {"A", true, "B"}, {"B", true, "I"}, {"I", true, "A"},  {"A", false, "I"},
      {"B", false, "A"}, {"C", true, "A"}, {"C", false, "I"}, {"G", true, "G"},
  };
  for (const auto& step : cases) {
    SCOPED_TRACE(std::string(step.from) + (step.forward ? " forward" : " back"));
    FocusWin* from = nullptr;
    for (FocusWin* window : {a, b, c, d, e, g, i}) {
      if (window->Text().Value().Std() == step.from) from = window;
    }
    ASSERT_NE(from, nullptr);
    SetFocus(from->NativeWindow());
    from->MoveFocus(step.forward);
    EXPECT_EQ(Focused(), step.to);
  }
  // Shown again and enabled again, the controls take their places.
  EnableWindow(d->NativeWindow(), TRUE);
  e->Parent()->Shown().SetValue(true);
  EXPECT_EQ(Names(a->FocusOrder()), "ABDEI");
}

TEST_F(WinFocusTest, TheTabKeyMovesOnFromAControlAndFromAWindowThatTakesNoFocus) {
  SetFocus(a->NativeWindow());
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(Focused(), "B");
  driver.Press(VK_TAB, {VK_SHIFT});
  driver.RunUntilIdle();
  EXPECT_EQ(Focused(), "A");
  // A window the focus came to by a click leads into the order: Tab to the
  // first control, Shift+Tab to the last.
  SetFocus(c->NativeWindow());
  driver.Press(VK_TAB);
  driver.RunUntilIdle();
  EXPECT_EQ(Focused(), "A");
  SetFocus(c->NativeWindow());
  driver.Press(VK_TAB, {VK_SHIFT});
  driver.RunUntilIdle();
  EXPECT_EQ(Focused(), "I");
}

// Activated, a window gives the keyboard to the first control of its frame
// that takes typing, else to the first control, unless one of its controls
// has it already; a framed window inside does the same with its own.
TEST_F(WinFocusTest, ActivatingGivesTheKeyboardToTheFirstTypingControl) {
  SetFocus(host->NativeWindow());
  host->Activate();
  EXPECT_EQ(Focused(), "A");
  b->typing = true;
  SetFocus(host->NativeWindow());
  host->Activate();
  EXPECT_EQ(Focused(), "B");
  SetFocus(i->NativeWindow());
  host->Activate();
  EXPECT_EQ(Focused(), "I");
  g->Parent()->Activate();
  EXPECT_EQ(Focused(), "G");
}

// A control activated (shown by its ShowEvent with activation, as a command
// hands the user the place to work in) takes the keyboard itself, from
// another control of its frame that had it; one that takes no focus, or is
// disabled, leaves it where it is.
TEST_F(WinFocusTest, AnActivatedControlTakesTheKeyboardItself) {
  const struct {
    FocusWin* control;
    const char* focused;
  } cases[] = {{b, "B"}, {i, "I"}, {c, "A"}, {d, "A"}};
  for (const auto& step : cases) {
    SCOPED_TRACE(step.control->Text().Value().Std());
    SetFocus(a->NativeWindow());
    step.control->Activate();
    EXPECT_EQ(Focused(), step.focused);
  }
}

// Escape closes the window with a frame of its own that holds the focus,
// as its close box does, once the key comes up; in a window without one
// the key goes on to the key list.
TEST_F(WinFocusTest, EscapeClosesTheFramedWindowThatHasTheKeyboard) {
  ZcWin* framed = g->Parent();
  SetFocus(g->NativeWindow());
  driver.Press(VK_ESCAPE);
  driver.RunUntilIdle();
  EXPECT_FALSE(framed->Shown().Value());
  EXPECT_FALSE(IsWindowVisible(framed->NativeWindow()));
  SetFocus(a->NativeWindow());
  driver.Press(VK_ESCAPE);
  driver.RunUntilIdle();
  EXPECT_EQ(Focused(), "A");
  EXPECT_TRUE(host->Shown().Value());
}

// A release of Escape whose press went to another window (a box over this
// one that the press closed) closes nothing: the window acts only on a
// press and release of its own, and the release goes on as any other.
TEST_F(WinFocusTest, AnEscapeReleaseWithoutItsPressClosesNothing) {
  ZcWin* framed = g->Parent();
  SetFocus(a->NativeWindow());
  driver.KeyDown(VK_ESCAPE);
  driver.RunUntilIdle();
  SetFocus(g->NativeWindow());
  driver.KeyUp(VK_ESCAPE);
  driver.RunUntilIdle();
  EXPECT_TRUE(framed->Shown().Value());
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  driver.Press(VK_ESCAPE);
  driver.RunUntilIdle();
  EXPECT_FALSE(framed->Shown().Value());
}

}  // namespace
