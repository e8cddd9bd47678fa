#pragma once
// The pixel traits of the wide typed images: 48-bit colour (Rgb48), 64-bit
// colour with alpha (Rgba64), float colour (ZcRgbaFloats, 128 bits) and the
// 1-bit image (Gray1), eight pixels a byte.
//
// How each type rounds matters to the files it is stored in:
// - a float becomes a 16-bit word truncated in Rgb48 but rounded (+0.5) in
//   Rgba64, whose conversion is the value type's own;
// - the float type keeps what it is given, unclamped; its Rgba32 reads
//   truncate (x 255), its other integer reads round;
// - the 1-bit type sets its bit for a colour brighter than half (B + G + R
//   above 382, R + G + B above 1.5, strictly), and reads a set bit as
//   opaque white and a clear one as transparent black in the forms with
//   alpha but as opaque black in floats.

#include <cstdint>

#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcPixelTraits.h"

namespace zc_typed {

// A 16-bit word at any even or odd address (a caller's rows need not be
// aligned). Words are stored as words, not as bytes: the compiler then knows
// that a pixel store leaves the image's own fields alone and keeps them in
// registers, which makes a loop of single-pixel writes several times
// faster.
typedef uint16_t Word16 __attribute__((aligned(1)));

// (255 - high byte) widened: the 16-bit negative works at 8-bit precision.
inline uint16_t Negative16(uint16_t word) { return zc_pixel::Widen(255u - zc_pixel::Hi(word)); }
// The high byte widened: what the 16-bit negative leaves of an alpha.
inline uint16_t Quantised16(uint16_t word) { return zc_pixel::Widen(zc_pixel::Hi(word)); }
// trunc(255 v) limited to 0..255: the float type's own byte step.
inline uint8_t FloatToByte(float v) { return zc_pixel::Trunc8(static_cast<double>(v) * 255.0); }

}  // namespace zc_typed

