#include <algorithm>
#include <string>

#include "platform/backend/DisplayInput.h"
#include "platform/user/KeyTables.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using InputTest = WindowTest;

std::string NameOf(LPARAM keyData) {
  char name[20];
  GetKeyNameTextA(static_cast<LONG>(keyData), name, sizeof name);
  return name;
}

// The key message that pressing a key produces.
RecordedMessage PressedMessage(ZhDriver& driver, UINT vk, const std::vector<UINT>& held = {}) {
  for (UINT m : held) driver.KeyDown(m);
  Recorded().clear();
  driver.KeyDown(vk);
  driver.RunUntilIdle();
  RecordedMessage found{};
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      found = m;
      break;
    }
  driver.KeyUp(vk);
  for (auto it = held.rbegin(); it != held.rend(); ++it) driver.KeyUp(*it);
  driver.RunUntilIdle();
  return found;
}

TEST_F(InputTest, KeyMessagesCarryScanCodesExtendedBitsAndWindowsKeyNames) {
  struct Case {
    UINT vk;
    UINT scan;
    bool extended;
    const char* name;
  };
  const Case cases[] = {
      {VK_PRIOR, 0x49, true, "Page Up"},     {VK_NEXT, 0x51, true, "Page Down"}, {VK_ESCAPE, 0x01, false, "Esc"},
      {VK_F1, 0x3B, false, "F1"},            {VK_F12, 0x58, false, "F12"},      {VK_HOME, 0x47, true, "Home"},
      {VK_END, 0x4F, true, "End"},           {VK_LEFT, 0x4B, true, "Left"},     {VK_RIGHT, 0x4D, true, "Right"},
      {VK_DELETE, 0x53, true, "Delete"},     {VK_SPACE, 0x39, false, "Space"},  {'Q', 0x10, false, "Q"},
      {'Z', 0x2C, false, "Z"},               {VK_OEM_COMMA, 0x33, false, ","}, {VK_RCONTROL, 0x1D, true, "Right Ctrl"},
      {VK_LCONTROL, 0x1D, false, "Ctrl"},    {VK_LSHIFT, 0x2A, false, "Shift"}, {VK_RSHIFT, 0x36, false, "Right Shift"},
      {VK_NUMPAD7, 0x47, false, "Num 7"},    {VK_DECIMAL, 0x53, false, "Num Del"},
  };
  CreateTopLevel();
  driver->RunUntilIdle();
  for (const Case& c : cases) {
    const RecordedMessage m = PressedMessage(*driver, c.vk);
    ASSERT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN)) << c.name;
    EXPECT_EQ((m.lParam >> 16) & 0xFF, static_cast<LPARAM>(c.scan)) << c.name;
    EXPECT_EQ((m.lParam & KF_EXTENDED_BIT) != 0, c.extended) << c.name;
    EXPECT_EQ(m.lParam & 0xFFFF, 1) << c.name;  // repeat count
    EXPECT_EQ(NameOf(m.lParam), c.name);
  }
  // Side keys reach the window under their generic codes.
  EXPECT_EQ(PressedMessage(*driver, VK_RCONTROL).wParam, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_EQ(PressedMessage(*driver, VK_RSHIFT).wParam, static_cast<WPARAM>(VK_SHIFT));
  EXPECT_EQ(NameOf(0x1C << 16 | KF_EXTENDED_BIT), "Num Enter");
  EXPECT_EQ(NameOf(0x22 << 16 | KF_EXTENDED_BIT), "");  // the play key has no name
}

