#pragma once
// Pixels as the photo print tests write and read them.

#include <cstdint>
#include <string>

#include "image/core/ZcRgba32Pixel.h"

inline ZcRgba32Pixel PhotoPixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha = 255) {
  ZcRgba32Pixel p;
  p.blue = blue;
  p.green = green;
  p.red = red;
  p.alpha = alpha;
  return p;
}

// "blue,green,red,alpha".
inline std::string PhotoPixelText(const ZcRgba32Pixel& p) {
  return std::to_string(p.blue) + "," + std::to_string(p.green) + "," + std::to_string(p.red) + "," +
         std::to_string(p.alpha);
}
