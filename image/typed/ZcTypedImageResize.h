#pragma once
// ZcTypedImage<P>::Resize and the offscreen duplicate: written
// once for every pixel type. Included through ZcTypedImageDefinitions.h only.

#include "foundation/ZcDebug.h"
#include "image/core/ZcOffscreen.h"
#include "image/typed/ZcOffscreenImage.h"
#include "image/typed/ZcTypedImage.h"

template <typename P>
bool ZcTypedImage<P>::Resize(int32_t width, int32_t height, bool keepContent, uint8_t mode,
                             const ZcRgbaFloats& fill) {
  if (pixels == nullptr) return false;
  const int32_t w = width < 1 ? 1 : width;
  const int32_t h = height < 1 ? 1 : height;
  const int32_t oldWidth = m_Width;
  const int32_t oldHeight = m_Height;
  if (w == oldWidth && h == oldHeight) return true;
  const bool offscreen = m_OffscreenBitmap != nullptr;
  const bool grows = w > oldWidth || h > oldHeight;
  if (!ownsPixels && keepContent && mode != 9 && grows)
    ZcAssert(false, "Attempt to enlarge a bitmap not owned by image.");

  const int32_t bits = GetBitsPerPixel();
  const int64_t newRowBytes = (static_cast<int64_t>(bits) * w + 31) / 32 * 4;
  const int64_t newBytes = ZcSizeProduct(newRowBytes, h);
  const bool fits = newRowBytes <= rowBytes && static_cast<int64_t>(h) * rowBytes <= bufferSize;
  // A caller's buffer serves every size it holds; a larger one moves the
  // image to memory of its own rather than writing past the caller's.
  const bool callerBuffer = !ownsPixels && !offscreen;
  bool inPlace = (fits && (callerBuffer || mode == 9 || !keepContent)) ||
                 (ownsPixels && !keepContent && newBytes >= 0 && newBytes <= bufferSize);
  if (offscreen && grows) inPlace = false;

  // The working copy holds the old pixels while the memory changes; without
  // it the image stays as it was (the clone has said why).
  ZcPtr<ZcImage> copy;
  if (keepContent && (!inPlace || (!ownsPixels && mode != 9))) {
    copy = ZcPtr<ZcImage>::Adopt(CloneImage(true, 0, 0));
    if (copy == nullptr) return false;
  }

  if (inPlace) {
    if (ownsPixels && !keepContent) rowBytes = static_cast<int32_t>(newRowBytes);
  } else if (!offscreen) {
    // 10 % more than needed, so that later growth may stay in place.
    const double margin = static_cast<double>(h) * 1.1 * static_cast<double>(newRowBytes);
    const int64_t size = newBytes < 0 || margin >= 9.0e18 ? -1 : static_cast<int64_t>(margin);
    if (!ZcCheckAllocation(size, kZcUnknownInput, ZcAllocationKind::kMemory)) return false;
    auto* block = static_cast<uint8_t*>(ZcMemory::Alloc(size));
    if (block == nullptr) {
      ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
      return false;
    }
    zc_typed::ReleasePixelMemory(pixels, bufferSize, ownsPixels, m_OffscreenBitmap, m_OffscreenDc);
    pixels = block;
    ownsPixels = true;
    bufferSize = size;
    rowBytes = static_cast<int32_t>(newRowBytes);
  } else {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    void* sectionBits = NewOffscreenSection(w, h, bitmap, dc);
    if (sectionBits == nullptr) return false;
    zc_typed::ReleasePixelMemory(pixels, bufferSize, ownsPixels, m_OffscreenBitmap, m_OffscreenDc);
    m_OffscreenBitmap = bitmap;
    m_OffscreenDc = dc;
    pixels = static_cast<uint8_t*>(sectionBits);
    rowBytes = static_cast<int32_t>(newRowBytes);
    bufferSize = newBytes;
  }

  m_Width = w;
  m_Height = h;
  CarryRegion(oldWidth, oldHeight);
  MarkPixelsChanged();

  if (copy != nullptr) {
    FillRegion(fill);
    if (mode == 9) {
      CopyContentsFrom(*copy);
    } else {
      ResampleRect(*copy, ZcRect{0, 0, oldWidth - 1, oldHeight - 1}, ZcRect{0, 0, w - 1, h - 1}, mode, nullptr);
    }
  } else if (keepContent) {
    FillUncovered(oldWidth, oldHeight, fill);
  }
  ResetRegion();
  return true;
}

template <typename P>
void* ZcTypedImage<P>::NewOffscreenSection(int32_t width, int32_t height, HBITMAP& bitmap, HDC& dc) {
  void* bits = CreateOffscreenBitmap(width, height, Traits::kBitsPerPixel, bitmap, dc, nullptr);
  if (dc == nullptr) ZcDebugReport("CreateOffscreen failed on deviceContext", 0);
  if (bitmap == nullptr) ZcDebugReport("CreateOffscreen failed on bitmap", 0);
  if (bits == nullptr) {
    ReleaseOffscreen(bitmap, dc);
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kMemory), ZcString(), 1);
  }
  return bits;
}

template <typename P>
ZcImage* ZcTypedImage<P>::DuplicateOffscreen() {
  ZcPtr<ZcImage> copy;
  if (m_OffscreenBitmap != nullptr) {
    copy = CreateOffscreenImage(m_Width, m_Height, GetBitsPerPixel());
  } else {
    copy = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<P>(m_Width, m_Height));
  }
  ZcString message;
  if (copy == nullptr || !copy->CheckValid(message)) {
    ShowMessage(ZcAllocationFailureTitle(ZcAllocationKind::kImage), message, 1);
    return nullptr;
  }
  copy->CopyContentsFrom(*this);
  copy->TakeResolutionOf(*this);
  copy->SetRegion(GetRegion());
  copy->SetDescription(m_Description);
  copy->SetAuthor(m_Author);
  copy->alphaInUse = alphaInUse;
  ZcImage* result = copy.Get();
  result->AddRef();
  return result;
}
