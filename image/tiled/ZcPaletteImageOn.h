#pragma once
// ZcPaletteImageOn<Storage, Access>: the palette image over a storage. It
// keeps the storage's index bytes and embeds a 256-entry ZcPalette through
// which it answers every colour: a colour read is the entry of the pixel's
// index, a colour written the index of the nearest entry
// (ZcPalette::NearestIndex). The one-block palette image (ZcIndexedImage)
// and the tiled one (ZcTiledIndexedImage) are this class over their
// storage; the operations below are written once over the storage seam
// (ZcPaletteOperations.h, instantiated by the two images' sources).
//
// The operations that read another image move index numbers unchanged when
// that image holds indices in the same storage (plain or palette; the
// palettes are neither compared nor remapped: the access's Same), and take
// every other image through its colours.

#include <cstdint>

#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcPixelRelease.h"

template <typename Storage, typename Access>
class ZcPaletteImageOn : public Storage {
 public:
  // The storage's constructors; the palette's 256 entries are zero until
  // the creator fills them.
  using Storage::Storage;
  // The entries may be a decrypted picture's colours: they are cleared with
  // the image, as its pixels are.
  ~ZcPaletteImageOn() override {
    zc_typed::ClearPictureBytes(reinterpret_cast<uint8_t*>(m_Palette.entries), sizeof m_Palette.entries);
  }

  // Whether an entry below the count has an alpha other than 255.
  bool HasAlphaChannel() const override;
  ZcPalette* GetPalette() override { return &m_Palette; }
  const ZcPalette& Palette() const { return m_Palette; }

  // The colour accessors are the storage's, whose colour steps read the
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
  // alpha times opacity / 255, as index numbers; the opacity held to 0..1.
  void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect, const ZcPoint& destination,
                            float opacity, const ZcRect* clip) override;
  // An index source of the same storage is copied by index whatever the
  // opacity; any other is composited over the entries in 16 bits.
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
  // kept); every pixel of the image is written.
  void Invert() override;
  // The region (cut to the image) filled with the colour's nearest index; the
  // zero colour over the whole image is Clear.
  void FillRegionRgba64(const ZcRgba64Pixel& color);

 protected:
  Access Pixels() { return Access(this); }

  ZcPalette m_Palette;
};
