#pragma once
// The colour pixel value types other than ZcRgba32Pixel: ZcRgb24Pixel,
// ZcRgba64Pixel and ZcRgb48Pixel, and the pixel arithmetic of the colour
// type ZcRgbaFloats (which lives in foundation and so takes it here as
// functions named after the methods).
//
// Each type holds its channels in the order they lie in an image row
// (blue first for the types that match device-independent bitmaps). They are
// plain values with no virtual functions; To... methods write the pixel in
// an exchange form, From... methods set it from one. Channels are converted by
// name, never by position. A channel index is logical: 0 red, 1 green,
// 2 blue, 3 alpha.

#include <cstdint>
#include <type_traits>

#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcPixelMath.h"

struct ZcRgba64Pixel;

struct ZcRgb24Pixel {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;

  // Each channel widened by 257; alpha 65535.
  inline void ToRgba64(ZcRgba64Pixel& out) const;
  // The high byte of each channel.
  inline void FromRgba64(const ZcRgba64Pixel& in);

  // 0 red, 1 green, 2 blue; any other index red.
  uint8_t* ChannelAddress(int32_t index) { return zc_pixel::RgbChannel(*this, index); }
  const uint8_t* ChannelAddress(int32_t index) const { return const_cast<ZcRgb24Pixel*>(this)->ChannelAddress(index); }

  // Without alpha the source simply replaces the pixel.
  void CompositeOver(const ZcRgb24Pixel& src) { *this = src; }
  // w = trunc(255 opacity); each channel (src w + this (255 - w) + 127) / 255.
  void CompositeOverOpacity(const ZcRgb24Pixel& src, float opacity) {
    const uint32_t w = static_cast<uint32_t>(TruncToInt32(255.0 * static_cast<double>(opacity)));
    blue = static_cast<uint8_t>((src.blue * w + blue * (255u - w) + 127u) / 255u);
    green = static_cast<uint8_t>((src.green * w + green * (255u - w) + 127u) / 255u);
    red = static_cast<uint8_t>((src.red * w + red * (255u - w) + 127u) / 255u);
  }
  // 256 steps, no rounding term: 0.25 of the way from 0 to 255 is 63.
  void Lerp(const ZcRgb24Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight256(t);
    blue = static_cast<uint8_t>(zc_pixel::Lerp256(blue, other.blue, w, 0));
    green = static_cast<uint8_t>(zc_pixel::Lerp256(green, other.green, w, 0));
    red = static_cast<uint8_t>(zc_pixel::Lerp256(red, other.red, w, 0));
  }
};

struct ZcRgba64Pixel {
  uint16_t red = 0;
  uint16_t green = 0;
  uint16_t blue = 0;
  uint16_t alpha = 0;

  // Each channel times 1/65535 (single precision).
  void ToRgbaFloats(ZcRgbaFloats& out) const {
    out.red = zc_pixel::Scaled(red, kInv65535);
    out.green = zc_pixel::Scaled(green, kInv65535);
    out.blue = zc_pixel::Scaled(blue, kInv65535);
    out.alpha = zc_pixel::Scaled(alpha, kInv65535);
  }
  // Each channel trunc(65535 value + 0.5) limited to 0..65535.
  void FromRgbaFloats(const ZcRgbaFloats& in) {
    red = zc_pixel::To16(in.red);
    green = zc_pixel::To16(in.green);
    blue = zc_pixel::To16(in.blue);
    alpha = zc_pixel::To16(in.alpha);
  }
  // The high bytes; alpha is dropped.
  void ToRgb24(ZcRgb24Pixel& out) const {
    out.red = zc_pixel::Hi(red);
    out.green = zc_pixel::Hi(green);
    out.blue = zc_pixel::Hi(blue);
  }
  // Each byte widened by 257; alpha 65535.
  void FromRgb24(const ZcRgb24Pixel& in) {
    red = zc_pixel::Widen(in.red);
    green = zc_pixel::Widen(in.green);
    blue = zc_pixel::Widen(in.blue);
    alpha = 65535;
  }
  void ToAlpha8(uint8_t& out) const { out = zc_pixel::Hi(alpha); }
  // White with the alpha widened by 257.
  void FromAlpha8(uint8_t value) {
    red = green = blue = 65535;
    alpha = zc_pixel::Widen(value);
  }
  void ToAlpha16(uint16_t& out) const { out = alpha; }
  // White with this alpha.
  void FromAlpha16(uint16_t value) {
    red = green = blue = 65535;
    alpha = value;
  }
  void CopyTo(ZcRgba64Pixel& out) const { out = *this; }
  void Assign(const ZcRgba64Pixel& in) { *this = in; }

