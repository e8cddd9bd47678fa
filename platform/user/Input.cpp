// Focus, activation, mouse capture, keyboard state, cursors, and the input
// that arrives from the display.
//
// Key messages carry the generic virtual-key code (VK_SHIFT, VK_CONTROL,
// VK_MENU for either side), the key's set-1 scan code in bits 16-23 and the
// extended bit 24. A key pressed while Alt is held (without Ctrl), Alt
// itself and F10 come as WM_SYSKEYDOWN/WM_SYSKEYUP with the context bit 29
// set while Alt is down. GetKeyState follows the key messages as they are
// taken from the queue; GetAsyncKeyState follows the input at once.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/DisplayInput.h"
#include "platform/gdi/RectOps.h"
#include "platform/user/PartShown.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

bool InSubtree(HWND candidate, const ZuWindow& root) {
  for (ZuWindow* w = ZuGet(candidate); w != nullptr; w = w->IsChild() ? ZuGet(w->parent) : nullptr)
    if (w->handle == root.handle) return true;
  return false;
}

// Another top-level window to activate when the active one goes: its owner
// when visible, else the topmost visible one.
HWND NextActive(HWND leaving) {
  const ZuWindow* w = ZuGet(leaving);
  if (w && w->owner) {
    const ZuWindow* owner = ZuGet(w->owner);
    if (owner && owner->Visible() && !owner->destroying) return owner->handle;
  }
  for (HWND top : ZuGlobal().topLevels) {
    const ZuWindow* t = ZuGet(top);
    if (top != leaving && t && t->Visible() && !t->destroying && !(t->exStyle & WS_EX_NOACTIVATE)) return top;
  }
  return nullptr;
}

