// The TIFF files of the field walk, written from the fields a case sets:
// the samples of a small picture packed at each depth, the rows coded by
// each compression the walk uses, the header entries sorted, given twice,
// retyped or emptied, and the strip tables as the case asks.

#include "tests/codecs/reference/walks/TiffWalkFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/TiffLzw.h"

namespace {

// The bits of sample `s` of every pixel: the listed value, or the one value
// for all.
uint32_t TiffWalkSampleBits(const TiffWalkFields& f, int32_t s) {
  // Without a BitsPerSample entry the samples are packed at 1 bit, the default of the definition.
  if (f.bitsPerSample.empty()) return 1;
  // A list shorter than the samples repeats its last value: {8} serves all three samples of an RGB
  // pixel.
  return f.bitsPerSample[std::min<size_t>(static_cast<size_t>(s), f.bitsPerSample.size() - 1)];
}

int32_t TiffWalkSampleCount(const TiffWalkFields& f) { return f.samples > 0 ? f.samples : 1; }

// The sample of the extra channel ExtraSamples first names alpha (1
// associated, 2 unassociated), or -1, and its kind.
int32_t TiffWalkAlphaSample(const TiffWalkFields& f) {
  for (size_t i = 0; i < f.extraSamples.size(); ++i) {
    if (f.extraSamples[i] == 1 || f.extraSamples[i] == 2) {
      // Extra samples are the last of the pixel, so entry i is counted back from the end: 4
      // samples with ExtraSamples {2} give 4 - 1 + 0 = 3.
      return TiffWalkSampleCount(f) - static_cast<int32_t>(f.extraSamples.size()) + static_cast<int32_t>(i);
    }
  }
  return -1;
}
uint32_t TiffWalkAlphaKind(const TiffWalkFields& f) {
  const int32_t alpha = TiffWalkAlphaSample(f);
  const int32_t first = TiffWalkSampleCount(f) - static_cast<int32_t>(f.extraSamples.size());
  // Taking `first` off the sample number gives back its index in the ExtraSamples list.
  return alpha < 0 ? 0 : f.extraSamples[static_cast<size_t>(alpha - first)];
}

// Sample `s` of pixel (x, y) at its bits: ramps that differ by sample, an
// alpha that passes through 0 and 255, colours multiplied by it under
// associated alpha.
uint32_t TiffWalkSample(const TiffWalkFields& f, uint32_t x, uint32_t y, int32_t s) {
  const uint32_t bits = TiffWalkSampleBits(f, s);
  const uint32_t alphaLevels[] = {255, 200, 128, 60, 0};
  const int32_t alphaSample = TiffWalkAlphaSample(f);
  uint32_t v8 = (37 * x + 71 * y + 97 * static_cast<uint32_t>(s) + 20) % 256;
  // Five levels over a width of five: each row holds every level once, moved one pixel along from
  // the row above.
  if (s == alphaSample) v8 = alphaLevels[(x + y) % 5];
  // Depths under 8 bits return here, so neither the alpha levels nor the multiplying by alpha
  // reach them.
  if (bits < 8) return (x + 2 * y + static_cast<uint32_t>(s)) % (1u << bits);
  // At 16 bits the level fills both bytes, then the low byte is disturbed so that the two differ
  // and a wrong byte order shows: 57 becomes 0x3939, then 0x3934 at x = 1, y = 0. Any other depth
  // takes the 32-bit value, of which the writer keeps the low bits.
  uint32_t value = bits == 8 ? v8 : bits == 16 ? v8 * 257 ^ ((x * 13 + y * 7) & 0xFF) : v8 * 0x01010101u;
  // The alpha goes without the disturbed low byte, so that 0 and 255 become exactly 0 and 65535.
  if (bits == 16 && s == alphaSample) value = v8 * 257;
  if (alphaSample >= 0 && s < alphaSample && TiffWalkAlphaKind(f) == 1 && bits <= 16 && !f.coloursAboveAlpha) {
    const uint32_t top = bits == 8 ? 255 : 65535;
    // The call goes one level deep: for the alpha sample itself `s < alphaSample` is false.
    const uint32_t alpha = TiffWalkSample(f, x, y, alphaSample);
    // Rounded to nearest: 57 under alpha 200 is (11400 + 127) / 255 = 45. At 16 bits the largest
    // sum, 65535 * 65535 + 32767, still fits 32 bits.
    value = (value * alpha + top / 2) / top;
  }
  return value;
}

// Packs samples of `bits` each, the first in the most significant bits,
// into whole bytes; 16-bit samples in the file's byte order.
class TiffWalkBitWriter {
 public:
  TiffWalkBitWriter(std::string& out, bool littleEndian) : m_Out(out), m_LittleEndian(littleEndian) {}
  void Put(uint32_t value, uint32_t bits) {
    // Byte order touches only whole 16-bit and 32-bit samples; other depths go most significant
    // bit first in either order.
    if (bits == 16 || bits == 32) {
      for (uint32_t k = 0; k < bits / 8; ++k) {
        const uint32_t shift = m_LittleEndian ? 8 * k : bits - 8 - 8 * k;
        Bits((value >> shift) & 0xFF, 8);
      }
      return;
    }
    Bits(value, bits);
  }
  // Writes the low `bits` bits of the value, highest first; bits above them are ignored. A byte
  // left part full waits in m_Byte for the next call.
  void Bits(uint32_t value, uint32_t bits) {
    for (uint32_t k = bits; k-- > 0;) {
      m_Byte = static_cast<uint8_t>(m_Byte << 1 | ((value >> k) & 1));
      if (++m_Filled == 8) Flush();
    }
  }
  // Ends a row on a byte boundary.
  void EndRow() {
    if (m_Filled == 0) return;
    // Moves the bits held to the top of the byte, zeros below: five 1-bit pixels are shifted up by
    // 3. Without this the last pixels of a row would be lost or stand in the wrong place.
    m_Byte = static_cast<uint8_t>(m_Byte << (8 - m_Filled));
    Flush();
  }