  // 0 red, 1 green, 2 blue, 3 alpha; any other index red.
  uint16_t* ChannelAddress(int32_t index) { return zc_pixel::RgbaChannel(*this, index); }
  const uint16_t* ChannelAddress(int32_t index) const {
    return const_cast<ZcRgba64Pixel*>(this)->ChannelAddress(index);
  }

  // The over rule A = d + (65535 - d) a / 65535 with no copy shortcut: an
  // opaque source still goes through it and gives its own colour.
  void CompositeOver(const ZcRgba64Pixel& src) {
    if (src.alpha == 0) return;
    OverWithAlpha(src, src.alpha);
  }
  // The same rule with a = trunc(src alpha * opacity).
  void CompositeOverOpacity(const ZcRgba64Pixel& src, float opacity) {
    const uint32_t a = zc_pixel::ScaledAlpha(src.alpha, opacity, 65535);
    if (a == 0) return;
    OverWithAlpha(src, a);
  }
  // 65536 steps: t = 0 still moves one step (65535 toward 0 gives 65534),
  // t = 1 gives the other pixel exactly.
  void Lerp(const ZcRgba64Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight65536(t);
    red = zc_pixel::Lerp65536(red, other.red, w);
    green = zc_pixel::Lerp65536(green, other.green, w);
    blue = zc_pixel::Lerp65536(blue, other.blue, w);
    alpha = zc_pixel::Lerp65536(alpha, other.alpha, w);
  }

 private:
  // a in 1..65535.
  void OverWithAlpha(const ZcRgba64Pixel& src, uint32_t a) {
    const uint32_t A = zc_pixel::OverAlpha16(alpha, a);
    red = zc_pixel::OverChannel16(red, src.red, a, A);
    green = zc_pixel::OverChannel16(green, src.green, a, A);
    blue = zc_pixel::OverChannel16(blue, src.blue, a, A);
    alpha = static_cast<uint16_t>(A);
  }
};

struct ZcRgb48Pixel {
  uint16_t blue = 0;
  uint16_t green = 0;
  uint16_t red = 0;

  // The channels reordered by name; alpha 65535.
  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = red;
    out.green = green;
    out.blue = blue;
    out.alpha = 65535;
  }
  void FromRgba64(const ZcRgba64Pixel& in) {
    red = in.red;
    green = in.green;
    blue = in.blue;
  }

  // 0 red, 1 green, 2 blue; any other index red.
  uint16_t* ChannelAddress(int32_t index) { return zc_pixel::RgbChannel(*this, index); }
  const uint16_t* ChannelAddress(int32_t index) const { return const_cast<ZcRgb48Pixel*>(this)->ChannelAddress(index); }

  void CompositeOver(const ZcRgb48Pixel& src) { *this = src; }
  // Each channel trunc(src opacity + this (1 - opacity)), kept to 16 bits.
  void CompositeOverOpacity(const ZcRgb48Pixel& src, float opacity) {
    blue = Mix(blue, src.blue, opacity);
    green = Mix(green, src.green, opacity);
    red = Mix(red, src.red, opacity);
  }
  void Lerp(const ZcRgb48Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight65536(t);
    blue = zc_pixel::Lerp65536(blue, other.blue, w);
    green = zc_pixel::Lerp65536(green, other.green, w);
    red = zc_pixel::Lerp65536(red, other.red, w);
  }

 private:
  static uint16_t Mix(uint16_t self, uint16_t src, float opacity) {
    const double o = opacity;
    return zc_pixel::Low16(TruncToInt32(src * o + self * (1.0 - o)));
  }
};

inline void ZcRgb24Pixel::ToRgba64(ZcRgba64Pixel& out) const {
  out.red = zc_pixel::Widen(red);
  out.green = zc_pixel::Widen(green);
  out.blue = zc_pixel::Widen(blue);
  out.alpha = 65535;
}

inline void ZcRgb24Pixel::FromRgba64(const ZcRgba64Pixel& in) {
  red = zc_pixel::Hi(in.red);
  green = zc_pixel::Hi(in.green);
  blue = zc_pixel::Hi(in.blue);
}

// ZcRgbaFloats' pixel arithmetic. Its channel access is
// ZcRgbaFloats::Component.

