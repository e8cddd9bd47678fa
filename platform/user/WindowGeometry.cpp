// Window placement: showing, moving and sizing, rectangles, coordinate
// mapping, hit-testing and the system metrics.

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/RectOps.h"
#include "platform/user/EditControl.h"
#include "platform/user/PartShown.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

// The metrics that do not depend on the screen: the classic Windows values.
struct Metric {
  int index;
  int value;
};
// GetSystemMetrics searches this table before its switch, so an entry here hides a case there for
// the same index.
constexpr Metric kFixedMetrics[] = {
    {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},   {SM_CYCAPTION, 22},  {SM_CXBORDER, 1},     {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3}, {SM_CYDLGFRAME, 3},   {SM_CYVTHUMB, 16},   {SM_CXHTHUMB, 16},    {SM_CXICON, 32},
    {SM_CYICON, 32},    {SM_CXCURSOR, 32},    {SM_CYCURSOR, 32},   {SM_CYMENU, 20},      {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16}, {SM_CXMIN, 112},      {SM_CYMIN, 27},      {SM_CXSIZE, 18},      {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},    {SM_CYFRAME, 4},      {SM_CXMINTRACK, 112}, {SM_CYMINTRACK, 27}, {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4}, {SM_CXEDGE, 2},      {SM_CYEDGE, 2},      {SM_CYSMCAPTION, 16}, {SM_MOUSEWHEELPRESENT, 1},
    {SM_CMONITORS, 1},
};

// Callers may pass any int as a position or size: the edges are computed in
// 64 bits and held within +/-2^29, so widths, frame insets and parent offsets
// added to them later stay within 32 bits.
constexpr int64_t kEdgeLimit = int64_t{1} << 29;

// Clamps before narrowing: an edge of 3000000000 becomes 536870912 instead of wrapping to a
// negative number.
LONG HeldEdge(int64_t edge) { return static_cast<LONG>(std::clamp(edge, -kEdgeLimit, kEdgeLimit)); }

// Moves a window within its z-order list, topmost first, to just below `after`. With A, B, C,
// putting A after C gives B, C, A. The three top values all mean the front; there is no separate
// topmost band.
void Reorder(ZuWindow& w, HWND after) {
  std::vector<HWND>* list = nullptr;
  if (w.IsChild()) {
    ZuWindow* parent = ZuGet(w.parent);
    if (parent == nullptr) return;
    list = &parent->children;
  } else {
    list = &ZuGlobal().topLevels;
  }
  // Taken out before `after` is looked up, because erasing invalidates iterators. If `after` is
  // not in the list, or is the window itself, the window goes to the front.
  list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    list->insert(list->begin(), w.handle);
  } else if (after == HWND_BOTTOM) {
    list->push_back(w.handle);
  } else {
    const auto at = std::find(list->begin(), list->end(), after);
    list->insert(at == list->end() ? list->begin() : at + 1, w.handle);
  }
}

// The rectangle that makes a window's client area fill the screen (top-level,
// keeping the caption) or its parent's client area (child). A resizable
// top-level window is never smaller than its minimum tracking size: the
// least size wins over the screen's, as over the largest (a layout larger
// than a screen that a display scale makes small, which the display then
// scrolls).
RECT MaximizedRect(ZuWindow& w) {
  const RECT insets = ZuFrameInsets(w.style, w.exStyle, !w.IsChild() && w.menu != nullptr);
  if (w.IsChild()) {
    const ZuWindow* parent = ZuGet(w.parent);
    const LONG pw = parent ? parent->ClientWidth() : 0, ph = parent ? parent->ClientHeight() : 0;
    // The frame is pushed outside the parent on every side: with insets of 4 left and 26 top, the
    // child starts at (-4, -26) and its client area at (0, 0).
    return RECT{-insets.left, -insets.top, pw + insets.right, ph + insets.bottom};
  }
  const SIZE screen = ZbCurrent().ScreenSize();
  // The top uses the left inset on purpose: only the border's width goes off the screen and the
  // caption stays in view. With insets of 4 left and 26 top, the window starts at y = -4 and its
  // client area at y = 22.
  RECT r{-insets.left, -insets.left, screen.cx + insets.right, screen.cy + insets.bottom};
  if ((w.style & WS_THICKFRAME) == 0) return r;
  // The defaults are filled in first, so a procedure that ignores the message leaves usable
  // values. Of the answer, only the minimum tracking size is used.
  MINMAXINFO info{};
  info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  info.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
  info.ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
  ZuCallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // Grows to the right and bottom only. On a screen 800 wide with side insets of 4, the window
  // spans -4 to 804; a minimum width of 1000 moves the right edge to 996.
  r.right = std::max<LONG>(r.right, r.left + info.ptMinTrackSize.x);
  r.bottom = std::max<LONG>(r.bottom, r.top + info.ptMinTrackSize.y);
  return r;
}

