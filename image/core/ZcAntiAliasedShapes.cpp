// The anti-aliased drawing of ZcImage: paths (DrawPathAA, StrokePathAA,
// FillPathWithImageAA), polygon lists, dots, circles, rounded rectangles and
// lines. Every pixel (x, y) is measured at the point (x, y) against the
// shape's edges; coverage ramps linearly over the softness on the inner side
// of each edge, and a covered pixel is read, composited once at its coverage
// and written back through the 8-bit exchange interface.

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelSource.h"
#include "image/core/ZcPolyPolygon.h"
#include "image/core/ZcPolygonFill.h"

namespace {

// The least softness the ramp divides by.
constexpr double kLeastSoftness = 0.001;
constexpr double kLeastDotSoftness = 0.01;
// Added to the far side of a box before truncation.
constexpr double kFarEdge = 0.9999999;
// Offsets the sample point of the even-odd test off the pixel grid.
constexpr double kCrossingOffset = 0.0001;
// An opacity of DrawPolyPolygonAA within this of 0 turns its part off.
constexpr double kLeastOpacity = 0.001;

using zc_polygon::PixelCoordinate;

double InverseSoftness(double softness, double least) { return 1.0 / (softness < least ? least : softness); }

// The softness, or half the width when the outline is on and reaches further.
double Margin(float softness, bool outline, double width) {
  const double margin = softness;
  return outline && 0.5 * width > margin ? 0.5 * width : margin;
}

// The pixels a shape can touch: its bounds widened by the margin, cut to
// the image and to the clip.
struct DrawingBox {
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = -1;
  int32_t y1 = -1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
};

DrawingBox MakeBox(const ZcImage& image, double left, double top, double right, double bottom, double margin,
                   const ZcRect* clip) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  DrawingBox box;
  box.x0 = std::max(PixelCoordinate(left - margin), 0);
  box.y0 = std::max(PixelCoordinate(top - margin), 0);
  box.x1 = std::min(PixelCoordinate(right + margin + kFarEdge), width - 1);
  box.y1 = std::min(PixelCoordinate(bottom + margin + kFarEdge), height - 1);
  if (clip != nullptr) {
    box.x0 = std::max(box.x0, clip->left);
    box.y0 = std::max(box.y0, clip->top);
    box.x1 = std::min(box.x1, clip->right);
    box.y1 = std::min(box.y1, clip->bottom);
  }
  return box;
}

ZcRgba32Pixel TruncatedColour(const ZcRgbaFloats& colour) {
  ZcRgba32Pixel pixel;
  pixel.FromRgbaFloatsTruncated(colour);
  return pixel;
}

// The fill colour moved toward the outline colour by the outline's share.
ZcRgba32Pixel Mix(const ZcRgba32Pixel& fill, const ZcRgba32Pixel& outline, double share) {
  ZcRgba32Pixel colour = fill;
  colour.Lerp(outline, static_cast<float>(share));
  return colour;
}

void Composite(ZcImage& image, int32_t x, int32_t y, const ZcRgba32Pixel& colour, double coverage) {
  ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
  pixel.CompositeOverOpacity(colour, static_cast<float>(coverage));
  image.PutPixelRgba32(pixel, x, y);
}

// The nearest of the segments, searched from `start`.
double NearestDistance(const std::vector<ZcDSegment>& segments, const ZcDPoint2d& p, double start) {
  double distance = start;
  for (const ZcDSegment& segment : segments) {
    const double d = SegmentDistance(segment, p);
    if (d < distance) distance = d;
  }
  return distance;
}

// The even-odd test at the pixel, sampled just off the grid.
bool InsideAt(const std::vector<ZcDSegment>& segments, int32_t x, int32_t y) {
  const ZcDPoint2d sample(x + kCrossingOffset, y + kCrossingOffset);
  int32_t crossings = 0;
  for (const ZcDSegment& segment : segments) {
    if (segment.CrossesLeftOf(sample)) ++crossings;
  }
  return (crossings & 1) != 0;
}

