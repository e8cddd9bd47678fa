#pragma once
// ZcTiledIndexedImage<ZcIndexed8Pixel>: the palette image over tiles. It
// keeps the tiled index image's storage (index bytes in 128 x 128 tiles made
// on first write, absent tiles reading index 0) and embeds a 256-entry
// ZcPalette, exactly as the one-block palette image (ZcIndexedImage) does:
// a colour read is the entry of the pixel's index, a colour written the
// index of the nearest entry. The image factory makes one for tiled 4- and
// 8-bit pictures whose palette is not a grey ramp.
//
// Its own operations are the one-block palette image's, run over the tiles
// (ZcPaletteOperations.h). A tiled index image (plain or palette) gives them
// its index numbers; every other image, a one-block index image included,
// its colours.

#include <cstdint>

#include "image/core/ZcPalette.h"
#include "image/tiled/ZcImageTiled.h"

template <typename P>
class ZcTiledIndexedImage;

template <>
class ZcTiledIndexedImage<ZcIndexed8Pixel> : public ZcImageTiled<ZcIndexed8Pixel> {
 public:
  // No tile is made; the palette's 256 entries are zero until the creator
  // fills them.
  ZcTiledIndexedImage(int32_t width, int32_t height);

  // The image core's maker; tiled images take no row length or buffer.
  static ZcImage* Make(int32_t width, int32_t height, int32_t /*rowBytes*/, void* /*buffer*/) {
    return new ZcTiledIndexedImage<ZcIndexed8Pixel>(width, height);
  }
  static const char* ClassName() { return "ZcTiledIndexedImage<ZcIndexed8Pixel>"; }

  // Whether an entry below the count has an alpha other than 255.
  bool HasAlphaChannel() const override;
  ZcPalette* GetPalette() override { return &m_Palette; }
  const ZcPalette& Palette() const { return m_Palette; }

  // As the one-block palette image's (ZcIndexedImage.h).
  ZcRgba32Pixel SampleRgba32(float x, float y) override;
  ZcRgbaFloats SampleRgbaFloats(float x, float y) override;
  ZcRgb24Pixel SampleRgb24(float x, float y) override;
  uint8_t SampleAlpha8(float x, float y) override;
  uint16_t SampleAlpha16(float x, float y) override;
  float SampleGrayFloat(float x, float y) override;
  ZcRgba64Pixel SampleRgba64(float x, float y) override;
  void CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination, const ZcRect* clip) override;
  void ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect, uint8_t mode,
                    const ZcRect* clip) override;
  void SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) override;
  void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect, const ZcPoint& destination,
                            float opacity, const ZcRect* clip) override;
  void CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination, float opacity,
                      const ZcRect* clip) override;
  void BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect, float opacity, uint8_t mode,
                 const ZcRect* clip) override;
  void CopyPixelsFrom(ZcImage& from, float amount) override;
  void ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask, const ZcRect& sourceRect,
                                const ZcPoint& destination, float opacity, const ZcRect* clip);
  // Every pixel of the image is written, so every tile of it is made.
  void Invert() override;
  void FillRegionRgba64(const ZcRgba64Pixel& color);

  // A tiled palette image of the size (0: this image's) with the whole
  // palette, and with `withPixels` copies of this image's tiles and its
  // attributes.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // A new image with copies of the tiles, the whole palette and every
  // attribute; this image keeps its own. Null (after the alert) when the
  // copies cannot be had.
  ZcImage* DuplicateOffscreen();

 protected:
  ZcString RuntimeClassName() const override { return ZcString(ClassName()); }

 private:
  ZcPalette m_Palette;
};

using ZcTiledPaletteImage = ZcTiledIndexedImage<ZcIndexed8Pixel>;
