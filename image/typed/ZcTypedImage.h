#pragma once
// ZcTypedImage<P>: the image with all its pixels in one block of memory,
// row 0 on top, rows `rowBytes` apart, pixel x of a row at x * bytes per
// pixel. One template over ZcPixelTraits<P> serves every pixel type.
//
// The memory is the image's own (allocated through the size guard, freed on
// destruction) or the caller's (a bitmap section, a codec's buffer), which it
// never frees. The default row length is that of a device-independent
// bitmap: ((width * bits per pixel + 31) / 32) * 4 bytes.

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/ZcMemory.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcPixelTraits.h"

template <typename P>
class ZcTypedImage : public ZcImage {
 public:
  using Traits = ZcPixelTraits<P>;

  // rowBytes 0 for the default row length; buffer null for memory of the
  // image's own. Storage is sized from the width and height after ZcImage
  // raised them to at least 1. A refused or failed allocation leaves the
  // image without pixels (CheckValid answers false) after one alert.
  ZcTypedImage(int32_t width, int32_t height, int32_t rowBytesArg = 0, void* buffer = nullptr);
  ~ZcTypedImage() override;

  // The creator of the class registry: a 1 x 1 image of its own memory.
  static ZcStreamable* Create() { return new ZcTypedImage<P>(1, 1, 0, nullptr); }
  // The maker of the image core's maker table.
  static ZcImage* Make(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer) {
    return new ZcTypedImage<P>(width, height, rowBytesArg, buffer);
  }
  // ((width * bits per pixel + 31) / 32) * 4; -1 when it does not fit in 32 bits.
  static int32_t DefaultRowBytes(int32_t width) {
    const int64_t bytes = (static_cast<int64_t>(width) * Traits::kBitsPerPixel + 31) / 32 * 4;
    return bytes > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(bytes);
  }

