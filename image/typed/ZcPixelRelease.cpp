#include "image/typed/ZcPixelRelease.h"

#include "foundation/ZcMemory.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace zc_typed {

void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc) {
  const bool section = bitmap != nullptr;
  if ((owned || section) && size > 0) ClearPictureBytes(pixels, static_cast<size_t>(size));
  if (owned && pixels != nullptr) ZcMemory::Free(pixels);
  if (bitmap != nullptr || dc != nullptr) ReleaseOffscreen(bitmap, dc);
}

}  // namespace zc_typed
