#pragma once
// One pixel of an image read by a codec, checked in its 32-bit colour form,
// with the pixel's bytes in the failure message.

#include <gtest/gtest.h>

#include <cstdint>

class ZcImage;

struct Bgra {
  int blue, green, red, alpha;
};

testing::AssertionResult PixelIs(ZcImage& image, int32_t x, int32_t y, Bgra expected);