// Per-row segment lists of a path: each segment point i to point i + 1 in
// the list of every row its band (its y-span widened by the margin) reaches,
// for rows 0 to `rows` - 1. False, after the size guard's alert, when the
// lists would be too large; then nothing is drawn.
bool BuildRowLists(const std::vector<ZcDPoint2d>& path, double margin, int32_t rows, int32_t height,
                   std::vector<std::vector<ZcDSegment>>& lists) {
  const int32_t lastRow = std::min(height - 1, rows - 1);
  struct Band {
    int32_t first;
    int32_t last;
  };
  std::vector<Band> bands;
  int64_t entries = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const double lo = std::min(path[i].y, path[i + 1].y);
    const double hi = std::max(path[i].y, path[i + 1].y);
    const Band band{std::max(PixelCoordinate(lo - margin), 0), std::min(PixelCoordinate(hi + margin + kFarEdge), lastRow)};
    bands.push_back(band);
    if (band.last >= band.first) entries += band.last - band.first + 1;
  }
  const int64_t bytes = ZcSizeProduct(entries, static_cast<int64_t>(sizeof(ZcDSegment))) +
                        ZcSizeProduct(rows, static_cast<int64_t>(sizeof(std::vector<ZcDSegment>)));
  if (!ZcCheckAllocation(bytes, kZcUnknownInput, ZcAllocationKind::kMemory)) return false;
  lists.assign(static_cast<size_t>(rows), std::vector<ZcDSegment>());
  for (size_t i = 0; i < bands.size(); ++i) {
    const ZcDSegment segment(path[i], path[i + 1]);
    for (int32_t row = bands[i].first; row <= bands[i].last; ++row) lists[static_cast<size_t>(row)].push_back(segment);
  }
  return true;
}

// The path's bounds: every further point moves a side only when strictly
// beyond it.
ZcDRect PathBounds(const std::vector<ZcDPoint2d>& path) {
  ZcDRect bounds(path[0].x, path[0].y, path[0].x, path[0].y);
  for (const ZcDPoint2d& p : path) {
    if (p.x < bounds.left) bounds.left = p.x;
    if (p.x > bounds.right) bounds.right = p.x;
    if (p.y < bounds.top) bounds.top = p.y;
    if (p.y > bounds.bottom) bounds.bottom = p.y;
  }
  return bounds;
}

// The soft mask of the path operations: 1 without a mask; inside the mask
// its distance to the mask's outline over the softness, up to 1; outside 0.
class NoMask {
 public:
  void BeginRow(int32_t /*y*/) {}
  double Factor(int32_t /*x*/, int32_t /*y*/, double /*invSoft*/) const { return 1.0; }
};

// A point list: segments between consecutive points, all measured for
// every pixel, the distance searched from `cap` and the inside test taken
// off the grid. Fewer than two points leave every pixel outside.
class PointListMask {
 public:
  PointListMask(const std::vector<ZcDPoint2d>& points, double cap) : m_Cap(cap) {
    for (size_t i = 0; i + 1 < points.size(); ++i) m_Segments.emplace_back(points[i], points[i + 1]);
  }
  void BeginRow(int32_t /*y*/) {}
  double Factor(int32_t x, int32_t y, double invSoft) const {
    if (!InsideAt(m_Segments, x, y)) return 0.0;
    return std::min(NearestDistance(m_Segments, ZcDPoint2d(x, y), m_Cap) * invSoft, 1.0);
  }

 private:
  std::vector<ZcDSegment> m_Segments;
  double m_Cap;
};

// A polygon list: its segments rebuilt once, the band of each row selected
// with the softness as margin, the pixel itself as the sample point.
class PolyPolygonMask {
 public:
  PolyPolygonMask(ZcPolyPolygon& mask, float softness) : m_Mask(mask), m_Softness(softness) { m_Mask.BuildSegments(); }
  void BeginRow(int32_t y) { m_Mask.SelectBand(y, m_Softness); }
  double Factor(int32_t x, int32_t y, double invSoft) const {
    double distance = 0.0;
    if (!m_Mask.DistanceAndInside(ZcDPoint2d(x, y), distance)) return 0.0;
    return std::min(distance * invSoft, 1.0);
  }

