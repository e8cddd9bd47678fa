/*
 * Changes rectangles edge by edge, mostly with sums taken in 64 bits and wrapped back to 32;
 * FitCentred holds its edges to the range instead. Methods that keep or exchange the size read
 * Width and Height before they touch an edge, then place left and top and derive right and bottom
 * through FarEdge, so the order of those steps matters. Union screens out empty rectangles before
 * it hands over to UnionWith, which compares edges alone.
 */
#include "foundation/ZcRect.h"

#include <algorithm>
#include <utility>

#include "foundation/ZcNumeric.h"

namespace {

// Integer halving of a sum, truncating toward zero.
int32_t Half(int64_t value) { return WrapInt32(value / 2); }
// The 64-bit parameters let Inset and Inflate pass a negated distance: negating INT32_MIN in 32
// bits would overflow.
int32_t Sum(int64_t a, int64_t b) { return WrapInt32(a + b); }
// The far edge of a span of `length` starting at `start`.
int32_t FarEdge(int32_t start, int32_t length) { return WrapInt32(int64_t{start} + length - 1); }

// The span of the edges first..last (last inclusive), in 64 bits.
int64_t Span(int32_t first, int32_t last) { return int64_t{last} - first + 1; }
// a * b / c truncated toward zero, held within +/-2^40: far beyond any
// 32-bit edge, and small enough that sums of a few stay exact.
int64_t ScaledSpan(int64_t a, int64_t b, int64_t c) {
  // Two spans of up to 2^32 multiply to as much as 2^64, more than int64_t holds, so the product
  // needs 128 bits before the division. The divisor c must not be 0.
  constexpr __int128 kLimit = __int128{1} << 40;
  const __int128 value = static_cast<__int128>(a) * b / c;
  return static_cast<int64_t>(value < -kLimit ? -kLimit : (value > kLimit ? kLimit : value));
}
int32_t HeldInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double GuardedDivisor(double divisor) { return AwayFromZero(divisor, kDivisorEpsilon); }

// Scales the inclusive edge itself, not the width: 0..9 about 4.5 by 1/2 gives 2.75 and 7.25, so
// 2..7, which is 6 wide.
int32_t ScaleEdgeAbout(int32_t edge, double centre, int32_t num, int32_t den) {
  return TruncToInt32((edge - centre) * num / den + centre + 0.5);
}

}  // namespace

void ZcRect::Set(int32_t l, int32_t t, int32_t r, int32_t b) {
  left = l;
  top = t;
  right = r;
  bottom = b;
}

