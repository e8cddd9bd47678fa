/*
 * Turns the bytes at a place in an Exif block into numbers, whatever the processor's own byte
 * order. The 16- and 32-bit readers assemble each integer from single bytes, so a place needs no
 * alignment; the signed reader and the conversion to double build on them. Nothing here changes
 * the block, so calls may come in any order.
 */
#include "codecs/common/ExifValues.h"

#include <cstring>

// Indexed by the format number itself, so entry 0 is a filler and the order must match
// kExifFormatSizes.
const char* const kExifFormatNames[kExifFormatCount + 1] = {
    "",     "Byte",     "String",    "UShort", "ULong",  "URational", "SByte",
    "Undefined", "SShort", "SLong", "SRational", "Single", "Double",
};

uint16_t ExifReadUInt16(const ExifBlock& block, uint32_t place) {
  const uint8_t* p = block.base + place;
  // Bytes 01 02 give 258 in Motorola order and 513 in Intel order.
  if (block.bigEndian) return static_cast<uint16_t>((p[0] << 8) | p[1]);
  return static_cast<uint16_t>((p[1] << 8) | p[0]);
}

uint32_t ExifReadUInt32(const ExifBlock& block, uint32_t place) {
  const uint8_t* p = block.base + place;
  if (block.bigEndian) {
    // Each byte is widened to unsigned before its shift; as a plain int, a byte of 0x80 or more
    // shifted by 24 would reach the sign bit.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
  }
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[0]};
}

int32_t ExifReadInt32(const ExifBlock& block, uint32_t place) {
  return static_cast<int32_t>(ExifReadUInt32(block, place));
}

double ExifValueToDouble(const ExifBlock& block, uint32_t place, uint16_t format, uint64_t byteCount) {
  // The range test comes first because it keeps the index into kExifFormatSizes within the table.
  if (format == 0 || format > kExifFormatCount || byteCount < kExifFormatSizes[format]) return 0.0;
  const uint8_t* p = block.base + place;
  switch (format) {
    case kExifFormatByte:
      return p[0];
    case kExifFormatUShort:
      return ExifReadUInt16(block, place);
    case kExifFormatULong:
      return ExifReadUInt32(block, place);
    case kExifFormatURational: {
      const uint32_t denominator = ExifReadUInt32(block, place + 4);
      if (denominator == 0) return 0.0;
      // The cast makes this a floating-point division: 1 over 200 gives 0.005, where integers
      // would give 0.
      return static_cast<double>(ExifReadUInt32(block, place)) / denominator;
    }
    case kExifFormatSByte:
      // The cast brings back the sign: 0xFE gives -2, not 254.
      return static_cast<int8_t>(p[0]);
    case kExifFormatSShort:
      return static_cast<int16_t>(ExifReadUInt16(block, place));
    case kExifFormatSLong:
      return ExifReadInt32(block, place);
    case kExifFormatSRational: {
      const int32_t denominator = ExifReadInt32(block, place + 4);
      if (denominator == 0) return 0.0;
      return static_cast<double>(ExifReadInt32(block, place)) / denominator;
    }
    case kExifFormatSingle: {
      const uint32_t bits = ExifReadUInt32(block, place);
      float value;
      std::memcpy(&value, &bits, sizeof(value));
      return value;
    }
    case kExifFormatDouble: {
      // The word that holds the sign and exponent comes first in Motorola
      // order, second in Intel order.
      const uint64_t first = ExifReadUInt32(block, place);
      const uint64_t second = ExifReadUInt32(block, place + 4);
      const uint64_t bits = block.bigEndian ? (first << 32) | second : (second << 32) | first;
      double value;
      std::memcpy(&value, &bits, sizeof(value));
      return value;
    }
    default:
      return 0.0;  // String, Undefined
  }
}
