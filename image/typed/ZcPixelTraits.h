#pragma once
// ZcPixelTraits<P>: everything ZcTypedImage<P> needs to know of its pixel
// type: codes, bit counts, channels, the run-time class name, native access,
// the conversions to and from the exchange forms, and the few values that
// differ between the types (the ClearRect value, the negative, the grey of
// SampleGrayFloat).
//
// Native pixels are reached only through Load and Store at (row, x) with
// memcpy, never by indexing a P*, so that packed and odd-sized layouts fit.
//
// Conversions from floats truncate toward zero and then limit to the
// channel's range (no rounding term), except where a type's own value-type
// conversion says otherwise (Rgba32 rounds).

#include <cstdint>
#include <cstring>

#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcPixelMath.h"
#include "image/core/ZcRgba32Pixel.h"

template <typename P>
struct ZcPixelTraits;

// Native access shared by every byte-addressed pixel type, and the forms
// each of these value types converts itself: Rgba64 and the channel address.
template <typename P, int32_t BytesPerPixel>
struct ZcBytePixelTraits {
  static constexpr int32_t kBytesPerPixel = BytesPerPixel;
  // Rows of the type may be copied as blocks of bytes.
  static constexpr bool kRowCopy = true;

  static P Load(const uint8_t* row, int32_t x) {
    P pixel;
    std::memcpy(&pixel, row + static_cast<int64_t>(x) * BytesPerPixel, BytesPerPixel);
    return pixel;
  }
  static void Store(uint8_t* row, int32_t x, const P& pixel) {
    std::memcpy(row + static_cast<int64_t>(x) * BytesPerPixel, &pixel, BytesPerPixel);
  }

