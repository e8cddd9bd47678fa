// The TIFF header fields of the public definition walked one at a time, each
// file built from a small picture and held against libtiff by the
// reference check: every PhotometricInterpretation the definition lists,
// SampleFormat at every depth, BitsPerSample given once and per sample,
// ExtraSamples, FillOrder, PlanarConfiguration, Predictor, each compression
// the reader knows, both byte orders, and strip tables missing, short or
// past the end; the ColorMap at every palette depth, of every type and
// count. Each case also says what our reader must answer: a form it does
// not unpack is refused with its reason, data that ends before the picture
// is filled gives a partial picture. Then the fields that shape the picture
// together (BitsPerSample, PhotometricInterpretation, ColorMap, Compression,
// FillOrder) crossed, so that combinations nobody listed are walked too,
// against libtiff and MagickCore.

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/TiffLzw.h"
#include "tests/codecs/reference/walks/TiffFieldWalk.h"

namespace {

constexpr uint32_t kWalkWidth = 5;
constexpr uint32_t kWalkHeight = 4;

// How the strip tables of a case are written.
enum class WalkStrips {
  kWhole,
  kOffsetsMissing,     // no StripOffsets entry
  kOffsetsCountZero,   // StripOffsets of count 0
  kOffsetsShort,       // the first strip's offset only
  kOffsetPastTheEnd,   // the last strip's offset past the end of the file
  kOffsetsTablePastTheEnd,
  kCountsMissing,      // no StripByteCounts entry
  kCountsHalved,       // every byte count half what the strip holds
  kCountsShort,        // StripByteCounts without the last strip's count
  kCountPastTheEnd,    // the last strip's byte count past the end of the file
  kFirstCountLonger,   // the first strip's byte count 1 past its data, into the next strip's
};

struct WalkEntry {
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
constexpr uint32_t kWalkFieldAtTheFirstStrip = 0xFFFFFFFF;

// The fields a case sets; the defaults make an 8-bit RGB picture of
// 5 x 4 pixels, uncompressed, two rows a strip, little-endian.
struct WalkFields {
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
  uint32_t height = kWalkHeight;    // ImageLength, two rows a strip
  std::vector<uint32_t> extraSamples;
  std::vector<uint32_t> sampleFormat;
  // The ColorMap entry: none, 3 x 2^BitsPerSample values, or the map of
  // another depth (16 colours for 8-bit samples, 256 for any other).
  enum class Map { kNone, kWhole, kOtherDepth } colourMap = Map::kNone;
  // The map's values as written, in place of those `colourMap` makes, and
  // their type.
  std::vector<uint32_t> colourMapValues;
  uint16_t colourMapType = 3;
  WalkStrips strips = WalkStrips::kWhole;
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
  std::vector<WalkEntry> appended;
};

// A colour map of `colours` colours, all reds, then greens, then blues,
// each an 8-bit level times `scale` (257 for the 16-bit values of the
// definition, 1 for a map written with 8-bit values).
std::vector<uint32_t> WalkMapValues(uint32_t colours, uint32_t scale) {
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i < colours; ++i) values.push_back((i * 53 % 256) * scale);
  for (uint32_t i = 0; i < colours; ++i) values.push_back((i * 101 % 256) * scale);
  for (uint32_t i = 0; i < colours; ++i) values.push_back((255 - i % 256) * scale);
  return values;
}

// The bits of sample `s` of every pixel: the listed value, or the one value
// for all.
uint32_t WalkSampleBits(const WalkFields& f, int32_t s) {
  if (f.bitsPerSample.empty()) return 1;
  return f.bitsPerSample[std::min<size_t>(static_cast<size_t>(s), f.bitsPerSample.size() - 1)];
}

int32_t WalkSampleCount(const WalkFields& f) { return f.samples > 0 ? f.samples : 1; }

// The sample of the extra channel ExtraSamples first names alpha (1
// associated, 2 unassociated), or -1, and its kind.
int32_t WalkAlphaSample(const WalkFields& f) {
  for (size_t i = 0; i < f.extraSamples.size(); ++i) {
    if (f.extraSamples[i] == 1 || f.extraSamples[i] == 2) {
      return WalkSampleCount(f) - static_cast<int32_t>(f.extraSamples.size()) + static_cast<int32_t>(i);
    }
  }
  return -1;
}
uint32_t WalkAlphaKind(const WalkFields& f) {
  const int32_t alpha = WalkAlphaSample(f);
  const int32_t first = WalkSampleCount(f) - static_cast<int32_t>(f.extraSamples.size());
  return alpha < 0 ? 0 : f.extraSamples[static_cast<size_t>(alpha - first)];
}

// Sample `s` of pixel (x, y) at its bits: ramps that differ by sample, an
// alpha that passes through 0 and 255, colours multiplied by it under
// associated alpha.
uint32_t WalkSample(const WalkFields& f, uint32_t x, uint32_t y, int32_t s) {
  const uint32_t bits = WalkSampleBits(f, s);
  const uint32_t alphaLevels[] = {255, 200, 128, 60, 0};
  const int32_t alphaSample = WalkAlphaSample(f);
  uint32_t v8 = (37 * x + 71 * y + 97 * static_cast<uint32_t>(s) + 20) % 256;
  if (s == alphaSample) v8 = alphaLevels[(x + y) % 5];
  if (bits < 8) return (x + 2 * y + static_cast<uint32_t>(s)) % (1u << bits);
  uint32_t value = bits == 8 ? v8 : bits == 16 ? v8 * 257 ^ ((x * 13 + y * 7) & 0xFF) : v8 * 0x01010101u;
  if (bits == 16 && s == alphaSample) value = v8 * 257;
  if (alphaSample >= 0 && s < alphaSample && WalkAlphaKind(f) == 1 && bits <= 16) {
    const uint32_t top = bits == 8 ? 255 : 65535;
    const uint32_t alpha = WalkSample(f, x, y, alphaSample);
    value = (value * alpha + top / 2) / top;
  }
  return value;
}

// Packs samples of `bits` each, the first in the most significant bits,
// into whole bytes; 16-bit samples in the file's byte order.
class WalkBitWriter {
 public:
  WalkBitWriter(std::string& out, bool littleEndian) : m_Out(out), m_LittleEndian(littleEndian) {}
  void Put(uint32_t value, uint32_t bits) {
    if (bits == 16 || bits == 32) {
      for (uint32_t k = 0; k < bits / 8; ++k) {
        const uint32_t shift = m_LittleEndian ? 8 * k : bits - 8 - 8 * k;
        Bits((value >> shift) & 0xFF, 8);
      }
      return;
    }
    Bits(value, bits);
  }
  void Bits(uint32_t value, uint32_t bits) {
    for (uint32_t k = bits; k-- > 0;) {
      m_Byte = static_cast<uint8_t>(m_Byte << 1 | ((value >> k) & 1));
      if (++m_Filled == 8) Flush();
    }
  }
  // Ends a row on a byte boundary.
  void EndRow() {
    if (m_Filled == 0) return;
    m_Byte = static_cast<uint8_t>(m_Byte << (8 - m_Filled));
    Flush();
  }

 private:
  void Flush() {
    m_Out.push_back(static_cast<char>(m_Byte));
    m_Byte = 0;
    m_Filled = 0;
  }
  std::string& m_Out;
  bool m_LittleEndian;
  uint8_t m_Byte = 0;
  uint32_t m_Filled = 0;
};

// Row y of plane `plane` (every sample of a chunky row when `plane` is
// -1), horizontally differenced under Predictor 2.
std::string WalkRow(const WalkFields& f, uint32_t y, int32_t plane) {
  std::string out;
  WalkBitWriter writer(out, f.littleEndian);
  const int32_t first = plane < 0 ? 0 : plane;
  const int32_t last = plane < 0 ? WalkSampleCount(f) : plane + 1;
  for (uint32_t x = 0; x < kWalkWidth; ++x) {
    for (int32_t s = first; s < last; ++s) {
      const uint32_t bits = WalkSampleBits(f, s);
      uint32_t value = WalkSample(f, x, y, s);
      if (f.predictor == 2 && x > 0 && (bits == 8 || bits == 16)) {
        value = (value - WalkSample(f, x - 1, y, s)) & ((1u << bits) - 1);
      }
      writer.Put(value, bits);
    }
  }
  writer.EndRow();
  return out;
}

// One-dimensional modified Huffman codes of the runs a row of at most
// eight pixels has: white (0 bits) first, then black and white in turn.
std::string WalkHuffmanRow(const std::string& row) {
  static const char* const kWhite[] = {"00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111", "10011"};
  static const char* const kBlack[] = {"0000110111", "010", "11", "10", "011", "0011", "0010", "00011", "000101"};
  std::string out;
  WalkBitWriter writer(out, true);
  bool black = false;
  uint32_t x = 0;
  while (x < kWalkWidth) {
    uint32_t run = 0;
    while (x < kWalkWidth && ((static_cast<uint8_t>(row[x / 8]) >> (7 - x % 8)) & 1) == (black ? 1u : 0u)) {
      ++run;
      ++x;
    }
    for (const char* bit = (black ? kBlack : kWhite)[run]; *bit != '\0'; ++bit) writer.Bits(*bit == '1' ? 1 : 0, 1);
    black = !black;
  }
  writer.EndRow();
  return out;
}

// The rows of one strip, coded by the compression.
std::string WalkEncode(const WalkFields& f, const std::vector<std::string>& rows) {
  std::string raw;
  for (const std::string& row : rows) raw += row;
  std::string coded;
  switch (f.compression) {
    case 2:
      for (const std::string& row : rows) coded += WalkHuffmanRow(row);
      break;
    case 5: {
      TiffLzwState state;
      coded.assign(TiffLzwEncodedBound(raw.size()), '\0');
      coded.resize(TiffLzwEncode(reinterpret_cast<uint8_t*>(coded.data()),
                                 reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), state));
      break;
    }
    case 32773:
      // Each row in literals of at most 128 bytes.
      for (const std::string& row : rows) {
        for (size_t at = 0; at < row.size(); at += 128) {
          const size_t n = std::min<size_t>(128, row.size() - at);
          coded += static_cast<char>(n - 1);
          coded += row.substr(at, n);
        }
      }
      break;
    default:
      coded = raw;
      break;
  }
  if (f.fillOrder == 2) {
    for (char& c : coded) {
      uint8_t b = static_cast<uint8_t>(c);
      uint8_t r = 0;
      for (int k = 0; k < 8; ++k) r = static_cast<uint8_t>(r << 1 | ((b >> k) & 1));
      c = static_cast<char>(r);
    }
  }
  return coded;
}

uint32_t WalkItemBytes(uint16_t type) {
  return type == 1 || type == 2 ? 1 : type == 3 ? 2 : type >= 16 && type <= 18 ? 8 : 4;
}