TEST_F(InputTest, AltCombinationsAndF10AreSystemKeys) {
  CreateTopLevel();
  driver->RunUntilIdle();
  const RecordedMessage altX = PressedMessage(*driver, 'X', {VK_LMENU});
  EXPECT_EQ(altX.message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_NE(altX.lParam & KF_ALTDOWN_BIT, 0);
  EXPECT_EQ(PressedMessage(*driver, VK_F10).message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_EQ(PressedMessage(*driver, VK_MENU).message, static_cast<UINT>(WM_SYSKEYDOWN));
  // Ctrl with Alt is an ordinary key.
  EXPECT_EQ(PressedMessage(*driver, 'P', {VK_LCONTROL, VK_LMENU}).message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(PressedMessage(*driver, 'Q', {VK_LCONTROL}).message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(InputTest, KeyStateFollowsTheMessagesReadAndBothSidesCount) {
  CreateTopLevel();
  driver->RunUntilIdle();
  driver->KeyDown(VK_RCONTROL);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);  // not read yet
  EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
  driver->RunUntilIdle();
  EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_NE(GetKeyState(VK_RCONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LCONTROL) & 0x8000, 0);
  driver->KeyUp(VK_RCONTROL);
  driver->Press(VK_CAPITAL);
  driver->RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

// Keys typed right after a click, before the program has read the click,
// go to the box the click gave the keyboard to: the characters an input
// method commits and the keys alike, and also where the queue was looked
// through for keys alone first (a look leaves them to be addressed as they
// are read).
TEST_F(InputTest, KeysUnreadAtAClickGoToWhatTheClickGaveTheKeyboardTo) {
  const HWND top = CreateTopLevel(300, 200);
  const auto box = [top](int y) {
    return CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, y, 200, 24, top, nullptr,
                           nullptr, nullptr);
  };
  const HWND first = box(10), second = box(60);
  const auto text = [](HWND edit) {
    char shown[64] = {};
    GetWindowTextA(edit, shown, sizeof shown);
    return std::string(shown);
  };
  for (const bool lookedAtFirst : {false, true}) {
    SCOPED_TRACE(lookedAtFirst ? "the keys looked at before the click was read" : "read in order");
    SetWindowTextA(first, "");
    SetWindowTextA(second, "");
    SetFocus(first);
    driver->RunUntilIdle();
    driver->Click(second, 5, 5);
    driver->TypeText("ab");
    driver->Press(VK_HOME);
    driver->Press(VK_DELETE);
    if (lookedAtFirst) {
      MSG peeked{};
      ASSERT_TRUE(PeekMessageA(&peeked, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE));
      EXPECT_EQ(peeked.hwnd, first) << "a character looked at goes to the focus as it is then";
      EXPECT_EQ(peeked.lParam & (1 << 26), 0) << "the queue's own mark on a message taken";
    }
    driver->RunUntilIdle();
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(text(first), "");
    EXPECT_EQ(text(second), "b");
  }
}

// Ctrl released while its release waited for a window that then went
// (the run it ended closed it): the key is up for GetKeyState too, so Escape
// and Tab mean themselves in the next window, not Ctrl+Escape.
TEST_F(InputTest, AKeyReleasedForAWindowThatWentIsUpAfterwards) {
  const HWND gone = CreateTopLevel();
  driver->RunUntilIdle();
  driver->KeyDown(VK_LCONTROL);
  driver->RunUntilIdle();
  ASSERT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
  driver->KeyUp(VK_LCONTROL);
  DestroyWindow(gone);
  CreateTopLevel();
  driver->RunUntilIdle();
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LCONTROL) & 0x8000, 0);
}

// Ctrl pressed for one window and, before that press was read, released for
// another window that then went: the key state takes the two in the order
// they were made, so Ctrl ends up, not held by the press read last.
TEST_F(InputTest, KeyTransitionsCountInInputOrderWhenALaterWindowWent) {
  const HWND first = CreateTopLevel();
  const HWND second = CreateTopLevel();
  SetActiveWindow(first);
  SetFocus(first);
  driver->RunUntilIdle();
  Recorded().clear();
  driver->KeyDown(VK_LCONTROL);
  SetActiveWindow(second);
  SetFocus(second);
  driver->KeyUp(VK_LCONTROL);
  DestroyWindow(second);
  driver->RunUntilIdle();
  const std::vector<UINT> firstGot = RecordedMessages(first);
  EXPECT_NE(std::find(firstGot.begin(), firstGot.end(), static_cast<UINT>(WM_KEYDOWN)), firstGot.end());
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
  EXPECT_EQ(GetKeyState(VK_LCONTROL) & 0x8000, 0);
}

TEST(Keyboard, ToAsciiForAUsLayout) {
  struct Case {
    UINT vk;
    bool shift, ctrl, caps;
    int count;
    WORD character;
  };
  const Case cases[] = {
      {'A', false, false, false, 1, 'a'}, {'A', true, false, false, 1, 'A'},  {'A', false, false, true, 1, 'A'},
      {'A', true, false, true, 1, 'a'},   {'A', false, true, false, 1, 1},     {'Q', false, true, false, 1, 17},
      {'1', true, false, false, 1, '!'},  {VK_OEM_COMMA, false, false, false, 1, ','},
      {VK_OEM_2, true, false, false, 1, '?'}, {VK_ESCAPE, false, false, false, 1, 27},
      {VK_RETURN, false, false, false, 1, '\r'}, {VK_BACK, false, false, false, 1, 8},
      {VK_F1, false, false, false, 0, 0}, {VK_PRIOR, false, false, false, 0, 0},
      {VK_MEDIA_STOP, false, false, false, 0, 0}, {VK_MEDIA_PLAY_PAUSE, false, false, false, 0, 0},
      {VK_NUMPAD5, false, false, false, 1, '5'}, {'1', false, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    BYTE keys[256] = {};
    if (c.shift) keys[VK_SHIFT] = 0x80;
    if (c.ctrl) keys[VK_CONTROL] = 0x80;
    if (c.caps) keys[VK_CAPITAL] = 0x01;
    WORD out = 0;
    EXPECT_EQ(ToAscii(c.vk, 0, keys, &out, 0), c.count) << c.vk;
    if (c.count) {
      EXPECT_EQ(out, c.character) << c.vk;
    }
  }
}

TEST(Keyboard, TheKeyTableGivesEachNamedKeyOneScanCode) {
  for (const ZuKeyEntry& a : ZuKeyTable()) {
    if (a.name == nullptr) continue;
    for (const ZuKeyEntry& b : ZuKeyTable()) {
      if (&a == &b || b.name == nullptr) continue;
      EXPECT_FALSE(a.scan == b.scan && a.extended == b.extended) << a.name << " / " << b.name;
    }
    EXPECT_EQ(MapVirtualKeyA(a.vk, MAPVK_VK_TO_VSC) == a.scan || a.vk == VK_RETURN, true) << a.name;
  }
}

TEST_F(InputTest, ClicksReachTheWindowUnderThePointInClientCoordinates) {
  const HWND top = CreateTopLevel(400, 300);
  const HWND child = CreateChild(top, 50, 60, 100, 80);
  driver->RunUntilIdle();
  Recorded().clear();
  driver->Click(top, 70, 75);
  driver->RunUntilIdle();
  std::vector<RecordedMessage> clicks;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) clicks.push_back(m);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].hwnd, child);
  EXPECT_EQ(GET_X_LPARAM(clicks[0].lParam), 20);
  EXPECT_EQ(GET_Y_LPARAM(clicks[0].lParam), 15);
  EXPECT_EQ(clicks[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(clicks[1].wParam & MK_LBUTTON, 0u);
}

TEST_F(InputTest, CaptureGetsPointsOutsideTheWindow) {
  const HWND top = CreateTopLevel(400, 300);
  const HWND child = CreateChild(top, 50, 60, 100, 80);
  driver->RunUntilIdle();
  SetCapture(child);
  Recorded().clear();
  driver->MouseUp(child, -5, 10);
  driver->RunUntilIdle();
  bool seen = false;
  for (const RecordedMessage& m : Recorded()) {
    if (m.message != WM_LBUTTONUP) continue;
    seen = true;
    EXPECT_EQ(m.hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(m.lParam), -5);
  }
  EXPECT_TRUE(seen);
  ReleaseCapture();
  EXPECT_EQ(RecordedMessages(child).back(), static_cast<UINT>(WM_CAPTURECHANGED));
  EXPECT_EQ(GetCapture(), nullptr);
}

// The wheel goes to the window under the pointer, wherever the keyboard is.
TEST_F(InputTest, WheelGoesToTheWindowUnderThePointerAndUpToTheParentAndLeavingIsTracked) {
  const HWND top = CreateTopLevel(400, 300);
  const HWND child = CreateChild(top, 50, 60, 100, 80);
  const HWND focused = CreateChild(top, 200, 60, 100, 80);
  driver->RunUntilIdle();
  SetFocus(focused);
  Recorded().clear();
  driver->Wheel(child, 5, 5, -WHEEL_DELTA);
  driver->RunUntilIdle();
  std::vector<std::pair<HWND, UINT>> wheel;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_MOUSEWHEEL) {
      wheel.emplace_back(m.hwnd, m.message);
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), -WHEEL_DELTA);
      POINT screen{5, 5};
      ClientToScreen(child, &screen);
      EXPECT_EQ(GET_X_LPARAM(m.lParam), screen.x);  // screen coordinates
    }
  EXPECT_EQ(wheel, (std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSEWHEEL}, {top, WM_MOUSEWHEEL}}));

  driver->MouseMove(child, 10, 10);
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, child, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  driver->RunUntilIdle();
  Recorded().clear();
  driver->MouseMove(top, 5, 5);
  driver->RunUntilIdle();
  EXPECT_EQ(RecordedMessages(child), (std::vector<UINT>{WM_MOUSELEAVE}));
}

