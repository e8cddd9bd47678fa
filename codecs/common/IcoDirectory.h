#pragma once
// The icon directory at the start of a Windows icon file: six bytes
// (reserved, type, entry count) and one 16-byte entry per image, and the
// choice of the one image the reader decodes.

#include <cstdint>

class ZcStream;

struct IcoDirectoryEntry {
  uint32_t width = 0;       // the width byte, 0 read as 256
  uint32_t height = 0;      // the height byte, 0 read as 256
  uint32_t colourCount = 0;  // 0 in the file counts as 256
  uint8_t reserved = 0;
  uint16_t planes = 0;       // 0 in the file counts as 1
  uint16_t bitCount = 0;     // 0 in the file counts as 8
  uint32_t bytesInResource = 0;
  uint32_t imageOffset = 0;
};

// The rows of a bitmap entry whose header gives `headerWidth` and
// `headerHeight`: the header's height counts the XOR rows and the AND rows,
// or the rows alone. The directory's height field tells which, where the
// directory describes the bitmap (gives its width) and its height is one of
// the two (a 32 x 16 entry's doubled height equals its width); otherwise a
// height equal to the width is a square entry's own.
int64_t IcoBitmapRows(int32_t headerWidth, int32_t headerHeight, const IcoDirectoryEntry& entry);

// Whether `entry` replaces `best`: a greater width; else at equal width more
// planes; else at equal width and planes more colours or more bits. Equal
// entries keep the first.
bool IcoEntryIsBetter(const IcoDirectoryEntry& entry, const IcoDirectoryEntry& best);

// Reads one 16-byte entry of the directory at the stream's position
// (little-endian).
IcoDirectoryEntry ReadIcoDirectoryEntry(ZcStream& stream);

// Reads the directory's type and entry count (the stream stands after the
// reserved field, little-endian) and every entry it counts, while the stream
// holds the whole of the next (an entry cut short has no image offset to go
// by), and answers the best of them in `best`. False when no entry was read.
// Each entry costs the file its 16 bytes and is compared as it is read, so
// no count needs a limit.
bool ReadIcoDirectory(ZcStream& stream, IcoDirectoryEntry& best);
