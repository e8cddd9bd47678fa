#pragma once
// ZcPixelTraits<P>: everything ZcTypedImage<P> needs to know of its pixel
// type: codes, bit counts, channels, the run-time class name, native access
// and the conversions to and from the exchange forms.
//
// Native pixels are reached only through Load and Store at (row, x) with
// memcpy, never by indexing a P*, so that packed and odd-sized layouts fit.
// A conversion whose rule belongs to an operation not built yet reports
// ZcNotImplemented and answers a neutral value (zero channels, or leaves the
// pixel as it was).

#include <cstdint>
#include <cstring>

#include "foundation/ZcDebug.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcRgbaFloats.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcRgba32Pixel.h"

template <typename P>
struct ZcPixelTraits;

// What every byte-addressed pixel type shares, with the neutral answers of
// the conversions that its own traits do not give yet.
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

  static ZcRgba32Pixel ToRgba32(const P& /*pixel*/) {
    ZcNotImplemented();
    return ZcRgba32Pixel();
  }
  static void FromRgba32(P& /*pixel*/, const ZcRgba32Pixel& /*value*/) { ZcNotImplemented(); }
  static ZcRgbaFloats ToRgbaFloats(const P& /*pixel*/) {
    ZcNotImplemented();
    return ZcRgbaFloats();
  }
  static void FromRgbaFloats(P& /*pixel*/, const ZcRgbaFloats& /*value*/) { ZcNotImplemented(); }
  static ZcRgb24Pixel ToRgb24(const P& /*pixel*/) {
    ZcNotImplemented();
    return ZcRgb24Pixel();
  }
  static void FromRgb24(P& /*pixel*/, const ZcRgb24Pixel& /*value*/) { ZcNotImplemented(); }
  static uint8_t ToAlpha8(const P& /*pixel*/) {
    ZcNotImplemented();
    return 0;
  }
  static void FromAlpha8(P& /*pixel*/, uint8_t /*value*/) { ZcNotImplemented(); }
  static uint16_t ToAlpha16(const P& /*pixel*/) {
    ZcNotImplemented();
    return 0;
  }
  static void FromAlpha16(P& /*pixel*/, uint16_t /*value*/) { ZcNotImplemented(); }
  static ZcRgba64Pixel ToRgba64(const P& /*pixel*/) {
    ZcNotImplemented();
    return ZcRgba64Pixel();
  }
  static void FromRgba64(P& /*pixel*/, const ZcRgba64Pixel& /*value*/) { ZcNotImplemented(); }
  // The address of a channel within the pixel, by the type's channel index.
  static void* ChannelAddress(P& /*pixel*/, int32_t /*channel*/) {
    ZcNotImplemented();
    return nullptr;
  }
};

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
  static ZcRgba64Pixel ToRgba64(const ZcRgba32Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcRgba32Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcRgba32Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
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
  static void FromRgbaFloats(ZcRgb24Pixel& pixel, const ZcRgbaFloats& value) { RgbaFloatsToRgb24(value, pixel); }
  static ZcRgb24Pixel ToRgb24(const ZcRgb24Pixel& pixel) { return pixel; }
  static void FromRgb24(ZcRgb24Pixel& pixel, const ZcRgb24Pixel& value) { pixel = value; }
  // Without alpha the type reads as opaque.
  static uint8_t ToAlpha8(const ZcRgb24Pixel& /*pixel*/) { return 255; }
  static uint16_t ToAlpha16(const ZcRgb24Pixel& /*pixel*/) { return 65535; }
  static ZcRgba64Pixel ToRgba64(const ZcRgb24Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcRgb24Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcRgb24Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
};

template <>
struct ZcPixelTraits<ZcGray8Pixel> : ZcBytePixelTraits<ZcGray8Pixel, 1> {
  static constexpr const char* kClassName = "ZcTypedImage<ZcGray8Pixel>";
  static constexpr uint32_t kPixelType = ZcFourCC("GraB");
  static constexpr uint32_t kFamily = ZcFourCC("GraB");
  static constexpr int32_t kBitsPerPixel = 8;
  static constexpr int32_t kBitsPerChannel = 8;
  static constexpr int32_t kChannels = 1;
  static constexpr bool kHasAlpha = false;

  static ZcRgba64Pixel ToRgba64(const ZcGray8Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcGray8Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcGray8Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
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

  static ZcRgba64Pixel ToRgba64(const ZcGray16Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcGray16Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcGray16Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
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

  static ZcRgba64Pixel ToRgba64(const ZcGrayA16Pixel& pixel) {
    ZcRgba64Pixel out;
    pixel.ToRgba64(out);
    return out;
  }
  static void FromRgba64(ZcGrayA16Pixel& pixel, const ZcRgba64Pixel& value) { pixel.FromRgba64(value); }
  static void* ChannelAddress(ZcGrayA16Pixel& pixel, int32_t channel) { return pixel.ChannelAddress(channel); }
};