// The pointer gone from every window of the layer (to another program's
// window, the desktop): the window tracking its leave hears it, once; from
// then on the pointer is over no window, so a new track is told at once.
TEST_F(InputTest, ThePointerLeavingEveryWindowIsHeardByTheWindowTrackingIt) {
  const HWND top = CreateTopLevel(400, 300);
  const HWND child = CreateChild(top, 50, 60, 100, 80);
  driver->RunUntilIdle();
  driver->MouseMove(child, 10, 10);
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, child, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  driver->RunUntilIdle();
  Recorded().clear();
  driver->MouseLeave();
  driver->MouseLeave();
  driver->RunUntilIdle();
  EXPECT_EQ(RecordedMessages(child), (std::vector<UINT>{WM_MOUSELEAVE}));
  EXPECT_TRUE(RecordedMessages(top).empty());
  Recorded().clear();
  ASSERT_TRUE(TrackMouseEvent(&track));
  driver->RunUntilIdle();
  EXPECT_EQ(RecordedMessages(child), (std::vector<UINT>{WM_MOUSELEAVE}));
}

TEST_F(InputTest, ADoubleClickComesAsDownUpDoubleClickUp) {
  const HWND top = CreateTopLevel();
  driver->RunUntilIdle();
  Recorded().clear();
  driver->DoubleClick(top, 10, 10);
  driver->RunUntilIdle();
  std::vector<UINT> buttons;
  for (UINT m : RecordedMessages(top))
    if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) buttons.push_back(m);
  EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // After the double-click time, two clicks are two clicks.
  Recorded().clear();
  driver->Click(top, 10, 10);
  driver->Advance(GetDoubleClickTime() + 1);
  driver->Click(top, 10, 10);
  driver->RunUntilIdle();
  for (UINT m : RecordedMessages(top)) EXPECT_NE(m, static_cast<UINT>(WM_LBUTTONDBLCLK));
}

