// The mouse buttons of a plain window: the click codes with their points and
// bounds, and a left press taking the focus and keeping the pop-up help away.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/WinHostTest.h"
#include "tests/ui/UiDriver.h"
#include "ui/win/ZcWin.h"

namespace {

// Records the codes it is handed.
class HearingWin : public ZcWin {
 public:
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool) override {
    heard.push_back(CodeChars(code));
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> heard;
};

TEST(WinMouseTest, ALeftReleaseInsideClicksAndARightPressClicksAnywhere) {
  struct Case {
    const char* name;
    bool right;
    ZcPoint point;
    std::vector<std::string> sends;
  };
  // A 200 x 100 window: both far edges still count for the left release.
  const Case cases[] = {
      {"far corner", false, {200, 100}, {"CkEv=200,100"}},
      {"origin", false, {0, 0}, {"CkEv=0,0"}},
      {"past the right edge", false, {201, 0}, {}},
      {"past the bottom edge", false, {0, 101}, {}},
      {"left of the window", false, {-1, 5}, {}},
      {"above the window", false, {5, -1}, {}},
      {"right press outside", true, {500, -3}, {"RcEv=500,-3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiEventTap tap({ZcFourCC("CkEv"), ZcFourCC("RcEv")});
    HearingWin win;
    win.Size().Value() = ZcPoint(200, 100);
    win.ClickEvent().SetValue(ZcFourCC("CkEv"));
    win.RightClickEvent().SetValue(ZcFourCC("RcEv"));
    // The window sends as itself, so it never hears its own clicks.
    ZcEventQue::Get()->AddRecipient(ZcFourCC("CkEv"), &win, 5);
    ZcEventQue::Get()->AddRecipient(ZcFourCC("RcEv"), &win, 5);
    if (c.right) {
      win.OnRightDown(c.point.x, c.point.y, 0);
    } else {
      win.OnLeftUp(c.point.x, c.point.y, 0);
    }
    EXPECT_EQ(tap.Sends(), c.sends);
    EXPECT_TRUE(win.heard.empty());
  }
  // No codes: nothing is sent.
  UiEventTap tap({kNilID});
  ZcWin win;
  win.Size().Value() = ZcPoint(200, 100);
  win.OnLeftUp(5, 5, 0);
  win.OnRightDown(5, 5, 0);
  EXPECT_TRUE(tap.Sends().empty());
}

using WinMouseNativeTest = WinHostTest;

TEST_F(WinMouseNativeTest, ClicksOnTheNativeWindowRaiseTheCodes) {
  ZcWin* child = AddWindow(*host);
  child->Create(false);
  child->ClickEvent().SetValue(ZcFourCC("CkEv"));
  child->RightClickEvent().SetValue(ZcFourCC("RcEv"));
  UiEventTap tap({ZcFourCC("CkEv"), ZcFourCC("RcEv")});
  driver.Click(child->NativeWindow(), 30, 40);
  driver.Click(child->NativeWindow(), 7, 8, ZuMouseButton::Right);
  driver.RunUntilIdle();
  EXPECT_EQ(tap.Sends(), (std::vector<std::string>{"CkEv=30,40", "RcEv=7,8"}));
}

TEST_F(WinMouseNativeTest, ALeftPressTakesTheFocusUnlessInactiveAndSilencesTheHelp) {
  struct Case {
    const char* name;
    ZcWindowFrameStyle style;
    bool focused;
  };
  const Case cases[] = {
      {"plain child", ZcWindowFrameStyle::kNone, true},
      {"inactive tool window", ZcWindowFrameStyle::kToolInactive, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcWin* child = AddWindow(*host, ZcPoint(10, 20), ZcPoint(300, 200), c.style);
    child->Create(false);
    HWND window = child->NativeWindow();
    ASSERT_NE(window, nullptr);
    SetFocus(frame);
    SetTimer(window, 31413, 650, nullptr);
    child->HoverTimerRunning() = true;
    child->OnLeftDown(3, 4, 0);
    EXPECT_EQ(GetFocus() == window, c.focused);
    EXPECT_TRUE(child->PopupHelpSuppressed());
    EXPECT_FALSE(child->HoverTimerRunning());
    // The help timer is gone.
    EXPECT_FALSE(KillTimer(window, 31413));
  }
  // Without a native window only the flag is set; the timer flag stays.
  ZcWin loose;
  loose.HoverTimerRunning() = true;
  loose.OnLeftDown(0, 0, 0);
  EXPECT_TRUE(loose.PopupHelpSuppressed());
  EXPECT_TRUE(loose.HoverTimerRunning());
}

}  // namespace
