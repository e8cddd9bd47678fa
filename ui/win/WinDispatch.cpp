// The window procedure of every window class: one table turns each message
// the framework takes into a call of the window's own operation; every other
// message, and those a rule leaves alone, get the default handling.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcKeys.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/WinTimerIDs.h"
#include "ui/win/ZcWin.h"

namespace {

// The main window's smallest size while the user sizes it.
constexpr ZcPoint kMainMinimum(802, 288);

// A point of a message: the signed 16-bit halves of lParam, since a window
// holding the capture gets points left of and above itself.
ZcPoint PointOf(LPARAM lParam) { return ZcPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

uint32_t KeysOf(WPARAM wParam) { return static_cast<uint32_t>(wParam); }

struct Message {
  HWND window;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;

  LRESULT Default() const { return DefWindowProcA(window, id, wParam, lParam); }
};

using Handler = LRESULT (*)(ZcWin&, const Message&);

LRESULT OnMove(ZcWin& win, const Message& m) {
  const ZcPoint point = PointOf(m.lParam);
  win.OnMove(point.x, point.y);
  return 0;
}

LRESULT OnSize(ZcWin& win, const Message& m) {
  if (ForwardsSizeMessages(win.FrameStyle().Value())) {
    const ZcPoint size = PointOf(m.lParam);
    const ZcPoint old = win.Size().Value();
    win.OnSize(0, size.x, size.y, old.x, old.y);
  }
  return m.Default();
}

LRESULT OnFocusGained(ZcWin& win, const Message& m) {
  win.OnFocus(true);
  return m.Default();
}

LRESULT OnFocusLost(ZcWin& win, const Message& m) {
  win.OnFocus(false);
  return m.Default();
}

// A window of its own (Program Update, the Image View) that loses the
// activation takes its helps back, as the main window does.
LRESULT OnActivate(ZcWin& win, const Message& m) {
  if (LOWORD(m.wParam) == WA_INACTIVE) ZcWin::TopLevelDeactivated(m.window);
  return OnFocusGained(win, m);
}

LRESULT OnPaint(ZcWin& win, const Message& m) {
  // The system paints its own client area.
  if (win.FrameStyle().Value() == ZcWindowFrameStyle::kMdiClient) return m.Default();
  win.Paint(false);
  return 0;
}

// Closing only hides: the window can be shown again through its ShowEvent.
LRESULT OnClose(ZcWin& win, const Message& /*m*/) {
  const ZcID showEvent = win.ShowEvent().Value();
  if (showEvent != kNilID) {
    // No sender, so the window's own subscription hides it as well.
    const ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false));
    ZcEventQue::Get()->Send(showEvent, nullptr, payload, false);
  } else {
    win.SetShown(false);
  }
  return 0;
}

// A window the user sizes is never made so small that a control of its
// layout is cut off or hidden: its least client area, with the frame's
// borders and caption, unless the layout sets a smallest size of its own.
LRESULT OnGetMinMaxInfo(ZcWin& win, const Message& m) {
  auto* info = reinterpret_cast<MINMAXINFO*>(m.lParam);
  const ZcPoint min = win.Min().Value();
  ZcPoint answer;
  if (min.x != 0 || min.y != 0) {
    answer = min;
  } else if (win.FrameStyle().Value() == ZcWindowFrameStyle::kMain) {
    answer = kMainMinimum;
  } else if ((GetWindowLongA(m.window, GWL_STYLE) & WS_THICKFRAME) != 0) {
    const LRESULT result = m.Default();
    RECT outer{};
    RECT client{};
    GetWindowRect(m.window, &outer);
    GetClientRect(m.window, &client);
    const ZcPoint least = win.LeastClientSize();
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, least.x + (outer.right - outer.left) - client.right);
    info->ptMinTrackSize.y =
        std::max<LONG>(info->ptMinTrackSize.y, least.y + (outer.bottom - outer.top) - client.bottom);
    return result;
  } else {
    return m.Default();
  }
  info->ptMinTrackSize.x = answer.x;
  info->ptMinTrackSize.y = answer.y;
  return 0;
}

LRESULT OnKey(const Message& m, bool keyUp) {
  ZcKeys* keys = GetKeys();
  if (keys->HandleKeyMessage(static_cast<uint32_t>(m.wParam), static_cast<uint32_t>(m.lParam), keyUp)) return 1;
  return m.Default();
}
// The window's own keys (a control's Tab, Space, Enter) come before the
// key list.
LRESULT OnKeyDown(ZcWin& win, const Message& m) {
  if (win.OnControlKey(static_cast<uint32_t>(m.wParam), false)) return 0;
  return OnKey(m, false);
}
LRESULT OnKeyUp(ZcWin& win, const Message& m) {
  if (win.OnControlKey(static_cast<uint32_t>(m.wParam), true)) return 0;
  return OnKey(m, true);
}

LRESULT OnTimer(ZcWin& win, const Message& m) {
  if (m.wParam == kPopupHelpTimer) {
    win.ShowPopupHelp();
  } else if (m.wParam == kRepeatTimer) {
    win.OnRepeatTimer();
  } else {
    // Every subscriber hears the tick, the window's own subscription included.
    ZcEventQue::Get()->Send(win.TimerCode(), nullptr, ZcPtr<ZcEventData>(), false);
  }
  return 0;
}