 private:
  ZcPolyPolygon& m_Mask;
  double m_Softness;
};

// The path drawing of DrawPathAA and StrokePathAA: outline and fill share
// one composite per pixel, their colours mixed by the outline's share.
template <typename Mask>
void DrawPath(ZcImage& image, const std::vector<ZcDPoint2d>& path, bool outline, const ZcRgbaFloats& outlineColour,
              double width, bool fill, const ZcRgbaFloats& fillColour, float softness, Mask& mask,
              const ZcRect* clip) {
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  image.GetSize(imageWidth, imageHeight);
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const ZcDRect bounds = PathBounds(path);
  const double margin = Margin(softness, outline, width);
  const DrawingBox box = MakeBox(image, bounds.left, bounds.top, bounds.right, bounds.bottom, margin, clip);
  if (box.Empty()) return;
  std::vector<std::vector<ZcDSegment>> rows;
  if (!BuildRowLists(path, margin, std::max(box.y1 + 1, 2), imageHeight, rows)) return;
  const double cap = 2.0 * margin;
  const double halfWidth = 0.5 * width;
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  const ZcRgba32Pixel fillPixel = TruncatedColour(fillColour);
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    mask.BeginRow(y);
    const std::vector<ZcDSegment>& segments = rows[static_cast<size_t>(y)];
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      const double m = mask.Factor(x, y, invSoft);
      if (!(m > 0.0)) continue;
      const double d = NearestDistance(segments, ZcDPoint2d(x, y), cap);
      const double f = fill && InsideAt(segments, x, y) ? d * invSoft * m : 0.0;
      const double o = outline && d < halfWidth ? std::min((halfWidth - d) * invSoft * m, 1.0) : 0.0;
      if (!(f > 0.0) && !(o > 0.0)) continue;
      const double total = std::min(o + f, 1.0);
      Composite(image, x, y, Mix(fillPixel, outlinePixel, o / total), total);
    }
  }
}

}  // namespace

void ZcImage::DrawPathAA(const std::vector<ZcDPoint2d>& path, bool outline, const ZcRgbaFloats& outlineColour,
                         double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                         const std::vector<ZcDPoint2d>* mask, const ZcRect* clip) {
  if (path.empty()) return;
  if (mask == nullptr) {
    NoMask none;
    DrawPath(*this, path, outline, outlineColour, width, fill, fillColour, softness, none, clip);
    return;
  }
  PointListMask points(*mask, 2.0 * Margin(softness, outline, width));
  DrawPath(*this, path, outline, outlineColour, width, fill, fillColour, softness, points, clip);
}

void ZcImage::StrokePathAA(const std::vector<ZcDPoint2d>& path, bool outline, const ZcRgbaFloats& outlineColour,
                           double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                           ZcPolyPolygon* mask, const ZcRect* clip) {
  if (path.empty()) return;
  if (mask == nullptr) {
    NoMask none;
    DrawPath(*this, path, outline, outlineColour, width, fill, fillColour, softness, none, clip);
    return;
  }
  PolyPolygonMask shape(*mask, softness);
  DrawPath(*this, path, outline, outlineColour, width, fill, fillColour, softness, shape, clip);
}

void ZcImage::FillPathWithImageAA(const std::vector<ZcDPoint2d>& path, bool outline,
                                  const ZcRgbaFloats& outlineColour, double width, bool fill, ZcPixelSource& source,
                                  float softness) {
  if (path.empty()) return;
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const ZcDRect bounds = PathBounds(path);
  const double margin = Margin(softness, outline, width);
  const DrawingBox box = MakeBox(*this, bounds.left, bounds.top, bounds.right, bounds.bottom, margin, nullptr);
  // A box without an image row would ask for no lists at all.
  if (box.Empty()) return;
  std::vector<std::vector<ZcDSegment>> rows;
  if (!BuildRowLists(path, margin, box.y1 + 1, m_Height, rows)) return;
  const double cap = 2.0 * margin;
  const double halfWidth = 0.5 * width;
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    const std::vector<ZcDSegment>& segments = rows[static_cast<size_t>(y)];
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      const double d = NearestDistance(segments, ZcDPoint2d(x, y), cap);
      const double t = d * invSoft;
      if (fill && t > 0.0 && InsideAt(segments, x, y)) {
        ZcRgba32Pixel pixel = GetPixelRgba32(x, y);
        pixel.CompositeOverOpacity(source.PixelAt(x, y), static_cast<float>(std::min(t, 1.0)));
        PutPixelRgba32(pixel, x, y);
      }
      const double u = (halfWidth - d) * invSoft;
      if (outline && d < halfWidth && u > 0.0) Composite(*this, x, y, outlinePixel, std::min(u, 1.0));
    }
  }
}

