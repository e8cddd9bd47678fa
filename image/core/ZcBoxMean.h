#pragma once
// The box mean of the box-average resampling and blending: the plain mean of
// every source pixel of a block, alpha averaged like any other channel.

#include <cstdint>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"

// The mean of the source pixels (u, v) with x0 <= u < x1 and y0 <= v < y1,
// read with GetPixelRgba32, rows outer. The four sums are kept in single
// precision; each channel is the low 8 bits of trunc(sum * (1 / n)), with
// 1 / n and the product in double (so a box of 49 pixels of 100 gives 99).
// A box without pixels gives 0 in all four channels. The caller keeps the
// box inside the source.
ZcRgba32Pixel BoxMeanRgba32(ZcImage& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// The same mean with the pixels read by `read(u, v)` (a ZcRgba32Pixel): a
// caller that knows the image's class reads without a virtual call a pixel.
template <typename Read>
ZcRgba32Pixel BoxMeanOfPixels(const Read& read, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  float blue = 0.0f;
  float green = 0.0f;
  float red = 0.0f;
  float alpha = 0.0f;
  int32_t count = 0;
  for (int32_t v = y0; v < y1; ++v) {
    for (int32_t u = x0; u < x1; ++u) {
      const ZcRgba32Pixel pixel = read(u, v);
      blue += pixel.blue;
      green += pixel.green;
      red += pixel.red;
      alpha += pixel.alpha;
      ++count;
    }
  }
  ZcRgba32Pixel mean;
  mean.blue = mean.green = mean.red = mean.alpha = 0;
  if (count == 0) return mean;
  const double reciprocal = 1.0 / count;
  mean.blue = zc_pixel::Low8(TruncToInt32(blue * reciprocal));
  mean.green = zc_pixel::Low8(TruncToInt32(green * reciprocal));
  mean.red = zc_pixel::Low8(TruncToInt32(red * reciprocal));
  mean.alpha = zc_pixel::Low8(TruncToInt32(alpha * reciprocal));
  return mean;
}
