// The image window's zoom and scrolling. The zoom factor scales the fitted
// image about its centre (the base's placement); above 1.0 each axis on
// which the zoomed image is longer than the window gets a scroll bar, and the
// image rectangle follows that bar's position: at the middle of the range
// the image stays where the base centred it.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/ZcNumeric.h"
#include "platform/win32/User32.h"
#include "ui/extra/view/ZcImageWindow.h"

namespace {

// A wheel notch of 120 multiplies the factor by 1.06 (or 0.94).
constexpr double kWheelPerDelta = 0.0005;
constexpr double kWheelBase = 2000.0;
constexpr double kUnchangedZoom = 1e-7;

// The zoomed image rectangle stays at most this long on either side (2^24,
// exact in a 32-bit real): far beyond any real use, and well inside the
// window's 32-bit coordinates, where placement, scroll extents and the
// mapping to image pixels still agree.
constexpr double kLongestZoomedSide = 16777216.0;

int64_t Length(int32_t from, int32_t to) { return int64_t{to} - from + 1; }

// One axis of the scroll state with its native bar and its lengths.
struct BarAxis {
  ZcEventBool& shown;
  ZcSerialMember<double>& extent;
  ZcSerialMember<double>& pos;
  int bar;
  void (ZcWin::*setRange)(double);
  // The zoomed image, the window (Size) and the client area before any bar
  // was shown.
  int64_t image;
  int32_t window;
  int32_t client;
  bool needed = false;
};

// The position that keeps the view's relative place when the extent becomes
// `image`. An old extent no longer than the client area has no place to
// keep (the proportion would divide by zero or turn it over): the view is
// centred, as a new bar starts.
double KeptPosition(const BarAxis& axis) {
  const double room = static_cast<double>(axis.image - axis.client);
  const double oldRoom = axis.extent.Value() - axis.client;
  const double pos = oldRoom > 0.0 ? room * axis.pos.Value() / oldRoom : room * 0.5;
  return ClampDouble(pos, 0.0, room);
}

void ShowBar(HWND window, int bar, bool show) {
  if (window) ShowScrollBar(window, bar, show ? TRUE : FALSE);
}

}  // namespace

void ZcImageWindow::SetDisplayImage(const ZcPtr<ZcImage>& image) {
  ZcWin::SetDisplayImage(image);
  UpdateScrollBars();
}

ZcRect ZcImageWindow::ImageRectForSize(const ZcPoint& imageSize) const {
  ZcRect rect = ZcWin::ImageRectForSize(imageSize);
  if (!(Zoom() > 1.0)) return rect;
  const ZcPoint client = GetClientSize();
  if (ShowHScroll().Value() && Length(rect.left, rect.right) > client.x) {
    const double shift = HPos().Value() - (HExtent().Value() - HSpan().Value()) * 0.5;
    rect.left = TruncToInt32(rect.left - shift);
    rect.right = TruncToInt32(rect.right - shift);
  }
  if (ShowVScroll().Value() && Length(rect.top, rect.bottom) > client.y) {
    const double shift = VPos().Value() - (VExtent().Value() - VSpan().Value()) * 0.5;
    rect.top = TruncToInt32(rect.top - shift);
    rect.bottom = TruncToInt32(rect.bottom - shift);
  }
  return rect;
}

double ZcImageWindow::ZoomBound() {
  const double zoom = Zoom();
  Zoom() = 1.0;
  const ZcRect fitted = ImageRect();
  Zoom() = zoom;
  const int64_t longest = std::max(Length(fitted.left, fitted.right), Length(fitted.top, fitted.bottom));
  if (longest <= 0) return std::numeric_limits<double>::infinity();
  return std::max(kLongestZoomedSide / static_cast<double>(longest), 1.0);
}

void ZcImageWindow::HoldZoomWithinBound() {
  const double bound = ZoomBound();
  if (Zoom() > bound) Zoom() = bound;
}

