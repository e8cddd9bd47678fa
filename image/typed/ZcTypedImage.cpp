#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageAliased.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageMasks.h"
#include "image/typed/ZcTypedImageRects.h"
#include "image/typed/ZcTypedImageResize.h"
#include "image/typed/ZcTypedImageRotate.h"

template class ZcTypedImage<ZcRgba32Pixel>;
template class ZcTypedImage<ZcRgb24Pixel>;
template class ZcTypedImage<ZcGray8Pixel>;
template class ZcTypedImage<ZcGray16Pixel>;
template class ZcTypedImage<ZcGrayA16Pixel>;
template class ZcTypedImage<ZcAlpha8Pixel>;
