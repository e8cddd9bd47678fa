#pragma once
// ZcScratchImageCache: the scratch images of rich texts that have ended,
// kept for the next rich text that needs one, so that windows redrawn over
// and over do not make a new offscreen image each time.
//
// Six entries, each empty or holding one image (one image may stand in two
// entries: duplicated rich texts share theirs). Taking is first fit, not
// best fit; an image offered to a full cache replaces the first narrower one
// that is not taller, or is dropped. An image offered is cleared first: it
// held the white-on-black masks of someone's text.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"

class ZcScratchImageCache {
 public:
  static constexpr int32_t kEntries = 6;

  ZcScratchImageCache() = default;
  ZcScratchImageCache(const ZcScratchImageCache&) = delete;
  ZcScratchImageCache& operator=(const ZcScratchImageCache&) = delete;
  // Releases the entries from the last to the first.
  ~ZcScratchImageCache();

  // The first entry whose image is at least width x height at `bitsPerPixel`
  // (which the entry gives up), else a new offscreen image of exactly that
  // size. Pixels are as they were left.
  ZcPtr<ZcImage> Acquire(int32_t width, int32_t height, int32_t bitsPerPixel);
  // Clears `image` and keeps it in the first empty entry, else in place of
  // the first entry narrower than it and not taller, else drops it. `image`
  // is null afterwards.
  void Release(ZcPtr<ZcImage>& image);

  // Entry 0 to 5, for looking at the cache and putting it back in tests.
  ZcPtr<ZcImage>& Entry(int32_t index) { return m_Entries[index]; }

 private:
  ZcPtr<ZcImage> m_Entries[kEntries];
};

// The same on the rich-text module's cache.
ZcPtr<ZcImage> AcquireScratchImage(int32_t width, int32_t height, int32_t bitsPerPixel);
void ReleaseScratchImage(ZcPtr<ZcImage>& image);
