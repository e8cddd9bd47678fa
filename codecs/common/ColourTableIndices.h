#pragma once
// ColourTableIndices: the one rule for pictures whose pixels are indices
// into a colour table the file gives (bitmaps and icons, Targa, ILBM, PNG
// and GIF). An index the table does not hold names no colour of the file:
// its pixel is left out, transparent, never shown as a grey level, as black
// or as another entry (a picture of indices stores it as an index whose
// entry the reader makes transparent; a picture of colours keeps it clear;
// one without alpha, a bitmap made grey, keeps it black); and the picture is
// partial, as a cut file's is, so its reader answers false with it. Every
// such reader's indices are 8 bits wide.

#include <cstddef>
#include <cstdint>

struct ZcPalette;

class ColourTableIndices {
 public:
  // A table of `count` entries for the indices `first` to first + count - 1
  // (a Targa map may start past 0); indices past 255 are never held.
  explicit ColourTableIndices(int64_t count, int64_t first = 0);

  // Adds the entries `first` to first + count - 1: colours the reader
  // derives from the table (ILBM's half-bright half), or an index the file
  // itself says shows nothing (GIF's transparent one).
  void AddEntries(int64_t first, int64_t count);

  // Whether `index` names an entry.
  bool Holds(uint32_t index) const { return index < kIndices && m_Held[index]; }

  // Takes the pixel of `index`: true when it names an entry; when it does
  // not, the pixel is left out and the picture partial from now on.
  bool TakePixel(uint32_t index) {
    if (Holds(index)) return true;
    m_PixelsLeftOut = true;
    return false;
  }

  // Takes `count` pixels: whether every one names an entry (each that does
  // not makes the picture partial).
  bool TakePixels(const uint8_t* indices, size_t count);

  // The index a picture of indices stores a left-out pixel as: the first
  // the table does not hold (0 where it holds every one, when no pixel can
  // be left out).
  uint8_t LeftOutIndex() const;

  // Each of `count` indices that names no entry becomes `leftOut`, the
  // value that shows nothing where it is stored (LeftOutIndex, or a
  // transparent index); answers whether any did.
  bool LeaveOut(uint8_t* indices, size_t count, uint8_t leftOut);

  // Once a pixel was left out, makes the entry of LeftOutIndex in the
  // palette of a picture of indices transparent, so that the pixels stored
  // there show nothing.
  void ClearLeftOutEntry(ZcPalette& palette) const;

  // Whether a pixel was left out: the picture is partial.
  bool PixelsLeftOut() const { return m_PixelsLeftOut; }

 private:
  static constexpr uint32_t kIndices = 256;
  bool m_Held[kIndices] = {};
  bool m_PixelsLeftOut = false;
};
