#pragma once
// ZcTypedImage<P>: the image with all its pixels in one block of memory,
// row 0 on top, rows `rowBytes` apart, pixel x of a row at x * bytes per
// pixel. One template over ZcPixelTraits<P> serves every pixel type.
//
// The memory is the image's own (allocated through the size guard, freed on
// destruction) or the caller's (a bitmap section, a codec's buffer), which it
// never frees. The default row length is that of a device-independent
// bitmap: ((width * bits per pixel + 31) / 32) * 4 bytes.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "foundation/ZcMemory.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcCmykPixelTraits.h"
#include "image/typed/ZcDeepGrayPixelTraits.h"
#include "image/typed/ZcPixelRelease.h"
#include "image/typed/ZcPixelTraits.h"
#include "image/typed/ZcWidePixelTraits.h"
#include "image/typed/ZcXyDepthPixelTraits.h"

namespace zc_typed {
template <typename P>
class BlockAccess;
// Whether the traits ask Clear to store their ClearValue (kClearStoresValue).
template <typename Traits, typename = void>
struct ClearStoresValue : std::false_type {};
template <typename Traits>
struct ClearStoresValue<Traits, std::void_t<decltype(Traits::kClearStoresValue)>>
    : std::bool_constant<Traits::kClearStoresValue> {};
// Whether the traits exchange channel values themselves (ReadChannel and
// WriteChannel), where a channel's bytes are not those of its value.
template <typename Traits, typename = void>
struct ExchangesChannels : std::false_type {};
template <typename Traits>
struct ExchangesChannels<Traits, std::void_t<decltype(&Traits::ReadChannel)>> : std::true_type {};
}  // namespace zc_typed

template <typename P>
class ZcTypedImage : public ZcImage {
 public:
  using Traits = ZcPixelTraits<P>;

  // rowBytes 0 for the default row length; buffer null for memory of the
  // image's own. Storage is sized from the width and height after ZcImage
  // raised them to at least 1. A refused or failed allocation leaves the
  // image without pixels (CheckValid answers false) after one alert. Rows
  // shorter than a row of pixels would put the last row past the memory:
  // the image's own memory takes the default length instead, and a caller's
  // buffer with such rows is not used (the image has no pixels).
  //
  // An image without pixels does nothing in any operation: its reads answer
  // zeros, its writes and whole-image operations change nothing.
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