  static ZcRgba64Pixel ToRgba64(const P& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(P& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(P& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
};

namespace zc_typed {

// (b + g + r) / 3 of three bytes, rounded down.
inline uint8_t Mean3(uint32_t a, uint32_t b, uint32_t c) { return static_cast<uint8_t>((a + b + c) / 3u); }
// ((b + g + r) * 257) / 3: the mean widened to 16 bits.
inline uint16_t Mean3Wide(uint32_t a, uint32_t b, uint32_t c) {
  return static_cast<uint16_t>((a + b + c) * 257u / 3u);
}
// The sum of the three float colour channels (in single precision, as the
// channels are), for the grey writes.
inline double ColorSum(const ZcRgbaFloats& value) {
  return static_cast<double>(value.red + value.green + value.blue);
}
// The white-with-alpha form of the alpha-only and alpha-write conversions.
inline ZcRgba32Pixel WhiteWithAlpha(uint8_t alpha) {
  ZcRgba32Pixel out;
  out.blue = out.green = out.red = 255;
  out.alpha = alpha;
  return out;
}
// The negative of the three 8-bit colour channels; any alpha stays.
template <typename P>
void InvertColor(P& pixel) {
  pixel.blue = static_cast<uint8_t>(255 - pixel.blue);
  pixel.green = static_cast<uint8_t>(255 - pixel.green);
  pixel.red = static_cast<uint8_t>(255 - pixel.red);
}
inline ZcRgbaFloats Grey(float grey, float alpha) { return ZcRgbaFloats(grey, grey, grey, alpha); }
inline ZcRgb24Pixel Grey24(uint8_t grey) {
  ZcRgb24Pixel out;
  out.blue = out.green = out.red = grey;
  return out;
}
inline ZcRgba32Pixel Grey32(uint8_t grey, uint8_t alpha) {
  ZcRgba32Pixel out;
  out.blue = out.green = out.red = grey;
  out.alpha = alpha;
  return out;
}

// The pixel arithmetic that the template's operations call: the value
// type's own methods, the float colour's functions, since ZcRgbaFloats
// lives below the image model without them, and overloads for a type whose
// rule belongs to its image (the alpha-only union, after its traits). A type
// without any has no overload here, so `if constexpr` tests can ask for one.
template <typename P>
auto Lerp(P& pixel, const P& other, float t) -> decltype(pixel.Lerp(other, t)) {
  pixel.Lerp(other, t);
}
inline void Lerp(ZcRgbaFloats& pixel, const ZcRgbaFloats& other, float t) { RgbaFloatsLerp(pixel, other, t); }
template <typename P>
auto CompositeOver(P& pixel, const P& src) -> decltype(pixel.CompositeOver(src)) {
  pixel.CompositeOver(src);
}
inline void CompositeOver(ZcRgbaFloats& pixel, const ZcRgbaFloats& src) { RgbaFloatsCompositeOver(pixel, src); }
template <typename P>
auto CompositeOverOpacity(P& pixel, const P& src, float opacity) -> decltype(pixel.CompositeOverOpacity(src, opacity)) {
  pixel.CompositeOverOpacity(src, opacity);
}
inline void CompositeOverOpacity(ZcRgbaFloats& pixel, const ZcRgbaFloats& src, float opacity) {
  RgbaFloatsCompositeOverOpacity(pixel, src, opacity);
}

}  // namespace zc_typed

template <>
struct ZcPixelTraits<ZcRgba32Pixel> : ZcBytePixelTraits<ZcRgba32Pixel, 4> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcRgba32Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("Rgba");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 4;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcRgba32Pixel& pixel) { return pixel; }
  static void FromRgba32(ZcRgba32Pixel& pixel, const ZcRgba32Pixel& value) { pixel = value; }
  static ZcRgbaFloats ToRgbaFloats(const ZcRgba32Pixel& pixel) {
    ZcRgbaFloats out;
    pixel.ToRgbaFloats(out);
    return out;
  }
  static void FromRgbaFloats(ZcRgba32Pixel& pixel, const ZcRgbaFloats& value) { pixel.FromRgbaFloats(value); }
  static ZcRgb24Pixel ToRgb24(const ZcRgba32Pixel& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(ZcRgba32Pixel& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const ZcRgba32Pixel& pixel) { return pixel.alpha; }
  static void FromAlpha8(ZcRgba32Pixel& pixel, uint8_t value) { pixel.FromAlpha8(value); }
  static uint16_t ToAlpha16(const ZcRgba32Pixel& pixel) {
    uint16_t out = 0;
    pixel.ToAlpha16(out);
    return out;
  }
  static void FromAlpha16(ZcRgba32Pixel& pixel, uint16_t value) { pixel.FromAlpha16(value); }

  static ZcRgba32Pixel ClearValue() { return ZcRgba32Pixel(); }
  // The colour's negative; alpha stays.
  static void Invert(ZcRgba32Pixel& pixel) { zc_typed::InvertColor(pixel); }
  // The brightness (alpha not counted): (R + G + B) / 765.
  static float GreyFloat(const ZcRgba32Pixel& pixel) {
    return zc_pixel::Scaled(static_cast<uint32_t>(pixel.red) + pixel.green + pixel.blue, kInv765);
  }
};

template <>
struct ZcPixelTraits<ZcRgb24Pixel> : ZcBytePixelTraits<ZcRgb24Pixel, 3> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcRgb24Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("RG24");
  static constexpr uint32_t kFamily = ZcFourCC("Rgba");
  static constexpr int32_t kBitsPerPixel = 24;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 3;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcRgb24Pixel& pixel) { return ZcRgba32Pixel(pixel); }
  static void FromRgba32(ZcRgb24Pixel& pixel, const ZcRgba32Pixel& value) { value.ToRgb24(pixel); }
  static ZcRgbaFloats ToRgbaFloats(const ZcRgb24Pixel& pixel) {
    ZcRgbaFloats out;
    RgbaFloatsFromRgb24(out, pixel);
    return out;
  }
  // Truncated, unlike the rounding of the floats' own conversion: 0.999 stores 254.
  static void FromRgbaFloats(ZcRgb24Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.red = zc_pixel::Trunc8(static_cast<double>(value.red) * 255.0);
    pixel.green = zc_pixel::Trunc8(static_cast<double>(value.green) * 255.0);
    pixel.blue = zc_pixel::Trunc8(static_cast<double>(value.blue) * 255.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcRgb24Pixel& pixel) { return pixel; }
  static void FromRgb24(ZcRgb24Pixel& pixel, const ZcRgb24Pixel& value) { pixel = value; }
  // Without alpha the type reads as opaque; an alpha write is a grey level.
  static uint8_t ToAlpha8(const ZcRgb24Pixel& /*pixel*/) { return 255; }
  static void FromAlpha8(ZcRgb24Pixel& pixel, uint8_t value) { pixel = zc_typed::Grey24(value); }
  static uint16_t ToAlpha16(const ZcRgb24Pixel& /*pixel*/) { return 65535; }
  static void FromAlpha16(ZcRgb24Pixel& pixel, uint16_t value) { pixel = zc_typed::Grey24(zc_pixel::Hi(value)); }

  static ZcRgb24Pixel ClearValue() { return ZcRgb24Pixel(); }
  static void Invert(ZcRgb24Pixel& pixel) { zc_typed::InvertColor(pixel); }
  static float GreyFloat(const ZcRgb24Pixel& pixel) {
    return zc_pixel::Scaled(static_cast<uint32_t>(pixel.blue) + pixel.green + pixel.red, kInv765);
  }
};

// Gray8 and Gray16 have no alpha: their alpha reads answer opaque, their
// alpha writes store fixed levels, and both pass the empty hook that marks an
// exchange form without a counterpart.
template <>
struct ZcPixelTraits<ZcGray8Pixel> : ZcBytePixelTraits<ZcGray8Pixel, 1> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGray8Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("GraB");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 8;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcGray8Pixel& pixel) { return zc_typed::Grey32(pixel.grey, 255); }
  static void FromRgba32(ZcGray8Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::Mean3(value.blue, value.green, value.red);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGray8Pixel& pixel) {
    return zc_typed::Grey(zc_pixel::Scaled(pixel.grey, kInv255), 1.0f);
  }
  static void FromRgbaFloats(ZcGray8Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_pixel::Trunc8(zc_typed::ColorSum(value) * 85.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGray8Pixel& pixel) { return zc_typed::Grey24(pixel.grey); }
  static void FromRgb24(ZcGray8Pixel& pixel, const ZcRgb24Pixel& value) {
    pixel.grey = zc_typed::Mean3(value.blue, value.green, value.red);
  }
  static uint8_t ToAlpha8(const ZcGray8Pixel& /*pixel*/) {
    ZcNotImplemented();
    return 255;
  }
  static void FromAlpha8(ZcGray8Pixel& pixel, uint8_t /*value*/) {
    ZcNotImplemented();
    pixel.grey = 0;
  }
  static uint16_t ToAlpha16(const ZcGray8Pixel& /*pixel*/) {
    ZcNotImplemented();
    return 65535;
  }
  static void FromAlpha16(ZcGray8Pixel& pixel, uint16_t /*value*/) {
    ZcNotImplemented();
    pixel.grey = 255;
  }

  static ZcGray8Pixel ClearValue() { return ZcGray8Pixel(); }
  static void Invert(ZcGray8Pixel& pixel) { pixel.grey = static_cast<uint8_t>(255 - pixel.grey); }
  static float GreyFloat(const ZcGray8Pixel& pixel) { return zc_pixel::Scaled(pixel.grey, kInv255); }
};

