// Rectangle fills: FillRect, FrameRect, and the focus rectangle.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/PrinterDc.h"
#include "platform/gdi/RectOps.h"
#include "platform/win32/User32.h"

namespace {

// Needs a context with a target. Each clip rectangle is filled separately; where two overlap, a
// solid color is merely written twice.
void FillDevice(ZgDC& dc, const RECT& device, ZgBgr color) {
  const ZgPixels p = ZgView(*dc.target);
  for (const RECT& clip : dc.state.clip) ZgFillPixels(p, ZgIntersect(device, clip), color);
}

// A solid rectangle in logical units: into the pixels of a context that has
// them, onto the open page of a printer context.
void FillLogical(ZgDC& dc, const RECT& rect, COLORREF color) {
  // Printer contexts take the rectangle in logical units, so this test comes before the conversion
  // to device pixels. A screen context matches neither branch and draws nothing, yet callers still
  // report success.
  if (dc.kind == ZgDCKind::Printer) {
    ZgPrinterFill(dc, rect, color);
  } else if (dc.HasPixels()) {
    FillDevice(dc, dc.ToDevice(rect), ZgFromColor(color));
  }
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  ZgDC* dc = ZgFindDC(handle);
  COLORREF color = 0;
  if (dc == nullptr || rect == nullptr || !ZgBrushColor(brush, color)) return 0;
  FillLogical(*dc, *rect, color);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  ZgDC* dc = ZgFindDC(handle);
  COLORREF color = 0;
  if (dc == nullptr || rect == nullptr || !ZgBrushColor(brush, color)) return 0;
  if (ZgRectEmpty(*rect)) return 1;
  const RECT& r = *rect;
  // Edges are one unit thick and lie inside the rectangle: {0, 0, 10, 5} gives the top {0, 0, 10,
  // 1} and the bottom {0, 4, 10, 5}. Corners are filled twice, which a solid color allows.
  FillLogical(*dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
  FillLogical(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
  FillLogical(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
  FillLogical(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
  return 1;
}


// Pixels are inverted, so drawing the same rectangle again under the same clip restores them. That
// works only if no pixel is inverted twice within one call.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || rect == nullptr) return FALSE;
  if (!dc->HasPixels() || ZgRectEmpty(*rect)) return TRUE;
  const RECT r = dc->ToDevice(*rect);
  const ZgPixels p = ZgView(*dc->target);
  // Every other pixel along the edges, counted from the top-left corner.
  auto invert = [&](LONG x, LONG y) {
    if ((x + y - r.left - r.top) % 2 != 0 || x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    for (const RECT& clip : dc->state.clip) {
      if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
      uint8_t* row = p.Row(y);
      const ZgBgr pixel = ZgReadPixel(p, row, x);
      ZgWritePixel(p, row, x, ZgBgr{static_cast<uint8_t>(255 - pixel.b), static_cast<uint8_t>(255 - pixel.g),
                                    static_cast<uint8_t>(255 - pixel.r)});
      // Stops at the first clip rectangle holding the pixel, since an overlapping one would invert
      // it back.
      return;
    }
  };
  for (LONG x = r.left; x < r.right; ++x) {
    invert(x, r.top);
    // A rectangle one pixel high has the same top and bottom row, which must be visited once.
    if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
  }
  // The corner rows are left out because the horizontal pass has done them.
  for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
    invert(r.left, y);
    if (r.right - 1 > r.left) invert(r.right - 1, y);
  }
  return TRUE;
}
