/*
 * Walks the directories of an Exif section, gathers their values in an ExifImageInfo and, on
 * request, lists each readable entry as text. ExifParseHeader checks the header, copies the
 * section into the record and starts at the first directory. ExifProcessDirectory then reads the
 * entries, passes them to ExifInterpretTag or follows them as links, and goes on to the next
 * directory, recursing through FollowLink. One ExifBlock is shared by the whole walk and carries
 * the byte order, the bounds and the link count. Offsets in the block count from the byte-order
 * mark, not from the section's start.
 */
#include "codecs/common/ExifDirectory.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codecs/common/ExifTags.h"
#include "codecs/common/ExifWarning.h"

namespace {

constexpr uint32_t kHeaderSize = 16;  // length, "Exif" and two zeros, TIFF header
constexpr uint32_t kBlockStart = 8;   // the byte-order mark
// A next-directory offset less than this far past the block's end is the
// mark left where a thumbnail directory was cut off: passed over quietly.
constexpr uint64_t kCutDirectorySlack = 20;
// ExposureTime's rationals are listed as the fraction they are stored as.
constexpr uint16_t kTagExposureTime = 0x829A;

// Follows a link to the directory at `target` while the block's link count
// allows; a link met with the count spent is passed over without a warning.
void FollowLink(ExifBlock& block, uint32_t target, ExifImageInfo& info, bool afterFirst) {
  // The count belongs to the block and is not lowered on return, so directories that link to each
  // other in a circle still end after kExifMaxLinks links in all.
  if (block.linkCount >= kExifMaxLinks) return;
  ++block.linkCount;
  ExifProcessDirectory(block, target, info, afterFirst);
}

// The first four bytes of the value, whatever its format and count (a value
// of four bytes or fewer stands in the entry's four-byte field).
void FollowSubDirectory(ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info, bool afterFirst) {
  const uint32_t target = ExifReadUInt32(block, entry.place);
  // A target equal to the length passes here, but ExifDirectoryFits then refuses it, as no entry
  // count can be read there.
  if (target > block.length) {
    ExifWarning("Illegal exif or interop ofset directory link");
    return;
  }
  FollowLink(block, target, info, afterFirst);
}

void FollowNextDirectory(ExifBlock& block, uint32_t directoryEnd, ExifImageInfo& info) {
  // A directory may end with the block and have no link field; ExifDirectoryFits lets that
  // through, so it is no cause for a warning here.
  if (!block.Holds(directoryEnd, 4)) return;
  const uint32_t next = ExifReadUInt32(block, directoryEnd);
  if (next == 0) return;
  if (next > block.length) {
    // In a block of 1000 bytes, 1001 to 1019 pass quietly and 1020 warns; neither is followed. The
    // 64-bit sum cannot wrap.
    if (next >= uint64_t{block.length} + kCutDirectorySlack) ExifWarning("Illegal subdirectory link");
    return;
  }
  FollowLink(block, next, info, true);
}

// Both values from the same directory, and the whole thumbnail inside the
// block.
void RecordThumbnail(const ExifBlock& block, const ExifDirectoryState& state, ExifImageInfo& info) {
  if (state.thumbnailOffset == 0 || state.thumbnailLength == 0) return;
  if (!block.Holds(state.thumbnailOffset, state.thumbnailLength)) return;
  // Stored as an offset into info.ExifData, not into the block: offset 500 in a section held from
  // byte 0 becomes 508.
  info.ThumbnailData = block.heldOffset + state.thumbnailOffset;
  info.ThumbnailLength = state.thumbnailLength;
}

// The section's bytes join those the record holds, so the places it keeps
// stay valid as long as the record: returns where the section begins there.
uint32_t HoldSection(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info) {
  // A new vector replaces the old one instead of growing it, so a copy of the record that shares
  // the old bytes keeps them unchanged. Earlier sections stay in front, which keeps their offsets
  // right.
  auto held = std::make_shared<std::vector<uint8_t>>();
  if (info.ExifData) *held = *info.ExifData;
  const auto start = static_cast<uint32_t>(held->size());
  held->insert(held->end(), section, section + sectionLength);
  info.ExifData = held;
  return start;
}

// --- The listing --------------------------------------------------------------

void AppendUnsigned(ZcString& text, uint64_t value) { text.AppendText(std::to_string(value).c_str()); }

void AppendTagNumber(ZcString& text, uint16_t tag) { text.AppendHex(tag, 4, true, true); }

// Printable bytes as they are; a run of other bytes as '?' and the code of
// its first byte, or as nothing when that byte is 0.
void AppendStringValue(const uint8_t* value, uint64_t byteCount, ZcString& text) {
  text.AppendChar('"');
  bool inRun = false;
  for (uint64_t i = 0; i < byteCount; ++i) {
    const uint8_t c = value[i];
    if (c >= 32 && c <= 126) {
      text.AppendChar(static_cast<char>(c));
      inRun = false;
      continue;
    }
    // The bytes 65, 200, 201, 66 give A, a question mark with the code 200, then B. The bytes 65,
    // 0, 200, 66 give just AB, because the 0 has already opened the run.
    if (!inRun && c != 0) {
      text.AppendChar('?');
      text.AppendInt(c, 0, false, true);
    }
    inRun = true;
  }
  text.AppendChar('"');
}

// One component of a number format, at `place`.
void AppendComponent(const ExifBlock& block, const ExifEntry& entry, uint32_t place, ZcString& text) {
  switch (entry.format) {
    case kExifFormatByte:
    case kExifFormatUShort:
    case kExifFormatULong:
      // A double holds every 32-bit integer exactly, so the detour through it loses nothing.
      AppendUnsigned(text, static_cast<uint64_t>(ExifValueToDouble(block, place, entry.format, entry.byteCount)));
      return;
    case kExifFormatSByte:
    case kExifFormatSShort:
    case kExifFormatSLong:
      text.AppendInt(static_cast<int32_t>(ExifValueToDouble(block, place, entry.format, entry.byteCount)), 0, false,
                     true);
      return;
    case kExifFormatURational:
      // Other rationals leave the switch and are listed as a decimal number below. An exposure
      // time is written without dividing, so 1 / 125 stays readable as such.
      if (entry.tag != kTagExposureTime) break;
      AppendUnsigned(text, ExifReadUInt32(block, place));
      text.AppendText(" / ");
      AppendUnsigned(text, ExifReadUInt32(block, place + 4));
      return;
    case kExifFormatSRational:
      if (entry.tag != kTagExposureTime) break;
      text.AppendInt(ExifReadInt32(block, place), 0, false, true);
      text.AppendText(" / ");
      text.AppendInt(ExifReadInt32(block, place + 4), 0, false, true);
      return;
    default:
      break;
  }
  text.AppendDouble(ExifValueToDouble(block, place, entry.format, entry.byteCount), 5, false, true);
}

void AppendEntryLine(const ExifBlock& block, const ExifEntry& entry, uint32_t componentCount, ExifImageInfo& info) {
  ZcString& text = info.TagListing;
  if (info.ListTagNumbers != 0) {
    text.AppendText("Tag ");
    AppendTagNumber(text, entry.tag);
    text.AppendChar(' ');
  }
  if (const char* name = ExifTagName(entry.tag)) {
    text.AppendText(name);
    text.AppendText(" = ");
  } else {
    text.AppendText("Unknown tag ");
    AppendTagNumber(text, entry.tag);
    text.AppendText(" Value = ");
  }
  text.AppendText("(Format: ");
  text.AppendText(kExifFormatNames[entry.format]);
  text.AppendText(" [");
  const bool bytes = entry.format == kExifFormatString || entry.format == kExifFormatUndefined;
  if (bytes) {
    // The count is shown less one: 20 bytes give 19. The signed type makes an empty value show -1
    // instead of a huge number.
    text.AppendText(std::to_string(static_cast<int64_t>(entry.byteCount) - 1).c_str());
  } else {
    AppendUnsigned(text, componentCount);
  }
  text.AppendText("]) ");
  const uint8_t* value = block.base + entry.place;
  if (entry.format == kExifFormatString) {
    AppendStringValue(value, entry.byteCount, text);
  } else if (entry.format == kExifFormatByte) {
    // A byte value is listed as wide text in quotes, not number by number.
    ZcString wide;
    ExifReadWideText(value, entry.byteCount, false, wide);
    wide.TrimTrailingWhitespace();
    text.AppendChar('"');
    text.Append(wide);
    text.AppendChar('"');
  } else if (entry.format != kExifFormatUndefined) {
    // ExifReadEntry has checked count times size against the block, so each place computed in this
    // loop lies inside it. Undefined values get no text beyond the format and count.
    const uint32_t size = kExifFormatSizes[entry.format];
    for (uint32_t i = 0; i < componentCount; ++i) {
      if (i > 0) text.AppendText(" ,");
      AppendComponent(block, entry, entry.place + size * i, text);
    }
  }
  text.Append(ZcString::LineEnd());
}

}  // namespace