void WalkPut(std::string& out, uint64_t value, uint32_t bytes, bool littleEndian) {
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint32_t shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

size_t WalkItemCount(const WalkEntry& e) { return e.values.size() + e.wide.size(); }

std::string WalkFile(const WalkFields& f) {
  const int32_t samples = WalkSampleCount(f);
  const int32_t planes = f.planar == 2 ? samples : 1;
  const uint32_t rowsPerStrip = f.rowsPerStripAbsent ? f.height : 2;
  std::vector<std::string> strips;
  for (int32_t p = 0; p < planes; ++p) {
    for (uint32_t top = 0; top < f.height; top += rowsPerStrip) {
      std::vector<std::string> rows;
      for (uint32_t y = top; y < std::min(top + rowsPerStrip, f.height); ++y) {
        rows.push_back(WalkRow(f, y, planes > 1 ? p : -1));
      }
      strips.push_back(WalkEncode(f, rows));
    }
  }

  std::vector<WalkEntry> entries = {{256, 4, {kWalkWidth}}, {257, 4, {f.height}}, {259, 3, {f.compression}}};
  if (!f.rowsPerStripAbsent) entries.push_back({278, 4, {rowsPerStrip}});
  if (!f.bitsPerSample.empty()) entries.push_back({258, 3, f.bitsPerSample});
  if (f.photometric >= 0) entries.push_back({262, 3, {static_cast<uint32_t>(f.photometric)}});
  if (f.fillOrder != 0) entries.push_back({266, 3, {f.fillOrder}});
  if (f.samples > 0) entries.push_back({277, 3, {static_cast<uint32_t>(f.samples)}});
  if (f.planar != 0) entries.push_back({284, 3, {f.planar}});
  if (f.predictor != 0) entries.push_back({317, 3, {f.predictor}});
  if (!f.extraSamples.empty()) entries.push_back({338, 3, f.extraSamples});
  if (!f.sampleFormat.empty()) entries.push_back({339, 3, f.sampleFormat});
  if (f.photometric == 6) entries.push_back({530, 3, {1, 1}});  // YCbCrSubSampling: none
  if (f.colourMap != WalkFields::Map::kNone) {
    const uint32_t bits = WalkSampleBits(f, 0);
    const uint32_t colours = f.colourMap == WalkFields::Map::kWhole ? 1u << bits : bits == 8 ? 16 : 256;
    entries.push_back({320, f.colourMapType,
                       f.colourMapValues.empty() ? WalkMapValues(colours, 257) : f.colourMapValues});
  }
  const auto count = static_cast<uint32_t>(strips.size());
  const bool offsets = f.strips != WalkStrips::kOffsetsMissing;
  const bool counts = f.strips != WalkStrips::kCountsMissing;
  if (offsets) {
    const uint32_t named = f.strips == WalkStrips::kOffsetsCountZero ? 0 : f.strips == WalkStrips::kOffsetsShort ? 1 : count;
    entries.push_back({273, 4, std::vector<uint32_t>(named, 0)});
  }
  if (counts) {
    entries.push_back({279, 4, std::vector<uint32_t>(f.strips == WalkStrips::kCountsShort ? count - 1 : count, 0)});
  }
  for (WalkEntry& e : entries) {
    if (std::find(f.doubled.begin(), f.doubled.end(), e.tag) != f.doubled.end()) e.values.push_back(e.values.back());
    for (const auto& [tag, type] : f.retyped) {
      if (e.tag == tag) e.type = type;
    }
    if (std::find(f.emptied.begin(), f.emptied.end(), e.tag) != f.emptied.end()) e.values.clear();
    for (const auto& [tag, value] : f.revalued) {
      if (e.tag == tag) e.values = {value};
    }
  }
  std::sort(entries.begin(), entries.end(), [](const WalkEntry& a, const WalkEntry& b) { return a.tag < b.tag; });
  entries.insert(entries.end(), f.appended.begin(), f.appended.end());

  // Where every value list that does not fit its field goes, then the
  // strips.
  const uint32_t directoryEnd = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  uint32_t next = directoryEnd;
  std::vector<uint32_t> placed(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t bytes = static_cast<uint32_t>(WalkItemCount(entries[i])) * WalkItemBytes(entries[i].type);
    if (bytes > 4) {
      placed[i] = next;
      next += (bytes + 1) & ~1u;
    }
  }
  std::vector<uint32_t> stripAt;
  for (const std::string& strip : strips) {
    stripAt.push_back(next);
    next += static_cast<uint32_t>(strip.size());
  }
  const uint32_t fileSize = next;
  for (size_t i = 0; i < entries.size(); ++i) {
    WalkEntry& e = entries[i];
    if (e.tag == 273) {
      for (size_t k = 0; k < e.values.size(); ++k) e.values[k] = stripAt[k];
      if (f.strips == WalkStrips::kOffsetPastTheEnd) e.values.back() = fileSize + 1000;
      if (f.strips == WalkStrips::kOffsetsTablePastTheEnd) {
        e.fieldGiven = true;
        e.field = fileSize + 1000;
      }
    }
    if (e.tag == 279) {
      for (size_t k = 0; k < e.values.size(); ++k) e.values[k] = static_cast<uint32_t>(strips[k].size());
      if (f.strips == WalkStrips::kCountsHalved) {
        for (uint32_t& v : e.values) v /= 2;
      }
      if (f.strips == WalkStrips::kCountPastTheEnd) e.values.back() = fileSize;
      if (f.strips == WalkStrips::kFirstCountLonger) e.values.front() += 1;
    }
  }

  std::string file = f.littleEndian ? "II" : "MM";
  WalkPut(file, f.version, 2, f.littleEndian);
  WalkPut(file, 8, 4, f.littleEndian);
  WalkPut(file, static_cast<uint32_t>(entries.size()), 2, f.littleEndian);
  std::string data;
  for (size_t i = 0; i < entries.size(); ++i) {
    const WalkEntry& e = entries[i];
    WalkPut(file, e.tag, 2, f.littleEndian);
    WalkPut(file, e.type, 2, f.littleEndian);
    WalkPut(file, e.countGiven != 0 ? e.countGiven : static_cast<uint32_t>(WalkItemCount(e)), 4, f.littleEndian);
    std::string items;
    for (uint32_t v : e.values) WalkPut(items, v, WalkItemBytes(e.type), f.littleEndian);
    for (uint64_t v : e.wide) WalkPut(items, v, WalkItemBytes(e.type), f.littleEndian);
    if (e.fieldGiven) {
      WalkPut(file, e.field == kWalkFieldAtTheFirstStrip ? stripAt.front() : e.field, 4, f.littleEndian);
    } else if (items.size() <= 4) {
      items.resize(4, '\0');
      file += items;
    } else {
      WalkPut(file, placed[i], 4, f.littleEndian);
    }
    if (items.size() > 4) {
      data.resize(placed[i] - directoryEnd, '\0');
      data += items;
    }
  }
  WalkPut(file, 0, 4, f.littleEndian);
  data.resize(stripAt.empty() ? data.size() : stripAt.front() - directoryEnd, '\0');
  file += data;
  for (const std::string& strip : strips) file += strip;
  return file.substr(0, file.size() - std::min(f.cut, file.size()));
}

struct WalkCase {
  std::string name;
  WalkFields fields;
  ReadOutcome ours;    // what our reader must answer
  std::string reason;  // the start of the alert it shows when it refuses with one, or ""
};

// The fields of the default picture changed by `change`.
template <typename Change>
WalkFields Walk(Change change) {
  WalkFields f;
  change(f);
  return f;
}

WalkFields Grey(uint32_t bits) {
  return Walk([bits](WalkFields& f) {
    f.bitsPerSample = {bits};
    f.samples = 1;
    f.photometric = 1;
  });
}

WalkFields Rgb(uint32_t bits) { return Walk([bits](WalkFields& f) { f.bitsPerSample = {bits, bits, bits}; }); }

// "bilevel" or "<bits>-bit grey": the name a grey form has in the walk.
std::string WalkGreyForm(uint32_t bits) { return bits == 1 ? "bilevel" : std::to_string(bits) + "-bit grey"; }

WalkFields Palette(uint32_t bits) {
  WalkFields f = Grey(bits);
  f.photometric = 3;
  f.colourMap = WalkFields::Map::kWhole;
  return f;
}

WalkFields WithExtra(WalkFields f, uint32_t bits, uint32_t extra) {
  f.bitsPerSample.push_back(bits);
  ++f.samples;
  f.extraSamples = {extra};
  return f;
}

// Extra samples of `bits`, one a value of `kinds`, which ExtraSamples
// lists.
WalkFields NamedAfter(WalkFields f, uint32_t bits, std::vector<uint32_t> kinds) {
  for (size_t i = 0; i < kinds.size(); ++i) f = WithExtra(f, bits, 0);
  f.extraSamples = std::move(kinds);
  return f;
}

WalkFields Planar(WalkFields f, uint16_t planar) {
  f.planar = planar;
  return f;
}

// `count` extra samples of `bits` that ExtraSamples calls unspecified.
WalkFields UnspecifiedExtras(WalkFields f, uint32_t bits, int32_t count) {
  for (int32_t i = 0; i < count; ++i) f = WithExtra(f, bits, 0);
  f.extraSamples.assign(static_cast<size_t>(count), 0);
  return f;
}

template <typename Change>
WalkFields With(WalkFields f, Change change) {
  change(f);
  return f;
}


std::vector<WalkCase> PhotometricCases() {
  std::vector<WalkCase> cases = {
      {"Photometric 0, 8-bit grey", With(Grey(8), [](WalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 1, 8-bit grey", Grey(8), kWalkWhole, ""},
      {"Photometric 2, 8-bit RGB", Rgb(8), kWalkWhole, ""},
      {"Photometric 3, 8-bit palette", Palette(8), kWalkWhole, ""},
      {"Photometric 3, 4-bit palette", Palette(4), kWalkWhole, ""},
      {"Photometric 4, 1-bit mask", With(Grey(1), [](WalkFields& f) { f.photometric = 4; }), kWalkRefused,
       "TIFF transparency mask is not supported"},
      {"Photometric 5, 8-bit CMYK",
       Walk([](WalkFields& f) { f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5; }), kWalkWhole, ""},
      {"Photometric 6, 8-bit YCbCr", With(Rgb(8), [](WalkFields& f) { f.photometric = 6; }), kWalkRefused,
       "TIFF in YCbCr is not supported"},
      {"Photometric 8, 8-bit CIELab", With(Rgb(8), [](WalkFields& f) { f.photometric = 8; }), kWalkRefused,
       "TIFF in CIELab is not supported"},
      {"Photometric 9, 8-bit ICCLab", With(Rgb(8), [](WalkFields& f) { f.photometric = 9; }), kWalkRefused,
       "TIFF in ICCLab is not supported"},
      {"Photometric 10, 8-bit ITULab", With(Rgb(8), [](WalkFields& f) { f.photometric = 10; }), kWalkRefused,
       "TIFF in ITULab is not supported"},
      {"Photometric 32844, 16-bit LogL", With(Grey(16), [](WalkFields& f) { f.photometric = 32844; }), kWalkRefused,
       "TIFF in LogL is not supported"},
      {"Photometric 32845, 16-bit LogLuv", With(Rgb(16), [](WalkFields& f) { f.photometric = 32845; }), kWalkRefused,
       "TIFF in LogLuv is not supported"},
      {"Photometric absent, 8-bit grey", With(Grey(8), [](WalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric 0, 2-bit grey", With(Grey(2), [](WalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 0, 4-bit grey", With(Grey(4), [](WalkFields& f) { f.photometric = 0; }), kWalkWhole, ""},
      {"Photometric 5, 16-bit CMYK",
       Walk([](WalkFields& f) { f.bitsPerSample = {16, 16, 16, 16}, f.samples = 4, f.photometric = 5; }), kWalkWhole, ""},
      {"Photometric absent, 8-bit RGB", With(Rgb(8), [](WalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 8-bit RGB and a fourth sample",
       With(WithExtra(Rgb(8), 8, 2), [](WalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 8-bit grey and a second sample",
       With(WithExtra(Grey(8), 8, 2), [](WalkFields& f) { f.photometric = -1, f.extraSamples.clear(); }), kWalkWhole,
       ""},
      {"Photometric absent, 16-bit RGB", With(Rgb(16), [](WalkFields& f) { f.photometric = -1; }), kWalkWhole, ""},
      {"Photometric absent, 16-bit RGB and a fourth sample",
       With(WithExtra(Rgb(16), 16, 2), [](WalkFields& f) { f.photometric = -1, f.extraSamples.clear(); }), kWalkWhole,
       ""},
  };
  // Grey has one sample: the first is the level, the others extra samples,
  // alpha only where ExtraSamples says so.
  const auto greyOfThree = [](uint32_t bits, int32_t photometric, std::vector<uint32_t> extra) {
    return With(Grey(bits), [=](WalkFields& f) {
      f.bitsPerSample = {bits, bits, bits}, f.samples = 3, f.photometric = photometric, f.extraSamples = extra;
    });
  };
  for (int32_t photometric : {0, 1}) {
    const std::string named = "Photometric " + std::to_string(photometric) + ", ";
    cases.push_back({named + "8-bit grey and two extra samples", greyOfThree(8, photometric, {}), kWalkWhole, ""});
    cases.push_back({named + "16-bit grey and two extra samples", greyOfThree(16, photometric, {}), kWalkWhole, ""});
    cases.push_back({named + "8-bit grey, unassociated alpha and an unspecified sample",
                     greyOfThree(8, photometric, {2, 0}), kWalkWhole, ""});
  }
  cases.push_back({"Photometric absent, six 8-bit samples: grey and extra samples",
                   With(Grey(8), [](WalkFields& f) { f.bitsPerSample = std::vector<uint32_t>(6, 8), f.samples = 6, f.photometric = -1; }),
                   kWalkWhole, ""});
  cases.push_back({"Photometric 0, 8-bit grey and two extra samples, Predictor 2",
                   With(greyOfThree(8, 0, {}), [](WalkFields& f) { f.predictor = 2; }), kWalkWhole, ""});
  // Without the field a pixel of one sample is grey (BlackIsZero), whatever
  // its depth.
  for (uint32_t bits : {1u, 2u, 4u, 16u}) {
    cases.push_back({"Photometric absent, " + WalkGreyForm(bits), With(Grey(bits), [](WalkFields& f) {
                       f.photometric = -1;
                     }), kWalkWhole, ""});
  }
  return cases;
}

std::vector<WalkCase> SampleFormatCases() {
  std::vector<WalkCase> cases;
  // Signed, floating-point and 32-bit samples are refused, each named with
  // the samples as the file gives them.
  const auto refusal = [](const std::string& space, uint32_t samples, uint32_t bits, uint32_t format) {
    const char* kind = format == 2 ? "signed " : format == 3 ? "floating-point " : "";
    return space + " TIFF of " + std::to_string(samples) + " " + kind + (samples == 1 ? "sample" : "samples") +
           " of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " is not supported";
  };
  for (uint32_t bits : {1u, 2u, 4u, 8u, 16u, 32u}) {
    for (uint32_t format : {1u, 2u, 3u}) {
      const std::string name = std::to_string(bits) + "-bit grey, SampleFormat " + std::to_string(format);
      const WalkFields fields = With(Grey(bits), [format](WalkFields& f) { f.sampleFormat = {format}; });
      const bool refused = format != 1 || bits == 32;
      cases.push_back({name, fields, refused ? kWalkRefused : kWalkWhole,
                       refused ? refusal("grey", 1, bits, format) : ""});
    }
  }
  for (uint32_t bits : {8u, 16u}) {
    for (uint32_t format : {1u, 2u, 3u}) {
      const std::string name = std::to_string(bits) + "-bit RGB, SampleFormat " + std::to_string(format);
      const WalkFields fields = With(Rgb(bits), [format](WalkFields& f) { f.sampleFormat = {format, format, format}; });
      cases.push_back({name, fields, format == 1 ? kWalkWhole : kWalkRefused,
                       format == 1 ? "" : refusal("RGB", 3, bits, format)});
    }
  }
  cases.push_back({"8-bit grey, SampleFormat 4 (undefined: unsigned)",
                   With(Grey(8), [](WalkFields& f) { f.sampleFormat = {4}; }), kWalkWhole, ""});
  return cases;
}

std::vector<WalkCase> BitsPerSampleCases() {
  const WalkFields cmyk = Walk([](WalkFields& f) { f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5; });
  const struct {
    const char* what;
    WalkFields fields;
  } forms[] = {
      {"8-bit RGB", Rgb(8)},
      {"16-bit RGB", Rgb(16)},
      {"8-bit RGB, unassociated alpha", WithExtra(Rgb(8), 8, 2)},
      {"16-bit RGB, unassociated alpha", WithExtra(Rgb(16), 16, 2)},
      {"8-bit CMYK", cmyk},
      {"8-bit grey, unassociated alpha", WithExtra(Grey(8), 8, 2)},
  };
  std::vector<WalkCase> cases;
  for (const auto& form : forms) {
    cases.push_back({std::string("BitsPerSample per sample, ") + form.what, form.fields, kWalkWhole, ""});
    cases.push_back({std::string("BitsPerSample once, ") + form.what,
                     With(form.fields, [](WalkFields& f) { f.bitsPerSample.resize(1); }), kWalkWhole, ""});
  }
  // Without the entry a sample has one bit.
  cases.push_back({"BitsPerSample absent, bilevel", With(Grey(1), [](WalkFields& f) { f.bitsPerSample.clear(); }),
                   kWalkWhole, ""});
  // Without SamplesPerPixel a pixel has one sample, however many values
  // BitsPerSample lists: the first is its size.
  cases.push_back({"BitsPerSample of two values without SamplesPerPixel, 8-bit grey",
                   With(Grey(8), [](WalkFields& f) { f.bitsPerSample = {8, 8}, f.samples = 0; }), kWalkWhole, ""});
  cases.push_back({"BitsPerSample of three values without SamplesPerPixel, RGB",
                   With(Rgb(8), [](WalkFields& f) { f.samples = 0; }), kWalkRefused,
                   "RGB TIFF of 1 sample of 8 bits is not supported"});
  return cases;
}

std::vector<WalkCase> ExtraSamplesCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields base;
    uint32_t bits;
  } forms[] = {
      {"8-bit RGB", Rgb(8), 8},
      {"16-bit RGB", Rgb(16), 16},
      {"8-bit grey", Grey(8), 8},
      {"8-bit WhiteIsZero", With(Grey(8), [](WalkFields& f) { f.photometric = 0; }), 8},
      {"8-bit RGB in LZW", With(Rgb(8), [](WalkFields& f) { f.compression = 5; }), 8},
      {"8-bit CMYK", Walk([](WalkFields& f) { f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5; }), 8},
  };
  for (const auto& form : forms) {
    for (uint32_t extra : {0u, 1u, 2u}) {
      cases.push_back({std::string(form.what) + ", ExtraSamples " + std::to_string(extra),
                       WithExtra(form.base, form.bits, extra), kWalkWhole, ""});
    }
    // One sample more than the colours, which no ExtraSamples names.
    WalkFields unnamed = WithExtra(form.base, form.bits, 0);
    unnamed.extraSamples.clear();
    cases.push_back({std::string(form.what) + ", ExtraSamples absent", unnamed, kWalkWhole, ""});
    // An ExtraSamples entry of no values names none: read as without one.
    cases.push_back({std::string(form.what) + ", an ExtraSamples entry of no values",
                     With(WithExtra(form.base, form.bits, 0), [](WalkFields& f) { f.emptied = {338}; }), kWalkWhole, ""});
  }
  // An alpha ExtraSamples names after an unspecified extra sample: ours
  // takes the one it names, libtiff the first as associated alpha or, of
  // grey, none where the samples are in rows or three in planes, the second
  // plane of four or more (decided rows); of grey in planes, an associated
  // alpha named first it reads as ours.
  const WalkFields rgb = Rgb(8);
  const WalkFields cmyk = Walk([](WalkFields& f) { f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5; });
  const struct {
    const char* what;
    WalkFields fields;
  } named[] = {
      {"8-bit RGB, ExtraSamples 0, 1", NamedAfter(rgb, 8, {0, 1})},
      {"8-bit RGB, ExtraSamples 0, 2", NamedAfter(rgb, 8, {0, 2})},
      {"8-bit RGB in planes, ExtraSamples 0, 2", Planar(NamedAfter(rgb, 8, {0, 2}), 2)},
      {"8-bit RGB in planes, ExtraSamples 0, 1", Planar(NamedAfter(rgb, 8, {0, 1}), 2)},
      {"8-bit RGB in planes, ExtraSamples 2, 0", Planar(NamedAfter(rgb, 8, {2, 0}), 2)},
      {"8-bit CMYK, ExtraSamples 0, 1", NamedAfter(cmyk, 8, {0, 1})},
      {"8-bit grey, ExtraSamples 0, 1", NamedAfter(Grey(8), 8, {0, 1})},
      {"8-bit grey, ExtraSamples 1, 0", NamedAfter(Grey(8), 8, {1, 0})},
      {"8-bit grey, ExtraSamples 0, 0, 1", NamedAfter(Grey(8), 8, {0, 0, 1})},
      {"16-bit grey, ExtraSamples 0, 1", NamedAfter(Grey(16), 16, {0, 1})},
      {"8-bit grey in planes, ExtraSamples 0, 1", Planar(NamedAfter(Grey(8), 8, {0, 1}), 2)},
      {"8-bit grey in planes, ExtraSamples 0, 0, 1", Planar(NamedAfter(Grey(8), 8, {0, 0, 1}), 2)},
      {"8-bit grey in planes, ExtraSamples 1, 0", Planar(NamedAfter(Grey(8), 8, {1, 0}), 2)},
      {"8-bit grey in planes, ExtraSamples 1, 0, 0", Planar(NamedAfter(Grey(8), 8, {1, 0, 0}), 2)},
  };
  for (const auto& form : named) cases.push_back({form.what, form.fields, kWalkWhole, ""});
  // Two samples more than 8-bit RGB, which no ExtraSamples names: ours
  // takes neither as alpha, libtiff the first as associated alpha.
  WalkFields twoUnnamed = Rgb(8);
  twoUnnamed.bitsPerSample = {8, 8, 8, 8, 8};
  twoUnnamed.samples = 5;
  cases.push_back({"8-bit RGB and two extra samples, ExtraSamples absent", twoUnnamed, kWalkWhole, ""});
  // (At 16 bits ours unpacks no more than four samples.)
  twoUnnamed.bitsPerSample = {16, 16, 16, 16, 16};
  cases.push_back({"16-bit RGB and two extra samples, ExtraSamples absent", twoUnnamed, kWalkRefused,
                   "RGB TIFF of 5 samples of 16 bits (RGB and 2 extra samples) is not supported"});
  return cases;
}

// The ColorMap: the palette's alone, of 3 x 2^BitsPerSample 16-bit values
// (given as BYTE, SHORT or LONG; 8-bit values where they all lie below
// 256), read at every depth and from every source; any other count, a
// palette without one, or a palette ours has no unpacking for, refused.
std::vector<WalkCase> ColorMapCases() {
  std::vector<WalkCase> cases;
  for (uint32_t bits : {1u, 2u}) {
    for (uint16_t compression : {1, 5, 32773}) {
      cases.push_back({std::to_string(bits) + "-bit palette, Compression " + std::to_string(compression),
                       With(Palette(bits), [compression](WalkFields& f) { f.compression = compression; }), kWalkWhole,
                       ""});
    }
  }
  cases.push_back({"1-bit palette, Compression 2", With(Palette(1), [](WalkFields& f) { f.compression = 2; }), kWalkWhole,
                   ""});
  // The samples of grey, never the map's colours.
  for (int32_t photometric : {1, 0, -1}) {
    for (uint32_t bits : {4u, 8u}) {
      cases.push_back({WalkGreyForm(bits) + " with a ColorMap, Photometric " +
                           (photometric < 0 ? std::string("absent") : std::to_string(photometric)),
                       With(Palette(bits), [photometric](WalkFields& f) { f.photometric = photometric; }), kWalkWhole,
                       ""});
    }
  }
  const struct {
    const char* what;
    uint16_t type;
    std::vector<uint32_t> values;
    ReadOutcome ours;
  } maps[] = {
      {"8-bit palette, a ColorMap of BYTE", 1, WalkMapValues(256, 1), kWalkWhole},
      {"8-bit palette, a ColorMap of values below 256", 3, WalkMapValues(256, 1), kWalkWhole},
      {"8-bit palette, a ColorMap of LONG", 4, WalkMapValues(256, 257), kWalkWhole},
      {"8-bit palette, a ColorMap of LONG past 16 bits", 4, WalkMapValues(256, 65793), kWalkRefused},
  };
  for (const auto& m : maps) {
    cases.push_back({m.what, With(Palette(8), [&m](WalkFields& f) { f.colourMapType = m.type, f.colourMapValues = m.values; }),
                     m.ours, ""});
  }
  std::vector<uint32_t> longer = WalkMapValues(16, 257);
  longer.resize(53);
  cases.push_back({"4-bit palette, a ColorMap of 53 values", With(Palette(4), [&longer](WalkFields& f) {
                     f.colourMapValues = longer;
                   }), kWalkRefused, ""});
  cases.push_back({"4-bit palette without a ColorMap", With(Palette(4), [](WalkFields& f) {
                     f.colourMap = WalkFields::Map::kNone;
                   }), kWalkRefused, ""});
  cases.push_back(
      {"16-bit palette", Palette(16), kWalkRefused, "palette TIFF of 1 sample of 16 bits is not supported"});
  cases.push_back({"palette of three 8-bit samples", With(Palette(8), [](WalkFields& f) {
                     f.bitsPerSample = {8, 8, 8}, f.samples = 3;
                   }),
                   kWalkRefused, "palette TIFF of 3 samples of 8 bits (index and 2 extra samples) is not supported"});
  return cases;
}

std::vector<WalkCase> FillOrderCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields fields;
  } forms[] = {
      {"bilevel", Grey(1)},
      {"8-bit grey", Grey(8)},
      {"8-bit RGB in LZW", With(Rgb(8), [](WalkFields& f) { f.compression = 5; })},
      {"8-bit RGB in PackBits", With(Rgb(8), [](WalkFields& f) { f.compression = 32773; })},
      {"bilevel in modified Huffman", With(Grey(1), [](WalkFields& f) { f.compression = 2; })},
  };
  for (const auto& form : forms) {
    for (uint16_t order : {1, 2}) {
      cases.push_back({std::string(form.what) + ", FillOrder " + std::to_string(order),
                       With(form.fields, [order](WalkFields& f) { f.fillOrder = order; }), kWalkWhole, ""});
    }
  }
  // Neither bit order: refused with its value named.
  for (uint16_t order : {3, 9}) {
    cases.push_back({"bilevel, FillOrder " + std::to_string(order),
                     With(Grey(1), [order](WalkFields& f) { f.fillOrder = order; }), kWalkRefused,
                     "TIFF with fill order " + std::to_string(order) + " is not supported"});
  }
  return cases;
}

std::vector<WalkCase> PlanarCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields fields;
  } forms[] = {
      {"8-bit RGB", Rgb(8)},
      {"8-bit RGB in LZW", With(Rgb(8), [](WalkFields& f) { f.compression = 5; })},
      {"16-bit RGB", Rgb(16)},
      {"16-bit RGB in LZW", With(Rgb(16), [](WalkFields& f) { f.compression = 5; })},
      {"8-bit RGB, unassociated alpha", WithExtra(Rgb(8), 8, 2)},
      {"8-bit grey", Grey(8)},
      {"8-bit grey without SamplesPerPixel", With(Grey(8), [](WalkFields& f) { f.samples = 0; })},
      {"4-bit grey without SamplesPerPixel", With(Grey(4), [](WalkFields& f) { f.samples = 0; })},
      // WhiteIsZero of one sample, whose plane is its rows, and beside an
      // unspecified sample (libtiff leaves its grey uncomplemented: a
      // decided row).
      {"8-bit WhiteIsZero", With(Grey(8), [](WalkFields& f) { f.photometric = 0; })},
      {"8-bit WhiteIsZero, ExtraSamples 0", WithExtra(With(Grey(8), [](WalkFields& f) { f.photometric = 0; }), 8, 0)},
      // Grey and unspecified extra samples: of four samples or more in
      // separate planes libtiff takes the second plane as associated alpha
      // (a decided row), of three it reads them as ours.
      {"8-bit grey, ExtraSamples 0, 0", UnspecifiedExtras(Grey(8), 8, 2)},
      {"8-bit grey, ExtraSamples 0, 0, 0", UnspecifiedExtras(Grey(8), 8, 3)},
      {"16-bit grey, ExtraSamples 0, 0, 0", UnspecifiedExtras(Grey(16), 16, 3)},
  };
  // 3 names no layout: refused, of one sample too, where the layouts meet.
  for (const auto& form : forms) {
    for (uint16_t planar : {1, 2, 3}) {
      const bool named = planar != 3;
      cases.push_back({std::string(form.what) + ", PlanarConfiguration " + std::to_string(planar),
                       With(form.fields, [planar](WalkFields& f) { f.planar = planar; }), named ? kWalkWhole : kWalkRefused,
                       named ? "" : "TIFF with planar configuration 3 is not supported"});
    }
  }
  return cases;
}

std::vector<WalkCase> PredictorCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields fields;
    const char* samples;  // as a refusal names them
  } forms[] = {
      {"8-bit RGB in LZW", With(Rgb(8), [](WalkFields& f) { f.compression = 5; }), "RGB TIFF of 3 samples of 8 bits"},
      {"8-bit grey in LZW", With(Grey(8), [](WalkFields& f) { f.compression = 5; }), "grey TIFF of 1 sample of 8 bits"},
      {"16-bit RGB in LZW", With(Rgb(16), [](WalkFields& f) { f.compression = 5; }),
       "RGB TIFF of 3 samples of 16 bits"},
      {"16-bit RGB in LZW, big-endian", With(Rgb(16), [](WalkFields& f) { f.compression = 5, f.littleEndian = false; }),
       "RGB TIFF of 3 samples of 16 bits"},
      {"8-bit RGB in PackBits", With(Rgb(8), [](WalkFields& f) { f.compression = 32773; }), ""},
      {"8-bit RGB uncompressed", Rgb(8), ""},
  };
  // Only LZW strips have a predictor: the floating-point one (3) is refused
  // there, and passed over elsewhere as the tag is.
  for (const auto& form : forms) {
    for (uint16_t predictor : {1, 2, 3}) {
      const bool refused = predictor == 3 && form.fields.compression == 5;
      cases.push_back({std::string(form.what) + ", Predictor " + std::to_string(predictor),
                       With(form.fields, [predictor](WalkFields& f) { f.predictor = predictor; }),
                       refused ? kWalkRefused : kWalkWhole,
                       refused ? std::string(form.samples) + " with predictor 3 is not supported" : ""});
    }
  }
  for (uint32_t bits : {1u, 4u}) {
    cases.push_back({std::to_string(bits) + "-bit grey in LZW, Predictor 2",
                     With(Grey(bits), [](WalkFields& f) { f.compression = 5, f.predictor = 2; }), kWalkRefused,
                     "grey TIFF of 1 sample of " + std::to_string(bits) + (bits == 1 ? " bit" : " bits") +
                         " with predictor 2 is not supported"});
  }
  return cases;
}

std::vector<WalkCase> CompressionCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields fields;
  } forms[] = {{"bilevel", Grey(1)}, {"8-bit grey", Grey(8)}, {"8-bit RGB", Rgb(8)}};
  for (const auto& form : forms) {
    for (uint16_t compression : {1, 5, 32773}) {
      cases.push_back({std::string(form.what) + ", Compression " + std::to_string(compression),
                       With(form.fields, [compression](WalkFields& f) { f.compression = compression; }), kWalkWhole, ""});
    }
  }
  cases.push_back({"bilevel, Compression 2", With(Grey(1), [](WalkFields& f) { f.compression = 2; }), kWalkWhole, ""});
  cases.push_back({"bilevel, Compression 2, WhiteIsZero",
                   With(Grey(1), [](WalkFields& f) { f.compression = 2, f.photometric = 0; }), kWalkWhole, ""});
  // A fax page without the field is WhiteIsZero: its black runs show black.
  cases.push_back({"bilevel, Compression 2, Photometric absent",
                   With(Grey(1), [](WalkFields& f) { f.compression = 2, f.photometric = -1; }), kWalkWhole, ""});
  cases.push_back({"8-bit grey, Compression 2", With(Grey(8), [](WalkFields& f) { f.compression = 2; }), kWalkRefused,
                   "grey TIFF of 1 sample of 8 bits is not supported"});
  const struct {
    uint16_t compression;
    const char* reason;
  } refused[] = {
      {3, "Fax-compressed TIFF (Group 3) is not supported"}, {4, "Fax-compressed TIFF (Group 4) is not supported"},
      {6, "JPEG-compressed TIFF is not supported"},          {7, "JPEG-compressed TIFF is not supported"},
      {8, "Deflate-compressed TIFF is not supported"},       {32946, "Deflate-compressed TIFF is not supported"},
  };
  for (const auto& r : refused) {
    cases.push_back({"bilevel, Compression " + std::to_string(r.compression),
                     With(Grey(1), [&r](WalkFields& f) { f.compression = r.compression; }), kWalkRefused, r.reason});
  }
  return cases;
}

