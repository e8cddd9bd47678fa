#pragma once
// ZcTiledIndexedImage<ZcIndexed8Pixel>: the palette image over the tiled
// index image's storage (index bytes in 128 x 128 tiles made on first
// write, absent tiles reading index 0); its colours and operations are
// ZcPaletteOperations.h's, as the one-block palette image's are. The image
// factory makes one for tiled 4- and 8-bit pictures whose palette is not a
// grey ramp.
//
// Index work takes the numbers of any tiled index image, plain or palette;
// every other image, a one-block indexed image included, gives its colours.

#include <cstdint>

#include "image/tiled/ZcImageTiled.h"
#include "image/tiled/ZcPaletteImageOn.h"
#include "image/tiled/ZcTiledAccess.h"

template <typename P>
class ZcTiledIndexedImage;

extern template class ZcPaletteImageOn<ZcImageTiled<ZcIndexed8Pixel>, zc_tiled::TiledAccess<ZcIndexed8Pixel>>;

template <>
class ZcTiledIndexedImage<ZcIndexed8Pixel>
    : public ZcPaletteImageOn<ZcImageTiled<ZcIndexed8Pixel>, zc_tiled::TiledAccess<ZcIndexed8Pixel>> {
 public:
  // No tile is made; the palette's 256 entries are zero until the creator
  // fills them.
  ZcTiledIndexedImage(int32_t width, int32_t height);

  // The image core's maker; tiled images take no row length or buffer.
  static ZcImage* Make(int32_t width, int32_t height, int32_t /*rowBytes*/, void* /*buffer*/) {
    return new ZcTiledIndexedImage<ZcIndexed8Pixel>(width, height);
  }
  static const char* ClassName() { return "ZcTiledIndexedImage<ZcIndexed8Pixel>"; }

  // A tiled palette image of the size (0: this image's) with the whole
  // palette, and with `withPixels` copies of this image's tiles and its
  // attributes; null after the alert as for every tiled image's clone.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // A new image with copies of the tiles, the whole palette and every
  // attribute; this image keeps its own. Null (after the alert) when the
  // copies cannot be had.
  ZcImage* DuplicateOffscreen();

 protected:
  ZcString RuntimeClassName() const override { return ZcString(ClassName()); }
};

using ZcTiledPaletteImage = ZcTiledIndexedImage<ZcIndexed8Pixel>;
