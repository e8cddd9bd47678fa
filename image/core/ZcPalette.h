#pragma once
// ZcPalette: the 256-entry colour table of the palette images, entries in
// ZcRgba32Pixel order, with the number of entries in use.

#include <cstdint>

#include "image/core/ZcRgba32Pixel.h"

struct ZcPalette {
  static constexpr int32_t kEntries = 256;

  // Entries not filled in read as all zero.
  ZcRgba32Pixel entries[kEntries];
  int32_t count = kEntries;

  // Whether every entry below the count holds i * 255 / (count - 1) in red,
  // green and blue (divisor 1 for a single entry); alpha is not looked at.
  bool IsGrayRamp() const;
  // Equal counts and equal entries, all four bytes, below the count.
  bool Equals(const ZcPalette& other) const;
};
