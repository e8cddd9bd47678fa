#pragma once
// The nine tiled pixel types, seeded pixels and channel comparisons shared by
// the tiled-image tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/tiled/ZcImageTiled.h"
#include "image/typed/ZcTypedImage.h"

namespace tiled_test {

using TiledPixelTypes = testing::Types<ZcGray8Pixel, ZcAlpha8Pixel, ZcRgb24Pixel, ZcRgba32Pixel, ZcRgba64Pixel,
                                       ZcRgb48Pixel, ZcCmykaBytes, ZcCmyk32Pixel, ZcRgbaFloats>;

// A pixel of type P made from four random 16-bit channels: a valid value of
// every type (floats in 0 .. 1).
template <typename P>
P RandomPixel(std::mt19937& random) {
  ZcRgba64Pixel wide;
  wide.red = static_cast<uint16_t>(random());
  wide.green = static_cast<uint16_t>(random());
  wide.blue = static_cast<uint16_t>(random());
  wide.alpha = static_cast<uint16_t>(random());
  P pixel{};
  ZcPixelTraits<P>::FromRgba64(pixel, wide);
  return pixel;
}

// The stored bytes of a pixel, in the typed images' layout.
template <typename P>
std::vector<uint8_t> StoredBytes(const P& pixel) {
  std::vector<uint8_t> bytes(ZcPixelTraits<P>::kBytesPerPixel);
  ZcPixelTraits<P>::Store(bytes.data(), 0, pixel);
  return bytes;
}

// Every channel value of the pixel at (x, y), read through the interface.
inline std::vector<uint8_t> Channels(ZcImage& image, int32_t x, int32_t y) {
  const int32_t bytes = (image.GetBitsPerChannel() + 7) / 8;
  std::vector<uint8_t> out(static_cast<size_t>(bytes) * image.GetChannelCount());
  for (int16_t c = 0; c < image.GetChannelCount(); ++c) image.GetChannelValue(&out[c * bytes], x, y, c);
  return out;
}

// Where the two images differ, as text: their sizes when those differ,
// else the first pixel whose channel values do; empty when neither does.
inline std::string FirstDifference(ZcImage& expected, ZcImage& actual) {
  int32_t width = 0;
  int32_t height = 0;
  expected.GetSize(width, height);
  const ZcPoint other = actual.GetSizePoint();
  if (other != ZcPoint(width, height)) {
    return "size " + std::to_string(width) + " x " + std::to_string(height) + " against " + std::to_string(other.x) +
           " x " + std::to_string(other.y);
  }
  // Images of one pixel layout are compared row by row first: equal rows
  // are equal channel values. A row at a time, so that a comparison makes
  // no block of the image's size (the differential tables compare a few
  // thousand times, and under the sanitizers every large block is memory
  // mapped and unmapped).
  if (expected.GetPixelType() == actual.GetPixelType()) {
    const size_t rowBytes = static_cast<size_t>((static_cast<int64_t>(width) * expected.GetBitsPerPixel() + 31) / 32 * 4);
    const ZcPictureBlock first = expected.AllocRowBuffer(width);
    const ZcPictureBlock second = actual.AllocRowBuffer(width);
    bool equal = first && second;
    for (int32_t y = 0; y < height && equal; ++y) {
      expected.GetRow(first.get(), 0, y, width);
      actual.GetRow(second.get(), 0, y, width);
      equal = std::memcmp(first.get(), second.get(), rowBytes) == 0;
    }
    if (equal) return std::string();
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (Channels(expected, x, y) != Channels(actual, x, y)) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  }
  return std::string();
}

}  // namespace tiled_test
