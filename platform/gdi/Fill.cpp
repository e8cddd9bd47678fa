// Rectangle fills: FillRect, FrameRect.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/RectOps.h"
#include "platform/win32/User32.h"

namespace {

void FillDevice(ZgDC& dc, const RECT& device, ZgBgr color) {
  const ZgPixels p = ZgView(*dc.target);
  for (const RECT& clip : dc.state.clip) ZgFillPixels(p, ZgIntersect(device, clip), color);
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

