#pragma once
// The Exif section's TIFF level: its header and the walk of its directories.
//
// Every problem in the Exif data is a warning through ExifWarning; none of
// them fails the reading of the file, and nothing outside the section is
// ever read: every sum of a place, an offset and a count is tested without
// wrap-around before the bytes are read.

#include <cstdint>

#include "codecs/common/ExifValues.h"
#include "foundation/ZcExifImageInfo.h"

// At most this many directory links (sub-directory and next-directory links
// together) are followed in one Exif block; this also ends chains that loop.
constexpr int32_t kExifMaxLinks = 10;

// A directory is a 16-bit entry count, the entries of this size, then the
// 32-bit offset of the next directory.
constexpr uint32_t kExifEntrySize = 12;

// One directory entry, its value placed and checked to lie inside the block.
struct ExifEntry {
  uint16_t tag = 0;
  uint16_t format = 0;     // 1 to 12
  uint64_t byteCount = 0;  // component count times the format's size
  uint32_t place = 0;      // of the value: in the entry when byteCount <= 4
};

// What one walk of one directory keeps for itself; a linked directory has its
// own.
struct ExifDirectoryState {
  bool dateTaken = false;  // DateTime or DateTimeOriginal taken in this directory
  uint32_t thumbnailOffset = 0;
  uint32_t thumbnailLength = 0;
  // Reached through a next-directory link: the thumbnail's directory (or one
  // after it), whose resolution is the thumbnail's, not the picture's.
  bool afterFirst = false;
};

// Reads one Exif APP1 section: `section` holds its bytes from the first
// length byte, `sectionLength` of them: the length bytes, "Exif" and two zero
// bytes, then the TIFF header (byte order, 42, the first directory's offset)
// and the rest of the block. A section that passes the header tests is added
// to info.ExifData and its directories are walked into `info`; with
// `listing`, every directory and entry gets a line in info.TagListing.
// After the walk the sensor width follows from the focal-plane values met.
void ExifParseHeader(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info, bool listing = false);

// Walks the directory at `directory` (a place in the block) and every
// directory its links lead to: its entries in stored order, a sub-directory
// at once when its link entry is met, the next directory after the last
// entry, then the directory's thumbnail. `afterFirst` marks a directory
// reached through a next-directory link.
void ExifProcessDirectory(ExifBlock& block, uint32_t directory, ExifImageInfo& info, bool afterFirst = false);

// The entry count of the directory at `directory` when the directory fits
// the block (its next-directory offset may be cut off, wholly or by half, at
// the block's end); otherwise warns "Illegally sized directory" and gives
// false.
bool ExifDirectoryFits(const ExifBlock& block, uint32_t directory, uint16_t& entryCount);

// Reads the entry at `place` and places its value; false (after the
// warning) when the entry is to be passed over: a format outside 1 to 12, or
// a value that does not lie inside the block.
bool ExifReadEntry(const ExifBlock& block, uint32_t place, ExifEntry& entry);