  // The native pixel at (x, y), and storing one there; no bounds checks.
  void GetPixel(P& out, int32_t x, int32_t y) const { out = Load(x, y); }
  void PutPixel(const P& in, int32_t x, int32_t y) {
    Store(x, y, in);
    MarkPixelsChanged();
  }
  // The native bilinear sample: the position limited to the image, the two
  // row mixes by the column fraction, then their mix by the row fraction,
  // each by the pixel type's Lerp; the last column and row are their own
  // right and lower neighbours.
  void SampleBilinear(P& out, float x, float y) const;

  ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) override { return Steps().ToRgba32(LoadOrZero(x, y)); }
  void PutPixelRgba32(const ZcRgba32Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgba32(p, value); });
  }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override { return Steps().ToRgbaFloats(LoadOrZero(x, y)); }
  void PutPixelRgbaFloats(const ZcRgbaFloats& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgbaFloats(p, value); });
  }
  ZcRgb24Pixel GetPixelRgb24(int32_t x, int32_t y) override { return Steps().ToRgb24(LoadOrZero(x, y)); }
  void PutPixelRgb24(const ZcRgb24Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgb24(p, value); });
  }
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override { return Steps().ToAlpha8(LoadOrZero(x, y)); }
  void PutPixelAlpha8(uint8_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromAlpha8(p, value); });
  }
  uint16_t GetPixelAlpha16(int32_t x, int32_t y) override { return Steps().ToAlpha16(LoadOrZero(x, y)); }
  void PutPixelAlpha16(uint16_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromAlpha16(p, value); });
  }
  ZcRgba64Pixel GetPixelRgba64(int32_t x, int32_t y) override { return Steps().ToRgba64(LoadOrZero(x, y)); }
  void PutPixelRgba64(const ZcRgba64Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgba64(p, value); });
  }
  void GetChannelValue(void* value, int32_t x, int32_t y, int16_t channel) override {
    P p = LoadOrZero(x, y);
    if constexpr (zc_typed::ExchangesChannels<Traits>::value) {
      Traits::ReadChannel(p, channel, value);
    } else {
      const void* address = Traits::ChannelAddress(p, channel);
      if (address != nullptr) std::memcpy(value, address, ChannelBytes());
    }
  }
  void PutChannelValue(const void* value, int32_t x, int32_t y, int16_t channel) override {
    Update(x, y, [&](P& p) {
      if constexpr (zc_typed::ExchangesChannels<Traits>::value) {
        Traits::WriteChannel(p, channel, value);
      } else {
        void* address = Traits::ChannelAddress(p, channel);
        if (address != nullptr) std::memcpy(address, value, ChannelBytes());
      }
    });
  }

  // Types with alpha answer their alpha as a mask value, the others their
  // brightness; 0 outside the image.
  uint8_t GetGray8At(int32_t x, int32_t y) override;
  uint16_t GetGray16At(int32_t x, int32_t y) override;
  float GetGrayFloatAt(int32_t x, int32_t y) override;

  // Every sampler but the float one converts the native bilinear sample.
  ZcRgba32Pixel SampleRgba32(float x, float y) override { return Steps().ToRgba32(Sample(x, y)); }
  // Mixes the pixels' float forms, unrounded.
  ZcRgbaFloats SampleRgbaFloats(float x, float y) override;
  ZcRgb24Pixel SampleRgb24(float x, float y) override { return Steps().ToRgb24(Sample(x, y)); }
  uint8_t SampleAlpha8(float x, float y) override { return Steps().ToAlpha8(Sample(x, y)); }
  uint16_t SampleAlpha16(float x, float y) override { return Steps().ToAlpha16(Sample(x, y)); }
  // The brightness of the sample (the grey of GrayA16, not its alpha).
  float SampleGrayFloat(float x, float y) override { return Traits::GreyFloat(Sample(x, y)); }
  ZcRgba64Pixel SampleRgba64(float x, float y) override { return Steps().ToRgba64(Sample(x, y)); }

  // Every byte of the memory, row padding included; types whose zero bytes
  // are not their clear pixel store it in every pixel instead.
  void Clear() override {
    if constexpr (zc_typed::ClearStoresValue<Traits>::value) {
      ClearRect(GetBounds());
    } else {
      if (pixels != nullptr && bufferSize > 0) std::memset(pixels, 0, static_cast<size_t>(bufferSize));
      MarkPixelsChanged();
    }
  }
  // The type's clear value: zero, opaque black for GrayA16.
  void ClearRect(const ZcRect& rect) override;
  // The rectangle operations (ZcTypedImageRects.h). CopyRect may copy
  // within one image in any direction; resampling an image into itself is
  // not supported (the result is undefined where the rectangles meet).
  void CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                const ZcRect* clip) override;
  void ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect, uint8_t mode,
                    const ZcRect* clip) override;
  void ResampleRectPrecise(ZcImage& source, const ZcDRect& sourceRect, const ZcDRect& destinationRect,
                           uint8_t mode, const ZcRect* clip) override;
  // The composition operations (ZcTypedImageCompose.h). CompositeRect
  // replaces every pixel whose source alpha is not 0.
  void CompositeRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                     const ZcRect* clip) override;
  // Limited to both images, as CopyRect is.
  void SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) override;
  void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect, const ZcPoint& destination,
                            float opacity, const ZcRect* clip) override;
  void CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination, float opacity,
                      const ZcRect* clip) override;
  // Modes 6, 8 and 10 to 255 leave the image untouched; mode 0 leaves the
  // pixels whose source position lies outside the source.
  void BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect, float opacity,
                 uint8_t mode, const ZcRect* clip) override;
  // Painting a colour through a coverage mask (ZcTypedImageMasks.h); a null
  // mask paints nothing.
  void BlendAtPoint(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcPoint& point,
                    float opacity, const ZcRect* clip) override;
  void BlendAtSubpixel(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcDPoint2d& point,
                       float opacity, const ZcRect* clip) override;
  void BlendRectOpacity(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcPoint& point,
                        float opacity, const ZcRect* clip) override;
  // Mixes the other image into the area both share by the type's Lerp; the
  // weight is limited to 0..1 (not a number counts as 0).
  void CopyPixelsFrom(ZcImage& from, float amount) override;
  // Every pixel becomes the type's negative, the region notwithstanding.
  void Invert() override;
  // Uncovered pixels become the type's alpha write of 0: transparent white,
  // grey 255 with alpha 0, or black.
  void Scroll(const ZcPoint& offset) override;

  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // (ZcTypedImageResize.h) The new memory or bitmap section is had before the
  // old is given back; when it, or the working copy of the pixels, cannot be
  // had, the image keeps its size, pixels and region and the answer is
  // false; an image without pixels is not resized.
  bool Resize(int32_t width, int32_t height, bool keepContent, uint8_t mode, const ZcRgbaFloats& fill) override;
  // The aliased drawing (ZcTypedImageAliased.h) writes the buffer directly,
  // limited to the region; the colour becomes the native pixel once per call.
  // A painted-once mask is read and marked through its 8-bit alpha; pixels
  // outside it count as painted.
  void FillRegion(const ZcRgbaFloats& color) override;
  // filled 0 draws the frame; mode 1 exclusive-or, 2 composite, other set.
  void FillRectAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, uint8_t mode,
                       ZcImage* mask) override;
  // `reserved` is not read; a dash length n leaves n pixels out, draws n, ...
  void DrawLineAliased(const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color, int32_t reserved,
                       bool exclusiveOr, ZcImage* mask, int32_t dashLength) override;
  void DrawEllipseAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, int32_t exclusiveOr,
                          ZcImage* mask) override;
  // Defined with the polygon drawing (ZcTypedPolygonFill.cpp).
  void FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill, bool xorMode,
                          bool continueLine, bool clampToImage, bool closed, int16_t dashLength, float softness,
                          ZcImage* mask, const ZcRect* clip) override;
  ZcPictureBlock AllocRowBuffer(int32_t count) override;
  void PutRow(const void* row, int32_t x, int32_t y, int32_t count) override {
    if (count <= 0 || pixels == nullptr) return;
    CopyPixels(Row(y), x, static_cast<const uint8_t*>(row), 0, count);
    MarkPixelsChanged();
  }
  void GetRow(void* row, int32_t x, int32_t y, int32_t count) override {
    if (count > 0 && pixels != nullptr) CopyPixels(static_cast<uint8_t*>(row), 0, Row(y), x, count);
  }
  ZcPictureBlock ExportToDib() override;
  void ImportFromBuffer(const void* buffer, int32_t rowBytesArg) override;
  void ExportToBuffer(void* buffer, int32_t rowBytesArg) override;

  // One block, the whole buffer; none without pixels.
  void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& /*area*/) override {
    blocks.clear();
    if (pixels != nullptr) blocks.push_back(ZcPixelBlock{pixels, 0, 0, m_Width - 1, m_Height - 1});
  }
  void* GetPixelBase() override { return pixels; }
  void* GetRowPointer(int32_t y) override { return pixels != nullptr ? Row(y) : nullptr; }
  int32_t GetRowBytes() const override { return rowBytes; }
  // 'l' and 'r' give the image a new buffer of its own with the default row
  // length, and the whole turned image as its region; when that buffer cannot
  // be had the image stays as it was.
  void RotateQuarter(char direction) override;
  // (ZcTypedImageRotate.h) Turns about the centre, clockwise as displayed for
  // a positive angle; `grow` first enlarges the image to the turned
  // picture's bounding box. Uncovered pixels take `fill`. Without its working
  // copy or its enlargement the image stays as it was.
  void RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) override;
  void Flip(char direction) override;
  // Each pixel of the rectangle (limited to the image) composited over the
  // colour; types without alpha keep their pixels.
  void MatteRect(const ZcRgbaFloats& color, const ZcRect* rect) override;
  // Rebuilds the rows of one field from the other field's rows: mode 0 (and
  // above 4) doubles the row above, 1 the mean of the two neighbours, 2 a
  // smooth four-row mix, 3 the cubic four-row mix (limited to the channel
  // range), 4 the cubic kernel of the 8-bit form.
  void Deinterlace(bool field, uint8_t mode) override;
  // A source of this class copies natively; any other converts its floats.
  void MergeFieldRows(ZcImage* source, bool field) override;
  // A duplicate with the same pixels and attributes, region included, over
  // a bitmap section of its own when this image has one; null after the
  // alert when it cannot have its memory.
  virtual ZcImage* DuplicateOffscreen();
  // A new bitmap section of this image's depth and its context; null (the
  // failure shown) when it cannot be made.
  static void* NewOffscreenSection(int32_t width, int32_t height, HBITMAP& bitmap, HDC& dc);
  // Takes over a bitmap section and its context (CreateOffscreenImage).
  void AdoptOffscreen(HBITMAP bitmap, HDC dc) {
    m_OffscreenBitmap = bitmap;
    m_OffscreenDc = dc;
  }

  // Load and Store are GetPixel and PutPixel as values, for loops that
  // count their change once: whoever stores calls MarkPixelsChanged.
  P Load(int32_t x, int32_t y) const { return Traits::Load(Row(y), x); }
  void Store(int32_t x, int32_t y, const P& pixel) { Traits::Store(Row(y), x, pixel); }

  // The maker's word that the rows from `row` on still hold the zeros the
  // image's memory came with (a sheet of which only some cells were
  // filled): when that memory goes, they are cleared only where they are
  // not zero (zc_typed::ReleasePixelMemory), so that clearing a large
  // picture touches only what was written. The word holds for the memory
  // the image has now; memory it takes later is cleared whole.
  void NoteZeroRowsFrom(int32_t row) {
    m_ZerosFrom = static_cast<int64_t>(std::max(row, 0)) * rowBytes;
    m_ZerosIn = pixels;
  }

  // The four storage fields: whether the image frees `pixels`, the size of
  // the memory (rowBytes * height, also after a failed allocation), the
  // first byte of row 0 (null without memory) and the row distance.
  bool ownsPixels = false;
  int64_t bufferSize = 0;
  uint8_t* pixels = nullptr;
  int32_t rowBytes = 0;

 protected:
  // The operations' storage seam (ZcPixelAccess.h).
  friend class zc_typed::BlockAccess<P>;
  ZcString RuntimeClassName() const override { return ZcString(Traits::kClassName); }
  // A new image of the caller's when it has its pixels; else null after the
  // alert "Image allocation failure" with its validity text, the image
  // released.
  template <typename Image>
  static Image* WithPixelsOrNull(Image* image) {
    ZcString message;
    if (image->CheckValid(message)) return image;
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, 1);
    image->Release();
    return nullptr;
  }
  // Scroll with the pixels it uncovers set to `fill`.
  void ScrollFilling(const ZcPoint& offset, const P& fill);

 private:
  // NoteZeroRowsFrom's word: the offset of the first zero row, and the
  // memory it was given for.
  int64_t m_ZerosFrom = 0;
  const uint8_t* m_ZerosIn = nullptr;

  uint8_t* Row(int32_t y) const { return pixels + static_cast<int64_t>(y) * rowBytes; }
  static size_t RowOffset(int32_t x) { return static_cast<size_t>(x) * Traits::kBytesPerPixel; }
  static size_t ChannelBytes() { return static_cast<size_t>((Traits::kBitsPerChannel + 7) / 8); }
  // The pixel at (x, y) for the interface's reads: zeros without pixels.
  P LoadOrZero(int32_t x, int32_t y) const { return pixels != nullptr ? Load(x, y) : P{}; }
  template <typename Change>
  void Update(int32_t x, int32_t y, Change change) {
    if (pixels == nullptr) return;
    P p = Load(x, y);
    change(p);
    Store(x, y, p);
    MarkPixelsChanged();
  }
  // The colour steps of this image, for one call.
  zc_typed::ColourSteps<P> Steps() { return zc_typed::ColourSteps<P>(*this); }
  P Sample(float x, float y) const {
    P out;
    SampleBilinear(out, x, y);
    return out;
  }
  // The source as an image of this class when its type name is this image's.
  ZcTypedImage<P>* SameType(ZcImage& source);
  // Whether (x, y) names a pixel of memory: inside the image, which has pixels.
  bool Inside(int32_t x, int32_t y) const {
    return pixels != nullptr && x >= 0 && x < m_Width && y >= 0 && y < m_Height;
  }
  // The bitmap row length of this image's width for a stride of 0.
  int32_t StrideOrDefault(int32_t stride) const { return stride != 0 ? stride : DefaultRowBytes(m_Width); }
  // `count` pixels from pixel `from` of one row to pixel `to` of another, in
  // this image's layout: bytes for whole-byte pixels, else pixel by pixel
  // (other pixels sharing a byte keep their bits).
  static void CopyPixels(uint8_t* toRow, int32_t to, const uint8_t* fromRow, int32_t from, int32_t count) {
    if constexpr (Traits::kBitsPerPixel % 8 == 0) {
      std::memcpy(toRow + RowOffset(to), fromRow + RowOffset(from), RowOffset(count));
    } else {
      for (int32_t i = 0; i < count; ++i) Traits::Store(toRow, to + i, Traits::Load(fromRow, from + i));
    }
  }
  // Copies row y whole into `row`.
  void CopyRowOut(uint8_t* row, int32_t y) const { CopyPixels(row, 0, Row(y), 0, m_Width); }
};

