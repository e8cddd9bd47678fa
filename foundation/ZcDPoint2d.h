#pragma once
// ZcDPoint2d: a double-precision point, also used as a size (x = width,
// y = height) and as a pair of per-axis factors.

struct ZcDPoint2d {
  double x = 0.0;
  double y = 0.0;

  constexpr ZcDPoint2d() = default;
  constexpr ZcDPoint2d(double xValue, double yValue) : x(xValue), y(yValue) {}

  // Equal within 1e-7 on each axis, bounds included; NaN is never equal.
  bool Equals(const ZcDPoint2d& p) const;
  bool Differs(const ZcDPoint2d& p) const { return !Equals(p); }
  bool operator==(const ZcDPoint2d& p) const { return Equals(p); }
  bool operator!=(const ZcDPoint2d& p) const { return !Equals(p); }

  double DistanceSquared(const ZcDPoint2d& p) const;
  double Distance(const ZcDPoint2d& p) const;
  bool IsWithin(const ZcDPoint2d& p, double r) const { return DistanceSquared(p) <= r * r; }

  // Per-axis quotient and product, as new points; the quotient has no guard.
  ZcDPoint2d DividedBy(const ZcDPoint2d& p) const { return {x / p.x, y / p.y}; }
  ZcDPoint2d TimesEach(const ZcDPoint2d& p) const { return {x * p.x, y * p.y}; }
  void ScaleBy(const ZcDPoint2d& p) {
    x *= p.x;
    y *= p.y;
  }
  // In place: x' = x cos a + y sin a, y' = y cos a - x sin a.
  void Rotate(double angle);
  void SwapXY();
  // Scales this size from `from` to `to`: 'E' each axis by its own ratio,
  // 'M' both by the larger ratio, 'N' both by the smaller; any other mode
  // changes nothing. Divisors are guarded with AwayFromZero.
  void ScaleToSize(const ZcDPoint2d& to, const ZcDPoint2d& from, char mode);
};

// The value of a point that has not been set.
constexpr ZcDPoint2d kUnsetDPoint2d{-99999.0, -99999.0};
