/*
 * Copies, grows, fits, insets and compares rectangles held as four independent double edges.
 * Nothing here puts the edges in order, so an inverted rectangle stays inverted until a caller
 * changes it.
 */
#include "foundation/ZcDRect.h"

ZcDRect& ZcDRect::FromRect(const ZcRect& rect) {
  left = rect.left;
  top = rect.top;
  right = rect.right;
  bottom = rect.bottom;
  return *this;
}

// The sides are tested separately, so from an inverted start, such as left 1e9 and right -1e9, the
// first point sets both.
void ZcDRect::IncludePoint(const ZcDPoint2d& point) {
  if (point.x < left) left = point.x;
  if (point.x > right) right = point.x;
  if (point.y < top) top = point.y;
  if (point.y > bottom) bottom = point.y;
}

void ZcDRect::FitCentred(const ZcDRect& target) {
  const double w0 = right - left;
  const double h0 = bottom - top;
  if (w0 == 0.0 || h0 == 0.0) return;
  const double tw = target.right - target.left;
  const double th = target.bottom - target.top;
  // Full width is tried first, and full height when that is too tall. (0,0,100,50) into
  // (0,0,200,200) gives w 200 and h 100, hence (0,50,199,149).
  double w = tw;
  double h = tw * h0 / w0;
  if (h > th) {
    h = th;
    w = th * w0 / h0;
  }
  left = target.left + (tw - w) * 0.5;
  right = left + w - 1.0;
  top = target.top + (th - h) * 0.5;
  bottom = top + h - 1.0;
}

void ZcDRect::Inset(double d) {
  left += d;
  top += d;
  right -= d;
  bottom -= d;
}

bool ZcDRect::operator==(const ZcDRect& other) const {
  return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

double& ZcDRect::operator[](int32_t index) {
  switch (index) {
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

// The cast only borrows the selection above; the edge is returned by value, so nothing is written.
double ZcDRect::operator[](int32_t index) const { return const_cast<ZcDRect&>(*this)[index]; }
