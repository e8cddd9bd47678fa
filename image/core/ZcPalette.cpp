#include "image/core/ZcPalette.h"

#include "foundation/ZcNumeric.h"

namespace {

// The entries a palette of `count` holds, limited to the table.
int32_t Used(int32_t count) { return ClampInt(count, 0, ZcPalette::kEntries); }

}  // namespace

bool ZcPalette::IsGrayRamp() const {
  const int32_t used = Used(count);
  const int32_t divisor = NonZero(count - 1);
  for (int32_t i = 0; i < used; ++i) {
    const int32_t level = i * 255 / divisor;
    const ZcRgba32Pixel& entry = entries[i];
    if (entry.red != level || entry.green != level || entry.blue != level) return false;
  }
  return true;
}

bool ZcPalette::Equals(const ZcPalette& other) const {
  if (count != other.count) return false;
  for (int32_t i = 0; i < Used(count); ++i) {
    if (!entries[i].Equals(other.entries[i])) return false;
  }
  return true;
}