// Each channel trunc(255 value + 0.5) limited to 0..255.
inline void RgbaFloatsToRgb24(const ZcRgbaFloats& pixel, ZcRgb24Pixel& out) {
  out.red = zc_pixel::To8(pixel.red);
  out.green = zc_pixel::To8(pixel.green);
  out.blue = zc_pixel::To8(pixel.blue);
}
// Each byte times 1/255 (single precision); alpha 1.0.
inline void RgbaFloatsFromRgb24(ZcRgbaFloats& pixel, const ZcRgb24Pixel& in) {
  pixel.red = zc_pixel::Scaled(in.red, kInv255);
  pixel.green = zc_pixel::Scaled(in.green, kInv255);
  pixel.blue = zc_pixel::Scaled(in.blue, kInv255);
  pixel.alpha = 1.0f;
}
inline void RgbaFloatsToAlpha8(const ZcRgbaFloats& pixel, uint8_t& out) { out = zc_pixel::To8(pixel.alpha); }
// White with the alpha value times 1/255.
inline void RgbaFloatsFromAlpha8(ZcRgbaFloats& pixel, uint8_t value) {
  pixel.red = pixel.green = pixel.blue = 1.0f;
  pixel.alpha = zc_pixel::Scaled(value, kInv255);
}
inline void RgbaFloatsToAlpha16(const ZcRgbaFloats& pixel, uint16_t& out) { out = zc_pixel::To16(pixel.alpha); }
// White with the alpha value times 1/65535.
inline void RgbaFloatsFromAlpha16(ZcRgbaFloats& pixel, uint16_t value) {
  pixel.red = pixel.green = pixel.blue = 1.0f;
  pixel.alpha = zc_pixel::Scaled(value, kInv65535);
}

namespace zc_pixel {
// The float over rule with effective source alpha a (not 0).
inline void RgbaFloatsOverWithAlpha(ZcRgbaFloats& pixel, const ZcRgbaFloats& src, double a) {
  const double A = OverAlphaFloat(a, pixel.alpha);
  pixel.red = OverChannelFloat(pixel.red, src.red, a, A);
  pixel.green = OverChannelFloat(pixel.green, src.green, a, A);
  pixel.blue = OverChannelFloat(pixel.blue, src.blue, a, A);
  pixel.alpha = static_cast<float>(A);
}
}  // namespace zc_pixel

// a = src alpha; a = 0 changes nothing; otherwise A = (1 - d) a + d and each
// colour channel (src a + this (A - a)) / A. Both forms answer whether
// anything was laid over, so that a caller working on a converted copy can
// leave the stored pixel alone when nothing was.
inline bool RgbaFloatsCompositeOver(ZcRgbaFloats& pixel, const ZcRgbaFloats& src) {
  if (src.alpha == 0.0f) return false;
  zc_pixel::RgbaFloatsOverWithAlpha(pixel, src, src.alpha);
  return true;
}
// The same rule with a = src alpha * opacity; a below 0.001 changes nothing.
inline bool RgbaFloatsCompositeOverOpacity(ZcRgbaFloats& pixel, const ZcRgbaFloats& src, float opacity) {
  const double a = static_cast<double>(src.alpha) * static_cast<double>(opacity);
  if (a < static_cast<double>(0.001f)) return false;
  zc_pixel::RgbaFloatsOverWithAlpha(pixel, src, a);
  return true;
}
// Each channel other t + this (1 - t).
inline void RgbaFloatsLerp(ZcRgbaFloats& pixel, const ZcRgbaFloats& other, float t) {
  pixel.red = zc_pixel::LerpFloat(pixel.red, other.red, t);
  pixel.green = zc_pixel::LerpFloat(pixel.green, other.green, t);
  pixel.blue = zc_pixel::LerpFloat(pixel.blue, other.blue, t);
  pixel.alpha = zc_pixel::LerpFloat(pixel.alpha, other.alpha, t);
}

static_assert(sizeof(ZcRgb24Pixel) == 3, "a Rgb24 row advances by three bytes a pixel");
static_assert(sizeof(ZcRgba64Pixel) == 8, "Rgba64 pixels lie back to back");
static_assert(sizeof(ZcRgb48Pixel) == 6, "a Rgb48 row advances by six bytes a pixel");
static_assert(sizeof(ZcRgbaFloats) == 16, "RgbaFloats pixels lie back to back");
static_assert(std::is_trivially_copyable<ZcRgb24Pixel>::value && std::is_trivially_copyable<ZcRgba64Pixel>::value &&
                  std::is_trivially_copyable<ZcRgb48Pixel>::value,
              "pixels are copied bit for bit");
