#pragma once
// ZcTypedImage<ZcIndexed8Pixel>: the plain indexed image, one index byte per
// pixel in one block, and no palette. It is the storage of the palette image
// (ZcIndexedImage); on its own it appears as the clone or duplicate of a
// plain indexed image. Its type name is its class name,
// "ZcTypedImage<ZcIndexed8Pixel>", which no other class answers.
//
// Index work: wherever the template moves pixels of its own type unchanged
// (copies, swaps, index mixes, nearest resampling), any contiguous indexed
// image, plain or palette, counts as its own type and gives its index
// numbers; the palettes are neither compared nor remapped. Every other image
// is taken through its colours.

#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/typed/ZcTypedImage.h"

using ZcTypedIndexedImage = ZcTypedImage<ZcIndexed8Pixel>;

template <>
ZcTypedImage<ZcIndexed8Pixel>* ZcTypedImage<ZcIndexed8Pixel>::SameType(ZcImage& source);

// An index cannot be partly painted: the soft fill paints every inside pixel
// whole, and the outline and hard fill are the template's.
template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip);

extern template class ZcTypedImage<ZcIndexed8Pixel>;