// Rgb48: the buffer holds red, green, blue words; ZcRgb48Pixel holds them
// as blue, green, red, so a pixel is loaded and stored channel by channel.
// Rows and buffers move whole, in the buffer's order.
template <>
struct ZcPixelTraits<ZcRgb48Pixel> : ZcBytePixelTraits<ZcRgb48Pixel, 6> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcRgb48Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("RG48");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 48;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 3;
  static constexpr bool kHasAlpha = false;

  static ZcRgb48Pixel Load(const uint8_t* row, int32_t x) {
    const auto* words = reinterpret_cast<const zc_typed::Word16*>(row + static_cast<int64_t>(x) * 6);
    ZcRgb48Pixel pixel;
    pixel.red = words[0];
    pixel.green = words[1];
    pixel.blue = words[2];
    return pixel;
  }
  static void Store(uint8_t* row, int32_t x, const ZcRgb48Pixel& pixel) {
    auto* words = reinterpret_cast<zc_typed::Word16*>(row + static_cast<int64_t>(x) * 6);
    words[0] = pixel.red;
    words[1] = pixel.green;
    words[2] = pixel.blue;
  }

  static ZcRgba32Pixel ToRgba32(const ZcRgb48Pixel& pixel) {
    ZcRgba32Pixel out;
    out.blue = zc_pixel::Hi(pixel.blue);
    out.green = zc_pixel::Hi(pixel.green);
    out.red = zc_pixel::Hi(pixel.red);
    out.alpha = 255;
    return out;
  }
  static void FromRgba32(ZcRgb48Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.blue = zc_pixel::Widen(value.blue);
    pixel.green = zc_pixel::Widen(value.green);
    pixel.red = zc_pixel::Widen(value.red);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcRgb48Pixel& pixel) {
    return ZcRgbaFloats(zc_pixel::Scaled(pixel.red, kInv65535), zc_pixel::Scaled(pixel.green, kInv65535),
                        zc_pixel::Scaled(pixel.blue, kInv65535), 1.0f);
  }
  // Truncated: 0.99999 stores 65534.
  static void FromRgbaFloats(ZcRgb48Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.red = zc_pixel::Trunc16(static_cast<double>(value.red) * 65535.0);
    pixel.green = zc_pixel::Trunc16(static_cast<double>(value.green) * 65535.0);
    pixel.blue = zc_pixel::Trunc16(static_cast<double>(value.blue) * 65535.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcRgb48Pixel& pixel) {
    ZcRgb24Pixel out;
    out.blue = zc_pixel::Hi(pixel.blue);
    out.green = zc_pixel::Hi(pixel.green);
    out.red = zc_pixel::Hi(pixel.red);
    return out;
  }
  static void FromRgb24(ZcRgb48Pixel& pixel, const ZcRgb24Pixel& value) {
    pixel.blue = zc_pixel::Widen(value.blue);
    pixel.green = zc_pixel::Widen(value.green);
    pixel.red = zc_pixel::Widen(value.red);
  }
  // Without alpha the type reads as opaque; an alpha write is a grey level.
  static uint8_t ToAlpha8(const ZcRgb48Pixel& /*pixel*/) { return 255; }
  static void FromAlpha8(ZcRgb48Pixel& pixel, uint8_t value) { FromAlpha16(pixel, zc_pixel::Widen(value)); }
  static uint16_t ToAlpha16(const ZcRgb48Pixel& /*pixel*/) { return 65535; }
  static void FromAlpha16(ZcRgb48Pixel& pixel, uint16_t value) { pixel.blue = pixel.green = pixel.red = value; }

  static ZcRgb48Pixel ClearValue() { return ZcRgb48Pixel(); }
  static void Invert(ZcRgb48Pixel& pixel) {
    pixel.blue = zc_typed::Negative16(pixel.blue);
    pixel.green = zc_typed::Negative16(pixel.green);
    pixel.red = zc_typed::Negative16(pixel.red);
  }
  // (R + G + B) / (3 * 65535), the sum in integers.
  static float GreyFloat(const ZcRgb48Pixel& pixel) {
    return zc_pixel::Scaled(static_cast<uint32_t>(pixel.red) + pixel.green + pixel.blue, kInv196605);
  }
};

template <>
struct ZcPixelTraits<ZcRgba64Pixel> : ZcBytePixelTraits<ZcRgba64Pixel, 8> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcRgba64Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("Rg64");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 64;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcRgba64Pixel& pixel) {
    ZcRgba32Pixel out;
    out.blue = zc_pixel::Hi(pixel.blue);
    out.green = zc_pixel::Hi(pixel.green);
    out.red = zc_pixel::Hi(pixel.red);
    out.alpha = zc_pixel::Hi(pixel.alpha);
    return out;
  }
  static void FromRgba32(ZcRgba64Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.red = zc_pixel::Widen(value.red);
    pixel.green = zc_pixel::Widen(value.green);
    pixel.blue = zc_pixel::Widen(value.blue);
    pixel.alpha = zc_pixel::Widen(value.alpha);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcRgba64Pixel& pixel) {
    ZcRgbaFloats out;
    pixel.ToRgbaFloats(out);
    return out;
  }
  static void FromRgbaFloats(ZcRgba64Pixel& pixel, const ZcRgbaFloats& value) { pixel.FromRgbaFloats(value); }
  static ZcRgb24Pixel ToRgb24(const ZcRgba64Pixel& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(ZcRgba64Pixel& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const ZcRgba64Pixel& pixel) {
    uint8_t out = 0;
    pixel.ToAlpha8(out);
    return out;
  }
  static void FromAlpha8(ZcRgba64Pixel& pixel, uint8_t value) { pixel.FromAlpha8(value); }
  static uint16_t ToAlpha16(const ZcRgba64Pixel& pixel) { return pixel.alpha; }
  static void FromAlpha16(ZcRgba64Pixel& pixel, uint16_t value) { pixel.FromAlpha16(value); }
  static ZcRgba64Pixel ToRgba64(const ZcRgba64Pixel& pixel) { return pixel; }
  static void FromRgba64(ZcRgba64Pixel& pixel, const ZcRgba64Pixel& value) { pixel = value; }

  static ZcRgba64Pixel ClearValue() { return ZcRgba64Pixel(); }
  // The colour's negative at 8-bit precision; the alpha keeps its high byte.
  static void Invert(ZcRgba64Pixel& pixel) {
    pixel.red = zc_typed::Negative16(pixel.red);
    pixel.green = zc_typed::Negative16(pixel.green);
    pixel.blue = zc_typed::Negative16(pixel.blue);
    pixel.alpha = zc_typed::Quantised16(pixel.alpha);
  }
  static float GreyFloat(const ZcRgba64Pixel& pixel) {
    return zc_pixel::Scaled(static_cast<uint32_t>(pixel.red) + pixel.green + pixel.blue, kInv196605);
  }
};

