// The image window's zoom and scrolling. The zoom factor scales the fitted
// image about its centre (the base's placement); above 1.0 each axis on
// which the zoomed image is longer than the window gets a scroll bar, and on
// that axis the image rectangle starts its position before the client
// area's edge. The view's centre is that of the part of the client area the
// user sees (the fit area, all of it where the display shows the window
// whole): an axis without a bar centres the image there, so the room of a
// bar the screen shows is taken from both sides, and a zoom keeps the image
// point under that centre where it was. An axis's range ends where the
// image's far edge meets the far edge of what the screen shows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/ZcNumeric.h"
#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/extra/view/ZcImageViewer.h"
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
  bool across;
  // The zoomed image and the window (Size).
  int64_t image;
  int32_t window;
  bool needed = false;
};

// The view's centre on one axis (`across` or down) of a client area
// `client` long: its middle, or where the window's picture is fitted to a
// part of it (`part`, FittedPart), the middle of what of that part lies in
// the client area.
double ViewCentre(const ZcRect& part, bool across, int32_t client) {
  if (part.IsEmpty()) return client * 0.5;
  const int64_t from = std::max<int64_t>(across ? part.left : part.top, 0);
  const int64_t to = std::min<int64_t>(int64_t{across ? part.right : part.bottom} + 1, client);
  return to > from ? static_cast<double>(from + to) * 0.5 : client * 0.5;
}

// The share of the zoomed image's length that lies at the view's centre
// (`centre` into the client area): read from the position while the axis
// has its bar, else the middle, where the image is centred.
double CentreShare(const BarAxis& axis, double centre) {
  const double extent = axis.extent.Value();
  if (!axis.shown.Value() || !(extent > 0.0)) return 0.5;
  return (axis.pos.Value() + centre) / extent;
}

// The position that brings that share of the zoomed image to the view's
// centre, within the bar's range, which ends where the image's far edge
// meets `seen` (SeenLength).
double PositionForShare(const BarAxis& axis, double share, int32_t seen, double centre) {
  const double room = static_cast<double>(axis.image - seen);
  return ClampDouble(share * static_cast<double>(axis.image) - centre, 0.0, std::max(room, 0.0));
}

// How far one axis of the placed rectangle moves: with its bar shown and the
// client area overflowed, so that it starts `pos` whole pixels before the
// client area; otherwise from the view's centre in the window to the view's
// centre in the client area, which a bar across the axis has shortened
// (where the part fitted to reaches that far: a bar past the screen's edge
// takes nothing the user sees).
int64_t AxisShift(bool bar, double pos, int32_t from, int32_t to, const ZcRect& part, bool across, int32_t client,
                  int32_t window) {
  if (bar && Length(from, to) > client) return -int64_t{TruncToInt32(pos)} - from;
  return static_cast<int64_t>(ViewCentre(part, across, client) - ViewCentre(part, across, window));
}

// How much of a client area `client` long the screen shows from its start
// on one axis: to the far edge of the part shown (PartShown.h), where the
// window's bars end the picture's range. A zoomed picture's range ended at
// the client area's edge, past the screen's at 800 x 600: the zoom that
// gave it its bar held its far edge there, and the picture jumped 85 px
// across.
int32_t SeenLength(HWND window, bool across, int32_t client) {
  if (!window) return client;
  const RECT shown = ZuClientPartShown(window);
  const LONG end = across ? shown.right : shown.bottom;
  if (shown.right <= shown.left || shown.bottom <= shown.top || end <= 0) return client;
  return static_cast<int32_t>(std::min<LONG>(end, client));
}

int32_t ShiftedEdge(int32_t edge, int64_t shift) {
  return static_cast<int32_t>(std::clamp<int64_t>(edge + shift, INT32_MIN, INT32_MAX));
}

void ShowBar(HWND window, int bar, bool show) {
  if (window) ShowScrollBar(window, bar, show ? TRUE : FALSE);
}

}  // namespace

void ZcImageWindow::SetDisplayImage(const ZcPtr<ZcImage>& image) {
  ZcWin::SetDisplayImage(image);
  UpdateScrollBars();
  // A new picture is shown fitted: the slider shows that zoom, not the one
  // the picture before was left at.
  ReportZoom();
}

