// The typed images of the 8-bit pixel traits (ZcPixelTraits.h): 32-bit and
// 24-bit colour, 8-bit and 16-bit grey, 8-bit grey with alpha and the
// alpha-only image. Each family of pixel types is instantiated in a file of
// its own, so that the families compile side by side.

#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcRgba32Pixel>;
template class ZcTypedImage<ZcRgb24Pixel>;
template class ZcTypedImage<ZcGray8Pixel>;
template class ZcTypedImage<ZcGray16Pixel>;
template class ZcTypedImage<ZcGrayA16Pixel>;
template class ZcTypedImage<ZcAlpha8Pixel>;