void ZcImage::DrawPolyPolygonAA(ZcPolyPolygon& shape, double outlineOpacity, const ZcRgbaFloats& outlineColour,
                                double width, double fillOpacity, const ZcRgbaFloats& fillColour, float softness,
                                ZcPolyPolygon* mask, const ZcRect* clip) {
  if (shape.empty()) return;
  const bool outlineOn = !(outlineOpacity >= -kLeastOpacity && outlineOpacity <= kLeastOpacity);
  const bool fillOn = !(fillOpacity >= -kLeastOpacity && fillOpacity <= kLeastOpacity);
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const ZcDRect bounds = shape.GetBounds();
  const double margin = Margin(softness, outlineOn, width);
  // The far sides reach one more pixel than the other shapes'.
  constexpr double kExtraFar = 0.999;
  const DrawingBox box =
      MakeBox(*this, bounds.left, bounds.top, kExtraFar + bounds.right, kExtraFar + bounds.bottom, margin, clip);
  shape.BuildSegments();
  if (mask != nullptr) mask->BuildSegments();
  const double cap = 2.0 * margin;
  const double halfWidth = 0.5 * width;
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  const ZcRgba32Pixel fillPixel = TruncatedColour(fillColour);
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    const std::vector<ZcDSegment>& band = shape.SelectBand(y, margin);
    if (mask != nullptr) mask->SelectBand(y, softness);
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      double m = 1.0;
      if (mask != nullptr) {
        double distance = 0.0;
        m = mask->DistanceAndInside(ZcDPoint2d(x, y), distance) ? std::min(distance * invSoft, 1.0) : 0.0;
      }
      if (!(m > 0.0)) continue;
      const double d = NearestDistance(band, ZcDPoint2d(x, y), cap);
      const double f = fillOn && InsideAt(band, x, y) ? fillOpacity * std::min(d * invSoft * m, 1.0) : 0.0;
      const double o =
          outlineOn && d < halfWidth ? outlineOpacity * std::min((halfWidth - d) * invSoft * m, 1.0) : 0.0;
      if (!(f > 0.0) && !(o > 0.0)) continue;
      const double total = std::min(o + f, 1.0);
      Composite(*this, x, y, Mix(fillPixel, outlinePixel, o / total), total);
    }
  }
}

void ZcImage::DrawPointsAA(const ZcPolyPolygon& points, const ZcRgbaFloats& colour, double width, double softness) {
  const double r = (width + softness) * 0.5;
  const double invSoft = InverseSoftness(softness, kLeastDotSoftness);
  for (const ZcPolygon& polygon : points) {
    for (const ZcDPoint3d& point : polygon) {
      const int32_t x0 = std::max(PixelCoordinate(point.x - r), 0);
      const int32_t y0 = std::max(PixelCoordinate(point.y - r), 0);
      const int32_t x1 = std::min(PixelCoordinate(point.x + r + 0.9999), m_Width - 1);
      const int32_t y1 = std::min(PixelCoordinate(point.y + r + 0.9999), m_Height - 1);
      for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
          const double q = (x - point.x) * (x - point.x) + (y - point.y) * (y - point.y);
          if (!(q < r * r)) continue;
          const double t = std::min((r - std::sqrt(q)) * invSoft, 1.0);
          ZcRgbaFloats pixel = GetPixelRgbaFloats(x, y);
          RgbaFloatsLerp(pixel, colour, static_cast<float>(t));
          PutPixelRgbaFloats(pixel, x, y);
        }
      }
    }
  }
}

