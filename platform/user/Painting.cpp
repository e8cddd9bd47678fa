// Invalidation and painting. Every window paints into its top-level window's
// backing store: a window's device context has its client origin there and is
// clipped to its client area, its ancestors' client areas, the update area
// while painting, its children (WS_CLIPCHILDREN) and the siblings above it
// (WS_CLIPSIBLINGS). Invalidating a window invalidates its children too,
// unless it has WS_CLIPCHILDREN: they share its pixels.

#include <vector>

#include "platform/backend/Backend.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RectOps.h"
#include "platform/user/PartShown.h"
#include "platform/user/UserState.h"

namespace {

bool NeedsPaint(const ZuWindow& w) {
  return !ZgRectEmpty(w.update) || w.internalPaint || (w.framePending && w.IsChild());
}

bool IncludesChildren(const ZuWindow& w, int childMode) {
  return childMode == 1 || (childMode == 0 && !(w.style & WS_CLIPCHILDREN));
}

// The device origin of a window's client area in its top-level backing store.
POINT DeviceOrigin(const ZuWindow& w, const ZuWindow& top) {
  const POINT a = ZuClientScreenOrigin(w);
  const POINT b = ZuClientScreenOrigin(top);
  return POINT{a.x - b.x, a.y - b.y};
}

// Builds the clip of a window's context (device coordinates). `area` limits
// it (client coordinates); `whole` covers the frame as well.
HDC MakeWindowDC(ZuWindow& w, const RECT* area, bool whole) {
  static thread_local std::vector<RECT> clip, scratch;
  clip.clear();
  ZuWindow* top = ZuTopLevelOf(&w);
  if (top == nullptr) return nullptr;
  const POINT origin = DeviceOrigin(w, *top);
  const POINT frameOrigin{origin.x - (w.client.left - w.window.left), origin.y - (w.client.top - w.window.top)};
  const POINT dcOrigin = whole ? frameOrigin : origin;
  if (ZuReallyVisible(w)) {
    RECT base = whole ? RECT{frameOrigin.x, frameOrigin.y, frameOrigin.x + (w.window.right - w.window.left),
                             frameOrigin.y + (w.window.bottom - w.window.top)}
                      : RECT{origin.x, origin.y, origin.x + w.ClientWidth(), origin.y + w.ClientHeight()};
    if (area) base = ZgIntersect(base, ZgOffset(*area, origin.x, origin.y));
    if (!ZgRectEmpty(base)) clip.push_back(base);
  }
  // Ancestors' client areas, and the siblings above each level that clips them.
  for (ZuWindow* current = &w; current != nullptr && current->IsChild();) {
    ZuWindow* parent = ZuGet(current->parent);
    if (parent == nullptr) break;
    const POINT parentOrigin = DeviceOrigin(*parent, *top);
    ZgIntersectList(clip, RECT{parentOrigin.x, parentOrigin.y, parentOrigin.x + parent->ClientWidth(),
                               parentOrigin.y + parent->ClientHeight()});
    if (current->style & WS_CLIPSIBLINGS) {
      for (HWND sibling : parent->children) {
        if (sibling == current->handle) break;
        const ZuWindow* s = ZuGet(sibling);
        if (s && s->Visible()) ZgSubtract(clip, ZgOffset(s->window, parentOrigin.x, parentOrigin.y), scratch);
      }
    }
    current = parent;
  }
  if (w.style & WS_CLIPCHILDREN) {
    for (HWND child : w.children) {
      const ZuWindow* c = ZuGet(child);
      if (c && c->Visible()) ZgSubtract(clip, ZgOffset(c->window, origin.x, origin.y), scratch);
    }
  }
  if (!clip.empty()) ZuEnsureBacking(*top);
  return ZgCreateSurfaceDC(top->backing, dcOrigin, clip, w.handle);
}

void Validate(ZuWindow& w, const RECT* rect, int childMode) {
  if (rect == nullptr) {
    w.update = RECT{0, 0, 0, 0};
  } else if (!ZgRectEmpty(w.update)) {
    static thread_local std::vector<RECT> rest, scratch;
    rest.assign(1, w.update);
    ZgSubtract(rest, *rect, scratch);
    RECT box{0, 0, 0, 0};
    for (const RECT& r : rest) box = ZgUnion(box, r);
    w.update = box;
  }
  if (!IncludesChildren(w, childMode)) return;
  for (HWND child : w.children) {
    ZuWindow* c = ZuGet(child);
    if (c == nullptr) continue;
    if (rect == nullptr) {
      Validate(*c, nullptr, childMode);
      continue;
    }
    const RECT inChild = ZgOffset(*rect, -c->client.left, -c->client.top);
    Validate(*c, &inChild, childMode);
  }
}

void ClearErase(ZuWindow& w, int childMode) {
  w.erase = false;
  if (!IncludesChildren(w, childMode)) return;
  for (HWND child : w.children)
    if (ZuWindow* c = ZuGet(child)) ClearErase(*c, childMode);
}

void EraseNow(ZuWindow& w, int childMode) {
  const std::shared_ptr<ZuWindow> hold = ZuHold(w.handle);
  if (w.erase && ZuReallyVisible(w)) {
    w.erase = false;
    const RECT area = w.update;
    HDC dc = MakeWindowDC(w, &area, false);
    ZuCallProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(w.handle, dc);
  }
  if (w.destroyed || !IncludesChildren(w, childMode)) return;
  const std::vector<HWND> children = w.children;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (ZuWindow* c = ZuGet(*it)) EraseNow(*c, childMode);
}

void UpdateNow(ZuWindow& w, int childMode) {
  const std::shared_ptr<ZuWindow> hold = ZuHold(w.handle);
  if (ZuReallyVisible(w) && NeedsPaint(w)) ZuCallProc(w, WM_PAINT, 0, 0);
  if (w.destroyed || !IncludesChildren(w, childMode)) return;
  const std::vector<HWND> children = w.children;
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (ZuWindow* c = ZuGet(*it)) UpdateNow(*c, childMode);
}

void Redraw(ZuWindow& w, const RECT* rect, UINT flags) {
  const int childMode = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
  if (flags & RDW_INVALIDATE) {
    ZuInvalidate(w, rect, (flags & RDW_ERASE) != 0, childMode);
    if (flags & RDW_INTERNALPAINT) {
      w.internalPaint = true;
      ZuGlobal().maybePaint = true;
    }
    if ((flags & RDW_FRAME) && w.IsChild() && !EqualRect(&w.client, &w.window)) w.framePending = true;
  } else if (flags & RDW_VALIDATE) {
    Validate(w, rect, childMode);
    if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
    if (flags & RDW_NOFRAME) w.framePending = false;
  }
  if (flags & RDW_NOERASE) ClearErase(w, childMode);
  if (flags & RDW_UPDATENOW) {
    UpdateNow(w, childMode);
  } else if (flags & RDW_ERASENOW) {
    EraseNow(w, childMode);
  }
}

// The first window, parents before children and lower siblings first, that
// has something to paint.
ZuWindow* FindPainter(ZuWindow& w, HWND filter) {
  if (!w.Visible()) return nullptr;
  if (NeedsPaint(w) && (filter == nullptr || filter == w.handle)) return &w;
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
    ZuWindow* c = ZuGet(*it);
    if (c == nullptr) continue;
    if (ZuWindow* found = FindPainter(*c, filter)) return found;
  }
  return nullptr;
}

}  // namespace

