// The standard scroll bars of a window (WS_HSCROLL, WS_VSCROLL): range, page
// and position, kept within the range as Windows keeps them.

#include <algorithm>

#include "platform/user/UserState.h"

namespace {

ZuScrollState* StateOf(HWND hwnd, int bar, ZuWindow** window = nullptr) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  if (window) *window = w;
  return &w->scroll[bar];
}

// The page is at most the range's size; the position lies between the
// minimum and the last position at which a full page still fits.
void Normalise(ZuScrollState& s) {
  const int64_t size = int64_t{s.max} - s.min + 1;
  s.page = static_cast<UINT>(std::clamp<int64_t>(s.page, 0, std::max<int64_t>(size, 0)));
  const int64_t last = int64_t{s.max} - std::max<int64_t>(int64_t{s.page} - 1, 0);
  s.pos = static_cast<int>(std::clamp<int64_t>(s.pos, s.min, std::max<int64_t>(last, s.min)));
}

void Repaint(ZuWindow* w, BOOL redraw) {
  if (redraw && w != nullptr) ZuRepaintFrame(*w);
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  ZuWindow* w = nullptr;
  ZuScrollState* s = StateOf(hwnd, bar, &w);
  if (s == nullptr || info == nullptr) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  s->set = true;
  Normalise(*s);
  Repaint(w, redraw);
  return s->pos;
}

// A window has scroll information for a bar it has, or was given values for.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  ZuWindow* w = nullptr;
  ZuScrollState* s = StateOf(hwnd, bar, &w);
  if (s == nullptr || info == nullptr) return FALSE;
  if (!s->set && !(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ZuWindow* w = nullptr;
  ZuScrollState* s = StateOf(hwnd, bar, &w);
  if (s == nullptr) return 0;
  const int previous = s->pos;
  s->pos = pos;
  s->set = true;
  Normalise(*s);
  Repaint(w, redraw);
  return previous;
}

// Showing or hiding a standard scroll bar changes the frame and so the
// client area.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) return FALSE;
  DWORD bits = 0;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  const DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return TRUE;
  w->style = style;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

bool ZuScrollRequest(HWND hwnd, int bar, WORD code, int64_t current, int64_t page, int64_t end, int64_t& to) {
  switch (code) {
    case SB_LINEUP: to = current - 1; break;
    case SB_LINEDOWN: to = current + 1; break;
    case SB_PAGEUP: to = current - page; break;
    case SB_PAGEDOWN: to = current + page; break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = end; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(hwnd, bar, &info);
      to = info.nTrackPos;
      break;
    }
    default: return false;
  }
  to = std::max<int64_t>(0, to);
  return true;
}
