#pragma once
// ZcXyFloats: a pair of floats, the two-channel float pixel type of the image
// model, also used wherever a double point is narrowed to single precision.

#include "foundation/ZcDPoint2d.h"

struct ZcXyFloats {
  float x = 0.0f;
  float y = 0.0f;

  constexpr ZcXyFloats() = default;
  constexpr ZcXyFloats(float xValue, float yValue) : x(xValue), y(yValue) {}
  // Each coordinate rounded to the nearest float.
  constexpr explicit ZcXyFloats(const ZcDPoint2d& point)
      : x(static_cast<float>(point.x)), y(static_cast<float>(point.y)) {}
};