template <typename P>
ZcTypedImage<P>::ZcTypedImage(int32_t width, int32_t height, int32_t rowBytesArg, void* buffer)
    : ZcImage(width, height, Traits::kBitsPerPixel), rowBytes(rowBytesArg) {
  m_PixelType = Traits::kPixelType;
  m_PixelFamily = Traits::kFamily;
  m_BitsPerChannel = Traits::kBitsPerChannel;
  const int64_t rowOfPixels = (static_cast<int64_t>(m_Width) * Traits::kBitsPerPixel + 7) / 8;
  const bool shortRows = rowBytes != 0 && rowBytes < rowOfPixels;
  if (rowBytes == 0 || (shortRows && buffer == nullptr)) rowBytes = DefaultRowBytes(m_Width);
  // A default row length beyond 32 bits makes the size negative: refused.
  const int64_t size = rowBytes > 0 ? ZcSizeProduct(rowBytes, m_Height) : -1;
  if (buffer != nullptr) {
    ownsPixels = false;
    // The caller's rows must hold the pixels; the buffer is never read past.
    if (shortRows || rowBytes <= 0) return;
    pixels = static_cast<uint8_t*>(buffer);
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
  zc_typed::ReleasePixelMemory(pixels, bufferSize, ownsPixels, m_OffscreenBitmap, m_OffscreenDc,
                               m_ZerosIn != nullptr && m_ZerosIn == pixels ? m_ZerosFrom : bufferSize);
  pixels = nullptr;
  bufferSize = 0;
}

template <typename P>
ZcImage* ZcTypedImage<P>::CloneImage(bool withPixels, int32_t width, int32_t height) {
  auto* clone = WithPixelsOrNull(new ZcTypedImage<P>(width == 0 ? m_Width : width, height == 0 ? m_Height : height));
  if (clone == nullptr) return nullptr;
  if (withPixels) clone->CopyContentsFrom(*this);
  clone->TakeResolutionOf(*this);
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
  const P value = Traits::ClearValue();
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    uint8_t* row = Row(y);
    for (int32_t x = area.left; x <= area.right; ++x) Traits::Store(row, x, value);
  }
  MarkPixelsChanged();
}

