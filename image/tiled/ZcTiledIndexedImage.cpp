#include "image/tiled/ZcTiledIndexedImage.h"

#include "foundation/ZcReferenceCounted.h"
#include "image/tiled/ZcPaletteOperations.h"
#include "image/tiled/ZcTiledAccess.h"

namespace {

zc_tiled::TiledAccess<ZcIndexed8Pixel> PaletteTiles(ZcTiledPaletteImage* image) {
  return zc_tiled::TiledAccess<ZcIndexed8Pixel>(image);
}

}  // namespace

ZcTiledIndexedImage<ZcIndexed8Pixel>::ZcTiledIndexedImage(int32_t width, int32_t height)
    : ZcImageTiled<ZcIndexed8Pixel>(width, height) {}

bool ZcTiledIndexedImage<ZcIndexed8Pixel>::HasAlphaChannel() const { return zc_palette::UsesAlpha(m_Palette); }

// The palette operations over the tiles (ZcPaletteOperations.h).
ZcRgba32Pixel ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleRgba32(float x, float y) {
  return zc_palette::SampleRgba32(PaletteTiles(this), x, y);
}
ZcRgbaFloats ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleRgbaFloats(float x, float y) {
  return zc_palette::SampleRgbaFloats(PaletteTiles(this), x, y);
}
ZcRgb24Pixel ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleRgb24(float x, float y) {
  return zc_palette::SampleRgb24(PaletteTiles(this), x, y);
}
ZcRgba64Pixel ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleRgba64(float x, float y) {
  return zc_palette::SampleRgba64(PaletteTiles(this), x, y);
}
uint8_t ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleAlpha8(float x, float y) {
  return zc_palette::MixedEntry(PaletteTiles(this), x, y).alpha;
}
uint16_t ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleAlpha16(float x, float y) {
  return zc_pixel::Widen(zc_palette::MixedEntry(PaletteTiles(this), x, y).alpha);
}
float ZcTiledIndexedImage<ZcIndexed8Pixel>::SampleGrayFloat(float x, float y) {
  return zc_palette::SampleGrayFloat(PaletteTiles(this), x, y);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::CopyRect(ZcImage& source, const ZcRect& sourceRect,
                                                    const ZcPoint& destination, const ZcRect* clip) {
  zc_palette::CopyRect(PaletteTiles(this), source, sourceRect, destination, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::ResampleRect(ZcImage& source, const ZcRect& sourceRect,
                                                        const ZcRect& destinationRect, uint8_t mode,
                                                        const ZcRect* clip) {
  zc_palette::ResampleRect(PaletteTiles(this), source, sourceRect, destinationRect, mode, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  zc_palette::SwapRect(PaletteTiles(this), other, otherPoint, rect);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::CompositeImageMasked(ZcImage* source, ZcImage* mask,
                                                                const ZcRect& sourceRect, const ZcPoint& destination,
                                                                float opacity, const ZcRect* clip) {
  zc_palette::CompositeImageMasked(PaletteTiles(this), source, mask, sourceRect, destination, opacity, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::CompositeImage(ZcImage* source, const ZcRect& sourceRect,
                                                          const ZcPoint& destination, float opacity,
                                                          const ZcRect* clip) {
  zc_palette::CompositeImage(PaletteTiles(this), source, sourceRect, destination, opacity, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::BlendRect(ZcImage* source, const ZcRect& sourceRect,
                                                     const ZcRect& destinationRect, float opacity, uint8_t mode,
                                                     const ZcRect* clip) {
  zc_palette::BlendRect(PaletteTiles(this), source, sourceRect, destinationRect, opacity, mode, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::CopyPixelsFrom(ZcImage& from, float amount) {
  zc_palette::CopyPixelsFrom(PaletteTiles(this), from, amount);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask,
                                                                    const ZcRect& sourceRect,
                                                                    const ZcPoint& destination, float opacity,
                                                                    const ZcRect* clip) {
  zc_palette::ComposeColorThroughAlpha(PaletteTiles(this), color, mask, sourceRect, destination, opacity, clip);
}
void ZcTiledIndexedImage<ZcIndexed8Pixel>::Invert() { zc_palette::Invert(PaletteTiles(this)); }
void ZcTiledIndexedImage<ZcIndexed8Pixel>::FillRegionRgba64(const ZcRgba64Pixel& color) {
  zc_palette::FillRegionRgba64(PaletteTiles(this), color);
}

ZcImage* ZcTiledIndexedImage<ZcIndexed8Pixel>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  auto* clone = new ZcTiledPaletteImage(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  clone->m_Palette.CopyAll(m_Palette);
  CloneInto(*clone, withPixels);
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
