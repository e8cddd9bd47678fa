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
// Up to this size a segment's distance rounds far below a pixel, so the
// columns it can reach follow from its ends; a segment reaching beyond it
// (or not a number) is measured at every pixel of the row.
constexpr double kReachableCoordinate = 67108864.0;  // 2^26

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

bool Reachable(const ZcDPoint2d& p) {
  return std::fabs(p.x) <= kReachableCoordinate && std::fabs(p.y) <= kReachableCoordinate;
}

// The columns x0 to x1 where the segment can pass within `cap` of a pixel
// of row y: its part within the cap of the row, widened by the cap to each
// side; and, unless it runs nearly along the row, where the row crosses the
// strip within the cap of its line (no point of the segment is nearer than
// its line). A little more each way against rounding, far more than the
// rounding of coordinates within kReachableCoordinate can come to. False
// when there are none.
bool ReachedColumns(const ZcDSegment& segment, int32_t y, double cap, int32_t x0, int32_t x1, int32_t& first,
                    int32_t& last) {
  constexpr double kSlack = 1.0 / 64.0;
  // A direction this steep or steeper keeps the strip's columns exact.
  constexpr double kSteepEnough = 1.0 / 1024.0;
  const double reach = cap + kSlack;
  const ZcDPoint2d& a = segment.Start();
  const ZcDPoint2d& b = segment.End();
  double t0 = 0.0;
  double t1 = 1.0;
  const double dy = b.y - a.y;
  if (dy != 0.0) {
    const double below = (y - reach - a.y) / dy;
    const double above = (y + reach - a.y) / dy;
    t0 = std::max(0.0, std::min(below, above));
    t1 = std::min(1.0, std::max(below, above));
    if (t0 > t1) return false;
  } else if (std::fabs(a.y - y) > reach) {
    return false;
  }
  const double xa = a.x + (b.x - a.x) * t0;
  const double xb = a.x + (b.x - a.x) * t1;
  double lo = std::min(xa, xb) - reach;
  double hi = std::max(xa, xb) + reach;
  const ZcDPoint2d& u = segment.Direction();
  if (std::fabs(u.y) >= kSteepEnough) {
    const double along = (y - a.y) * u.x;
    const double s0 = a.x + (along - cap) / u.y;
    const double s1 = a.x + (along + cap) / u.y;
    lo = std::max(lo, std::min(s0, s1) - kSlack);
    hi = std::min(hi, std::max(s0, s1) + kSlack);
  }
  if (hi < x0 || lo > x1 || lo > hi) return false;
  first = lo <= x0 ? x0 : static_cast<int32_t>(std::ceil(lo));
  last = hi >= x1 ? x1 : static_cast<int32_t>(std::floor(hi));
  return first <= last;
}

// The rows from `from` to `to` whose band holds the segment, by
// SelectBand's rule: the segment's y-span reaches within `margin` of the
// row (top <= y + margin, bottom >= y - margin, in doubles). The first row
// past the top and the last before the bottom are estimated, then settled
// by the rule itself. False when no row holds it.
bool BandRows(const ZcDSegment& segment, double margin, int32_t from, int32_t to, int32_t& first, int32_t& last) {
  const double top = std::min(segment.Start().y, segment.End().y);
  const double bottom = std::max(segment.Start().y, segment.End().y);
  if (std::isnan(top) || std::isnan(bottom)) return false;
  const auto reachedTop = [&](int32_t y) { return top <= y + margin; };
  const auto beforeBottom = [&](int32_t y) { return bottom >= y - margin; };
  const auto clamped = [&](double row) { return static_cast<int32_t>(std::max(from - 1.0, std::min(row, to + 1.0))); };
  first = clamped(std::ceil(top - margin));
  while (first > from && reachedTop(first - 1)) --first;
  while (first <= to && !reachedTop(first)) ++first;
  last = clamped(std::floor(bottom + margin));
  while (last < to && beforeBottom(last + 1)) ++last;
  while (last >= from && !beforeBottom(last)) --last;
  first = std::max(first, from);
  last = std::min(last, to);
  return first <= last;
}

// The rows of a polygon list's drawing, one after another down the box:
// for the pixels x0 to x1 of a row, the nearest distance to the segments of
// its band (SelectBand's choice), searched from the cap, and the even-odd
// count of their crossings left of each pixel's sample point. The rows are
// swept: a segment joins at the first row of its band and leaves after the
// last, and the segments at hand are kept together, so a row costs its own
// band. A segment is measured only at the columns where it can pass within
// the cap of a pixel of the row, and each crossing flips the count from the
// first pixel whose sample point lies right of it. So a row costs the pixels
// its segments can reach rather than every segment at every pixel; the
// values are the same.
class PolyPolygonRows {
 public:
  PolyPolygonRows(const std::vector<ZcDSegment>& segments, double margin, const DrawingBox& box, double cap)
      : m_Box(box), m_Cap(cap) {
    m_Starting.assign(static_cast<size_t>(box.y1 - box.y0 + 1), {});
    for (const ZcDSegment& segment : segments) {
      int32_t first = 0;
      int32_t last = 0;
      if (!BandRows(segment, margin, box.y0, box.y1, first, last)) continue;
      m_Starting[static_cast<size_t>(first - box.y0)].push_back(Start{&segment, last});
    }
  }

