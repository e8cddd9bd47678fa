#pragma once
// The pixel traits of the deep grey typed images: float grey (Gray32),
// float grey with alpha (GrayA64) and 16-bit grey with alpha (GrayA32).
//
// The two float types report the float colour image's codes ('RgaF' /
// 'Rgba'): code that decides by the code alone takes them for float colour
// images, so the same-type paths compare type names. GrayA32 reports the
// 8-bit grey-with-alpha image's 'GraA' / 'GraB'.
//
// How each type rounds, which the files it is stored in rely on:
// - the floats keep what they are given, unclamped; their Rgba32 reads
//   truncate (x 255), their Rgb24, alpha and Rgba64 reads round half up;
// - a float grey is written as the channel sum times the float nearest 1/3
//   (1/765, 1/196605 for the integer forms), so white bytes give exactly 1.0
//   and white words 0.99999994;
// - GrayA32 takes the high byte for the 8-bit forms and widens bytes by 257;
// - the single-alpha writes give white with that alpha (Gray32 keeps only
//   the white).

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcPixelTraits.h"
#include "image/typed/ZcWidePixelTraits.h"

namespace zc_typed {

// The float nearest 1/3: a grey written from three float channels.
constexpr float kInv3 = 1.0f / 3.0f;
// R + G + B of a float colour, the three added in double (exact for any
// floats of nearby size), for the grey writes of the deep grey types.
inline double WideColorSum(const ZcRgbaFloats& value) {
  return static_cast<double>(value.red) + static_cast<double>(value.green) + static_cast<double>(value.blue);
}
// The grey of a float colour: the sum times the float nearest 1/3.
inline float GreyOfFloats(const ZcRgbaFloats& value) {
  return static_cast<float>(WideColorSum(value) * static_cast<double>(kInv3));
}
// The grey of 8-bit and 16-bit colours: the sum times 1/765 or 1/196605.
inline float GreyOfBytes(uint32_t blue, uint32_t green, uint32_t red) {
  return zc_pixel::Scaled(blue + green + red, kInv765);
}
inline float GreyOfWords(const ZcRgba64Pixel& value) {
  return zc_pixel::Scaled(static_cast<uint32_t>(value.red) + value.green + value.blue, kInv196605);
}
// The float grey's negative at 8-bit precision: (255 - trunc(255 g)) / 255,
// stored by the grey write of three equal bytes.
inline float NegativeGrey(float grey) { return zc_pixel::Scaled(3u * (255u - FloatToByte(grey)), kInv765); }
inline ZcRgba64Pixel Grey64(uint16_t grey, uint16_t alpha) {
  ZcRgba64Pixel out;
  out.red = out.green = out.blue = grey;
  out.alpha = alpha;
  return out;
}

}  // namespace zc_typed

template <>
struct ZcPixelTraits<ZcGray32Pixel> : ZcBytePixelTraits<ZcGray32Pixel, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGray32Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("RgaF");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 32;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcGray32Pixel& pixel) {
    return zc_typed::Grey32(zc_typed::FloatToByte(pixel.grey), 255);
  }
  static void FromRgba32(ZcGray32Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::GreyOfBytes(value.blue, value.green, value.red);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGray32Pixel& pixel) { return zc_typed::Grey(pixel.grey, 1.0f); }
  static void FromRgbaFloats(ZcGray32Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_typed::GreyOfFloats(value);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGray32Pixel& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(ZcGray32Pixel& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const ZcGray32Pixel& pixel) {
    uint8_t out = 0;
    pixel.ToAlpha8(out);
    return out;
  }
  static void FromAlpha8(ZcGray32Pixel& pixel, uint8_t value) { pixel.FromAlpha8(value); }
  static uint16_t ToAlpha16(const ZcGray32Pixel& pixel) {
    uint16_t out = 0;
    pixel.ToAlpha16(out);
    return out;
  }
  static void FromAlpha16(ZcGray32Pixel& pixel, uint16_t value) { pixel.FromAlpha16(value); }
  static ZcRgba64Pixel ToRgba64(const ZcGray32Pixel& pixel) {
    return zc_typed::Grey64(zc_pixel::To16(pixel.grey), 65535);
  }
  static void FromRgba64(ZcGray32Pixel& pixel, const ZcRgba64Pixel& value) {
    pixel.grey = zc_typed::GreyOfWords(value);
  }

  static ZcGray32Pixel ClearValue() { return ZcGray32Pixel(); }
  static void Invert(ZcGray32Pixel& pixel) { pixel.grey = zc_typed::NegativeGrey(pixel.grey); }
  static float GreyFloat(const ZcGray32Pixel& pixel) { return pixel.grey; }
};

