// The window's displayed image and its background: where the image is
// placed, how a new image is shown and redrawn, how window points map into
// the image, and the background that the SetBack code gives the skin's
// centre part.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/ZcPrefAccess.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/typed/ZcTypedImage.h"
#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

namespace {

// The area a window places without any image, unless these codes answer.
constexpr ZcPoint kNoImageArea(800, 600);
constexpr ZcID kNoImageWidthCode = ZcFourCC("SExw");
constexpr ZcID kNoImageHeightCode = ZcFourCC("SEyw");

// The side of the tile a background colour fills; the skin drawing tiles it.
constexpr int32_t kBackTileSide = 64;

// Zoom factors this close to 1.0 leave the placement as Fit gives it.
constexpr double kNoZoomLow = 0.9999999;
constexpr double kNoZoomHigh = 1.0000001;

// A 64-bit edge brought back into the window's 32-bit coordinates.
int32_t Edge32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// 'O': the image covers the area with its proportions kept; the side that
// overflows is centred. The scaled length comes from the fitted side's span
// (pixels less one). Products are 64-bit, so large images place soundly.
ZcRect CoverArea(const ZcRect& area, const ZcPoint& size) {
  const int64_t areaWidth = int64_t{area.right} - area.left + 1;
  const int64_t areaHeight = int64_t{area.bottom} - area.top + 1;
  const double across = static_cast<double>(size.x) / static_cast<double>(areaWidth);
  const double down = static_cast<double>(size.y) / static_cast<double>(areaHeight);
  ZcRect rect = area;
  if (across > down) {
    const int64_t scaled = (int64_t{area.bottom} - area.top) * size.x / size.y;
    const int64_t overflow = (scaled - areaWidth) / 2;
    rect.left = Edge32(area.left - overflow);
    rect.right = Edge32(area.right + overflow);
  } else {
    const int64_t scaled = (int64_t{area.right} - area.left) * size.y / size.x;
    const int64_t overflow = (scaled - areaHeight) / 2;
    rect.top = Edge32(area.top - overflow);
    rect.bottom = Edge32(area.bottom + overflow);
  }
  return rect;
}

// The rectangle scaled about its centre; the edges truncate toward zero.
ZcRect ZoomAboutCentre(const ZcRect& rect, double zoom) {
  if (zoom >= kNoZoomLow && zoom <= kNoZoomHigh) return rect;
  const double cx = (static_cast<double>(rect.left) + rect.right) * 0.5;
  const double cy = (static_cast<double>(rect.top) + rect.bottom) * 0.5;
  return ZcRect(TruncToInt32(cx - (cx - rect.left) * zoom), TruncToInt32(cy - (cy - rect.top) * zoom),
                TruncToInt32((rect.right + 1.0 - cx) * zoom + cx - 1.0),
                TruncToInt32((rect.bottom + 1.0 - cy) * zoom + cy - 1.0));
}

}  // namespace

ZcRect ZcWin::ImageRectForSize(const ZcPoint& imageSize) const {
  const ZcPoint inset = m_ImageInset.Value();
  if (imageSize.x <= 0 || imageSize.y <= 0) return kEmptyRect;
  // The part between the bands, of the fit area where it is a part.
  const ZcPoint size = m_Size.Value();
  int64_t left = 0, right = int64_t{size.x} - 1;
  int64_t top = m_HideTop.Value(), bottom = int64_t{size.y} - 1 - m_HideBase.Value();
  if (!m_FittedPart.IsEmpty()) {
    const ZcRect part = FitArea();
    left = part.left;
    right = part.right;
    top = std::max<int64_t>(top, part.top);
    bottom = std::min<int64_t>(bottom, part.bottom);
  }
  const int64_t bandWidth = right - left + 1;
  const int64_t bandHeight = bottom - top + 1;

  const ZcImageFitting fit = m_Fit.Value();
  ZcRect rect;
  const bool fitted = fit == ZcImageFitting::kFill || fit == ZcImageFitting::kCover ||
                      fit == ZcImageFitting::kInside || imageSize.x > bandWidth || imageSize.y > bandHeight;
  if (!fitted) {
    // At its own size, centred between the bands; the inset plays no part.
    rect.left = Edge32(left + (bandWidth - imageSize.x) / 2);
    rect.top = Edge32(top + (bandHeight - imageSize.y) / 2);
    rect.right = Edge32(int64_t{rect.left} + imageSize.x - 1);
    rect.bottom = Edge32(int64_t{rect.top} + imageSize.y - 1);
  } else {
    const ZcRect area(Edge32(left + inset.x), Edge32(top + inset.y), Edge32(right - inset.x),
                      Edge32(bottom - inset.y));
    // An inset area without width or height has nothing to place into.
    if (area.IsEmpty()) return kEmptyRect;
    if (fit == ZcImageFitting::kFill) {
      rect = area;
    } else if (fit == ZcImageFitting::kCover) {
      rect = CoverArea(area, imageSize);
    } else {
      rect.FitCentred(ZcRect(0, 0, imageSize.x - 1, imageSize.y - 1), area);
    }
  }
  return ZoomAboutCentre(rect, m_Zoom);
}

