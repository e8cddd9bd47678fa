#pragma once
// ZcRgba32Pixel: the common exchange form of every image, blue, green, red
// and alpha bytes (as a little-endian 32-bit value blue is the low byte).
// Besides the conversions it carries the 8-bit compositing, interpolation
// and mixing rules and the seventeen blend modes.

#include <cstdint>
#include <type_traits>

#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPixelMath.h"

// The per-pixel blend modes of ZcRgba32Pixel::BlendWithMode; values 17 to
// 255 are accepted and change nothing.
enum ZcBlendMode : uint8_t {
  BlendNormal = 0,
  BlendDissolve = 1,
  BlendMultiply = 2,
  BlendAdd = 3,
  BlendParabolaPlus = 4,
  BlendParabolaMinus = 5,
  BlendHardLight = 6,
  BlendDodge = 7,
  BlendBurn = 8,
  BlendDarken = 9,
  BlendLighten = 10,
  BlendSubtract = 11,
  BlendMultiplyInverted = 12,
  BlendHue = 13,
  BlendSaturation = 14,
  BlendColor = 15,
  BlendValue = 16,
};

struct ZcRgba32Pixel {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t alpha = 0;

  ZcRgba32Pixel() = default;
  // Blue, green and red copied; alpha 255.
  explicit ZcRgba32Pixel(const ZcRgb24Pixel& in) : blue(in.blue), green(in.green), red(in.red), alpha(255) {}

