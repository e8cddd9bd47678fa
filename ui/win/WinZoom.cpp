// The zoom of the displayed image: one step in or out by the factor tables,
// with a stop at the factor that shows the image pixel for pixel, a zoom
// that makes a dragged rectangle fill the window, and a factor set as given.
// Each operation marks the old and the new placement for redraw.

#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "ui/win/ZcWin.h"

namespace {

struct ZoomStep {
  double bound;
  double factor;
};

// Above 6.0 a step in multiplies by 1.5, below 0.25 by 2.0; between, the
// first row whose lower bound the factor reaches gives the new factor.
constexpr double kStepInHigh = 6.0;
constexpr double kStepInLow = 0.25;
constexpr ZoomStep kStepIn[] = {{4.0, 6.0}, {3.0, 4.0}, {2.0, 3.0}, {1.4, 2.0}, {1.0, 1.5}, {0.5, 1.0}, {0.25, 0.5}};

// At or below 0.25 and above 6.0 a step out halves; between, the first row
// whose upper bound the factor does not pass gives the new factor. The
// thresholds differ from the step in on purpose (1.6 against 1.4).
constexpr double kStepOutLow = 0.25;
constexpr ZoomStep kStepOut[] = {{0.5, 0.25}, {1.0, 0.5}, {1.6, 1.0}, {2.0, 1.5}, {3.0, 2.0}, {4.0, 3.0}, {6.0, 4.0}};

// A step in stops at the pixel-for-pixel factor when it would end this
// close below it or pass it.
constexpr double kSnapMargin = 1.1;

// The smallest rectangle zoom: right - left and bottom - top at least 4.
constexpr int64_t kMinRectSpan = 4;

double StepIn(double zoom) {
  if (zoom >= kStepInHigh) return zoom * 1.5;
  for (const ZoomStep& step : kStepIn) {
    if (zoom >= step.bound) return step.factor;
  }
  return zoom * 2.0;
}

double StepOut(double zoom) {
  if (zoom <= kStepOutLow) return zoom * 0.5;
  for (const ZoomStep& step : kStepOut) {
    if (zoom <= step.bound) return step.factor;
  }
  return zoom * 0.5;
}

// False, with the zoom back at 1.0, once the displayed image is gone
// (never set, replaced by nothing, or found disposed): the operation stops.
bool HasImage(ZcWin& win) {
  if (win.DisplayImage()) return true;
  win.Zoom() = 1.0;
  return false;
}

// The old placement marked for redraw; `grow` widens the mark by a pixel.
bool StartZoom(ZcWin& win, bool grow) {
  if (!HasImage(win)) return false;
  win.DirtyRect().Union(win.ImageBounds());
  if (grow) win.DirtyRect().Inflate(1);
  return true;
}

// The new placement marked, then drawn when asked.
void EndZoom(ZcWin& win, bool redraw) {
  win.DirtyRect().Union(win.ImageRect());
  if (redraw) win.Paint(false);
}

// The factor at which the image shows one image pixel per window pixel
// across: its display width over the width it is placed at zoom 1.0. 0 when
// that width is not positive, so no step stops there.
double OneToOneZoom(ZcWin& win) {
  const double kept = win.Zoom();
  win.Zoom() = 1.0;
  const ZcRect placed = win.ImageRect();
  win.Zoom() = kept;
  const ZcImage* image = win.DisplayImage().Get();
  const int64_t width = int64_t{placed.right} - placed.left + 1;
  if (!image || width <= 0) return 0.0;
  return image->GetDisplaySize().x / static_cast<double>(width);
}

// The image point under a window point, truncated toward zero.
ZcPoint ImagePixelAt(const ZcWin& win, int32_t x, int32_t y) {
  const ZcDPoint2d point = win.WindowToImagePoint(ZcPoint(x, y));
  return ZcPoint(TruncToInt32(point.x), TruncToInt32(point.y));
}

// The scroll position that centres image pixel `centre` of `pixels` in the
// part of the window the user sees (`shown` long from `start`), within
// 0 .. extent - span.
double CentredPosition(double extent, double span, int32_t start, int32_t shown, int32_t centre, int32_t pixels) {
  return ClampDouble((extent - shown) * centre / pixels - start, 0.0, extent - span);
}

// Scales the zoom so that the rectangle fills the part of the window the
// user sees (its fit area) and scrolls to its centre. False when the image
// went meanwhile.
bool ZoomOntoRect(ZcWin& win, const ZcRect& rect) {
  const ZcPoint size = win.Size().Value();
  const ZcRect shown = win.FitArea();
  win.HSpan().SetValue(size.x);
  win.VSpan().SetValue(size.y);
  const ZcPoint first = ImagePixelAt(win, rect.left, rect.top);
  const ZcPoint last = ImagePixelAt(win, rect.right, rect.bottom);
  const double across = shown.Width() / static_cast<double>(int64_t{rect.right} - rect.left + 1);
  const double down = shown.Height() / static_cast<double>(int64_t{rect.bottom} - rect.top + 1);
  win.Zoom() *= down < across ? down : across;
  const auto centreX = static_cast<int32_t>((int64_t{first.x} + last.x) / 2);
  const auto centreY = static_cast<int32_t>((int64_t{first.y} + last.y) / 2);

  // The placement as a scrolled window would have it, whatever the switches
  // say now.
  const bool showH = win.ShowHScroll().Value();
  const bool showV = win.ShowVScroll().Value();
  win.ShowHScroll().SetValue(true);
  win.ShowVScroll().SetValue(true);
  const ZcRect placed = win.ImageRect();
  win.ShowHScroll().SetValue(showH);
  win.ShowVScroll().SetValue(showV);

  if (!HasImage(win)) return false;
  const ZcPoint pixels = win.DisplayImage()->GetSizePoint();
  const double extentX = static_cast<double>(int64_t{placed.right} - placed.left + 1);
  const double extentY = static_cast<double>(int64_t{placed.bottom} - placed.top + 1);
  win.HExtent().SetValue(extentX);
  win.VExtent().SetValue(extentY);
  win.HPos().SetValue(CentredPosition(extentX, win.HSpan().Value(), shown.left, shown.Width(), centreX, pixels.x));
  win.VPos().SetValue(CentredPosition(extentY, win.VSpan().Value(), shown.top, shown.Height(), centreY, pixels.y));
  win.UpdateScrollBars();
  return true;
}

}  // namespace

