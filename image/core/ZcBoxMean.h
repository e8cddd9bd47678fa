#pragma once
// The box mean of the box-average resampling and blending: the plain mean of
// every source pixel of a block, alpha averaged like any other channel.

#include <cstdint>

#include "image/core/ZcImage.h"

// The mean of the source pixels (u, v) with x0 <= u < x1 and y0 <= v < y1,
// read with GetPixelRgba32, rows outer. The four sums are kept in single
// precision; each channel is the low 8 bits of trunc(sum * (1 / n)), with
// 1 / n and the product in double (so a box of 49 pixels of 100 gives 99).
// A box without pixels gives 0 in all four channels. The caller keeps the
// box inside the source.
ZcRgba32Pixel BoxMeanRgba32(ZcImage& source, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