ZcRect ZcImageWindow::ImageRectForSize(const ZcPoint& imageSize) const {
  ZcRect rect = ZcWin::ImageRectForSize(imageSize);
  if (!(Zoom() > 1.0) || rect.IsEmpty()) return rect;
  const ZcPoint client = GetClientSize();
  const ZcPoint size = Size().Value();
  // One whole shift an axis: the rectangle keeps its length, so the extent
  // that the bars were given still describes it.
  const ZcRect& part = FittedPart();
  const int64_t across =
      AxisShift(ShowHScroll().Value(), HPos().Value(), rect.left, rect.right, part, true, client.x, size.x);
  const int64_t down =
      AxisShift(ShowVScroll().Value(), VPos().Value(), rect.top, rect.bottom, part, false, client.y, size.y);
  return ZcRect(ShiftedEdge(rect.left, across), ShiftedEdge(rect.top, down), ShiftedEdge(rect.right, across),
                ShiftedEdge(rect.bottom, down));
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
  if (m_PlacingBars) return;
  m_PlacingBars = true;
  PlaceScrollBars();
  m_PlacedClient = GetClientSize();
  m_PlacingBars = false;
}

void ZcImageWindow::OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  ZcWin::OnSize(sizeType, width, height, oldWidth, oldHeight);
  if (m_PlacingBars || !DisplayImage() || !(Zoom() > 1.0) || GetClientSize() == m_PlacedClient) return;
  UpdateScrollBars();
  RepaintScrolled();
}