template <>
struct ZcPixelTraits<ZcGray16Pixel> : ZcBytePixelTraits<ZcGray16Pixel, 2> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGray16Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("Gr16");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 16;
  static constexpr int32_t kBitsPerChannel = 16;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  static ZcRgba32Pixel ToRgba32(const ZcGray16Pixel& pixel) { return zc_typed::Grey32(zc_pixel::Hi(pixel.grey), 255); }
  static void FromRgba32(ZcGray16Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::Mean3Wide(value.blue, value.green, value.red);
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGray16Pixel& pixel) {
    return zc_typed::Grey(zc_pixel::Scaled(pixel.grey, kInv65535), 1.0f);
  }
  static void FromRgbaFloats(ZcGray16Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_pixel::Trunc16(zc_typed::ColorSum(value) * 21845.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGray16Pixel& pixel) { return zc_typed::Grey24(zc_pixel::Hi(pixel.grey)); }
  static void FromRgb24(ZcGray16Pixel& pixel, const ZcRgb24Pixel& value) {
    pixel.grey = zc_typed::Mean3Wide(value.blue, value.green, value.red);
  }
  static uint8_t ToAlpha8(const ZcGray16Pixel& /*pixel*/) {
    ZcNotImplemented();
    return 255;
  }
  static void FromAlpha8(ZcGray16Pixel& pixel, uint8_t /*value*/) {
    ZcNotImplemented();
    pixel.grey = 0;
  }
  static uint16_t ToAlpha16(const ZcGray16Pixel& /*pixel*/) {
    ZcNotImplemented();
    return 65535;
  }
  static void FromAlpha16(ZcGray16Pixel& pixel, uint16_t /*value*/) {
    ZcNotImplemented();
    pixel.grey = 65535;
  }

  static ZcGray16Pixel ClearValue() { return ZcGray16Pixel(); }
  // The negative of the high byte, widened: the low byte is lost.
  static void Invert(ZcGray16Pixel& pixel) { pixel.grey = zc_pixel::Widen(255u - zc_pixel::Hi(pixel.grey)); }
  static float GreyFloat(const ZcGray16Pixel& pixel) { return zc_pixel::Scaled(pixel.grey, kInv65535); }
};