// Request in the low half, position in the signed high half.
LRESULT OnHScroll(ZcWin& win, const Message& m) {
  win.OnHScroll(LOWORD(m.wParam), static_cast<int16_t>(HIWORD(m.wParam)), m.lParam);
  return 0;
}
LRESULT OnVScroll(ZcWin& win, const Message& m) {
  win.OnVScroll(LOWORD(m.wParam), static_cast<int16_t>(HIWORD(m.wParam)), m.lParam);
  return 0;
}

LRESULT OnMouseMove(ZcWin& win, const Message& m) {
  win.SwitchHover();
  win.OnMouseMove(KeysOf(m.wParam), PointOf(m.lParam));
  return 0;
}

LRESULT OnLeftDown(ZcWin& win, const Message& m) {
  const ZcPoint point = PointOf(m.lParam);
  win.OnLeftDown(point.x, point.y, KeysOf(m.wParam));
  win.LeftButtonDown() = true;
  return 0;
}

LRESULT OnLeftUp(ZcWin& win, const Message& m) {
  win.LeftButtonDown() = false;
  const ZcPoint point = PointOf(m.lParam);
  win.OnLeftUp(point.x, point.y, KeysOf(m.wParam));
  return 0;
}

LRESULT OnDoubleClick(ZcWin& win, const Message& m) {
  const ZcPoint point = PointOf(m.lParam);
  win.OnDoubleClick(point.x, point.y, KeysOf(m.wParam));
  return 0;
}

LRESULT OnRightDown(ZcWin& win, const Message& m) {
  const ZcPoint point = PointOf(m.lParam);
  win.OnRightDown(point.x, point.y, KeysOf(m.wParam));
  return 0;
}

LRESULT OnRightUp(ZcWin& win, const Message& m) {
  const ZcPoint point = PointOf(m.lParam);
  win.OnRightUp(point.x, point.y, KeysOf(m.wParam));
  return 0;
}

// The point comes in screen coordinates. A turn (or a tilt across) no
// window of the layout took goes to its top-level window's default
// handling, which scrolls what the display shows of it: past the windows
// between, which would only hand it down to the same window again.
LRESULT OnMouseWheel(ZcWin& win, const Message& m) {
  const uint32_t keys = LOWORD(m.wParam);
  const int32_t delta = static_cast<int16_t>(HIWORD(m.wParam));
  const ZcPoint point = win.ScreenToWindowPoint(PointOf(m.lParam));
  const bool taken =
      m.id == WM_MOUSEHWHEEL ? win.OnMouseWheelAcross(keys, delta, point) : win.OnMouseWheel(keys, delta, point);
  if (taken) return 0;
  if (const HWND top = GetAncestor(m.window, GA_ROOT)) DefWindowProcA(top, m.id, m.wParam, m.lParam);
  return 0;
}

// The handle is released before the window hears of the drop, so no window
// operation can keep using it.
LRESULT OnDropFiles(ZcWin& win, const Message& m) {
  const HDROP drop = reinterpret_cast<HDROP>(m.wParam);
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<ZcString> files;
  files.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    std::string name(DragQueryFileA(drop, i, nullptr, 0) + size_t{1}, '\0');
    name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
    files.emplace_back(name);
  }
  POINT point{0, 0};
  DragQueryPoint(drop, &point);
  DragFinish(drop);
  win.OnFilesDropped(files, ZcPoint(point.x, point.y), 0);
  return 0;
}

LRESULT OnMouseLeave(ZcWin& /*win*/, const Message& m) {
  ZcWin::PointerLeft(m.window);
  return 0;
}

struct Route {
  UINT message;
  Handler handler;
};

constexpr Route kRoutes[] = {
    {WM_MOVE, &OnMove},
    {WM_SIZE, &OnSize},
    {WM_ACTIVATE, &OnActivate},
    {WM_SETFOCUS, &OnFocusGained},
    {WM_KILLFOCUS, &OnFocusLost},
    {WM_PAINT, &OnPaint},
    {WM_CLOSE, &OnClose},
    {WM_GETMINMAXINFO, &OnGetMinMaxInfo},
    {WM_KEYDOWN, &OnKeyDown},
    {WM_KEYUP, &OnKeyUp},
    {WM_TIMER, &OnTimer},
    {WM_HSCROLL, &OnHScroll},
    {WM_VSCROLL, &OnVScroll},
    {WM_MOUSEMOVE, &OnMouseMove},
    {WM_LBUTTONDOWN, &OnLeftDown},
    {WM_LBUTTONUP, &OnLeftUp},
    {WM_LBUTTONDBLCLK, &OnDoubleClick},
    {WM_RBUTTONDOWN, &OnRightDown},
    {WM_RBUTTONUP, &OnRightUp},
    {WM_MOUSEWHEEL, &OnMouseWheel},
    {WM_MOUSEHWHEEL, &OnMouseWheel},
    {WM_DROPFILES, &OnDropFiles},
    {WM_MOUSELEAVE, &OnMouseLeave},
};

}  // namespace

LRESULT ZcWin::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Message m{window, message, wParam, lParam};
  for (const Route& route : kRoutes) {
    if (route.message == message) return route.handler(*this, m);
  }
  return m.Default();
}
