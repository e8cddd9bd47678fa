// The typed images of the deep grey pixel traits (ZcDeepGrayPixelTraits.h):
// float grey, float grey with alpha and 16-bit grey with alpha.

#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcGray32Pixel>;
template class ZcTypedImage<ZcGrayA64Pixel>;
template class ZcTypedImage<ZcGrayA32Pixel>;
