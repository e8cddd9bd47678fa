#pragma once
// Alpha writes that keep the colour. The pixel interface's alpha put stores
// an alpha-only form (white with that alpha in a colour image, a grey level
// in an image without alpha), so the operations that change only the alpha
// of a colour image go through these instead.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPixelMath.h"

namespace zc_alpha {

inline bool IsAlphaOnly(const ZcImage& image) {
  return image.GetPixelType() == ZcFourCC("AlpB") || image.GetPixelType() == ZcFourCC("Al16");
}

inline bool IsDeep(const ZcImage& image) { return image.GetBitsPerChannel() > 8; }

// Sets the 8-bit alpha of one pixel. An alpha-only image stores it; any
// other image changes the alpha of its colour form, so that the colour
// stays.
inline void SetAlpha8(ZcImage& image, int32_t x, int32_t y, uint32_t alpha) {
  if (IsAlphaOnly(image)) {
    image.PutPixelAlpha8(static_cast<uint8_t>(alpha), x, y);
  } else if (IsDeep(image)) {
    ZcRgbaFloats pixel = image.GetPixelRgbaFloats(x, y);
    pixel.alpha = zc_pixel::Scaled(alpha, kInv255);
    image.PutPixelRgbaFloats(pixel, x, y);
  } else {
    ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
    pixel.alpha = static_cast<uint8_t>(alpha);
    image.PutPixelRgba32(pixel, x, y);
  }
}

inline void SetAlpha16(ZcImage& image, int32_t x, int32_t y, uint32_t alpha) {
  if (IsAlphaOnly(image)) {
    image.PutPixelAlpha16(static_cast<uint16_t>(alpha), x, y);
  } else {
    ZcRgbaFloats pixel = image.GetPixelRgbaFloats(x, y);
    pixel.alpha = zc_pixel::Scaled(alpha, kInv65535);
    image.PutPixelRgbaFloats(pixel, x, y);
  }
}

}  // namespace zc_alpha
