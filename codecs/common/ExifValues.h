#pragma once
// The Exif block and the readers of its values.
//
// An Exif block is the TIFF structure of one Exif section: it begins with the
// byte-order mark, every offset stored in it counts from that first byte (the
// base), and every 16- and 32-bit integer in it is in the order the mark
// names. A place is an offset from the base; the callers guarantee that the
// bytes read at a place lie inside the block (the readers test nothing).
//
// The block also carries the state of one walk: the number of directory links
// followed, which bounds the walk, where the block stands in the bytes the
// record holds (for the places the record keeps), the focal-plane values met
// so far (for the sensor width worked out after the walk) and whether the
// walk writes a listing of its entries.

#include <cstdint>

struct ExifBlock {
  const uint8_t* base = nullptr;  // the byte-order mark
  uint32_t length = 0;            // bytes from the base to the end of the section
  bool bigEndian = false;         // "MM" (Motorola order); false for "II"
  int32_t linkCount = 0;          // directory links followed in this block
  uint32_t heldOffset = 0;        // the base's place in the record's ExifData
  bool listing = false;           // append a listing of the entries to TagListing

  double focalPlaneXResolution = 0.0;  // focal-plane pixels per focal-plane unit
  double focalPlaneUnitLength = 0.0;   // millimetres per focal-plane unit
  int32_t largestPixelDimension = 0;   // the largest Exif image width or length met

  // True when `count` bytes from `place` lie inside the block, counted
  // without wrap-around.
  bool Holds(uint64_t place, uint64_t count) const { return place <= length && count <= length - place; }
};

// Exif value formats; a component of each has the size kExifFormatSizes[format].
constexpr uint16_t kExifFormatByte = 1;
constexpr uint16_t kExifFormatString = 2;
constexpr uint16_t kExifFormatUShort = 3;
constexpr uint16_t kExifFormatULong = 4;
constexpr uint16_t kExifFormatURational = 5;
constexpr uint16_t kExifFormatSByte = 6;
constexpr uint16_t kExifFormatUndefined = 7;
constexpr uint16_t kExifFormatSShort = 8;
constexpr uint16_t kExifFormatSLong = 9;
constexpr uint16_t kExifFormatSRational = 10;
constexpr uint16_t kExifFormatSingle = 11;
constexpr uint16_t kExifFormatDouble = 12;
constexpr uint16_t kExifFormatCount = 12;
constexpr uint32_t kExifFormatSizes[kExifFormatCount + 1] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
// The names the listing writes, by format ("Byte" ... "Double").
extern const char* const kExifFormatNames[kExifFormatCount + 1];

uint16_t ExifReadUInt16(const ExifBlock& block, uint32_t place);
int32_t ExifReadInt32(const ExifBlock& block, uint32_t place);
uint32_t ExifReadUInt32(const ExifBlock& block, uint32_t place);

// The first component of the value at `place` in `format`, as a double:
// rationals are numerator over denominator (0 when the denominator is 0),
// Single and Double are IEEE numbers in the block's byte order like every
// other value, String, Undefined and any format outside 1 to 12 give 0. The
// value must hold one whole component; a shorter one (a component count of
// 0) gives 0 and reads nothing.
double ExifValueToDouble(const ExifBlock& block, uint32_t place, uint16_t format, uint64_t byteCount);
