/*
 * Builds the pixels and palettes the tests start from, and turns results into values that compare
 * in one step: a colour becomes one integer, an image becomes a vector of indices. Single indices
 * go in through SetIndex and come out through IndexAt, and the whole-image helpers loop over those
 * two, taking the bounds from the image's own size.
 */
#pragma once
// Builders shared by the indexed-image tests.

#include <cstdint>
#include <vector>

#include "image/core/ZcPalette.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/tiled/ZcIndexedImage.h"

namespace indexed_test {

inline ZcRgba32Pixel Bgra(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
  ZcRgba32Pixel pixel;
  pixel.blue = blue;
  pixel.green = green;
  pixel.red = red;
  pixel.alpha = alpha;
  return pixel;
}

inline ZcRgba32Pixel Grey(uint8_t level, uint8_t alpha = 255) { return Bgra(level, level, level, alpha); }

// Blue takes the lowest byte and alpha the highest, so Grey(1) packs to 0xFF010101.
inline uint32_t Packed(const ZcRgba32Pixel& p) {
  return p.blue | (static_cast<uint32_t>(p.green) << 8) | (static_cast<uint32_t>(p.red) << 16) |
         (static_cast<uint32_t>(p.alpha) << 24);
}

inline uint8_t IndexAt(const ZcTypedIndexedImage& image, int32_t x, int32_t y) { return image.Load(x, y).index; }

inline void SetIndex(ZcTypedIndexedImage& image, int32_t x, int32_t y, uint8_t index) {
  image.PutPixel(ZcIndexed8Pixel{index}, x, y);
}

// Index 10 * y + x + 1 at every pixel.
inline void Number(ZcTypedIndexedImage& image) {
  const ZcPoint size = image.GetSizePoint();
  // Indices differ within a row, but repeat between rows once the width passes 10: (10, 0) and (0,
  // 1) both get 11.
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) SetIndex(image, x, y, static_cast<uint8_t>(10 * y + x + 1));
}

// Every pixel's index, row by row.
inline std::vector<uint8_t> Indices(const ZcTypedIndexedImage& image) {
  const ZcPoint size = image.GetSizePoint();
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) out.push_back(IndexAt(image, x, y));
  return out;
}

// The 256-level grey ramp with every alpha 255.
inline ZcPalette GreyRamp() {
  ZcPalette palette;
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) palette.entries[i] = Grey(static_cast<uint8_t>(i));
  return palette;
}

}  // namespace indexed_test
