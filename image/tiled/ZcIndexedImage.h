#pragma once
// ZcIndexedImage<ZcIndexed8Pixel>: the palette image over the plain indexed
// image's storage (one index byte per pixel in one block); its colours and
// operations are ZcPaletteImageOn's. The image factory makes one for 4- and
// 8-bit pictures whose palette is not a grey ramp, the palette codecs fill
// its palette through GetPalette, and object streams know it as
// "ZcImageIndexedColor". Its image record carries the indices only, not the
// palette.
//
// Index work takes the numbers of any contiguous indexed image, plain or
// palette; every other image, a tiled one included, gives its colours.

#include <cstdint>

#include "image/tiled/ZcPaletteImageOn.h"
#include "image/tiled/ZcTypedIndexedImage.h"
#include "image/typed/ZcPixelAccess.h"

template <typename P>
class ZcIndexedImage;

extern template class ZcPaletteImageOn<ZcTypedIndexedImage, zc_typed::BlockAccess<ZcIndexed8Pixel>>;

template <>
class ZcIndexedImage<ZcIndexed8Pixel>
    : public ZcPaletteImageOn<ZcTypedIndexedImage, zc_typed::BlockAccess<ZcIndexed8Pixel>> {
 public:
  // The plain indexed image's storage (rowBytes 0 for the default rows,
  // buffer null for memory of its own) and a palette of 256 entries, all
  // zero until its creator fills them.
  ZcIndexedImage(int32_t width, int32_t height, int32_t rowBytesArg = 0, void* buffer = nullptr);

  // The class registry's creator for "ZcImageIndexedColor": a 1 x 1 image.
  static ZcStreamable* CreateDefault();
  // The image core's maker for the same name.
  static ZcImage* Make(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer);
  // The class-registration hook: enters "ZcImageIndexedColor" at start-up;
  // never vetoes.
  static bool RegisterClass(bool starting);

  // A palette image of the size (0: this image's) with the whole palette,
  // and with `withPixels` this image's contents and attributes. One that
  // cannot have its memory is refused: the alert "Image allocation failure"
  // and null.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // A palette image with storage of its own holding the same indices,
  // attributes, region and the whole palette; null after the alert when it
  // cannot have its memory.
  ZcImage* DuplicateOffscreen() override;

 protected:
  ZcString RuntimeClassName() const override { return ZcString("ZcIndexedImage<ZcIndexed8Pixel>"); }
};

using ZcPaletteImage = ZcIndexedImage<ZcIndexed8Pixel>;