TEST_F(InputTest, FocusAndActivationMessages) {
  const HWND first = CreateTopLevel();
  const HWND edit = CreateChild(first, 0, 0, 50, 20);
  const HWND second = CreateTopLevel();
  EXPECT_EQ(GetActiveWindow(), second);
  Recorded().clear();
  SetFocus(edit);
  std::vector<std::pair<HWND, UINT>> seen;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_ACTIVATE || m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS)
      seen.emplace_back(m.hwnd, m.message);
  const std::vector<std::pair<HWND, UINT>> expected = {{second, WM_KILLFOCUS}, {second, WM_ACTIVATE},
                                                       {first, WM_ACTIVATE},   {first, WM_SETFOCUS},
                                                       {first, WM_KILLFOCUS},  {edit, WM_SETFOCUS}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(GetActiveWindow(), first);
  DestroyWindow(edit);
  EXPECT_EQ(GetFocus(), nullptr);
  DestroyWindow(first);
  EXPECT_EQ(GetActiveWindow(), second);
}

// A window the display activates again (after a file chooser or another
// program had the keyboard) gives the keyboard back to the control that had
// it; a control hidden or gone meanwhile leaves it with the window.
TEST_F(InputTest, ReactivationGivesTheKeyboardBackToTheControlThatHadIt) {
  const HWND top = CreateTopLevel();
  const HWND edit = CreateChild(top, 0, 0, 50, 20);
  const HWND other = CreateChild(top, 0, 30, 50, 20);
  SetFocus(edit);
  ZuInputActivate(top, false);
  EXPECT_EQ(GetFocus(), nullptr);
  ZuInputActivate(top, true);
  EXPECT_EQ(GetFocus(), edit);

  ZuInputActivate(top, false);
  ShowWindow(edit, SW_HIDE);
  ZuInputActivate(top, true);
  EXPECT_EQ(GetFocus(), top);

  SetFocus(other);
  ZuInputActivate(top, false);
  DestroyWindow(other);
  ZuInputActivate(top, true);
  EXPECT_EQ(GetFocus(), top);
}