template <typename P>
bool ZcTypedImage<P>::CheckValid(ZcString& message) {
  const bool valid = !(ownsPixels && bufferSize == 0) && pixels != nullptr && rowBytes > 0;
  if (valid) return true;
  message = ZcImageRequestText(GetBitsPerPixel(), m_Width, m_Height);
  return false;
}

namespace zc_typed {

// A zero-filled block of `size` bytes that the caller owns, cleared as it
// goes; null after the guard's alert when the size is refused, or after the
// memory alert.
inline ZcPictureBlock ZeroedBlock(int64_t size) {
  if (size == 0) return NewPictureBlock(0);
  if (!ZcCheckAllocation(size, kZcUnknownInput, ZcAllocationKind::kMemory)) return nullptr;
  ZcPictureBlock block = NewPictureBlock(static_cast<size_t>(size));
  if (block == nullptr) ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
  return block;
}

// `image` as a typed image of pixel type Q when it is one and has pixels:
// the paths that read another image's buffer directly take it only then.
template <typename Q>
ZcTypedImage<Q>* Readable(ZcImage* image) {
  auto* typed = dynamic_cast<ZcTypedImage<Q>*>(image);
  return typed != nullptr && typed->pixels != nullptr ? typed : nullptr;
}

}  // namespace zc_typed

