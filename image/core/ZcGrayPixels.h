#pragma once
// The grey, grey-with-alpha, alpha-only, one-bit and depth pixel value types.
//
// A type without alpha counts as opaque wherever its methods produce an
// alpha, except the one-bit and depth types, whose Rgba64 form carries their
// value in all four channels (a 0 bit is transparent black). Channel index 0
// is the grey (or the one channel); 1 is the alpha of the grey-with-alpha
// types. A conversion not listed for a type is done by its typed image.

#include <cstdint>
#include <type_traits>

#include "image/core/ZcColorPixels.h"
#include "image/core/ZcPixelMath.h"

struct ZcGray8Pixel {
  uint8_t grey = 0;

  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = out.green = out.blue = zc_pixel::Widen(grey);
    out.alpha = 65535;
  }
  // (R + G + B) / 768: 32768 in each gives 128.
  void FromRgba64(const ZcRgba64Pixel& in) {
    grey = static_cast<uint8_t>((static_cast<uint32_t>(in.red) + in.green + in.blue) / 768u);
  }
  // The one channel whatever the index.
  uint8_t* ChannelAddress(int32_t /*index*/) { return &grey; }
  const uint8_t* ChannelAddress(int32_t /*index*/) const { return &grey; }
  // 256 steps, no rounding term.
  void Lerp(const ZcGray8Pixel& other, float t) {
    grey = static_cast<uint8_t>(zc_pixel::Lerp256(grey, other.grey, zc_pixel::Weight256(t), 0));
  }
};

struct ZcGray16Pixel {
  uint16_t grey = 0;

  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = out.green = out.blue = grey;
    out.alpha = 65535;
  }
  // (R + G + B + 1) / 3.
  void FromRgba64(const ZcRgba64Pixel& in) {
    grey = static_cast<uint16_t>((static_cast<uint32_t>(in.red) + in.green + in.blue + 1u) / 3u);
  }
  uint16_t* ChannelAddress(int32_t /*index*/) { return &grey; }
  const uint16_t* ChannelAddress(int32_t /*index*/) const { return &grey; }
  // 256 steps although the channel has 16 bits; the whole 16-bit result.
  void Lerp(const ZcGray16Pixel& other, float t) {
    grey = static_cast<uint16_t>(zc_pixel::Lerp256(grey, other.grey, zc_pixel::Weight256(t), 0));
  }
};

struct ZcGray32Pixel {
  float grey = 0.0f;

  // trunc(255 grey + 0.5), limited, into all three.
  void ToRgb24(ZcRgb24Pixel& out) const { out.red = out.green = out.blue = zc_pixel::To8(grey); }
  // (b + g + r) / 765 in single precision: white gives exactly 1.0.
  void FromRgb24(const ZcRgb24Pixel& in) {
    grey = zc_pixel::Scaled(static_cast<uint32_t>(in.blue) + in.green + in.red, kInv765);
  }
  void ToAlpha8(uint8_t& out) const { out = 255; }
  // An alpha alone converts to white; without alpha only the white is kept.
  void FromAlpha8(uint8_t /*value*/) { grey = 1.0f; }
  void ToAlpha16(uint16_t& out) const { out = 65535; }
  void FromAlpha16(uint16_t /*value*/) { grey = 1.0f; }
  float* ChannelAddress(int32_t /*index*/) { return &grey; }
  const float* ChannelAddress(int32_t /*index*/) const { return &grey; }

  void CompositeOver(const ZcGray32Pixel& src) { *this = src; }
  // src opacity + this (1 - opacity).
  void CompositeOverOpacity(const ZcGray32Pixel& src, float opacity) {
    grey = zc_pixel::LerpFloat(grey, src.grey, opacity);
  }
  void Lerp(const ZcGray32Pixel& other, float t) { grey = zc_pixel::LerpFloat(grey, other.grey, t); }
};

