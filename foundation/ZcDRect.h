#pragma once
// ZcDRect: a rectangle of four double edges (left, top, right, bottom), for
// geometry not tied to whole pixels: attribute rectangles, bounding boxes of
// shapes, placements.
//
// Made from a ZcRect it takes the four edges as they are, so the inclusive
// right and bottom of the integer rectangle carry over: (0,0,99,49) becomes
// (0.0,0.0,99.0,49.0). There is no emptiness rule; HasExtent is the only
// test of size.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcRect.h"

struct ZcDRect {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;

  constexpr ZcDRect() = default;
  constexpr ZcDRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}

  // The four edges of `rect`, exactly.
  ZcDRect& FromRect(const ZcRect& rect);
  // Moves each edge on its own just far enough to cover the point; a NaN
  // coordinate changes nothing.
  void IncludePoint(const ZcDPoint2d& point);
  // The largest rectangle of this one's aspect that fits in target, centred
  // in it. Spans are right - left; the new right and bottom lie 1.0 short of
  // left + width and top + height, as in ZcRect. A zero span changes nothing.
  void FitCentred(const ZcDRect& target);
  // Moves all four edges inward by d (outward for a negative d).
  void Inset(double d);

  // Exact equality of the four edges; a NaN edge is never equal.
  bool operator==(const ZcDRect& other) const;
  bool operator!=(const ZcDRect& other) const { return !(*this == other); }
  // 0 left, 1 top, 2 right, 3 bottom; any other index (negative ones too) bottom.
  double& operator[](int32_t index);
  double operator[](int32_t index) const;
  double& Component(int32_t index) { return (*this)[index]; }
  double Component(int32_t index) const { return (*this)[index]; }
  // Whether the rectangle spans anything in either direction.
  bool HasExtent() const { return left < right || top < bottom; }
};
