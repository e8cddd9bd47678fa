// Creating and destroying windows.
//
// CreateWindowExA sends, in this order: WM_GETMINMAXINFO (top-level windows
// only), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, then
// WM_PARENTNOTIFY to the parent of a child window, and shows the window when
// its style asked for WS_VISIBLE. DestroyWindow destroys the windows it owns
// first, then sends WM_DESTROY to the window and then to its children, and
// WM_NCDESTROY to the children before the window itself. A destroyed handle
// is never given out again; every call on it does nothing.

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/gdi/RectOps.h"
#include "platform/kernel/Handles.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

bool HasParentNotify(const ZuWindow& w) { return w.IsChild() && !(w.exStyle & WS_EX_NOPARENTNOTIFY); }

// Packs the event in the low word of wParam and the child's id, cut to 16 bits, in the high word.
// A window that is not a child, has WS_EX_NOPARENTNOTIFY or has lost its parent sends nothing.
void SendParentNotify(ZuWindow& w, UINT event) {
  if (!HasParentNotify(w)) return;
  ZuWindow* parent = ZuGet(w.parent);
  if (parent == nullptr) return;
  ZuCallProc(*parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(w.id)),
             reinterpret_cast<LPARAM>(w.handle));
}

// The rectangle a new window asks for; CW_USEDEFAULT places a top-level
// window at the screen's top-left with three quarters of the screen's size.
RECT CreationRect(int x, int y, int width, int height, bool child) {
  if (!child) {
    const SIZE screen = ZbCurrent().ScreenSize();
    // Only x is tested, so CW_USEDEFAULT there discards whatever y was passed; width governs
    // height in the same way. On a 1024x768 screen a default width gives 768x576.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = screen.cx * 3 / 4;
      height = screen.cy * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  return ZuHeldRect(x, y, width, height);
}

// The maximized rectangle is the screen grown by the side borders, so that they fall outside it:
// with 4-pixel side insets, 1024x768 gives a size of 1032x776 at (-4, -4). The left and right
// insets serve the vertical direction too, and the scroll bar styles are masked out before the
// insets are measured.
MINMAXINFO DefaultMinMax(const ZuWindow& w) {
  const SIZE screen = ZbCurrent().ScreenSize();
  const RECT insets = ZuFrameInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle, false);
  MINMAXINFO info{};
  info.ptMaxSize = POINT{screen.cx + insets.left + insets.right, screen.cy + insets.left + insets.right};
  info.ptMaxPosition = POINT{-insets.left, -insets.left};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
  return info;
}

void Unlink(ZuWindow& w) {
  ZuState& state = ZuGlobal();
  if (w.IsChild()) {
    if (ZuWindow* parent = ZuGet(w.parent)) {
      auto& siblings = parent->children;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), w.handle), siblings.end());
    }
  } else {
    auto& tops = state.topLevels;
    tops.erase(std::remove(tops.begin(), tops.end(), w.handle), tops.end());
  }
}

// The held pointer keeps the record alive while the window procedure runs. The children are read
// only after WM_DESTROY returns, so changes made by the handler count, and they are copied because
// handlers further down may alter the list.
void SendDestroy(HWND hwnd) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) return;
  ZuCallProc(*w, WM_DESTROY, 0, 0);
  const std::vector<HWND> children = w->children;
  for (HWND child : children) SendDestroy(child);
}

// Works depth first. The copy of the child list is needed because each child's Unlink erases it
// from w->children during the loop.
void FreeWindow(HWND hwnd) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) return;
  const std::vector<HWND> children = w->children;
  for (HWND child : children) FreeWindow(child);
  ZuCallProc(*w, WM_NCDESTROY, 0, 0);
  // Cleared after WM_NCDESTROY, so timers set or messages posted by that last handler go too.
  ZuKillWindowTimers(hwnd);
  ZuPurgeMessages(hwnd);
  ZuForgetWindow(*w);
  Unlink(*w);
  // Only a top-level window has a menu of its own and a backend surface; for a child, the menu
  // argument of CreateWindowExA was stored as its id.
  if (!w->IsChild()) {
    if (w->menu) ZuDestroyMenuTree(w->menu);
    w->menu = nullptr;
    ZbCurrent().SurfaceDestroyed(hwnd);
  }
  ZuDropBacking(*w);
  w->control.reset();
  w->destroyed = true;
  // Balances the increment in CreateWindowExA.
  if (w->cls) --w->cls->windows;
  ZuGlobal().windows.erase(hwnd);
}

