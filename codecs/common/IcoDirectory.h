#pragma once
// The icon directory at the start of a Windows icon file: six bytes
// (reserved, type, entry count) and one 16-byte entry per image, and the
// choice of the one image the reader decodes.

#include <cstdint>

class ZcStream;

struct IcoDirectoryEntry {
  uint32_t width = 0;       // the width byte, 0 read as 256
  uint8_t height = 0;
  uint32_t colourCount = 0;  // 0 in the file counts as 256
  uint8_t reserved = 0;
  uint16_t planes = 0;       // 0 in the file counts as 1
  uint16_t bitCount = 0;     // 0 in the file counts as 8
  uint32_t bytesInResource = 0;
  uint32_t imageOffset = 0;
};

// Directory entries compared; later ones are never read.
constexpr uint16_t kIcoEntriesCompared = 10;

// Whether `entry` replaces `best`: a greater width; else at equal width more
// planes; else at equal width and planes more colours or more bits. Equal
// entries keep the first.
bool IcoEntryIsBetter(const IcoDirectoryEntry& entry, const IcoDirectoryEntry& best);

// Reads the directory's type and entry count (the stream stands after the
// reserved field, little-endian) and its first ten entries at most, while
// the stream holds more, and answers the best of them in `best`. False when
// no entry was read.
bool ReadIcoDirectory(ZcStream& stream, IcoDirectoryEntry& best);
