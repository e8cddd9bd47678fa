#pragma once
// Giving back a typed image's pixel memory. Decrypted pictures pass through
// typed images (clones, resizes, turns) and freed memory keeps its bytes, so
// every buffer an image owns, and every bitmap section it adopted, is
// cleared before it goes, through the picture memory's clearing step
// (image/core/ZcPictureMemory.h, whose watcher the tests use). A caller's
// buffer is the caller's to clear.

#include <cstddef>
#include <cstdint>

#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcPictureMemory.h"
#include "platform/win32/WinTypes.h"

namespace zc_typed {

// The one release step of a typed image's memory: `size` bytes at `pixels`
// are cleared when the image owns them or they are the bitmap section
// `bitmap`; an owned block is then freed, and the section and its context
// are deleted (both handles cleared). Null pixels or a size of 0 clear
// nothing.
//
// The bytes from `zerosFrom` on (where it is below `size`), which the
// image's maker left as the memory came, zero, are cleared page by page
// only where a page holds a byte that is not zero: they are read, not
// written, so that a page nothing wrote is never made (a fresh mapping
// reads as the kernel's one page of zeros) and the clearing follows what
// the picture held. The bytes themselves are looked at, so a page written
// after all is cleared all the same.
void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc,
                        int64_t zerosFrom = INT64_MAX);

// Working memory of `count` values of T that a pixel operation fills from a
// picture (the row sums of a box mean): zero-filled, had through the
// program's size check without an alert, and cleared like an image's own
// pixels when it goes. Holds nothing (Data() null) when it cannot be had;
// the caller then takes a way that needs none.
template <typename T>
class PixelWork {
 public:
  explicit PixelWork(int64_t count) {
    const int64_t bytes = ZcSizeProduct(count, static_cast<int64_t>(sizeof(T)));
    if (ZcJudgeAllocation(bytes, kZcUnknownInput) == ZcAllocationVerdict::kAllowed) {
      m_Block = NewPictureBlock(static_cast<size_t>(bytes));
    }
  }

  T* Data() const { return reinterpret_cast<T*>(m_Block.get()); }
  T& operator[](size_t index) const { return Data()[index]; }

 private:
  ZcPictureBlock m_Block;
};

}  // namespace zc_typed