  bool CheckValid(ZcString& message) override;
  int32_t GetBitsPerPixel() const override { return Traits::kBitsPerPixel; }
  int32_t GetBytesPerPixel() const override { return Traits::kBytesPerPixel; }
  int32_t GetBitsPerChannel() const override { return Traits::kBitsPerChannel; }
  int32_t GetChannelCount() const override { return Traits::kChannels; }
  uint32_t GetPixelType() const override { return Traits::kPixelType; }
  uint32_t GetPixelFamily() const override { return Traits::kFamily; }
  bool HasAlphaChannel() const override { return Traits::kHasAlpha && alphaInUse; }
  // Every pixel of a typed image has memory: the whole image.
  ZcRect GetContentBounds() const override { return GetBounds(); }
  bool IsTiled() const override { return false; }

  ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) override { return Traits::ToRgba32(Load(x, y)); }
  void PutPixelRgba32(const ZcRgba32Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromRgba32(p, value); });
  }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override { return Traits::ToRgbaFloats(Load(x, y)); }
  void PutPixelRgbaFloats(const ZcRgbaFloats& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromRgbaFloats(p, value); });
  }
  ZcRgb24Pixel GetPixelRgb24(int32_t x, int32_t y) override { return Traits::ToRgb24(Load(x, y)); }
  void PutPixelRgb24(const ZcRgb24Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromRgb24(p, value); });
  }
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override { return Traits::ToAlpha8(Load(x, y)); }
  void PutPixelAlpha8(uint8_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromAlpha8(p, value); });
  }
  uint16_t GetPixelAlpha16(int32_t x, int32_t y) override { return Traits::ToAlpha16(Load(x, y)); }
  void PutPixelAlpha16(uint16_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromAlpha16(p, value); });
  }
  ZcRgba64Pixel GetPixelRgba64(int32_t x, int32_t y) override { return Traits::ToRgba64(Load(x, y)); }
  void PutPixelRgba64(const ZcRgba64Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Traits::FromRgba64(p, value); });
  }
  void GetChannelValue(void* value, int32_t x, int32_t y, int16_t channel) override {
    P p = Load(x, y);
    const void* address = Traits::ChannelAddress(p, channel);
    if (address != nullptr) std::memcpy(value, address, ChannelBytes());
  }
  void PutChannelValue(const void* value, int32_t x, int32_t y, int16_t channel) override {
    Update(x, y, [&](P& p) {
      void* address = Traits::ChannelAddress(p, channel);
      if (address != nullptr) std::memcpy(address, value, ChannelBytes());
    });
  }

  // Slots whose rules come with later work report ZcNotImplemented and
  // answer a neutral value or change nothing.
  uint8_t GetGray8At(int32_t /*x*/, int32_t /*y*/) override { return NotYet<uint8_t>(); }
  uint16_t GetGray16At(int32_t /*x*/, int32_t /*y*/) override { return NotYet<uint16_t>(); }
  float GetGrayFloatAt(int32_t /*x*/, int32_t /*y*/) override { return NotYet<float>(); }
  ZcRgba32Pixel SampleRgba32(float /*x*/, float /*y*/) override { return NotYet<ZcRgba32Pixel>(); }
  ZcRgbaFloats SampleRgbaFloats(float /*x*/, float /*y*/) override { return NotYet<ZcRgbaFloats>(); }
  ZcRgb24Pixel SampleRgb24(float /*x*/, float /*y*/) override { return NotYet<ZcRgb24Pixel>(); }
  uint8_t SampleAlpha8(float /*x*/, float /*y*/) override { return NotYet<uint8_t>(); }
  uint16_t SampleAlpha16(float /*x*/, float /*y*/) override { return NotYet<uint16_t>(); }
  float SampleGrayFloat(float /*x*/, float /*y*/) override { return NotYet<float>(); }
  ZcRgba64Pixel SampleRgba64(float /*x*/, float /*y*/) override { return NotYet<ZcRgba64Pixel>(); }

  void Clear() override {
    if (pixels != nullptr && bufferSize > 0) std::memset(pixels, 0, static_cast<size_t>(bufferSize));
  }
  void ClearRect(const ZcRect& rect) override;
  void CopyRect(ZcImage& /*source*/, const ZcRect& /*sourceRect*/, const ZcPoint& /*destination*/,
                const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void ResampleRect(ZcImage& /*source*/, const ZcRect& /*sourceRect*/, const ZcRect& /*destinationRect*/,
                    uint8_t /*mode*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void ResampleRectPrecise(ZcImage& /*source*/, const ZcDRect& /*sourceRect*/, const ZcDRect& /*destinationRect*/,
                           uint8_t /*mode*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void CompositeRect(ZcImage& /*source*/, const ZcRect& /*sourceRect*/, const ZcPoint& /*destination*/,
                     const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void SwapRect(ZcImage& /*other*/, const ZcPoint& /*otherPoint*/, const ZcRect& /*rect*/) override {
    ZcNotImplemented();
  }
  void CompositeImageMasked(ZcImage& /*source*/, ZcImage* /*mask*/, const ZcRect& /*sourceRect*/,
                            const ZcPoint& /*destination*/, int32_t /*mode*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void CompositeImage(ZcImage& /*source*/, const ZcRect& /*sourceRect*/, const ZcPoint& /*destination*/,
                      int32_t /*mode*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void BlendRect(ZcImage& /*source*/, const ZcRect& /*sourceRect*/, const ZcRect& /*destinationRect*/,
                 int32_t /*setting*/, uint8_t /*mode*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void BlendAtPoint(const ZcRgbaFloats& /*color*/, ZcImage& /*mask*/, const ZcRect& /*maskRect*/,
                    const ZcPoint& /*point*/, float /*opacity*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void BlendAtSubpixel(const ZcRgbaFloats& /*color*/, ZcImage& /*mask*/, const ZcRect& /*maskRect*/,
                       const ZcDPoint2d& /*point*/, float /*opacity*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void BlendRectOpacity(const ZcRgbaFloats& /*color*/, ZcImage& /*mask*/, const ZcRect& /*maskRect*/,
                        const ZcPoint& /*point*/, float /*opacity*/, const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  void CopyPixelsFrom(ZcImage& /*from*/, int32_t /*setting*/) override { ZcNotImplemented(); }
  void Invert() override { ZcNotImplemented(); }
  void Scroll(const ZcPoint& /*offset*/) override { ZcNotImplemented(); }

  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  void Resize(int32_t /*width*/, int32_t /*height*/, bool /*keepContent*/, uint8_t /*mode*/,
              const ZcRgbaFloats& /*fill*/) override {
    ZcNotImplemented();
  }
  void FillRegion(const ZcRgbaFloats& /*color*/) override { ZcNotImplemented(); }
  void FillRectAliased(const ZcRect& /*rect*/, const ZcRgbaFloats& /*color*/, int32_t /*setting*/, uint8_t /*mode*/,
                       ZcImage* /*mask*/) override {
    ZcNotImplemented();
  }
  void DrawLineAliased(const ZcPoint& /*from*/, const ZcPoint& /*to*/, const ZcRgbaFloats& /*color*/,
                       int32_t /*setting*/, bool /*exclusiveOr*/, ZcImage* /*mask*/, int32_t /*dashLength*/) override {
    ZcNotImplemented();
  }
  void DrawEllipseAliased(const ZcRect& /*rect*/, const ZcRgbaFloats& /*color*/, int32_t /*first*/,
                          int32_t /*second*/, ZcImage* /*mask*/) override {
    ZcNotImplemented();
  }
  void FillPolygonAATyped(int32_t /*count*/, const ZcPoint* /*points*/, const ZcRgbaFloats& /*color*/,
                          bool /*fill*/, bool /*exclusiveOr*/, bool /*skipFirst*/, bool /*clamp*/, bool /*closed*/,
                          int32_t /*dashLength*/, double /*width*/, ZcImage* /*mask*/,
                          const ZcRect* /*clip*/) override {
    ZcNotImplemented();
  }
  uint8_t* AllocRowBuffer(int32_t /*count*/) override { return NotYet<uint8_t*>(); }
  // count native pixels of row y from x on, to or from the caller's row.
  void PutRow(const void* row, int32_t x, int32_t y, int32_t count) override {
    if (count > 0) std::memcpy(Row(y) + RowOffset(x), row, RowOffset(count));
  }
  void GetRow(void* row, int32_t x, int32_t y, int32_t count) override {
    if (count > 0) std::memcpy(row, Row(y) + RowOffset(x), RowOffset(count));
  }
  uint8_t* ExportToDib() override { return NotYet<uint8_t*>(); }
  void ImportFromBuffer(const void* /*buffer*/, int32_t /*rowBytes*/) override { ZcNotImplemented(); }
  void ExportToBuffer(void* /*buffer*/, int32_t /*rowBytes*/) override { ZcNotImplemented(); }

  void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& /*area*/) override {
    blocks.clear();
    blocks.push_back(ZcPixelBlock{pixels, 0, 0, m_Width - 1, m_Height - 1});
  }
  void* GetPixelBase() override { return pixels; }
  void* GetRowPointer(int32_t y) override { return Row(y); }
  int32_t GetRowBytes() const override { return rowBytes; }
  void RotateQuarter(char /*direction*/) override { ZcNotImplemented(); }
  void RotateByAngle(double /*angle*/, bool /*interpolate*/, bool /*grow*/, const ZcRgbaFloats& /*fill*/) override {
    ZcNotImplemented();
  }
  void Flip(char /*direction*/) override { ZcNotImplemented(); }
  void MatteRect(const ZcRgbaFloats& /*color*/, const ZcRect* /*rect*/) override { ZcNotImplemented(); }
  void Deinterlace(bool /*field*/, uint8_t /*mode*/) override { ZcNotImplemented(); }
  void MergeFieldRows(ZcImage& /*other*/, bool /*field*/) override { ZcNotImplemented(); }
  int32_t ContentHash() override { return NotYet<int32_t>(); }
  // A duplicate with the same pixels and attributes, region included.
  virtual ZcImage* DuplicateOffscreen();

  // The native pixel at (x, y), and storing one there; no bounds checks.
  P Load(int32_t x, int32_t y) const { return Traits::Load(Row(y), x); }
  void Store(int32_t x, int32_t y, const P& pixel) { Traits::Store(Row(y), x, pixel); }

  // The four storage fields: whether the image frees `pixels`, the size of
  // the memory (rowBytes * height, also after a failed allocation), the
  // first byte of row 0 (null without memory) and the row distance.
  bool ownsPixels = false;
  int64_t bufferSize = 0;
  uint8_t* pixels = nullptr;
  int32_t rowBytes = 0;

 protected:
  ZcString RuntimeClassName() const override { return ZcString(Traits::kClassName); }

 private:
  uint8_t* Row(int32_t y) const { return pixels + static_cast<int64_t>(y) * rowBytes; }
  static size_t RowOffset(int32_t x) { return static_cast<size_t>(x) * Traits::kBytesPerPixel; }
  template <typename T>
  static T NotYet() {
    ZcNotImplemented();
    return T{};
  }
  static size_t ChannelBytes() { return static_cast<size_t>((Traits::kBitsPerChannel + 7) / 8); }
  template <typename Change>
  void Update(int32_t x, int32_t y, Change change) {
    P p = Load(x, y);
    change(p);
    Store(x, y, p);
  }
};

template <typename P>
ZcTypedImage<P>::ZcTypedImage(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer)
    : ZcImage(width, height, Traits::kBitsPerPixel), rowBytes(rowBytesArg) {
  m_PixelType = Traits::kPixelType;
  m_PixelFamily = Traits::kFamily;
  m_BitsPerChannel = Traits::kBitsPerChannel;
  if (rowBytes == 0) rowBytes = DefaultRowBytes(m_Width);
  // A row length that cannot hold a row makes the size negative: refused.
  const int64_t size = rowBytes > 0 ? ZcSizeProduct(rowBytes, m_Height) : -1;
  if (buffer != nullptr) {
    pixels = static_cast<uint8_t*>(buffer);
    ownsPixels = false;
  } else {
    ownsPixels = true;
    if (ZcCheckAllocation(size, kZcUnknownInput, ZcAllocationKind::kMemory)) {
      pixels = static_cast<uint8_t*>(ZcMemory::Alloc(size));
      if (pixels == nullptr) ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
    }
  }
  bufferSize = size;
}

template <typename P>
ZcTypedImage<P>::~ZcTypedImage() {
  if (ownsPixels && bufferSize != 0 && pixels != nullptr) {
    ZcMemory::Free(pixels);
    pixels = nullptr;
    bufferSize = 0;
  }
}

template <typename P>
ZcImage* ZcTypedImage<P>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  auto* clone = new ZcTypedImage<P>(width == 0 ? m_Width : width, height == 0 ? m_Height : height);
  ZcString message;
  if (!clone->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, 1);
    clone->Release();
    return nullptr;
  }
  if (withPixels) {
    // The pixels of the common area, row by row, then the attributes.
    const int32_t columns = m_Width < clone->m_Width ? m_Width : clone->m_Width;
    const int32_t rows = m_Height < clone->m_Height ? m_Height : clone->m_Height;
    for (int32_t y = 0; y < rows; ++y) {
      if constexpr (Traits::kRowCopy) {
        std::memcpy(clone->Row(y), Row(y), static_cast<size_t>(columns) * Traits::kBytesPerPixel);
      } else {
        for (int32_t x = 0; x < columns; ++x) clone->Store(x, y, Load(x, y));
      }
    }
    clone->CopyAttributes(*this);
  }
  clone->SetResolution(m_XRes, m_YRes);
  clone->SetDescription(m_Description);
  clone->SetAuthor(m_Author);
  clone->alphaInUse = alphaInUse;
  clone->InitRegion();
  return clone;
}