// A failed creation takes the window away again.
HWND Abandon(HWND hwnd, bool destroyFirst) {
  // A refused WM_NCCREATE frees the window directly, so it hears WM_NCDESTROY but no WM_DESTROY. A
  // WM_CREATE that answered -1 goes through the full DestroyWindow sequence.
  if (destroyFirst) {
    DestroyWindow(hwnd);
  } else {
    FreeWindow(hwnd);
  }
  return nullptr;
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  const std::shared_ptr<ZuClass> cls = ZuFindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  const bool child = (style & WS_CHILD) != 0;
  ZuWindow* parentWindow = ZuGet(parent);
  if (parent != nullptr && parent != HWND_DESKTOP && parentWindow == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (child && parentWindow == nullptr) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  // Overlapped windows always have a caption and clip their siblings.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;

  auto w = std::make_shared<ZuWindow>();
  const HWND hwnd = reinterpret_cast<HWND>(ZkNewHandleValue());
  w->handle = hwnd;
  w->cls = cls;
  w->proc = cls->proc;
  // Visibility is held back until creation has finished; the local style keeps the bit for the
  // CREATESTRUCTA and for the ShowWindow decision at the end.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    w->menu = IsMenu(menu) ? menu : nullptr;
    // An owner is always a top-level window: when a child is passed as parent, the top-level
    // window it belongs to is taken.
    if (parentWindow) w->owner = ZuTopLevelOf(parentWindow)->handle;
  }
  ++cls->windows;
  ZuState& state = ZuGlobal();
  state.windows[hwnd] = w;
  if (child) {
    // New windows go to the front of their list, ahead of their older siblings.
    parentWindow->children.insert(parentWindow->children.begin(), hwnd);
  } else {
    state.topLevels.insert(state.topLevels.begin(), hwnd);
  }
  ZuSetWindowRect(*w, CreationRect(x, y, width, height, child), false);
  w->normal = w->window;
  // CreationRect took x by value, so the caller's CW_USEDEFAULT can still be seen here.
  w->placedByDisplay = !child && x == CW_USEDEFAULT;
  if (!child) ZbCurrent().SurfaceCreated(hwnd);

  CREATESTRUCTA create{};
  create.lpCreateParams = param;
  create.hInstance = instance;
  create.hMenu = menu;
  create.hwndParent = parent;
  create.x = w->window.left;
  create.y = w->window.top;
  create.cx = w->window.right - w->window.left;
  create.cy = w->window.bottom - w->window.top;
  create.style = static_cast<LONG>(style);
  create.lpszName = windowName;
  create.lpszClass = className;
  create.dwExStyle = exStyle;

  if (!child) {
    MINMAXINFO info = DefaultMinMax(*w);
    ZuCallProc(*w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // A handler may destroy the window during any of these messages. The shared pointer keeps the
    // record readable, but the handle has to be looked up again before creation goes on.
    if (!ZuGet(hwnd)) return nullptr;
  }
  if (!ZuCallProc(*w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) return Abandon(hwnd, false);
  if (!ZuGet(hwnd)) return nullptr;
  ZuSetWindowRect(*w, w->window, true);
  if (ZuCallProc(*w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) return Abandon(hwnd, true);
  if (!ZuGet(hwnd)) return nullptr;
  w->creating = false;
  ZuCallProc(*w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(w->ClientWidth()), static_cast<WORD>(w->ClientHeight())));
  ZuCallProc(*w, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->client.left), static_cast<WORD>(w->client.top)));
  SendParentNotify(*w, WM_CREATE);
  if (!ZuGet(hwnd)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
  return ZuGet(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Stops re-entry, for instance when a WM_DESTROY handler calls DestroyWindow on its own window.
  if (w->destroying) return FALSE;
  w->destroying = true;

  // Owned windows go before their owner.
  std::vector<HWND> owned;
  // Handles are gathered first because destroying an owned window removes it from topLevels, which
  // would upset this loop. Windows owned by those are handled by the recursion.
  for (HWND top : ZuGlobal().topLevels) {
    const ZuWindow* other = ZuGet(top);
    if (other && other->owner == hwnd) owned.push_back(top);
  }
  for (HWND o : owned) DestroyWindow(o);

  if (w->Visible()) {
    w->style &= ~WS_VISIBLE;
    if (w->IsChild()) {
      ZuInvalidateParentArea(*w);
    } else {
      ZbCurrent().SurfaceChanged(hwnd);
    }
  }
  ZuForgetWindow(*w);
  SendParentNotify(*w, WM_DESTROY);
  // The whole tree hears WM_DESTROY before anything is freed, so the handles of children are still
  // valid while their parent handles it.
  SendDestroy(hwnd);
  FreeWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return ZuGet(hwnd) != nullptr; }
