#pragma once
// ZcImageTiled<P>: the image whose pixels live in a ZcTileStore, one
// template over ZcPixelTraits<P> for the nine tiled pixel types. A tile
// holds 128 rows of 128 pixels in the typed images' layout (the traits'
// Load and Store), so rows move between tiles, row buffers and typed images
// as bytes.
//
// A pixel in an absent tile reads as the background pixel, the type's form
// of transparent black (opaque-less black for the CMYK types: K 255); grey
// images take their background from the image module's background colour
// and index images read index 0. A never-written pixel of a present tile
// reads as zero bytes. The pixel
// accessors take any position the store holds, inside the image or not;
// the grey reads, samplers and rectangle operations keep to the image.
//
// Conversions to and from the exchange forms are the typed image's (the
// same colour steps), so a tiled and a typed image of one pixel type answer
// alike for the same pixels; an index image with a palette
// (ZcTiledIndexedImage) reads and stores through its palette.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/ZcDebug.h"
#include "foundation/ZcMemory.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcStreamingCopy.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcIndexed8Pixel.h"
#include "image/tiled/ZcTileStore.h"
#include "image/typed/ZcCmykPixelTraits.h"
#include "image/typed/ZcPixelTraits.h"
#include "image/typed/ZcWidePixelTraits.h"

namespace zc_typed {
struct CopyArea;
}

namespace zc_tiled {
template <typename P>
class TiledAccess;
// The type name of each tiled class, one per pixel type.
template <typename P>
struct ClassName;
template <>
struct ClassName<ZcGray8Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcGray8Pixel>";
};
template <>
struct ClassName<ZcAlpha8Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcAlpha8Pixel>";
};
template <>
struct ClassName<ZcRgb24Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcRgb24Pixel>";
};
template <>
struct ClassName<ZcRgba32Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcRgba32Pixel>";
};
template <>
struct ClassName<ZcRgba64Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcRgba64Pixel>";
};
template <>
struct ClassName<ZcRgb48Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcRgb48Pixel>";
};
template <>
struct ClassName<ZcCmykaBytes> {
  static constexpr const char* kValue = "ZcImageTiled<ZcCmykaBytes>";
};
template <>
struct ClassName<ZcCmyk32Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcCmyk32Pixel>";
};
template <>
struct ClassName<ZcRgbaFloats> {
  static constexpr const char* kValue = "ZcImageTiled<ZcRgbaFloats>";
};
template <>
struct ClassName<ZcIndexed8Pixel> {
  static constexpr const char* kValue = "ZcImageTiled<ZcIndexed8Pixel>";
};
}  // namespace zc_tiled

template <typename P>
class ZcImageTiled : public ZcImage {
 public:
  using Traits = ZcPixelTraits<P>;
  static constexpr int32_t kTileSize = ZcTileStore::kTileSize;
  static constexpr int64_t kTileBytes = static_cast<int64_t>(kTileSize) * kTileSize * Traits::kBytesPerPixel;

  // No tile is made: the image holds its memory from the first write on.
  ZcImageTiled(int32_t width, int32_t height);
  ~ZcImageTiled() override = default;

  // The maker of the image core's maker table; tiled images keep no row
  // length and take no caller's buffer.
  static ZcImage* Make(int32_t width, int32_t height, int32_t /*rowBytes*/, void* /*buffer*/) {
    return new ZcImageTiled<P>(width, height);
  }
  // The type name: "ZcImageTiled<ZcRgba32Pixel>" and so on.
  static const char* ClassName() { return zc_tiled::ClassName<P>::kValue; }