// The display's reports of a window's state: a shown window follows them;
// a window the layer hid keeps its state and stays hidden, as a window
// manager reports the maximised state gone (and back) while it withdraws a
// maximised window that the program closed. Its procedure paints only while
// it holds itself shown, as a framework window does, and the loop then
// waits all the same.
TEST_F(InputTest, TheDisplaysStateReportsMoveShownWindowsOnlyAndTheLoopWaits) {
  bool held = true;
  SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT || held) return false;
    result = 0;
    return true;
  });
  const HWND top = CreateTopLevel();
  driver->RunUntilIdle();
  const struct {
    const char* what;
    bool minimised;
    bool maximised;
    bool iconic;
    bool zoomed;
  } shown[] = {
      {"maximised", false, true, false, true},  {"restored", false, false, false, false},
      {"minimised", true, false, true, false},  {"back from the task bar", false, true, false, true},
      {"minimised again", true, true, true, false}, {"restored maximised", false, true, false, true},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.what);
    ZuInputWindowState(top, c.minimised, c.maximised);
    driver->RunUntilIdle();
    EXPECT_TRUE(IsWindowVisible(top));
    EXPECT_EQ(IsIconic(top) != FALSE, c.iconic);
    EXPECT_EQ(IsZoomed(top) != FALSE, c.zoomed);
  }

  // Closed while maximised: hidden by the program, its procedure holding it
  // hidden from then on.
  ShowWindow(top, SW_HIDE);
  held = false;
  driver->RunUntilIdle();
  Recorded().clear();
  const std::pair<bool, bool> withdrawn[] = {{false, false}, {false, true}, {true, false}, {false, false}};
  for (const auto& [minimised, maximised] : withdrawn) ZuInputWindowState(top, minimised, maximised);
  driver->RunUntilIdle(50);
  EXPECT_FALSE(driver->HitLimit());
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_TRUE(IsZoomed(top));
  for (UINT m : RecordedMessages(top)) {
    EXPECT_NE(m, static_cast<UINT>(WM_SHOWWINDOW));
    EXPECT_NE(m, static_cast<UINT>(WM_SIZE));
  }

  // Shown again by the program while its procedure still will not paint:
  // one WM_PAINT, then the loop waits.
  Recorded().clear();
  ShowWindow(top, SW_SHOWNA);
  driver->RunUntilIdle(50);
  EXPECT_FALSE(driver->HitLimit());
  const std::vector<UINT> afterShow = RecordedMessages(top);
  EXPECT_EQ(std::count(afterShow.begin(), afterShow.end(), static_cast<UINT>(WM_PAINT)), 1);
  DestroyWindow(top);
  ZuInputWindowState(top, false, false);  // a late report of a window that is gone
}

