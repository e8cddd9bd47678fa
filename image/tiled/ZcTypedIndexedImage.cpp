#include "image/tiled/ZcTypedIndexedImage.h"

#include "image/typed/ZcTypedImageAliased.h"
#include "image/typed/ZcTypedImageCompose.h"
#include "image/typed/ZcTypedImageRects.h"
#include "image/typed/ZcTypedImageResize.h"
#include "image/typed/ZcTypedImageRotate.h"

template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t /*count*/, const ZcPoint* /*points*/,
                                                       const ZcRgbaFloats& /*colour*/, bool /*fill*/, bool /*xorMode*/,
                                                       bool /*continueLine*/, bool /*clampToImage*/, bool /*closed*/,
                                                       int16_t /*dashLength*/, float /*softness*/, ZcImage* /*mask*/,
                                                       const ZcRect* /*clip*/) {
  ZcNotImplemented();
}

template class ZcTypedImage<ZcIndexed8Pixel>;
