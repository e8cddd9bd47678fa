// The default window procedure. The frames of child windows (border,
// caption, scroll bars) are NonClient.cpp's.

#include <algorithm>
#include <cstring>

#include "platform/backend/Backend.h"
#include "platform/user/ControlNotice.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

// The window an activated top-level window gives the keyboard to: the one
// that had it when the window was last deactivated (a file chooser or
// another program took it meanwhile), while that is still a shown, enabled
// window inside it; else the window itself.
HWND FocusOnActivation(ZuWindow& w) {
  const HWND kept = w.lastFocus;
  w.lastFocus = nullptr;
  for (ZuWindow* c = ZuGet(kept); c != nullptr; c = c->IsChild() ? ZuGet(c->parent) : nullptr) {
    if (!c->Visible() || (c->style & WS_DISABLED) || c->destroying) break;
    if (c->handle == w.handle) return kept;
  }
  return w.handle;
}

LRESULT CalcSize(ZuWindow& w, WPARAM wParam, LPARAM lParam) {
  RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (rect == nullptr) return 0;
  const RECT insets = ZuFrameInsets(w.style, w.exStyle, !w.IsChild() && w.menu != nullptr);
  *rect = RECT{rect->left + insets.left, rect->top + insets.top, rect->right - insets.right,
               rect->bottom - insets.bottom};
  return 0;
}

LRESULT SetText(ZuWindow& w, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  w.text = text ? text : "";
  if (!w.IsChild()) {
    ZbCurrent().SurfaceChanged(w.handle);
  } else if ((w.style & WS_CAPTION) == WS_CAPTION) {
    ZuRepaintFrame(w);
  }
  return TRUE;
}

// The display shows a top-level window's icon: it learns of a new one.
LRESULT SetIcon(ZuWindow& w, WPARAM which, LPARAM icon) {
  HICON& slot = which == ICON_SMALL ? w.iconSmall : w.iconBig;
  const HICON previous = slot;
  slot = reinterpret_cast<HICON>(icon);
  if (!w.IsChild() && previous != slot) ZbCurrent().SurfaceChanged(w.handle);
  return reinterpret_cast<LRESULT>(previous);
}

LRESULT GetText(const ZuWindow& w, WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (buffer == nullptr || wParam == 0) return 0;
  const size_t count = std::min(w.text.size(), static_cast<size_t>(wParam) - 1);
  std::memcpy(buffer, w.text.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

LRESULT EraseBackground(ZuWindow& w, WPARAM wParam) {
  const HBRUSH brush = w.cls ? w.cls->background : nullptr;
  if (brush == nullptr) return 0;
  const HDC dc = reinterpret_cast<HDC>(wParam);
  RECT box{};
  GetClipBox(dc, &box);
  FillRect(dc, &box, brush);
  return 1;
}

void WindowPosChanged(ZuWindow& w, LPARAM lParam) {
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (pos == nullptr) return;
  const HWND hwnd = w.handle;
  if (!(pos->flags & SWP_NOMOVE))
    ZuCallProc(w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w.client.left), static_cast<WORD>(w.client.top)));
  ZuWindow* again = ZuGet(hwnd);
  if (again == nullptr || (pos->flags & SWP_NOSIZE)) return;
  const WPARAM type = again->showState == ZuShowState::Maximized   ? SIZE_MAXIMIZED
                      : again->showState == ZuShowState::Minimized ? SIZE_MINIMIZED
                                                                   : SIZE_RESTORED;
  ZuCallProc(*again, WM_SIZE, type,
             MAKELPARAM(static_cast<WORD>(again->ClientWidth()), static_cast<WORD>(again->ClientHeight())));
}

// A resizable top-level window is held within its maximum tracking size,
// but never below its minimum (a layout's least size larger than a screen
// that a display scale makes small, which the display then scrolls).
void WindowPosChanging(ZuWindow& w, LPARAM lParam) {
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  if (pos == nullptr || w.IsChild() || (pos->flags & SWP_NOSIZE) || !(w.style & (WS_THICKFRAME | WS_CAPTION))) return;
  const SIZE screen = ZbCurrent().ScreenSize();
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
  info.ptMaxSize = POINT{screen.cx, screen.cy};
  ZuCallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (w.showState == ZuShowState::Normal) {
    pos->cx = std::min<int>(pos->cx, std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x));
    pos->cy = std::min<int>(pos->cy, std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y));
  }
}

// A top-level window's wheel that no window of it took: the display scrolls
// the client area by it, where it shows only part of it.
void WheelScroll(const ZuWindow& w, UINT message, WPARAM wParam) {
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (message == WM_MOUSEHWHEEL) {
    ZbCurrent().WheelScroll(w.handle, delta, true);
    return;
  }
  ZbCurrent().WheelScroll(w.handle, -delta, (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0);
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (create && create->lpszName) w->text = create->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: return CalcSize(*w, wParam, lParam);
    case WM_NCPAINT:
      ZuPaintFrame(*w);
      return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_NCHITTEST: return ZuNcHitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
      ZuNcButtonDown(*w, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_COMMAND: {
      // An edit control's notice of its change goes back to the control.
      const auto control = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == EN_CHANGE && control != nullptr && GetParent(control) == hwnd)
        SendMessageA(control, ZU_WM_CONTROLNOTICE, EN_CHANGE, 0);
      return 0;
    }
    case WM_SETTEXT: return SetText(*w, lParam);
    case WM_GETTEXT: return GetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: return SetIcon(*w, wParam, lParam);
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->iconSmall : w->iconBig);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(hwnd, &paint);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(*w, wParam);
    case WM_WINDOWPOSCHANGING:
      WindowPosChanging(*w, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED:
      WindowPosChanged(*w, lParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && w->showState != ZuShowState::Minimized) SetFocus(FocusOnActivation(*w));
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->IsChild()) {
        const LRESULT parent = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (parent) return parent;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (LOWORD(static_cast<WPARAM>(lParam)) == HTCLIENT && w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // The wheel goes up the window tree until a window takes it; the
      // display scrolls a top-level window's client area where no window
      // did (down, or across with Shift or a tilt of the wheel).
      if (w->IsChild()) return SendMessageA(w->parent, message, wParam, lParam);
      WheelScroll(*w, message, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) SendMessageA(ZuTopLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: return SendMessageA(hwnd, WM_CLOSE, 0, 0);
        case SC_MOVE:
        case SC_SIZE: ZuBeginMoveSize(*w, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORSTATIC: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return 0;
  }
}

BOOL ZuNcCreateWithoutText(HWND hwnd, LPARAM lParam) {
  const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  if (create == nullptr) return FALSE;
  CREATESTRUCTA withoutText = *create;
  withoutText.lpszName = nullptr;
  return static_cast<BOOL>(DefWindowProcA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&withoutText)));
}