template <>
struct ZcPixelTraits<ZcGrayA16Pixel> : ZcBytePixelTraits<ZcGrayA16Pixel, 2> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGrayA16Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("GraA");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 16;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 2;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcGrayA16Pixel& pixel) { return zc_typed::Grey32(pixel.grey, pixel.alpha); }
  static void FromRgba32(ZcGrayA16Pixel& pixel, const ZcRgba32Pixel& value) {
    pixel.grey = zc_typed::Mean3(value.blue, value.green, value.red);
    pixel.alpha = value.alpha;
  }
  static ZcRgbaFloats ToRgbaFloats(const ZcGrayA16Pixel& pixel) {
    return zc_typed::Grey(zc_pixel::Scaled(pixel.grey, kInv255), zc_pixel::Scaled(pixel.alpha, kInv255));
  }
  static void FromRgbaFloats(ZcGrayA16Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.grey = zc_pixel::Trunc8(zc_typed::ColorSum(value) * 85.0);
    pixel.alpha = zc_pixel::Trunc8(static_cast<double>(value.alpha) * 255.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcGrayA16Pixel& pixel) { return zc_typed::Grey24(pixel.grey); }
  static void FromRgb24(ZcGrayA16Pixel& pixel, const ZcRgb24Pixel& value) {
    pixel.grey = zc_typed::Mean3(value.blue, value.green, value.red);
    pixel.alpha = 255;
  }
  static uint8_t ToAlpha8(const ZcGrayA16Pixel& pixel) { return pixel.alpha; }
  // An alpha alone is white with that alpha.
  static void FromAlpha8(ZcGrayA16Pixel& pixel, uint8_t value) {
    pixel.grey = 255;
    pixel.alpha = value;
  }
  static uint16_t ToAlpha16(const ZcGrayA16Pixel& pixel) { return zc_pixel::Widen(pixel.alpha); }
  static void FromAlpha16(ZcGrayA16Pixel& pixel, uint16_t value) {
    pixel.grey = 255;
    pixel.alpha = zc_pixel::Hi(value);
  }

  // Opaque black (Clear, in contrast, gives alpha 0).
  static ZcGrayA16Pixel ClearValue() {
    ZcGrayA16Pixel pixel;
    pixel.alpha = 255;
    return pixel;
  }
  static void Invert(ZcGrayA16Pixel& pixel) { pixel.grey = static_cast<uint8_t>(255 - pixel.grey); }
  // The grey, not the alpha that the grey reads answer.
  static float GreyFloat(const ZcGrayA16Pixel& pixel) { return zc_pixel::Scaled(pixel.grey, kInv255); }
};

