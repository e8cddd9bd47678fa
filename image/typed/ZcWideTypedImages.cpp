// The typed images of the wide pixel traits (ZcWidePixelTraits.h): 1-bit
// grey, 64-bit and 48-bit colour and float colour.

#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcGray1Pixel>;
template class ZcTypedImage<ZcRgba64Pixel>;
template class ZcTypedImage<ZcRgb48Pixel>;
template class ZcTypedImage<ZcRgbaFloats>;