void ZcImageWindow::PlaceScrollBars() {
  HWND window = NativeWindow();
  BarAxis axes[] = {
      {ShowHScroll(), HExtent(), HPos(), SB_HORZ, true, 0, 0},
      {ShowVScroll(), VExtent(), VPos(), SB_VERT, false, 0, 0},
  };
  // Exactly 1.0 counts as not zoomed.
  const bool zoomed = DisplayImage() && Zoom() > 1.0;
  // The image point at the view's centre, as placed before this change:
  // the client area the bars were last placed for (a resize has changed it
  // since), as the bars shown until now leave it.
  const ZcPoint before = m_PlacedClient.x > 0 && m_PlacedClient.y > 0 ? m_PlacedClient : GetClientSize();
  const ZcRect& part = FittedPart();
  const double shares[] = {CentreShare(axes[0], ViewCentre(part, true, before.x)),
                           CentreShare(axes[1], ViewCentre(part, false, before.y))};
  if (zoomed) {
    HoldZoomWithinBound();
    // Measured unshifted: the extent is the zoomed image's own length.
    const ZcRect placed = ZcWin::ImageRectForSize(DisplayImage()->GetDisplaySize());
    const ZcPoint size = Size().Value();
    axes[0].image = Length(placed.left, placed.right);
    axes[0].window = size.x;
    axes[1].image = Length(placed.top, placed.bottom);
    axes[1].window = size.y;
    // The window size decides.
    for (BarAxis& axis : axes) axis.needed = axis.image > axis.window;
  }
  bool changed[] = {false, false};
  for (int i = 0; i < 2; ++i) {
    BarAxis& axis = axes[i];
    if (axis.needed == axis.shown.Value()) continue;
    changed[i] = true;
    axis.shown.SetValue(axis.needed);
    ShowBar(window, axis.bar, axis.needed);
  }
  if (!zoomed) return;
  // The bars that came or went have changed the client area: each position
  // brings the same image point to its middle again.
  const ZcPoint after = GetClientSize();
  const int32_t clients[][2] = {{before.x, after.x}, {before.y, after.y}};
  const double centres[] = {ViewCentre(part, true, after.x), ViewCentre(part, false, after.y)};
  for (int i = 0; i < 2; ++i) {
    BarAxis& axis = axes[i];
    if (!axis.needed) continue;
    const int32_t client = clients[i][1];
    const int32_t seen = SeenLength(window, axis.across, client);
    if (changed[i] || client != clients[i][0] || axis.image != TruncToInt32(axis.extent.Value())) {
      axis.pos.SetValue(PositionForShare(axis, shares[i], seen, centres[i]));
      SetScrollRangeSeen(axis.across, static_cast<double>(axis.image), seen);
    }
    if (window) SetScrollPos(window, axis.bar, TruncToInt32(axis.pos.Value()), TRUE);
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

// The image grows about the point at the view's centre (the centre of its
// fitted rectangle until it is scrolled), not about the pointer; the wheel
// reaches no child. The new zoom is drawn by the next paint, not at once:
// the notches of a fast turn arrive together and only the last placement
// is drawn. Where the wheel has no zoom to take (a window that takes no
// zoom, a notch in at the bound, a notch out at the fitted size), it moves
// the zoomed picture up or down, as every image viewer's wheel does where
// it does not zoom. Turned with Shift, the wheel is no zoom anywhere in the
// window: it moves the zoomed picture across, as the tilt of the wheel
// does. Where the picture has no room to move that way, the window's
// display scrolls instead, as over a caption. (A zoom only over the
// picture, the scroll across that Shift and the wheel began beside it
// turned into a zoom as soon as it brought the picture under the pointer,
// and the same gesture could not scroll back.)
bool ZcImageWindow::OnMouseWheel(uint32_t keys, int32_t delta, const ZcPoint& /*point*/) {
  // A turn of nothing changes nothing.
  if (delta == 0) return true;
  if ((keys & MK_SHIFT) != 0) return MovePicture(true, delta);
  // A picture area of no height or width places no picture, so no picture
  // point could stay at its centre: a turn there changes nothing, and the
  // picture is where it was once the area has room again.
  if (DisplayImage() && std::isinf(ZoomBound())) return true;
  // Only a window that takes the view's zoom requests takes the wheel's.
  if (ZoomEvent().Value() == kNilID) return MovePicture(false, delta);
  const double zoom = Zoom();
  double next = (delta + kWheelBase) * zoom * kWheelPerDelta;
  if (delta < 0 && next < 1.0) next = 1.0;
  if (DisplayImage()) next = std::min(next, ZoomBound());
  if (next >= zoom - kUnchangedZoom && next <= zoom + kUnchangedZoom) return MovePicture(false, delta);
  SetZoom(static_cast<float>(next), false);
  InvalidateAll(false);
  ReportZoom();
  return true;
}

bool ZcImageWindow::OnMouseWheelAcross(uint32_t /*keys*/, int32_t delta, const ZcPoint& /*point*/) {
  // Tilted right (positive), toward the picture's right edge.
  return MovePicture(true, -delta);
}

bool ZcImageWindow::MovePicture(bool across, int32_t delta) {
  if (!DisplayImage() || !(Zoom() > 1.0) || !(across ? ShowHScroll() : ShowVScroll()).Value()) return false;
  const ZcPoint client = GetClientSize();
  WheelMove(across, delta, SeenLength(NativeWindow(), across, across ? client.x : client.y));
  RepaintScrolled();
  return true;
}

void ZcImageWindow::ReportZoom() {
  // Only a window that takes the view's zoom requests has the view's slider.
  if (ZoomEvent().Value() == kNilID || !DisplayImage() || !TheImageViewer()) return;
  TheImageViewer()->FollowZoom(Zoom());
}

void ZcImageWindow::ZoomToRect(const ZcRect& rect, bool /*redraw*/) {
  ZcWin::ZoomToRect(rect, false);
  UpdateScrollBars();
  // Only the horizontal position: the next vertical range setting limits
  // the other.
  const double last = HExtent().Value() - HSpan().Value();
  if (HPos().Value() > last) HPos().SetValue(last > 0.0 ? last : 0.0);
  SetShown(true);
  ReportZoom();
}

void ZcImageWindow::UpdateZoom(bool /*redraw*/) {
  ZcWin::UpdateZoom(false);
  UpdateScrollBars();
  Paint(false);
  if (ShowHScroll().Value()) ShowBar(NativeWindow(), SB_HORZ, true);
  if (ShowVScroll().Value()) ShowBar(NativeWindow(), SB_VERT, true);
  SetShown(true);
  ReportZoom();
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
