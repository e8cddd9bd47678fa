#include "foundation/ZcNumeric.h"

#include <array>
#include <cmath>

namespace {

constexpr int kRadialTableSize = 1025;

std::array<float, kRadialTableSize> BuildRadialTable() {
  std::array<float, kRadialTableSize> table{};
  for (int i = 0; i < kRadialTableSize; ++i) {
    const double r = static_cast<float>(std::sqrt(i / 256.0));
    const double weight = r < 1.0 ? ((3.0 * r - 5.0) * r * r + 2.0) * 0.5 : (((5.0 - r) * r - 8.0) * r + 4.0) * 0.5;
    table[static_cast<size_t>(i)] = static_cast<float>(weight);
  }
  return table;
}

}  // namespace

int32_t TruncToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

double RoundToMultiple(double x, double step) {
  double q = x / step;
  q = q > 0 ? q + 0.5 : q - 0.5;
  return TruncToInt32(q) * step;
}

float RoundToMultipleF(float a, float b) {
  const float r = std::fmod(a, std::fabs(b));
  if (r < b / 2.0f) return a - r;
  return a - r + b;
}

float InterpolateFourPoints(float t, float a, float b, float c, float d) {
  const float s = t * t;
  const float p1 = a + (c - a) * (1.0f + t) / 2.0f + (1.0f - t * s) * (b - (a + c) / 2.0f);
  const float u = 1.0f - t;
  const float p2 = b + (d - b) * t / 2.0f + (1.0f - u * u * u) * (c - (b + d) / 2.0f);
  const float w = (3.0f - 2.0f * t) * s;
  return w * p2 + (1.0f - w) * p1;
}

double CubicKernel(double x) {
  const double ax = std::fabs(x);
  if (ax < 1.0) return 1.5 * ax * ax * ax - 2.5 * ax * ax + 1.0;
  return -0.5 * ax * ax * ax + 2.5 * ax * ax - 4.0 * ax + 2.0;
}

float RadialCubicKernel(double d2) {
  if (!(d2 < 4.0)) return 0.0f;  // NaN included
  static const std::array<float, kRadialTableSize> kTable = BuildRadialTable();
  const double index = std::floor(d2 * 256.0 + 0.5);
  if (index < 0) return kTable[0];  // no negative squared distance reaches here; treat it as 0
  if (index >= kRadialTableSize) return 0.0f;
  return kTable[static_cast<size_t>(index)];
}
