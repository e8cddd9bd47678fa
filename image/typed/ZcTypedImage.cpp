#include "image/typed/ZcTypedImageDefinitions.h"

template class ZcTypedImage<ZcRgba32Pixel>;
template class ZcTypedImage<ZcRgb24Pixel>;
template class ZcTypedImage<ZcGray8Pixel>;
template class ZcTypedImage<ZcGray16Pixel>;
template class ZcTypedImage<ZcGrayA16Pixel>;
template class ZcTypedImage<ZcAlpha8Pixel>;
template class ZcTypedImage<ZcGray1Pixel>;
template class ZcTypedImage<ZcRgba64Pixel>;
template class ZcTypedImage<ZcRgb48Pixel>;
template class ZcTypedImage<ZcRgbaFloats>;
