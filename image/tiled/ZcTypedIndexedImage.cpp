/*
 * Supplies the two index-specific members of the typed image and instantiates the rest of the
 * template for index pixels.
 */
#include "image/tiled/ZcTypedIndexedImage.h"

#include "image/tiled/ZcIndexPolygonFill.h"
#include "image/typed/ZcPixelAccess.h"
#include "image/typed/ZcTypedImageDefinitions.h"

template <>
ZcTypedImage<ZcIndexed8Pixel>* ZcTypedImage<ZcIndexed8Pixel>::SameType(ZcImage& source) {
  return zc_typed::Readable<ZcIndexed8Pixel>(&source);
}

template <>
void ZcTypedImage<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip) {
  // BlockAccess presents this image's pixels to the index polygon fill; the other arguments pass
  // through unchanged.
  zc_index_polygon::FillPolygon(zc_typed::BlockAccess<ZcIndexed8Pixel>(this), count, points, colour, fill, xorMode,
                                continueLine, clampToImage, closed, dashLength, softness, mask, clip);
}

// The two specialisations above stand in for the generic bodies; because of the header's extern
// template, code including it links against this instantiation.
template class ZcTypedImage<ZcIndexed8Pixel>;
