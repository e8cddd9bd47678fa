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

// Reads one Exif APP1 section: `section` holds its bytes from the first
// length byte, `sectionLength` of them: the length bytes, "Exif" and two zero
// bytes, then the TIFF header (byte order, 42, the first directory's offset)
// and the rest of the block. A section that passes the header tests is added
// to info.ExifData and its directories are walked into `info`.
void ExifParseHeader(const uint8_t* section, uint32_t sectionLength, ExifImageInfo& info);

// Walks the directory at `directory` (a place in the block) and every
// directory its links lead to: its entries in stored order, a sub-directory
// at once when its link entry is met, the next directory after the last
// entry.
void ExifProcessDirectory(ExifBlock& block, uint32_t directory, ExifImageInfo& info);
