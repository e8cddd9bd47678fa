#include <algorithm>
#include <cstdint>

#include "image/core/ZcImage.h"

void ZcImage::CropToRect(const ZcRect& rect) {
  // CopyRect reads an unchanged source even where the two rectangles meet.
  CopyRect(*this, rect, ZcPoint{0, 0}, nullptr);
  const auto extent = [](int32_t first, int32_t last) {
    const int64_t n = static_cast<int64_t>(last) - first + 1;
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
  };
  Resize(extent(rect.left, rect.right), extent(rect.top, rect.bottom), true, 9,
         ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
}