// The alpha-only image reads as white with its alpha; colour writes keep
// only their alpha, a three-byte colour its mean.
template <>
struct ZcPixelTraits<ZcAlpha8Pixel> : ZcBytePixelTraits<ZcAlpha8Pixel, 1> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcAlpha8Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("AlpB");
  static constexpr uint32_t kFamily = ZcFourCC("AlpB");
  static constexpr int32_t kBitsPerPixel = 8;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = true;

  static ZcRgba32Pixel ToRgba32(const ZcAlpha8Pixel& pixel) { return zc_typed::WhiteWithAlpha(pixel.alpha); }
  static void FromRgba32(ZcAlpha8Pixel& pixel, const ZcRgba32Pixel& value) { pixel.alpha = value.alpha; }
  static ZcRgbaFloats ToRgbaFloats(const ZcAlpha8Pixel& pixel) {
    return zc_typed::Grey(1.0f, zc_pixel::Scaled(pixel.alpha, kInv255));
  }
  static void FromRgbaFloats(ZcAlpha8Pixel& pixel, const ZcRgbaFloats& value) {
    pixel.alpha = zc_pixel::Trunc8(static_cast<double>(value.alpha) * 255.0);
  }
  static ZcRgb24Pixel ToRgb24(const ZcAlpha8Pixel& pixel) {
    ZcRgb24Pixel out;
    pixel.ToRgb24(out);
    return out;
  }
  static void FromRgb24(ZcAlpha8Pixel& pixel, const ZcRgb24Pixel& value) { pixel.FromRgb24(value); }
  static uint8_t ToAlpha8(const ZcAlpha8Pixel& pixel) { return pixel.alpha; }
  static void FromAlpha8(ZcAlpha8Pixel& pixel, uint8_t value) { pixel.alpha = value; }
  static uint16_t ToAlpha16(const ZcAlpha8Pixel& pixel) {
    uint16_t out = 0;
    pixel.ToAlpha16(out);
    return out;
  }
  static void FromAlpha16(ZcAlpha8Pixel& pixel, uint16_t value) { pixel.FromAlpha16(value); }

  static ZcAlpha8Pixel ClearValue() { return ZcAlpha8Pixel(); }
  static void Invert(ZcAlpha8Pixel& pixel) { pixel.alpha = static_cast<uint8_t>(255 - pixel.alpha); }
  static float GreyFloat(const ZcAlpha8Pixel& pixel) { return zc_pixel::Scaled(pixel.alpha, kInv255); }
};

namespace zc_typed {

// Coverage composes as a union, never less than either part: d becomes
// d + s (255 - d) / 255 (128 with 128 gives 191). The typed compositing,
// the blending fill, the matte and the soft polygon fill use it.
inline void CompositeOver(ZcAlpha8Pixel& pixel, const ZcAlpha8Pixel& src) {
  const uint32_t d = pixel.alpha;
  pixel.alpha = static_cast<uint8_t>(d + src.alpha * (255u - d) / 255u);
}
// The union weighed by the opacity, with 1/255 held in single precision and
// the product in extended precision, truncated. An opacity beyond 0 .. 1
// counts as the nearer end (NaN as 0), as the other types' scaled alphas do.
inline void CompositeOverOpacity(ZcAlpha8Pixel& pixel, const ZcAlpha8Pixel& src, float opacity) {
  if (!(opacity > 0.0f)) return;
  const long double weight = opacity < 1.0f ? opacity : 1.0f;
  const uint32_t d = pixel.alpha;
  const long double value =
      static_cast<long double>(d) + static_cast<long double>(src.alpha) * (255u - d) * weight * kInv255;
  pixel.alpha = value >= 255.0L ? 255 : static_cast<uint8_t>(value);
}

}  // namespace zc_typed

class ZcImage;

namespace zc_typed {

// The colour-to-pixel and pixel-to-colour steps of one image's operations,
// taken once per call. For most pixel types they are the traits' own and the
// image plays no part; a pixel type whose colour depends on its image (an
// index into the image's palette) specialises this with what it needs.
template <typename P>
struct ColourSteps : ZcPixelTraits<P> {
  explicit ColourSteps(ZcImage& /*image*/) {}
};

// The grey reads of an image of pixel traits `Traits` at a pixel inside it:
// the alpha of the types with alpha, the others' brightness.
template <typename Traits, typename Image>
uint8_t Grey8Of(Image& image, int32_t x, int32_t y) {
  if constexpr (Traits::kHasAlpha) {
    return image.GetPixelAlpha8(x, y);
  } else {
    const ZcRgb24Pixel pixel = image.GetPixelRgb24(x, y);
    return Mean3(pixel.blue, pixel.green, pixel.red);
  }
}
template <typename Traits, typename Image>
uint16_t Grey16Of(Image& image, int32_t x, int32_t y) {
  if constexpr (Traits::kHasAlpha) {
    return image.GetPixelAlpha16(x, y);
  } else {
    const ZcRgba64Pixel pixel = image.GetPixelRgba64(x, y);
    return static_cast<uint16_t>((static_cast<uint32_t>(pixel.red) + pixel.green + pixel.blue) / 3u);
  }
}

}  // namespace zc_typed