ZcRect ZcWin::FitArea() const { return m_FittedPart.IsEmpty() ? GetLocalRect() : m_FittedPart; }

void ZcWin::MeasureFitArea() {
  m_FittedPart = kEmptyRect;
  if (!m_NativeWindow) return;
  // The whole window's part, its scroll bars' room too: a picture fitted
  // while zoomed (Fit) is placed with no zoom, which has no bars (measured
  // without them, the part would leave the picture off the middle of what the
  // screen shows).
  const RECT shown = ZuWindowPartShown(m_NativeWindow);
  const ZcPoint size = m_Size.Value();
  const RECT whole{0, 0, size.x, size.y};
  // All of it shown, or none of it (an empty part): fitted to the whole
  // window.
  if (!EqualRect(&shown, &whole) && shown.right > shown.left && shown.bottom > shown.top)
    m_FittedPart = ZcRect(shown.left, shown.top, shown.right - 1, shown.bottom - 1);
}

void ZcWin::OnPartShownChanged() {
  if (!m_DisplayImage || m_Zoom != 1.0) return;
  const ZcRect fitted = m_FittedPart;
  MeasureFitArea();
  if (m_FittedPart == fitted) return;
  UpdateScrollBars();
  // Drawn again whole: the grey where the picture stood too.
  InvalidateAll(false);
  if (m_Shown.Value()) Paint(false);
}

ZcRect ZcWin::ImageRect(const ZcImage* image) const {
  if (!image) image = m_DisplayImage.Get();
  if (image) return ImageRectForSize(image->GetDisplaySize());
  ZcPoint size = kNoImageArea;
  QueryInt32Event(size.x, kNoImageWidthCode);
  QueryInt32Event(size.y, kNoImageHeightCode);
  return ImageRectForSize(size);
}

ZcRect ZcWin::BandedClientRect() const {
  ZcRect rect = GetClientRect();
  rect.top = std::max(rect.top, m_HideTop.Value());
  rect.bottom = std::min(rect.bottom, m_Size.Value().y - m_HideBase.Value());
  return rect;
}

void ZcWin::SetDisplayImage(const ZcPtr<ZcImage>& image) {
  const ZcImage* old = m_DisplayImage.Get();
  const ZcImage* shown = image.Get();
  // A new picture is fitted to the part of the window the user sees now.
  if (!old || !shown || old->GetSizePoint() != shown->GetSizePoint()) {
    m_Zoom = 1.0;
    MeasureFitArea();
  }
  m_DisplayImage = image;
  if (!m_Shown.Value()) return;
  m_DirtyRect.Union(m_ImageBounds);
  const ZcPoint size = m_Size.Value();
  m_DirtyRect.Union(shown ? ImageRect(shown) : ZcRect(0, 0, size.x - 1, size.y - 1));
  Paint(false);
}

