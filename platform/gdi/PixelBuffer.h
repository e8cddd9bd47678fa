#pragma once
// Pixel memory that device contexts draw into: the bits of a DIB section or
// the backing store of a top-level window. Rows may run top-down or
// bottom-up; `top` always points at the first byte of the top row and
// `stride` steps one row down (negative for bottom-up memory).
//
// The pixels may be decrypted content (a picture shown, a note's text
// drawn): the memory is cleared before it goes, whichever allocator it
// came from.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/win32/Gdi32.h"

struct ZgPixelBuffer {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;  // 32 (B, G, R, X), 24 (B, G, R) or 8 (palette index)
  uint8_t* base = nullptr;    // lowest address of the memory (the DIB section's bits)
  size_t byteSize = 0;
  std::vector<RGBQUAD> palette;  // for 8 bits per pixel
  std::unique_ptr<uint8_t[]> storage;
  size_t mappedBytes = 0;  // non-zero: `base` is a mapping of its own, unmapped at the end
  size_t pooledBytes = 0;  // non-zero: `base` is a block of the zeroed pool, given back at the end

  ZgPixelBuffer() = default;
  ZgPixelBuffer(const ZgPixelBuffer&) = delete;
  ZgPixelBuffer& operator=(const ZgPixelBuffer&) = delete;
  ~ZgPixelBuffer();

  // Rows padded to 4 bytes, as a DIB section lays them out.
  static int64_t RowBytes(int64_t width, int32_t bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

  // Zero-filled memory for width x height pixels; null when the size is not
  // positive, too large, or the depth is not one of 8, 24, 32.
  static std::shared_ptr<ZgPixelBuffer> Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown);

  uint8_t* Row(int32_t y) const { return top + stride * y; }
  RECT Bounds() const { return RECT{0, 0, width, height}; }
  // Every byte of the memory, and the palette, become 0 at once: for a
  // buffer let go while others may still hold it.
  void Clear();
};

// For tests: calls `visit` with every pixel buffer alive now. Creation and
// destruction wait while it runs, so it must make and end none.
void ZgVisitLivePixelBuffers(const std::function<void(const ZgPixelBuffer&)>& visit);

// Largest pixel memory the layer allocates for one bitmap (bytes).
constexpr int64_t kZgMaxBitmapBytes = int64_t{1} << 31;

// A view of pixel memory without ownership: a pixel buffer's memory, or the
// caller's bits that SetDIBitsToDevice is given.
struct ZgPixels {
  uint8_t* top = nullptr;
  ptrdiff_t stride = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 32;
  const RGBQUAD* palette = nullptr;  // 256 entries for 8 bits per pixel
  int32_t paletteSize = 0;

  uint8_t* Row(int32_t y) const { return top + stride * y; }
  RECT Bounds() const { return RECT{0, 0, width, height}; }
};

inline ZgPixels ZgView(const ZgPixelBuffer& buffer) {
  ZgPixels view;
  view.top = buffer.top;
  view.stride = buffer.stride;
  view.width = buffer.width;
  view.height = buffer.height;
  view.bitsPerPixel = buffer.bitsPerPixel;
  view.palette = buffer.palette.empty() ? nullptr : buffer.palette.data();
  view.paletteSize = static_cast<int32_t>(buffer.palette.size());
  return view;
}
