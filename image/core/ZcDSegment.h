#pragma once
// ZcDSegment: a straight segment between two double points with its delta,
// length, unit direction and inverse length cached, for the distance and
// inside tests of anti-aliased drawing. Coordinates are pixel coordinates,
// y growing downward. Segments are values, copied into plain lists.

#include <cmath>

#include "foundation/ZcDPoint2d.h"

class ZcDSegment final {
 public:
  ZcDSegment() { Recompute(); }
  ZcDSegment(const ZcDPoint2d& start, const ZcDPoint2d& end) : m_Start(start), m_End(end) { Recompute(); }
  // Segments live in value lists and no class derives from one (final), so
  // none is deleted through a base pointer: the destructor stays
  // non-virtual.
  ZcDSegment(const ZcDSegment&) = default;
  ZcDSegment& operator=(const ZcDSegment&) = default;
  ~ZcDSegment() = default;

  // Replaces both end points and recomputes.
  void Set(const ZcDPoint2d& start, const ZcDPoint2d& end);
  // Derives delta, length, direction and inverse length from the end
  // points. A segment of length exactly 0 has direction (1, 0) and inverse
  // length 999999999.9.
  void Recompute();

  // Signed distance of p from the segment's infinite line: positive on the
  // side of larger y for a segment pointing toward +x.
  double Side(const ZcDPoint2d& p) const;
  // The unit normal (-dy, dx) / length and the unit direction, worked out
  // afresh from the end points. A segment of length 0 answers the normal
  // (0, 1) and the direction (1, 0), those of its cached direction.
  virtual ZcDPoint2d GetNormal() const;
  virtual ZcDPoint2d GetDirection() const;
  // Whether the segment crosses the row of p strictly left of p: one edge's
  // share of the even-odd inside test. The row must lie in the half-open
  // y-span (the lower end counts, the upper does not), so horizontal
  // segments never count.
  bool CrossesLeftOf(const ZcDPoint2d& p) const;
  // Where the segment crosses the row y, by the same rule: false when the
  // row is outside its half-open y-span.
  bool RowCrossing(double y, double& x) const;

  const ZcDPoint2d& Start() const { return m_Start; }
  const ZcDPoint2d& End() const { return m_End; }
  const ZcDPoint2d& Delta() const { return m_Delta; }
  double Length() const { return m_Length; }
  const ZcDPoint2d& Direction() const { return m_Direction; }
  double InverseLength() const { return m_InverseLength; }

 private:
  ZcDPoint2d m_Start;
  ZcDPoint2d m_End;
  ZcDPoint2d m_Delta;
  double m_Length = 0.0;
  ZcDPoint2d m_Direction{1.0, 0.0};
  double m_InverseLength = 0.0;
};

// The Euclidean distance from p to the closed segment: to the start point
// before it, to the end point beyond it, to the line in between. A segment of
// length 0 gives the distance to its one point. Inline: the anti-aliased
// drawing asks it at every pixel near every segment.
inline double SegmentDistance(const ZcDSegment& segment, const ZcDPoint2d& p) {
  const ZcDPoint2d& start = segment.Start();
  const ZcDPoint2d& u = segment.Direction();
  const double vx = p.x - start.x;
  const double vy = p.y - start.y;
  const double t = vx * u.x + vy * u.y;
  if (t < 0.0) return std::sqrt(vx * vx + vy * vy);
  if (t > segment.Length()) {
    const double ex = p.x - segment.End().x;
    const double ey = p.y - segment.End().y;
    return std::sqrt(ex * ex + ey * ey);
  }
  return std::fabs(vy * u.x - vx * u.y);
}
