#pragma once
// ZcTypedImage<ZcIndexed8Pixel>: the plain indexed image, one index byte per
// pixel in one block, and no palette. It is the storage of the palette image
// (ZcIndexedImage); on its own it appears as the clone or duplicate of a
// plain indexed image. Its type name is its class name,
// "ZcTypedImage<ZcIndexed8Pixel>", which no other class answers.

#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/typed/ZcTypedImage.h"

using ZcTypedIndexedImage = ZcTypedImage<ZcIndexed8Pixel>;

// The polygon drawing of the index pixel is not built yet: it reports
// through ZcNotImplemented and leaves the image as it is.
template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip);

extern template class ZcTypedImage<ZcIndexed8Pixel>;
