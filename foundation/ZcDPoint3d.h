#pragma once
// ZcDPoint3d: a double-precision point in three coordinates. The plane
// geometry uses x and y; z travels with the point.

struct ZcDPoint3d {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr ZcDPoint3d() = default;
  constexpr ZcDPoint3d(double xValue, double yValue, double zValue = 0.0) : x(xValue), y(yValue), z(zValue) {}
};
