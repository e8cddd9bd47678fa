#include "image/tiled/ZcIndexedImage.h"

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/tiled/ZcPaletteOperations.h"
#include "image/typed/ZcPixelAccess.h"

namespace {

zc_typed::BlockAccess<ZcIndexed8Pixel> PaletteBlock(ZcPaletteImage* image) {
  return zc_typed::BlockAccess<ZcIndexed8Pixel>(image);
}

// A new palette image that has its memory, or null after the alert that
// says why not.
ZcPaletteImage* NewChecked(int32_t width, int32_t height) {
  ZcPtr<ZcPaletteImage> image = ZcPtr<ZcPaletteImage>::Adopt(new ZcPaletteImage(width, height));
  ZcString message;
  if (!image->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, 1);
    return nullptr;
  }
  ZcPaletteImage* result = image.Get();
  result->AddRef();
  return result;
}

}  // namespace

ZcIndexedImage<ZcIndexed8Pixel>::ZcIndexedImage(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer)
    : ZcTypedImage<ZcIndexed8Pixel>(width, height, rowBytesArg, buffer) {}

ZcStreamable* ZcIndexedImage<ZcIndexed8Pixel>::CreateDefault() { return new ZcPaletteImage(1, 1); }

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::Make(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer) {
  return new ZcPaletteImage(width, height, rowBytesArg, buffer);
}

bool ZcIndexedImage<ZcIndexed8Pixel>::RegisterClass(bool starting) {
  if (starting) GetClassRegistry().Add(ZcString("ZcImageIndexedColor"), &CreateDefault);
  return false;
}

bool ZcIndexedImage<ZcIndexed8Pixel>::HasAlphaChannel() const { return zc_palette::UsesAlpha(m_Palette); }

// The palette operations over the one block (ZcPaletteOperations.h).
ZcRgba32Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgba32(float x, float y) {
  return zc_palette::SampleRgba32(PaletteBlock(this), x, y);
}
ZcRgbaFloats ZcIndexedImage<ZcIndexed8Pixel>::SampleRgbaFloats(float x, float y) {
  return zc_palette::SampleRgbaFloats(PaletteBlock(this), x, y);
}
ZcRgb24Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgb24(float x, float y) {
  return zc_palette::SampleRgb24(PaletteBlock(this), x, y);
}
ZcRgba64Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgba64(float x, float y) {
  return zc_palette::SampleRgba64(PaletteBlock(this), x, y);
}
uint8_t ZcIndexedImage<ZcIndexed8Pixel>::SampleAlpha8(float x, float y) {
  return zc_palette::MixedEntry(PaletteBlock(this), x, y).alpha;
}
uint16_t ZcIndexedImage<ZcIndexed8Pixel>::SampleAlpha16(float x, float y) {
  return zc_pixel::Widen(zc_palette::MixedEntry(PaletteBlock(this), x, y).alpha);
}
float ZcIndexedImage<ZcIndexed8Pixel>::SampleGrayFloat(float x, float y) {
  return zc_palette::SampleGrayFloat(PaletteBlock(this), x, y);
}
void ZcIndexedImage<ZcIndexed8Pixel>::CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                                               const ZcRect* clip) {
  zc_palette::CopyRect(PaletteBlock(this), source, sourceRect, destination, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::ResampleRect(ZcImage& source, const ZcRect& sourceRect,
                                                   const ZcRect& destinationRect, uint8_t mode, const ZcRect* clip) {
  zc_palette::ResampleRect(PaletteBlock(this), source, sourceRect, destinationRect, mode, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) {
  zc_palette::SwapRect(PaletteBlock(this), other, otherPoint, rect);
}
void ZcIndexedImage<ZcIndexed8Pixel>::CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect,
                                                           const ZcPoint& destination, float opacity,
                                                           const ZcRect* clip) {
  zc_palette::CompositeImageMasked(PaletteBlock(this), source, mask, sourceRect, destination, opacity, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::CompositeImage(ZcImage* source, const ZcRect& sourceRect,
                                                     const ZcPoint& destination, float opacity, const ZcRect* clip) {
  zc_palette::CompositeImage(PaletteBlock(this), source, sourceRect, destination, opacity, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::BlendRect(ZcImage* source, const ZcRect& sourceRect,
                                                const ZcRect& destinationRect, float opacity, uint8_t mode,
                                                const ZcRect* clip) {
  zc_palette::BlendRect(PaletteBlock(this), source, sourceRect, destinationRect, opacity, mode, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::CopyPixelsFrom(ZcImage& from, float amount) {
  zc_palette::CopyPixelsFrom(PaletteBlock(this), from, amount);
}
void ZcIndexedImage<ZcIndexed8Pixel>::ComposeColorThroughAlpha(const ZcRgba64Pixel& color, ZcImage& mask,
                                                               const ZcRect& sourceRect, const ZcPoint& destination,
                                                               float opacity, const ZcRect* clip) {
  zc_palette::ComposeColorThroughAlpha(PaletteBlock(this), color, mask, sourceRect, destination, opacity, clip);
}
void ZcIndexedImage<ZcIndexed8Pixel>::Invert() { zc_palette::Invert(PaletteBlock(this)); }
void ZcIndexedImage<ZcIndexed8Pixel>::FillRegionRgba64(const ZcRgba64Pixel& color) {
  zc_palette::FillRegionRgba64(PaletteBlock(this), color);
}

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  ZcPaletteImage* clone = NewChecked(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  if (clone == nullptr) return nullptr;
  clone->m_Palette.CopyAll(m_Palette);
  if (withPixels) clone->CopyContentsFrom(*this);
  return clone;
}

ZcImage* ZcIndexedImage<ZcIndexed8Pixel>::DuplicateOffscreen() {
  ZcPaletteImage* copy = NewChecked(m_Width, m_Height);
  if (copy == nullptr) return nullptr;
  copy->m_Palette.CopyAll(m_Palette);
  copy->CopyContentsFrom(*this);
  copy->SetResolution(m_XRes, m_YRes);
  copy->SetRegion(GetRegion());
  copy->SetDescription(m_Description);
  copy->SetAuthor(m_Author);
  copy->alphaInUse = alphaInUse;
  return copy;
}