// ShowWindow uses this both to record how a window was shown and to decide whether to activate it
// at the end, so the two agree.
bool ActivatesOnShow(int command) {
  return command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED || command == SW_RESTORE ||
         command == SW_SHOWDEFAULT || command == SW_SHOWMINIMIZED;
}

// The first hit wins, as children are kept topmost first. With `visibleOnly`, hidden, disabled and
// transparent children let the point through to a sibling below or to the parent.
HWND ChildAt(const ZuWindow& parent, POINT clientPoint, bool visibleOnly) {
  for (HWND child : parent.children) {
    const ZuWindow* c = ZuGet(child);
    if (c == nullptr) continue;
    if (visibleOnly && (!c->Visible() || (c->style & WS_DISABLED) || (c->exStyle & WS_EX_TRANSPARENT))) continue;
    if (ZgContains(c->window, clientPoint.x, clientPoint.y)) return child;
  }
  return nullptr;
}

}  // namespace

// The sums are made in 64 bits: x = 2147483647 with cx = 100 would overflow an int; here both
// edges are held at 536870912 and the width is 0.
RECT ZuHeldRect(int x, int y, int cx, int cy) {
  const int64_t left = x, top = y;
  return RECT{HeldEdge(left), HeldEdge(top), HeldEdge(left + std::max(cx, 0)), HeldEdge(top + std::max(cy, 0))};
}

int GetSystemMetrics(int index) {
  for (const Metric& m : kFixedMetrics)
    if (m.index == index) return m.value;
  // These follow the display's current size and are asked for afresh at each call. An unknown
  // index gives 0.
  const SIZE screen = ZbCurrent().ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return screen.cy;
    // The caption height comes off: a screen 1080 high gives 1080 - 22 = 1058.
    case SM_CYFULLSCREEN: return screen.cy - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMAXIMIZED: return screen.cx + 8;
    case SM_CYMAXIMIZED: return screen.cy + 8;
    default: return 0;
  }
}

DWORD GetSysColor(int index) { return ZgSysColor(index); }
HBRUSH GetSysColorBrush(int index) { return ZgSysColorBrush(index); }