  // The tile operations. GetTiledPixel answers the background pixel for an
  // absent tile; SetTiledPixel drops a write the store cannot hold.
  const uint8_t* TileIndex(int32_t x, int32_t y) const { return m_Tiles.Find(x, y); }
  uint8_t* GetTileForWrite(int32_t x, int32_t y) { return m_Tiles.ForWrite(x, y); }
  // The same for a walk that mixes pixels with what they read and reads the
  // tile's other pixels afterwards (the composites): a tile made here starts
  // as the background every pixel of it read as, not as zero bytes.
  uint8_t* GetTileForUpdate(int32_t x, int32_t y) {
    if (uint8_t* tile = m_Tiles.Find(x, y)) return tile;
    uint8_t* tile = m_Tiles.ForWrite(x, y);
    if (tile != nullptr) FillRun(tile, 0, kTileSize * kTileSize, m_Background);
    return tile;
  }
  P GetTiledPixel(int32_t x, int32_t y) const {
    const uint8_t* tile = m_Tiles.Find(x, y);
    return tile != nullptr ? Traits::Load(tile, ZcTileStore::InTileIndex(x, y)) : m_Background;
  }
  void SetTiledPixel(const P& value, int32_t x, int32_t y) {
    uint8_t* tile = m_Tiles.ForWrite(x, y);
    if (tile != nullptr) Traits::Store(tile, ZcTileStore::InTileIndex(x, y), value);
  }
  const P& Background() const { return m_Background; }
  const ZcTileStore& Tiles() const { return m_Tiles; }
  // The native bilinear sample, the position limited to the image; the last
  // column and row are their own right and lower neighbours.
  void SampleBilinear(P& out, float x, float y) const;

  // Whether a tiled image of this type may have the size: each side within
  // the positions the tiles hold, and the whole picture (width x height x
  // pixel size) within the program's cap, as a typed image's memory is,
  // though the tiles are made only where it is painted.
  static bool SizeAllowed(int32_t width, int32_t height) {
    return width <= ZcTileStore::kPositionLimit && height <= ZcTileStore::kPositionLimit &&
           ZcJudgeAllocation(ZcSizeProduct(width, height, Traits::kBytesPerPixel), kZcUnknownInput) ==
               ZcAllocationVerdict::kAllowed;
  }