template <>
struct ZcPixelTraits<ZcRgbaFloats> : ZcBytePixelTraits<ZcRgbaFloats, 16> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcRgbaFloats>";
  static constexpr uint32_t kPixelType = ZcFourCC("RgaF");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 128;
  static constexpr int32_t kBitsPerChannel = 32;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcRgbaFloats& pixel) {
    ZcRgba32Pixel out;
    out.blue = zc_typed::FloatToByte(pixel.blue);
    out.green = zc_typed::FloatToByte(pixel.green);
    out.red = zc_typed::FloatToByte(pixel.red);
    out.alpha = zc_typed::FloatToByte(pixel.alpha);
    return out;
  }
  static void FromRgba32(ZcRgbaFloats& pixel, const ZcRgba32Pixel& value) {
    pixel = ZcRgbaFloats(zc_pixel::Scaled(value.red, kInv255), zc_pixel::Scaled(value.green, kInv255),
                         zc_pixel::Scaled(value.blue, kInv255), zc_pixel::Scaled(value.alpha, kInv255));
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcRgbaFloats& pixel) { return pixel; }
  static void FromRgbaFloats(ZcRgbaFloats& pixel, const ZcRgbaFloats& value) { pixel = value; }
  static ZcRgb24Pixel ToRgb24(const ZcRgbaFloats& pixel) {
    ZcRgb24Pixel out;
    RgbaFloatsToRgb24(pixel, out);
    return out;
  }
  static void FromRgb24(ZcRgbaFloats& pixel, const ZcRgb24Pixel& value) { RgbaFloatsFromRgb24(pixel, value); }
  static uint8_t ToAlpha8(const ZcRgbaFloats& pixel) {
    uint8_t out = 0;
    RgbaFloatsToAlpha8(pixel, out);
    return out;
  }
  static void FromAlpha8(ZcRgbaFloats& pixel, uint8_t value) { RgbaFloatsFromAlpha8(pixel, value); }
  static uint16_t ToAlpha16(const ZcRgbaFloats& pixel) {
    uint16_t out = 0;
    RgbaFloatsToAlpha16(pixel, out);
    return out;
  }
  static void FromAlpha16(ZcRgbaFloats& pixel, uint16_t value) { RgbaFloatsFromAlpha16(pixel, value); }
  // Rounded and limited, as the value type of 64-bit pixels converts.
  static ZcRgba64Pixel ToRgba64(const ZcRgbaFloats& pixel) {
    ZcRgba64Pixel out;
    out.FromRgbaFloats(pixel);
    return out;
  }
  static void FromRgba64(ZcRgbaFloats& pixel, const ZcRgba64Pixel& value) { value.ToRgbaFloats(pixel); }
  static void* ChannelAddress(ZcRgbaFloats& pixel, int32_t channel) { return &pixel.Component(channel); }

  static ZcRgbaFloats ClearValue() { return ZcRgbaFloats(); }
  // At 8-bit precision: each colour (255 - its byte) / 255, the alpha its
  // byte / 255.
  static void Invert(ZcRgbaFloats& pixel) {
    auto negative = [](float v) { return zc_pixel::Scaled(255u - zc_typed::FloatToByte(v), kInv255); };
    pixel.red = negative(pixel.red);
    pixel.green = negative(pixel.green);
    pixel.blue = negative(pixel.blue);
    pixel.alpha = zc_pixel::Scaled(zc_typed::FloatToByte(pixel.alpha), kInv255);
  }
  static float GreyFloat(const ZcRgbaFloats& pixel) { return (pixel.red + pixel.green + pixel.blue) / 3.0f; }
};

