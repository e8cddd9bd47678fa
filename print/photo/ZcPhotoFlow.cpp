#include "print/photo/ZcPhotoFlow.h"

#include <algorithm>

#include "foundation/ZcNumeric.h"

namespace {

// (a × b) / c in integers, truncated; 64 bits so that large pictures cannot
// overflow the product.
int32_t Scaled(int32_t a, int32_t b, int32_t c) { return static_cast<int32_t>(int64_t{a} * b / c); }

}  // namespace

ZcPoint FitPhotoCopy(ZcPoint display, const ZcDPoint2d& cell, bool rotate, bool turn, bool& turned) {
  const bool cellLandscape = cell.x > cell.y;
  if (rotate && (display.x > display.y) != cellLandscape) {
    turned = true;
    display.SwapXY();
  }
  ZcPoint box(TruncToInt32(cell.x), TruncToInt32(cell.y));
  // A wide picture in a tall cell is fitted into the cell laid on its side.
  if (!rotate && display.x > display.y && cell.x < cell.y) box.SwapXY();
  if (turn) {
    display.SwapXY();
    turned = !turned;
  }
  ZcPoint fit(box.x, Scaled(display.y, box.x, display.x));
  if (fit.y > box.y) fit = ZcPoint(Scaled(display.x, box.y, display.y), box.y);
  return fit;
}

ZcPhotoFlow::ZcPhotoFlow(const ZcPoint& extent, const ZcDPoint2d& gaps, bool rotate)
    : m_Extent(extent), m_Gaps(gaps), m_Rotate(rotate) {
  current = previous = older = Start();
}

ZcPhotoFlow::Mark ZcPhotoFlow::Start() const {
  Mark start;
  start.endX = TruncToInt32(m_Gaps.x);
  start.bottom = TruncToInt32(m_Gaps.y);
  return start;
}

ZcRect ZcPhotoFlow::At(int32_t x, int32_t y, const ZcPoint& fit) const {
  const double left = x + GapX(x);
  const double top = y + GapY(y);
  // Each edge truncated by itself: right and bottom are not derived from the
  // truncated left and top.
  return ZcRect(TruncToInt32(left), TruncToInt32(top), TruncToInt32(left + fit.x - 1.0),
                TruncToInt32(top + fit.y - 1.0));
}

ZcRect ZcPhotoFlow::NewRow(const ZcPoint& fit) {
  older = previous;
  previous = current;
  current.endX = TruncToInt32(m_Gaps.x);
  return At(current.endX, previous.bottom, fit);
}

bool ZcPhotoFlow::PlaceOnPage(ZcPoint& fit, bool& turned, ZcRect& placed) {
  const int32_t bothRowsEnd = std::max(current.endX, previous.endX);
  const bool inRow = FitsAcross(current.endX, fit) && FitsDown(previous.bottom, fit);
  if (inRow || (FitsAcross(bothRowsEnd, fit) && FitsDown(older.bottom, fit))) {
    placed = At(current.endX, previous.bottom, fit);
    // Reaching lower than the row: beside both rows above, if it fits across.
    if (placed.bottom > current.bottom && FitsAcross(bothRowsEnd, fit)) placed = At(bothRowsEnd, older.bottom, fit);
    return true;
  }
  if (FitsDown(current.bottom, fit)) {
    placed = NewRow(fit);
    return true;
  }
  const int32_t shorter = std::min(fit.x, fit.y);
  if (m_Rotate && current.bottom + GapY(current.bottom) + shorter <= m_Extent.y) {
    turned = !turned;
    fit.SwapXY();
    placed = NewRow(fit);
    return true;
  }
  return false;
}

ZcRect ZcPhotoFlow::PlaceOnNewPage(const ZcPoint& fit) {
  current = previous = older = Start();
  return At(current.endX, previous.bottom, fit);
}

void ZcPhotoFlow::Record(const ZcRect& placed) {
  if (placed.bottom > current.bottom) current.bottom = placed.bottom;
  current.endX = placed.right;
}
