/*
 * Does point arithmetic in 64 bits and wraps each result back to 32; Plus and Minus go through Add
 * and Subtract on a copy, so they share that rule.
 */
#include "foundation/ZcPoint.h"

#include <utility>

#include "foundation/ZcNumeric.h"

void ZcPoint::Add(const ZcPoint& p) {
  x = WrapInt32(int64_t{x} + p.x);
  y = WrapInt32(int64_t{y} + p.y);
}

void ZcPoint::Subtract(const ZcPoint& p) {
  x = WrapInt32(int64_t{x} - p.x);
  y = WrapInt32(int64_t{y} - p.y);
}

ZcPoint ZcPoint::Plus(const ZcPoint& p) const {
  ZcPoint sum = *this;
  sum.Add(p);
  return sum;
}

ZcPoint ZcPoint::Minus(const ZcPoint& p) const {
  ZcPoint difference = *this;
  difference.Subtract(p);
  return difference;
}

void ZcPoint::SwapXY() { std::swap(x, y); }

void ZcPoint::FitSizeInto(const ZcPoint& box) {
  const double boxAspect = static_cast<double>(box.y) / NonZero(box.x);
  const double aspect = static_cast<double>(y) / NonZero(x);
  if (aspect < boxAspect) {
    // The width is the limit here. y goes first because it needs the old x: 200 x 100 into 50 x 50
    // gives 100 * 50 / 200 = 25.
    y = DivideInt32(WrapInt32(int64_t{y} * box.x), NonZero(x));
    x = box.x;
    return;
  }
  x = DivideInt32(WrapInt32(int64_t{x} * box.y), NonZero(y));
  y = box.y;
}
