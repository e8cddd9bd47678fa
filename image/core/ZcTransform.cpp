/*
 * Derives from centre, size and angle the placed corners and two sets of coefficients, forward for
 * carrying source points to the target and inverse for the way back. Recompute fills them in one
 * pass. Update runs it while the dirty flag stands, so readers of derived values go through Update
 * first.
 */
#include "image/core/ZcTransform.h"

#include <cmath>

ZcTransform::ZcTransform(const ZcDPoint2d& centerArg, const ZcDPoint2d& sizeArg, double angleArg)
    : center(centerArg), angle(angleArg), size(sizeArg) {}

ZcDPoint2d ZcTransform::GetYDirection() {
  Update();
  return {std::sin(angle), std::cos(angle)};
}

ZcDPoint2d ZcTransform::GetXDirection() const { return {std::cos(angle), -std::sin(angle)}; }

ZcDPoint2d ZcTransform::GetCorner(int16_t index) {
  Update();
  return corners[index < 0 ? 0 : (index > 3 ? 3 : index)];
}

void ZcTransform::Rescale(const ZcDPoint2d& newExtent, const ZcDPoint2d& oldExtent, char mode, bool keepAspect) {
  center.ScaleToSize(newExtent, oldExtent, mode);
  size.ScaleToSize(newExtent, oldExtent, keepAspect ? 'M' : mode);
  // Only target-side values were scaled; anchor and sourceExtent stay, and the derived values are
  // stale until the next Update.
  dirty = true;
}

void ZcTransform::Recompute() {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const double w = size.x;
  const double h = size.y;
  const double hw = w * 0.5;
  const double hh = h * 0.5;
  // R(u, v) = (u c + v s, -u s + v c), about the centre.
  const auto place = [&](double u, double v) { return ZcDPoint2d(center.x + u * c + v * s, center.y - u * s + v * c); };
  corners[0] = place(-hw, -hh);
  corners[1] = place(-hw, hh);
  corners[2] = place(hw, -hh);
  corners[3] = place(hw, hh);
  forward[0] = w * c;
  forward[1] = h * s;
  forward[2] = h * c;
  forward[3] = -w * s;
  // Without a width or a height there is no inverse; zeros keep every value
  // defined, and the compositions draw nothing for such a transform.
  if (!HasArea()) {
    for (double& value : inverse) value = 0.0;
    return;
  }
  // Unrotated, a width of 200 for a source extent of 100 gives 1 / 200 * 100 = 0.5: one target
  // pixel steps half a source unit.
  inverse[0] = (c / w) * sourceExtent.x;
  inverse[1] = (-s / w) * sourceExtent.x;
  inverse[2] = (c / h) * sourceExtent.y;
  inverse[3] = (s / h) * sourceExtent.y;
}

void ZcTransform::Update() {
  if (!dirty) return;
  Recompute();
  // Recompute leaves the flag alone, so calling it directly does not spare a dirty object its next
  // pass.
  dirty = false;
}

void ZcTransform::MapPoint(ZcDPoint2d& point) {
  Update();
  const double u = (point.x - anchor.x) / sourceExtent.x;
  const double v = (point.y - anchor.y) / sourceExtent.y;
  point = ZcDPoint2d(center.x + forward[0] * u + forward[1] * v, center.y + forward[3] * u + forward[2] * v);
}
