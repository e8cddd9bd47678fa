#pragma once
// ZcPixelSource: where ZcImage::FillPathWithImageAA takes the colour of each
// filled pixel from. It is asked once per drawn fill pixel, in row order.

#include <cstdint>

#include "image/core/ZcRgba32Pixel.h"

class ZcPixelSource {
 public:
  virtual ~ZcPixelSource() = default;
  // The colour for the pixel at column x, row y of the image drawn into.
  virtual ZcRgba32Pixel PixelAt(int32_t x, int32_t y) = 0;
};
