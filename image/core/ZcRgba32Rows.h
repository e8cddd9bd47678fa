#pragma once
// Direct row access for the generic operations' fast paths. The image core
// cannot name the typed Rgba32 class, so it recognises it by what it
// answers: pixel type 'Rgba' at 32 bits per pixel and 8 per channel, not
// tiled, with rows of its own. Such an image stores each pixel as a
// ZcRgba32Pixel, so its rows read and write exactly what the pixel interface
// would.

#include <cstdint>

#include "foundation/ZcFourCC.h"
#include "image/core/ZcImage.h"

inline bool HasRgba32Rows(ZcImage& image) {
  return image.GetPixelType() == ZcFourCC("Rgba") && image.GetBitsPerPixel() == 32 &&
         image.GetBitsPerChannel() == 8 && !image.IsTiled() && image.GetRowPointer(0) != nullptr;
}

// Row y of an image for which HasRgba32Rows holds.
inline ZcRgba32Pixel* Rgba32Row(ZcImage& image, int32_t y) {
  return static_cast<ZcRgba32Pixel*>(image.GetRowPointer(y));
}
