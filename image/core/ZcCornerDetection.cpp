// Corner detection of ZcImage: finding the four corners of a roughly
// rectangular object on a background of known colour, refining them, and
// marking them with brackets.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcDQuad.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"

namespace {

// A non-matching pixel costs the run this much.
constexpr int32_t kRunLoss = 3;

struct PixelTest {
  const ZcRgba32Pixel& target;
  const ZcRgba32Pixel& background;
  int32_t tolerance;
  bool anyColour;

  bool Matches(const ZcRgba32Pixel& p) const {
    return (anyColour || p.ColorDistance(target) < tolerance) && p.ColorDistance(background) > tolerance;
  }
};

// The counter of one corner's search: a match adds 1, anything else takes
// kRunLoss, never below 0.
struct RunCounter {
  int32_t value = 0;

  // True once the counter exceeds the run length.
  bool Add(bool match, int32_t runLength) {
    value = match ? value + 1 : std::max(0, value - kRunLoss);
    return value > runLength;
  }
};

int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// The diagonal scans of FindQuad and FindQuadB over the search rectangle,
// which is first cut to the image. `takesPart` says whether a position is
// read at all. Corners that are not found keep their start values.
template <typename TakesPart>
bool ScanCorners(ZcImage& image, ZcDQuad& quad, ZcRect search, const PixelTest& test, int32_t runLength,
                 TakesPart takesPart) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  quad.c0 = ZcDPoint2d(width, height);
  quad.c1 = ZcDPoint2d(0, height);
  quad.c2 = ZcDPoint2d(0, 0);
  quad.c3 = ZcDPoint2d(width, 0);
  search.IntersectWith(image.GetBounds());
  if (search.IsEmpty()) return false;
  const int32_t left = search.left;
  const int32_t top = search.top;
  const int32_t right = search.right;
  const int32_t bottom = search.bottom;
  const int32_t diagonals = std::max(right - left, bottom - top);
  const int32_t half = runLength / 2;

  // Position of step j on diagonal k, and the reported corner's offset from
  // the found pixel, for c0, c1, c3 and c2 in search order.
  struct Walk {
    ZcDPoint2d* corner;
    int32_t reportDy;
    ZcPoint (*at)(const ZcRect& r, int32_t k, int32_t j);
  };
  const Walk walks[] = {
      {&quad.c0, half, [](const ZcRect& r, int32_t k, int32_t j) { return ZcPoint(r.left + j, r.top + k - j); }},
      {&quad.c1, -half, [](const ZcRect& r, int32_t k, int32_t j) { return ZcPoint(r.right - k + j, r.top + j); }},
      {&quad.c3, -half, [](const ZcRect& r, int32_t k, int32_t j) { return ZcPoint(r.left + j, r.bottom - k + j); }},
      {&quad.c2, half, [](const ZcRect& r, int32_t k, int32_t j) { return ZcPoint(r.right - k + j, r.bottom - j); }},
  };
  int32_t found = 0;
  for (const Walk& walk : walks) {
    RunCounter run;
    bool done = false;
    for (int32_t k = 0; k <= diagonals && !done; ++k) {
      for (int32_t j = 0; j <= k && !done; ++j) {
        const ZcPoint p = walk.at(search, k, j);
        const int32_t x = ClampInt(p.x, left, right);
        const int32_t y = ClampInt(p.y, top, bottom);
        if (!takesPart(x, y)) continue;
        if (run.Add(test.Matches(image.GetPixelRgba32(x, y)), runLength)) {
          *walk.corner = ZcDPoint2d(x - half, y + walk.reportDy);
          done = true;
        }
      }
    }
    if (done) ++found;
  }
  return found == 4;
}

