#pragma once
// The scale factors and the rounding steps shared by the pixel value types.
//
// Every float-to-integer step goes through TruncToInt32 (toward zero, NaN to
// 0, saturating), so a value out of range or not a number has a defined
// result. Products of an integer and a float are formed in double, exactly,
// and rounded once when stored.

#include <cstdint>

#include "foundation/ZcNumeric.h"

// The nearest single-precision values to 1/255, 1/65535, 1/765 and
// 1/(3 * 65535); float division is correctly rounded, so these are exact.
constexpr float kInv255 = 1.0f / 255.0f;
constexpr float kInv65535 = 1.0f / 65535.0f;
constexpr float kInv765 = 1.0f / 765.0f;
constexpr float kInv196605 = 1.0f / 196605.0f;

namespace zc_pixel {

// value * scale formed in double and rounded once to single precision.
inline float Scaled(uint32_t value, float scale) {
  return static_cast<float>(static_cast<double>(value) * static_cast<double>(scale));
}

// trunc(255 x + 0.5) limited to 0..255.
inline uint8_t To8(double x) { return static_cast<uint8_t>(ClampInt(TruncToInt32(255.0 * x + 0.5), 0, 255)); }
// trunc(65535 x + 0.5) limited to 0..65535.
inline uint16_t To16(double x) { return static_cast<uint16_t>(ClampInt(TruncToInt32(65535.0 * x + 0.5), 0, 65535)); }

// trunc(x) limited to 0..255 and 0..65535: the truncating float-to-integer
// steps of the grey and colour pixel writes, without a rounding term.
inline uint8_t Trunc8(double x) { return static_cast<uint8_t>(ClampInt(TruncToInt32(x), 0, 255)); }
inline uint16_t Trunc16(double x) { return static_cast<uint16_t>(ClampInt(TruncToInt32(x), 0, 65535)); }

// A sampling position limited to the pixel centres 0 .. last; not a number
// gives 0. Callers pass points up to a pixel outside the image.
inline double LimitPosition(double value, int32_t last) {
  if (!(value > 0.0)) return 0.0;
  return value > last ? static_cast<double>(last) : value;
}

// The bilinear mix at (x, y) over an image of width x height: the position
// limited to the pixel centres, the two row mixes by the column fraction,
// then their mix by the row fraction; the last column and row are their own
// right and lower neighbours. `read(column, row)` gives a pixel's value and
// `mix(a, b, t)` moves a toward b by t. Every image class samples through
// this one rule, whatever holds its pixels.
template <typename Value, typename Reader, typename Mixer>
Value MixNeighbours(int32_t width, int32_t height, float x, float y, Reader read, Mixer mix) {
  const double xd = LimitPosition(x, width - 1);
  const double yd = LimitPosition(y, height - 1);
  const int32_t x0 = static_cast<int32_t>(xd);
  const int32_t y0 = static_cast<int32_t>(yd);
  const float tx = static_cast<float>(xd - x0);
  const float ty = static_cast<float>(yd - y0);
  const int32_t x1 = x0 < width - 1 ? x0 + 1 : x0;
  const int32_t y1 = y0 < height - 1 ? y0 + 1 : y0;
  Value top = read(x0, y0);
  Value bottom = read(x0, y1);
  mix(top, read(x1, y0), tx);
  mix(bottom, read(x1, y1), tx);
  mix(top, bottom, ty);
  return top;
}

// The low 8 or 16 bits of an integer (two's complement for negatives).
inline uint8_t Low8(int32_t n) { return static_cast<uint8_t>(static_cast<uint32_t>(n) & 0xFFu); }
inline uint16_t Low16(int32_t n) { return static_cast<uint16_t>(static_cast<uint32_t>(n) & 0xFFFFu); }

// The high byte of a 16-bit channel.
inline uint8_t Hi(uint32_t v) { return static_cast<uint8_t>((v >> 8) & 0xFFu); }
// A byte widened to 16 bits (the byte repeated in both halves).
inline uint16_t Widen(uint32_t byte) { return static_cast<uint16_t>(byte * 257u); }

// trunc(256 t), the weight of the 8-bit interpolations, as unsigned 32 bits.
inline uint32_t Weight256(float t) { return static_cast<uint32_t>(TruncToInt32(256.0 * static_cast<double>(t))); }
// trunc(65535 t + 1), the weight of the 16-bit interpolations: 1 at t = 0,
// 65536 at t = 1.
inline uint32_t Weight65536(float t) {
  return static_cast<uint32_t>(TruncToInt32(65535.0 * static_cast<double>(t) + 1.0));
}

// The address of channel `index` of a pixel with red, green and blue
// members: 0 red, 1 green, 2 blue; any other index red.
template <typename P>
auto RgbChannel(P& pixel, int32_t index) -> decltype(&pixel.red) {
  switch (index) {
    case 1:
      return &pixel.green;
    case 2:
      return &pixel.blue;
    default:
      return &pixel.red;
  }
}
// The same with 3 for alpha.
template <typename P>
auto RgbaChannel(P& pixel, int32_t index) -> decltype(&pixel.red) {
  return index == 3 ? &pixel.alpha : RgbChannel(pixel, index);
}

// A weight or opacity limited to 0..1, not a number counting as 0: beyond 1
// the 16-bit weight trunc(65535 t + 1) passes 65536 and the mix wraps, and
// float mixes overshoot the two values.
inline float UnitWeight(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

// other * t + this * (1 - t) in double, rounded once.
inline float LerpFloat(float self, float other, float t) {
  const double td = t;
  return static_cast<float>(static_cast<double>(other) * td + static_cast<double>(self) * (1.0 - td));
}

}  // namespace zc_pixel

namespace zc_pixel {

// The channel of an 8-bit composition with source alpha a and resulting
// alpha A (A >= a > 0): (src a + self (A - a) + A / 2) / A.
inline uint8_t OverChannel8(uint32_t self, uint32_t src, uint32_t a, uint32_t A) {
  return static_cast<uint8_t>((src * a + self * (A - a) + A / 2) / A);
}
// The channel of a 16-bit composition: (src a + self (A - a)) / A, no rounding term.
inline uint16_t OverChannel16(uint32_t self, uint32_t src, uint32_t a, uint32_t A) {
  return static_cast<uint16_t>((src * a + self * (A - a)) / A);
}
// The resulting alpha of the 16-bit over rule: d + (65535 - d) a / 65535.
inline uint32_t OverAlpha16(uint32_t d, uint32_t a) { return d + (65535u - d) * a / 65535u; }
// The resulting alpha of the 8-bit opacity rule: d + (255 - d) a / 255.
inline uint32_t OverAlpha8(uint32_t d, uint32_t a) { return d + (255u - d) * a / 255u; }
// The float over rule: A = (1 - d) a + d, and each channel
// (src a + self (A - a)) / A, in double.
inline double OverAlphaFloat(double a, double d) { return (1.0 - d) * a + d; }
inline float OverChannelFloat(float self, float src, double a, double A) {
  return static_cast<float>((static_cast<double>(src) * a + static_cast<double>(self) * (A - a)) / A);
}
// Interpolation with a 256-step weight: (other w + self (256 - w) + round) >> 8.
inline uint32_t Lerp256(uint32_t self, uint32_t other, uint32_t w, uint32_t round) {
  return (other * w + self * (256u - w) + round) >> 8;
}
// Interpolation with a 65536-step weight: (other w + self (65536 - w)) >> 16.
inline uint16_t Lerp65536(uint32_t self, uint32_t other, uint32_t w) {
  return static_cast<uint16_t>((other * w + self * (65536u - w)) >> 16);
}
// A float opacity times an alpha, truncated: the effective source alpha of
// the integer opacity rules. Kept within 0..full, so that an opacity
// outside 0..1 can never make the composed alpha wrap to a zero divisor.
inline uint32_t ScaledAlpha(uint32_t alpha, float opacity, int32_t full) {
  return static_cast<uint32_t>(
      ClampInt(TruncToInt32(static_cast<double>(alpha) * static_cast<double>(opacity)), 0, full));
}

}  // namespace zc_pixel