  // The memory is taken tile by tile on demand: true unless the size is not
  // allowed (SizeAllowed), with the typed images' text of the size asked for.
  bool CheckValid(ZcString& message) override;
  int32_t GetBitsPerPixel() const override { return Traits::kBitsPerPixel; }
  int32_t GetBytesPerPixel() const override { return Traits::kBytesPerPixel; }
  int32_t GetBitsPerChannel() const override { return Traits::kBitsPerChannel; }
  int32_t GetChannelCount() const override { return Traits::kChannels; }
  uint32_t GetPixelType() const override { return Traits::kPixelType; }
  uint32_t GetPixelFamily() const override { return Traits::kFamily; }
  bool HasAlphaChannel() const override { return Traits::kHasAlpha; }
  // Every present tile whole, and the origin.
  ZcRect GetContentBounds() const override { return m_Tiles.AllocatedBounds(); }
  bool IsTiled() const override { return true; }

  ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) override { return Steps().ToRgba32(GetTiledPixel(x, y)); }
  void PutPixelRgba32(const ZcRgba32Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgba32(p, value); });
  }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override {
    return Steps().ToRgbaFloats(GetTiledPixel(x, y));
  }
  void PutPixelRgbaFloats(const ZcRgbaFloats& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgbaFloats(p, value); });
  }
  ZcRgb24Pixel GetPixelRgb24(int32_t x, int32_t y) override { return Steps().ToRgb24(GetTiledPixel(x, y)); }
  void PutPixelRgb24(const ZcRgb24Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgb24(p, value); });
  }
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override { return Steps().ToAlpha8(GetTiledPixel(x, y)); }
  void PutPixelAlpha8(uint8_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromAlpha8(p, value); });
  }
  uint16_t GetPixelAlpha16(int32_t x, int32_t y) override { return Steps().ToAlpha16(GetTiledPixel(x, y)); }
  void PutPixelAlpha16(uint16_t value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromAlpha16(p, value); });
  }
  ZcRgba64Pixel GetPixelRgba64(int32_t x, int32_t y) override { return Steps().ToRgba64(GetTiledPixel(x, y)); }
  void PutPixelRgba64(const ZcRgba64Pixel& value, int32_t x, int32_t y) override {
    Update(x, y, [&](P& p) { Steps().FromRgba64(p, value); });
  }
  void GetChannelValue(void* value, int32_t x, int32_t y, int16_t channel) override {
    P p = GetTiledPixel(x, y);
    const void* address = Traits::ChannelAddress(p, channel);
    if (address != nullptr) std::memcpy(value, address, ChannelBytes());
  }
  void PutChannelValue(const void* value, int32_t x, int32_t y, int16_t channel) override {
    Update(x, y, [&](P& p) {
      void* address = Traits::ChannelAddress(p, channel);
      if (address != nullptr) std::memcpy(address, value, ChannelBytes());
    });
  }

  // Types with alpha answer their alpha, the others their brightness; 0
  // outside the image.
  uint8_t GetGray8At(int32_t x, int32_t y) override;
  uint16_t GetGray16At(int32_t x, int32_t y) override;
  float GetGrayFloatAt(int32_t x, int32_t y) override;

  // Every sampler but the float one converts the native bilinear sample.
  ZcRgba32Pixel SampleRgba32(float x, float y) override { return Traits::ToRgba32(Sample(x, y)); }
  // Mixes the pixels' float forms, unrounded.
  ZcRgbaFloats SampleRgbaFloats(float x, float y) override;
  ZcRgb24Pixel SampleRgb24(float x, float y) override { return Traits::ToRgb24(Sample(x, y)); }
  uint8_t SampleAlpha8(float x, float y) override { return Traits::ToAlpha8(Sample(x, y)); }
  uint16_t SampleAlpha16(float x, float y) override { return Traits::ToAlpha16(Sample(x, y)); }
  float SampleGrayFloat(float x, float y) override { return Traits::GreyFloat(Sample(x, y)); }
  ZcRgba64Pixel SampleRgba64(float x, float y) override { return Traits::ToRgba64(Sample(x, y)); }

  // Frees every tile: the image reads as the background pixel everywhere.
  void Clear() override {
    m_Tiles.FreeAll();
    MarkPixelsChanged();
  }
  // The rectangle, limited to the image, takes the typed image's clear
  // value (the background pixel but for CMYK with alpha, which clears to
  // opaque black; grey and index images write their background pixel); the
  // tiles it touches are made, none is freed.
  void ClearRect(const ZcRect& rect) override;
  // Limited to both images and the clip. A tiled source of this class moves
  // its stored bytes (an absent source tile gives the source's background
  // pixel); any other source converts through one exchange form, chosen as
  // the typed image chooses it. Exact within one image in every direction.
  void CopyRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                const ZcRect* clip) override;

  // A new tiled image of this class; see ZcImage::CloneImage. A size not
  // allowed, or tiles that cannot be copied, give null after the alert.
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override;
  // A new image with copies of the tiles, the background pixel and every
  // attribute; this image keeps its own. Null (after the alert) when the
  // copies cannot be had.
  ZcImage* DuplicateOffscreen();

  // Rows in the typed images' layout; runs may cross tiles and leave the
  // image (the store's bound still holds: writes beyond it are dropped,
  // reads give the background pixel). PutRow makes no tile for a run of
  // zero bytes where the background pixel is zero bytes too.
  ZcPictureBlock AllocRowBuffer(int32_t count) override;
  void PutRow(const void* row, int32_t x, int32_t y, int32_t count) override;
  void GetRow(void* row, int32_t x, int32_t y, int32_t count) override;
  ZcPictureBlock ExportToDib() override;
  void ImportFromBuffer(const void* buffer, int32_t rowBytes) override;
  void ExportToBuffer(void* buffer, int32_t rowBytes) override;

  // One record per 128 x 128 cell meeting the area (kept to the store's
  // bound), row by row, each with its tile or without a pointer when the
  // tile is absent; the bounds are the whole cell.
  void GetPixelBlocks(std::vector<ZcPixelBlock>& blocks, const ZcRect& area) override;
  // A tiled image has no first pixel: null, after the assertion hook.
  void* GetPixelBase() override {
    ZcCheck(false);
    return nullptr;
  }

  // The typed image's operations, run over the tiles: a pixel they write
  // makes its tile, a pixel they leave makes none; pixels of absent tiles,
  // here and in a tiled source of this class, read as the background.
  void ResampleRect(ZcImage& source, const ZcRect& sourceRect, const ZcRect& destinationRect, uint8_t mode,
                    const ZcRect* clip) override;
  void ResampleRectPrecise(ZcImage& source, const ZcDRect& sourceRect, const ZcDRect& destinationRect, uint8_t mode,
                           const ZcRect* clip) override;
  void CompositeRect(ZcImage& source, const ZcRect& sourceRect, const ZcPoint& destination,
                     const ZcRect* clip) override;
  void SwapRect(ZcImage& other, const ZcPoint& otherPoint, const ZcRect& rect) override;
  void CompositeImageMasked(ZcImage* source, ZcImage* mask, const ZcRect& sourceRect, const ZcPoint& destination,
                            float opacity, const ZcRect* clip) override;
  void CompositeImage(ZcImage* source, const ZcRect& sourceRect, const ZcPoint& destination, float opacity,
                      const ZcRect* clip) override;
  void BlendRect(ZcImage* source, const ZcRect& sourceRect, const ZcRect& destinationRect, float opacity,
                 uint8_t mode, const ZcRect* clip) override;
  void BlendAtPoint(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcPoint& point,
                    float opacity, const ZcRect* clip) override;
  void BlendAtSubpixel(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcDPoint2d& point,
                       float opacity, const ZcRect* clip) override;
  void BlendRectOpacity(const ZcRgbaFloats& color, ZcImage* mask, const ZcRect& maskRect, const ZcPoint& point,
                        float opacity, const ZcRect* clip) override;
  void CopyPixelsFrom(ZcImage& from, float amount) override;
  void MatteRect(const ZcRgbaFloats& color, const ZcRect* rect) override;
  void Deinterlace(bool field, uint8_t mode) override;
  void MergeFieldRows(ZcImage* source, bool field) override;
  // From a tiled image of this class: a copy of every tile, those outside
  // the extent too (tiles the source lacks are freed), and the attributes;
  // this image keeps its size. From any other image: CopyRect of the area
  // both share.
  void CopyContentsFrom(ZcImage& from) override;
  // The aliased drawing keeps to the region; FillRegion of the zero colour
  // over the whole image is Clear, which frees every tile.
  void FillRegion(const ZcRgbaFloats& color) override;
  void FillRectAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, uint8_t mode,
                       ZcImage* mask) override;
  void DrawLineAliased(const ZcPoint& from, const ZcPoint& to, const ZcRgbaFloats& color, int32_t reserved,
                       bool exclusiveOr, ZcImage* mask, int32_t dashLength) override;
  void DrawEllipseAliased(const ZcRect& rect, const ZcRgbaFloats& color, int32_t filled, int32_t exclusiveOr,
                          ZcImage* mask) override;

  void FillPolygonAATyped(uint32_t count, const ZcPoint* points, const ZcRgbaFloats& colour, bool fill, bool xorMode,
                          bool continueLine, bool clampToImage, bool closed, int16_t dashLength, float softness,
                          ZcImage* mask, const ZcRect* clip) override;
  // The whole-image operations write every pixel they move or fill, so the
  // tiles of the extent they cover are made.
  void Invert() override;
  // Uncovered pixels take the type's alpha write of 0, as on typed images.
  void Scroll(const ZcPoint& offset) override;
  void Flip(char direction) override;
  // 'a' turns in place; 'l' and 'r' give the image the turned picture in
  // tiles of its own, at the turned size, and the whole image as its
  // region (tiles outside the old extent are dropped).
  void RotateQuarter(char direction) override;
  // As on typed images; every tile of the (grown) extent is present after.
  void RotateByAngle(double angle, bool interpolate, bool grow, const ZcRgbaFloats& fill) override;
  // Changes the extent over the tiles, which stay where they are: growth with
  // the content kept, mode 9 and transparent white (each channel within
  // 0.00001) only changes the size, the region kept; any other size change
  // carries the region (see ZcImage::CarryRegion), then fills the uncovered
  // strips (content kept, mode 9) or fills the region and scales the old
  // content over the new extent (content kept, other modes). Shrinking keeps
  // the tiles, so growing back shows the old pixels. A size not allowed, or
  // a scaling without its working copy, changes nothing and answers false.
  bool Resize(int32_t width, int32_t height, bool keepContent, uint8_t mode, const ZcRgbaFloats& fill) override;

 protected:
  // Whether the size is allowed; otherwise shows the factory's alert,
  // "Image allocation failure" with the size asked for.
  bool TakesSize(int32_t width, int32_t height) const;
  // The clone's pixels (with `withPixels`) and attributes from this image.
  // False, with nothing copied, when the clone's size is not allowed or
  // the tiles cannot be copied (both shown).
  bool CloneInto(ZcImageTiled<P>& clone, bool withPixels);
  // This image takes a copy of every tile of `same`, its background pixel
  // and its attributes; false, with no tile, when the copy cannot be had.
  bool CopyTilesOf(const ZcImageTiled<P>& same);
  // A new 1 x 1 image becomes this image's duplicate: copies of the tiles,
  // the background pixel and every attribute. False when the copies cannot
  // be had.
  bool DuplicateInto(ZcImageTiled<P>& duplicate) const;
  // The operations' storage seam (ZcTiledAccess.h).
  friend class zc_tiled::TiledAccess<P>;
  ZcString RuntimeClassName() const override { return ZcString(ClassName()); }

 private:
  zc_typed::ColourSteps<P> Steps() { return zc_typed::ColourSteps<P>(*this); }
  static size_t ChannelBytes() { return static_cast<size_t>((Traits::kBitsPerChannel + 7) / 8); }
  static size_t Bytes(int32_t pixels) { return static_cast<size_t>(pixels) * Traits::kBytesPerPixel; }
  template <typename Change>
  void Update(int32_t x, int32_t y, Change change) {
    P p = GetTiledPixel(x, y);
    change(p);
    SetTiledPixel(p, x, y);
    MarkPixelsChanged();
  }
  P Sample(float x, float y) const {
    P out;
    SampleBilinear(out, x, y);
    return out;
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && x < m_Width && y >= 0 && y < m_Height; }
  zc_tiled::TiledAccess<P> Access() { return zc_tiled::TiledAccess<P>(this); }
  // The source as an image of this class when its type name is this image's.
  ZcImageTiled<P>* SameType(ZcImage& source);
  // Copies `run` pixels (at most a tile row) between a tile and a row:
  // streamed when the row walk has a `stream`, otherwise through the
  // library's copy (a count the compiler knows to be small is inlined as a
  // string move, which here takes twice as long as the library's wide copy).
  static void CopyRun(uint8_t* to, const uint8_t* from, int32_t run, std::optional<ZcStreamingCopy>& stream) {
    const auto bytes = static_cast<int64_t>(Bytes(run));
    if (stream) {
      stream->Copy(to, from, bytes);
    } else {
      ZcMemory::CopyBytes(to, from, bytes);
    }
  }
  // Asks the processor for the bytes of a run of row y's pixels at `run`
  // one tile row further down, to be written (kWrite 1) or read (0): a walk
  // row by row comes back for them next, and the hardware does not follow
  // the dozens of tiles a wide row crosses at once.
  template <int kWrite>
  static void AskForRunBelow(const uint8_t* run, int32_t count, int32_t y) {
    if ((y & (kTileSize - 1)) == kTileSize - 1) return;
    const uint8_t* below = run + Bytes(kTileSize);
    for (size_t line = 0; line < Bytes(count); line += kCacheLine) __builtin_prefetch(below + line, kWrite);
  }
  static constexpr size_t kCacheLine = 64;
  // A picture larger than the caches loses what is written into it from
  // the caches long before it is read again, so whole-row and tile-row
  // copies into it are streamed to memory (ZcStreamingCopy).
  bool StreamsWrites() const { return static_cast<int64_t>(Bytes(m_Width)) * m_Height >= kStreamingBytes; }
  static constexpr int64_t kStreamingBytes = int64_t{16} << 20;
  // Whether GetRow streams the row it gives into `row`: the picture is
  // larger than the caches and the caller steps down a buffer of its own,
  // this row past the last one it was given (as an export into one block
  // does), so the rows given leave the caches before the caller reads them
  // again, and streaming spares reading each line of the buffer before it is
  // overwritten. A caller reusing one row buffer keeps it in the caches.
  bool StepsDownABuffer(const uint8_t* row, int32_t count) {
    const auto at = reinterpret_cast<uintptr_t>(row);
    const uintptr_t last = m_LastRowGiven.load(std::memory_order_relaxed);
    m_LastRowGiven.store(at + Bytes(count), std::memory_order_relaxed);
    return StreamsWrites() && at >= last;
  }
  // Whether the background pixel is stored as zero bytes, as a new tile's
  // pixels are: then an absent tile and a made one read alike until written.
  bool BackgroundIsZeroBytes() const {
    uint8_t stored[Traits::kBytesPerPixel] = {};
    Traits::Store(stored, 0, m_Background);
    return AllZeroBytes(stored, sizeof stored);
  }
  static bool AllZeroBytes(const uint8_t* bytes, size_t count) {
    uint8_t any = 0;
    for (size_t i = 0; i < count; ++i) any |= bytes[i];
    return any == 0;
  }
  // Stores `count` copies of `value` into `tile` from in-tile index `at`.
  static void FillRun(uint8_t* tile, int32_t at, int32_t count, const P& value) {
    for (int32_t i = 0; i < count; ++i) Traits::Store(tile, at + i, value);
  }
  // The pixels from column x to at most `right` that lie in one tile of this
  // image and in one tile of a source `dx` columns to the left.
  static int32_t RunWithinTiles(int32_t x, int32_t right, int32_t dx) {
    constexpr int32_t kMask = kTileSize - 1;
    return std::min({right - x + 1, kTileSize - (x & kMask), kTileSize - ((x - dx) & kMask)});
  }
  // The tile-wise copy of CopyRect: destination row y from `left` to
  // `right` from source row y - dy, run by run where either side's tile
  // ends, from the right end when `leftwards`.
  void CopyTileRow(const ZcImageTiled<P>& source, int32_t y, int32_t left, int32_t right, int32_t dx, int32_t dy,
                   bool leftwards);
  // CopyRect from another image of this class: block by block, each block
  // the rows of one destination tile and one source tile, so both sides are
  // read and written a tile at a time.
  void CopyTilesFrom(const ZcImageTiled<P>& source, const zc_typed::CopyArea& area, int32_t dx, int32_t dy);
  // The bitmap row length of this image's width for a stride of 0.
  int64_t StrideOrDefault(int32_t stride) const;

  P m_Background{};
  ZcTileStore m_Tiles{kTileBytes};
  // The end of the row GetRow gave last (StepsDownABuffer); atomic so that
  // readers on several threads stay well-defined.
  std::atomic<uintptr_t> m_LastRowGiven{UINTPTR_MAX};
};

