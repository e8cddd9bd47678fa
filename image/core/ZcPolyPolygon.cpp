/*
 * Flattens outlines into line segments and answers, one row at a time, how far a point lies from
 * them and whether it is inside. BuildSegments fills m_Segments, SelectBand copies the part near a
 * row into m_Band, and DistanceAndInside reads only that band. After points change, both earlier
 * steps must run again before a query sees it.
 */
#include "image/core/ZcPolyPolygon.h"

#include <algorithm>

#include "foundation/ZcHookList.h"
#include "foundation/ZcRect.h"

namespace {

// The distance reported when no band segment is near.
constexpr double kFarAway = 99999999.0;

}  // namespace

// The margin is not in this list, so a copy starts at 0.0, while assignment leaves the target's
// old margin.
ZcPolyPolygon::ZcPolyPolygon(const ZcPolyPolygon& other)
    : ZcStreamable(other), std::vector<ZcPolygon>(other), m_Segments(other.m_Segments), m_Band(other.m_Band) {}

ZcPolyPolygon& ZcPolyPolygon::operator=(const ZcPolyPolygon& other) {
  if (this == &other) return *this;
  CopyBase(other);
  std::vector<ZcPolygon>::operator=(other);
  m_Segments = other.m_Segments;
  m_Band = other.m_Band;
  return *this;
}

void ZcPolyPolygon::AddPolygon(const ZcPolygon& polygon) { push_back(polygon); }

ZcDRect ZcPolyPolygon::GetBounds() const {
  ZcDRect bounds;
  bounds.FromRect(ZcRect(0, 0, -1, -1));
  for (const ZcPolygon& polygon : *this) {
    for (const ZcDPoint3d& point : polygon) bounds.IncludePoint(ZcDPoint2d(point.x, point.y));
  }
  return bounds;
}

void ZcPolyPolygon::MapRect(const ZcDRect& from, const ZcDRect& to) {
  for (ZcPolygon& polygon : *this) {
    for (ZcDPoint3d& point : polygon) {
      // Mapping 0..10 onto 100..200 takes x = 5 to 100 + 100 * 5 / 10 = 150.
      point.x = to.left + (to.right - to.left) * (point.x - from.left) / (from.right - from.left);
      point.y = to.top + (to.bottom - to.top) * (point.y - from.top) / (from.bottom - from.top);
    }
  }
}

void ZcPolyPolygon::BuildSegments() {
  m_Segments.clear();
  for (const ZcPolygon& polygon : *this) {
    for (size_t i = 1; i < polygon.size(); ++i) {
      const ZcDPoint3d& a = polygon[i - 1];
      const ZcDPoint3d& b = polygon[i];
      m_Segments.emplace_back(ZcDPoint2d(a.x, a.y), ZcDPoint2d(b.x, b.y));
    }
  }
}

const std::vector<ZcDSegment>& ZcPolyPolygon::SelectBand(double y, double margin) {
  m_BandMargin = margin;
  m_Band.clear();
  const double lo = y - margin;
  const double hi = y + margin;
  for (const ZcDSegment& segment : m_Segments) {
    const double top = std::min(segment.Start().y, segment.End().y);
    const double bottom = std::max(segment.Start().y, segment.End().y);
    // Both ends count: with y = 5 and margin 2, a segment spanning 7 to 9 is kept.
    if (top <= hi && bottom >= lo) m_Band.push_back(segment);
  }
  return m_Band;
}

bool ZcPolyPolygon::DistanceAndInside(const ZcDPoint2d& p, double& distance) const {
  distance = kFarAway;
  int32_t crossings = 0;
  // With p on the band's row, omitted segments are farther away than the margin, so distances up
  // to the margin are exact.
  for (const ZcDSegment& segment : m_Band) {
    const double d = SegmentDistance(segment, p);
    if (d < distance) distance = d;
    if (segment.CrossesLeftOf(p)) ++crossings;
  }
  return (crossings & 1) != 0;
}

ZcString ZcPolyPolygon::GetClassName() const { return ZcString("ZcPolyPolygon"); }

ZcPolyPolygon* ZcPolyPolygon::Duplicate() const {
  // The caller owns the new object.
  auto* copy = new ZcPolyPolygon();
  *copy = *this;
  return copy;
}

ZcStreamable* ZcPolyPolygon::Create() { return new ZcPolyPolygon(); }

bool ZcPolyPolygon::Register(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcPolyPolygon"), &ZcPolyPolygon::Create);
  return false;
}

void ZcPolyPolygonUnitStartup() { AddClassRegistrationHook(&ZcPolyPolygon::Register); }
