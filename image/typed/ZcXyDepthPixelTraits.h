#pragma once
// The pixel traits of the vector and depth typed images: XY fixed ('XYfi',
// four signed bytes), XY floats ('XYfl', two floats) and depth ('DepF', one
// float). None has alpha; none is a colour, so each maps its values onto
// the exchange forms in its own way:
// - XY fixed hands its four bytes over raw as red, green, blue and alpha,
//   and its float form is (x, x, y, y), written back x from red, y from
//   blue;
// - XY floats read as (x, y, x, y) in every form (the 24-bit blue is
//   x + y), the integer forms keeping the low bits of the truncated values,
//   and are written x from red, y from green;
// - a depth reads as a grey level, 0 black and 1 white, its integer forms
//   truncated and limited to their range, and is written as the grey of the
//   colour: the channel sum times the float nearest 1/3 (1/765, 1/196605);
//   laid over another depth it keeps the smaller (nearer) one.

#include <cstdint>
#include <cstring>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcRgbaFloats.h"
#include "foundation/ZcXyFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/core/ZcXyPixels.h"
#include "image/typed/ZcDeepGrayPixelTraits.h"
#include "image/typed/ZcPixelTraits.h"
#include "image/typed/ZcWidePixelTraits.h"

namespace zc_typed {

inline void Lerp(ZcXyFloats& pixel, const ZcXyFloats& other, float t) { XyFloatsLerp(pixel, other, t); }
inline void CompositeOver(ZcXyFloats& pixel, const ZcXyFloats& other) { XyFloatsCompositeOver(pixel, other); }
inline void CompositeOverOpacity(ZcXyFloats& pixel, const ZcXyFloats& other, float opacity) {
  XyFloatsCompositeOverOpacity(pixel, other, opacity);
}
// A depth laid over another keeps the nearer, smaller one, at any opacity:
// the compositing, the matte and the soft polygon fill of depth images.
inline void CompositeOver(ZcDepthFloat& pixel, const ZcDepthFloat& other) {
  if (other.depth < pixel.depth) pixel.depth = other.depth;
}
inline void CompositeOverOpacity(ZcDepthFloat& pixel, const ZcDepthFloat& other, float /*opacity*/) {
  CompositeOver(pixel, other);
}
// The low byte of trunc(v): XY colour reads wrap rather than limit.
inline uint8_t LowByteOf(float v) { return zc_pixel::Low8(TruncToInt32(v)); }

}  // namespace zc_typed

// The exclusive-or drawing of the float pixels, which have no bits to flip: a
// vector subtracts the colour's vector, a depth is divided by the colour's (a
// colour depth of 0 leaves it: the division would give infinities). The fixed
// pair flips its four bytes as every byte type does.
namespace zc_aliased {
inline void XorInto(ZcXyFloats& pixel, const ZcXyFloats& color) {
  pixel.x -= color.x;
  pixel.y -= color.y;
}
inline void XorInto(ZcDepthFloat& pixel, const ZcDepthFloat& color) {
  if (color.depth != 0.0f) pixel.depth /= color.depth;
}
}  // namespace zc_aliased

