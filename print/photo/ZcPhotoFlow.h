#pragma once
// How the photo layout fits one copy into its cell and flows the copies into
// rows on the printable area. Rows fill from left to right and pages from top
// to bottom; a copy taller than its row may be lifted beside the two rows
// above; a copy that fits no new row may be turned to fit one; otherwise the
// page is full. Lengths are printer dots from the printable area's top-left
// corner, rectangles right and bottom inclusive.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"

// The size of a picture of `display` size in a cell of `cell` dots, turned
// as the rotate and turn settings say: with rotate on a picture takes its
// cell's orientation (`turned` set); with rotate off a wide picture in a tall
// cell is fitted into the cell laid on its side; turn then turns every
// picture once more. The fit keeps the picture's proportions and fills the
// cell's width or its height. `turned` comes in false.
ZcPoint FitPhotoCopy(ZcPoint display, const ZcDPoint2d& cell, bool rotate, bool turn, bool& turned);

class ZcPhotoFlow {
 public:
  // Where a row ended and how low it reached.
  struct Mark {
    int32_t endX = 0;
    int32_t bottom = 0;
  };

  ZcPhotoFlow(const ZcPoint& extent, const ZcDPoint2d& gaps, bool rotate);

  // Puts a copy of `fit` on the current page: in the current row (lifted
  // beside the two rows above when it would reach lower), in a new row, or,
  // with rotate on, turned into a new row (`fit` exchanged, `turned`
  // inverted). False when the page has no room: nothing changes.
  bool PlaceOnPage(ZcPoint& fit, bool& turned, ZcRect& placed);
  // The marks of a fresh page, and the copy at its first place, untested.
  ZcRect PlaceOnNewPage(const ZcPoint& fit);
  // The row's marks after a copy was put at `placed`.
  void Record(const ZcRect& placed);

  Mark current;
  Mark previous;
  Mark older;

 private:
  double GapX(int32_t x) const { return x >= 1 ? m_Gaps.x : 0.0; }
  double GapY(int32_t y) const { return y >= 1 ? m_Gaps.y : 0.0; }
  bool FitsAcross(int32_t x, const ZcPoint& fit) const { return x + GapX(x) + fit.x <= m_Extent.x; }
  bool FitsDown(int32_t y, const ZcPoint& fit) const { return y + GapY(y) + fit.y <= m_Extent.y; }
  ZcRect At(int32_t x, int32_t y, const ZcPoint& fit) const;
  ZcRect NewRow(const ZcPoint& fit);
  Mark Start() const;

  ZcPoint m_Extent;
  ZcDPoint2d m_Gaps;
  bool m_Rotate;
};