std::vector<WalkCase> ByteOrderCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkFields fields;
  } forms[] = {
      {"16-bit grey", Grey(16)},
      {"16-bit RGB", Rgb(16)},
      {"16-bit RGB in LZW, Predictor 2", With(Rgb(16), [](WalkFields& f) { f.compression = 5, f.predictor = 2; })},
      {"8-bit palette", Palette(8)},
      {"16-bit RGB, unassociated alpha", WithExtra(Rgb(16), 16, 2)},
  };
  for (const auto& form : forms) {
    for (bool little : {true, false}) {
      cases.push_back({std::string(form.what) + (little ? ", little-endian" : ", big-endian"),
                       With(form.fields, [little](WalkFields& f) { f.littleEndian = little; }), kWalkWhole, ""});
    }
  }
  cases.push_back({"BigTIFF's version 43", With(Rgb(8), [](WalkFields& f) { f.version = 43; }), kWalkRefused,
                   "BigTIFF is not supported"});
  return cases;
}

// Three uncompressed strips or more whose first two byte counts differ,
// each count holding its rows (the first 1 byte more): libtiff takes every
// count for wrong and guesses its own from the height, here one row a strip
// of two, and calls the rows it left out missing (so does MagickCore, over
// libtiff). Both are given the counts cut back to the rows', and judge the
// pixels; ours reads the rows the counts hold.
std::vector<WalkCase> RecountedStripCases() {
  const auto recounted = [](WalkFields f) {
    f.height = 5;
    f.strips = WalkStrips::kFirstCountLonger;
    return f;
  };
  return {
      {"uncompressed strips whose first two byte counts differ", recounted(Rgb(8)), kWalkWhole, ""},
      {"16-bit grey, uncompressed strips whose first two byte counts differ", recounted(Grey(16)), kWalkWhole, ""},
      {"bilevel, uncompressed strips whose first two byte counts differ", recounted(Grey(1)), kWalkWhole, ""},
      {"8-bit RGB, unassociated alpha, uncompressed strips whose first two byte counts differ",
       recounted(WithExtra(Rgb(8), 8, 2)), kWalkWhole, ""},
  };
}

