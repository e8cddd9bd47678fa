/*
 * Runs the header's template over GetPixelRgba32, at one call per pixel.
 */
#include "image/core/ZcBoxMean.h"

ZcRgba32Pixel BoxMeanRgba32(ZcImage& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  return BoxMeanOfPixels([&source](int32_t u, int32_t v) { return source.GetPixelRgba32(u, v); }, x0, x1, y0, y1);
}