// Works in a fixed order: ask the window, set its rectangle, its z-order and its visibility, mark
// it for painting, tell the window, tell the display, activate. The window is held by a shared
// pointer because its procedure runs in between and may destroy it.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOMOVE)) w->placedByDisplay = false;
  // Parts the caller leaves alone are filled with the current values, so the procedure sees a
  // complete rectangle and the comparison below finds no change in them.
  if (flags & SWP_NOMOVE) {
    pos.x = w->window.left;
    pos.y = w->window.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->window.right - w->window.left;
    pos.cy = w->window.bottom - w->window.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The procedure may edit `pos`; the new rectangle is built from what it leaves there.
    ZuCallProc(*w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (w->destroyed) return FALSE;
  }
  const RECT old = w->window;
  const RECT oldClient = w->client;
  const RECT wanted = ZuHeldRect(pos.x, pos.y, pos.cx, pos.cy);
  // Compared after the clamping, so a request held to the same edges counts as no change.
  const bool moved = wanted.left != old.left || wanted.top != old.top;
  const bool sized = (wanted.right - wanted.left) != (old.right - old.left) ||
                     (wanted.bottom - wanted.top) != (old.bottom - old.top);
  const bool redraw = !(flags & SWP_NOREDRAW);
  const bool wasVisible = ZuReallyVisible(*w);

  if (moved || sized || (flags & SWP_FRAMECHANGED)) {
    // Must come before the rectangle changes: the parent has to repaint the area the child is
    // leaving.
    if (redraw && wasVisible && w->IsChild()) ZuInvalidateParentArea(*w);
    ZuSetWindowRect(*w, wanted, true);
  }
  if (!(flags & SWP_NOZORDER)) Reorder(*w, after);
  bool shown = false;
  if ((flags & SWP_SHOWWINDOW) && !w->Visible()) {
    w->style |= WS_VISIBLE;
    w->shownWithoutActivation = (flags & SWP_NOACTIVATE) != 0;
    shown = true;
  } else if ((flags & SWP_HIDEWINDOW) && w->Visible()) {
    // Asked for while the child still counts as visible, so that the parent repaints what was
    // under it.
    if (w->IsChild()) ZuInvalidateParentArea(*w);
    w->style &= ~WS_VISIBLE;
    ZuDropBacking(*w);
  }
  // Marks the window and all its children, with erase. A change of z-order alone does not get
  // here.
  if (redraw && ZuReallyVisible(*w) && (moved || sized || shown || (flags & SWP_FRAMECHANGED)))
    ZuInvalidate(*w, nullptr, true, 1);

  // The flags sent below tell what the client area did, whatever the caller passed. If
  // SWP_FRAMECHANGED thickens the frame of a window that keeps its rectangle, the client area
  // shrinks and SWP_NOSIZE is cleared.
  const bool clientMoved = oldClient.left != w->client.left || oldClient.top != w->client.top;
  const bool clientSized = (oldClient.right - oldClient.left) != w->ClientWidth() ||
                           (oldClient.bottom - oldClient.top) != w->ClientHeight();
  WINDOWPOS changed = pos;
  changed.x = w->window.left;
  changed.y = w->window.top;
  changed.cx = w->window.right - w->window.left;
  changed.cy = w->window.bottom - w->window.top;
  changed.flags = (flags & ~(SWP_NOMOVE | SWP_NOSIZE)) | (clientMoved ? 0 : SWP_NOMOVE) | (clientSized ? 0 : SWP_NOSIZE);
  ZuCallProc(*w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  // TRUE, unlike the exit after WM_WINDOWPOSCHANGING: here the new position was already applied.
  if (w->destroyed) return TRUE;
  if (!w->IsChild() && (moved || sized || shown || (flags & SWP_HIDEWINDOW))) ZbCurrent().SurfaceChanged(hwnd);
  // Activation comes last, when the window's place and visibility are settled and the display
  // knows of them.
  if (!w->IsChild() && !(flags & SWP_NOACTIVATE) && w->Visible() && !(w->exStyle & WS_EX_NOACTIVATE))
    ZuActivate(hwnd, WA_ACTIVE);
  return TRUE;
}

// Leaves z-order and activation alone. With `repaint` false nothing is marked for painting,
// neither the window nor the area it leaves.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before, not whether the call worked; showing a hidden
// window returns FALSE.
BOOL ShowWindow(HWND hwnd, int command) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) return FALSE;
  const BOOL wasVisible = w->Visible() ? TRUE : FALSE;

  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    // Sent while the window is still visible. Its procedure may destroy the window, so the state
    // is checked again before anything is changed.
    ZuCallProc(*w, WM_SHOWWINDOW, FALSE, 0);
    if (w->destroyed) return TRUE;
    if (w->IsChild()) ZuInvalidateParentArea(*w);
    w->style &= ~WS_VISIBLE;
    ZuDropBacking(*w);
    ZuForgetWindow(*w);
    if (!w->IsChild()) ZbCurrent().SurfaceChanged(hwnd);
    return TRUE;
  }

  if (!wasVisible && command != SW_SHOWNORMAL) {
    ZuCallProc(*w, WM_SHOWWINDOW, TRUE, 0);
    if (w->destroyed) return FALSE;
  }
  // Set before the switch, so the SetWindowPos calls below find a visible window and need no
  // SWP_SHOWWINDOW.
  w->style |= WS_VISIBLE;
  // Recorded only when a hidden window appears; a command to a visible window leaves it as it was.
  if (!wasVisible) w->shownWithoutActivation = !ActivatesOnShow(command);
  switch (command) {
    case SW_SHOWMAXIMIZED:
      if (w->showState != ZuShowState::Maximized) {
        // Only a window in its normal state has its rectangle saved. A minimised one saved it
        // earlier, and saving again could replace it with a maximised rectangle.
        if (w->showState == ZuShowState::Normal) w->normal = w->window;
        // Changed before the move, so a procedure that calls IsZoomed during the messages already
        // gets TRUE.
        w->showState = ZuShowState::Maximized;
        const RECT r = MaximizedRect(*w);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      }
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (w->showState != ZuShowState::Minimized) {
        if (w->showState == ZuShowState::Normal) w->normal = w->window;
        // The window rectangle is not touched by minimising: GetClientRect and WindowFromPoint
        // look at this state instead.
        w->showState = ZuShowState::Minimized;
        ZuCallProc(*w, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (w->showState != ZuShowState::Normal) {
        const bool fromMaximized = w->showState == ZuShowState::Maximized;
        w->showState = ZuShowState::Normal;
        if (fromMaximized) {
          // SWP_FRAMECHANGED has the client area worked out again even if the rectangle happens to
          // be the same.
          const RECT r = w->normal;
          SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        } else {
          // Minimising did not move the window, so there is nothing to move back, and the message
          // just carries the client size: 640 by 480 is packed as 0x01E00280, width in the low
          // word.
          ZuCallProc(*w, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(w->ClientWidth()), static_cast<WORD>(w->ClientHeight())));
        }
      }
      break;
    default:
      break;
  }
  if (w->destroyed) return wasVisible;
  // A window that was visible already has been brought up to date by the calls above, as far as
  // its state changed.
  if (!wasVisible) {
    if (ZuReallyVisible(*w)) ZuInvalidate(*w, nullptr, true, 1);
    if (!w->IsChild()) ZbCurrent().SurfaceChanged(hwnd);
  }
  // Also done for a window that was visible already, so SW_SHOW can bring activation to it.
  if (!w->IsChild() && ActivatesOnShow(command) && !(w->exStyle & WS_EX_NOACTIVATE)) ZuActivate(hwnd, WA_ACTIVE);
  return wasVisible;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = ZuWindowScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  // A minimised window keeps its stored client area but reports an empty one.
  if (w->showState == ZuShowState::Minimized) {
    *rect = RECT{0, 0, 0, 0};
    return TRUE;
  }
  *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

namespace {

// The part shown of the top-level window's client area, in `w`'s client
// coordinates; empty for a window that is none.
RECT TopPartIn(HWND hwnd, ZuWindow*& w) {
  // `w` is set even when the result is empty, so callers can tell an unknown window from one of
  // which nothing is shown.
  w = ZuGet(hwnd);
  ZuWindow* top = ZuTopLevelOf(w);
  if (w == nullptr || top == nullptr) return RECT{0, 0, 0, 0};
  const POINT origin = ZuClientScreenOrigin(*w), topOrigin = ZuClientScreenOrigin(*top);
  // Shifts from the top-level window's client coordinates to those of `w`. With origins (100, 100)
  // and (110, 130), a part from (0, 0) to (500, 400) becomes (-10, -30) to (490, 370).
  return ZgOffset(ZbCurrent().ClientPartShown(top->handle), topOrigin.x - origin.x, topOrigin.y - origin.y);
}

}  // namespace

RECT ZuClientPartShown(HWND hwnd) {
  ZuWindow* w = nullptr;
  const RECT part = TopPartIn(hwnd, w);
  if (w == nullptr) return part;
  RECT client{0, 0, 0, 0};
  GetClientRect(hwnd, &client);
  // The part may start at negative coordinates or run past the window; this keeps what lies in its
  // own client area.
  return ZgIntersect(client, part);
}

// Takes in the frame as well, still in client coordinates, so the frame's left and top edges can
// be negative.
RECT ZuWindowPartShown(HWND hwnd) {
  ZuWindow* w = nullptr;
  const RECT part = TopPartIn(hwnd, w);
  if (w == nullptr) return part;
  const RECT whole = ZuWindowScreenRect(*w);
  const POINT origin = ZuClientScreenOrigin(*w);
  return ZgIntersect(ZgOffset(whole, -origin.x, -origin.y), part);
}

LONG ZuClientWidthShownWhole(HWND hwnd) {
  ZuWindow* top = ZuTopLevelOf(ZuGet(hwnd));
  // With no live window, the display is asked with a null handle instead.
  return ZbCurrent().ClientWidthShownWhole(top != nullptr ? top->handle : nullptr);
}

// Gives the top left corner for a box of this size, in screen coordinates. Without a live owner it
// is centred on the screen: 300 by 200 on 1024 by 768 gives (362, 284). Nothing is clamped, so a
// box larger than the area sticks out on both sides.
POINT ZuCentredOver(HWND owner, int width, int height) {
  ZuWindow* top = owner != nullptr ? ZuTopLevelOf(ZuGet(owner)) : nullptr;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (top != nullptr) {
    // Centred on a client area larger than the screen, a dialog stood off
    // the part the user sees.
    // The display's bars stand beside the part shown, past its far edges.
    const RECT shown = ZbCurrent().ClientPartShown(top->handle);
    const RECT view = ZbCurrent().ClientViewShown(top->handle);
    const RECT part = ZgIntersect(RECT{0, 0, top->ClientWidth(), top->ClientHeight()}, shown);
    const POINT origin = ZuClientScreenOrigin(*top);
    // The room the bars take is added at the far edges: a part ending at 800 with a view ending at
    // 816 is widened by 16. A view that ends sooner adds nothing.
    around = ZgOffset(RECT{part.left, part.top, part.right + std::max<LONG>(0, view.right - shown.right),
                           part.bottom + std::max<LONG>(0, view.bottom - shown.bottom)},
                      origin.x, origin.y);
  }
  return POINT{around.left + (around.right - around.left - width) / 2,
               around.top + (around.bottom - around.top - height) / 2};
}

namespace {

// A shown window's client area (its whole rectangle, with `whole`) in its
// top-level window's client area, and that top-level window; false for a
// window the user cannot see.
bool PlaceInTopLevel(HWND hwnd, RECT& place, HWND& topLevel, bool whole = false) {
  // On false, `place` and `topLevel` keep what the caller put there.
  ZuWindow* w = ZuGet(hwnd);
  ZuWindow* top = ZuTopLevelOf(w);
  if (w == nullptr || top == nullptr || !ZuReallyVisible(*w)) return false;
  const POINT origin = ZuClientScreenOrigin(*w), topOrigin = ZuClientScreenOrigin(*top);
  // Both forms are in screen coordinates here; the shift below brings them to the top-level
  // window's client area.
  place = whole ? ZuWindowScreenRect(*w) : RECT{origin.x, origin.y, origin.x + w->ClientWidth(),
                                                origin.y + w->ClientHeight()};
  place = ZgOffset(place, -topOrigin.x, -topOrigin.y);
  topLevel = top->handle;
  return true;
}

}  // namespace

void ZuBringIntoSight(HWND hwnd) {
  RECT place{};
  HWND top = nullptr;
  if (PlaceInTopLevel(hwnd, place, top)) ZbCurrent().BringIntoSight(top, ZbSightOf(place));
}

// Gathers the message places and the produced control into one request to the display. A request
// concerns one top-level window: the first place the user can see decides which, and places in
// others are left out. Message places count with their frames, the produced control by its client
// area.
void ZuBringResultIntoSight(HWND produced, const std::vector<HWND>& messagePlaces) {
  ZbSight sight;
  sight.endsAStep = true;
  HWND top = nullptr;
  for (const HWND place : messagePlaces) {
    RECT at{};
    HWND itsTop = nullptr;
    if (PlaceInTopLevel(place, at, itsTop, true) && (top == nullptr || itsTop == top)) {
      sight.messagePlaces.push_back(at);
      top = itsTop;
    }
  }
  RECT box{};
  HWND itsTop = nullptr;
  // If no message place could be used, the produced control decides the top-level window itself.
  if (produced != nullptr && PlaceInTopLevel(produced, box, itsTop) && (top == nullptr || itsTop == top)) {
    top = itsTop;
    sight.produced = box;
    // A text: the first line its view shows from its start, as far as the
    // part shown reaches (its text area runs past the text's end), with
    // the caret where that is on that line.
    if (ZuEdit* edit = ZuEditOf(produced)) {
      const RECT area = ZuEditTextArea(produced, *edit);
      // One pixel wide and one line high, moved from the edit control's client coordinates to the
      // top-level window's.
      RECT start = ZgOffset(RECT{area.left, area.top, area.left + 1, area.top + ZuEditLineHeight(*edit)}, box.left,
                            box.top);
      const RECT caret = ZgOffset(ZuEditCaretRect(produced, *edit), box.left, box.top);
      // Widened only when the caret is on that first line: a start from 10 to 11 with a caret
      // ending at 60 becomes 10 to 60.
      if (caret.top == start.top) start.right = std::max(start.right, caret.right);
      sight.produced = start;
    }
  }
  // With nothing visible to show, the display is not asked at all.
  if (top != nullptr) ZbCurrent().BringIntoSight(top, sight);
}

RECT ZuWorkAreaFor(HWND topLevel) {
  ZuWindow* top = ZuTopLevelOf(ZuGet(topLevel));
  return top != nullptr ? ZbCurrent().WorkAreaFor(top->handle) : RECT{0, 0, 0, 0};
}

// Null is a valid request and asks the display about no particular window, but a handle that is no
// longer alive fails and leaves `room` untouched.
bool ZuDisplayFrame(HWND topLevel, SIZE& room) {
  ZuWindow* top = topLevel != nullptr ? ZuTopLevelOf(ZuGet(topLevel)) : nullptr;
  if (topLevel != nullptr && top == nullptr) return false;
  return ZbCurrent().FrameAround(top != nullptr ? top->handle : nullptr, room);
}

// The difference between the layer's own frame and the display's: 8 by 30 against 6 by 28 gives 2
// by 2. `shown` starts as `own`, so if it is not filled in the share is zero.
SIZE ZuFrameShare(HWND topLevel, SIZE own) {
  SIZE shown = own;
  ZuDisplayFrame(topLevel, shown);
  return SIZE{own.cx - shown.cx, own.cy - shown.cy};
}

// True when `frame` is where the window stands on the screen now. On false it can still hold a
// rectangle; it is zeroed only for a window that does not exist.
bool ZuFrameShown(HWND topLevel, RECT& frame) {
  ZuWindow* top = ZuTopLevelOf(ZuGet(topLevel));
  frame = RECT{0, 0, 0, 0};
  if (top == nullptr) return false;
  // The display's own word, or where it will show the window.
  frame = top->window;
  if (ZbCurrent().FrameShown(top->handle, frame)) return true;
  SIZE room{0, 0};
  // The display puts its own frame around windows but did not confirm this one, so the rectangle
  // is no more than an expectation.
  if (ZuDisplayFrame(top->handle, room)) return false;
  // A display that shows the layer's own frame shows the window rectangle.
  frame = top->window;
  return ZuReallyVisible(*top);
}

void ZuHoldShownSize(HWND topLevel, SIZE most) {
  ZuWindow* top = ZuTopLevelOf(ZuGet(topLevel));
  if (top != nullptr) ZbCurrent().HoldShownSize(top->handle, most);
}

POINT ZuPlaceShift(HWND popup, HWND window) {
  ZuWindow* placed = ZuTopLevelOf(ZuGet(popup));
  ZuWindow* shown = ZuTopLevelOf(ZuGet(window));
  // Both windows must be alive; otherwise there is no shift.
  return placed != nullptr && shown != nullptr ? ZbCurrent().PlaceShift(placed->handle, shown->handle) : POINT{0, 0};
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || placement == nullptr) return FALSE;
  placement->flags = 0;
  placement->showCmd = w->showState == ZuShowState::Maximized   ? SW_SHOWMAXIMIZED
                       : w->showState == ZuShowState::Minimized ? SW_SHOWMINIMIZED
                                                                : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // Outside the normal state, `window` may be the maximised rectangle, so the saved one is given.
  placement->rcNormalPosition = w->showState == ZuShowState::Normal ? w->window : w->normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed || placement == nullptr) return FALSE;
  const RECT& r = placement->rcNormalPosition;
  // Stored first, so a maximised window that is restored later goes to the new rectangle. Only a
  // window in its normal state is moved at once.
  w->normal = r;
  if (w->showState == ZuShowState::Normal)
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // Scroll bars are left out of the sum, so a caller that wants them adds their size itself. With
  // insets of 4 at the sides and bottom and 26 at the top, a client area of 200 by 100 becomes
  // (-4, -26) to (204, 104).
  const RECT insets = ZuFrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu != FALSE);
  *rect = RECT{rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
               rect->bottom + insets.bottom};
  return TRUE;
}

