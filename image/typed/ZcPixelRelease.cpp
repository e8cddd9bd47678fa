#include "image/typed/ZcPixelRelease.h"

#include "foundation/ZcMemory.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace zc_typed {

void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc) {
  const bool section = bitmap != nullptr;
  if ((owned || section) && size > 0) ClearPictureBytes(pixels, static_cast<size_t>(size));
  if (owned && pixels != nullptr) ZcMemory::Free(pixels);
  if (bitmap != nullptr || dc != nullptr) ReleaseOffscreen(bitmap, dc);
}

uint8_t* TakePixelWorkMemory(int64_t bytes) {
  if (ZcJudgeAllocation(bytes, kZcUnknownInput) != ZcAllocationVerdict::kAllowed) return nullptr;
  return static_cast<uint8_t*>(ZcMemory::Alloc(bytes));
}

void GivePixelWorkMemoryBack(uint8_t* data, int64_t bytes) {
  HBITMAP noBitmap = nullptr;
  HDC noDc = nullptr;
  ReleasePixelMemory(data, bytes, true, noBitmap, noDc);
}

}  // namespace zc_typed