struct ZcGrayA16Pixel {
  uint8_t grey = 0;
  uint8_t alpha = 0;

  // Both bytes widened by 257: an opaque pixel has alpha 65535.
  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = out.green = out.blue = zc_pixel::Widen(grey);
    out.alpha = zc_pixel::Widen(alpha);
  }
  // Grey (R + G + B) / 768; alpha the high byte.
  void FromRgba64(const ZcRgba64Pixel& in) {
    grey = static_cast<uint8_t>((static_cast<uint32_t>(in.red) + in.green + in.blue) / 768u);
    alpha = zc_pixel::Hi(in.alpha);
  }
  // 0 grey; every other index alpha.
  uint8_t* ChannelAddress(int32_t index) { return index == 0 ? &grey : &alpha; }
  const uint8_t* ChannelAddress(int32_t index) const { return index == 0 ? &grey : &alpha; }

  // The Rgba32 rule: a = 0 nothing, a = 255 a copy; otherwise the clamped
  // alpha sum A = min(255, a + d).
  void CompositeOver(const ZcGrayA16Pixel& src) {
    const uint32_t a = src.alpha;
    if (a == 0) return;
    if (a == 255) {
      *this = src;
      return;
    }
    const uint32_t sum = a + alpha;
    OverWithAlpha(src, a, sum < 255u ? sum : 255u);
  }
  // a = trunc(src alpha * opacity); A = d + (255 - d) a / 255; no shortcut
  // for a transparent pixel.
  void CompositeOverOpacity(const ZcGrayA16Pixel& src, float opacity) {
    const uint32_t a = zc_pixel::ScaledAlpha(src.alpha, opacity, 255);
    if (a == 0) return;
    if (a == 255) {
      *this = src;
      return;
    }
    OverWithAlpha(src, a, zc_pixel::OverAlpha8(alpha, a));
  }
  // 256 steps with a rounding term, grey and alpha.
  void Lerp(const ZcGrayA16Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight256(t);
    grey = static_cast<uint8_t>(zc_pixel::Lerp256(grey, other.grey, w, 127));
    alpha = static_cast<uint8_t>(zc_pixel::Lerp256(alpha, other.alpha, w, 127));
  }

 private:
  void OverWithAlpha(const ZcGrayA16Pixel& src, uint32_t a, uint32_t A) {
    grey = zc_pixel::OverChannel8(grey, src.grey, a, A);
    alpha = static_cast<uint8_t>(A);
  }
};

struct ZcGrayA32Pixel {
  uint16_t grey = 0;
  uint16_t alpha = 0;

  // 0 grey; every other index alpha.
  uint16_t* ChannelAddress(int32_t index) { return index == 0 ? &grey : &alpha; }
  const uint16_t* ChannelAddress(int32_t index) const { return index == 0 ? &grey : &alpha; }

  // The Rgba64 rule on grey and alpha.
  void CompositeOver(const ZcGrayA32Pixel& src) {
    if (src.alpha == 0) return;
    OverWithAlpha(src, src.alpha);
  }
  void CompositeOverOpacity(const ZcGrayA32Pixel& src, float opacity) {
    const uint32_t a = zc_pixel::ScaledAlpha(src.alpha, opacity, 65535);
    if (a == 0) return;
    OverWithAlpha(src, a);
  }
  void Lerp(const ZcGrayA32Pixel& other, float t) {
    const uint32_t w = zc_pixel::Weight65536(t);
    grey = zc_pixel::Lerp65536(grey, other.grey, w);
    alpha = zc_pixel::Lerp65536(alpha, other.alpha, w);
  }

 private:
  void OverWithAlpha(const ZcGrayA32Pixel& src, uint32_t a) {
    const uint32_t A = zc_pixel::OverAlpha16(alpha, a);
    grey = zc_pixel::OverChannel16(grey, src.grey, a, A);
    alpha = static_cast<uint16_t>(A);
  }
};