template <typename P>
void ZcTypedImage<P>::ClearRect(const ZcRect& rect) {
  ZcRect area = rect;
  area.IntersectWith(GetBounds());
  if (area.IsEmpty() || pixels == nullptr) return;
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    std::memset(Row(y) + RowOffset(area.left), 0, RowOffset(area.right - area.left + 1));
  }
}

template <typename P>
ZcImage* ZcTypedImage<P>::DuplicateOffscreen() {
  // An offscreen backing of its own comes with the offscreen images; until
  // then the duplicate has a plain buffer.
  if (m_OffscreenBitmap != nullptr) ZcNotImplemented();
  ZcImage* copy = CloneImage(true, 0, 0);
  if (copy == nullptr) return nullptr;
  copy->SetRegion(GetRegion());
  return copy;
}

template <typename P>
bool ZcTypedImage<P>::CheckValid(ZcString& message) {
  const bool valid = !(ownsPixels && bufferSize == 0) && pixels != nullptr && rowBytes > 0;
  if (valid) return true;
  message = ZcString("for ");
  message.AppendInt(GetBitsPerPixel(), 1, false, true);
  message.AppendText(" bit Image - ");
  message.AppendInt(m_Width, 1, false, true);
  message.AppendText(" by ");
  message.AppendInt(m_Height, 1, false, true);
  message.AppendText(" pixels");
  return false;
}

extern template class ZcTypedImage<ZcRgba32Pixel>;
extern template class ZcTypedImage<ZcRgb24Pixel>;
extern template class ZcTypedImage<ZcGray8Pixel>;
extern template class ZcTypedImage<ZcGray16Pixel>;
extern template class ZcTypedImage<ZcGrayA16Pixel>;