TEST_F(InputTest, MenuCommandsAndCloseRequests) {
  const HWND top = CreateTopLevel();
  const HMENU bar = CreateMenu();
  const HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 32116, "Set original file...");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING | MF_GRAYED, 32117, "Disabled");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  RECT before{};
  GetClientRect(top, &before);
  ASSERT_TRUE(SetMenu(top, bar));
  RECT after{};
  GetClientRect(top, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));

  EXPECT_EQ(CheckMenuItem(bar, 32116, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(GetMenuState(bar, 32116, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetMenuItemID(file, 0), 32116u);
  char text[32];
  GetMenuStringA(bar, 32116, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Set original file...");
  // Inserting before a command finds it in its pop-up; removing takes it out.
  EXPECT_TRUE(InsertMenuA(bar, 32116, MF_BYCOMMAND | MF_STRING, 32118, "Inserted"));
  EXPECT_EQ(GetMenuItemID(file, 0), 32118u);
  EXPECT_FALSE(InsertMenuA(bar, 4242, MF_BYCOMMAND | MF_STRING, 32119, "Nowhere"));
  EXPECT_TRUE(RemoveMenu(bar, 32118, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_FALSE(RemoveMenu(bar, 32118, MF_BYCOMMAND));
  const HMENU loose = CreatePopupMenu();
  EXPECT_TRUE(DestroyMenu(loose));
  EXPECT_FALSE(IsMenu(loose));
  EXPECT_FALSE(DestroyMenu(loose));

  driver->RunUntilIdle();
  Recorded().clear();
  EXPECT_TRUE(driver->MenuCommand(top, 32116));
  EXPECT_FALSE(driver->MenuCommand(top, 32117));
  EXPECT_FALSE(driver->MenuCommand(top, 4242));
  driver->RunUntilIdle();
  std::vector<UINT> menuMessages;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_INITMENU || m.message == WM_INITMENUPOPUP || m.message == WM_COMMAND) {
      menuMessages.push_back(m.message);
      if (m.message == WM_COMMAND) {
        EXPECT_EQ(LOWORD(m.wParam), 32116);
      }
    }
  EXPECT_EQ(menuMessages, (std::vector<UINT>{WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));

  driver->RequestClose(top);
  driver->RunUntilIdle();
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsMenu(bar));  // the menu bar goes with its window
  const std::vector<UINT> all = RecordedMessages(top);
  EXPECT_NE(std::find(all.begin(), all.end(), static_cast<UINT>(WM_CLOSE)), all.end());
}

// A window another program unmaps is hidden: no click or key reaches it,
// and the display putting it back, or the program, shows it again. Neither
// it nor a minimised window is found under a point of its rectangle.
TEST_F(InputTest, AWindowAnotherProgramUnmapsIsHiddenUntilItComesBack) {
  const HWND main = CreateTopLevel(400, 300);
  const HWND owned = CreateWindowExA(0, kRecordingClass, "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40,
                                     50, 200, 150, main, nullptr, nullptr, nullptr);
  const HWND box = CreateChild(owned, 10, 10, 80, 30);
  driver->RunUntilIdle();
  SetFocus(box);
  RECT boxRect{};
  GetWindowRect(box, &boxRect);
  const POINT inside{(boxRect.left + boxRect.right) / 2, (boxRect.top + boxRect.bottom) / 2};  // over the main one
  ASSERT_EQ(WindowFromPoint(inside), box);
  ASSERT_EQ(GetActiveWindow(), owned);

  ZuInputSurfaceMapped(owned, false);
  driver->RunUntilIdle();
  EXPECT_FALSE(IsWindowVisible(owned));
  EXPECT_EQ(WindowFromPoint(inside), main);
  EXPECT_NE(GetFocus(), box);
  EXPECT_EQ(GetActiveWindow(), main);
  Recorded().clear();
  driver->Click(main, 80, 80);
  driver->RunUntilIdle();
  EXPECT_TRUE(RecordedMessages(owned).empty());
  EXPECT_TRUE(RecordedMessages(box).empty());

  ZuInputSurfaceMapped(owned, true);
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_EQ(GetActiveWindow(), main);  // shown again without the activation
  EXPECT_EQ(WindowFromPoint(inside), box);
  ZuInputSurfaceMapped(owned, false);
  ShowWindow(owned, SW_SHOW);  // the program shows it again
  EXPECT_TRUE(IsWindowVisible(owned));
  EXPECT_EQ(WindowFromPoint(inside), box);

  ShowWindow(owned, SW_SHOWMINNOACTIVE);
  EXPECT_EQ(WindowFromPoint(inside), main);
}

// A window whose window another program destroyed goes as the window
// manager's close takes it: asked to close when it has a close box, hidden
// when it has none; the last window of the program on the screen ends the
// session in order instead (every window hears WM_ENDSESSION, every loop
// ends), whatever windows it owns, once every window has let it end
// (WM_QUERYENDSESSION): one that refuses keeps the run going, and the last
// window is shown again.
TEST_F(InputTest, AWindowAnotherProgramDestroysClosesAndTheLastEndsTheSession) {
  const HWND main = CreateTopLevel(400, 300);
  const auto ownedBy = [](HWND owner, DWORD style) {
    return CreateWindowExA(0, kRecordingClass, "Owned", style | WS_VISIBLE, 40, 50, 200, 150, owner, nullptr, nullptr,
                           nullptr);
  };
  const HWND closable = ownedBy(main, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  const HWND popup = ownedBy(main, WS_POPUP);
  const HWND second = CreateTopLevel(200, 100);
  driver->RunUntilIdle();
  Recorded().clear();

  ZuInputSurfaceDestroyed(closable, false);
  ZuInputSurfaceDestroyed(popup, false);
  driver->RunUntilIdle();
  EXPECT_FALSE(IsWindow(closable));  // its close went to the default procedure
  const std::vector<UINT> heard = RecordedMessages(closable);
  EXPECT_NE(std::find(heard.begin(), heard.end(), static_cast<UINT>(WM_CLOSE)), heard.end());
  EXPECT_TRUE(IsWindow(popup));
  EXPECT_FALSE(IsWindowVisible(popup));

  // Another window of its own is still on the screen: the main window closes.
  const HWND owned = ownedBy(main, WS_POPUP | WS_CAPTION | WS_SYSMENU);
  driver->RunUntilIdle();
  SetHandler([](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    return message == WM_CLOSE;  // kept open: the close only asks
  });
  Recorded().clear();
  ZuInputSurfaceDestroyed(main, false);
  driver->RunUntilIdle();
  const std::vector<UINT> asked = RecordedMessages(main);
  EXPECT_NE(std::find(asked.begin(), asked.end(), static_cast<UINT>(WM_CLOSE)), asked.end());
  EXPECT_FALSE(driver->QuitPending());

  // Now it is the last (the window it owns does not count): the session
  // ends, unless a window refuses.
  ShowWindow(second, SW_HIDE);
  SetHandler([](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    result = FALSE;
    return message == WM_QUERYENDSESSION;
  });
  EXPECT_FALSE(ZuInputSurfaceDestroyed(main, false));
  EXPECT_FALSE(driver->QuitPending());
  EXPECT_TRUE(IsWindowVisible(main));
  SetHandler(nullptr);
  Recorded().clear();
  EXPECT_TRUE(ZuInputSurfaceDestroyed(main, false));
  EXPECT_TRUE(driver->QuitPending());
  EXPECT_FALSE(IsWindowVisible(main));
  for (const HWND window : {main, owned, second}) {
    const std::vector<UINT> ended = RecordedMessages(window);
    EXPECT_NE(std::find(ended.begin(), ended.end(), static_cast<UINT>(WM_ENDSESSION)), ended.end());
  }
}

// A hidden window whose window another program destroys: one that program
// had taken off the screen goes as a shown one would (the last ends the
// session); one the program hides itself only changes its display window.
TEST_F(InputTest, AHiddenWindowAnotherProgramDestroysGoesOnlyIfThatProgramHidIt) {
  const HWND main = CreateTopLevel(400, 300);
  const HWND closable = CreateWindowExA(0, kRecordingClass, "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                        40, 50, 200, 150, main, nullptr, nullptr, nullptr);
  driver->RunUntilIdle();
  ShowWindow(closable, SW_HIDE);
  ZuInputSurfaceDestroyed(closable, false);
  driver->RunUntilIdle();
  EXPECT_TRUE(IsWindow(closable));

  ShowWindow(closable, SW_SHOW);
  ZuInputSurfaceMapped(closable, false);
  ZuInputSurfaceDestroyed(closable, true);
  driver->RunUntilIdle();
  EXPECT_FALSE(IsWindow(closable));

  ZuInputSurfaceMapped(main, false);
  EXPECT_FALSE(driver->QuitPending());
  ZuInputSurfaceDestroyed(main, true);
  EXPECT_TRUE(driver->QuitPending());
}

TEST_F(InputTest, AltF4ClosesTheWindowThroughTheSystemCommand) {
  const HWND top = CreateTopLevel();
  driver->RunUntilIdle();
  driver->Press(VK_F4, {VK_LMENU});
  driver->RunUntilIdle();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(InputTest, MessageBoxesAreAnsweredFromTheScript) {
  const HWND top = CreateTopLevel();
  driver->AnswerNextBox(IDNO);
  EXPECT_EQ(MessageBoxA(top, "The text has changed.\nWould you like to save your changes?", "Note!",
                        MB_YESNOCANCEL | MB_ICONQUESTION),
            IDNO);
  // Unscripted boxes take their default button.
  EXPECT_EQ(MessageBoxA(nullptr, "Update file not found!", "Note", MB_OK | MB_ICONINFORMATION | MB_HELP), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "?", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
  const auto& boxes = driver->Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, top);
  EXPECT_EQ(boxes[0].caption, "Note!");
  EXPECT_EQ(boxes[0].text, "The text has changed.\nWould you like to save your changes?");
  EXPECT_EQ(boxes[0].style, 0x23u);
  EXPECT_EQ(boxes[1].style, 0x4040u);
  EXPECT_EQ(boxes[2].caption, "Error");
}

}  // namespace