void ZcRect::GetLTRB(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const {
  l = left;
  t = top;
  r = right;
  b = bottom;
}

int32_t& ZcRect::Edge(int32_t index) {
  switch (static_cast<uint32_t>(index)) {
    case 0:
      return left;
    case 1:
      return top;
    case 2:
      return right;
    default:
      return bottom;
  }
}

// The const is cast away only to share the switch above; the edge is returned by value, so nothing
// is written.
int32_t ZcRect::Edge(int32_t index) const { return const_cast<ZcRect*>(this)->Edge(index); }

ZcRect& ZcRect::CopyTo(ZcRect& destination) const {
  destination = *this;
  return destination;
}

int32_t ZcRect::Width() const { return WrapInt32(int64_t{right} - left + 1); }
int32_t ZcRect::Height() const { return WrapInt32(int64_t{bottom} - top + 1); }

// n is the distance between the edges, not a width: n = 9 from left 0 gives 0..9, which is 10
// wide. SetSize takes the width itself.
void ZcRect::SetRightOffset(int32_t n) { right = Sum(left, n); }
void ZcRect::SetBottomOffset(int32_t n) { bottom = Sum(top, n); }

// A size of 0 puts the far edge one before the near one, which makes the rectangle empty.
void ZcRect::SetSize(const ZcPoint& size) {
  right = FarEdge(left, size.x);
  bottom = FarEdge(top, size.y);
}

void ZcRect::MoveTo(const ZcPoint& point) {
  const int32_t w = Width();
  const int32_t h = Height();
  left = point.x;
  top = point.y;
  right = FarEdge(left, w);
  bottom = FarEdge(top, h);
}

void ZcRect::Offset(const ZcPoint& point) {
  left = Sum(left, point.x);
  right = Sum(right, point.x);
  top = Sum(top, point.y);
  bottom = Sum(bottom, point.y);
}

ZcRect ZcRect::OffsetCopy(const ZcPoint& point) const {
  ZcRect moved = *this;
  moved.Offset(point);
  return moved;
}

// Both sides move, so the width shrinks by twice dx: 0..9 inset by 3 is 3..6. A distance too large
// for the rectangle crosses its edges and leaves it empty; a negative one enlarges it.
void ZcRect::Inset(int32_t dx, int32_t dy) {
  left = Sum(left, dx);
  top = Sum(top, dy);
  right = Sum(right, -int64_t{dx});
  bottom = Sum(bottom, -int64_t{dy});
}

void ZcRect::Inflate(int32_t n) {
  left = Sum(left, -int64_t{n});
  top = Sum(top, -int64_t{n});
  right = Sum(right, n);
  bottom = Sum(bottom, n);
}

ZcRect ZcRect::ScaledCopy(const ZcDPoint2d& factors) const {
  return {TruncToInt32(left * factors.x), TruncToInt32(top * factors.y), TruncToInt32(right * factors.x),
          TruncToInt32(bottom * factors.y)};
}

void ZcRect::SetWidthAboutCentre(int32_t w) {
  // The sum and the width are halved separately: 10..19 set to width 4 gives 14 - 2 = 12, so
  // 12..15. The right edge follows from the new left one and must come second.
  left = WrapInt32(int64_t{Half(int64_t{left} + right)} - Half(w));
  right = FarEdge(left, w);
}

void ZcRect::SetHeightAboutCentre(int32_t h) {
  top = WrapInt32(int64_t{Half(int64_t{top} + bottom)} - Half(h));
  bottom = FarEdge(top, h);
}

bool ZcRect::Equals(const ZcRect& other) const {
  return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

bool ZcRect::Contains(const ZcPoint& point) const {
  return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
}

bool ZcRect::Intersects(const ZcRect& other) const {
  if (IsEmpty() || other.IsEmpty()) return false;
  return Overlaps(other);
}

// On each axis the later start must not lie past the earlier end: 0..4 and 4..9 give 4 <= 4 and
// overlap. Crossed edges fail the same test.
bool ZcRect::Overlaps(const ZcRect& other) const {
  return std::max(left, other.left) <= std::min(right, other.right) &&
         std::max(top, other.top) <= std::min(bottom, other.bottom);
}

ZcRect& ZcRect::Union(const ZcRect& other) {
  // Without these tests an empty rectangle would still stretch the result: kEmptyRect joined with
  // (10, 10, 19, 19) would give (0, 0, 19, 19).
  if (other.IsEmpty()) return *this;
  if (IsEmpty()) {
    *this = other;
    return *this;
  }
  UnionWith(other);
  return *this;
}

void ZcRect::UnionWith(const ZcRect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

void ZcRect::IntersectWith(const ZcRect& other) {
  left = std::max(left, other.left);
  top = std::max(top, other.top);
  right = std::min(right, other.right);
  bottom = std::min(bottom, other.bottom);
}

ZcRect& ZcRect::ClipTo(const ZcRect& other) {
  IntersectWith(other);
  return *this;
}

// Takes the edges as they are, even when empty: kEmptyRect with the point (5, 5) becomes (0, 0, 5,
// 5), not a single pixel.
void ZcRect::IncludePoint(const ZcPoint& point) {
  left = std::min(left, point.x);
  top = std::min(top, point.y);
  right = std::max(right, point.x);
  bottom = std::max(bottom, point.y);
}

void ZcRect::ClampEdges(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const {
  l = std::max(l, left);
  t = std::max(t, top);
  r = std::min(r, right);
  b = std::min(b, bottom);
}

void ZcRect::Normalize() {
  if (IsNonEmpty()) return;
  // Either axis may be the crossed one, so each is tested on its own. kEmptyRect comes out as (-1,
  // -1, 0, 0), two pixels each way.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

void ZcRect::FitCentred(const ZcRect& src, const ZcRect& dst) {
  // In 64 bits: the span of a rectangle near the limits and the product of
  // two spans do not fit in 32, and a wrapped one would place the result
  // anywhere. The edges are held to the 32-bit range at the end.
  const int64_t sw = Span(src.left, src.right);
  const int64_t sh = Span(src.top, src.bottom);
  const int64_t dw = Span(dst.left, dst.right);
  const int64_t dh = Span(dst.top, dst.bottom);
  // Both spans of src serve as divisors below.
  if (sw == 0 || sh == 0) return;
  // Tries the full width of dst first and falls back to its full height. A 100 x 200 src in a 100
  // x 100 dst gives h = 200, too tall, so h = 100 and w = 100 * 100 / 200 = 50, placed 25 in from
  // the left.
  int64_t w = dw;
  int64_t h = ScaledSpan(dw, sh, sw);
  if (h > dh) {
    h = dh;
    w = ScaledSpan(dh, sw, sh);
  }
  const int64_t l = int64_t{dst.left} + (dw - w) / 2;
  const int64_t t = int64_t{dst.top} + (dh - h) / 2;
  left = HeldInt32(l);
  right = HeldInt32(l + w - 1);
  top = HeldInt32(t);
  bottom = HeldInt32(t + h - 1);
}

void ZcRect::CentreOn(const ZcRect& other) {
  const int32_t w = Width();
  const int32_t h = Height();
  left = WrapInt32(int64_t{Half(int64_t{other.left} + other.right)} - Half(w));
  top = WrapInt32(int64_t{Half(int64_t{other.top} + other.bottom)} - Half(h));
  right = FarEdge(left, w);
  bottom = FarEdge(top, h);
}

void ZcRect::CentreHorizontally(const ZcRect& other) {
  const int32_t w = Width();
  const int32_t h = Height();
  left = WrapInt32(int64_t{Half(int64_t{other.left} + other.right)} - Half(w));
  right = FarEdge(left, w);
  top = 0;
  bottom = FarEdge(0, h);
}

void ZcRect::Transpose() {
  const int32_t w = Width();
  const int32_t h = Height();
  // A 20 x 10 rectangle at 0..19, 0..9 gets left 9 - 5 = 4 and top 4 - 10 = -6, so it ends as
  // 4..13, -6..13.
  left = WrapInt32(int64_t{Half(int64_t{left} + right)} - Half(h));
  top = WrapInt32(int64_t{Half(int64_t{top} + bottom)} - Half(w));
  right = FarEdge(left, h);
  bottom = FarEdge(top, w);
}

void ZcRect::MatchAspect(double a, double b) {
  const double target = a / GuardedDivisor(b);
  const int32_t w = Width();
  const int32_t h = Height();
  const double current = static_cast<double>(w) / NonZero(h);
  // Too wide for the target means the height grows; too narrow means the width does: 100 x 100 to
  // 2 : 1 gives 100 * 2 / 1 = 200 wide.
  if (current > target) {
    const int32_t newH = TruncToInt32(w * b / GuardedDivisor(a));
    // Setting the height it already has could still move the rectangle: 0..9 set to 10 gives 4 - 5
    // = -1, so -1..8.
    if (newH != h) SetHeightAboutCentre(newH);
  } else if (current < target) {
    const int32_t newW = TruncToInt32(h * a / GuardedDivisor(b));
    if (newW != w) SetWidthAboutCentre(newW);
  }
}

void ZcRect::ScaleAboutCentre(const ZcPoint& den, const ZcPoint& num) {
  // Both centres are taken before any edge changes, since each depends on both edges of its axis.
  // The divisor comes first in the parameters.
  const double cx = (static_cast<double>(left) + right) * 0.5;
  const double cy = (static_cast<double>(top) + bottom) * 0.5;
  left = ScaleEdgeAbout(left, cx, num.x, den.x);
  right = ScaleEdgeAbout(right, cx, num.x, den.x);
  top = ScaleEdgeAbout(top, cy, num.y, den.y);
  bottom = ScaleEdgeAbout(bottom, cy, num.y, den.y);
}
