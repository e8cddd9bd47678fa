/*
 * Measures a quadrilateral: widths, heights and bounds come straight from the corners, but
 * DistanceToEdges reads the stored edges, so BuildEdges must run again after a corner changes.
 */
#include "image/core/ZcDQuad.h"

#include <initializer_list>

double ZcDQuad::AverageWidth() const { return 0.5 * (c0.Distance(c1) + c3.Distance(c2)); }

double ZcDQuad::AverageHeight() const { return 0.5 * (c0.Distance(c3) + c1.Distance(c2)); }

void ZcDQuad::BuildEdges() {
  e0.Set(c0, c1);
  e1.Set(c1, c2);
  e2.Set(c2, c3);
  e3.Set(c3, c0);
}

double ZcDQuad::DistanceToEdges(const ZcDPoint2d& p) const {
  double smallest = e0.Side(p);
  for (const ZcDSegment* edge : {&e1, &e2, &e3}) {
    const double side = edge->Side(p);
    if (side < smallest) smallest = side;
  }
  return smallest;
}

ZcDRect ZcDQuad::GetBounds() const {
  // Starting at c0 instead of a default rectangle keeps the origin out of the bounds.
  ZcDRect bounds(c0.x, c0.y, c0.x, c0.y);
  bounds.IncludePoint(c1);
  bounds.IncludePoint(c3);
  bounds.IncludePoint(c2);
  return bounds;
}
