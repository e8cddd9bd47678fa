#pragma once
// The pixel traits of the CMYK typed images: 32-bit CMYK ('Cmyk'), CMYK
// with alpha ('Cmya', five bytes a pixel, so rows of odd lengths and pixels
// at any address) and 64-bit CMYK ('Cm64'). The colour model is the pixel
// values' own (ZcCmykPixels.h); what the traits add:
// - Clear and ClearRect store full black ink (and full alpha), the pixel of
//   grey 0, not zero bytes, which would be white paper;
// - the negative inverts the Rgba32 colour and converts it back;
// - an alpha write is a pixel without ink (with that alpha in 'Cmya').

#include <cstdint>

#include "image/core/ZcPixelMath.h"
#include "image/typed/ZcCmykPixels.h"
#include "image/typed/ZcPixelTraits.h"

// The conversions common to the three types: each is the value type's own.
template <typename P, int32_t BytesPerPixel>
struct ZcCmykPixelTraits : ZcBytePixelTraits<P, BytesPerPixel> {
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  // Clear stores ClearValue in every pixel instead of zeroing the memory.
  static constexpr bool kClearStoresValue = true;

  static ZcRgba32Pixel ToRgba32(const P& pixel) {
    ZcRgba32Pixel out;
    pixel.ToRgba32(out);
    return out;
  }
  static void FromRgba32(P& pixel, const ZcRgba32Pixel& value) { pixel.FromRgba32(value); }
  static ZcRgbaFloats ToRgbaFloats(const P& pixel) {
    ZcRgbaFloats out;
    pixel.ToRgbaFloats(out);
    return out;
  }
  static void FromRgbaFloats(P& pixel, const ZcRgbaFloats& value) { pixel.FromRgbaFloats(value); }
  static ZcRgb24Pixel ToRgb24(const P& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(P& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const P& pixel) {
    uint8_t out = 0;
    pixel.ToAlpha8(out);
    return out;
  }
  static void FromAlpha8(P& pixel, uint8_t value) { pixel.FromAlpha8(value); }
  static uint16_t ToAlpha16(const P& pixel) {
    uint16_t out = 0;
    pixel.ToAlpha16(out);
    return out;
  }
  static void FromAlpha16(P& pixel, uint16_t value) { pixel.FromAlpha16(value); }

  // Full black ink: the pixel of grey 0.
  static P ClearValue() {
    P pixel;
    pixel.FromGrayFloat(0.0f);
    return pixel;
  }
  // The negative of the Rgba32 colour; the alpha passes through.
  static void Invert(P& pixel) {
    ZcRgba32Pixel colour = ToRgba32(pixel);
    zc_typed::InvertColor(colour);
    pixel.FromRgba32(colour);
  }
  static float GreyFloat(const P& pixel) { return pixel.ToGrayFloat(); }
};

template <>
struct ZcPixelTraits<ZcCmyk32Pixel> : ZcCmykPixelTraits<ZcCmyk32Pixel, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcCmyk32Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("Cmyk");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = false;
};

template <>
struct ZcPixelTraits<ZcCmykaBytes> : ZcCmykPixelTraits<ZcCmykaBytes, 5> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcCmykaBytes>";
  static constexpr uint32_t kPixelType = ZcFourCC("Cmya");
  static constexpr int32_t kBitsPerPixel = 40;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 5;
  static constexpr bool kHasAlpha = true;
};

template <>
struct ZcPixelTraits<ZcCmyk64> : ZcCmykPixelTraits<ZcCmyk64, 8> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcCmyk64>";
  static constexpr uint32_t kPixelType = ZcFourCC("Cm64");
  static constexpr int32_t kBitsPerPixel = 64;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = false;
};
