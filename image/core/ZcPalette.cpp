/*
 * Looks colours up in a table of 256 entries, tests the table and fills it. The count is stored
 * just as given, and the loops that depend on it take their bound from Used, which cuts it to 0 ..
 * 256, so a count out of range cannot lead them past the array. A 16-bit colour is narrowed to 8
 * bits and then goes through the same nearest-entry search as an 8-bit one.
 */
#include "image/core/ZcPalette.h"

#include <cstdlib>

#include "foundation/ZcNumeric.h"
#include "image/core/ZcNamedColors.h"

namespace {

// The entries a palette of `count` holds, limited to the table.
int32_t Used(int32_t count) { return ClampInt(count, 0, ZcPalette::kEntries); }

ZcRgba32Pixel TruncatedEntry(const ZcRgbaFloats& color) {
  ZcRgba32Pixel out;
  out.FromRgbaFloatsTruncated(color);
  return out;
}

}  // namespace

ZcPalette ZcPalette::FromEntries(const ZcRgba32Pixel* from, int32_t count) {
  ZcPalette palette;
  palette.count = count;
  for (int32_t i = 0; i < Used(count); ++i) palette.entries[i] = from[i];
  return palette;
}

int32_t ZcPalette::SetCount(int32_t n) {
  const int32_t previous = count;
  count = n;
  return previous;
}

int32_t ZcPalette::NearestIndex(const ZcRgba32Pixel& color) const {
  // Every pixel written into a palette image comes through here: integer
  // sums only, and the scan ends at an exact match.
  const int32_t used = Used(count);
  const int32_t blue = color.blue;
  const int32_t green = color.green;
  const int32_t red = color.red;
  // The largest possible distance is 3 * 255 = 765, so 9999 loses to the first entry looked at;
  // the strict comparison below then keeps the lowest index among equals.
  int32_t best = 9999;
  int32_t result = 0;
  for (int32_t i = 0; i < used && best > 0; ++i) {
    const ZcRgba32Pixel& entry = entries[i];
    const int32_t d = std::abs(blue - entry.blue) + std::abs(red - entry.red) + std::abs(green - entry.green);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

bool ZcPalette::IsGrayRamp() const {
  const int32_t used = Used(count);
  const int32_t divisor = NonZero(count - 1);
  for (int32_t i = 0; i < used; ++i) {
    // With 16 entries the divisor is 15 and entry 1 must hold 255 / 15 = 17; with 3 entries the
    // middle level truncates to 127. An empty palette never gets here and counts as a ramp.
    const int32_t level = i * 255 / divisor;
    const ZcRgba32Pixel& entry = entries[i];
    if (entry.red != level || entry.green != level || entry.blue != level) return false;
  }
  return true;
}

bool ZcPalette::UsesAlpha() const {
  for (int32_t i = 0; i < Used(count); ++i) {
    if (entries[i].alpha != 255) return true;
  }
  return false;
}

bool ZcPalette::Equals(const ZcPalette& other) const {
  if (count != other.count) return false;
  for (int32_t i = 0; i < Used(count); ++i) {
    if (!entries[i].Equals(other.entries[i])) return false;
  }
  return true;
}

void ZcPalette::BuildColorCube(int32_t n) {
  entries[0] = TruncatedEntry(ZcRgbaFloats{1.0f, 1.0f, 1.0f, 1.0f});
  entries[1] = TruncatedEntry(ColorBlack);
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t g = 0; g < 6; ++g) {
      for (int32_t b = 0; b < 6; ++b) {
        // For r = 1, g = 2, b = 3 this is entry 2 + 36 + 12 + 3 = 53, with red 51, green 102 and
        // blue 153.
        ZcRgba32Pixel& entry = entries[2 + 36 * r + 6 * g + b];
        entry.blue = static_cast<uint8_t>(255 * b / 5);
        entry.green = static_cast<uint8_t>(255 * g / 5);
        entry.red = static_cast<uint8_t>(255 * r / 5);
        entry.alpha = 255;
      }
    }
  }
  // The whole cube is written whatever n is; n only sets how many entries the searches and tests
  // look at.
  count = n;
}

void ZcPalette::Assign(const ZcPalette& other) {
  count = other.count;
  for (int32_t i = 0; i < Used(count); ++i) entries[i] = other.entries[i];
}

ZcPalette& ZcPalette::CopyAll(const ZcPalette& other) {
  for (int32_t i = 0; i < kEntries; ++i) entries[i] = other.entries[i];
  count = other.count;
  return *this;
}

ZcRgba64Pixel ZcPalette::IndexToColor(uint8_t index) const {
  ZcRgba64Pixel out;
  entries[index].ToRgba64(out);
  return out;
}

int32_t ZcPalette::ColorToIndex(const ZcRgba64Pixel& color) const {
  ZcRgba32Pixel narrow;
  narrow.FromRgba64(color);
  return NearestIndex(narrow);
}