struct ZcGrayA64Pixel {
  float grey = 0.0f;
  float alpha = 0.0f;

  void ToRgb24(ZcRgb24Pixel& out) const { out.red = out.green = out.blue = zc_pixel::To8(grey); }
  // Grey (b + g + r) / 765 in single precision; alpha 1.0.
  void FromRgb24(const ZcRgb24Pixel& in) {
    grey = zc_pixel::Scaled(static_cast<uint32_t>(in.blue) + in.green + in.red, kInv765);
    alpha = 1.0f;
  }
  void ToAlpha8(uint8_t& out) const { out = zc_pixel::To8(alpha); }
  // White with the value times 1/255.
  void FromAlpha8(uint8_t value) {
    grey = 1.0f;
    alpha = zc_pixel::Scaled(value, kInv255);
  }
  void ToAlpha16(uint16_t& out) const { out = zc_pixel::To16(alpha); }
  void FromAlpha16(uint16_t value) {
    grey = 1.0f;
    alpha = zc_pixel::Scaled(value, kInv65535);
  }
  // 0 grey, 1 alpha; any other index grey.
  float* ChannelAddress(int32_t index) { return index == 1 ? &alpha : &grey; }
  const float* ChannelAddress(int32_t index) const { return index == 1 ? &alpha : &grey; }

  // The RgbaFloats rule on grey and alpha.
  void CompositeOver(const ZcGrayA64Pixel& src) {
    if (src.alpha == 0.0f) return;
    OverWithAlpha(src, src.alpha);
  }
  void CompositeOverOpacity(const ZcGrayA64Pixel& src, float opacity) {
    const double a = static_cast<double>(src.alpha) * static_cast<double>(opacity);
    if (a < static_cast<double>(0.001f)) return;
    OverWithAlpha(src, a);
  }
  void Lerp(const ZcGrayA64Pixel& other, float t) {
    grey = zc_pixel::LerpFloat(grey, other.grey, t);
    alpha = zc_pixel::LerpFloat(alpha, other.alpha, t);
  }

 private:
  void OverWithAlpha(const ZcGrayA64Pixel& src, double a) {
    const double A = zc_pixel::OverAlphaFloat(a, alpha);
    grey = zc_pixel::OverChannelFloat(grey, src.grey, a, A);
    alpha = static_cast<float>(A);
  }
};

struct ZcAlpha8Pixel {
  uint8_t alpha = 0;

  // The alpha byte into all three.
  void ToRgb24(ZcRgb24Pixel& out) const { out.red = out.green = out.blue = alpha; }
  // (b + g + r) / 3, rounded down.
  void FromRgb24(const ZcRgb24Pixel& in) {
    alpha = static_cast<uint8_t>((static_cast<uint32_t>(in.blue) + in.green + in.red) / 3u);
  }
  void ToAlpha16(uint16_t& out) const { out = zc_pixel::Widen(alpha); }
  void FromAlpha16(uint16_t value) { alpha = zc_pixel::Hi(value); }
  // White with the alpha widened by 257.
  void ToRgba64(ZcRgba64Pixel& out) const {
    out.red = out.green = out.blue = 65535;
    out.alpha = zc_pixel::Widen(alpha);
  }
  void FromRgba64(const ZcRgba64Pixel& in) { alpha = zc_pixel::Hi(in.alpha); }
  uint8_t* ChannelAddress(int32_t /*index*/) { return &alpha; }
  const uint8_t* ChannelAddress(int32_t /*index*/) const { return &alpha; }
  void Lerp(const ZcAlpha8Pixel& other, float t) {
    alpha = static_cast<uint8_t>(zc_pixel::Lerp256(alpha, other.alpha, zc_pixel::Weight256(t), 0));
  }
};

// One bit in bit 0 of a byte; the packing of eight pixels into a byte belongs
// to its typed image, so writing leaves bits 1 to 7 alone.
struct ZcGray1Pixel {
  uint8_t bits = 0;

