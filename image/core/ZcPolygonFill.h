#pragma once
// The polygon drawing shared by ZcImage::FillPolygonAA (double points, pixels
// through the exchange interface) and every ZcTypedImage's
// FillPolygonAATyped (integer points, native pixels): one outline stepper,
// one even-odd fill through a crossing-count image and one soft fill,
// parameterised by the point list and by the painter that touches pixels.
//
// A point list answers Count(), Pixel(i) (the point as a pixel: doubles are
// truncated toward zero after being limited to +-2^30, so huge or NaN points
// from files never reach an undefined conversion), Exact(i) (the point as
// doubles, for distances) and Differs(i) (whether point i - 1 and point i
// make a segment).
//
// A painter answers Paint(x, y) (set the colour, or XOR it in XOR mode),
// Set(x, y) (the colour whatever the mode), Blend(x, y, opacity) (the soft
// fill's composite) and kBlends: false for the grey types, which fill soft
// polygons flat with Set and need no distances.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcNumeric.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"
#include "image/core/ZcDSegment.h"
#include "image/core/ZcImage.h"

namespace zc_polygon {

// Softness from -0.01 to 0.01 inclusive (single precision) fills hard.
constexpr float kHardFillLimit = 0.01f;
// The soft fill's distance search starts here.
constexpr double kStartDistance = 9999.0;
// Coordinates from doubles are limited to this before truncation.
constexpr double kCoordinateLimit = 1073741824.0;  // 2^30

inline bool IsHardFill(float softness) { return softness >= -kHardFillLimit && softness <= kHardFillLimit; }

// A double coordinate as a pixel index: limited to +-2^30, then truncated
// toward zero (NaN gives 0).
inline int32_t PixelCoordinate(double value) {
  if (value > kCoordinateLimit) value = kCoordinateLimit;
  if (value < -kCoordinateLimit) value = -kCoordinateLimit;
  return TruncToInt32(value);
}

// offset * numerator / denominator, truncated toward zero. Integer points
// may lie 2^32 apart, so the product is formed in 128 bits; with |offset| at
// most |denominator| the quotient fits in 64.
inline int64_t ScaledStep(int64_t offset, int64_t numerator, int64_t denominator) {
  return static_cast<int64_t>(static_cast<__int128>(offset) * numerator / denominator);
}

// The region, cut to the clip when one is given and to the image.
inline ZcRect DrawingWindow(const ZcImage& image, const ZcRect* clip) {
  ZcRect window = image.GetRegion();
  if (clip != nullptr) window.IntersectWith(*clip);
  window.IntersectWith(image.GetBounds());
  return window;
}

struct IntegerPoints {
  const ZcPoint* points;
  uint32_t count;
  uint32_t Count() const { return count; }
  ZcPoint Pixel(uint32_t i) const { return points[i]; }
  ZcDPoint2d Exact(uint32_t i) const { return ZcDPoint2d(points[i].x, points[i].y); }
  bool Differs(uint32_t i) const { return points[i - 1].Differs(points[i]); }
};

struct DoublePoints {
  const std::vector<ZcDPoint2d>& points;
  uint32_t Count() const { return static_cast<uint32_t>(points.size()); }
  ZcPoint Pixel(uint32_t i) const { return ZcPoint(PixelCoordinate(points[i].x), PixelCoordinate(points[i].y)); }
  ZcDPoint2d Exact(uint32_t i) const { return points[i]; }
  bool Differs(uint32_t i) const { return points[i - 1].Differs(points[i]); }
};

// The drawn-pixel mask: a pixel is marked when its alpha is not 0.
class DrawnMask {
 public:
  explicit DrawnMask(ZcImage* mask) : m_Mask(mask) {}
  bool Marked(int32_t x, int32_t y) const { return m_Mask != nullptr && m_Mask->GetPixelAlpha8(x, y) != 0; }
  void Mark(int32_t x, int32_t y) {
    if (m_Mask != nullptr) m_Mask->PutPixelAlpha8(255, x, y);
  }