void ZcWin::ZoomToRect(const ZcRect& rect, bool redraw) {
  if (!StartZoom(*this, false)) return;
  const double oneToOne = OneToOneZoom(*this);
  if (!HasImage(*this)) return;
  const bool usable =
      int64_t{rect.right} - rect.left >= kMinRectSpan && int64_t{rect.bottom} - rect.top >= kMinRectSpan;
  if (usable) {
    if (!ZoomOntoRect(*this, rect)) return;
  } else {
    const double old = m_Zoom;
    m_Zoom = StepIn(old);
    if (oneToOne > 0.0 && old < oneToOne && oneToOne < kSnapMargin * m_Zoom) m_Zoom = oneToOne;
  }
  EndZoom(*this, redraw);
}

void ZcWin::UpdateZoom(bool redraw) {
  if (!StartZoom(*this, true)) return;
  const double oneToOne = OneToOneZoom(*this);
  if (!HasImage(*this)) return;
  const double old = m_Zoom;
  m_Zoom = StepOut(old);
  // Unlike the step in, only a step that would pass the factor stops on it.
  if (oneToOne > 0.0 && old > oneToOne && m_Zoom < oneToOne) m_Zoom = oneToOne;
  EndZoom(*this, redraw);
}

void ZcWin::SetZoom(double zoom, bool redraw) {
  if (!StartZoom(*this, false)) return;
  m_Zoom = zoom;
  UpdateScrollBars();
  InvalidateAll(true);
  EndZoom(*this, redraw);
}