// One LZW strip without StripByteCounts beside a private tag's 40 bytes
// that lie inside the strip: ours reads the codes to their end code, the
// references (through libtiff's guess of the strip's size: the file less
// its directory and the values outside it) 40 bytes short of it.
WalkCase OneCompressedStripWithoutItsCount() {
  return {"one compressed strip, StripByteCounts missing", With(Rgb(8), [](WalkFields& f) {
            f.compression = 5, f.rowsPerStripAbsent = true, f.strips = WalkStrips::kCountsMissing;
            f.appended = {{65000, 1, {}, true, kWalkFieldAtTheFirstStrip, {}, 40}};
          }),
          kWalkWhole, ""};
}

// A TileByteCounts of 2 for each of the two LZW strips, after their
// StripByteCounts, no tiles: ours reads the strips by their StripByteCounts;
// libtiff takes the later entry and finds the strips cut (a decided row
// gives it to both references under a private tag).
WalkCase TileByteCountsInAFileOfStrips() {
  return {"TileByteCounts in a file of strips", With(Rgb(8), [](WalkFields& f) {
            f.compression = 5, f.appended = {{325, 4, {2, 2}}};
          }),
          kWalkWhole, ""};
}

std::vector<WalkCase> StripTableCases() {
  std::vector<WalkCase> cases;
  const struct {
    const char* what;
    WalkStrips strips;
    ReadOutcome uncompressed;
    ReadOutcome lzw;
  } tables[] = {
      {"strip tables whole", WalkStrips::kWhole, kWalkWhole, kWalkWhole},
      {"StripOffsets missing", WalkStrips::kOffsetsMissing, kWalkRefused, kWalkRefused},
      {"StripOffsets of count 0", WalkStrips::kOffsetsCountZero, kWalkRefused, kWalkRefused},
      {"StripOffsets naming the first strip only", WalkStrips::kOffsetsShort, kWalkPartial, kWalkPartial},
      {"the last strip's offset past the end", WalkStrips::kOffsetPastTheEnd, kWalkPartial, kWalkPartial},
      {"StripOffsets table past the end", WalkStrips::kOffsetsTablePastTheEnd, kWalkRefused, kWalkRefused},
      {"StripByteCounts missing", WalkStrips::kCountsMissing, kWalkWhole, kWalkWhole},
      {"StripByteCounts halved", WalkStrips::kCountsHalved, kWalkPartial, kWalkPartial},
      // An uncompressed strip the counts leave out is a guess (its rows are
      // read, the picture partial); a compressed one runs to the file's end
      // at most, its codes ending it, as where the whole entry is missing.
      {"StripByteCounts short of the strips", WalkStrips::kCountsShort, kWalkPartial, kWalkWhole},
      // The file's own count says data is missing: partial from every source
      // of rows, though the rows the picture needs lie within the file.
      {"the last strip's byte count past the end", WalkStrips::kCountPastTheEnd, kWalkPartial, kWalkPartial},
  };
  for (const auto& table : tables) {
    for (uint16_t compression : {1, 5}) {
      cases.push_back({std::string("8-bit RGB") + (compression == 5 ? " in LZW" : "") + ", " + table.what,
                       With(Rgb(8), [&table, compression](WalkFields& f) { f.strips = table.strips, f.compression = compression; }),
                       compression == 5 ? table.lzw : table.uncompressed, ""});
    }
  }
  for (uint16_t compression : {1, 5, 32773}) {
    cases.push_back({"8-bit RGB, Compression " + std::to_string(compression) + ", cut in the last strip",
                     With(Rgb(8), [compression](WalkFields& f) { f.compression = compression, f.cut = 3; }), kWalkPartial,
                     ""});
  }
  for (const WalkCase& c : RecountedStripCases()) cases.push_back(c);
  cases.push_back(OneCompressedStripWithoutItsCount());
  // ... one a plane of separate planes, which libtiff guesses at a share of
  // the file each.
  WalkCase planes = OneCompressedStripWithoutItsCount();
  planes.name = "one compressed strip a plane, StripByteCounts missing";
  planes.fields.planar = 2;
  cases.push_back(planes);
  // The same beside an entry of IFD, of a type only BigTIFF defines or of
  // type 0 (one byte to libtiff): libtiff knows their sizes, counts their
  // values and guesses as before; beside type 14, which it cannot size, it
  // refuses the file (a row of its own).
  for (const uint16_t type : {0, 13, 14, 16, 17, 18}) {
    WalkCase c = OneCompressedStripWithoutItsCount();
    c.name += ", an entry of type " + std::to_string(type);
    c.fields.appended.push_back(type == 13 ? WalkEntry{65001, type, {0}} : WalkEntry{65001, type, {}, false, 0, {7}});
    cases.push_back(c);
  }
  cases.push_back(TileByteCountsInAFileOfStrips());
  return cases;
}

