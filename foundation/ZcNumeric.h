#pragma once
// Small numeric routines shared by the whole system: divisor guards, clamps,
// rounding to a step and the cubic resampling kernels of the image code.

#include <cstdint>

// The single-precision value of 1e-4 widened to double: the tolerance every
// divisor guard of the geometry uses.
constexpr double kDivisorEpsilon = static_cast<double>(1e-4f);

// x, or 1 when x is 0.
constexpr int32_t NonZero(int32_t x) { return x == 0 ? 1 : x; }
// eps when -eps < x < eps, otherwise x (NaN comes back unchanged).
constexpr double AwayFromZero(double x, double eps) { return (x > -eps && x < eps) ? eps : x; }
// lo when v < lo, else hi when v > hi, else v (lo is tested first).
constexpr int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr double ClampDouble(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The nearest multiple of step, halves away from zero: (15, 10) gives 20 and
// (-15, 10) gives -20. The quotient saturates at the 32-bit range; NaN gives 0.
double RoundToMultiple(double x, double step);
// In single precision: the nearest multiple of b for positive a and b,
// halves going up.
float RoundToMultipleF(float a, float b);
// A curve through b at t = 0 and c at t = 1 shaped by the neighbours a and d.
float InterpolateFourPoints(float t, float a, float b, float c, float d);
// The cubic convolution kernel with a = -0.5 at distance x.
double CubicKernel(double x);
// The cubic kernel at distance sqrt(d2), looked up in a table with a step of
// 1/256 in the squared distance; 0 from d2 = 4 on.
float RadialCubicKernel(double d2);

// A double truncated toward zero to 32 bits, saturating at the range; NaN gives 0.
int32_t TruncToInt32(double value);
