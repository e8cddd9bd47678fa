#pragma once
// ZcInterpolationMethod: the one-byte resampling method of the image model's
// rectangle scaling and samplers, and of the settings that choose one (the
// image windows' enlarging and reducing methods, the batch settings'
// "Smooth").
//
// Stored and written as its number (ZcSerialEnum). Codes without a name
// (6, 8, above 9) are kept as read; the samplers produce nothing for them.

#include <cstdint>

enum class ZcInterpolationMethod : uint8_t {
  kNearest = 0,       // one pixel
  kBilinear = 1,      // 2 x 2 weighted mean
  kCubicTable = 2,    // separable cubic convolution, a = -1, weights from a table
  kCubic = 3,         // separable cubic convolution, a = -0.5
  kRadialCubic = 4,   // radial cubic over 4 x 4, normalised
  kBoxAverage = 5,    // mean of the covered source pixels (rectangles only)
  kSmoothSpline = 7,  // separable smooth spline over 4 x 4
  kDirectCopy = 9,    // no scaling: pixel for pixel, cut to the smaller size
};
