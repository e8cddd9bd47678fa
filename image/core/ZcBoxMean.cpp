#include "image/core/ZcBoxMean.h"

#include "foundation/ZcNumeric.h"
#include "image/core/ZcPixelMath.h"

ZcRgba32Pixel BoxMeanRgba32(ZcImage& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  float blue = 0.0f;
  float green = 0.0f;
  float red = 0.0f;
  float alpha = 0.0f;
  int32_t count = 0;
  for (int32_t v = y0; v < y1; ++v) {
    for (int32_t u = x0; u < x1; ++u) {
      const ZcRgba32Pixel pixel = source.GetPixelRgba32(u, v);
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