template <>
struct ZcPixelTraits<ZcGrayA64Pixel> : ZcBytePixelTraits<ZcGrayA64Pixel, 8> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGrayA64Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("RgaF");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 64;
  static constexpr int32_t kBitsPerChannel = 32;
  static constexpr int32_t kChannels = 2;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcGrayA64Pixel& pixel) {
    return zc_typed::Grey32(zc_typed::FloatToByte(pixel.grey), zc_typed::FloatToByte(pixel.alpha));
  }
  static void FromRgba32(ZcGrayA64Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::GreyOfBytes(value.blue, value.green, value.red);
    pixel.alpha = zc_pixel::Scaled(value.alpha, kInv255);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGrayA64Pixel& pixel) { return zc_typed::Grey(pixel.grey, pixel.alpha); }
  static void FromRgbaFloats(ZcGrayA64Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_typed::GreyOfFloats(value);
    pixel.alpha = value.alpha;
  }
  static ZcRgb24Pixel ToRgb24(const ZcGrayA64Pixel& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(ZcGrayA64Pixel& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const ZcGrayA64Pixel& pixel) {
    uint8_t out = 0;
    pixel.ToAlpha8(out);
    return out;
  }
  static void FromAlpha8(ZcGrayA64Pixel& pixel, uint8_t value) { pixel.FromAlpha8(value); }
  static uint16_t ToAlpha16(const ZcGrayA64Pixel& pixel) {
    uint16_t out = 0;
    pixel.ToAlpha16(out);
    return out;
  }
  static void FromAlpha16(ZcGrayA64Pixel& pixel, uint16_t value) { pixel.FromAlpha16(value); }
  static ZcRgba64Pixel ToRgba64(const ZcGrayA64Pixel& pixel) {
    return zc_typed::Grey64(zc_pixel::To16(pixel.grey), zc_pixel::To16(pixel.alpha));
  }
  static void FromRgba64(ZcGrayA64Pixel& pixel, const ZcRgba64Pixel& value) {
    pixel.grey = zc_typed::GreyOfWords(value);
    pixel.alpha = zc_pixel::Scaled(value.alpha, kInv65535);
  }

  static ZcGrayA64Pixel ClearValue() { return ZcGrayA64Pixel(); }
  // The grey's negative and the alpha at 8-bit precision, the alpha
  // truncated: 0.999 becomes 254 / 255.
  static void Invert(ZcGrayA64Pixel& pixel) {
    pixel.grey = zc_typed::NegativeGrey(pixel.grey);
    pixel.alpha = zc_pixel::Scaled(zc_typed::FloatToByte(pixel.alpha), kInv255);
  }
  // The grey, not the alpha that the grey reads answer.
  static float GreyFloat(const ZcGrayA64Pixel& pixel) { return pixel.grey; }
};

template <>
struct ZcPixelTraits<ZcGrayA32Pixel> : ZcBytePixelTraits<ZcGrayA32Pixel, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGrayA32Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("GraA");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 2;
  static constexpr bool kHasAlpha = true;
  // Clear stores opaque black in every pixel, not zero bytes.
  static constexpr bool kClearStoresValue = true;

  static ZcRgba32Pixel ToRgba32(const ZcGrayA32Pixel& pixel) {
    return zc_typed::Grey32(zc_pixel::Hi(pixel.grey), zc_pixel::Hi(pixel.alpha));
  }
  static void FromRgba32(ZcGrayA32Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::Mean3Wide(value.blue, value.green, value.red);
    pixel.alpha = zc_pixel::Widen(value.alpha);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGrayA32Pixel& pixel) {
    return zc_typed::Grey(zc_pixel::Scaled(pixel.grey, kInv65535), zc_pixel::Scaled(pixel.alpha, kInv65535));
  }
  // The sum times 65535 / 3 and the alpha times 65535, truncated and limited.
  static void FromRgbaFloats(ZcGrayA32Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_pixel::Trunc16(zc_typed::WideColorSum(value) * 21845.0);
    pixel.alpha = zc_pixel::Trunc16(static_cast<double>(value.alpha) * 65535.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGrayA32Pixel& pixel) { return zc_typed::Grey24(zc_pixel::Hi(pixel.grey)); }
  static void FromRgb24(ZcGrayA32Pixel& pixel, const ZcRgb24Pixel& value) {
    pixel.grey = zc_typed::Mean3Wide(value.blue, value.green, value.red);
    pixel.alpha = 65535;
  }
  static uint8_t ToAlpha8(const ZcGrayA32Pixel& pixel) { return zc_pixel::Hi(pixel.alpha); }
  // An alpha alone is white with that alpha.
  static void FromAlpha8(ZcGrayA32Pixel& pixel, uint8_t value) {
    pixel.grey = 65535;
    pixel.alpha = zc_pixel::Widen(value);
  }
  static uint16_t ToAlpha16(const ZcGrayA32Pixel& pixel) { return pixel.alpha; }
  static void FromAlpha16(ZcGrayA32Pixel& pixel, uint16_t value) {
    pixel.grey = 65535;
    pixel.alpha = value;
  }
  static ZcRgba64Pixel ToRgba64(const ZcGrayA32Pixel& pixel) { return zc_typed::Grey64(pixel.grey, pixel.alpha); }
  static void FromRgba64(ZcGrayA32Pixel& pixel, const ZcRgba64Pixel& value) {
    pixel.grey = static_cast<uint16_t>((static_cast<uint32_t>(value.red) + value.green + value.blue) / 3u);
    pixel.alpha = value.alpha;
  }

  // Opaque black: Clear and ClearRect store it.
  static ZcGrayA32Pixel ClearValue() {
    ZcGrayA32Pixel pixel;
    pixel.alpha = 65535;
    return pixel;
  }
  // Through the 8-bit form: the grey's negative and the alpha keep only
  // their high bytes.
  static void Invert(ZcGrayA32Pixel& pixel) {
    pixel.grey = zc_typed::Negative16(pixel.grey);
    pixel.alpha = zc_typed::Quantised16(pixel.alpha);
  }
  static float GreyFloat(const ZcGrayA32Pixel& pixel) { return zc_pixel::Scaled(pixel.grey, kInv65535); }
};