void ZcImage::DrawCircleAA(const ZcDPoint2d& centre, double radius, bool outline, const ZcRgbaFloats& outlineColour,
                           double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                           const ZcRect* clip) {
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const double margin = Margin(softness, outline, width);
  const DrawingBox box = MakeBox(*this, centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius,
                                 margin, clip);
  const double halfWidth = 0.5 * width;
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  const ZcRgba32Pixel fillPixel = TruncatedColour(fillColour);
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    const double dy = y - centre.y;
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      const double dx = x - centre.x;
      const double d = std::sqrt(dy * dy + dx * dx);
      const double e = std::fabs(d - radius);
      const double o = outline && e < halfWidth ? std::min((halfWidth - e) * invSoft, 1.0) : 0.0;
      const double f = fill && d < radius ? std::min((radius - d) * invSoft, 1.0) : 0.0;
      if (!(o > 0.0) && !(f > 0.0)) continue;
      const double total = std::min(o + f, 1.0);
      Composite(*this, x, y, Mix(fillPixel, outlinePixel, o / total), total);
    }
  }
}

void ZcImage::DrawRoundRectAA(const ZcDRect& rect, double radius, bool outline, const ZcRgbaFloats& outlineColour,
                              double width, bool fill, const ZcRgbaFloats& fillColour, float softness,
                              const ZcRect* clip) {
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const double margin = Margin(softness, outline, width);
  const DrawingBox box = MakeBox(*this, rect.left, rect.top, rect.right, rect.bottom, margin, clip);
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  const ZcRgba32Pixel fillPixel = TruncatedColour(fillColour);
  const ZcRgba32Pixel chosen = outline && !fill ? outlinePixel : fillPixel;
  const double cx1 = rect.left + radius;
  const double cx2 = rect.right - radius;
  const double cy1 = rect.top + radius;
  const double cy2 = rect.bottom - radius;
  auto cornerDepth = [radius](double x, double y, double cx, double cy) {
    return radius - std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
  };
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      double d = std::min(std::min(x - rect.left, rect.right - x), std::min(y - rect.top, rect.bottom - y));
      auto corners = [&](double cx) {
        if (y < cy1) d = std::min(d, cornerDepth(x, y, cx, cy1));
        if (y > cy2) d = std::min(d, cornerDepth(x, y, cx, cy2));
      };
      if (x < cx1) corners(cx1);
      if (x > cx2) corners(cx2);
      if (!(d > 0.0)) continue;
      const double e = std::min(d * invSoft, 1.0);
      double coverage = e;
      ZcRgba32Pixel colour = chosen;
      const double v = width - d;
      if (outline && fill) {
        colour = fillPixel;
        if (v > 0.0) colour.Lerp(outlinePixel, static_cast<float>(std::min(v * invSoft, 1.0)));
      }
      if (!fill && e > 0.0 && v < softness) coverage = v * invSoft * e;
      if (coverage > 0.0) Composite(*this, x, y, colour, coverage);
    }
  }
}

void ZcImage::DrawLineAA(const ZcDPoint2d& start, const ZcDPoint2d& end, double width, const ZcRgbaFloats& colour,
                         float softness, const ZcRect* clip) {
  const double invSoft = InverseSoftness(softness, kLeastSoftness);
  const double margin = std::max(static_cast<double>(softness), 0.5 * width);
  const DrawingBox box = MakeBox(*this, std::min(start.x, end.x), std::min(start.y, end.y), std::max(start.x, end.x),
                                 std::max(start.y, end.y), margin, clip);
  const ZcDSegment segment(start, end);
  const ZcRgba32Pixel pixel = TruncatedColour(colour);
  const double halfWidth = 0.5 * width;
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      const double reach = halfWidth - SegmentDistance(segment, ZcDPoint2d(x, y));
      if (reach > 0.0) Composite(*this, x, y, pixel, std::min(reach * invSoft, 1.0));
    }
  }
}