// Accepts a directory whose entries all lie in the block and which is followed by a full link
// field, by exactly two bytes or by nothing. With 3 entries at offset 8 the entries end at 46, so
// lengths 46, 48 and 50 or more pass, while 47 and 49 fail. ExifProcessDirectory relies on this
// when it reads entries without further bounds checks.
bool ExifDirectoryFits(const ExifBlock& block, uint32_t directory, uint16_t& entryCount) {
  if (!block.Holds(directory, 2)) {
    ExifWarning("Illegally sized directory");
    return false;
  }
  entryCount = ExifReadUInt16(block, directory);
  const uint64_t directoryEnd = uint64_t{directory} + 2 + uint64_t{kExifEntrySize} * entryCount;
  if (!block.Holds(directoryEnd, 4) && directoryEnd + 2 != block.length && directoryEnd != block.length) {
    ExifWarning("Illegally sized directory");
    return false;
  }
  return true;
}

bool ExifReadEntry(const ExifBlock& block, uint32_t place, ExifEntry& entry) {
  entry.tag = ExifReadUInt16(block, place);
  entry.format = ExifReadUInt16(block, place + 2);
  // The format indexes the size and name tables, so it must be in range before either is used.
  if (entry.format == 0 || entry.format > kExifFormatCount) {
    ExifWarning("Illegal number format %d for tag %04x", entry.format, entry.tag);
    return false;
  }
  // The product needs 64 bits: a count of 0x20000000 with 8-byte components would wrap to 0 in 32
  // bits and pass for a value held in the entry.
  entry.byteCount = uint64_t{ExifReadUInt32(block, place + 4)} * kExifFormatSizes[entry.format];
  // Two 2-byte numbers fit in the entry's own field; three take 6 bytes, and the field then holds
  // their offset.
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

void ExifProcessDirectory(ExifBlock& block, uint32_t directory, ExifImageInfo& info, bool afterFirst) {
  uint16_t entryCount = 0;
  if (!ExifDirectoryFits(block, directory, entryCount)) return;
  if (block.listing) {
    info.TagListing.AppendText("Directory with # entries: ");
    info.TagListing.AppendInt(entryCount, 0, false, true, false, true);
  }
  // Fresh for each directory, so a thumbnail's offset and length are not paired across
  // directories.
  ExifDirectoryState state;
  state.afterFirst = afterFirst;
  for (uint32_t i = 0; i < entryCount; ++i) {
    const uint32_t place = directory + 2 + kExifEntrySize * i;
    ExifEntry entry;
    // An unreadable entry is skipped alone; entries have a fixed size, so the next one can still
    // be found.
    if (!ExifReadEntry(block, place, entry)) continue;
    if (block.listing) AppendEntryLine(block, entry, ExifReadUInt32(block, place + 4), info);
    if (entry.tag == kExifTagExifOffset || entry.tag == kExifTagInteroperabilityOffset) {
      FollowSubDirectory(block, entry, info, afterFirst);
    } else {
      ExifInterpretTag(block, entry, info, state);
    }
  }
  FollowNextDirectory(block, directory + 2 + kExifEntrySize * entryCount, info);
  // Comes after the linked directories, so if several record a thumbnail, the one earliest in the
  // chain is written last and stays.
  RecordThumbnail(block, state, info);
}

void ExifParseHeader(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info, bool listing) {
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
  // The header checks read the caller's bytes; the base moves to the held copy only once they
  // pass, so a refused section adds nothing to the record.
  block.base = section + kBlockStart;
  block.length = sectionLength - kBlockStart;
  if (ExifReadUInt16(block, 2) != 42) {
    ExifWarning("Invalid Exif start (1)");
    return;
  }
  const uint32_t first = ExifReadUInt32(block, 4);
  // An odd offset only warns. One outside the block is turned down later by ExifDirectoryFits.
  if (static_cast<int32_t>(first) < 8 || static_cast<int32_t>(first) > 16) {
    ExifWarning("Suspicious offset %d of first IFD value", static_cast<int32_t>(first));
  }
  const uint32_t sectionStart = HoldSection(section, sectionLength, info);
  block.base = info.ExifData->data() + sectionStart + kBlockStart;
  block.heldOffset = sectionStart + kBlockStart;
  block.linkCount = 0;
  block.listing = listing;
  ExifProcessDirectory(block, first, info);
  // Waits until the walk is over, since the values may come from different directories. For
  // example, 3000 pixels at 3000 per unit of length 25.4 give 25.4. Without a resolution the width
  // is left as it was, which also avoids dividing by zero.
  if (block.focalPlaneXResolution != 0.0) {
    info.SensorWidth = static_cast<float>(block.largestPixelDimension * block.focalPlaneUnitLength /
                                          block.focalPlaneXResolution);
  }
}
