#pragma once
// ColourTableIndices: the one rule for pictures whose pixels are indices
// into a colour table the file gives (bitmaps and icons, Targa, ILBM, PNG
// and GIF). An index the table does not hold names no colour of the file:
// its pixel is left out, the picture keeping what it held there (what a new
// picture holds, or what the reader's fill or an earlier frame put there),
// never shown as a grey level, as black or as another entry; and the
// picture is partial, as a cut file's is, so its reader answers false with
// it. Every such reader's indices are 8 bits wide.

#include <cstddef>
#include <cstdint>

class ColourTableIndices {
 public:
  // A table of `count` entries for the indices `first` to first + count - 1
  // (a Targa map may start past 0); indices past 255 are never held.
  explicit ColourTableIndices(int64_t count, int64_t first = 0);

  // Adds the entries `first` to first + count - 1: colours the reader
  // derives from the table (ILBM's half-bright half), or an index the file
  // itself says shows nothing (GIF's transparent one).
  void AddEntries(int64_t first, int64_t count);

  // Whether `index` names an entry; when it does not, the picture is
  // partial from now on.
  bool Holds(uint32_t index) {
    if (index < kIndices && m_Held[index]) return true;
    m_PixelsLeftOut = true;
    return false;
  }

  // Whether every one of `count` indices names an entry (each that does not
  // makes the picture partial).
  bool HoldsAll(const uint8_t* indices, size_t count);

  // Each of `count` indices that names no entry becomes `leftOut`, the
  // value that shows nothing where it is stored (the picture's own, or a
  // transparent index); answers whether any did.
  bool LeaveOut(uint8_t* indices, size_t count, uint8_t leftOut);

  // Whether a pixel was left out: the picture is partial.
  bool PixelsLeftOut() const { return m_PixelsLeftOut; }

 private:
  static constexpr uint32_t kIndices = 256;
  bool m_Held[kIndices] = {};
  bool m_PixelsLeftOut = false;
};