// The first matching position from `from` toward `limit` (not visited),
// rising or falling, along a row (fixed y) or a column (fixed x); false when
// none matches.
bool FirstMatch(ZcImage& image, const PixelTest& test, bool alongRow, int32_t fixed, int32_t from, int32_t limit,
                bool rising, int32_t& at) {
  const int32_t step = rising ? 1 : -1;
  for (int32_t i = from; rising ? i < limit : i > limit; i += step) {
    const ZcRgba32Pixel p = alongRow ? image.GetPixelRgba32(i, fixed) : image.GetPixelRgba32(fixed, i);
    if (test.Matches(p)) {
      at = i;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ZcImage::FindQuad(ZcDQuad& quad, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                       const ZcRect& searchRect, int32_t tolerance, int32_t runLength, bool anyColour) {
  const PixelTest test{target, background, tolerance, anyColour};
  const ZcRect search = searchRect.IsEmpty() ? GetBounds() : searchRect;
  return ScanCorners(*this, quad, search, test, runLength, [](int32_t, int32_t) { return true; });
}

bool ZcImage::FindQuadB(ZcDQuad& quad, ZcDQuad& area, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                        int32_t margin, int32_t tolerance, int32_t runLength, bool anyColour) {
  area.BuildEdges();
  const PixelTest test{target, background, tolerance, anyColour};
  const ZcDRect box = area.GetBounds();
  // Only an area collapsed to a point narrows the scan to its box.
  const ZcRect search = box.HasExtent() ? GetBounds()
                                        : ZcRect(TruncToInt32(box.left), TruncToInt32(box.top),
                                                 TruncToInt32(box.right), TruncToInt32(box.bottom));
  return ScanCorners(*this, quad, search, test, runLength, [&area, margin](int32_t x, int32_t y) {
    return area.DistanceToEdges(ZcDPoint2d(x, y)) > margin;
  });
}

bool ZcImage::FindQuadC(ZcDQuad& quad, const ZcRgba32Pixel& target, const ZcRgba32Pixel& background,
                        int32_t tolerance) {
  const PixelTest test{target, background, tolerance, false};
  const int64_t r = static_cast<int64_t>(m_Width) * 108 / 5760;
  const int32_t lastX = m_Width - 1;
  const int32_t lastY = m_Height - 1;
  // Each corner's scans: the row one window away from it, walked toward its
  // vertical edge, and the column one window away, walked toward its
  // horizontal edge (forward: from the low end upward).
  struct Scan {
    ZcDPoint2d* corner;
    bool rowBelow;       // row scanned at Y + r (else Y - r)
    bool columnsRising;  // columns walked upward from X - r (else down from X + r)
    bool columnRight;    // column scanned at X + r (else X - r)
    bool rowsRising;     // rows walked upward from Y - r (else down from Y + r)
  };
  const Scan scans[] = {
      {&quad.c0, true, true, true, true},
      {&quad.c1, true, false, false, true},
      {&quad.c3, false, true, true, false},
      {&quad.c2, false, false, false, false},
  };
  bool moved = false;
  for (const Scan& scan : scans) {
    const int64_t x = TruncToInt32(scan.corner->x);
    const int64_t y = TruncToInt32(scan.corner->y);
    const int32_t lowX = Saturated(std::max<int64_t>(0, x - r));
    const int32_t highX = Saturated(std::min<int64_t>(x + r, lastX));
    const int32_t lowY = Saturated(std::max<int64_t>(0, y - r));
    const int32_t highY = Saturated(std::min<int64_t>(y + r, lastY));
    // The scanned row and column stay inside the image even for a corner
    // lying far outside it.
    const int32_t row = ClampInt(scan.rowBelow ? highY : lowY, 0, lastY);
    const int32_t column = ClampInt(scan.columnRight ? highX : lowX, 0, lastX);
    int32_t foundX = 0;
    int32_t foundY = 0;
    const bool rowHit = scan.columnsRising ? FirstMatch(*this, test, true, row, lowX, highX, true, foundX)
                                           : FirstMatch(*this, test, true, row, highX, lowX, false, foundX);
    const bool columnHit = scan.rowsRising ? FirstMatch(*this, test, false, column, lowY, highY, true, foundY)
                                           : FirstMatch(*this, test, false, column, highY, lowY, false, foundY);
    if (rowHit && columnHit) {
      *scan.corner = ZcDPoint2d(foundX, foundY);
      moved = true;
    }
  }
  return moved;
}

void ZcImage::MarkQuadCorners(const ZcDQuad& quad, const ZcRgba32Pixel& colour, int32_t thickness, int32_t offset) {
  const int64_t n =
      std::min(TruncToInt32(quad.AverageWidth()) / 10, TruncToInt32(quad.AverageHeight()) / 10);
  const ZcRgbaFloats paint(colour.red * kInv255, colour.green * kInv255, colour.blue * kInv255,
                           colour.alpha * kInv255);
  const int64_t t = thickness;
  const int64_t o = offset;
  const auto rect = [](int64_t l, int64_t tp, int64_t r, int64_t b) {
    return ZcRect(Saturated(l), Saturated(tp), Saturated(r), Saturated(b));
  };
  const ZcDPoint2d* corners[] = {&quad.c0, &quad.c1, &quad.c2, &quad.c3};
  for (int32_t i = 0; i < 4; ++i) {
    const int64_t x = TruncToInt32(corners[i]->x);
    const int64_t y = TruncToInt32(corners[i]->y);
    ZcRect first;
    ZcRect second;
    switch (i) {
      case 0:
        first = rect(x - t + o, y - t + o, x + n + o, y + o);
        second = rect(x - t + o, y - t + o, x + o, y + n + o);
        break;
      case 1:
        first = rect(x - n - o, y - t + o, x + t - o, y + o);
        second = rect(x - o, y - t + o, x + t - o, y + n + o);
        break;
      case 2:
        first = rect(x - o, y - n - o, x + t - o, y + t - o);
        second = rect(x - n - o, y - o, x + t - o, y + t - o);
        break;
      default:
        first = rect(x - t + o, y - n - o, x + o, y + t - o);
        second = rect(x - t + o, y - o, x + n + o, y + t - o);
        break;
    }
    FillRectAliased(first, paint, 1, 0, nullptr);
    FillRectAliased(second, paint, 1, 0, nullptr);
  }
}
