#include "image/tiled/ZcTypedIndexedImage.h"

#include "image/typed/ZcTypedImageDefinitions.h"

template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t /*count*/, const ZcPoint* /*points*/,
                                                       const ZcRgbaFloats& /*colour*/, bool /*fill*/, bool /*xorMode*/,
                                                       bool /*continueLine*/, bool /*clampToImage*/, bool /*closed*/,
                                                       int16_t /*dashLength*/, float /*softness*/, ZcImage* /*mask*/,
                                                       const ZcRect* /*clip*/) {
  ZcNotImplemented();
}

template class ZcTypedImage<ZcIndexed8Pixel>;
