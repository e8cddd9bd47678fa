#pragma once
// ZcPalette: the 256-entry colour table of the palette images, entries in
// ZcRgba32Pixel order, with the number of entries in use. A plain value:
// the palette images embed one, and the codecs hold a file's colour map in
// one.

#include <cstdint>

#include "image/core/ZcColorPixels.h"
#include "image/core/ZcRgba32Pixel.h"

struct ZcPalette {
  static constexpr int32_t kEntries = 256;

  // Entries not filled in read as all zero.
  ZcRgba32Pixel entries[kEntries];
  int32_t count = kEntries;

  // The first `count` entries of `from` (none for a count of 0 or less) and
  // that count. Callers keep the count within 0 .. 256.
  static ZcPalette FromEntries(const ZcRgba32Pixel* from, int32_t count);

  // Answers the previous count.
  int32_t SetCount(int32_t n);
  int32_t GetCount() const { return count; }

  // The index of the entry nearest to the colour in |dR| + |dG| + |dB|
  // (alpha not compared): the lowest such index, the search ending at the
  // first exact match. Never the count or above; 0 for an empty palette.
  int32_t NearestIndex(const ZcRgba32Pixel& color) const;
  // Whether every entry below the count holds i * 255 / (count - 1) in red,
  // green and blue (divisor 1 for a single entry); alpha is not looked at.
  bool IsGrayRamp() const;
  // Whether an entry below the count has an alpha other than 255.
  bool UsesAlpha() const;
  // Equal counts and equal entries, all four bytes, below the count.
  bool Equals(const ZcPalette& other) const;
  // Entry 0 opaque white, entry 1 opaque black, entries 2 to 217 the
  // 6 x 6 x 6 cube of levels 0, 51, ..., 255 (red outermost, blue
  // innermost); the count becomes `n` and entries 218 on keep their values.
  void BuildColorCube(int32_t n);
  // The other's count and its entries below that count; the entries above
  // keep their values.
  void Assign(const ZcPalette& other);
  // All 256 entries and the count.
  ZcPalette& CopyAll(const ZcPalette& other);
  // The entry at the index (any of 0 .. 255, whatever the count), each byte
  // widened by 257.
  ZcRgba64Pixel IndexToColor(uint8_t index) const;
  // The nearest entry to the colour's high bytes.
  int32_t ColorToIndex(const ZcRgba64Pixel& color) const;
};