 private:
  void Flush() {
    m_Out.push_back(static_cast<char>(m_Byte));
    m_Byte = 0;
    m_Filled = 0;
  }
  // Held by reference, so the string must outlive the writer; it lacks the last bits until EndRow
  // is called.
  std::string& m_Out;
  bool m_LittleEndian;
  uint8_t m_Byte = 0;
  uint32_t m_Filled = 0;
};

// Row y of plane `plane` (every sample of a chunky row when `plane` is
// -1), horizontally differenced under Predictor 2.
std::string TiffWalkRow(const TiffWalkFields& f, uint32_t y, int32_t plane) {
  std::string out;
  TiffWalkBitWriter writer(out, f.littleEndian);
  const int32_t first = plane < 0 ? 0 : plane;
  // A chunky row takes every sample of a pixel in turn, a separate plane just its own.
  const int32_t last = plane < 0 ? TiffWalkSampleCount(f) : plane + 1;
  for (uint32_t x = 0; x < kTiffWalkWidth; ++x) {
    for (int32_t s = first; s < last; ++s) {
      const uint32_t bits = TiffWalkSampleBits(f, s);
      uint32_t value = TiffWalkSample(f, x, y, s);
      if (f.predictor == 2 && x > 0 && (bits == 8 || bits == 16)) {
        // The difference is taken from the left pixel's plain sample, not from its differenced
        // one, and wraps at the depth: 9 after 228 is stored as 37. At depths other than 8 and 16
        // the samples stay plain, though the Predictor entry is still written.
        value = (value - TiffWalkSample(f, x - 1, y, s)) & ((1u << bits) - 1);
      }
      writer.Put(value, bits);
    }
  }
  writer.EndRow();
  return out;
}

// One-dimensional modified Huffman codes of the runs a row of at most
// eight pixels has: white (0 bits) first, then black and white in turn.
std::string TiffWalkHuffmanRow(const std::string& row) {
  // Both tables are indexed by run length, 0 to 8, which covers the five pixels of a row.
  static const char* const kWhite[] = {"00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111", "10011"};
  static const char* const kBlack[] = {"0000110111", "010", "11", "10", "011", "0011", "0010", "00011", "000101"};
  std::string out;
  TiffWalkBitWriter writer(out, true);
  bool black = false;
  uint32_t x = 0;
  // A row that starts black first gets a white run of 0, since the reader expects white first: the
  // pixels 10100 are coded as white 0, black 1, white 1, black 1, white 2. Just the first five
  // bits of the row are read, one bit a pixel.
  while (x < kTiffWalkWidth) {
    uint32_t run = 0;
    while (x < kTiffWalkWidth && ((static_cast<uint8_t>(row[x / 8]) >> (7 - x % 8)) & 1) == (black ? 1u : 0u)) {
      ++run;
      ++x;
    }
    for (const char* bit = (black ? kBlack : kWhite)[run]; *bit != '\0'; ++bit) writer.Bits(*bit == '1' ? 1 : 0, 1);
    black = !black;
  }
  // Each coded row is padded to a whole byte, as compression 2 starts every row on a byte
  // boundary.
  writer.EndRow();
  return out;
}

// The rows of one strip, coded by the compression.
std::string TiffWalkEncode(const TiffWalkFields& f, const std::vector<std::string>& rows) {
  std::string raw;
  // LZW and uncompressed strips take the rows joined; the Huffman and PackBits cases code row by
  // row, so that no code crosses a row's end.
  for (const std::string& row : rows) raw += row;
  std::string coded;
  switch (f.compression) {
    case 2:
      for (const std::string& row : rows) coded += TiffWalkHuffmanRow(row);
      break;
    case 5: {
      TiffLzwState state;
      coded.assign(TiffLzwEncodedBound(raw.size()), '\0');
      // The buffer is first made as large as the bound, then cut to the length the encoder
      // returns. The state is new for each strip, so each strip decodes alone.
      coded.resize(TiffLzwEncode(reinterpret_cast<uint8_t*>(coded.data()),
                                 reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), state));
      break;
    }
    case 32773:
      // Each row in literals of at most 128 bytes.
      for (const std::string& row : rows) {
        for (size_t at = 0; at < row.size(); at += 128) {
          const size_t n = std::min<size_t>(128, row.size() - at);
          // A PackBits header of n - 1 announces n literal bytes: a 15-byte row is written as 14
          // and then its bytes.
          coded += static_cast<char>(n - 1);
          coded += row.substr(at, n);
        }
      }
      break;
    default:
      coded = raw;
      break;
  }
  // The bits are reversed after coding, over the whole strip and under any compression: 0xA0
  // becomes 0x05.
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

uint32_t TiffWalkItemBytes(uint16_t type) {
  // Every type not named here is written at 4 bytes an item.
  return type == 1 || type == 2 ? 1 : type == 3 ? 2 : type >= 16 && type <= 18 ? 8 : 4;
}

// Writes the low `bytes` bytes of the value: 42 in two bytes is 2A 00 little-endian and 00 2A
// big-endian.
void TiffWalkPut(std::string& out, uint64_t value, uint32_t bytes, bool littleEndian) {
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint32_t shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

size_t TiffWalkItemCount(const TiffWalkEntry& e) { return e.values.size() + e.wide.size(); }

}  // namespace

// A colour map of `colours` colours, all reds, then greens, then blues,
// each an 8-bit level times `scale` (257 for the 16-bit values of the
// definition, 1 for a map written with 8-bit values).
std::vector<uint32_t> TiffWalkMapValues(uint32_t colours, uint32_t scale) {
  std::vector<uint32_t> values;
  // Colour 1 is (53, 101, 254) before scaling. The factors 53 and 101 are odd, so over 256 colours
  // each level comes once in each channel.
  for (uint32_t i = 0; i < colours; ++i) values.push_back((i * 53 % 256) * scale);
  for (uint32_t i = 0; i < colours; ++i) values.push_back((i * 101 % 256) * scale);
  for (uint32_t i = 0; i < colours; ++i) values.push_back((255 - i % 256) * scale);
  return values;
}

// The strips are coded first because the layout needs their sizes. The strip tables then enter the
// directory as zeros, which fixes how much room they take, and get their offsets and counts once
// every place is known.
std::string TiffWalkFile(const TiffWalkFields& f) {
  const int32_t samples = TiffWalkSampleCount(f);
  const int32_t planes = f.planar == 2 ? samples : 1;
  const uint32_t rowsPerStrip = f.rowsPerStripAbsent ? f.height : 2;
  std::vector<std::string> strips;
  for (int32_t p = 0; p < planes; ++p) {
    // All strips of one plane come before those of the next: three separate planes of four rows
    // make six strips.
    for (uint32_t top = 0; top < f.height; top += rowsPerStrip) {
      std::vector<std::string> rows;
      // The last strip is shorter where the height is odd: at height 5 it holds row 4 alone.
      for (uint32_t y = top; y < std::min(top + rowsPerStrip, f.height); ++y) {
        rows.push_back(TiffWalkRow(f, y, planes > 1 ? p : -1));
      }
      strips.push_back(TiffWalkEncode(f, rows));
    }
  }

  std::vector<TiffWalkEntry> entries = {{256, 4, {kTiffWalkWidth}}, {257, 4, {f.height}}, {259, 3, {f.compression}}};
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
  if (f.colourMap != TiffWalkFields::Map::kNone) {
    const uint32_t bits = TiffWalkSampleBits(f, 0);
    // A whole map at 4 bits has 16 colours, so 48 values. The first sample's depth decides.
    const uint32_t colours = f.colourMap == TiffWalkFields::Map::kWhole ? 1u << bits : bits == 8 ? 16 : 256;
    entries.push_back({320, f.colourMapType,
                       f.colourMapValues.empty() ? TiffWalkMapValues(colours, 257) : f.colourMapValues});
  }
  const auto count = static_cast<uint32_t>(strips.size());
  const bool offsets = f.strips != TiffWalkStrips::kOffsetsMissing;
  const bool counts = f.strips != TiffWalkStrips::kCountsMissing;
  if (offsets) {
    const uint32_t named = f.strips == TiffWalkStrips::kOffsetsCountZero ? 0
                           : f.strips == TiffWalkStrips::kOffsetsShort   ? 1
                                                                         : count;
    // Zeros hold the places; the count alone matters until the strips are laid out.
    entries.push_back({273, 4, std::vector<uint32_t>(named, 0)});
  }
  if (counts) {
    const uint32_t given = f.strips == TiffWalkStrips::kCountsShort  ? count - 1
                           : f.strips == TiffWalkStrips::kCountsLong ? count + 2
                                                                     : count;
    entries.push_back({279, 4, std::vector<uint32_t>(given, 0)});
  }
  for (TiffWalkEntry& e : entries) {
    // Doubling repeats the last value, so the entry must hold one at this point.
    if (std::find(f.doubled.begin(), f.doubled.end(), e.tag) != f.doubled.end()) e.values.push_back(e.values.back());
    for (const auto& [tag, type] : f.retyped) {
      if (e.tag == tag) e.type = type;
    }
    // Emptying comes after doubling and before revaluing, so a tag named in both `emptied` and
    // `revalued` ends with the one new value.
    if (std::find(f.emptied.begin(), f.emptied.end(), e.tag) != f.emptied.end()) e.values.clear();
    for (const auto& [tag, value] : f.revalued) {
      // Only the header changes, as the strips are already coded. A new value for tag 273 or 279
      // does not last: the layout below fills those in again.
      if (e.tag == tag) e.values = {value};
    }
  }
  // The definition wants entries in ascending tag order; the appended ones join after the sort so
  // that they stay out of it.
  std::sort(entries.begin(), entries.end(),
            [](const TiffWalkEntry& a, const TiffWalkEntry& b) { return a.tag < b.tag; });
  entries.insert(entries.end(), f.appended.begin(), f.appended.end());

  // Where every value list that does not fit its field goes, then the
  // strips.
  const uint32_t directoryEnd = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
  // The default file has 9 entries, so its directory ends at 8 + 2 + 108 + 4 = 122. BitsPerSample
  // takes 6 bytes at 122, the offsets 8 at 128, the counts 8 at 136, and the strips of 30 bytes
  // start at 144 and 174, for a file of 204 bytes.
  uint32_t next = directoryEnd;
  std::vector<uint32_t> placed(entries.size(), 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint32_t bytes = static_cast<uint32_t>(TiffWalkItemCount(entries[i])) * TiffWalkItemBytes(entries[i].type);
    // Up to 4 bytes stand in the entry's own value field, and `placed` stays 0 for them.
    if (bytes > 4) {
      placed[i] = next;
      // Rounded up to even, since value lists begin on a word boundary: 5 bytes take 6.
      next += (bytes + 1) & ~1u;
    }
  }
  std::vector<uint32_t> stripAt;
  for (const std::string& strip : strips) {
    // Strips follow each other without padding, so a count one too long reads into the next strip.
    stripAt.push_back(next);
    next += static_cast<uint32_t>(strip.size());
  }
  // The size before any `cut`; the damaged offsets and counts are measured from it.
  const uint32_t fileSize = next;
  for (size_t i = 0; i < entries.size(); ++i) {
    TiffWalkEntry& e = entries[i];
    // Appended entries pass through here too, so a second 273 or 279 also has its listed values
    // replaced by the real ones.
    if (e.tag == 273) {
      for (size_t k = 0; k < e.values.size(); ++k) e.values[k] = stripAt[k];
      if (f.strips == TiffWalkStrips::kOffsetPastTheEnd) e.values.back() = fileSize + 1000;
      if (f.strips == TiffWalkStrips::kOffsetsTablePastTheEnd) {
        // The offsets are still written in their place, but the entry points beyond the file
        // instead of at them.
        e.fieldGiven = true;
        e.field = fileSize + 1000;
      }
    }
    if (e.tag == 279) {
      for (size_t k = 0; k < e.values.size(); ++k) {
        // Counts beyond the strips are made up: the first is 0, any later one 9999.
        e.values[k] = k < strips.size() ? static_cast<uint32_t>(strips[k].size()) : k == strips.size() ? 0 : 9999;
      }
      if (f.strips == TiffWalkStrips::kCountsHalved) {
        for (uint32_t& v : e.values) v /= 2;
      }
      // A count as large as the file must overrun it, as the strip starts after the header.
      if (f.strips == TiffWalkStrips::kCountPastTheEnd) e.values.back() = fileSize;
      if (f.strips == TiffWalkStrips::kFirstCountLonger) e.values.front() += 1;
    }
  }

  std::string file = f.littleEndian ? "II" : "MM";
  TiffWalkPut(file, f.version, 2, f.littleEndian);
  // The directory follows the 8-byte header directly.
  TiffWalkPut(file, 8, 4, f.littleEndian);
  TiffWalkPut(file, static_cast<uint32_t>(entries.size()), 2, f.littleEndian);
  std::string data;
  for (size_t i = 0; i < entries.size(); ++i) {
    const TiffWalkEntry& e = entries[i];
    TiffWalkPut(file, e.tag, 2, f.littleEndian);
    TiffWalkPut(file, e.type, 2, f.littleEndian);
    TiffWalkPut(file, e.countGiven != 0 ? e.countGiven : static_cast<uint32_t>(TiffWalkItemCount(e)), 4,
                f.littleEndian);
    std::string items;
    for (uint32_t v : e.values) TiffWalkPut(items, v, TiffWalkItemBytes(e.type), f.littleEndian);
    for (uint64_t v : e.wide) TiffWalkPut(items, v, TiffWalkItemBytes(e.type), f.littleEndian);
    if (e.fieldGiven) {
      // The marker stands for an offset that a case cannot know before the layout is done.
      TiffWalkPut(file, e.field == kTiffWalkFieldAtTheFirstStrip ? stripAt.front() : e.field, 4, f.littleEndian);
    } else if (items.size() <= 4) {
      // Short values are left-justified in the field in both byte orders: a big-endian SHORT of 2
      // is 00 02 00 00.
      items.resize(4, '\0');
      file += items;
    } else {
      TiffWalkPut(file, placed[i], 4, f.littleEndian);
    }
    if (items.size() > 4) {
      // `data` starts at the directory's end, hence the subtraction. Growing it to the entry's
      // place fills in the padding byte after an odd list; places rise in entry order, so nothing
      // already written is cut off.
      data.resize(placed[i] - directoryEnd, '\0');
      data += items;
    }
  }
  // A next-directory offset of 0 ends the chain: the file has one picture.
  TiffWalkPut(file, 0, 4, f.littleEndian);
  // Pads behind the last list, so that the first strip falls exactly at the offset its table
  // names.
  data.resize(stripAt.empty() ? data.size() : stripAt.front() - directoryEnd, '\0');
  file += data;
  for (const std::string& strip : strips) file += strip;
  // A cut larger than the file leaves an empty string.
  return file.substr(0, file.size() - std::min(f.cut, file.size()));
}

// Worked out from the same sample ramps the writer uses, without reading the file back, so it can
// serve as the expected result of a decoder.
DecodedPicture TiffWalkPicture(const TiffWalkFields& f) {
  const int32_t samples = TiffWalkSampleCount(f);
  const uint32_t bits = TiffWalkSampleBits(f, 0);
  for (int32_t s = 0; s < samples; ++s) {
    // Samples of mixed depths have no expected picture.
    if (TiffWalkSampleBits(f, s) != bits) return {};
  }
  const bool knownPhotometric = f.photometric == -1 || f.photometric == 0 || f.photometric == 1 ||
                                f.photometric == 2 || f.photometric == 5;
  // Grey and extra samples of 1, 2 or 4 bits in separate planes (at most 8
  // bits in all) are read as the same samples widened to 8 bits.
  const bool planesUnderAByte = (bits == 1 || bits == 2 || bits == 4) && f.planar == 2 && samples >= 2 &&
                                samples * static_cast<int32_t>(bits) <= 8 && (f.photometric == 0 || f.photometric == 1);
  if ((bits != 8 && bits != 16 && !planesUnderAByte) || f.cut != 0 || !knownPhotometric || !f.sampleFormat.empty() ||
      (f.compression != 1 && f.compression != 5 && f.compression != 32773)) {
    return {};
  }
  const int32_t photometric = f.photometric != -1 ? f.photometric : samples == 3 || samples == 4 ? 2 : 1;
  const int32_t colours = photometric == 2 ? 3 : photometric == 5 ? 4 : 1;
  if (samples < colours) return {};
  // The alpha and its kind (1 associated, 2 unassociated). An ExtraSamples
  // entry of no values is none.
  const bool extraSamplesGiven =
      !f.extraSamples.empty() && std::find(f.emptied.begin(), f.emptied.end(), 338) == f.emptied.end();
  int32_t alpha = -1;
  uint32_t kind = 0;
  if (extraSamplesGiven) {
    // Stays -1 where ExtraSamples names no alpha, and the picture is then opaque.
    alpha = TiffWalkAlphaSample(f);
    kind = TiffWalkAlphaKind(f);
  } else if (samples == colours + 1) {
    // Exactly one spare sample counts as alpha; with two or more and no ExtraSamples the picture
    // is opaque.
    alpha = colours;
    kind = 2;
  }
  const uint32_t top = bits == 16 ? 65535 : 255;
  // The factor is 255 at 1 bit, 85 at 2 and 17 at 4, so the highest value always becomes 255: a
  // 4-bit 10 becomes 170.
  const uint32_t widen = bits < 8 ? 255 / ((1u << bits) - 1) : 1;
  DecodedPicture picture = WalkPicture(
      static_cast<int32_t>(kTiffWalkWidth), static_cast<int32_t>(f.height),
      [&](int32_t x, int32_t y) -> std::array<int32_t, 4> {
        // Under Predictor 2 a strip of no LZW holds its samples differenced,
        // and they are read as they stand (the predictor is LZW's alone).
        const auto sample = [&](int32_t s) {
          const uint32_t value = TiffWalkSample(f, static_cast<uint32_t>(x), static_cast<uint32_t>(y), s) * widen;
          // Under LZW the reader undoes the differences, so the plain sample is expected; column 0
          // is stored plain in any case.
          if (f.predictor != 2 || f.compression == 5 || x == 0) return value;
          return (value - TiffWalkSample(f, static_cast<uint32_t>(x - 1), static_cast<uint32_t>(y), s)) & top;
        };
        const uint32_t a = alpha >= 0 ? sample(alpha) : top;
        const auto colour = [&](int32_t s) {
          const uint32_t stored = sample(s);
          // Alpha 0 must leave here, as the next line divides by it.
          if (kind != 1 || a == 0) return stored;
          // Undoes the multiplying in TiffWalkSample: 45 under alpha 200 gives (11475 + 100) / 200
          // = 57. A colour above its alpha would pass full and is held there: 150 under 60 gives
          // 638, so 255.
          return std::min<uint32_t>(top, (stored * top + a / 2) / a);
        };
        std::array<int32_t, 4> rgba = {0, 0, 0, static_cast<int32_t>(a)};
        if (colours == 1) {
          // The complement is taken after the division by alpha, not before.
          const uint32_t grey = photometric == 0 ? top - colour(0) : colour(0);
          rgba[0] = rgba[1] = rgba[2] = static_cast<int32_t>(grey);
        } else if (colours == 3) {
          for (int32_t c = 0; c < 3; ++c) rgba[static_cast<size_t>(c)] = static_cast<int32_t>(colour(c));
        } else {
          // Signed 64-bit, so that the ink and the black together may exceed white: 255 - 100 -
          // 200 is -45 and becomes 0, where unsigned arithmetic would wrap.
          const int64_t black = colour(3);
          for (int32_t c = 0; c < 3; ++c) {
            rgba[static_cast<size_t>(c)] = static_cast<int32_t>(std::max<int64_t>(0, int64_t{top} - colour(c) - black));
          }
        }
        return rgba;
      },
      bits == 16 ? 16 : 8);
  return picture;
}
