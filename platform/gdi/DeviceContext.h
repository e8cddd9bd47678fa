#pragma once
// Device contexts. A context draws into pixel memory (a memory context's
// selected bitmap, or a window's part of its top-level backing store) through
// an origin and a clip list in device pixels; a screen context (GetDC of no
// window) has no pixels and serves fonts and measuring only; a printer
// context (PrinterDc.h) has no pixels either and records what it is given.
//
// Contexts are pooled: a released context keeps its storage for the next
// one, so painting does not allocate per message. A handle names one
// context's life only: once the context is deleted or released its handle
// stays dead, also when the pool hands the slot out again.

#include <memory>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/win32/Gdi32.h"

enum class ZgDCKind : uint8_t { Memory, Window, Screen, Printer };

struct ZgPrinterState;

struct ZgDCState {
  std::shared_ptr<ZgGdiObject> bitmap, brush, pen, font;
  std::vector<RECT> clip;
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int stretchMode = BLACKONWHITE;
  POINT current{0, 0};
};

struct ZgDC {
  HDC handle = nullptr;
  ZgDCKind kind = ZgDCKind::Memory;
  bool inUse = false;
  HWND window = nullptr;
  std::shared_ptr<ZgPixelBuffer> target;
  POINT origin{0, 0};  // device position of the logical point (0, 0)
  ZgDCState state;
  std::shared_ptr<ZgPrinterState> printer;  // a printer context's printer and document
  uint32_t generation = 0;                  // lives of this slot so far

  // Device offset of logical coordinates.
  LONG DX() const { return origin.x; }
  LONG DY() const { return origin.y; }
  // Logical rectangle to device pixels.
  RECT ToDevice(const RECT& r) const { return RECT{r.left + DX(), r.top + DY(), r.right + DX(), r.bottom + DY()}; }
  bool HasPixels() const { return target != nullptr; }
};

// The context of a handle, or null.
ZgDC* ZgFindDC(HDC dc);

// A context drawing into `target` with its logical origin at `origin` and
// clipped to `clip` (device pixels), for a window's painting.
HDC ZgCreateSurfaceDC(const std::shared_ptr<ZgPixelBuffer>& target, POINT origin, const std::vector<RECT>& clip,
                      HWND window);
// A screen context: fonts and measuring, no pixels.
HDC ZgCreateScreenDC();
// A new context of `kind` from the pool, in its starting state.
ZgDC* ZgNewDC(ZgDCKind kind);
// Gives a window or screen context back to the pool.
void ZgReleaseDC(HDC dc);
