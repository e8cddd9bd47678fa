// Rectangle fills and simple lines: FillRect, FrameRect, InvertRect,
// Rectangle, LineTo.

#include <cstdlib>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/RectOps.h"
#include "platform/win32/User32.h"

namespace {

void FillDevice(ZgDC& dc, const RECT& device, ZgBgr color) {
  const ZgPixels p = ZgView(*dc.target);
  for (const RECT& clip : dc.state.clip) ZgFillPixels(p, ZgIntersect(device, clip), color);
}

bool PenColor(const ZgDC& dc, ZgBgr& color) {
  if (!dc.state.pen || dc.state.pen->hollow) return false;
  color = ZgFromColor(dc.state.pen->color);
  return true;
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  ZgDC* dc = ZgFindDC(handle);
  COLORREF color = 0;
  if (dc == nullptr || rect == nullptr || !ZgBrushColor(brush, color)) return 0;
  if (dc->HasPixels()) FillDevice(*dc, dc->ToDevice(*rect), ZgFromColor(color));
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  ZgDC* dc = ZgFindDC(handle);
  COLORREF color = 0;
  if (dc == nullptr || rect == nullptr || !ZgBrushColor(brush, color)) return 0;
  if (!dc->HasPixels() || ZgRectEmpty(*rect)) return 1;
  const RECT r = dc->ToDevice(*rect);
  const ZgBgr c = ZgFromColor(color);
  FillDevice(*dc, RECT{r.left, r.top, r.right, r.top + 1}, c);
  FillDevice(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
  FillDevice(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
  FillDevice(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  return PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

// The pen draws the outline one pixel wide inside the rectangle, the brush
// fills the inside.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return FALSE;
  if (!dc->HasPixels()) return TRUE;
  const RECT r = dc->ToDevice(RECT{left, top, right, bottom});
  ZgBgr pen{0, 0, 0};
  const bool outline = PenColor(*dc, pen);
  COLORREF fill = 0;
  const int inset = outline ? 1 : 0;
  if (dc->state.brush && ZgBrushColor(static_cast<HBRUSH>(dc->state.brush->handle), fill))
    FillDevice(*dc, RECT{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset}, ZgFromColor(fill));
  if (outline) {
    FillDevice(*dc, RECT{r.left, r.top, r.right, r.top + 1}, pen);
    FillDevice(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, pen);
    FillDevice(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, pen);
    FillDevice(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, pen);
  }
  return TRUE;
}

// A line from the current position to (x, y), the end point excluded.
BOOL LineTo(HDC handle, int x, int y) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr) return FALSE;
  const POINT from = dc->state.current;
  dc->state.current = POINT{x, y};
  ZgBgr pen{0, 0, 0};
  if (!dc->HasPixels() || !PenColor(*dc, pen)) return TRUE;
  const ZgPixels p = ZgView(*dc->target);
  LONG x0 = from.x + dc->DX(), y0 = from.y + dc->DY();
  const LONG x1 = x + dc->DX(), y1 = y + dc->DY();
  const LONG dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const LONG stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  LONG error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    for (const RECT& clip : dc->state.clip) {
      if (!ZgContains(clip, x0, y0)) continue;
      ZgWritePixel(p, p.Row(y0), x0, pen);
      break;
    }
    const LONG twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y0 += stepY;
    }
  }
  return TRUE;
}