template <>
struct ZcPixelTraits<ZcXyFixed> : ZcBytePixelTraits<ZcXyFixed, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcXyFixed>";
  static constexpr uint32_t kPixelType = ZcFourCC("XYfi");
  static constexpr uint32_t kFamily = ZcFourCC("XYfi");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcXyFixed& pixel) {
    ZcRgba32Pixel out;
    out.red = static_cast<uint8_t>(pixel.xi);
    out.green = static_cast<uint8_t>(pixel.xf);
    out.blue = static_cast<uint8_t>(pixel.yi);
    out.alpha = static_cast<uint8_t>(pixel.yf);
    return out;
  }
  static void FromRgba32(ZcXyFixed& pixel, const ZcRgba32Pixel& value) {
    pixel = ZcXyFixed(static_cast<int8_t>(value.red), static_cast<int8_t>(value.green),
                      static_cast<int8_t>(value.blue), static_cast<int8_t>(value.alpha));
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcXyFixed& pixel) {
    const ZcXyFloats v = pixel.Vector();
    return ZcRgbaFloats(v.x, v.x, v.y, v.y);
  }
  static void FromRgbaFloats(ZcXyFixed& pixel, const ZcRgbaFloats& value) {
    pixel.FromXyFloats(ZcXyFloats(value.red, value.blue));
  }
  static ZcRgb24Pixel ToRgb24(const ZcXyFixed& pixel) {
    const ZcRgba32Pixel bytes = ToRgba32(pixel);
    ZcRgb24Pixel out;
    out.red = bytes.red;
    out.green = bytes.green;
    out.blue = bytes.blue;
    return out;
  }
  static void FromRgb24(ZcXyFixed& pixel, const ZcRgb24Pixel& value) {
    pixel = ZcXyFixed(static_cast<int8_t>(value.red), static_cast<int8_t>(value.green), static_cast<int8_t>(value.blue), 0);
  }
  static uint8_t ToAlpha8(const ZcXyFixed& pixel) { return static_cast<uint8_t>(pixel.xi); }
  static void FromAlpha8(ZcXyFixed& pixel, uint8_t value) {
    pixel = ZcXyFixed(static_cast<int8_t>(value), 0, static_cast<int8_t>(value), 0);
  }
  // The whole x byte, sign-extended.
  static uint16_t ToAlpha16(const ZcXyFixed& pixel) { return static_cast<uint16_t>(static_cast<int16_t>(pixel.xi)); }
  static void FromAlpha16(ZcXyFixed& pixel, uint16_t value) {
    const auto low = static_cast<int8_t>(value & 0xFFu);
    pixel = ZcXyFixed(low, 0, low, 0);
  }
  // A channel is one byte, exchanged as a 16-bit value: read sign-extended,
  // written as the value's low byte.
  static void ReadChannel(ZcXyFixed& pixel, int32_t channel, void* value) {
    const int16_t wide = *pixel.ChannelAddress(channel);
    std::memcpy(value, &wide, sizeof wide);
  }
  static void WriteChannel(ZcXyFixed& pixel, int32_t channel, const void* value) {
    int16_t wide = 0;
    std::memcpy(&wide, value, sizeof wide);
    *pixel.ChannelAddress(channel) = static_cast<int8_t>(zc_pixel::Low8(wide));
  }

  static ZcXyFixed ClearValue() { return ZcXyFixed(); }
  // The negative of the three bytes the 8-bit colour shows; the fraction of
  // y, its alpha, stays.
  static void Invert(ZcXyFixed& pixel) {
    ZcRgba32Pixel bytes = ToRgba32(pixel);
    zc_typed::InvertColor(bytes);
    FromRgba32(pixel, bytes);
  }
  static float GreyFloat(const ZcXyFixed& pixel) { return pixel.Vector().x; }
};

