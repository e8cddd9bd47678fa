#pragma once
// ZcTransform: places a rectangle of a source coordinate system (a text run's
// mask) on a target image as a turned and scaled rectangle. It maps source
// points to the target and keeps the exact inverse as four coefficients that
// the compositions through a transform read once per target pixel.
//
// The derived values (corners, forward and inverse coefficients) are worked
// out lazily: construction and every setter mark the object dirty, and the
// next Update (direct, or through MapPoint, GetCorner or GetYDirection)
// recomputes them once. A caller may change the size, centre and anchor of a
// run and pay for one recompute.
//
// Angles are radians; a positive angle turns counter-clockwise as seen on
// screen (y grows downward). With the defaults the source is the unit square
// centred on anchor (0.5, 0.5), placed as a size.x by size.y rectangle
// centred on `center`.

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcReferenceCounted.h"

class ZcTransform : public ZcReferenceCounted {
 public:
  ZcTransform(const ZcDPoint2d& centerArg, const ZcDPoint2d& sizeArg, double angleArg);
  ~ZcTransform() override = default;

  virtual ZcDPoint2d GetCenter() const { return center; }
  // The target direction of the source's y axis, (sin, cos); brings the
  // derived values up to date first.
  virtual ZcDPoint2d GetYDirection();
  // The target direction of the source's x axis, (cos, -sin); no update.
  virtual ZcDPoint2d GetXDirection() const;
  // Corner 0 the source's top-left, 1 its bottom-left, 2 its top-right, 3 its
  // bottom-right, after an update. An index outside 0..3 answers the nearest
  // corner index's point.
  virtual ZcDPoint2d GetCorner(int16_t index);
  // Follows a change of the target's extent from `oldExtent` to `newExtent`:
  // the centre scales by the mode letter ('E' each axis by its ratio, 'M'
  // both by the larger, 'N' both by the smaller, other letters not at all),
  // the size by 'M' when keepAspect is set, else by the letter.
  virtual void Rescale(const ZcDPoint2d& newExtent, const ZcDPoint2d& oldExtent, char mode, bool keepAspect);
  virtual double GetWidth() const { return size.x; }
  virtual double GetHeight() const { return size.y; }
  // True for angles within +-0.0005, bounds included (false for NaN).
  virtual bool IsUnrotated() const { return angle >= -0.0005 && angle <= 0.0005; }
  // Works out corners, forward and inverse from the fields.
  virtual void Recompute();

  // Recomputes when dirty, then is clean.
  void Update();
  void MarkDirty() { dirty = true; }
  bool IsDirty() const { return dirty; }
  // Replaces the point by its target position (after an update).
  void MapPoint(ZcDPoint2d& point);
  void SetCenter(const ZcDPoint2d& value) {
    center = value;
    dirty = true;
  }
  void SetAnchor(const ZcDPoint2d& value) {
    anchor = value;
    dirty = true;
  }
  ZcDPoint2d GetAnchor() const { return anchor; }
  void SetSize(const ZcDPoint2d& value) {
    size = value;
    dirty = true;
  }
  // Whether the placed rectangle has a width and a height: the inverse
  // divides by both, and the compositions draw nothing without them.
  bool HasArea() const { return size.x != 0.0 && size.y != 0.0; }

  // The placed corners and the coefficients are meaningful only while the
  // object is clean. forward: target x per u, target x per v, target y per v,
  // target y per u. inverse: source x per target dx, source x per target dy,
  // source y per target dy, source y per target dx; so the source point of a
  // target point (x, y) is (anchor.x + I0 (x - cx) + I1 (y - cy),
  // anchor.y + I3 (x - cx) + I2 (y - cy)).
  ZcDPoint2d corners[4];
  ZcDPoint2d center;
  ZcDPoint2d anchor{0.5, 0.5};
  double angle = 0.0;
  ZcDPoint2d size;
  ZcDPoint2d sourceExtent{1.0, 1.0};
  double forward[4] = {0.0, 0.0, 0.0, 0.0};
  double inverse[4] = {0.0, 0.0, 0.0, 0.0};

 private:
  bool dirty = true;
};