  // All four channels 65535 for a 1 bit, all four 0 for a 0 bit.
  void ToRgba64(ZcRgba64Pixel& out) const {
    const uint16_t v = (bits & 1u) ? 65535 : 0;
    out.red = out.green = out.blue = out.alpha = v;
  }
  // Bit 0 set when R + G + B > 98302 (above half of white).
  void FromRgba64(const ZcRgba64Pixel& in) {
    const bool white = static_cast<uint32_t>(in.red) + in.green + in.blue > 98302u;
    bits = static_cast<uint8_t>((bits & 0xFEu) | (white ? 1u : 0u));
  }
  uint8_t* ChannelAddress(int32_t /*index*/) { return &bits; }
  const uint8_t* ChannelAddress(int32_t /*index*/) const { return &bits; }
  // The union of the two bits, at any opacity: a set source paints white, a
  // clear one never clears a set pixel.
  void CompositeOver(const ZcGray1Pixel& src) { bits = static_cast<uint8_t>(bits | (src.bits & 1u)); }
  void CompositeOverOpacity(const ZcGray1Pixel& src, float /*opacity*/) { CompositeOver(src); }
  // Bit 0 set when this + t other > 0.5 (strictly), the bits counted as 0
  // and 1: not a weighted mean, so a set bit stays set for any t above
  // -0.5, and a clear one takes the other's bit only beyond t = 0.5.
  void Lerp(const ZcGray1Pixel& other, float t) {
    const double sum = static_cast<double>(bits & 1u) + static_cast<double>(t) * static_cast<double>(other.bits & 1u);
    bits = static_cast<uint8_t>((bits & 0xFEu) | (sum > 0.5 ? 1u : 0u));
  }
};

struct ZcDepthFloat {
  float depth = 0.0f;

  // All four channels trunc(65535 depth), limited to 0..65535: a depth
  // past 1 reads as the farthest, not as its low bits (1.004 would read 0).
  void ToRgba64(ZcRgba64Pixel& out) const {
    const uint16_t v = zc_pixel::Trunc16(65535.0 * static_cast<double>(depth));
    out.red = out.green = out.blue = out.alpha = v;
  }
  // (R + G + B) / (3 * 65535) in single precision: white gives 0.99999994.
  void FromRgba64(const ZcRgba64Pixel& in) {
    depth = zc_pixel::Scaled(static_cast<uint32_t>(in.red) + in.green + in.blue, kInv196605);
  }
  float* ChannelAddress(int32_t /*index*/) { return &depth; }
  const float* ChannelAddress(int32_t /*index*/) const { return &depth; }
  // other t + this (1 - t), in floats.
  void Lerp(const ZcDepthFloat& other, float t) { depth = depth * (1.0f - t) + other.depth * t; }
};

static_assert(sizeof(ZcGray8Pixel) == 1 && sizeof(ZcAlpha8Pixel) == 1 && sizeof(ZcGray1Pixel) == 1,
              "one-byte pixels lie back to back");
static_assert(sizeof(ZcGray16Pixel) == 2 && sizeof(ZcGrayA16Pixel) == 2, "two-byte pixels lie back to back");
static_assert(sizeof(ZcGray32Pixel) == 4 && sizeof(ZcGrayA32Pixel) == 4 && sizeof(ZcDepthFloat) == 4,
              "four-byte pixels lie back to back");
static_assert(sizeof(ZcGrayA64Pixel) == 8, "GrayA64 pixels lie back to back");
static_assert(std::is_trivially_copyable<ZcGrayA16Pixel>::value && std::is_trivially_copyable<ZcGrayA64Pixel>::value &&
                  std::is_trivially_copyable<ZcGray1Pixel>::value && std::is_trivially_copyable<ZcDepthFloat>::value,
              "pixels are copied bit for bit");