// Changes of the directory's entries, each a copy of the fields with one
// more: a field of one value given twice in one entry, the file's numbers
// big-endian, an entry given in another field type, an entry of one value
// given another value (the strips written as before), an entry written
// again after the sorted ones, as it stands.
WalkFields Doubled(WalkFields f, uint16_t tag) {
  f.doubled = {tag};
  return f;
}
WalkFields BigEndian(WalkFields f) {
  f.littleEndian = false;
  return f;
}
WalkFields Retyped(WalkFields f, uint16_t tag, uint16_t type) {
  f.retyped = {{tag, type}};
  return f;
}
WalkFields Revalued(WalkFields f, uint16_t tag, uint32_t value) {
  f.revalued = {{tag, value}};
  return f;
}
WalkFields Appended(WalkFields f, const WalkEntry& entry) {
  f.appended.push_back(entry);
  return f;
}
WalkFields Emptied(WalkFields f, uint16_t tag) {
  f.emptied = {tag};
  return f;
}
WalkFields FillOrder(WalkFields f, uint16_t order) {
  f.fillOrder = order;
  return f;
}
// LZW with the horizontal predictor.
WalkFields Predicted(WalkFields f) {
  f.compression = 5;
  f.predictor = 2;
  return f;
}
WalkFields Bits(WalkFields f, std::vector<uint32_t> bits) {
  f.bitsPerSample = std::move(bits);
  return f;
}
WalkFields Extra(WalkFields f, std::vector<uint32_t> kinds) {
  f.extraSamples = std::move(kinds);
  return f;
}
WalkFields Samples(WalkFields f, int32_t count) {
  f.samples = count;
  return f;
}
WalkFields SampleFormats(WalkFields f, std::vector<uint32_t> formats) {
  f.sampleFormat = std::move(formats);
  return f;
}