// A null window fails here; MapWindowPoints is the call that takes null for the screen.
BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT origin = ZuClientScreenOrigin(*w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT origin = ZuClientScreenOrigin(*w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// Null on either side stands for the screen, whose origin is (0, 0). A handle that is not alive
// returns 0 with the points unchanged, the same result as for two windows with the same origin.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    ZuWindow* w = ZuGet(from);
    if (w == nullptr) return 0;
    a = ZuClientScreenOrigin(*w);
  }
  if (to) {
    ZuWindow* w = ZuGet(to);
    if (w == nullptr) return 0;
    b = ZuClientScreenOrigin(*w);
  }
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed with x in the low word and y in the high one: from origin (100, 50) to
  // (110, 80) it is (-10, -30), returned as 0xFFE2FFF6.
  return static_cast<int>(static_cast<WORD>(dx) | (static_cast<DWORD>(static_cast<WORD>(dy)) << 16));
}

// Finds the topmost window under a screen point, then its deepest child there. Disabled children
// are passed over in favour of what lies beneath, while a disabled top-level window is still
// returned.
HWND WindowFromPoint(POINT point) {
  for (HWND top : ZuGlobal().topLevels) {
    ZuWindow* w = ZuGet(top);
    // A minimised window is not on the screen where its rectangle lies; one
    // being destroyed is gone for the user already.
    if (w == nullptr || !w->Visible() || w->showState == ZuShowState::Minimized || w->destroying ||
        !ZgContains(w->window, point.x, point.y))
      continue;
    // Descend through the children under the point.
    for (;;) {
      // Child rectangles are in their parent's client coordinates, so the point is converted again
      // at each level.
      const POINT origin = ZuClientScreenOrigin(*w);
      const POINT local{point.x - origin.x, point.y - origin.y};
      const HWND child = ChildAt(*w, local, true);
      // No child takes the point, so it belongs to this window, its frame included.
      if (child == nullptr) return w->handle;
      w = ZuGet(child);
    }
  }
  return nullptr;
}