void ZuInvalidate(ZuWindow& w, const RECT* rect, bool erase, int childMode) {
  if (w.destroyed) return;
  const RECT client{0, 0, w.ClientWidth(), w.ClientHeight()};
  const RECT r = rect ? ZgIntersect(*rect, client) : client;
  if (ZgRectEmpty(r)) return;
  w.update = ZgUnion(w.update, r);
  if (erase) w.erase = true;
  ZuGlobal().maybePaint = true;
  if (!IncludesChildren(w, childMode)) return;
  // The update area is one rectangle, so the window paints all of it, also
  // between two areas invalidated apart: a child anywhere under it paints
  // again, or the parent's picture would be left over the child's.
  const RECT shared = w.update;
  for (HWND child : w.children) {
    ZuWindow* c = ZuGet(child);
    if (c == nullptr) continue;
    if (!EqualRect(&c->client, &c->window) && !ZgRectEmpty(ZgIntersect(shared, c->window))) c->framePending = true;
    const RECT inChild = ZgOffset(shared, -c->client.left, -c->client.top);
    ZuInvalidate(*c, &inChild, erase, childMode == 1 ? 1 : 0);
  }
}

void ZuInvalidateParentArea(ZuWindow& w) {
  if (!w.IsChild()) return;
  ZuWindow* parent = ZuGet(w.parent);
  if (parent == nullptr) return;
  const RECT area = w.window;
  ZuInvalidate(*parent, &area, true, 1);
}