// Any tiled index image, plain or palette, gives its index numbers to the
// index paths; the palettes are neither compared nor remapped.
template <>
ZcImageTiled<ZcIndexed8Pixel>* ZcImageTiled<ZcIndexed8Pixel>::SameType(ZcImage& source);
// An index cannot be partly painted: the soft fill paints every inside pixel
// whole, as on the one-block index image.
template <>
void ZcImageTiled<ZcIndexed8Pixel>::FillPolygonAATyped(uint32_t count, const ZcPoint* points,
                                                       const ZcRgbaFloats& colour, bool fill, bool xorMode,
                                                       bool continueLine, bool clampToImage, bool closed,
                                                       int16_t dashLength, float softness, ZcImage* mask,
                                                       const ZcRect* clip);

extern template class ZcImageTiled<ZcGray8Pixel>;
extern template class ZcImageTiled<ZcAlpha8Pixel>;
extern template class ZcImageTiled<ZcRgb24Pixel>;
extern template class ZcImageTiled<ZcRgba32Pixel>;
extern template class ZcImageTiled<ZcRgba64Pixel>;
extern template class ZcImageTiled<ZcRgb48Pixel>;
extern template class ZcImageTiled<ZcCmykaBytes>;
extern template class ZcImageTiled<ZcCmyk32Pixel>;
extern template class ZcImageTiled<ZcRgbaFloats>;
extern template class ZcImageTiled<ZcIndexed8Pixel>;
