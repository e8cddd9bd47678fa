#pragma once
// The tag interpretation of the Exif reader: what one accepted directory
// entry stores in the ExifImageInfo. The directory walk hands it every entry
// whose format and value place it has checked, in the walk's order; a later
// entry overwrites what an earlier one set, and a tag it does not know has no
// effect.

#include <cstdint>

#include "codecs/common/ExifValues.h"
#include "foundation/ZcExifImageInfo.h"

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
};

// Exif tags the reader acts on.
constexpr uint16_t kExifTagImageDescription = 0x010E;
constexpr uint16_t kExifTagMake = 0x010F;
constexpr uint16_t kExifTagModel = 0x0110;
constexpr uint16_t kExifTagDateTime = 0x0132;
constexpr uint16_t kExifTagExifOffset = 0x8769;
constexpr uint16_t kExifTagDateTimeOriginal = 0x9003;
constexpr uint16_t kExifTagUserComment = 0x9286;
constexpr uint16_t kExifTagSubSecTimeOriginal = 0x9291;
constexpr uint16_t kExifTagXPTitle = 0x9C9B;
constexpr uint16_t kExifTagXPComment = 0x9C9C;
constexpr uint16_t kExifTagXPAuthor = 0x9C9D;
constexpr uint16_t kExifTagXPKeywords = 0x9C9E;
constexpr uint16_t kExifTagXPSubject = 0x9C9F;
constexpr uint16_t kExifTagInteroperabilityOffset = 0xA005;
constexpr uint16_t kExifTagLensMake = 0xA433;
constexpr uint16_t kExifTagLensModel = 0xA434;

// Stores what `entry` says into `info`.
void ExifInterpretTag(const ExifBlock& block, const ExifEntry& entry, ExifImageInfo& info,
                      ExifDirectoryState& directory);
