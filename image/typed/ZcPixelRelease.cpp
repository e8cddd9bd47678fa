#include "image/typed/ZcPixelRelease.h"

#include <algorithm>
#include <cstring>

#include "foundation/ZcMemory.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPictureMemory.h"

namespace zc_typed {

namespace {

// Clears the pages of `size` bytes at `data` that hold a byte other than
// zero, each run of such pages in one step.
void ClearPagesNotZero(uint8_t* data, int64_t size) {
  static const uint8_t kZeroPage[4096] = {};
  constexpr int64_t kPage = sizeof kZeroPage;
  int64_t run = -1;  // the start of the run of pages to clear, if any
  for (int64_t at = 0; at < size; at += kPage) {
    const auto length = static_cast<size_t>(std::min(kPage, size - at));
    const bool zero = std::memcmp(data + at, kZeroPage, length) == 0;
    if (!zero && run < 0) run = at;
    if (zero && run >= 0) {
      ClearPictureBytes(data + run, static_cast<size_t>(at - run));
      run = -1;
    }
  }
  if (run >= 0) ClearPictureBytes(data + run, static_cast<size_t>(size - run));
}

}  // namespace

void ReleasePixelMemory(uint8_t* pixels, int64_t size, bool owned, HBITMAP& bitmap, HDC& dc, int64_t zerosFrom) {
  const bool section = bitmap != nullptr;
  if ((owned || section) && size > 0 && pixels != nullptr) {
    const int64_t written = std::clamp<int64_t>(zerosFrom, 0, size);
    ClearPictureBytes(pixels, static_cast<size_t>(written));
    ClearPagesNotZero(pixels + written, size - written);
  }
  if (owned && pixels != nullptr) ZcMemory::Free(pixels);
  if (bitmap != nullptr || dc != nullptr) ReleaseOffscreen(bitmap, dc);
}

}  // namespace zc_typed