template <typename P>
void ZcTypedImage<P>::SampleBilinear(P& out, float x, float y) const {
  if (pixels == nullptr) {
    out = P{};
    return;
  }
  out = zc_pixel::MixNeighbours<P>(
      m_Width, m_Height, x, y, [this](int32_t u, int32_t v) { return Load(u, v); },
      [](P& a, const P& b, float t) { zc_typed::Lerp(a, b, t); });
}

template <typename P>
ZcRgbaFloats ZcTypedImage<P>::SampleRgbaFloats(float x, float y) {
  if (pixels == nullptr) return ZcRgbaFloats();
  const zc_typed::ColourSteps<P> steps(*this);
  return zc_pixel::MixNeighbours<ZcRgbaFloats>(
      m_Width, m_Height, x, y, [&](int32_t u, int32_t v) { return steps.ToRgbaFloats(Load(u, v)); },
      [](ZcRgbaFloats& a, const ZcRgbaFloats& b, float t) { RgbaFloatsLerp(a, b, t); });
}

template <typename P>
uint8_t ZcTypedImage<P>::GetGray8At(int32_t x, int32_t y) {
  return Inside(x, y) ? zc_typed::Grey8Of<Traits>(*this, x, y) : 0;
}

template <typename P>
uint16_t ZcTypedImage<P>::GetGray16At(int32_t x, int32_t y) {
  return Inside(x, y) ? zc_typed::Grey16Of<Traits>(*this, x, y) : 0;
}