bool ZuTakePaint(HWND filter, MSG& msg) {
  ZuState& state = ZuGlobal();
  if (!state.maybePaint) return false;
  for (auto it = state.topLevels.rbegin(); it != state.topLevels.rend(); ++it) {
    ZuWindow* top = ZuGet(*it);
    if (top == nullptr) continue;
    if (ZuWindow* found = FindPainter(*top, filter)) {
      msg = MSG{};
      msg.hwnd = found->handle;
      msg.message = WM_PAINT;
      msg.time = static_cast<DWORD>(ZuNow());
      msg.pt = state.cursor;
      return true;
    }
  }
  if (filter == nullptr) state.maybePaint = false;
  return false;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) return RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  ZuInvalidate(*w, rect, erase != FALSE, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (hwnd != nullptr) {
    ZuWindow* w = ZuGet(hwnd);
    if (w == nullptr) return FALSE;
    Redraw(*w, rect, flags);
    return TRUE;
  }
  // The whole screen: every top-level window, the rectangle given in screen
  // coordinates.
  const std::vector<HWND> tops = ZuGlobal().topLevels;
  for (HWND top : tops) {
    ZuWindow* w = ZuGet(top);
    if (w == nullptr) continue;
    if (rect == nullptr) {
      Redraw(*w, nullptr, flags);
      continue;
    }
    const RECT local = ZgOffset(*rect, -w->client.left, -w->client.top);
    Redraw(*w, &local, flags);
  }
  return TRUE;
}

void ZuShowDrawnNow() { ZbCurrent().PresentNow(); }

BOOL UpdateWindow(HWND hwnd) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed) return FALSE;
  if (ZuReallyVisible(*w) && NeedsPaint(*w)) ZuCallProc(*w, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  if (rect) *rect = w->update;
  if (erase && w->erase) EraseNow(*w, -1);
  return ZgRectEmpty(w->update) ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  const std::shared_ptr<ZuWindow> w = ZuHold(hwnd);
  if (!w || w->destroyed || paint == nullptr) return nullptr;
  w->paintBegun = true;
  if (w->framePending) {
    w->framePending = false;
    if (w->IsChild()) ZuCallProc(*w, WM_NCPAINT, 1, 0);
    if (w->destroyed) return nullptr;
  }
  const RECT area = ZgIntersect(w->update, RECT{0, 0, w->ClientWidth(), w->ClientHeight()});
  const bool erase = w->erase;
  w->update = RECT{0, 0, 0, 0};
  w->erase = false;
  w->internalPaint = false;
  HDC dc = MakeWindowDC(*w, &area, false);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = area;
  if (erase) paint->fErase = ZuCallProc(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) return ZgCreateScreenDC();
  ZuWindow* w = ZuGet(hwnd);
  return w ? MakeWindowDC(*w, nullptr, false) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd == nullptr) return ZgCreateScreenDC();
  ZuWindow* w = ZuGet(hwnd);
  return w ? MakeWindowDC(*w, nullptr, true) : nullptr;
}

// Giving a window's context back tells the display which pixels changed.
int ReleaseDC(HWND, HDC dc) {
  ZgDC* context = ZgFindDC(dc);
  if (context == nullptr || context->kind == ZgDCKind::Memory) return 0;
  if (context->kind == ZgDCKind::Window) {
    RECT changed{0, 0, 0, 0};
    for (const RECT& r : context->state.clip) changed = ZgUnion(changed, r);
    ZuWindow* w = ZuGet(context->window);
    ZuWindow* top = ZuTopLevelOf(w);
    if (top && !ZgRectEmpty(changed)) ZbCurrent().SurfacePresent(top->handle, changed);
  }
  ZgReleaseDC(dc);
  return 1;
}
