/*
 * Recycles offscreen images through a fixed array of entries: Acquire moves a fitting image out to
 * the caller, and Release moves it back in. The free functions do the same on the module's cache,
 * and create or drop images directly once the module answers null.
 */
#include "text/ZcScratchImageCache.h"

#include <utility>

#include "image/typed/ZcOffscreenImage.h"
#include "text/ZcRichTextModule.h"

namespace {

void SizeOf(ZcImage& image, int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  image.GetSize(width, height);
}

}  // namespace

ZcScratchImageCache::~ZcScratchImageCache() {
  for (int32_t i = kEntries - 1; i >= 0; --i) m_Entries[i].Reset();
}

ZcPtr<ZcImage> ZcScratchImageCache::Acquire(int32_t width, int32_t height, int32_t bitsPerPixel) {
  for (ZcPtr<ZcImage>& entry : m_Entries) {
    ZcImage* image = entry.Get();
    if (image == nullptr) continue;
    int32_t w = 0;
    int32_t h = 0;
    SizeOf(*image, w, h);
    if (w >= width && h >= height && image->GetBitsPerPixel() == bitsPerPixel) return std::move(entry);
  }
  return CreateOffscreenImage(width, height, bitsPerPixel);
}

void ZcScratchImageCache::Release(ZcPtr<ZcImage>& image) {
  // Taking the pointer over at once leaves the caller's null on every path; an image no entry
  // takes is let go when `offered` ends.
  ZcPtr<ZcImage> offered = std::move(image);
  ZcImage* held = offered.Get();
  if (held == nullptr) return;
  held->Clear();
  for (ZcPtr<ZcImage>& entry : m_Entries) {
    if (entry.Get() == nullptr) {
      entry = std::move(offered);
      return;
    }
  }
  int32_t width = 0;
  int32_t height = 0;
  SizeOf(*held, width, height);
  // Reached only when all entries are full. An offered 300x50 image replaces a 200x50 one, but not
  // 200x60, which is taller, nor 300x40, which is as wide.
  for (ZcPtr<ZcImage>& entry : m_Entries) {
    int32_t w = 0;
    int32_t h = 0;
    if (ZcImage* kept = entry.Get()) SizeOf(*kept, w, h);
    if (w < width && h <= height) {
      entry = std::move(offered);
      return;
    }
  }
}

ZcPtr<ZcImage> AcquireScratchImage(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (ZcRichTextModule* module = ZcRichTextModule::Get()) {
    return module->scratchImages.Acquire(width, height, bitsPerPixel);
  }
  return CreateOffscreenImage(width, height, bitsPerPixel);
}

void ReleaseScratchImage(ZcPtr<ZcImage>& image) {
  if (ZcRichTextModule* module = ZcRichTextModule::Get()) {
    module->scratchImages.Release(image);
    return;
  }
  // At exit, after the cache has gone: cleared and dropped.
  if (ZcImage* held = image.Get()) held->Clear();
  image.Reset();
}
