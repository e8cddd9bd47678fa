// The frames of child windows: border, caption with its close box, and the
// standard scroll bars, drawn into the backing store, hit-tested, and worked
// with the mouse. Drawing and hit-testing read one layout, so what the user
// sees is what the mouse finds. Top-level frames belong to the display.
//
// A press on a frame part starts a drag that the layer runs under the mouse
// capture, as the system's own move and scroll loops do: the mouse messages
// of the drag are kept from the window (ZuTrackingTakes), and the window
// hears WM_MOVE, WM_SIZE, WM_CLOSE or WM_VSCROLL / WM_HSCROLL instead. A held
// scroll arrow or track repeats on a timer of the window's own, whose
// procedure is the layer's, so the window never sees its WM_TIMER.

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/gdi/RectOps.h"
#include "platform/user/UserState.h"

namespace {

// Scroll arrows repeat after the first delay, then at the repeat delay.
constexpr UINT kScrollFirstDelayMs = 200;
constexpr UINT kScrollRepeatMs = 50;
constexpr UINT_PTR kScrollTimerId = 0xFFFE;  // above the ids the program's windows use
constexpr LONG kMinThumb = 8;
constexpr int kNoPart = -1;

// Where the parts of a window's frame lie, in window coordinates (0, 0 is
// the window's top-left corner). Absent parts are empty rectangles.
struct FrameLayout {
  LONG width = 0, height = 0;
  RECT client{};
  LONG border = 0;
  bool sizing = false;
  RECT caption{};
  RECT closeBox{};
  RECT menu{};
  RECT bars[2]{};  // indexed by SB_HORZ, SB_VERT
  RECT corner{};
};

bool HasCaption(const ZuWindow& w) { return (w.style & WS_CAPTION) == WS_CAPTION; }

FrameLayout LayoutOf(const ZuWindow& w) {
  FrameLayout f;
  f.width = w.window.right - w.window.left;
  f.height = w.window.bottom - w.window.top;
  f.client = ZgOffset(w.client, -w.window.left, -w.window.top);
  f.border = ZuFrameInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle, false).left;
  f.sizing = (w.style & WS_THICKFRAME) != 0;
  LONG below = f.border;
  if (HasCaption(w)) {
    const LONG height = GetSystemMetrics((w.exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    f.caption = RECT{f.border, f.border, f.width - f.border, f.border + height};
    below = f.caption.bottom;
    if (w.style & WS_SYSMENU) {
      const LONG side = std::max<LONG>(0, height - 4);
      const LONG right = f.caption.right - 2;
      f.closeBox = RECT{right - side, f.caption.top + 2, right, f.caption.top + 2 + side};
    }
  }
  if (!w.IsChild() && w.menu != nullptr) f.menu = RECT{f.border, below, f.width - f.border, below + GetSystemMetrics(SM_CYMENU)};
  if (w.style & WS_VSCROLL)
    f.bars[SB_VERT] = RECT{f.client.right, f.client.top, f.client.right + GetSystemMetrics(SM_CXVSCROLL), f.client.bottom};
  if (w.style & WS_HSCROLL)
    f.bars[SB_HORZ] = RECT{f.client.left, f.client.bottom, f.client.right, f.client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  if ((w.style & WS_VSCROLL) && (w.style & WS_HSCROLL))
    f.corner = RECT{f.bars[SB_VERT].left, f.bars[SB_HORZ].top, f.bars[SB_VERT].right, f.bars[SB_HORZ].bottom};
  return f;
}

// ---------------------------------------------------------------------------
// Scroll bars: two arrows at the ends and the track between them, in which
// the thumb stands for the page at the position.

struct BarLayout {
  RECT bar{};
  bool vertical = true;
  LONG arrow = 0;        // length of each arrow along the bar
  LONG trackStart = 0;   // along the bar, in window coordinates
  LONG trackLength = 0;
  LONG thumbStart = 0;   // offset of the thumb within the track
  LONG thumbLength = 0;  // 0: no thumb (the bar is too short)
};

LONG Along(const BarLayout& b, POINT p) { return b.vertical ? p.y : p.x; }

// The positions the thumb can take: from the minimum to the last position
// at which a whole page still fits.
int64_t Travel(const ZuScrollState& s) {
  const int64_t range = int64_t{s.max} - s.min + 1;
  const int64_t page = s.page == 0 ? 1 : std::min<int64_t>(s.page, range);
  return std::max<int64_t>(1, range - page);
}

BarLayout BarIn(const RECT& rect, int bar, const ZuScrollState& s, int pos) {
  BarLayout b;
  b.bar = rect;
  b.vertical = bar == SB_VERT;
  const LONG length = b.vertical ? b.bar.bottom - b.bar.top : b.bar.right - b.bar.left;
  const LONG start = b.vertical ? b.bar.top : b.bar.left;
  b.arrow = std::min<LONG>(GetSystemMetrics(b.vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  b.trackStart = start + b.arrow;
  b.trackLength = length - 2 * b.arrow;
  const int64_t range = int64_t{s.max} - s.min + 1;
  if (range <= 0 || b.trackLength < kMinThumb) return b;
  const int64_t page = s.page == 0 ? 1 : std::min<int64_t>(s.page, range);
  b.thumbLength = static_cast<LONG>(std::max<int64_t>(kMinThumb, b.trackLength * page / range));
  b.thumbStart = static_cast<LONG>((b.trackLength - b.thumbLength) *
                                   std::clamp<int64_t>(int64_t{pos} - s.min, 0, Travel(s)) / Travel(s));
  return b;
}

BarLayout BarOf(const ZuWindow& w, const FrameLayout& f, int bar, int pos) {
  return BarIn(f.bars[bar], bar, w.scroll[bar], pos);
}

// The position a thumb dragged to `thumbStart` (within the track) stands for.
int PositionOfThumb(const ZuScrollState& s, const BarLayout& b, LONG thumbStart) {
  const LONG room = b.trackLength - b.thumbLength;
  if (room <= 0) return s.min;
  const int64_t offset = std::clamp<LONG>(thumbStart, 0, room);
  return static_cast<int>(s.min + (offset * Travel(s) + room / 2) / room);
}

RECT Span(const BarLayout& b, LONG from, LONG to) {
  return b.vertical ? RECT{b.bar.left, from, b.bar.right, to} : RECT{from, b.bar.top, to, b.bar.bottom};
}

// The SB_* code of the part of a bar under a point (window coordinates).
int PartAt(const BarLayout& b, POINT p) {
  if (!ZgContains(b.bar, p.x, p.y)) return kNoPart;
  const LONG at = Along(b, p);
  if (at < b.trackStart) return SB_LINEUP;
  if (at >= b.trackStart + b.trackLength) return SB_LINEDOWN;
  if (b.thumbLength == 0) return kNoPart;
  const LONG thumb = b.trackStart + b.thumbStart;
  if (at < thumb) return SB_PAGEUP;
  if (at >= thumb + b.thumbLength) return SB_PAGEDOWN;
  return SB_THUMBTRACK;
}

// The position a bar shows: the dragged one while its thumb is held.
int ShownPosition(const ZuWindow& w, int bar) {
  const ZuTracking& t = ZuGlobal().tracking;
  const bool dragged = t.kind == ZuTrackKind::ScrollBar && t.hwnd == w.handle && t.bar == bar && t.part == SB_THUMBTRACK;
  return dragged ? w.scroll[bar].trackPos : w.scroll[bar].pos;
}

// ---------------------------------------------------------------------------
// Drawing.

void Fill(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// A button face with a one-pixel bevel, raised or pressed.
void DrawButton(HDC dc, const RECT& r, bool pressed) {
  if (ZgRectEmpty(r)) return;
  Fill(dc, r, COLOR_BTNFACE);
  const int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  const int dark = pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, light);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, light);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
}

// The close box's cross: two diagonals two pixels thick.
void DrawCross(HDC dc, const RECT& box, int shift) {
  const LONG side = std::min(box.right - box.left, box.bottom - box.top);
  const LONG inset = side / 4;
  for (LONG i = inset; i < side - inset - 1; ++i) {
    const LONG x = box.left + i + shift, y = box.top + i + shift, mirrored = box.right - 2 - i + shift;
    Fill(dc, RECT{x, y, x + 2, y + 1}, COLOR_BTNTEXT);
    Fill(dc, RECT{mirrored - 1, y, mirrored + 1, y + 1}, COLOR_BTNTEXT);
  }
}

// A small filled triangle pointing towards the bar's end (`towardsEnd`:
// down or right).
void DrawArrowGlyph(HDC dc, const RECT& box, bool vertical, bool towardsEnd) {
  if (ZgRectEmpty(box)) return;
  const LONG side = std::min(box.right - box.left, box.bottom - box.top);
  const LONG half = std::max<LONG>(1, side / 4);
  const LONG cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  for (LONG row = 0; row < half; ++row) {
    const LONG reach = towardsEnd ? half - 1 - row : row;  // the narrow row points the way
    const LONG offset = row - half / 2;
    const RECT line = vertical ? RECT{cx - reach - 1, cy + offset, cx + reach, cy + offset + 1}
                               : RECT{cx + offset, cy - reach - 1, cx + offset + 1, cy + reach};
    Fill(dc, line, COLOR_BTNTEXT);
  }
}

// `pressed`: the part held down (an arrow shows pressed), else kNoPart.
void DrawBarLayout(HDC dc, const BarLayout& b, int pressed) {
  Fill(dc, b.bar, COLOR_SCROLLBAR);
  const LONG start = Along(b, POINT{b.bar.left, b.bar.top});
  const RECT up = Span(b, start, b.trackStart);
  const RECT down = Span(b, b.trackStart + b.trackLength, b.trackStart + b.trackLength + b.arrow);
  DrawButton(dc, up, pressed == SB_LINEUP);
  DrawButton(dc, down, pressed == SB_LINEDOWN);
  DrawArrowGlyph(dc, up, b.vertical, false);
  DrawArrowGlyph(dc, down, b.vertical, true);
  if (b.thumbLength > 0)
    DrawButton(dc, Span(b, b.trackStart + b.thumbStart, b.trackStart + b.thumbStart + b.thumbLength), false);
}

void DrawBar(HDC dc, const ZuWindow& w, const FrameLayout& f, int bar) {
  const ZuTracking& t = ZuGlobal().tracking;
  const bool held = t.kind == ZuTrackKind::ScrollBar && t.hwnd == w.handle && t.bar == bar;
  DrawBarLayout(dc, BarOf(w, f, bar, ShownPosition(w, bar)), held ? t.part : kNoPart);
}

void RepaintFrame(HWND hwnd) {
  if (ZuWindow* w = ZuGet(hwnd)) ZuRepaintFrame(*w);
}

// ---------------------------------------------------------------------------
// Drags.

LPARAM ScreenParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

POINT ToWindow(const ZuWindow& w, POINT screen) {
  const RECT r = ZuWindowScreenRect(w);
  return POINT{screen.x - r.left, screen.y - r.top};
}

// The running drag; a drag whose window lost the capture (or went) is over.
ZuTracking* Running() {
  ZuState& state = ZuGlobal();
  ZuTracking& t = state.tracking;
  if (t.kind == ZuTrackKind::None) return nullptr;
  if (state.capture != t.hwnd || ZuGet(t.hwnd) == nullptr) {
    if (ZuGet(t.hwnd)) KillTimer(t.hwnd, kScrollTimerId);
    t = ZuTracking{};
    return nullptr;
  }
  return &t;
}

void Begin(ZuWindow& w, ZuTrackKind kind, LRESULT hit, POINT screen) {
  Running();  // forgets a drag that ended without its release
  ZuTracking& t = ZuGlobal().tracking;
  t = ZuTracking{};
  t.kind = kind;
  t.hwnd = w.handle;
  t.hit = hit;
  t.start = t.last = screen;
  t.startRect = w.window;
  SetCapture(w.handle);
}

// Ends the drag before its last messages go out, so that they may start
// another.
ZuTracking Finish() {
  ZuTracking& current = ZuGlobal().tracking;
  const ZuTracking ended = current;
  current = ZuTracking{};
  if (ZuGet(ended.hwnd)) KillTimer(ended.hwnd, kScrollTimerId);
  if (ZuGlobal().capture == ended.hwnd) ReleaseCapture();
  return ended;
}

void SendScroll(HWND hwnd, int bar, int code, int pos) {
  SendMessageA(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
}

// The rectangle a sizing drag makes: the edges the pressed part names follow
// the pointer, within the tracking sizes.
RECT SizedRect(const ZuTracking& t, POINT p) {
  const LONG dx = p.x - t.start.x, dy = p.y - t.start.y;
  RECT r = t.startRect;
  const LRESULT hit = t.hit;
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT || hit == HTSIZE;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT || hit == HTSIZE;
  const LONG minW = t.limits.ptMinTrackSize.x, maxW = std::max(minW, t.limits.ptMaxTrackSize.x);
  const LONG minH = t.limits.ptMinTrackSize.y, maxH = std::max(minH, t.limits.ptMaxTrackSize.y);
  if (left) r.left = r.right - std::clamp<LONG>(r.right - (r.left + dx), minW, maxW);
  if (right) r.right = r.left + std::clamp<LONG>(r.right + dx - r.left, minW, maxW);
  if (top) r.top = r.bottom - std::clamp<LONG>(r.bottom - (r.top + dy), minH, maxH);
  if (bottom) r.bottom = r.top + std::clamp<LONG>(r.bottom + dy - r.top, minH, maxH);
  return r;
}

void Place(HWND hwnd, const RECT& r) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || EqualRect(&w->window, &r)) return;
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScrollRepeat(HWND hwnd, UINT, UINT_PTR, DWORD) {
  ZuTracking* t = Running();
  if (t == nullptr || t->hwnd != hwnd || t->kind != ZuTrackKind::ScrollBar) {
    KillTimer(hwnd, kScrollTimerId);
    return;
  }
  SetTimer(hwnd, kScrollTimerId, kScrollRepeatMs, &ScrollRepeat);
  ZuWindow* w = ZuGet(hwnd);
  // Only while the pointer stays on the part pressed: a page scroll stops
  // once the thumb has come under the pointer.
  const BarLayout b = BarOf(*w, LayoutOf(*w), t->bar, w->scroll[t->bar].pos);
  if (PartAt(b, ToWindow(*w, t->last)) == t->part) SendScroll(hwnd, t->bar, t->part, 0);
}

void BeginScroll(ZuWindow& w, int bar, POINT screen) {
  const BarLayout b = BarOf(w, LayoutOf(w), bar, w.scroll[bar].pos);
  const POINT p = ToWindow(w, screen);
  const int part = PartAt(b, p);
  if (part == kNoPart) return;
  const HWND hwnd = w.handle;
  Begin(w, ZuTrackKind::ScrollBar, bar == SB_VERT ? HTVSCROLL : HTHSCROLL, screen);
  ZuTracking& t = ZuGlobal().tracking;
  t.bar = bar;
  t.part = part;
  if (part == SB_THUMBTRACK) {
    t.grab = Along(b, p) - (b.trackStart + b.thumbStart);
    w.scroll[bar].trackPos = w.scroll[bar].pos;
    return;
  }
  RepaintFrame(hwnd);
  SetTimer(hwnd, kScrollTimerId, kScrollFirstDelayMs, &ScrollRepeat);
  SendScroll(hwnd, bar, part, 0);
}

void Drag(ZuTracking& t, POINT p) {
  t.last = p;
  ZuWindow* w = ZuGet(t.hwnd);
  if (w == nullptr) return;
  switch (t.kind) {
    case ZuTrackKind::Move:
      Place(t.hwnd, ZgOffset(t.startRect, p.x - t.start.x, p.y - t.start.y));
      return;
    case ZuTrackKind::Size:
      Place(t.hwnd, SizedRect(t, p));
      return;
    case ZuTrackKind::CloseBox: {
      const POINT at = ToWindow(*w, p);
      const bool on = ZgContains(LayoutOf(*w).closeBox, at.x, at.y);
      if (on != t.onCloseBox) {
        t.onCloseBox = on;
        RepaintFrame(t.hwnd);
      }
      return;
    }
    case ZuTrackKind::ScrollBar: {
      if (t.part != SB_THUMBTRACK) return;
      ZuScrollState& s = w->scroll[t.bar];
      const BarLayout b = BarOf(*w, LayoutOf(*w), t.bar, s.trackPos);
      const int pos = PositionOfThumb(s, b, Along(b, ToWindow(*w, p)) - t.grab - b.trackStart);
      if (pos == s.trackPos) return;
      s.trackPos = pos;
      RepaintFrame(t.hwnd);
      SendScroll(t.hwnd, t.bar, SB_THUMBTRACK, pos);
      return;
    }
    case ZuTrackKind::None: return;
  }
}

void Release(ZuTracking& running, POINT p) {
  Drag(running, p);
  const ZuTracking t = Finish();
  RepaintFrame(t.hwnd);
  switch (t.kind) {
    case ZuTrackKind::Move:
    case ZuTrackKind::Size:
      if (ZuWindow* w = ZuGet(t.hwnd)) ZuCallProc(*w, WM_EXITSIZEMOVE, 0, 0);
      return;
    case ZuTrackKind::CloseBox:
      // Only a press released on the box closes, as with any button.
      if (t.onCloseBox) SendMessageA(t.hwnd, WM_SYSCOMMAND, SC_CLOSE, ScreenParam(p));
      return;
    case ZuTrackKind::ScrollBar:
      if (t.part == SB_THUMBTRACK) {
        const ZuWindow* w = ZuGet(t.hwnd);
        if (w) SendScroll(t.hwnd, t.bar, SB_THUMBPOSITION, w->scroll[t.bar].trackPos);
      }
      if (ZuGet(t.hwnd)) SendScroll(t.hwnd, t.bar, SB_ENDSCROLL, 0);
      return;
    case ZuTrackKind::None: return;
  }
}

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONUP);
}

}  // namespace

void ZuRepaintFrame(ZuWindow& w) {
  if (!w.IsChild()) return;
  w.framePending = true;
  ZuGlobal().maybePaint = true;
}

void ZuPaintFrame(ZuWindow& w) {
  if (!w.IsChild() || EqualRect(&w.client, &w.window)) return;
  const FrameLayout f = LayoutOf(w);
  HDC dc = GetWindowDC(w.handle);
  if (f.border > 0) {
    Fill(dc, RECT{0, 0, f.width, f.border}, COLOR_ACTIVEBORDER);
    Fill(dc, RECT{0, f.height - f.border, f.width, f.height}, COLOR_ACTIVEBORDER);
    Fill(dc, RECT{0, 0, f.border, f.height}, COLOR_ACTIVEBORDER);
    Fill(dc, RECT{f.width - f.border, 0, f.width, f.height}, COLOR_ACTIVEBORDER);
    const RECT outline{0, 0, f.width, f.height};
    FrameRect(dc, &outline, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if (!ZgRectEmpty(f.caption)) {
    Fill(dc, f.caption, COLOR_ACTIVECAPTION);
    RECT text = f.caption;
    if (!ZgRectEmpty(f.closeBox)) text.right = f.closeBox.left - 2;
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ExtTextOutA(dc, text.left + 3, text.top + (text.bottom - text.top - tm.tmHeight) / 2, ETO_CLIPPED, &text,
                w.text.c_str(), static_cast<UINT>(w.text.size()), nullptr);
    SelectObject(dc, previous);
    const ZuTracking& t = ZuGlobal().tracking;
    const bool pressed = t.kind == ZuTrackKind::CloseBox && t.hwnd == w.handle && t.onCloseBox;
    DrawButton(dc, f.closeBox, pressed);
    if (!ZgRectEmpty(f.closeBox)) DrawCross(dc, f.closeBox, pressed ? 1 : 0);
  }
  for (int bar : {SB_HORZ, SB_VERT})
    if (!ZgRectEmpty(f.bars[bar])) DrawBar(dc, w, f, bar);
  if (!ZgRectEmpty(f.corner)) Fill(dc, f.corner, COLOR_BTNFACE);
  ReleaseDC(w.handle, dc);
}

LRESULT ZuNcHitTest(const ZuWindow& w, POINT screen) {
  const RECT rect = ZuWindowScreenRect(w);
  if (!ZgContains(rect, screen.x, screen.y)) return HTNOWHERE;
  const FrameLayout f = LayoutOf(w);
  const POINT p{screen.x - rect.left, screen.y - rect.top};
  if (ZgContains(f.client, p.x, p.y)) return HTCLIENT;
  if (f.sizing && f.border > 0) {
    // The corners reach along the edges as far as a caption button is wide.
    const LONG reach = GetSystemMetrics(SM_CXSIZE);
    const bool left = p.x < f.border, right = p.x >= f.width - f.border;
    const bool top = p.y < f.border, bottom = p.y >= f.height - f.border;
    if (left || right || top || bottom) {
      const bool nearTop = top || p.y < reach, nearBottom = bottom || p.y >= f.height - reach;
      const bool nearLeft = left || p.x < reach, nearRight = right || p.x >= f.width - reach;
      if ((left && nearTop) || (top && nearLeft)) return HTTOPLEFT;
      if ((right && nearTop) || (top && nearRight)) return HTTOPRIGHT;
      if ((left && nearBottom) || (bottom && nearLeft)) return HTBOTTOMLEFT;
      if ((right && nearBottom) || (bottom && nearRight)) return HTBOTTOMRIGHT;
      return left ? HTLEFT : right ? HTRIGHT : top ? HTTOP : HTBOTTOM;
    }
  }
  if (ZgContains(f.closeBox, p.x, p.y)) return HTCLOSE;
  if (ZgContains(f.caption, p.x, p.y)) return HTCAPTION;
  if (ZgContains(f.menu, p.x, p.y)) return HTMENU;
  if (ZgContains(f.bars[SB_VERT], p.x, p.y)) return HTVSCROLL;
  if (ZgContains(f.bars[SB_HORZ], p.x, p.y)) return HTHSCROLL;
  if (ZgContains(f.corner, p.x, p.y)) return f.sizing ? HTSIZE : HTBORDER;
  return HTBORDER;
}

void ZuNcButtonDown(ZuWindow& w, LRESULT hit, POINT screen) {
  switch (hit) {
    case HTCAPTION:
      SendMessageA(w.handle, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), ScreenParam(screen));
      return;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT:
    case HTBOTTOM: case HTBOTTOMLEFT: case HTBOTTOMRIGHT:
      // The low bits name the edge as WM_SIZING does (1 left ... 8 bottom right).
      SendMessageA(w.handle, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + 1), ScreenParam(screen));
      return;
    case HTSIZE:
      SendMessageA(w.handle, WM_SYSCOMMAND, SC_SIZE | 8, ScreenParam(screen));
      return;
    case HTCLOSE:
      Begin(w, ZuTrackKind::CloseBox, hit, screen);
      ZuGlobal().tracking.onCloseBox = true;
      RepaintFrame(w.handle);
      return;
    case HTVSCROLL: BeginScroll(w, SB_VERT, screen); return;
    case HTHSCROLL: BeginScroll(w, SB_HORZ, screen); return;
    default: return;
  }
}

void ZuBeginMoveSize(ZuWindow& w, WPARAM command, POINT screen) {
  // Top-level windows are moved and sized by the display.
  if (!w.IsChild() || w.showState != ZuShowState::Normal) return;
  const bool move = (command & 0xFFF0) == SC_MOVE;
  LRESULT hit = HTCAPTION;
  if (!move) {
    static constexpr LRESULT kEdges[] = {HTLEFT, HTRIGHT, HTTOP, HTTOPLEFT, HTTOPRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT};
    const WPARAM edge = command & 0x000F;
    if (edge < 1 || edge > 8) return;
    hit = kEdges[edge - 1];
  }
  const HWND hwnd = w.handle;
  Begin(w, move ? ZuTrackKind::Move : ZuTrackKind::Size, hit, screen);
  if (!move) {
    const SIZE screenSize = ZbCurrent().ScreenSize();
    MINMAXINFO& info = ZuGlobal().tracking.limits;
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{screenSize.cx + 12, screenSize.cy + 12};
    info.ptMaxSize = POINT{screenSize.cx, screenSize.cy};
    MINMAXINFO asked = info;
    ZuCallProc(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&asked));
    if (ZuTracking* t = Running(); t && t->hwnd == hwnd) t->limits = asked;
  }
  if (ZuWindow* again = ZuGet(hwnd)) ZuCallProc(*again, WM_ENTERSIZEMOVE, 0, 0);
}

bool ZuTrackingTakes(const MSG& msg) {
  if (!IsMouseMessage(msg.message)) return false;
  ZuTracking* t = Running();
  if (t == nullptr) return false;
  if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
    Drag(*t, msg.pt);
  } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
    Release(*t, msg.pt);
  }
  return true;  // other buttons are swallowed while the drag runs, as in the system's own loops
}

void ZuDrawScrollBar(HDC dc, const RECT& rect, int bar, const ZuScrollState& s, int pressedPart) {
  DrawBarLayout(dc, BarIn(rect, bar, s, s.pos), pressedPart);
}

int ZuScrollBarPart(const RECT& rect, int bar, const ZuScrollState& s, POINT p) {
  return PartAt(BarIn(rect, bar, s, s.pos), p);
}

int ZuScrollBarDragged(const RECT& rect, int bar, const ZuScrollState& s, int fromPos, POINT from, POINT to) {
  const BarLayout b = BarIn(rect, bar, s, fromPos);
  return PositionOfThumb(s, b, b.thumbStart + Along(b, to) - Along(b, from));
}
