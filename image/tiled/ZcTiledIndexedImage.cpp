/*
 * Copies tiled palette images: each method makes a new image, has the base fill it, and on failure
 * releases it and returns null.
 */
#include "image/tiled/ZcTiledIndexedImage.h"

#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcPaletteOperations.h"

// Pairs with the header's extern template; without it, users of the base would not link.
template class ZcPaletteImageOn<ZcImageTiled<ZcIndexed8Pixel>, zc_tiled::TiledAccess<ZcIndexed8Pixel>>;

ZcTiledIndexedImage<ZcIndexed8Pixel>::ZcTiledIndexedImage(int32_t width, int32_t height)
    : ZcPaletteImageOn(width, height) {}

ZcImage* ZcTiledIndexedImage<ZcIndexed8Pixel>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  // Each zero falls back separately: a 200 x 100 image cloned with (0, 50) gives 200 x 50.
  auto* clone = new ZcTiledPaletteImage(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  clone->m_Palette.CopyAll(m_Palette);
  if (!CloneInto(*clone, withPixels)) {
    clone->Release();
    return nullptr;
  }
  return clone;
}

ZcImage* ZcTiledIndexedImage<ZcIndexed8Pixel>::DuplicateOffscreen() {
  auto* duplicate = new ZcTiledPaletteImage(1, 1);
  if (!DuplicateInto(*duplicate)) {
    duplicate->Release();
    return nullptr;
  }
  duplicate->m_Palette.CopyAll(m_Palette);
  return duplicate;
}