void ZcImageWindow::UpdateScrollBars() {
  HWND window = NativeWindow();
  BarAxis axes[] = {
      {ShowHScroll(), HExtent(), HPos(), SB_HORZ, &ZcWin::SetHScrollRange, 0, 0, 0},
      {ShowVScroll(), VExtent(), VPos(), SB_VERT, &ZcWin::SetVScrollRange, 0, 0, 0},
  };
  // Exactly 1.0 counts as not zoomed.
  if (DisplayImage() && Zoom() > 1.0) {
    HoldZoomWithinBound();
    // Measured unshifted: each shifted edge is truncated on its own, so the
    // shifted length can lose a pixel with the scroll position, and the
    // extent would then move the view of an unchanged image.
    const ZcRect placed = ZcWin::ImageRectForSize(DisplayImage()->GetDisplaySize());
    const ZcPoint size = Size().Value();
    const ZcPoint client = GetClientSize();
    axes[0].image = Length(placed.left, placed.right);
    axes[0].window = size.x;
    axes[0].client = client.x;
    axes[1].image = Length(placed.top, placed.bottom);
    axes[1].window = size.y;
    axes[1].client = client.y;
    // The window size decides; a new bar starts in the middle of the old
    // extent.
    for (BarAxis& axis : axes) {
      if (axis.image <= axis.window) continue;
      axis.needed = true;
      if (axis.shown.Value()) continue;
      axis.shown.SetValue(true);
      axis.pos.SetValue((axis.extent.Value() - axis.client) * 0.5);
      ShowBar(window, axis.bar, true);
    }
    for (BarAxis& axis : axes) {
      if (!axis.shown.Value()) continue;
      if (axis.image != TruncToInt32(axis.extent.Value())) {
        axis.pos.SetValue(KeptPosition(axis));
        (this->*axis.setRange)(static_cast<double>(axis.image));
      }
      if (axis.needed && window) SetScrollPos(window, axis.bar, TruncToInt32(axis.pos.Value()), TRUE);
    }
  }
  for (BarAxis& axis : axes) {
    if (axis.needed || !axis.shown.Value()) continue;
    axis.shown.SetValue(false);
    ShowBar(window, axis.bar, false);
  }
}

void ZcImageWindow::SetZoom(double zoom, bool redraw) {
  if (!DisplayImage()) {
    Zoom() = 1.0;
    return;
  }
  DirtyRect().Union(ImageBounds());
  // The factor arrives as a 32-bit real.
  Zoom() = static_cast<float>(zoom);
  UpdateScrollBars();
  DirtyRect().Union(ImageRect());
  if (redraw) Paint(true);
}

// The image grows about the centre of its fitted rectangle, not about the
// pointer; the wheel neither reaches a child nor scrolls. At the bound a
// notch in does nothing at all. The new zoom is drawn by the next paint,
// not at once: the notches of a fast turn arrive together and only the last
// placement is drawn.
void ZcImageWindow::OnMouseWheel(uint32_t /*keys*/, int32_t delta, const ZcPoint& /*point*/) {
  const double zoom = Zoom();
  double next = (delta + kWheelBase) * zoom * kWheelPerDelta;
  if (delta < 0 && next < 1.0) next = 1.0;
  if (DisplayImage()) next = std::min(next, ZoomBound());
  if (next >= zoom - kUnchangedZoom && next <= zoom + kUnchangedZoom) return;
  SetZoom(static_cast<float>(next), false);
  InvalidateAll(false);
}

void ZcImageWindow::ZoomToRect(const ZcRect& rect, bool /*redraw*/) {
  ZcWin::ZoomToRect(rect, false);
  UpdateScrollBars();
  // Only the horizontal position: the next vertical range setting limits
  // the other.
  const double last = HExtent().Value() - HSpan().Value();
  if (HPos().Value() > last) HPos().SetValue(last > 0.0 ? last : 0.0);
  SetShown(true);
}

void ZcImageWindow::UpdateZoom(bool /*redraw*/) {
  ZcWin::UpdateZoom(false);
  UpdateScrollBars();
  Paint(false);
  if (ShowHScroll().Value()) ShowBar(NativeWindow(), SB_HORZ, true);
  if (ShowVScroll().Value()) ShowBar(NativeWindow(), SB_VERT, true);
  SetShown(true);
}

void ZcImageWindow::OnVScroll(int32_t request, int32_t position, intptr_t extra) {
  ZcWin::OnVScroll(request, position, extra);
  RepaintScrolled();
}

void ZcImageWindow::OnHScroll(int32_t request, int32_t position, intptr_t extra) {
  ZcWin::OnHScroll(request, position, extra);
  RepaintScrolled();
}

void ZcImageWindow::RepaintScrolled() {
  DirtyRect() = GetLocalRect();
  if (HWND window = NativeWindow()) InvalidateRect(window, nullptr, FALSE);
  Paint(false);
}
