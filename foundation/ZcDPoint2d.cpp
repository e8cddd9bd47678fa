/*
 * Arithmetic on a pair of doubles, taken as a point or a size. Comparing and measuring leave both
 * points alone, while rotating, swapping and scaling overwrite this one. The factors used for
 * scaling are divided through a guard against zero.
 */
#include "foundation/ZcDPoint2d.h"

#include <cmath>
#include <utility>

#include "foundation/ZcNumeric.h"

namespace {
constexpr double kPointTolerance = 1e-7;

double GuardedPointDivisor(double divisor) { return AwayFromZero(divisor, kDivisorEpsilon); }
}  // namespace

// Closeness does not chain: 0 equals 0.8e-7 and that equals 1.6e-7, yet 0 differs from 1.6e-7.
bool ZcDPoint2d::Equals(const ZcDPoint2d& p) const {
  return p.x - kPointTolerance <= x && x <= p.x + kPointTolerance && p.y - kPointTolerance <= y &&
         y <= p.y + kPointTolerance;
}

double ZcDPoint2d::DistanceSquared(const ZcDPoint2d& p) const {
  const double dx = p.x - x;
  const double dy = p.y - y;
  return dx * dx + dy * dy;
}

double ZcDPoint2d::Distance(const ZcDPoint2d& p) const { return std::sqrt(DistanceSquared(p)); }

void ZcDPoint2d::Rotate(double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Both results need both old values; a quarter turn takes (1, 0) to (0, -1).
  const double oldX = x;
  const double oldY = y;
  x = oldX * c + oldY * s;
  y = oldY * c - oldX * s;
}

void ZcDPoint2d::SwapXY() { std::swap(x, y); }

void ZcDPoint2d::ScaleToSize(const ZcDPoint2d& to, const ZcDPoint2d& from, char mode) {
  const double rx = to.x / from.x;
  const double ry = to.y / from.y;
  double factor;
  // From (100, 50) to (200, 200) the ratios are 2 and 4, so (10, 10) becomes (20, 40) with 'E',
  // (40, 40) with 'M' and (20, 20) with 'N'.
  switch (mode) {
    case 'E':
      x = x * to.x / GuardedPointDivisor(from.x);
      y = y * to.y / GuardedPointDivisor(from.y);
      return;
    case 'M':
      factor = rx > ry ? to.x / GuardedPointDivisor(from.x) : to.y / GuardedPointDivisor(from.y);
      break;
    case 'N':
      factor = rx < ry ? to.x / GuardedPointDivisor(from.x) : to.y / GuardedPointDivisor(from.y);
      break;
    default:
      return;
  }
  x *= factor;
  y *= factor;
}
