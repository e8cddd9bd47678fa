#include "codecs/common/ExifDirectory.h"

#include <cstring>
#include <vector>

#include "codecs/common/ExifTags.h"
#include "codecs/common/ExifWarning.h"

namespace {

constexpr uint32_t kHeaderSize = 16;  // length, "Exif" and two zeros, TIFF header
constexpr uint32_t kBlockStart = 8;   // the byte-order mark
constexpr uint32_t kEntrySize = 12;
// A next-directory offset less than this far past the block's end is the
// mark left where a thumbnail directory was cut off: passed over quietly.
constexpr uint64_t kCutDirectorySlack = 20;

// The place of an entry's value, or false (after the warning) when the entry
// is to be passed over.
bool PlaceEntry(const ExifBlock& block, uint32_t place, ExifEntry& entry) {
  entry.tag = ExifReadUInt16(block, place);
  entry.format = ExifReadUInt16(block, place + 2);
  if (entry.format == 0 || entry.format > kExifFormatCount) {
    ExifWarning("Illegal number format %d for tag %04x", entry.format, entry.tag);
    return false;
  }
  entry.byteCount = uint64_t{ExifReadUInt32(block, place + 4)} * kExifFormatSizes[entry.format];
  if (entry.byteCount <= 4) {
    entry.place = place + 8;
    return true;
  }
  const uint32_t offset = ExifReadUInt32(block, place + 8);
  if (!block.Holds(offset, entry.byteCount)) {
    ExifWarning("Illegal value pointer for tag %04x", entry.tag);
    return false;
  }
  entry.place = offset;
  return true;
}

// Follows a link to the directory at `target` while the block's link count
// allows; a link met with the count spent is passed over without a warning.
void FollowLink(ExifBlock& block, uint32_t target, ExifImageInfo& info) {
  if (block.linkCount >= kExifMaxLinks) return;
  ++block.linkCount;
  ExifProcessDirectory(block, target, info);
}

// The first four bytes of the value, whatever its format and count (a value
// of four bytes or fewer stands in the entry's four-byte field).
void FollowSubDirectory(ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info) {
  const uint32_t target = ExifReadUInt32(block, entry.place);
  if (target > block.length) {
    ExifWarning("Illegal exif or interop ofset directory link");
    return;
  }
  FollowLink(block, target, info);
}

void FollowNextDirectory(ExifBlock& block, uint32_t directoryEnd, ExifImageInfo& info) {
  if (!block.Holds(directoryEnd, 4)) return;
  const uint32_t next = ExifReadUInt32(block, directoryEnd);
  if (next == 0) return;
  if (next > block.length) {
    if (next >= uint64_t{block.length} + kCutDirectorySlack) ExifWarning("Illegal subdirectory link");
    return;
  }
  FollowLink(block, next, info);
}

// The section's bytes join those the record holds, so the places it keeps
// stay valid as long as the record: returns where the section begins there.
uint32_t HoldSection(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info) {
  auto held = std::make_shared<std::vector<uint8_t>>();
  if (info.ExifData) *held = *info.ExifData;
  const auto start = static_cast<uint32_t>(held->size());
  held->insert(held->end(), section, section + sectionLength);
  info.ExifData = held;
  return start;
}

}  // namespace

void ExifProcessDirectory(ExifBlock& block, uint32_t directory, ExifImageInfo& info) {
  if (!block.Holds(directory, 2)) {
    ExifWarning("Illegally sized directory");
    return;
  }
  const uint16_t entryCount = ExifReadUInt16(block, directory);
  // The next-directory offset may be cut off, wholly or by half, at the end
  // of the block.
  const uint64_t directoryEnd = uint64_t{directory} + 2 + uint64_t{kEntrySize} * entryCount;
  if (!block.Holds(directoryEnd, 4) && directoryEnd + 2 != block.length && directoryEnd != block.length) {
    ExifWarning("Illegally sized directory");
    return;
  }
  ExifDirectoryState state;
  for (uint32_t i = 0; i < entryCount; ++i) {
    ExifEntry entry;
    if (!PlaceEntry(block, directory + 2 + kEntrySize * i, entry)) continue;
    if (entry.tag == kExifTagExifOffset || entry.tag == kExifTagInteroperabilityOffset) {
      FollowSubDirectory(block, entry, info);
    } else {
      ExifInterpretTag(block, entry, info, state);
    }
  }
  FollowNextDirectory(block, static_cast<uint32_t>(directoryEnd), info);
}

void ExifParseHeader(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info) {
  if (sectionLength < kHeaderSize) {
    ExifWarning("Exif section too short");
    return;
  }
  if (std::memcmp(section + 2, "Exif\0\0", 6) != 0) {
    ExifWarning("Incorrect Exif header");
    return;
  }
  ExifBlock block;
  if (section[8] == 'I' && section[9] == 'I') {
    block.bigEndian = false;
  } else if (section[8] == 'M' && section[9] == 'M') {
    block.bigEndian = true;
  } else {
    ExifWarning("Invalid Exif alignment marker.");
    return;
  }
  block.base = section + kBlockStart;
  block.length = sectionLength - kBlockStart;
  if (ExifReadUInt16(block, 2) != 42) {
    ExifWarning("Invalid Exif start (1)");
    return;
  }
  const uint32_t first = ExifReadUInt32(block, 4);
  if (static_cast<int32_t>(first) < 8 || static_cast<int32_t>(first) > 16) {
    ExifWarning("Suspicious offset %d of first IFD value", static_cast<int32_t>(first));
  }
  const uint32_t sectionStart = HoldSection(section, sectionLength, info);
  block.base = info.ExifData->data() + sectionStart + kBlockStart;
  block.heldOffset = sectionStart + kBlockStart;
  block.linkCount = 0;
  ExifProcessDirectory(block, first, info);
}