// Gray1: pixel x of a row is bit 7 - (x & 7) of byte x >> 3, set for white.
// Storing a pixel changes only its own bit.
template <>
struct ZcPixelTraits<ZcGray1Pixel> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGray1Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("GrBt");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 1;
  static constexpr int32_t kBytesPerPixel = 1;
  static constexpr int32_t kBitsPerChannel = 1;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;
  // Pixels share bytes: rows move pixel by pixel.
  static constexpr bool kRowCopy = false;

  static ZcGray1Pixel Load(const uint8_t* row, int32_t x) {
    ZcGray1Pixel pixel;
    pixel.bits = static_cast<uint8_t>((row[x >> 3] >> (7 - (x & 7))) & 1u);
    return pixel;
  }
  static void Store(uint8_t* row, int32_t x, const ZcGray1Pixel& pixel) {
    uint8_t& byte = row[x >> 3];
    const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
    byte = static_cast<uint8_t>((pixel.bits & 1u) != 0 ? (byte | mask) : (byte & ~mask));
  }

  static ZcRgba32Pixel ToRgba32(const ZcGray1Pixel& pixel) {
    const uint8_t v = Level(pixel);
    return zc_typed::Grey32(v, v);
  }
  static void FromRgba32(ZcGray1Pixel& pixel, const ZcRgba32Pixel& value) {
    Set(pixel, static_cast<uint32_t>(value.blue) + value.green + value.red > 382u);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGray1Pixel& pixel) {
    return zc_typed::Grey((pixel.bits & 1u) != 0 ? 1.0f : 0.0f, 1.0f);
  }
  static void FromRgbaFloats(ZcGray1Pixel& pixel, const ZcRgbaFloats& value) {
    Set(pixel, zc_typed::ColorSum(value) > 1.5);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGray1Pixel& pixel) { return zc_typed::Grey24(Level(pixel)); }
  static void FromRgb24(ZcGray1Pixel& pixel, const ZcRgb24Pixel& value) {
    Set(pixel, static_cast<uint32_t>(value.blue) + value.green + value.red > 382u);
  }
  static uint8_t ToAlpha8(const ZcGray1Pixel& pixel) { return Level(pixel); }
  static void FromAlpha8(ZcGray1Pixel& pixel, uint8_t value) { Set(pixel, value > 127); }
  // Like the 8-bit forms: a 16-bit alpha reads the bit and sets it only
  // above half.
  static uint16_t ToAlpha16(const ZcGray1Pixel& pixel) { return (pixel.bits & 1u) != 0 ? 65535 : 0; }
  static void FromAlpha16(ZcGray1Pixel& pixel, uint16_t value) { Set(pixel, value > 32767); }
  static ZcRgba64Pixel ToRgba64(const ZcGray1Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcGray1Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcGray1Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }

  static ZcGray1Pixel ClearValue() { return ZcGray1Pixel(); }
  static void Invert(ZcGray1Pixel& pixel) { pixel.bits = static_cast<uint8_t>(pixel.bits ^ 1u); }
  static float GreyFloat(const ZcGray1Pixel& pixel) { return (pixel.bits & 1u) != 0 ? 1.0f : 0.0f; }

 private:
  static uint8_t Level(const ZcGray1Pixel& pixel) { return (pixel.bits & 1u) != 0 ? 255 : 0; }
  static void Set(ZcGray1Pixel& pixel, bool white) { pixel.bits = white ? 1 : 0; }
};