  // Each channel times 1/255 (single precision): 255 gives exactly 1.0.
  void ToRgbaFloats(ZcRgbaFloats& out) const {
    out.red = zc_pixel::Scaled(red, kInv255);
    out.green = zc_pixel::Scaled(green, kInv255);
    out.blue = zc_pixel::Scaled(blue, kInv255);
    out.alpha = zc_pixel::Scaled(alpha, kInv255);
  }
  // Each channel trunc(255 value + 0.5) limited to 0..255.
  void FromRgbaFloats(const ZcRgbaFloats& in) {
    red = zc_pixel::To8(in.red);
    green = zc_pixel::To8(in.green);
    blue = zc_pixel::To8(in.blue);
    alpha = zc_pixel::To8(in.alpha);
  }
  // Each channel the low byte of trunc(255 value): no rounding and no
  // clamping, so a value above 1 wraps.
  void FromRgbaFloatsTruncated(const ZcRgbaFloats& in) {
    red = Truncated(in.red);
    green = Truncated(in.green);
    blue = Truncated(in.blue);
    alpha = Truncated(in.alpha);
  }
  void ToRgb24(ZcRgb24Pixel& out) const {
    out.blue = blue;
    out.green = green;
    out.red = red;
  }
  void FromRgb24(const ZcRgb24Pixel& in) { *this = ZcRgba32Pixel(in); }
  void ToAlpha8(uint8_t& out) const { out = alpha; }
  // White with this alpha.
  void FromAlpha8(uint8_t value) {
    blue = green = red = 255;
    alpha = value;
  }
  void ToAlpha16(uint16_t& out) const { out = zc_pixel::Widen(alpha); }
  // White with the high byte of the value as alpha.
  void FromAlpha16(uint16_t value) {
    blue = green = red = 255;
    alpha = zc_pixel::Hi(value);
  }
  // Each channel widened by 257.
  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = zc_pixel::Widen(red);
    out.green = zc_pixel::Widen(green);
    out.blue = zc_pixel::Widen(blue);
    out.alpha = zc_pixel::Widen(alpha);
  }
  // The high byte of each channel.
  void FromRgba64(const ZcRgba64Pixel& in) {
    red = zc_pixel::Hi(in.red);
    green = zc_pixel::Hi(in.green);
    blue = zc_pixel::Hi(in.blue);
    alpha = zc_pixel::Hi(in.alpha);
  }

  // 0 red, 1 green, 2 blue, 3 alpha; any other index red.
  uint8_t* ChannelAddress(int32_t index) { return zc_pixel::RgbaChannel(*this, index); }
  const uint8_t* ChannelAddress(int32_t index) const { return const_cast<ZcRgba32Pixel*>(this)->ChannelAddress(index); }

  // |red - other.red| + |green - other.green| + |blue - other.blue|; alpha is
  // not compared.
  int32_t ColorDistance(const ZcRgba32Pixel& other) const {
    return Distance(red, other.red) + Distance(green, other.green) + Distance(blue, other.blue);
  }
  bool Equals(const ZcRgba32Pixel& other) const {
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
  }

  // a = src alpha. a = 0 changes nothing; a = 255, or this alpha 0, copies
  // src. Otherwise the alpha becomes the clamped sum A = min(255, a + d) of
  // the two alphas (not the over rule) and each colour channel
  // (src a + this (A - a) + A / 2) / A.
  void CompositeOver(const ZcRgba32Pixel& src) {
    const uint32_t a = src.alpha;
    if (a == 0) return;
    if (a == 255 || alpha == 0) {
      *this = src;
      return;
    }
    const uint32_t sum = a + alpha;
    OverWithAlpha(src, a, sum < 255u ? sum : 255u);
  }
  // a = trunc(src alpha * opacity). a = 0 changes nothing; a = 255 copies
  // src; this alpha 0 with an opacity above 0.996 copies src with its own
  // alpha. Otherwise A = d + (255 - d) a / 255 and the colour rule above.
  void CompositeOverOpacity(const ZcRgba32Pixel& src, float opacity) {
    const uint32_t a = zc_pixel::ScaledAlpha(src.alpha, opacity, 255);
    if (a == 0) return;
    if (a == 255 || (alpha == 0 && opacity > 0.996f)) {
      *this = src;
      return;
    }
    OverWithAlpha(src, a, zc_pixel::OverAlpha8(alpha, a));
  }
  // a = src alpha * opacity / 255; the rule of CompositeOverOpacity without
  // the shortcut for a transparent pixel.
  void CompositeOverOpacity8(const ZcRgba32Pixel& src, uint8_t opacity) {
    const uint32_t a = static_cast<uint32_t>(src.alpha) * opacity / 255u;
    if (a == 0) return;
    if (a == 255) {
      *this = src;
      return;
    }
    OverWithAlpha(src, a, zc_pixel::OverAlpha8(alpha, a));
  }
  // 256 steps with a rounding term, all four channels: 0.25 of the way from
  // 0 to 255 is 64.
  void Lerp(const ZcRgba32Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight256(t);
    blue = static_cast<uint8_t>(zc_pixel::Lerp256(blue, other.blue, w, 127));
    green = static_cast<uint8_t>(zc_pixel::Lerp256(green, other.green, w, 127));
    red = static_cast<uint8_t>(zc_pixel::Lerp256(red, other.red, w, 127));
    alpha = static_cast<uint8_t>(zc_pixel::Lerp256(alpha, other.alpha, w, 127));
  }
  // Each channel (other w + this (255 - w)) / 255, truncated.
  void MixByte(const ZcRgba32Pixel& other, int32_t weight) {
    const uint32_t w = static_cast<uint32_t>(weight);
    blue = static_cast<uint8_t>((other.blue * w + blue * (255u - w)) / 255u);
    green = static_cast<uint8_t>((other.green * w + green * (255u - w)) / 255u);
    red = static_cast<uint8_t>((other.red * w + red * (255u - w)) / 255u);
    alpha = static_cast<uint8_t>((other.alpha * w + alpha * (255u - w)) / 255u);
  }

  // Blends src onto this pixel in one of the ZcBlendMode modes at the given
  // opacity; x and y are this pixel's position, which only the dissolve uses.
  // An opacity within 0.00001 of 0 and a mode above 16 change nothing.
  void BlendWithMode(const ZcRgba32Pixel& src, uint8_t mode, float opacity, int32_t x, int32_t y);

 private:
  static uint8_t Truncated(float value) { return zc_pixel::Low8(TruncToInt32(255.0 * static_cast<double>(value))); }
  static int32_t Distance(uint8_t p, uint8_t q) { return p > q ? p - q : q - p; }
  // The colour channels composed with source alpha a into alpha A (A >= a > 0).
  void OverWithAlpha(const ZcRgba32Pixel& src, uint32_t a, uint32_t A) {
    blue = zc_pixel::OverChannel8(blue, src.blue, a, A);
    green = zc_pixel::OverChannel8(green, src.green, a, A);
    red = zc_pixel::OverChannel8(red, src.red, a, A);
    alpha = static_cast<uint8_t>(A);
  }
};

static_assert(sizeof(ZcRgba32Pixel) == 4, "Rgba32 pixels lie back to back");
static_assert(std::is_trivially_copyable<ZcRgba32Pixel>::value, "pixels are copied bit for bit");

// Interpolates four pixels standing at -1, 0, 1 and 2 at the position x
// (0 <= x < 1) with the radial cubic kernel: each channel the weighted mean
// plus 0.5, truncated and limited to 0..255.
void KernelInterpolate4Rgba32(ZcRgba32Pixel& out, const ZcRgba32Pixel p[4], double x);
