#include "image/typed/ZcPixelRelease.h"

#include "foundation/ZcMemory.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcImage.h"

namespace zc_typed {

namespace {

PixelReleaseWatcher& Watcher() {
  static PixelReleaseWatcher watcher = nullptr;
  return watcher;
}

}  // namespace

void ClearPictureBytes(uint8_t* data, int64_t size) {
  if (data == nullptr || size <= 0) return;
  ZcSecureZero(data, static_cast<size_t>(size));
  if (Watcher() != nullptr) Watcher()(data, size);
}

void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc) {
  const bool section = bitmap != nullptr;
  if (owned || section) ClearPictureBytes(pixels, size);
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

PixelReleaseWatcher WatchPixelReleases(PixelReleaseWatcher watcher) {
  const PixelReleaseWatcher previous = Watcher();
  Watcher() = watcher;
  return previous;
}

}  // namespace zc_typed
