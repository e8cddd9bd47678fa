/*
 * Keeps one flag for each 8-bit index and one for the picture, which stays set once a pixel is
 * left out. LeftOutIndex is worked out afresh from the flags, so entries added after pixels were
 * stored could change it.
 */
#include "codecs/common/ColourTableIndices.h"

#include <algorithm>

#include "image/core/ZcPalette.h"

ColourTableIndices::ColourTableIndices(int64_t count, int64_t first) { AddEntries(first, count); }

void ColourTableIndices::AddEntries(int64_t first, int64_t count) {
  const int64_t begin = std::clamp<int64_t>(first, 0, kIndices);
  // The cap lets a huge count add at most 256 to `first`. First -3 with count 5 marks 0 and 1.
  const int64_t end = count > 0 ? std::clamp<int64_t>(first + std::min<int64_t>(count, kIndices), 0, kIndices) : begin;
  std::fill(m_Held + begin, m_Held + std::max(begin, end), true);
}

bool ColourTableIndices::TakePixels(const uint8_t* indices, size_t count) {
  bool all = true;
  for (size_t i = 0; i < count; ++i) all = m_Held[indices[i]] && all;
  if (!all) m_PixelsLeftOut = true;
  return all;
}

bool ColourTableIndices::LeaveOut(uint8_t* indices, size_t count, uint8_t leftOut) {
  bool any = false;
  for (size_t i = 0; i < count; ++i) {
    if (m_Held[indices[i]]) continue;
    indices[i] = leftOut;
    any = true;
  }
  if (any) m_PixelsLeftOut = true;
  return any;
}

uint8_t ColourTableIndices::LeftOutIndex() const {
  const bool* unheld = std::find(m_Held, m_Held + kIndices, false);
  return unheld == m_Held + kIndices ? 0 : static_cast<uint8_t>(unheld - m_Held);
}

void ColourTableIndices::ClearLeftOutEntry(ZcPalette& palette) const {
  if (m_PixelsLeftOut) palette.entries[LeftOutIndex()] = ZcRgba32Pixel();
}