  // Row y; the rows must come one after another from the box's top.
  void Measure(int32_t y) {
    const int32_t x0 = m_Box.x0;
    const int32_t x1 = m_Box.x1;
    const size_t pixels = static_cast<size_t>(x1 - x0 + 1);
    m_Nearest.assign(pixels, m_Cap);
    m_Inside.assign(pixels + 1, 0);
    for (const Start& start : m_Starting[static_cast<size_t>(y - m_Box.y0)]) {
      m_Active.push_back(Entry{*start.segment, start.last});
    }
    const double sampleY = y + kCrossingOffset;
    for (size_t k = 0; k < m_Active.size();) {
      if (m_Active[k].last < y) {
        m_Active[k] = m_Active.back();
        m_Active.pop_back();
        continue;
      }
      MeasureSegment(m_Active[k++].segment, y, sampleY);
    }
    for (size_t i = 1; i < pixels; ++i) m_Inside[i] ^= m_Inside[i - 1];
  }

  double Nearest(int32_t x) const { return m_Nearest[static_cast<size_t>(x - m_Box.x0)]; }
  // InsideAt's even-odd test at pixel x.
  bool Inside(int32_t x) const { return m_Inside[static_cast<size_t>(x - m_Box.x0)] != 0; }

 private:
  // A segment whose band starts at a row, and the band's last row.
  struct Start {
    const ZcDSegment* segment;
    int32_t last;
  };
  // A segment at hand, copied so that the row's segments lie together.
  struct Entry {
    ZcDSegment segment;
    int32_t last;
  };

  void MeasureSegment(const ZcDSegment& segment, int32_t y, double sampleY) {
    const int32_t x0 = m_Box.x0;
    const int32_t x1 = m_Box.x1;
    double crossing = 0.0;
    if (segment.RowCrossing(sampleY, crossing)) Flip(crossing);
    int32_t first = x0;
    int32_t last = x1;
    if (Reachable(segment.Start()) && Reachable(segment.End()) &&
        !ReachedColumns(segment, y, m_Cap, x0, x1, first, last)) {
      return;
    }
    for (int32_t x = first; x <= last; ++x) {
      const double d = SegmentDistance(segment, ZcDPoint2d(x, y));
      double& nearest = m_Nearest[static_cast<size_t>(x - x0)];
      if (d < nearest) nearest = d;
    }
  }

  // A crossing counts for the pixels x whose sample point x + the offset
  // lies right of it: from the first such pixel on. One that is not a
  // number counts for none.
  void Flip(double crossing) {
    if (std::isnan(crossing)) return;
    const int32_t x0 = m_Box.x0;
    const int32_t x1 = m_Box.x1;
    const auto counts = [&](int32_t x) { return crossing < x + kCrossingOffset; };
    int32_t first =
        static_cast<int32_t>(std::max(x0 - 1.0, std::min(std::floor(crossing - kCrossingOffset) + 1.0, x1 + 1.0)));
    while (first > x0 && counts(first - 1)) --first;
    while (first <= x1 && !counts(first)) ++first;
    m_Inside[static_cast<size_t>(std::max(first, x0) - x0)] ^= 1;
  }

  DrawingBox m_Box;
  double m_Cap;
  std::vector<std::vector<Start>> m_Starting;
  std::vector<Entry> m_Active;
  std::vector<double> m_Nearest;
  std::vector<uint8_t> m_Inside;
};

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
  if (box.Empty()) return;
  const double cap = 2.0 * margin;
  const double halfWidth = 0.5 * width;
  const ZcRgba32Pixel outlinePixel = TruncatedColour(outlineColour);
  const ZcRgba32Pixel fillPixel = TruncatedColour(fillColour);
  // Without a mask, a pixel at least the softness and half the outline's
  // width from every segment is wholly filled and clear of the outline, as
  // one at the cap is: the rows need not search further (a hair more
  // against rounding).
  constexpr double kRoundingHair = 1e-9;
  const double reach =
      mask == nullptr ? std::min(cap, std::max(1.0 / invSoft, halfWidth) * (1.0 + kRoundingHair)) : cap;
  PolyPolygonRows row(shape.Segments(), margin, box, reach);
  for (int32_t y = box.y0; y <= box.y1; ++y) {
    row.Measure(y);
    if (mask != nullptr) mask->SelectBand(y, softness);
    for (int32_t x = box.x0; x <= box.x1; ++x) {
      double m = 1.0;
      if (mask != nullptr) {
        double distance = 0.0;
        m = mask->DistanceAndInside(ZcDPoint2d(x, y), distance) ? std::min(distance * invSoft, 1.0) : 0.0;
      }
      if (!(m > 0.0)) continue;
      const double d = row.Nearest(x);
      const double f = fillOn && row.Inside(x) ? fillOpacity * std::min(d * invSoft * m, 1.0) : 0.0;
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