 private:
  ZcImage* m_Mask;
};

struct OutlineOptions {
  bool continueLine = false;
  bool clampToImage = false;
  bool closed = false;
  int16_t dashLength = 0;
};

// A one-pixel aliased polyline. A vertex shared by two edges is painted
// once, the closing edge does not paint point 0 again and continueLine leaves
// point 0 alone, so an XOR outline drawn twice restores the image. The dash
// counter runs on across the edges and counts every pixel inside an edge's
// box that is not a repeat.
template <typename Points, typename Painter>
void DrawOutline(const Points& points, const ZcRect& window, int32_t width, int32_t height,
                 const OutlineOptions& options, ZcImage* mask, Painter& painter) {
  const uint32_t n = points.Count();
  const uint32_t edges = options.closed ? n : n - 1;
  if (n == 0 || window.IsEmpty()) return;
  DrawnMask drawn(mask);
  const ZcPoint first = points.Pixel(0);
  bool haveLast = options.continueLine;
  ZcPoint last = first;
  bool haveStart = false;
  int32_t dashCount = 0;
  for (uint32_t i = 1; i <= edges; ++i) {
    if (i == 2) haveStart = true;
    ZcPoint a = points.Pixel(i - 1);
    ZcPoint b = points.Pixel(i == n ? 0 : i);
    if (options.clampToImage) {
      a = ZcPoint(std::clamp(a.x, 0, width - 1), std::clamp(a.y, 0, height - 1));
      b = ZcPoint(std::clamp(b.x, 0, width - 1), std::clamp(b.y, 0, height - 1));
    }
    if ((a.x < window.left && b.x < window.left) || (a.x > window.right && b.x > window.right) ||
        (a.y < window.top && b.y < window.top) || (a.y > window.bottom && b.y > window.bottom)) {
      continue;
    }
    const ZcRect box(std::max(std::min(a.x, b.x), window.left), std::max(std::min(a.y, b.y), window.top),
                     std::min(std::max(a.x, b.x), window.right), std::min(std::max(a.y, b.y), window.bottom));
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const bool flat = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t from = flat ? a.x : a.y;
    const int64_t to = flat ? b.x : b.y;
    const int64_t step = to < from ? -1 : 1;
    // Steps outside the box fail its test before the dash counter moves, so
    // only the part of the run inside the box's span is walked.
    const int64_t lowSpan = flat ? box.left : box.top;
    const int64_t highSpan = flat ? box.right : box.bottom;
    int64_t begin = from;
    int64_t end = to;
    if (step > 0) {
      begin = std::max(begin, lowSpan);
      end = std::min(end, highSpan);
    } else {
      begin = std::min(begin, highSpan);
      end = std::max(end, lowSpan);
    }
    if ((end - begin) * step < 0) continue;
    for (int64_t s = begin;; s += step) {
      int64_t x;
      int64_t y;
      if (flat) {
        x = s;
        y = s == b.x ? b.y : a.y + ScaledStep(s - a.x, dy, dx);
      } else {
        y = s;
        x = s == b.y ? b.x : a.x + ScaledStep(s - a.y, dx, dy);
      }
      const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      const int32_t px = static_cast<int32_t>(x);
      const int32_t py = static_cast<int32_t>(y);
      if (inBox && !(haveLast && px == last.x && py == last.y) && !(haveStart && px == first.x && py == first.y)) {
        bool dashOn = true;
        if (options.dashLength != 0) dashOn = ((dashCount++ / options.dashLength) & 1) != 0;
        if (dashOn && !drawn.Marked(px, py)) {
          painter.Paint(px, py);
          last = ZcPoint(px, py);
          haveLast = true;
          drawn.Mark(px, py);
        }
      }
      if (s == end) break;
    }
  }
}

// The points' bounding box cut to the window; empty when it misses it.
template <typename Points>
ZcRect FillBox(const Points& points, const ZcRect& window) {
  ZcPoint p = points.Pixel(0);
  ZcRect box(p.x, p.y, p.x, p.y);
  for (uint32_t i = 1; i < points.Count(); ++i) {
    p = points.Pixel(i);
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  box.IntersectWith(window);
  return box;
}

// The crossing column of the edge a-b on row y, in integer arithmetic.
inline int64_t CrossingColumn(const ZcPoint& a, const ZcPoint& b, int32_t y) {
  return a.x + ScaledStep(static_cast<int64_t>(y) - a.y, static_cast<int64_t>(b.x) - a.x,
                         static_cast<int64_t>(b.y) - a.y);
}

// The even-odd fill with hard edges. The edges join point i - 1 to point i
// with no closing edge. Each edge deposits one crossing per row it spans
// (its upper end row included, its lower end row not) into a byte of the
// crossing-count image, made by `makeCounts`(width, height) as an Alpha8
// image; then every row is painted between odd counts, and every pixel that
// holds a crossing is painted too. Without the count image nothing is drawn.
template <typename Points, typename Painter, typename MakeCounts>
void FillHard(const Points& points, const ZcRect& window, ZcImage* mask, MakeCounts makeCounts,
              Painter& painter) {
  if (points.Count() == 0 || window.IsEmpty()) return;
  const ZcRect box = FillBox(points, window);
  if (box.IsEmpty()) return;
  const int32_t boxWidth = box.right - box.left + 1;
  const int32_t boxHeight = box.bottom - box.top + 1;
  auto release = [](ZcImage* image) {
    if (image != nullptr) image->Release();
  };
  std::unique_ptr<ZcImage, decltype(release)> counts(makeCounts(boxWidth, boxHeight), release);
  ZcString message;
  if (counts == nullptr || !counts->CheckValid(message) || counts->GetRowPointer(0) == nullptr) return;
  counts->Clear();
  DrawnMask drawn(mask);
  for (uint32_t i = 1; i < points.Count(); ++i) {
    const ZcPoint a = points.Pixel(i - 1);
    const ZcPoint b = points.Pixel(i);
    const int32_t low = std::max(std::min(a.y, b.y), box.top);
    const int32_t high = std::min(std::max(a.y, b.y) - 1, box.bottom);
    for (int32_t y = low; y <= high; ++y) {
      const int32_t x =
          static_cast<int32_t>(std::clamp(CrossingColumn(a, b, y), int64_t{box.left}, int64_t{box.right}));
      if (drawn.Marked(x, y)) continue;
      uint8_t* count = static_cast<uint8_t*>(counts->GetRowPointer(y - box.top)) + (x - box.left);
      ++*count;
      drawn.Mark(x, y);
    }
  }
  for (int32_t y = box.top; y <= box.bottom; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(counts->GetRowPointer(y - box.top));
    bool inside = false;
    for (int32_t x = box.left; x <= box.right; ++x) {
      const uint8_t count = row[x - box.left];
      if (count != 0) {
        painter.Paint(x, y);
        if ((count & 1) != 0) inside = !inside;
      } else if (inside) {
        painter.Paint(x, y);
      }
    }
  }
}

// The even-odd fill with a soft inner edge: the rows' exact crossings come
// from the pixel points, the pixels between pairs of crossings (the left one
// excluded, the right one included) are blended at min(distance / softness,
// 1), the distance measured from the exact points. Blending painters leave
// the image alone for a softness that is not positive (the opacity would be
// negative); the others paint the inside flat.
template <typename Points, typename Painter>
void FillSoft(const Points& points, const ZcRect& window, float softness, Painter& painter) {
  const uint32_t n = points.Count();
  if (n == 0 || window.IsEmpty()) return;
  if (Painter::kBlends && !(softness > 0.0f)) return;
  const ZcRect box = FillBox(points, window);
  if (box.IsEmpty()) return;
  std::vector<ZcDSegment> segments;
  std::vector<ZcPoint> pixels(n);
  for (uint32_t i = 0; i < n; ++i) pixels[i] = points.Pixel(i);
  if (Painter::kBlends) {
    for (uint32_t i = 1; i < n; ++i) {
      if (points.Differs(i)) segments.emplace_back(points.Exact(i - 1), points.Exact(i));
    }
  }
  const double width = softness;
  std::vector<double> crossings;
  for (int32_t y = box.bottom; y >= box.top; --y) {
    crossings.clear();
    for (uint32_t i = 1; i < n; ++i) {
      const ZcPoint& a = pixels[i - 1];
      const ZcPoint& b = pixels[i];
      if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) continue;
      const double x = a.x + (static_cast<double>(y) - a.y) * (static_cast<double>(b.x) - a.x) /
                                 (static_cast<double>(b.y) - a.y);
      crossings.insert(std::upper_bound(crossings.begin(), crossings.end(), x), x);
    }
    const size_t m = crossings.size();
    if (m == 0) continue;
    size_t k = 0;
    for (int32_t x = box.left; x <= box.right; ++x) {
      while (k + 1 < m && x > crossings[k + 1]) k += 2;
      if (!(k + 1 < m && x > crossings[k])) continue;
      if constexpr (Painter::kBlends) {
        const ZcDPoint2d p(x, y);
        double distance = kStartDistance;
        for (const ZcDSegment& segment : segments) {
          const double d = SegmentDistance(segment, p);
          if (d < distance) distance = d;
        }
        painter.Blend(x, y, static_cast<float>(std::min(distance / width, 1.0)));
      } else {
        painter.Set(x, y);
      }
    }
  }
}

// Outline, hard fill or soft fill as the arguments choose.
template <typename Points, typename Painter, typename MakeCounts>
void DrawPolygon(const Points& points, const ZcRect& window, int32_t width, int32_t height, bool fill,
                 const OutlineOptions& options, float softness, ZcImage* mask, MakeCounts makeCounts,
                 Painter& painter) {
  if (points.Count() == 0) return;
  if (!fill) {
    DrawOutline(points, window, width, height, options, mask, painter);
  } else if (IsHardFill(softness)) {
    FillHard(points, window, mask, makeCounts, painter);
  } else {
    FillSoft(points, window, softness, painter);
  }
}

}  // namespace zc_polygon