void ZcWin::ShowImage(const ZcPtr<ZcImage>& image, ZcImageFitting fit, ZcInterpolationMethod enlarging,
                      ZcInterpolationMethod reducing, bool redraw) {
  m_Fit.SetValue(fit);
  m_Interp.SetValue(enlarging);
  m_Reduction.SetValue(reducing);
  // Stored first, so SetDisplayImage sees the same image and keeps the zoom.
  m_DisplayImage = image;
  SetDisplayImage(m_DisplayImage);
  m_DirtyRect.Union(BandedClientRect());
  if (redraw && m_NativeWindow) {
    const RECT dirty{m_DirtyRect.left, m_DirtyRect.top, m_DirtyRect.right + 1, m_DirtyRect.bottom + 1};
    ::InvalidateRect(m_NativeWindow, &dirty, FALSE);
  }
  Paint(false);
}

ZcDPoint2d ZcWin::WindowToImagePoint(const ZcPoint& point) const {
  const ZcRect placed = ImageRect();
  ZcPoint size = kNoImageArea;
  if (const ZcImage* image = m_DisplayImage.Get()) {
    size = image->GetSizePoint();
  } else {
    QueryInt32Event(size.x, kNoImageWidthCode);
    QueryInt32Event(size.y, kNoImageHeightCode);
  }
  const auto span = [](int32_t from, int32_t to) {
    const int64_t length = int64_t{to} - from;
    return static_cast<double>(length == 0 ? 1 : length);
  };
  const double x = static_cast<double>(int64_t{point.x} - placed.left) * (int64_t{size.x} - 1) /
                   span(placed.left, placed.right);
  const double y = static_cast<double>(int64_t{point.y} - placed.top) * (int64_t{size.y} - 1) /
                   span(placed.top, placed.bottom);
  return ZcDPoint2d(x, y);
}

ZcUiTiles& ZcWin::GetTiles() {
  if (!m_Tiles.loaded) {
    m_Tiles.Load(m_UI.Value());
    QuerySetBack(false);
  }
  return m_Tiles;
}

void ZcWin::QuerySetBack(bool redraw) {
  const ZcID code = m_SetBack.Value();
  if (code == kNilID) return;
  const ZcPtr<ZcEventData> reply = ZcEventQue::Get()->Send(code, this, ZcPtr<ZcEventData>(), true);
  if (const auto* colour = ZcEventCast<ZcRgbaEventData>(reply)) {
    SetBackColor(colour->colour, redraw);
  } else if (const auto* picture = ZcEventCast<ZcImageEventData>(reply)) {
    SetBackImage(picture->image, redraw);
  }
}

void ZcWin::SetBackColor(const ZcRgbaFloats& colour, bool redraw) {
  m_Tiles.Ctr.SetValue(kNilID);
  ZcUiMember& centre = m_Tiles.MemberAt(ZcUiTiles::kCentre);
  // Only a tile this window made is refilled: a sender's image or a skin
  // picture in the centre part is shared and never written to.
  const ZcImage* current = centre.ElementImage.Get();
  const bool ownTile = current && current == m_BackTile.Get() &&
                       current->GetSizePoint() == ZcPoint(kBackTileSide, kBackTileSide);
  if (!ownTile) {
    auto tile = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(kBackTileSide, kBackTileSide));
    ZcString reason;
    // Its alert has been shown; the centre part stays as it was.
    if (!tile->CheckValid(reason)) return;
    m_BackTile = tile;
    centre.ElementImage = tile;
  }
  m_BackTile->FillRegion(colour);
  centre.FillColor.FromRgbaFloatsTruncated(colour);
  centre.Resolved = true;
  centre.HTiling = 'T';
  centre.VTiling = 'T';
  if (redraw && m_Shown.Value()) {
    InvalidateAll(false);
    Paint(false);
  }
}

void ZcWin::SetBackImage(const ZcPtr<ZcImage>& image, bool redraw) {
  m_Tiles.Ctr.SetValue(kNilID);
  ZcUiMember& centre = m_Tiles.MemberAt(ZcUiTiles::kCentre);
  centre.ElementImage = image;
  centre.Resolved = true;
  centre.HTiling = 'T';
  centre.VTiling = 'T';
  if (!redraw) return;
  InvalidateAll(false);
  if (m_Shown.Value()) Paint(false);
}
