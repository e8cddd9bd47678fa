#pragma once
// ZcIndexedImage<ZcIndexed8Pixel>: the palette image. It keeps the plain
// indexed image's storage (one index byte per pixel in one block) and embeds
// a 256-entry ZcPalette through which it answers every colour: a colour read
// is the entry of the pixel's index, a colour written becomes the index of
// the nearest entry (ZcPalette::NearestIndex). The image factory makes one
// for 4- and 8-bit pictures whose palette is not a grey ramp, the palette
// codecs fill its palette through GetPalette, and object streams know it as
// "ZcImageIndexedColor". Its image record carries the indices only, not the
// palette.
//
// The operations that read another image move index numbers unchanged when
// that image is a contiguous indexed image (plain or palette; the palettes
// are neither compared nor remapped), and take every other image through
// its colours. They are written once for both storages
// (ZcPaletteOperations.h); the tiled palette image (ZcTiledIndexedImage)
// runs the same ones over its tiles.

#include <cstdint>

#include "image/core/ZcPalette.h"
#include "image/tiled/ZcTypedIndexedImage.h"

template <typename P>
class ZcIndexedImage;

template <>
class ZcIndexedImage<ZcIndexed8Pixel> : public ZcTypedImage<ZcIndexed8Pixel> {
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

  // Whether an entry below the count has an alpha other than 255.
  bool HasAlphaChannel() const override;
  ZcPalette* GetPalette() override { return &m_Palette; }
  const ZcPalette& Palette() const { return m_Palette; }

  // The colour accessors are the plain image's, whose colour steps read the
  // entry of the index and store the nearest entry's index (an alpha alone:
  // the entry nearest to white).

  // The colour samplers mix the entries of the four neighbours. The alpha
  // and grey samplers mix the index numbers first (SampleBilinear) and read
  // the entry at the mixed index.
  ZcRgba32Pixel SampleRgba32(float x, float y) override;
  ZcRgbaFloats SampleRgbaFloats(float x, float y) override;
  ZcRgb24Pixel SampleRgb24(float x, float y) override;
  uint8_t SampleAlpha8(float x, float y) override;
  uint16_t SampleAlpha16(float x, float y) override;
  // (b + g + r) / 3 of the entry at the mixed index, / 255.
  float SampleGrayFloat(float x, float y) override;
  ZcRgba64Pixel SampleRgba64(float x, float y) override;

  // The rectangle operations, limited to both images and the clip.
  void CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination, const ZcRect* clip) override;
  // Modes 0 nearest, 1 bilinear colour, 2, 3, 7 the interpolating kernels,
  // 5 box mean, 9 (or equal sizes) CopyRect; the others change nothing.
  void ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect, uint8_t mode,
                    const ZcRect* clip) override;
  void SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) override;
  // Each index moves toward the source colour's nearest index by the mask's
  // alpha times opacity / 255, as index numbers.
  void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect, const ZcPoint& destination,
                            float opacity, const ZcRect* clip) override;
  // An indexed source is copied by index whatever the opacity; any other is
  // composited over the entries in 16 bits.
  void CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination, float opacity,
                      const ZcRect* clip) override;
  // Modes 0 nearest, 1 bilinear colour, 5 box mean, 9 (or equal sizes)
  // CompositeImage; the others change nothing.
  void BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect, float opacity, uint8_t mode,
                 const ZcRect* clip) override;
  void CopyPixelsFrom(ZcImage& from, float amount) override;
  // The colour composited through the mask's alpha times the opacity.
  void ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask, const ZcRect& sourceRect,
                                const ZcPoint& destination, float opacity, const ZcRect* clip);

  // Every index becomes the nearest entry to its entry's negative (alpha
  // kept).
  void Invert() override;
  // A palette image of the size (0: this image's) with the whole palette,
  // and with `withPixels` this image's contents and attributes. One that
  // cannot have its memory is refused: the alert "Image allocation failure"
  // and null.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // A palette image with storage of its own holding the same indices,
  // attributes, region and the whole palette; null after the alert when it
  // cannot have its memory.
  ZcImage* DuplicateOffscreen() override;
  // The region (cut to the image) filled with the colour's nearest index; the
  // zero colour over the whole image clears every index to 0.
  void FillRegionRgba64(const ZcRgba64Pixel& color);

 protected:
  ZcString RuntimeClassName() const override { return ZcString("ZcIndexedImage<ZcIndexed8Pixel>"); }

 private:
  ZcPalette m_Palette;
};

using ZcPaletteImage = ZcIndexedImage<ZcIndexed8Pixel>;
