// The typed images of the CMYK pixel traits (ZcCmykPixelTraits.h): 32-bit
// CMYK, CMYK with alpha and 64-bit CMYK.

#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcCmyk32Pixel>;
template class ZcTypedImage<ZcCmykaBytes>;
template class ZcTypedImage<ZcCmyk64>;
