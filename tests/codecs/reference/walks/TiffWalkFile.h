#pragma once
// A TIFF file of the field walk written from its fields: a small picture
// (5 x 4 pixels, 8-bit RGB, two rows a strip, uncompressed, little-endian
// unless a case says otherwise) and each header entry as a case sets it,
// its strip tables whole or damaged as asked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/codecs/reference/support/ReferenceAssertions.h"

constexpr uint32_t kTiffWalkWidth = 5;
constexpr uint32_t kTiffWalkHeight = 4;

// How the strip tables of a case are written.
enum class TiffWalkStrips {
  kWhole,
  kOffsetsMissing,     // no StripOffsets entry
  kOffsetsCountZero,   // StripOffsets of count 0
  kOffsetsShort,       // the first strip's offset only
  kOffsetPastTheEnd,   // the last strip's offset past the end of the file
  kOffsetsTablePastTheEnd,
  kCountsMissing,      // no StripByteCounts entry
  kCountsHalved,       // every byte count half what the strip holds
  kCountsShort,        // StripByteCounts without the last strip's count
  kCountsLong,         // StripByteCounts of two counts more than the strips, 0 and 9999
  kCountPastTheEnd,    // the last strip's byte count past the end of the file
  kFirstCountLonger,   // the first strip's byte count 1 past its data, into the next strip's
};

struct TiffWalkEntry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;
  bool fieldGiven = false;  // `field` is the value field as it stands
  uint32_t field = 0;
  // Items of 64 bits (LONG8, SLONG8 and IFD8, types 16 to 18, which only
  // BigTIFF defines), in place of `values`.
  std::vector<uint64_t> wide = {};
  // The count as written where not 0, beside a given field: items the
  // entry names where the field points, which the walk does not write.
  uint32_t countGiven = 0;
};

// A given value field that points at the first strip's data.
constexpr uint32_t kTiffWalkFieldAtTheFirstStrip = 0xFFFFFFFF;

// The fields a case sets; the defaults make an 8-bit RGB picture of
// 5 x 4 pixels, uncompressed, two rows a strip, little-endian.
struct TiffWalkFields {
  bool littleEndian = true;
  uint16_t version = 42;
  std::vector<uint32_t> bitsPerSample = {8, 8, 8};  // as the entry lists them; empty: no entry
  int32_t samples = 3;                              // SamplesPerPixel; 0: no entry
  uint16_t compression = 1;
  int32_t photometric = 2;  // -1: no entry
  uint16_t fillOrder = 0;   // 0: no entry
  uint16_t planar = 0;      // 0: no entry
  uint16_t predictor = 0;   // 0: no entry
  bool rowsPerStripAbsent = false;  // no RowsPerStrip entry: one strip a plane
  uint32_t height = kTiffWalkHeight;    // ImageLength, two rows a strip
  std::vector<uint32_t> extraSamples;
  // Under an associated alpha, the colours stored as they are, not
  // multiplied by it: most lie above their alpha.
  bool coloursAboveAlpha = false;
  std::vector<uint32_t> sampleFormat;
  // The ColorMap entry: none, 3 x 2^BitsPerSample values, or the map of
  // another depth (16 colours for 8-bit samples, 256 for any other).
  enum class Map { kNone, kWhole, kOtherDepth } colourMap = Map::kNone;
  // The map's values as written, in place of those `colourMap` makes, and
  // their type.
  std::vector<uint32_t> colourMapValues;
  uint16_t colourMapType = 3;
  TiffWalkStrips strips = TiffWalkStrips::kWhole;
  size_t cut = 0;  // bytes taken off the end
  // Tags whose entry gives its one value twice (a count of 2).
  std::vector<uint16_t> doubled;
  // Entries given in another field type (tag, type), and tags whose entry
  // holds no value.
  std::vector<std::pair<uint16_t, uint16_t>> retyped;
  std::vector<uint16_t> emptied;
  // Entries of one value given another value than the walk writes (tag,
  // value), the strips written as before.
  std::vector<std::pair<uint16_t, uint32_t>> revalued;
  // Entries written after the sorted ones, as they stand (a tag given
  // again).
  std::vector<TiffWalkEntry> appended;
};

// A colour map of `colours` colours, all reds, then greens, then blues,
// each an 8-bit level times `scale` (257 for the 16-bit values of the
// definition, 1 for a map written with 8-bit values).
std::vector<uint32_t> TiffWalkMapValues(uint32_t colours, uint32_t scale);

// The file a case's fields make, cut as `cut` asks.
std::string TiffWalkFile(const TiffWalkFields& f);

// The picture the fields' file holds as our reader's rules read it, where
// its samples are all of 8 or of 16 bits in grey, RGB or CMYK, or of 1, 2
// or 4 bits (at most 8 in all) in grey's separate planes, which read as
// the same samples widened to 8 bits, the file whole; a picture of no
// pixels for any other form (a palette, fewer bits in rows, a fax page, a
// file cut). Grey shows its first sample (WhiteIsZero
// complemented), RGB its three, CMYK its inks subtracted from white (each
// colour white less its ink and the black, at least 0); the alpha is the
// extra sample ExtraSamples first names alpha, or without ExtraSamples the
// one sample after the colours (unassociated); under an associated alpha
// each colour is divided by it (up to full; under alpha 0 as stored).
// Without PhotometricInterpretation three or four samples are RGB, others
// grey.
DecodedPicture TiffWalkPicture(const TiffWalkFields& f);
