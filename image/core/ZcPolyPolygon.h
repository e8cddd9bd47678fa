#pragma once
// ZcPolygon and ZcPolyPolygon: outlines of points, and the list of outlines
// that anti-aliased drawing measures against. The drawing operation calls
// BuildSegments once, then for each pixel row SelectBand and, for each pixel
// of the row, DistanceAndInside (even-odd rule).
//
// The segment and band lists are working state: adding or mapping outlines
// does not rebuild them. Write and Read store nothing, so a ZcPolyPolygon in
// a stream is its class name alone and reads back empty.

#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcDPoint3d.h"
#include "foundation/ZcDRect.h"
#include "foundation/ZcStreamable.h"
#include "image/core/ZcDSegment.h"

// One outline. Only x and y take part in the geometry; z travels with its
// point. No segment joins the last point to the first: a closed outline
// repeats its first point at its end.
class ZcPolygon : public std::vector<ZcDPoint3d> {
 public:
  using std::vector<ZcDPoint3d>::vector;
};

class ZcPolyPolygon : public ZcStreamable, public std::vector<ZcPolygon> {
 public:
  ZcPolyPolygon() = default;
  // Copies the outline, segment and band lists, not the band margin.
  ZcPolyPolygon(const ZcPolyPolygon& other);
  ZcPolyPolygon& operator=(const ZcPolyPolygon& other);

  // Appends a copy of the outline.
  void AddPolygon(const ZcPolygon& polygon);
  // Grows the integer empty rectangle (0, 0, -1, -1) over every point, so the
  // bounds of outlines at positive coordinates still reach 0 on the left and
  // top. Without points the result is (0, 0, -1, -1).
  ZcDRect GetBounds() const;
  // Maps every point linearly from one rectangle onto the other; z is kept.
  // `from` must have a width and a height; the segment lists are untouched.
  void MapRect(const ZcDRect& from, const ZcDRect& to);
  // Rebuilds the segment list: one segment per pair of consecutive points of
  // each outline; outlines of fewer than two points add nothing.
  void BuildSegments();
  // Copies into the band, in segment order, every segment whose closed
  // y-span meets [y - margin, y + margin], and returns the band.
  const std::vector<ZcDSegment>& SelectBand(double y, double margin);
  // Over the band: the smallest distance from p to a segment (99999999.0
  // when the band is empty) and whether p is inside by the even-odd rule.
  bool DistanceAndInside(const ZcDPoint2d& p, double& distance) const;

  const std::vector<ZcDSegment>& Segments() const { return m_Segments; }
  const std::vector<ZcDSegment>& Band() const { return m_Band; }
  double BandMargin() const { return m_BandMargin; }

  ZcString GetClassName() const override;
  // A new object assigned from this one.
  ZcPolyPolygon* Duplicate() const;

  // The creator of the class registry: a new empty object.
  static ZcStreamable* Create();
  // The class-registration hook: enters "ZcPolyPolygon" when starting.
  static bool Register(bool starting);

 private:
  std::vector<ZcDSegment> m_Segments;
  std::vector<ZcDSegment> m_Band;
  double m_BandMargin = 0.0;
};

// The unit's start-up step: appends ZcPolyPolygon::Register to the
// class-registration hook list.
void ZcPolyPolygonUnitStartup();
