/*
 * Expands the strip row by row from one input buffer that carries on across rows, so even bytes a
 * row has no room for must be consumed.
 */
#include "codecs/common/TiffPackBits.h"

#include <algorithm>
#include <cstring>

TiffStripResult TiffPackBitsDecode(const TiffStrip& strip, uint8_t* output, int32_t rows, size_t rowBytes,
                                   size_t stride) {
  TiffInputBuffer input(strip);
  if (!input.Start()) return TiffStripResult{0, true};
  size_t written = 0;
  bool codesDamaged = false;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* row = output + static_cast<size_t>(r) * stride;
    size_t position = 0;
    // Header 128 matches neither branch below: it uses up one input byte and leaves position
    // unchanged.
    while (position < rowBytes) {
      uint8_t header = 0;
      if (!input.Take(header)) return TiffStripResult{written, false, codesDamaged};
      if (header < 128) {
        // The bytes of a literal past the row's end are read and dropped.
        const size_t length = header + 1u;
        const size_t kept = std::min(length, rowBytes - position);
        codesDamaged = codesDamaged || kept < length;
        const size_t copied = input.Take(row + position, kept);
        written += copied;
        // A short count from either call ends the decoding, with the bytes already copied still
        // counted in written.
        if (copied < kept || input.Skip(length - kept) < length - kept) {
          return TiffStripResult{written, false, codesDamaged};
        }
        position += kept;
      } else if (header > 128) {
        uint8_t byte = 0;
        if (!input.Take(byte)) return TiffStripResult{written, false, codesDamaged};
        // Header 254 asks for 257 - 254 = 3 copies; with 2 bytes left in the row, 2 are stored and
        // codesDamaged is set.
        const size_t run = std::min<size_t>(257 - header, rowBytes - position);
        codesDamaged = codesDamaged || run < 257u - header;
        std::memset(row + position, byte, run);
        written += run;
        position += run;
      }
    }
  }
  return TiffStripResult{written, false, codesDamaged};
}
