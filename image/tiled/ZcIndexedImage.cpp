#include "image/tiled/ZcIndexedImage.h"

#include <cstring>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"

namespace {

// The exchange-form conversions of the entries.
using EntryForms = ZcPixelTraits<ZcRgba32Pixel>;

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

bool ZcIndexedImage<ZcIndexed8Pixel>::HasAlphaChannel() const {
  const int32_t used = ClampInt(m_Palette.count, 0, ZcPalette::kEntries);
  for (int32_t i = 0; i < used; ++i) {
    if (m_Palette.entries[i].alpha != 255) return true;
  }
  return false;
}

ZcRgba32Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgba32(float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgba32Pixel>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return Entry(u, v); },
      [](ZcRgba32Pixel& a, const ZcRgba32Pixel& b, float t) { a.Lerp(b, t); });
}

ZcRgbaFloats ZcIndexedImage<ZcIndexed8Pixel>::SampleRgbaFloats(float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgbaFloats>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return EntryForms::ToRgbaFloats(Entry(u, v)); },
      [](ZcRgbaFloats& a, const ZcRgbaFloats& b, float t) { RgbaFloatsLerp(a, b, t); });
}

ZcRgb24Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgb24(float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgb24Pixel>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return EntryForms::ToRgb24(Entry(u, v)); },
      [](ZcRgb24Pixel& a, const ZcRgb24Pixel& b, float t) { a.Lerp(b, t); });
}

ZcRgba64Pixel ZcIndexedImage<ZcIndexed8Pixel>::SampleRgba64(float x, float y) {
  return zc_pixel::MixNeighbours<ZcRgba64Pixel>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return m_Palette.IndexToColor(IndexAt(u, v)); },
      [](ZcRgba64Pixel& a, const ZcRgba64Pixel& b, float t) { a.Lerp(b, t); });
}

const ZcRgba32Pixel& ZcIndexedImage<ZcIndexed8Pixel>::MixedEntry(float x, float y) const {
  ZcIndexed8Pixel mixed;
  SampleBilinear(mixed, x, y);
  return m_Palette.entries[mixed.index];
}

uint8_t ZcIndexedImage<ZcIndexed8Pixel>::SampleAlpha8(float x, float y) { return MixedEntry(x, y).alpha; }

uint16_t ZcIndexedImage<ZcIndexed8Pixel>::SampleAlpha16(float x, float y) {
  return zc_pixel::Widen(MixedEntry(x, y).alpha);
}

float ZcIndexedImage<ZcIndexed8Pixel>::SampleGrayFloat(float x, float y) {
  const ZcRgba32Pixel& entry = MixedEntry(x, y);
  return zc_pixel::Scaled(zc_typed::Mean3(entry.blue, entry.green, entry.red), kInv255);
}

void ZcIndexedImage<ZcIndexed8Pixel>::Invert() {
  if (pixels == nullptr) return;
  // The answer depends on the index alone: one table for the whole image.
  uint8_t negative[ZcPalette::kEntries];
  for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
    ZcRgba32Pixel entry = m_Palette.entries[i];
    zc_typed::InvertColor(entry);
    negative[i] = static_cast<uint8_t>(m_Palette.NearestIndex(entry));
  }
  for (int32_t y = 0; y < m_Height; ++y) {
    uint8_t* row = pixels + static_cast<int64_t>(y) * rowBytes;
    for (int32_t x = 0; x < m_Width; ++x) row[x] = negative[row[x]];
  }
  MarkPixelsChanged();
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

void ZcIndexedImage<ZcIndexed8Pixel>::FillRegionRgba64(const ZcRgba64Pixel& color) {
  ZcRect area = m_Region;
  area.IntersectWith(GetBounds());
  if (area.IsEmpty() || pixels == nullptr) return;
  const bool zero = color.red == 0 && color.green == 0 && color.blue == 0 && color.alpha == 0;
  if (zero && area.left == 0 && area.top == 0 && area.right == m_Width - 1 && area.bottom == m_Height - 1) {
    Clear();
    return;
  }
  const uint8_t index = static_cast<uint8_t>(m_Palette.ColorToIndex(color));
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    std::memset(pixels + static_cast<int64_t>(y) * rowBytes + area.left, index,
                static_cast<size_t>(area.right - area.left + 1));
  }
  MarkPixelsChanged();
}
