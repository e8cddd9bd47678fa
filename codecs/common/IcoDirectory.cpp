/*
 * Reads an icon directory in one pass while keeping a single best entry, and works out a bitmap's
 * rows from its header and such an entry. ReadIcoDirectory takes the entries in file order and
 * lets IcoEntryIsBetter decide whether each replaces the best so far.
 */
#include "codecs/common/IcoDirectory.h"

#include <cstdlib>

#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcStream.h"

namespace {

constexpr int64_t kIcoEntryBytes = 16;

}  // namespace

int64_t IcoBitmapRows(int32_t headerWidth, int32_t headerHeight, const IcoDirectoryEntry& entry) {
  // Widened first, as the lowest 32-bit value has no positive 32-bit counterpart.
  const int64_t height = std::llabs(static_cast<int64_t>(headerHeight));
  if (entry.width == static_cast<uint32_t>(headerWidth)) {
    if (height == 2 * int64_t{entry.height}) return entry.height;
    if (height == entry.height) return height;
  }
  // A 32 x 64 header gives 32 rows here, a 32 x 32 one keeps its 32.
  return height == headerWidth ? height : height / 2;
}

// Height takes no part in the choice.
bool IcoEntryIsBetter(const IcoDirectoryEntry& entry, const IcoDirectoryEntry& best) {
  if (entry.width != best.width) return entry.width > best.width;
  if (entry.planes != best.planes) return entry.planes > best.planes;
  return entry.colourCount > best.colourCount || entry.bitCount > best.bitCount;
}

IcoDirectoryEntry ReadIcoDirectoryEntry(ZcStream& stream) {
  IcoDirectoryEntry entry;
  const uint8_t width = stream.ReadUChar();
  entry.width = width == 0 ? 256 : width;
  const uint8_t height = stream.ReadUChar();
  entry.height = height == 0 ? 256 : height;
  const uint8_t colours = stream.ReadUChar();
  entry.colourCount = colours == 0 ? 256 : colours;
  entry.reserved = stream.ReadUChar();
  entry.planes = stream.ReadUInt16();
  if (entry.planes == 0) entry.planes = 1;
  entry.bitCount = stream.ReadUInt16();
  if (entry.bitCount == 0) entry.bitCount = 8;
  entry.bytesInResource = stream.ReadUInt32();
  entry.imageOffset = stream.ReadUInt32();
  return entry;
}

bool ReadIcoDirectory(ZcStream& stream, IcoDirectoryEntry& best) {
  // Not checked, but it must be consumed to reach the count.
  stream.ReadUInt16();  // type
  const uint16_t count = stream.ReadUInt16();
  bool found = false;
  // A count of 5 with 40 bytes left reads two entries.
  for (uint16_t i = 0; i < count && StreamBytesLeft(stream) >= kIcoEntryBytes; ++i) {
    const IcoDirectoryEntry entry = ReadIcoDirectoryEntry(stream);
    // The first entry is taken without comparison, so what the caller left in `best` has no
    // influence.
    if (!found || IcoEntryIsBetter(entry, best)) best = entry;
    found = true;
  }
  return found;
}
