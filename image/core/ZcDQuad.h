#pragma once
// ZcDQuad: a quadrilateral of four corners in order round it, with its four
// edges e0 (c0 to c1), e1 (c1 to c2), e2 (c2 to c3) and e3 (c3 to c0), valid
// after BuildEdges. Used by quadrilateral detection.

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcDRect.h"
#include "image/core/ZcDSegment.h"

struct ZcDQuad {
  ZcDPoint2d c0;
  ZcDPoint2d c1;
  ZcDPoint2d c2;
  ZcDPoint2d c3;
  ZcDSegment e0;
  ZcDSegment e1;
  ZcDSegment e2;
  ZcDSegment e3;

  // 0.5 (|c0 - c1| + |c3 - c2|).
  double AverageWidth() const;
  // 0.5 (|c0 - c3| + |c1 - c2|).
  double AverageHeight() const;
  void BuildEdges();
  // The smallest signed distance of p from the four edges' infinite lines
  // (a tie keeps the earlier edge). For corners running clockwise on the
  // screen it is positive inside and negative outside.
  double DistanceToEdges(const ZcDPoint2d& p) const;
  // The rectangle at c0 grown over c1, c3 and c2.
  ZcDRect GetBounds() const;
};
