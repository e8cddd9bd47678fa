#pragma once
// The vector pixel value types: ZcXyFixed, a displacement (x, y) in four
// signed bytes, and the value rules of ZcXyFloats, which lives below the
// image model as a plain pair and so gets them here as free functions.
//
// A vector composes over another by adding to it, with an opacity by adding
// a scaled copy, and interpolates linearly. ZcXyFixed does all three in its
// float form and returns to bytes by truncation, and since the float 1/127
// lies just below 1/127 a fraction byte can come back one step nearer zero:
// (2, 64) returns as (2, 63), (0, 1) as (0, 0).

#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "foundation/ZcXyFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPixelMath.h"

// The fraction step of ZcXyFixed, held in single precision.
constexpr float kInv127 = 1.0f / 127.0f;

namespace zc_pixel {

// One coordinate of ZcXyFixed: whole + fraction / 127, rounded to float once.
inline float FixedToFloat(int8_t whole, int8_t fraction) {
  return static_cast<float>(static_cast<double>(fraction) * static_cast<double>(kInv127) + whole);
}
// The whole byte is the low 8 bits of trunc(v); the fraction the low 8 bits
// of trunc((v - whole) 127), the whole read back as the signed byte stored.
// Values beyond a byte are not limited: they wrap.
inline void FloatToFixed(float value, int8_t& whole, int8_t& fraction) {
  whole = static_cast<int8_t>(Low8(TruncToInt32(value)));
  fraction = static_cast<int8_t>(Low8(TruncToInt32((static_cast<double>(value) - whole) * 127.0)));
}
// A signed byte times 257, kept to 16 bits: -1 gives 65279.
inline uint16_t SignedWiden(int8_t byte) { return Low16(static_cast<int32_t>(byte) * 257); }

}  // namespace zc_pixel

// xi + xf / 127 and yi + yf / 127, the fractions carrying the value's sign.
struct ZcXyFixed {
  int8_t xi = 0;
  int8_t xf = 0;
  int8_t yi = 0;
  int8_t yf = 0;

  constexpr ZcXyFixed() = default;
  // The four bytes in memory order.
  constexpr ZcXyFixed(int8_t wholeX, int8_t fractionX, int8_t wholeY, int8_t fractionY)
      : xi(wholeX), xf(fractionX), yi(wholeY), yf(fractionY) {}

  void ToXyFloats(ZcXyFloats& out) const {
    out.x = zc_pixel::FixedToFloat(xi, xf);
    out.y = zc_pixel::FixedToFloat(yi, yf);
  }
  void FromXyFloats(const ZcXyFloats& value) {
    zc_pixel::FloatToFixed(value.x, xi, xf);
    zc_pixel::FloatToFixed(value.y, yi, yf);
  }
  ZcXyFloats Vector() const {
    ZcXyFloats out;
    ToXyFloats(out);
    return out;
  }
  // The vector sum.
  void CompositeOver(const ZcXyFixed& other) {
    const ZcXyFloats a = Vector();
    const ZcXyFloats b = other.Vector();
    FromXyFloats(ZcXyFloats(a.x + b.x, a.y + b.y));
  }
  // This plus the other scaled by the opacity. Opacity 0 keeps this pixel:
  // the way through floats may lose a fraction step.
  void CompositeOverOpacity(const ZcXyFixed& other, float opacity) {
    if (opacity == 0.0f) return;
    const ZcXyFloats a = Vector();
    const ZcXyFloats b = other.Vector();
    FromXyFloats(ZcXyFloats(a.x + opacity * b.x, a.y + opacity * b.y));
  }
  // t = 0 keeps this pixel, as opacity 0 does.
  void Lerp(const ZcXyFixed& other, float t) {
    if (t == 0.0f) return;
    const ZcXyFloats a = Vector();
    const ZcXyFloats b = other.Vector();
    FromXyFloats(ZcXyFloats(t * b.x + (1.0f - t) * a.x, t * b.y + (1.0f - t) * a.y));
  }
  // Each byte, signed, times 257 as red, green, blue and alpha.
  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = zc_pixel::SignedWiden(xi);
    out.green = zc_pixel::SignedWiden(xf);
    out.blue = zc_pixel::SignedWiden(yi);
    out.alpha = zc_pixel::SignedWiden(yf);
  }
  // The high bytes of red, green, blue and alpha, in that order: a negative
  // byte b comes back as b - 1, -128 as 127.
  void FromRgba64(const ZcRgba64Pixel& in) {
    xi = static_cast<int8_t>(zc_pixel::Hi(in.red));
    xf = static_cast<int8_t>(zc_pixel::Hi(in.green));
    yi = static_cast<int8_t>(zc_pixel::Hi(in.blue));
    yf = static_cast<int8_t>(zc_pixel::Hi(in.alpha));
  }
  // Channels 0 to 3 are the bytes in order; any other index is channel 0.
  int8_t* ChannelAddress(int32_t index) {
    return &xi + (static_cast<uint32_t>(index) < 4u ? index : 0);
  }
};

// The value rules of ZcXyFloats.
inline void XyFloatsCompositeOver(ZcXyFloats& pixel, const ZcXyFloats& other) {
  pixel.x += other.x;
  pixel.y += other.y;
}
inline void XyFloatsCompositeOverOpacity(ZcXyFloats& pixel, const ZcXyFloats& other, float opacity) {
  pixel.x += opacity * other.x;
  pixel.y += opacity * other.y;
}
inline void XyFloatsLerp(ZcXyFloats& pixel, const ZcXyFloats& other, float t) {
  pixel.x = t * other.x + (1.0f - t) * pixel.x;
  pixel.y = t * other.y + (1.0f - t) * pixel.y;
}
// trunc(x) and trunc(y) times 257, kept to 16 bits, as (x, y, x, y).
inline ZcRgba64Pixel XyFloatsToRgba64(const ZcXyFloats& pixel) {
  ZcRgba64Pixel out;
  out.red = out.blue = static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt32(pixel.x)) * 257u);
  out.green = out.alpha = static_cast<uint16_t>(static_cast<uint32_t>(TruncToInt32(pixel.y)) * 257u);
  return out;
}
// x from the high byte of red, y from that of blue, not green: a round trip
// through the 16-bit form so gives trunc(x) as both x and y.
inline void XyFloatsFromRgba64(ZcXyFloats& pixel, const ZcRgba64Pixel& in) {
  pixel.x = static_cast<float>(in.red >> 8);
  pixel.y = static_cast<float>(in.blue >> 8);
}
// Channel 0 is x, 1 is y; any other index is channel 0.
inline float* XyFloatsChannelAddress(ZcXyFloats& pixel, int32_t index) { return index == 1 ? &pixel.y : &pixel.x; }

static_assert(sizeof(ZcXyFixed) == 4 && sizeof(ZcXyFloats) == 8, "vector pixels lie back to back");