template <typename P>
float ZcTypedImage<P>::GetGrayFloatAt(int32_t x, int32_t y) {
  if (!Inside(x, y)) return 0.0f;
  return zc_pixel::Scaled(GetGray16At(x, y), kInv65535);
}

template <typename P>
ZcPictureBlock ZcTypedImage<P>::AllocRowBuffer(int32_t count) {
  const int64_t bytes = count < 0 ? -1 : (static_cast<int64_t>(count) * GetBitsPerPixel() + 31) / 32 * 4;
  return zc_typed::ZeroedBlock(bytes);
}

template <typename P>
ZcPictureBlock ZcTypedImage<P>::ExportToDib() {
  const int32_t stride = DefaultRowBytes(m_Width);
  ZcPictureBlock block = zc_typed::ZeroedBlock(stride > 0 ? ZcSizeProduct(stride, m_Height) : -1);
  if (block == nullptr || pixels == nullptr) return block;
  for (int32_t y = 0; y < m_Height; ++y) CopyRowOut(block.get() + static_cast<int64_t>(y) * stride, y);
  return block;
}

template <typename P>
void ZcTypedImage<P>::ImportFromBuffer(const void* buffer, int32_t rowBytesArg) {
  if (pixels == nullptr) return;
  const int64_t stride = StrideOrDefault(rowBytesArg);
  const uint8_t* source = static_cast<const uint8_t*>(buffer);
  for (int32_t y = 0; y < m_Height; ++y) CopyPixels(Row(y), 0, source + y * stride, 0, m_Width);
  MarkPixelsChanged();
}

template <typename P>
void ZcTypedImage<P>::ExportToBuffer(void* buffer, int32_t rowBytesArg) {
  if (pixels == nullptr) return;
  const int64_t stride = StrideOrDefault(rowBytesArg);
  uint8_t* target = static_cast<uint8_t*>(buffer);
  for (int32_t y = 0; y < m_Height; ++y) CopyRowOut(target + y * stride, y);
}

extern template class ZcTypedImage<ZcRgba32Pixel>;
extern template class ZcTypedImage<ZcRgb24Pixel>;
extern template class ZcTypedImage<ZcGray8Pixel>;
extern template class ZcTypedImage<ZcGray16Pixel>;
extern template class ZcTypedImage<ZcGrayA16Pixel>;
extern template class ZcTypedImage<ZcAlpha8Pixel>;
extern template class ZcTypedImage<ZcGray1Pixel>;
extern template class ZcTypedImage<ZcRgba64Pixel>;
extern template class ZcTypedImage<ZcRgb48Pixel>;
extern template class ZcTypedImage<ZcRgbaFloats>;
extern template class ZcTypedImage<ZcGray32Pixel>;
extern template class ZcTypedImage<ZcGrayA64Pixel>;
extern template class ZcTypedImage<ZcGrayA32Pixel>;
extern template class ZcTypedImage<ZcCmyk32Pixel>;
extern template class ZcTypedImage<ZcCmykaBytes>;
extern template class ZcTypedImage<ZcCmyk64>;
extern template class ZcTypedImage<ZcXyFixed>;
extern template class ZcTypedImage<ZcXyFloats>;
extern template class ZcTypedImage<ZcDepthFloat>;