template <>
struct ZcPixelTraits<ZcXyFloats> : ZcBytePixelTraits<ZcXyFloats, 8> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcXyFloats>";
  static constexpr uint32_t kPixelType = ZcFourCC("XYfl");
  static constexpr uint32_t kFamily = ZcFourCC("XYfl");
  static constexpr int32_t kBitsPerPixel = 64;
  static constexpr int32_t kBitsPerChannel = 32;
  static constexpr int32_t kChannels = 2;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcXyFloats& pixel) {
    ZcRgba32Pixel out;
    out.red = out.blue = zc_typed::LowByteOf(pixel.x);
    out.green = out.alpha = zc_typed::LowByteOf(pixel.y);
    return out;
  }
  static void FromRgba32(ZcXyFloats& pixel, const ZcRgba32Pixel& value) { pixel = ZcXyFloats(value.red, value.green); }
  static ZcRgbaFloats ToRgbaFloats(const ZcXyFloats& pixel) { return ZcRgbaFloats(pixel.x, pixel.y, pixel.x, pixel.y); }
  static void FromRgbaFloats(ZcXyFloats& pixel, const ZcRgbaFloats& value) {
    pixel = ZcXyFloats(value.red, value.green);
  }
  static ZcRgb24Pixel ToRgb24(const ZcXyFloats& pixel) {
    ZcRgb24Pixel out;
    out.red = zc_typed::LowByteOf(pixel.x);
    out.green = zc_typed::LowByteOf(pixel.y);
    out.blue = zc_typed::LowByteOf(pixel.x + pixel.y);
    return out;
  }
  static void FromRgb24(ZcXyFloats& pixel, const ZcRgb24Pixel& value) { pixel = ZcXyFloats(value.red, value.green); }
  static uint8_t ToAlpha8(const ZcXyFloats& pixel) { return zc_typed::LowByteOf(pixel.x); }
  static void FromAlpha8(ZcXyFloats& pixel, uint8_t value) { pixel = ZcXyFloats(value, value); }
  static uint16_t ToAlpha16(const ZcXyFloats& pixel) { return zc_pixel::Low16(TruncToInt32(pixel.x)); }
  static void FromAlpha16(ZcXyFloats& pixel, uint16_t value) { pixel = ZcXyFloats(value, value); }
  static ZcRgba64Pixel ToRgba64(const ZcXyFloats& pixel) { return XyFloatsToRgba64(pixel); }
  static void FromRgba64(ZcXyFloats& pixel, const ZcRgba64Pixel& value) { XyFloatsFromRgba64(pixel, value); }
  static void* ChannelAddress(ZcXyFloats& pixel, int32_t channel) { return XyFloatsChannelAddress(pixel, channel); }

  static ZcXyFloats ClearValue() { return ZcXyFloats(); }
  // Through the 8-bit colour: each becomes 255 - its low byte.
  static void Invert(ZcXyFloats& pixel) {
    pixel = ZcXyFloats(255 - zc_typed::LowByteOf(pixel.x), 255 - zc_typed::LowByteOf(pixel.y));
  }
  static float GreyFloat(const ZcXyFloats& pixel) { return pixel.x; }
};

template <>
struct ZcPixelTraits<ZcDepthFloat> : ZcBytePixelTraits<ZcDepthFloat, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcDepthFloat>";
  static constexpr uint32_t kPixelType = ZcFourCC("DepF");
  static constexpr uint32_t kFamily = ZcFourCC("DepF");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 32;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  // A depth past 1 reads as white and one below 0 as black, not as the low
  // bits of trunc(255 d) (1.004 read as 0, -0.1 as 231).
  static ZcRgba32Pixel ToRgba32(const ZcDepthFloat& pixel) {
    const uint8_t v = zc_typed::FloatToByte(pixel.depth);
    return zc_typed::Grey32(v, v);
  }
  static void FromRgba32(ZcDepthFloat& pixel, const ZcRgba32Pixel& value) {
    pixel.depth = zc_typed::GreyOfBytes(value.blue, value.green, value.red);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcDepthFloat& pixel) { return zc_typed::Grey(pixel.depth, 1.0f); }
  static void FromRgbaFloats(ZcDepthFloat& pixel, const ZcRgbaFloats& value) {
    pixel.depth = zc_typed::GreyOfFloats(value);
  }
  static ZcRgb24Pixel ToRgb24(const ZcDepthFloat& pixel) { return zc_typed::Grey24(zc_typed::FloatToByte(pixel.depth)); }
  static void FromRgb24(ZcDepthFloat& pixel, const ZcRgb24Pixel& value) {
    pixel.depth = zc_typed::GreyOfBytes(value.blue, value.green, value.red);
  }
  static uint8_t ToAlpha8(const ZcDepthFloat& pixel) { return zc_typed::FloatToByte(pixel.depth); }
  static void FromAlpha8(ZcDepthFloat& pixel, uint8_t value) { pixel.depth = zc_pixel::Scaled(value, kInv255); }
  static uint16_t ToAlpha16(const ZcDepthFloat& pixel) {
    return zc_pixel::Trunc16(65535.0 * static_cast<double>(pixel.depth));
  }
  static void FromAlpha16(ZcDepthFloat& pixel, uint16_t value) { pixel.depth = zc_pixel::Scaled(value, kInv65535); }

  static ZcDepthFloat ClearValue() { return ZcDepthFloat(); }
  // Through the 8-bit grey: (255 - trunc(255 d)) / 255.
  static void Invert(ZcDepthFloat& pixel) { pixel.depth = zc_typed::NegativeGrey(pixel.depth); }
  static float GreyFloat(const ZcDepthFloat& pixel) { return pixel.depth; }
};
