#pragma once
// Hand-built TIFF files for the reader's tests: a header, one directory
// whose entries are given as values, and the values that do not fit into
// an entry placed after the directory, each offset filled in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codecs/common/TiffDirectory.h"

struct TiffTestEntry {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  // The values, one per item (a RATIONAL takes two: numerator, denominator).
  std::vector<uint32_t> values;
  // The value field exactly, in place of `values` (offsets that point
  // anywhere, packed fields as a number).
  std::optional<uint32_t> field = std::nullopt;
};

struct TiffTestFile {
  bool littleEndian = true;
  std::string prefix;  // bytes before the header (128 for a prefixed file)
  uint16_t version = 42;
  std::vector<TiffTestEntry> entries;
  uint32_t nextDirectory = 0;
  std::optional<uint32_t> entryCount = std::nullopt;  // as stored, when not entries.size()
  std::string trailer;  // bytes after everything else

  std::string Build() const;
  // Where the values of the data area begin (after the directory), counted
  // from the header.
  uint32_t DataStart() const;
};

// `file` with one more entry, a StripOffsets naming a single strip that
// holds `pixels` and is placed after everything else.
std::string TiffBuildWithStrip(TiffTestFile file, const std::string& pixels);

// `file` with its strips stored after everything else, in order: the
// values of its StripOffsets entry (tag 273, appended as a LONG table where
// the file has none) and of a StripByteCounts entry (279) it has filled in
// for them, one a strip.
std::string TiffBuildWithStrips(TiffTestFile file, const std::vector<std::string>& strips);

// Decoded rows of `rowBytes` bytes each coded as one strip of `compression`:
// 1 as they are, 5 LZW, 32773 PackBits (each row coded on its own, in
// literal runs of at most 128 bytes).
std::string TiffCodedStrip(uint16_t compression, const std::string& rows, size_t rowBytes);

// SHORT and LONG entries of one value, and a RATIONAL.
TiffTestEntry TiffShort(uint16_t tag, uint32_t value);
TiffTestEntry TiffLong(uint16_t tag, uint32_t value);
TiffTestEntry TiffRational(uint16_t tag, uint32_t numerator, uint32_t denominator);
// A 17 x 13 directory: width, length, and the given entries after them.
std::vector<TiffTestEntry> TiffSized(std::vector<TiffTestEntry> more, uint32_t width = 17, uint32_t length = 13);

// Where the values of the first directory's entry `tag` lie in `file`, so
// that a test can change them in place: one position per value, each
// `bytes` wide (SHORT or LONG), in the file's byte order. None when the
// directory has no such entry.
struct TiffValueSlots {
  std::vector<size_t> positions;
  uint32_t bytes = 0;
  bool littleEndian = true;

  uint32_t Get(const std::string& file, size_t k) const;
  void Set(std::string& file, size_t k, uint32_t value) const;
};
TiffValueSlots TiffFindValues(const std::string& file, uint16_t tag);

// A corpus file's directory, as the reader's directory stage takes it (its
// stream left unset).
TiffDirectory TiffCorpusDirectory(const std::string& path);

// The corpus files whose references went through libtiff's own conversions
// (premultiplied alpha, multiplied inks): they are tested against their raw
// samples instead. The 16-bit CMYK files have PIL's 8-bit reading as their
// reference, compared within a step.
bool TiffCorpusReadsItsOwnSamples(const std::string& file);