// Entries the directory gives in a form no field has: a field of one value
// given with two, and a tag given again after the others (libtiff takes its
// first entry and passes over the later ones), out of order; lists of
// another count than the samples, in a type they are not defined in, or of
// no value; values that name nothing.
std::vector<WalkCase> DirectoryEntryCases() {
  return {
    {"ImageWidth given twice in one entry", Doubled(Rgb(8), 256), kWalkRefused, ""},
    {"ImageWidth given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 256)), kWalkRefused, ""},
    {"ImageLength given twice in one entry", Doubled(Rgb(8), 257), kWalkRefused, ""},
    {"ImageLength given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 257)), kWalkRefused, ""},
    {"Compression given twice in one entry", Doubled(Rgb(8), 259), kWalkRefused, ""},
    {"Compression given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 259)), kWalkRefused, ""},
    {"PhotometricInterpretation given twice in one entry", Doubled(Rgb(8), 262), kWalkRefused, ""},
    {"PhotometricInterpretation given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 262)), kWalkRefused, ""},
    {"FillOrder given twice in one entry", Doubled(FillOrder(Grey(1), 2), 266), kWalkRefused, ""},
    {"FillOrder given twice in one entry, big-endian", BigEndian(Doubled(FillOrder(Grey(1), 2), 266)), kWalkRefused, ""},
    {"SamplesPerPixel given twice in one entry", Doubled(Rgb(8), 277), kWalkRefused, ""},
    {"SamplesPerPixel given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 277)), kWalkRefused, ""},
    {"RowsPerStrip given twice in one entry", Doubled(Rgb(8), 278), kWalkRefused, ""},
    {"RowsPerStrip given twice in one entry, big-endian", BigEndian(Doubled(Rgb(8), 278)), kWalkRefused, ""},
    {"PlanarConfiguration given twice in one entry", Doubled(Planar(Rgb(8), 1), 284), kWalkRefused, ""},
    {"PlanarConfiguration given twice in one entry, big-endian", BigEndian(Doubled(Planar(Rgb(8), 1), 284)), kWalkRefused, ""},
    {"PlanarConfiguration of one sample given twice in one entry", Doubled(Planar(Grey(1), 1), 284), kWalkRefused, ""},
    {"PlanarConfiguration of one sample given twice in one entry, big-endian", BigEndian(Doubled(Planar(Grey(1), 1), 284)), kWalkRefused, ""},
    {"Predictor given twice in one entry", Doubled(Predicted(Rgb(8)), 317), kWalkRefused, ""},
    {"Predictor given twice in one entry, big-endian", BigEndian(Doubled(Predicted(Rgb(8)), 317)), kWalkRefused, ""},
    // A BitsPerSample list of fewer values than the samples (but one, which
    // holds for all) leaves the pixel's layout unknown: libtiff refuses it
    // ("Incorrect count"). Of more values, the first ones are the samples'.
    {"BitsPerSample of two values for three samples", Bits(Rgb(8), {8, 8}), kWalkRefused, ""},
    {"BitsPerSample of three values for four samples", Bits(Extra(Samples(Rgb(8), 4), {2}), {8, 8, 8}), kWalkRefused,
     ""},
    {"BitsPerSample of four values for three samples", Bits(Rgb(8), {8, 8, 8, 8}), kWalkWhole, ""},
    // An ExtraSamples value past 2 names no kind of sample: what it holds is
    // not known (libtiff: "Bad value"), wherever it stands in the list.
    {"ExtraSamples 3", WithExtra(Rgb(8), 8, 3), kWalkRefused,
     "RGB TIFF of 4 samples of 8 bits with extra samples of kind 3 is not supported"},
    {"ExtraSamples 175 beside grey", WithExtra(Grey(8), 8, 175), kWalkRefused,
     "grey TIFF of 2 samples of 8 bits with extra samples of kind 175 is not supported"},
    {"ExtraSamples 2, then 3", Extra(WithExtra(WithExtra(Rgb(8), 8, 2), 8, 3), {2, 3}), kWalkRefused,
     "RGB TIFF of 5 samples of 8 bits with extra samples of kind 3 is not supported"},
    // An entry of no values of a field that shapes no pixel, which libtiff
    // will not set ("Null count for \"ClipPath\"") and passes over, as ours.
    {"ClipPath of no values", Appended(Rgb(8), {343, 1, {}}), kWalkWhole, ""},
    // A strip of no rows, a pixel of no samples have no layout (libtiff:
    // "Bad value 0").
    {"RowsPerStrip 0", Revalued(Rgb(8), 278, 0), kWalkRefused, "TIFF with 0 rows a strip is not supported"},
    {"SamplesPerPixel 0", Appended(Samples(Rgb(8), 0), {277, 3, {0}}), kWalkRefused, ""},
    {"SamplesPerPixel 0, 8-bit grey", Appended(Bits(Samples(Grey(8), 0), {8, 8}), {277, 3, {0}}), kWalkRefused,
     "TIFF with 0 samples a pixel is not supported"},
    // The lists that place the strips or tell the samples' alpha and format,
    // in a type they are not defined in, or strip byte counts of no value:
    // their values are unknown.
    {"StripOffsets of BYTE", Retyped(Rgb(8), 273, 1), kWalkRefused, ""},
    {"StripOffsets of field type 65532", Retyped(Rgb(8), 273, 65532), kWalkRefused, ""},
    {"StripByteCounts of SLONG", Retyped(Rgb(8), 279, 9), kWalkRefused, ""},
    {"ExtraSamples of field type 65026", Retyped(WithExtra(Rgb(8), 8, 2), 338, 65026), kWalkRefused, ""},
    {"SampleFormat of SSHORT", Retyped(SampleFormats(Rgb(8), {1, 1, 1}), 339, 8), kWalkRefused, ""},
    {"StripByteCounts of no value", Emptied(Rgb(8), 279), kWalkRefused, ""},
    // Tags given again after the others, as they stand.
    {"ImageWidth given again as 1", Appended(Rgb(8), {256, 4, {1}}), kWalkWhole, ""},
    {"ImageLength given again as 1", Appended(Rgb(8), {257, 4, {1}}), kWalkWhole, ""},
    {"PhotometricInterpretation given again as grey", Appended(Rgb(8), {262, 3, {1}}), kWalkWhole, ""},
    {"BitsPerSample given again as 16", Appended(Rgb(8), {258, 3, {16}}), kWalkWhole, ""},
    // A text no field of the picture reads: libtiff warns of the zero byte inside it, and reads the picture whole.
    {"DocumentName with a zero byte inside", Appended(Rgb(8), {269, 2, {'a', 0, 'b', 'c', 'd', 0}}), kWalkWhole, ""},
    // A tag no reader knows, of a field type TIFF does not define: passed over.
    {"a private tag of field type 769", Appended(Rgb(8), {5632, 769, {13, 1}}), kWalkWhole, ""},
    // Outside 1 to 8: libtiff takes the rows in their stored order, as ours takes every picture's.
    {"Orientation 256", Appended(Rgb(8), {274, 3, {256}}), kWalkWhole, ""},
    // Fields of a count libtiff does not expect, which it passes over: neither reader applies a TransferFunction, and
    // inks are four by PhotometricInterpretation, whatever NumberOfInks says; or of a value other than
    // SamplesPerPixel, which libtiff calls an error and does not keep.
    {"TransferFunction of one value", Appended(Rgb(8), {301, 3, {7}}), kWalkWhole, ""},
    {"NumberOfInks of two values", Appended(Rgb(8), {334, 3, {4, 4}}), kWalkWhole, ""},
    {"NumberOfInks of 2 beside three samples", Appended(Rgb(8), {334, 3, {2}}), kWalkWhole, ""},
    // Any field that does not shape the picture, of a count libtiff does not expect or whose value lies past the file:
    // it ignores the tag. Where chroma samples sit: neither libtiff's RGBA interface nor ours reads it, beside RGB or
    // YCbCr.
    {"CellLength of two values", Appended(Rgb(8), {265, 3, {4, 4}}), kWalkWhole, ""},
    {"YClipPathUnits of two values", Appended(Rgb(8), {345, 4, {4, 4}}), kWalkWhole, ""},
    {"YCbCrPositioning of two values", Appended(Rgb(8), {531, 3, {1, 1}}), kWalkWhole, ""},
    {"an ImageDescription past the file", Appended(Rgb(8), {270, 2, {'a', 'b', 'c', 'd', 'e', 0}, true, 0x7FFFFFF0}), kWalkWhole, ""},
    // Bounds of the samples' values, which neither reader applies: of a type, count or place libtiff does not read, it
    // refuses the directory (a decided row gives them to it under private tags). The signed bounds take one value a
    // sample, of any type of numbers; the unsigned ones are 16-bit to libtiff: a LONG past that, alone or among one a
    // sample, it calls an incorrect value.
    {"a sample value bound libtiff refuses", Appended(Rgb(8), {281, 11, {0x3F800000}}), kWalkWhole, ""},
    {"MinSampleValue of RATIONAL", Appended(Rgb(8), {280, 5, {0, 1}}), kWalkWhole, ""},
    {"MaxSampleValue of two values for three samples", Appended(Rgb(8), {281, 3, {255, 255}}), kWalkWhole, ""},
    {"MaxSampleValue of no value", Appended(Rgb(8), {281, 3, {}}), kWalkWhole, ""},
    {"MaxSampleValue past the file", Appended(Rgb(8), {281, 3, {255, 255, 255}, true, 0x7FFFFFF0}), kWalkWhole, ""},
    {"SMaxSampleValue of one FLOAT for three samples", Appended(Rgb(8), {341, 11, {0x3F800000}}), kWalkWhole, ""},
    {"SMinSampleValue of one SHORT for three samples", Appended(Rgb(8), {340, 3, {0}}), kWalkWhole, ""},
    {"SMaxSampleValue of one LONG for three samples", Appended(Rgb(8), {341, 4, {255}}), kWalkWhole, ""},
    {"SMaxSampleValue of three FLOATs", Appended(Rgb(8), {341, 11, {0x3F800000, 0x3F800000, 0x3F800000}}), kWalkWhole, ""},
    {"MaxSampleValue of values that differ by sample", Appended(Rgb(8), {281, 3, {255, 254, 255}}), kWalkWhole, ""},
    {"MinSampleValue of a LONG past 16 bits", Appended(Rgb(8), {280, 4, {65536}}), kWalkWhole, ""},
    {"MaxSampleValue of LONGs, the second past 16 bits", Appended(Rgb(8), {281, 4, {255, 70000, 255}}), kWalkWhole, ""},
    // A private tag of LONG8 or SLONG8 (BigTIFF's types) whose value passes 32 bits: libtiff will not keep it ("Bad
    // LONG8 value"), and neither reader needs it.
    {"a private tag of a LONG8 value past 32 bits", Appended(Rgb(8), {65000, 16, {}, false, 0, {uint64_t{0xBFBF} << 32}}), kWalkWhole, ""},
    {"a private tag of LONG8 values, the second past 32 bits", Appended(Rgb(8), {65000, 16, {}, false, 0, {7, uint64_t{1} << 40}}), kWalkWhole, ""},
    {"a private tag of an SLONG8 value below -2^31", Appended(Rgb(8), {65000, 17, {}, false, 0, {~uint64_t{0} << 40}}), kWalkWhole, ""},
    // DataType, the samples' format as older programs wrote it, which ours passes over as a private tag: libtiff reads
    // it as SampleFormat and refuses it in a type, count or value it does not take there (a decided row gives it to
    // libtiff under a private tag).
    {"DataType of ASCII", Appended(Rgb(8), {32996, 2, {0}}), kWalkWhole, ""},
    {"DataType of two values that differ", Appended(Rgb(8), {32996, 3, {2, 1}}), kWalkWhole, ""},
    {"DataType 7", Appended(Rgb(8), {32996, 3, {7}}), kWalkWhole, ""},
    // Every Orientation: ours places the rows as stored (libtiff mirrors
    // them for 2 to 8, a decided difference).
    {"Orientation 1", Appended(Rgb(8), {274, 3, {1}}), kWalkWhole, ""},
    {"Orientation 2", Appended(Rgb(8), {274, 3, {2}}), kWalkWhole, ""},
    {"Orientation 3", Appended(Rgb(8), {274, 3, {3}}), kWalkWhole, ""},
    {"Orientation 4", Appended(Rgb(8), {274, 3, {4}}), kWalkWhole, ""},
    {"Orientation 5", Appended(Rgb(8), {274, 3, {5}}), kWalkWhole, ""},
    {"Orientation 6", Appended(Rgb(8), {274, 3, {6}}), kWalkWhole, ""},
    {"Orientation 7", Appended(Rgb(8), {274, 3, {7}}), kWalkWhole, ""},
    {"Orientation 8", Appended(Rgb(8), {274, 3, {8}}), kWalkWhole, ""},
  };
}

// --- The shaping fields crossed ----------------------------------------------

// One file of the crossed walk: the samples of a pixel follow the
// interpretation (three under RGB, four inks under Separated, one else),
// one BitsPerSample value holding for all of them.
struct CrossedCase {
  uint32_t bits;
  int32_t photometric;  // -1: no entry
  WalkFields::Map map;
  uint16_t compression;
  uint16_t fillOrder;  // 0: no entry
};

constexpr uint32_t kCrossedBits[] = {1, 2, 4, 8, 16};
constexpr int32_t kCrossedPhotometrics[] = {-1, 0, 1, 2, 3, 5};
constexpr WalkFields::Map kCrossedMaps[] = {WalkFields::Map::kNone, WalkFields::Map::kWhole,
                                            WalkFields::Map::kOtherDepth};
constexpr uint16_t kCrossedCompressions[] = {1, 2, 5, 32773};
constexpr uint16_t kCrossedFillOrders[] = {0, 1, 2};
constexpr int kCrossedAxes = 5;
using CrossedIndices = std::array<int, kCrossedAxes>;

// Every BitsPerSample up to a palette's 8 bits, PhotometricInterpretation
// and ColorMap with each other (the fields that make a palette), each of
// them given the Compression and FillOrder that walk the most pairs not
// walked yet, and then a case for each pair still missing (16-bit samples
// among them, whose whole map of 3 x 65536 values is walked once): every
// two values of any two of the five fields meet in some file.
std::vector<CrossedIndices> CrossedIndicesOfTheWalk() {
  const int sizes[kCrossedAxes] = {5, 6, 3, 4, 3};
  std::set<std::array<int, 4>> walked;  // (axis, value, later axis, its value)
  const auto pairs = [&](const CrossedIndices& c) {
    std::vector<std::array<int, 4>> out;
    for (int i = 0; i < kCrossedAxes; ++i) {
      for (int j = i + 1; j < kCrossedAxes; ++j) out.push_back({i, c[i], j, c[j]});
    }
    return out;
  };
  const auto fresh = [&](const CrossedIndices& c) {
    int count = 0;
    for (const auto& pair : pairs(c)) count += walked.count(pair) == 0 ? 1 : 0;
    return count;
  };
  std::vector<CrossedIndices> cases;
  const auto add = [&](const CrossedIndices& c) {
    cases.push_back(c);
    for (const auto& pair : pairs(c)) walked.insert(pair);
  };
  for (int b = 0; b < sizes[0] - 1; ++b) {
    for (int p = 0; p < sizes[1]; ++p) {
      for (int m = 0; m < sizes[2]; ++m) {
        CrossedIndices best{b, p, m, 0, 0};
        for (int c = 0; c < sizes[3]; ++c) {
          for (int f = 0; f < sizes[4]; ++f) {
            const CrossedIndices candidate{b, p, m, c, f};
            if (fresh(candidate) > fresh(best)) best = candidate;
          }
        }
        add(best);
      }
    }
  }
  for (int i = 0; i < kCrossedAxes; ++i) {
    for (int j = i + 1; j < kCrossedAxes; ++j) {
      for (int vi = 0; vi < sizes[i]; ++vi) {
        for (int vj = 0; vj < sizes[j]; ++vj) {
          if (walked.count({i, vi, j, vj}) != 0) continue;
          CrossedIndices c{0, 0, 0, 0, 0};
          c[i] = vi;
          c[j] = vj;
          add(c);
        }
      }
    }
  }
  return cases;
}

std::vector<CrossedCase> CrossedCases() {
  std::vector<CrossedCase> cases;
  for (const CrossedIndices& c : CrossedIndicesOfTheWalk()) {
    cases.push_back({kCrossedBits[c[0]], kCrossedPhotometrics[c[1]], kCrossedMaps[c[2]], kCrossedCompressions[c[3]],
                     kCrossedFillOrders[c[4]]});
  }
  return cases;
}

std::string CrossedName(const CrossedCase& c) {
  const char* const maps[] = {"no ColorMap", "a ColorMap of its depth", "a ColorMap of another depth"};
  return std::to_string(c.bits) + "-bit samples, " +
         (c.photometric < 0 ? std::string("Photometric absent") : "Photometric " + std::to_string(c.photometric)) +
         ", " + maps[static_cast<int>(c.map)] + ", Compression " + std::to_string(c.compression) + ", " +
         (c.fillOrder == 0 ? std::string("FillOrder absent") : "FillOrder " + std::to_string(c.fillOrder));
}

WalkFields CrossedFields(const CrossedCase& c) {
  const uint32_t samples = c.photometric == 2 ? 3 : c.photometric == 5 ? 4 : 1;
  WalkFields f;
  f.bitsPerSample = {c.bits};
  f.samples = static_cast<int32_t>(samples);
  f.photometric = c.photometric;
  f.colourMap = c.map;
  f.compression = c.compression;
  f.fillOrder = c.fillOrder;
  return f;
}

// What ours answers: a ColorMap of another count leaves the directory
// unreadable under every interpretation, and a palette without one; modified
// Huffman codes pages of one bit a pixel; colours and inks are read from 8
// bits a sample, palette indices up to 8 bits.
ReadOutcome CrossedOurs(const CrossedCase& c) {
  const uint32_t samples = c.photometric == 2 ? 3 : c.photometric == 5 ? 4 : 1;
  if (c.map == WalkFields::Map::kOtherDepth) return kWalkRefused;
  if (c.photometric == 3 && c.map == WalkFields::Map::kNone) return kWalkRefused;
  if (c.compression == 2 && c.bits * samples != 1) return kWalkRefused;
  if (c.photometric == 2 || c.photometric == 5) return c.bits >= 8 ? kWalkWhole : kWalkRefused;
  if (c.photometric == 3) return c.bits <= 8 ? kWalkWhole : kWalkRefused;
  return kWalkWhole;
}

// The crossed walk's files, built once for both references.
const std::vector<FieldWalkCase>& CrossedFiles() {
  static const std::vector<FieldWalkCase> files = [] {
    std::vector<FieldWalkCase> built;
    for (const CrossedCase& c : CrossedCases()) {
      built.push_back({CrossedName(c), WalkFile(CrossedFields(c)), CrossedOurs(c), ""});
    }
    return built;
  }();
  return files;
}

std::vector<FieldWalkCase> FieldWalkCasesOf(std::vector<WalkCase> (*group)()) {
  std::vector<FieldWalkCase> cases;
  for (const WalkCase& c : group()) cases.push_back({c.name, WalkFile(c.fields), c.ours, c.reason});
  return cases;
}

template <std::vector<WalkCase> (*kGroup)()>
std::vector<FieldWalkCase> FieldWalkGroup() {
  return FieldWalkCasesOf(kGroup);
}

}  // namespace

const std::vector<TiffWalkGroup>& TiffFieldWalkGroups() {
  static const std::vector<TiffWalkGroup> groups = {
      {"Photometric", FieldWalkGroup<PhotometricCases>},
      {"SampleFormat", FieldWalkGroup<SampleFormatCases>},
      {"BitsPerSample", FieldWalkGroup<BitsPerSampleCases>},
      {"ExtraSamples", FieldWalkGroup<ExtraSamplesCases>},
      {"ColorMap", FieldWalkGroup<ColorMapCases>},
      {"FillOrder", FieldWalkGroup<FillOrderCases>},
      {"PlanarConfiguration", FieldWalkGroup<PlanarCases>},
      {"Predictor", FieldWalkGroup<PredictorCases>},
      {"Compression", FieldWalkGroup<CompressionCases>},
      {"ByteOrder", FieldWalkGroup<ByteOrderCases>},
      {"StripTables", FieldWalkGroup<StripTableCases>},
      {"DirectoryEntries", FieldWalkGroup<DirectoryEntryCases>},
  };
  return groups;
}

std::vector<FieldWalkCase> TiffCrossedFieldWalkCases() { return CrossedFiles(); }

// Forms MagickCore reads otherwise than libtiff, walked against it: grey
// and a sample ExtraSamples calls unspecified, which it takes as alpha;
// WhiteIsZero beside a second sample, which it shows uncomplemented; grey
// of three samples, which it shows as colours; strips without
// StripByteCounts, which it refuses; compressed inks in one strip
// RowsPerStrip does not name, which it reads through libtiff's RGBA
// interface and keeps as inks (decided rows). Uncompressed, or with
// RowsPerStrip given, it reads them as ours does. Uncompressed strips whose
// first two byte counts differ, whose counts libtiff replaces for it, and
// one compressed strip without its count, which libtiff guesses for it,
// are given to it mended.
std::vector<FieldWalkCase> TiffMagickFieldWalkCases() {
  const WalkFields cmyk = Walk([](WalkFields& f) { f.bitsPerSample = {8, 8, 8, 8}, f.samples = 4, f.photometric = 5; });
  const auto withoutRowsPerStrip = [](WalkFields f) {
    f.rowsPerStripAbsent = true;
    return WalkFile(f);
  };
  WalkFields spots = WithExtra(cmyk, 8, 0);
  spots.bitsPerSample.push_back(8), spots.samples += 1, spots.extraSamples.push_back(0);
  const auto whiteIsZero = [](WalkFields f) {
    f.photometric = 0;
    return f;
  };
  WalkFields unnamedWhite = WithExtra(whiteIsZero(Grey(8)), 8, 0);
  unnamedWhite.extraSamples.clear();
  std::vector<FieldWalkCase> cases = {
      {"8-bit grey, ExtraSamples 0", WalkFile(WithExtra(Grey(8), 8, 0)), kWalkWhole, ""},
      // WhiteIsZero and a second sample, named or not: MagickCore shows
      // the grey uncomplemented (a decided row).
      {"8-bit WhiteIsZero, ExtraSamples absent", WalkFile(unnamedWhite), kWalkWhole, ""},
      {"8-bit WhiteIsZero, ExtraSamples 0", WalkFile(WithExtra(whiteIsZero(Grey(8)), 8, 0)), kWalkWhole, ""},
      {"8-bit WhiteIsZero, ExtraSamples 1", WalkFile(WithExtra(whiteIsZero(Grey(8)), 8, 1)), kWalkWhole, ""},
      {"8-bit WhiteIsZero, ExtraSamples 2", WalkFile(WithExtra(whiteIsZero(Grey(8)), 8, 2)), kWalkWhole, ""},
      {"8-bit grey, ExtraSamples 2", WalkFile(WithExtra(Grey(8), 8, 2)), kWalkWhole, ""},
      {"8-bit RGB, ExtraSamples 0", WalkFile(WithExtra(Rgb(8), 8, 0)), kWalkWhole, ""},
      {"16-bit RGB, ExtraSamples 0", WalkFile(WithExtra(Rgb(16), 16, 0)), kWalkWhole, ""},
      // Grey of three samples: MagickCore shows them as colours (a decided
      // row).
      {"8-bit WhiteIsZero of three samples", WalkFile(With(Rgb(8), [](WalkFields& f) { f.photometric = 0; })), kWalkWhole,
       ""},
      {"8-bit grey of three samples", WalkFile(With(Rgb(8), [](WalkFields& f) { f.photometric = 1; })), kWalkWhole, ""},
      // ... its PhotometricInterpretation a BYTE (in the entry's first
      // byte, as libtiff and ours read it), in both byte orders.
      {"8-bit grey of three samples, PhotometricInterpretation a BYTE",
       WalkFile(With(Rgb(8), [](WalkFields& f) { f.photometric = 1, f.retyped = {{262, 1}}; })), kWalkWhole, ""},
      {"8-bit grey of three samples, big-endian, PhotometricInterpretation a BYTE",
       WalkFile(With(Rgb(8), [](WalkFields& f) { f.photometric = 1, f.littleEndian = false, f.retyped = {{262, 1}}; })),
       kWalkWhole, ""},
      {"16-bit grey of three samples", WalkFile(With(Rgb(16), [](WalkFields& f) { f.photometric = 1; })), kWalkWhole, ""},
      {"8-bit grey of three samples, ExtraSamples 2 and 0", WalkFile(With(Rgb(8), [](WalkFields& f) {
         f.photometric = 1, f.extraSamples = {2, 0};
       })),
       kWalkWhole, ""},
      // MagickCore refuses every file without PhotometricInterpretation
      // (a decided row), of any count of samples.
      {"Photometric absent, six 8-bit samples", WalkFile(With(Grey(8), [](WalkFields& f) {
         f.bitsPerSample = std::vector<uint32_t>(6, 8), f.samples = 6, f.photometric = -1;
       })),
       kWalkWhole, ""},
      {"8-bit RGB, RowsPerStrip absent", withoutRowsPerStrip(Rgb(8)), kWalkWhole, ""},
      // MagickCore refuses several strips a plane without StripByteCounts,
      // as libtiff does (a decided row).
      {"8-bit RGB, StripByteCounts missing",
       WalkFile(With(Rgb(8), [](WalkFields& f) { f.strips = WalkStrips::kCountsMissing; })), kWalkWhole, ""},
      {"8-bit RGB in LZW, StripByteCounts missing",
       WalkFile(With(Rgb(8), [](WalkFields& f) { f.strips = WalkStrips::kCountsMissing, f.compression = 5; })), kWalkWhole,
       ""},
      {"8-bit RGB planes, StripByteCounts missing",
       WalkFile(With(Rgb(8), [](WalkFields& f) { f.strips = WalkStrips::kCountsMissing, f.planar = 2; })), kWalkWhole, ""},
      {"8-bit CMYK, RowsPerStrip absent", withoutRowsPerStrip(cmyk), kWalkWhole, ""},
      // MagickCore reads a striped file without RowsPerStrip through
      // libtiff's RGBA interface, 8 bits a sample, at any depth.
      {"16-bit grey, RowsPerStrip absent", withoutRowsPerStrip(Grey(16)), kWalkWhole, ""},
      {"16-bit RGB in LZW, RowsPerStrip absent",
       withoutRowsPerStrip(With(Rgb(16), [](WalkFields& f) { f.compression = 5; })), kWalkWhole, ""},
      // An alpha ExtraSamples names after an unspecified extra sample,
      // which MagickCore passes over for the first in rows and in RGB planes
      // without RowsPerStrip (which it reads through libtiff's RGBA
      // interface), but takes in planes it reads itself, dividing the
      // colours by every extra sample there under an associated alpha
      // (decided rows).
      {"8-bit RGB, ExtraSamples 0, 1", WalkFile(NamedAfter(Rgb(8), 8, {0, 1})), kWalkWhole, ""},
      {"8-bit RGB, ExtraSamples 0, 2", WalkFile(NamedAfter(Rgb(8), 8, {0, 2})), kWalkWhole, ""},
      {"8-bit RGB in planes, ExtraSamples 0, 2", WalkFile(Planar(NamedAfter(Rgb(8), 8, {0, 2}), 2)), kWalkWhole, ""},
      {"8-bit RGB in planes, ExtraSamples 0, 1", WalkFile(Planar(NamedAfter(Rgb(8), 8, {0, 1}), 2)), kWalkWhole, ""},
      {"8-bit RGB in planes, ExtraSamples 0, 2, RowsPerStrip absent",
       withoutRowsPerStrip(Planar(NamedAfter(Rgb(8), 8, {0, 2}), 2)), kWalkWhole, ""},
      {"8-bit RGB in planes, ExtraSamples 0, 1, RowsPerStrip absent",
       withoutRowsPerStrip(Planar(NamedAfter(Rgb(8), 8, {0, 1}), 2)), kWalkWhole, ""},
      {"8-bit CMYK in planes, ExtraSamples 0, 1", WalkFile(Planar(NamedAfter(cmyk, 8, {0, 1}), 2)), kWalkWhole, ""},
      {"8-bit CMYK in planes, ExtraSamples 0, 1, RowsPerStrip absent",
       withoutRowsPerStrip(Planar(NamedAfter(cmyk, 8, {0, 1}), 2)), kWalkWhole, ""},
      {"8-bit CMYK, ExtraSamples 0, 1", WalkFile(NamedAfter(cmyk, 8, {0, 1})), kWalkWhole, ""},
      {"8-bit CMYK, ExtraSamples 0, 2", WalkFile(NamedAfter(cmyk, 8, {0, 2})), kWalkWhole, ""},
      {"8-bit CMYK, ExtraSamples 0, RowsPerStrip absent", withoutRowsPerStrip(WithExtra(cmyk, 8, 0)), kWalkWhole, ""},
      {"8-bit CMYK, ExtraSamples 2, RowsPerStrip absent", withoutRowsPerStrip(WithExtra(cmyk, 8, 2)), kWalkWhole, ""},
      {"8-bit CMYK and two spots, RowsPerStrip absent", withoutRowsPerStrip(spots), kWalkWhole, ""},
      {"8-bit CMYK in LZW, RowsPerStrip absent",
       withoutRowsPerStrip(With(cmyk, [](WalkFields& f) { f.compression = 5; })), kWalkWhole, ""},
      {"16-bit CMYK in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(cmyk, [](WalkFields& f) {
         f.bitsPerSample = {16, 16, 16, 16}, f.compression = 5;
       })),
       kWalkWhole, ""},
      {"8-bit CMYK and two spots in LZW without a predictor, RowsPerStrip absent",
       withoutRowsPerStrip(With(spots, [](WalkFields& f) { f.compression = 5; })), kWalkWhole, ""},
      {"8-bit CMYK and a spot in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(WithExtra(cmyk, 8, 0), [](WalkFields& f) {
         f.compression = 5, f.predictor = 2;
       })),
       kWalkWhole, ""},
      {"8-bit CMYK and two spots in LZW, RowsPerStrip absent", withoutRowsPerStrip(With(spots, [](WalkFields& f) {
         f.compression = 5, f.predictor = 2;
       })),
       kWalkWhole, ""},
  };
  // Uncompressed inks in one strip without its count or RowsPerStrip, which
  // MagickCore reads as it reads compressed ones (8 bits) or refuses (16
  // bits): it is given RowsPerStrip (a decided row).
  for (const uint32_t bits : {8u, 16u}) {
    const std::string name =
        std::to_string(bits) + "-bit CMYK in one uncompressed strip, StripByteCounts and RowsPerStrip absent";
    cases.push_back({name, withoutRowsPerStrip(With(cmyk, [bits](WalkFields& f) {
                       f.bitsPerSample = {bits, bits, bits, bits}, f.strips = WalkStrips::kCountsMissing;
                     })),
                     kWalkWhole, ""});
  }
  // Grey and a second sample that no ExtraSamples names, in one
  // uncompressed strip without its count or RowsPerStrip, whose second
  // sample MagickCore shows as nothing: it is given RowsPerStrip (a decided
  // row).
  cases.push_back({"8-bit grey and a second sample in one uncompressed strip, ExtraSamples, StripByteCounts and "
                   "RowsPerStrip absent",
                   withoutRowsPerStrip(With(Grey(8), [](WalkFields& f) {
                     f.bitsPerSample = {8, 8}, f.samples = 2, f.strips = WalkStrips::kCountsMissing;
                   })),
                   kWalkWhole, ""});
  // Grey and a second sample in separate planes, which MagickCore reads as
  // colour channels (a decided row).
  cases.push_back({"grey and extra samples in separate planes",
                   WalkFile(With(Grey(8), [](WalkFields& f) { f.bitsPerSample = {8, 8}, f.samples = 2, f.planar = 2; })),
                   kWalkWhole, ""});
  // Two extra samples or more that no ExtraSamples names: none is alpha to
  // ours (nor to libtiff), the first is to MagickCore.
  const auto unnamed = [](WalkFields f, int32_t extra) {
    f.bitsPerSample.resize(f.bitsPerSample.size() + static_cast<size_t>(extra), 8);
    f.samples += extra;
    return f;
  };
  cases.push_back({"two extra samples or more, ExtraSamples absent", WalkFile(unnamed(cmyk, 2)), kWalkWhole, ""});
  cases.push_back({"8-bit RGB and two extra samples, ExtraSamples absent", WalkFile(unnamed(Rgb(8), 2)), kWalkWhole, ""});
  cases.push_back({"8-bit RGB and three extra samples, ExtraSamples absent", WalkFile(unnamed(Rgb(8), 3)), kWalkWhole, ""});
  // A bound of the samples' values libtiff refuses the directory for, which
  // MagickCore refuses through it (a decided row mends it for both).
  for (const WalkEntry& bound : {WalkEntry{281, 11, {0x3F800000}}, WalkEntry{280, 3, {0, 0}}}) {
    cases.push_back({bound.tag == 281 ? "a sample value bound libtiff refuses" : "MinSampleValue of two values",
                     WalkFile(With(Rgb(8), [&bound](WalkFields& f) { f.appended = {bound}; })), kWalkWhole, ""});
  }
  // An entry of no values of a private tag, which MagickCore stops at
  // through libtiff (a decided row mends it).
  cases.push_back({"an entry of no values of a tag past the baseline's",
                   WalkFile(With(Rgb(8), [](WalkFields& f) { f.appended = {WalkEntry{65000, 1, {}}}; })), kWalkWhole,
                   ""});
  // A DataType MagickCore refuses through libtiff (a decided row mends it).
  cases.push_back({"DataType of ASCII",
                   WalkFile(With(Rgb(8), [](WalkFields& f) { f.appended = {WalkEntry{32996, 2, {0}}}; })),
                   kWalkWhole, ""});
  for (const WalkCase& c : RecountedStripCases()) cases.push_back({c.name, WalkFile(c.fields), c.ours, c.reason});
  const WalkCase oneStrip = OneCompressedStripWithoutItsCount();
  cases.push_back({oneStrip.name, WalkFile(oneStrip.fields), oneStrip.ours, oneStrip.reason});
  const WalkCase tileCounts = TileByteCountsInAFileOfStrips();
  cases.push_back({tileCounts.name, WalkFile(tileCounts.fields), tileCounts.ours, tileCounts.reason});
  return cases;
}
