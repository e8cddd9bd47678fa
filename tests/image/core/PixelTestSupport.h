#pragma once
// Pixel builders and printing shared by the pixel and image base tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "image/core/ZcRgba32Pixel.h"

namespace pixel_test {

inline ZcRgba32Pixel Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  ZcRgba32Pixel p;
  p.red = r;
  p.green = g;
  p.blue = b;
  p.alpha = a;
  return p;
}

// Red, green, blue, alpha, so that a failed comparison shows every channel.
inline std::string Text(const ZcRgba32Pixel& p) {
  return testing::PrintToString(std::vector<int>{p.red, p.green, p.blue, p.alpha});
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace pixel_test
