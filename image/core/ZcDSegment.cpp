/*
 * Caches a segment's unit direction and lengths whenever its ends are set, so Side needs no root
 * or division per point; the row tests work from the end points alone.
 */
#include "image/core/ZcDSegment.h"

#include <cmath>

#include "foundation/ZcNumeric.h"

namespace {

// The inverse length given to a segment of length 0.
constexpr double kZeroLengthInverse = 999999999.9;

}  // namespace

void ZcDSegment::Set(const ZcDPoint2d& start, const ZcDPoint2d& end) {
  m_Start = start;
  m_End = end;
  Recompute();
}

void ZcDSegment::Recompute() {
  m_Delta = ZcDPoint2d(m_End.x - m_Start.x, m_End.y - m_Start.y);
  m_Length = std::sqrt(m_Delta.x * m_Delta.x + m_Delta.y * m_Delta.y);
  if (m_Length == 0.0) {
    // A unit direction here avoids 0 / 0 and leaves Side answering p.y - m_Start.y.
    m_Direction = ZcDPoint2d(1.0, 0.0);
    m_InverseLength = kZeroLengthInverse;
    return;
  }
  m_InverseLength = 1.0 / m_Length;
  m_Direction = ZcDPoint2d(m_Delta.x / m_Length, m_Delta.y / m_Length);
}

double ZcDSegment::Side(const ZcDPoint2d& p) const {
  // Cross product with the unit direction: from (0, 0) to (10, 0), the point (3, 4) gives 4 * 1 -
  // 3 * 0 = 4.
  return (p.y - m_Start.y) * m_Direction.x - (p.x - m_Start.x) * m_Direction.y;
}

ZcDPoint2d ZcDSegment::GetNormal() const {
  const double dx = m_End.x - m_Start.x;
  const double dy = m_End.y - m_Start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return ZcDPoint2d(0.0, 1.0);
  return ZcDPoint2d(-dy / length, dx / length);
}

ZcDPoint2d ZcDSegment::GetDirection() const {
  const double dx = m_End.x - m_Start.x;
  const double dy = m_End.y - m_Start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return ZcDPoint2d(1.0, 0.0);
  return ZcDPoint2d(dx / length, dy / length);
}

bool ZcDSegment::CrossesLeftOf(const ZcDPoint2d& p) const {
  double xi = 0.0;
  // xi is set only when RowCrossing succeeds, so the call must come first.
  return RowCrossing(p.y, xi) && xi < p.x;
}

bool ZcDSegment::RowCrossing(double y, double& x) const {
  const double y0 = m_Start.y;
  const double y1 = m_End.y;
  // Edges 0 to 5 and 5 to 10 meeting at row 5 count once there, through the second.
  const bool inSpan = (y0 <= y && y < y1) || (y1 <= y && y < y0);
  if (!inSpan) return false;
  const double d = AwayFromZero(y1 - y0, kDivisorEpsilon);
  x = m_Start.x + (m_End.x - m_Start.x) * (y - y0) / d;
  return true;
}