void SetKey(BYTE* keys, UINT vk, bool down) {
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // a press flips the toggle state
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The side-specific code of a generic modifier, from its scan code.
UINT SidedKey(UINT vk, UINT scan, bool extended) {
  switch (vk) {
    case VK_SHIFT: return scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return 0;
  }
}

UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Sets a key in a state table, keeping the generic modifier in step with
// its two sides.
void ApplyKey(BYTE* keys, UINT generic, UINT sided, bool down) {
  if (sided == 0) {
    SetKey(keys, generic, down);
    return;
  }
  SetKey(keys, sided, down);
  UINT left = 0, right = 0;
  switch (generic) {
    case VK_SHIFT: left = VK_LSHIFT; right = VK_RSHIFT; break;
    case VK_CONTROL: left = VK_LCONTROL; right = VK_RCONTROL; break;
    default: left = VK_LMENU; right = VK_RMENU; break;
  }
  SetKey(keys, generic, ((keys[left] | keys[right]) & 0x80) != 0);
}

WPARAM MouseKeyFlags() {
  const BYTE* keys = ZuGlobal().asyncKeys;
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

// The window that pointer input at a screen point goes to, the point in its
// client coordinates, and the part of it under the point: HTCLIENT in its
// client area and always under the capture; on its frame, what its
// WM_NCHITTEST answers. Null where the input goes nowhere.
ZuWindow* MouseTarget(POINT screen, POINT& client, LRESULT& hit) {
  ZuState& state = ZuGlobal();
  hit = HTCLIENT;
  ZuWindow* w = state.capture ? ZuGet(state.capture) : nullptr;
  if (w == nullptr) {
    w = ZuGet(WindowFromPoint(screen));
    if (w == nullptr) return nullptr;
    const POINT origin = ZuClientScreenOrigin(*w);
    const RECT clientRect{0, 0, w->ClientWidth(), w->ClientHeight()};
    if (!ZgContains(clientRect, screen.x - origin.x, screen.y - origin.y)) {
      const HWND hwnd = w->handle;
      hit = ZuCallProc(*w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
      w = ZuGet(hwnd);
      if (w == nullptr || hit <= HTNOWHERE) return nullptr;
      if (hit != HTCLIENT) {
        client = screen;  // frame messages carry screen coordinates
        return w;
      }
    }
  }
  const POINT origin = ZuClientScreenOrigin(*w);
  client = POINT{screen.x - origin.x, screen.y - origin.y};
  return w;
}

// The pointer is now over `target`'s client area (null: over no window's):
// the window that tracks the pointer's leave (TrackMouseEvent) hears it once
// the pointer is over another.
void PointerOver(ZuState& state, HWND target) {
  if (state.trackLeave && state.trackLeave != target) {
    ZuPostInput(state.trackLeave, WM_MOUSELEAVE, 0, 0);
    state.trackLeave = nullptr;
  }
  state.hover = target;
}

LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

struct ButtonMessages {
  UINT vk, down, up, doubleClick;
};
// The frame's messages are the client's less this.
constexpr UINT kNonClientOffset = WM_MOUSEMOVE - WM_NCMOUSEMOVE;
ButtonMessages MessagesOf(ZuMouseButton button) {
  switch (button) {
    case ZuMouseButton::Right: return {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case ZuMouseButton::Middle: return {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    default: return {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Activation and focus.

void ZuActivate(HWND hwnd, WORD how, bool byDisplay) {
  ZuState& state = ZuGlobal();
  if (hwnd == state.active) return;
  const HWND previous = state.active;
  state.active = hwnd;
  if (hwnd && !byDisplay) ZbCurrent().SurfaceActivated(hwnd);
  if (ZuWindow* old = ZuGet(previous)) {
    if (state.focus && InSubtree(state.focus, *old)) {
      // Given back when the window is active again (DefWindowProc).
      old->lastFocus = state.focus;
      const HWND lost = state.focus;
      state.focus = nullptr;
      if (ZuWindow* f = ZuGet(lost)) ZuCallProc(*f, WM_KILLFOCUS, 0, 0);
    }
    ZuCallProc(*old, WM_NCACTIVATE, FALSE, 0);
    if (ZuWindow* again = ZuGet(previous)) ZuCallProc(*again, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (ZuWindow* w = ZuGet(hwnd)) {
    ZuCallProc(*w, WM_NCACTIVATE, TRUE, 0);
    if (ZuWindow* again = ZuGet(hwnd)) ZuCallProc(*again, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(previous));
  }
}

// A window that goes away or hides gives up the focus, the activation and
// the capture it (or a window below it) holds.
void ZuForgetWindow(ZuWindow& w) {
  ZuState& state = ZuGlobal();
  if (state.capture && InSubtree(state.capture, w)) ReleaseCapture();
  if (state.trackLeave && InSubtree(state.trackLeave, w)) state.trackLeave = nullptr;
  if (state.hover && InSubtree(state.hover, w)) state.hover = nullptr;
  if (state.focus && InSubtree(state.focus, w)) {
    const HWND lost = state.focus;
    state.focus = nullptr;
    if (ZuWindow* f = ZuGet(lost)) ZuCallProc(*f, WM_KILLFOCUS, 0, 0);
  }
  if (!w.IsChild() && state.active == w.handle) ZuActivate(NextActive(w.handle), WA_ACTIVE);
}

HWND SetFocus(HWND hwnd) {
  ZuState& state = ZuGlobal();
  const HWND previous = state.focus;
  if (hwnd == nullptr) {
    state.focus = nullptr;
    if (ZuWindow* old = ZuGet(previous)) ZuCallProc(*old, WM_KILLFOCUS, 0, 0);
    return previous;
  }
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  if (hwnd == previous) return previous;
  ZuWindow* top = ZuTopLevelOf(w);
  if (top && state.active != top->handle) {
    ZuActivate(top->handle, WA_ACTIVE);
    if (state.focus == hwnd) return previous;
    if (ZuGet(hwnd) == nullptr) return nullptr;
  }
  const HWND before = state.focus;
  state.focus = hwnd;
  if (ZuWindow* old = ZuGet(before)) ZuCallProc(*old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (ZuWindow* now = ZuGet(hwnd); now && state.focus == hwnd)
    ZuCallProc(*now, WM_SETFOCUS, reinterpret_cast<WPARAM>(before), 0);
  return previous;
}

HWND GetFocus() { return ZuGlobal().focus; }

HWND SetActiveWindow(HWND hwnd) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return nullptr;
  const HWND previous = ZuGlobal().active;
  ZuActivate(ZuTopLevelOf(w)->handle, WA_ACTIVE);
  return previous;
}

HWND GetActiveWindow() { return ZuGlobal().active; }

HWND SetCapture(HWND hwnd) {
  ZuState& state = ZuGlobal();
  const HWND previous = state.capture;
  if (ZuGet(hwnd) == nullptr) return previous;
  state.capture = hwnd;
  if (previous && previous != hwnd)
    if (ZuWindow* old = ZuGet(previous)) ZuCallProc(*old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture() {
  ZuState& state = ZuGlobal();
  const HWND previous = state.capture;
  state.capture = nullptr;
  if (ZuWindow* old = ZuGet(previous)) ZuCallProc(*old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return ZuGlobal().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (track == nullptr || ZuGet(track->hwndTrack) == nullptr) return FALSE;
  ZuState& state = ZuGlobal();
  if (track->dwFlags & TME_CANCEL) {
    if (state.trackLeave == track->hwndTrack) state.trackLeave = nullptr;
    return TRUE;
  }
  if (track->dwFlags & TME_LEAVE) {
    state.trackLeave = track->hwndTrack;
    if (state.hover != track->hwndTrack) {
      ZuPost(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
      state.trackLeave = nullptr;
    }
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Keyboard state.

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const BYTE value = ZuGlobal().keys[vk];
  return static_cast<SHORT>(((value & 0x80) ? 0x8000 : 0) | (value & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return (ZuGlobal().asyncKeys[vk] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
  if (state == nullptr) return FALSE;
  std::memcpy(state, ZuGlobal().keys, 256);
  return TRUE;
}

void ZuUpdateKeyState(const MSG& msg) {
  BYTE* keys = ZuGlobal().keys;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      const UINT vk = static_cast<UINT>(msg.wParam) & 0xFF;
      // The input method took the key: the message names no key of its own.
      if (vk == VK_PROCESSKEY) return;
      const UINT scan = static_cast<UINT>((msg.lParam >> 16) & 0xFF);
      const bool extended = (msg.lParam & KF_EXTENDED_BIT) != 0;
      ApplyKey(keys, vk, SidedKey(vk, scan, extended), down);
      return;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: SetKey(keys, VK_LBUTTON, true); return;
    case WM_LBUTTONUP: SetKey(keys, VK_LBUTTON, false); return;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: SetKey(keys, VK_RBUTTON, true); return;
    case WM_RBUTTONUP: SetKey(keys, VK_RBUTTON, false); return;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: SetKey(keys, VK_MBUTTON, true); return;
    case WM_MBUTTONUP: SetKey(keys, VK_MBUTTON, false); return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Cursors.

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  // The system cursors are their resource ids; program cursors are not kept.
  return IS_INTRESOURCE(name) ? reinterpret_cast<HCURSOR>(const_cast<char*>(name)) : nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) { return reinterpret_cast<HICON>(const_cast<char*>(name)); }

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = ZuGlobal().cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  ZuState& state = ZuGlobal();
  const HCURSOR previous = state.currentCursor;
  if (cursor != previous) {
    state.currentCursor = cursor;
    ZbCurrent().CursorChanged(cursor);
  }
  return previous;
}

UINT GetDoubleClickTime() { return 500; }

// ---------------------------------------------------------------------------
// Input from the display.

void ZuInputMouseMove(POINT screen) {
  ZuState& state = ZuGlobal();
  state.cursor = screen;
  POINT client{0, 0};
  LRESULT hit = HTCLIENT;
  ZuWindow* w = MouseTarget(screen, client, hit);
  // Over a frame the pointer has left the client area.
  const HWND target = w && hit == HTCLIENT ? w->handle : nullptr;
  PointerOver(state, target);
  if (w == nullptr) return;
  if (hit != HTCLIENT) {
    ZuPostInput(w->handle, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointParam(client));
    return;
  }
  ZuPostInput(target, WM_MOUSEMOVE, MouseKeyFlags(), PointParam(client));
}

void ZuInputMouseLeave() { PointerOver(ZuGlobal(), nullptr); }

void ZuInputMouseButton(ZuMouseButton button, bool down, POINT screen) {
  ZuState& state = ZuGlobal();
  state.cursor = screen;
  const ButtonMessages m = MessagesOf(button);
  SetKey(state.asyncKeys, m.vk, down);
  POINT client{0, 0};
  LRESULT hit = HTCLIENT;
  ZuWindow* w = MouseTarget(screen, client, hit);
  if (w == nullptr) return;
  const HWND target = w->handle;
  const bool frame = hit != HTCLIENT;
  if (!down) {
    if (frame) {
      ZuPostInput(target, m.up - kNonClientOffset, static_cast<WPARAM>(hit), PointParam(client));
    } else {
      ZuPostInput(target, m.up, MouseKeyFlags(), PointParam(client));
    }
    return;
  }
  // A press activates an inactive top-level window first.
  ZuWindow* top = ZuTopLevelOf(w);
  if (top && top->handle != state.active && !(top->exStyle & WS_EX_NOACTIVATE)) ZuActivate(top->handle, WA_CLICKACTIVE, true);
  if (ZuGet(target) == nullptr) return;
  if (frame) {
    // Every press on a frame is a press: its double click is not used.
    ZuPostInput(target, m.down - kNonClientOffset, static_cast<WPARAM>(hit), PointParam(client));
    state.lastDownWindow = nullptr;
    return;
  }
  const uint64_t now = ZuNow();
  const bool doubleClick = (w->cls->style & CS_DBLCLKS) && state.lastDownWindow == target &&
                           state.lastDownMessage == m.down && now - state.lastDownTime <= GetDoubleClickTime() &&
                           std::abs(screen.x - state.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                           std::abs(screen.y - state.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  ZuPostInput(target, doubleClick ? m.doubleClick : m.down, MouseKeyFlags(), PointParam(client));
  // A third press starts a new click, not another double click.
  state.lastDownWindow = doubleClick ? nullptr : target;
  state.lastDownMessage = m.down;
  state.lastDownTime = now;
  state.lastDownPoint = screen;
}

// The wheel scrolls the window under the pointer (the one with the capture
// while there is one), as the display's own toolkit does, wherever the
// keyboard is; over its frame too, so a wheel over a scroll bar scrolls.
void ZuInputMouseWheel(int delta, POINT screen, bool across) {
  ZuState& state = ZuGlobal();
  state.cursor = screen;
  POINT client{0, 0};
  LRESULT hit = HTCLIENT;
  const ZuWindow* w = MouseTarget(screen, client, hit);
  if (w == nullptr) return;
  const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<int16_t>(delta)));
  ZuPostInput(w->handle, across ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, PointParam(screen));
}

namespace {

// A key going down or up, heard by the focus window as `heardAs` (the key
// itself, or VK_PROCESSKEY for a press the input method took).
void InputKey(UINT virtualKey, bool down, bool extended, UINT heardAs) {
  ZuState& state = ZuGlobal();
  const UINT generic = GenericKey(virtualKey & 0xFF);
  ZuKeyInfo info{generic, 0, false};
  ZuKeyInfoOf(virtualKey & 0xFF, info);
  info.extended = info.extended || extended;
  const bool wasDown = (state.asyncKeys[generic] & 0x80) != 0;
  const UINT sided = (virtualKey != generic) ? virtualKey : SidedKey(generic, info.scan, info.extended);
  ApplyKey(state.asyncKeys, generic, sided, down);

  const bool alt = (state.asyncKeys[VK_MENU] & 0x80) != 0;
  const bool ctrl = (state.asyncKeys[VK_CONTROL] & 0x80) != 0;
  HWND target = state.focus;
  bool system = (alt && !ctrl) || generic == VK_F10 || (generic == VK_MENU && !ctrl);
  if (target == nullptr) {
    target = state.active;
    system = true;  // with no focus window, keys go to the active window as system keys
  }
  // With no window at all, the key still moves the key state the messages
  // read leave (GetKeyState), in its place among them.
  if (ZuGet(target) == nullptr) target = nullptr;
  LPARAM data = 1 | (static_cast<LPARAM>(info.scan) << 16);
  if (info.extended) data |= KF_EXTENDED_BIT;
  if (alt && system) data |= KF_ALTDOWN_BIT;
  if (down ? wasDown : true) data |= KF_REPEAT_BIT;
  if (!down) data |= KF_UP_BIT;
  if (target != nullptr && target == state.focus) data |= kZuToTheFocusBit;
  const UINT message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  ZuPostInput(target, message, heardAs == 0 ? generic : heardAs, data);
}

}  // namespace

void ZuInputKey(UINT virtualKey, bool down, bool extended) { InputKey(virtualKey, down, extended, 0); }

void ZuInputKeyTaken(UINT virtualKey, bool extended) { InputKey(virtualKey, true, extended, VK_PROCESSKEY); }

void ZuAddressKeyboardInput(MSG& msg, bool taken) {
  const bool keyboard = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
                        msg.message == WM_SYSKEYUP || msg.message == WM_CHAR;
  if (!keyboard || (msg.lParam & kZuToTheFocusBit) == 0) return;
  const HWND focus = ZuGlobal().focus;
  if (ZuGet(focus) != nullptr) msg.hwnd = focus;
  if (taken) msg.lParam &= ~kZuToTheFocusBit;
}

void ZuInputText(const char* utf8, size_t size) {
  const HWND target = ZuGlobal().focus;
  if (utf8 == nullptr || ZuGet(target) == nullptr) return;
  for (size_t i = 0; i < size; ++i) {
    // A committed CR LF is one line break, as Enter is: the box puts its own
    // line end in for either byte.
    if (utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r') continue;
    ZuPostInput(target, WM_CHAR, static_cast<uint8_t>(utf8[i]), 1 | kZuToTheFocusBit);
  }
}

void ZuInputCloseRequest(HWND topLevel) {
  ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr) return;
  ZuPostInput(ZuTopLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

// Whether every top-level window lets the session end (WM_QUERYENDSESSION):
// each may first ask the user what it must, as at its close.
bool EveryWindowLetsTheSessionEnd() {
  const std::vector<HWND> tops = ZuGlobal().topLevels;
  for (HWND top : tops) {
    ZuWindow* w = ZuGet(top);
    if (w != nullptr && !w->destroying && ZuCallProc(*w, WM_QUERYENDSESSION, 0, 0) == FALSE) return false;
  }
  return true;
}

}  // namespace

bool ZuInputSurfaceDestroyed(HWND topLevel, bool hiddenFromOutside) {
  ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr || w->IsChild() || w->destroying || !(w->Visible() || hiddenFromOutside)) return false;
  const std::vector<HWND>& tops = ZuGlobal().topLevels;
  const bool othersShown = std::any_of(tops.begin(), tops.end(), [topLevel](HWND top) {
    const ZuWindow* other = ZuGet(top);
    return top != topLevel && other != nullptr && other->Visible() && other->owner == nullptr;
  });
  if (w->owner == nullptr && !othersShown) {
    // Off the screen already: the display shows it no more while the run ends.
    ShowWindow(topLevel, SW_HIDE);
    // The display is still there, so the windows may ask first (unsaved
    // text), in boxes of their own; one that refuses keeps the run going,
    // and the window comes back. A stop signal or the display's loss while
    // they ask ends the session all the same.
    if (!EveryWindowLetsTheSessionEnd()) {
      if (!ZuGlobal().sessionEnded && IsWindow(topLevel)) ShowWindow(topLevel, SW_SHOW);
      return false;
    }
    if (ZuGlobal().sessionEnded) return false;
    ZuInputEndSession();
    return true;
  } else if (w->style & WS_SYSMENU) {
    // Asked at once, not posted: still shown meanwhile, the window's new
    // surface would go on the screen at the display's next turn, and the
    // close would take it off again (under a window manager, whose map and
    // unmap of that brief showing come late, the unmap then took the
    // window's next showing as well). A close that asks first shows the
    // window while it asks, as a window manager's close does.
    SendMessageA(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    ShowWindow(topLevel, SW_HIDE);
  }
  return false;
}

void ZuInputSurfaceMapped(HWND topLevel, bool mapped) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  if (!w || w->destroyed || w->destroying || w->IsChild() || w->Visible() == mapped) return;
  // A modal dialog holds its owner disabled while the program waits on it:
  // hidden, nobody could answer it, so it is closed (as its close box does).
  const ZuWindow* owner = ZuGet(w->owner);
  if (!mapped && owner && (owner->style & WS_DISABLED) && (w->style & WS_SYSMENU)) {
    ZuInputCloseRequest(topLevel);
    return;
  }
  ShowWindow(topLevel, mapped ? SW_SHOWNA : SW_HIDE);
}

void ZuInputUserResize(HWND topLevel, int width, int height) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  if (!w || w->destroyed || w->IsChild()) return;
  MINMAXINFO info{};
  const SIZE screen = ZbCurrent().ScreenSize();
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
  info.ptMaxSize = POINT{screen.cx, screen.cy};
  ZuCallProc(*w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // A maximised window has the size the display gives it, framed its own
  // way: the layer's larger frame may take it past the tracking size.
  if (w->showState != ZuShowState::Maximized) {
    width = std::min<int>(width, info.ptMaxTrackSize.x);
    height = std::min<int>(height, info.ptMaxTrackSize.y);
  }
  width = std::max<int>(width, info.ptMinTrackSize.x);
  height = std::max<int>(height, info.ptMinTrackSize.y);
  SetWindowPos(topLevel, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ZuInputPartShownChanged(HWND topLevel) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  if (!w || w->destroyed || w->IsChild()) return;
  // Outer windows first, each asked while it is still there: a window may
  // change what lies inside it as it hears.
  std::vector<HWND> windows{topLevel};
  for (size_t next = 0; next < windows.size(); ++next) {
    for (HWND child = GetWindow(windows[next], GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      windows.push_back(child);
  }
  for (HWND window : windows) {
    if (IsWindow(window)) SendMessageA(window, ZU_WM_PARTSHOWNCHANGED, 0, 0);
  }
}

void ZuInputFrameShownChanged(HWND topLevel) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  if (w && !w->destroyed && !w->IsChild()) SendMessageA(topLevel, ZU_WM_FRAMESHOWNCHANGED, 0, 0);
}

void ZuInputUserMove(HWND topLevel, int x, int y) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  if (!w || w->destroyed || w->IsChild()) return;
  w->placedByDisplay = false;
  if (w->window.left == x && w->window.top == y) return;
  SetWindowPos(topLevel, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ZuPlacedByDisplay(HWND topLevel) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  return w && !w->destroyed && w->placedByDisplay;
}

void ZuInputWindowState(HWND topLevel, bool minimised, bool maximised) {
  const std::shared_ptr<ZuWindow> w = ZuHold(topLevel);
  // Showing it again would undo the layer's own hiding.
  if (!w || w->destroyed || w->destroying || w->IsChild() || !w->Visible()) return;
  const bool iconic = w->showState == ZuShowState::Minimized;
  if (minimised) {
    if (!iconic) ShowWindow(topLevel, SW_SHOWMINNOACTIVE);
    return;
  }
  if (!iconic && maximised == (w->showState == ZuShowState::Maximized)) return;
  ShowWindow(topLevel, maximised ? SW_SHOWMAXIMIZED : SW_RESTORE);
}

void ZuInputActivate(HWND topLevel, bool active) {
  ZuWindow* w = ZuGet(topLevel);
  if (w == nullptr || w->IsChild()) return;
  ZuState& state = ZuGlobal();
  if (active) {
    // A window that never activates (a drop-down list) may be handed the
    // keyboard by the display; the active window stays as it was.
    if (w->exStyle & WS_EX_NOACTIVATE) return;
    if (state.active != topLevel && w->Visible() && !(w->style & WS_DISABLED)) ZuActivate(topLevel, WA_ACTIVE, true);
    return;
  }
  if (state.active == topLevel) ZuActivate(nullptr, WA_INACTIVE, true);
}
