/*
 * Assembles small TIFF files in memory from a list of directory entries, codes strips for them,
 * and finds or changes stored values in a finished file. Build lays out prefix, header, directory,
 * data area and trailer in that order. The two strip builders run it twice: once to learn where
 * the strips will start, and again with the real offsets filled in. Offsets worked out here count
 * from the header, so the length of a prefix is left out of them. TiffFindValues goes the other
 * way, from a file's bytes back to the positions that TiffValueSlots reads and writes.
 */
#include "tests/codecs/common/TiffTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "codecs/common/TiffLzw.h"
#include "foundation/ZcMemoryStream.h"
#include "tests/support/TestSupport.h"

namespace {

uint32_t ItemBytes(uint16_t type) {
  switch (type) {
    case 1:
    case 2: return 1;
    case 3: return 2;
    case 5: return 8;
    default: return 4;
  }
}

void Put(std::string& out, uint32_t value, uint32_t bytes, bool littleEndian) {
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint32_t shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

// The entry's items in file order; a RATIONAL's items are two 32-bit numbers.
std::string Items(const TiffTestEntry& entry, bool littleEndian) {
  std::string out;
  const uint32_t bytes = entry.type == 5 ? 4 : ItemBytes(entry.type);
  for (uint32_t value : entry.values) Put(out, value, bytes, littleEndian);
  return out;
}

}  // namespace

uint32_t TiffTestFile::DataStart() const {
  // The header takes 8 bytes, the entry count 2, each entry 12 and the next-directory offset 4, so
  // three entries put the data area at 8 + 2 + 36 + 4 = 50. A false entryCount does not move it,
  // since the real number of entries is used.
  return 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
}

std::string TiffTestFile::Build() const {
  std::string header = littleEndian ? "II" : "MM";
  Put(header, version, 2, littleEndian);
  Put(header, 8, 4, littleEndian);

  std::string directory;
  std::string data;
  Put(directory, entryCount ? *entryCount : static_cast<uint32_t>(entries.size()), 2, littleEndian);
  for (const TiffTestEntry& entry : entries) {
    Put(directory, entry.tag, 2, littleEndian);
    Put(directory, entry.type, 2, littleEndian);
    Put(directory, entry.count, 4, littleEndian);
    if (entry.field) {
      // An explicit field replaces the values altogether: nothing goes into the data area for this
      // entry.
      Put(directory, *entry.field, 4, littleEndian);
      continue;
    }
    std::string items = Items(entry, littleEndian);
    if (items.size() <= 4) {
      items.resize(4, '\0');  // left-justified in the value field
      directory += items;
    } else {
      // The size of the data before the append is where these items will begin: with DataStart()
      // at 50 and 8 bytes already there, the field holds 58.
      Put(directory, DataStart() + static_cast<uint32_t>(data.size()), 4, littleEndian);
      data += items;
    }
  }
  Put(directory, nextDirectory, 4, littleEndian);
  return prefix + header + directory + data + trailer;
}

std::string TiffBuildWithStrip(TiffTestFile file, const std::string& pixels) {
  // The 0 holds the place until the offset is known. The real offset is also one LONG inside its
  // entry, so swapping it in leaves the measured size unchanged.
  file.entries.push_back(TiffLong(273, 0));
  const uint32_t start = static_cast<uint32_t>(file.Build().size() - file.prefix.size());
  file.entries.back() = TiffLong(273, start);
  file.trailer = pixels;
  return file.Build();
}

std::string TiffBuildWithStrips(TiffTestFile file, const std::vector<std::string>& strips) {
  const auto count = static_cast<uint32_t>(strips.size());
  const auto has = [&file](uint16_t tag) {
    return std::any_of(file.entries.begin(), file.entries.end(), [tag](const TiffTestEntry& e) { return e.tag == tag; });
  };
  if (!has(273)) file.entries.push_back({273, kTiffTypeLong, count, {}});
  for (TiffTestEntry& entry : file.entries) {
    // Zeros in the final number give the tables their final size before the file is measured. An
    // entry the caller supplied keeps its own type and count.
    if (entry.tag == 273 || entry.tag == 279) entry.values.assign(count, 0);
  }
  uint32_t next = static_cast<uint32_t>(file.Build().size() - file.prefix.size());
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> counts;
  for (const std::string& strip : strips) {
    // If the strips start at 100 and are 10 and 6 bytes long, the offsets become 100 and 110 and
    // the counts 10 and 6.
    offsets.push_back(next);
    counts.push_back(static_cast<uint32_t>(strip.size()));
    next += static_cast<uint32_t>(strip.size());
    file.trailer += strip;
  }
  for (TiffTestEntry& entry : file.entries) {
    if (entry.tag == 273) entry.values = offsets;
    if (entry.tag == 279) entry.values = counts;
  }
  return file.Build();
}

std::string TiffCodedStrip(uint16_t compression, const std::string& rows, size_t rowBytes) {
  std::string out;
  if (compression == 5) {
    TiffLzwState state;
    out.assign(TiffLzwEncodedBound(rows.size()), '\0');
    out.resize(TiffLzwEncode(reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(rows.data()),
                             rows.size(), state));
    return out;
  }
  if (compression != 32773) return rows;
  for (size_t start = 0; start < rows.size();) {
    // A run ends at 128 bytes, at the end of the data or at the end of its row, whichever comes
    // first. Rows of 200 bytes give runs of 128 and 72, with the header bytes 127 and 71. rowBytes
    // must not be 0 here.
    const size_t n = std::min<size_t>({128, rows.size() - start, rowBytes - start % rowBytes});
    out.push_back(static_cast<char>(n - 1));
    out.append(rows, start, n);
    start += n;
  }
  return out;
}

TiffTestEntry TiffShort(uint16_t tag, uint32_t value) { return {tag, 3, 1, {value}}; }
TiffTestEntry TiffLong(uint16_t tag, uint32_t value) { return {tag, 4, 1, {value}}; }
TiffTestEntry TiffRational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
  return {tag, 5, 1, {numerator, denominator}};
}

std::vector<TiffTestEntry> TiffSized(std::vector<TiffTestEntry> more, uint32_t width, uint32_t length) {
  std::vector<TiffTestEntry> entries{TiffLong(256, width), TiffLong(257, length)};
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

uint32_t TiffValueSlots::Get(const std::string& file, size_t k) const {
  uint32_t value = 0;
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint32_t shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
    // bits. Both at() calls throw when the slot or the byte does not exist.
    value |= static_cast<uint32_t>(static_cast<uint8_t>(file.at(positions.at(k) + i))) << shift;
  }
  return value;
}

void TiffValueSlots::Set(std::string& file, size_t k, uint32_t value) const {
  for (uint32_t i = 0; i < bytes; ++i) {
    const uint32_t shift = littleEndian ? 8 * i : 8 * (bytes - 1 - i);
    file.at(positions.at(k) + i) = static_cast<char>((value >> shift) & 0xFF);
  }
}

TiffValueSlots TiffFindValues(const std::string& file, uint16_t tag) {
  TiffValueSlots slots;
  slots.littleEndian = file.rfind("II", 0) == 0;
  const auto number = [&](size_t at, uint32_t width) {
    TiffValueSlots one{{at}, width, slots.littleEndian};
    return one.Get(file, 0);
  };
  // Offsets are taken from the start of the string, so the file must begin with its header,
  // without a prefix.
  const size_t directory = number(4, 4);
  const uint32_t entries = number(directory, 2);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = directory + 2 + 12 * i;
    if (number(at, 2) != tag) continue;
    slots.bytes = number(at + 2, 2) == kTiffTypeShort ? 2 : 4;
    const uint32_t count = number(at + 4, 4);
    // Values of 4 bytes or fewer stand in the entry itself: two SHORTs lie at at + 8 and at + 10,
    // while three are reached through the offset stored at at + 8.
    const size_t first = count * slots.bytes <= 4 ? at + 8 : number(at + 8, 4);
    for (uint32_t k = 0; k < count; ++k) slots.positions.push_back(first + k * slots.bytes);
  }
  return slots;
}

TiffDirectory TiffCorpusDirectory(const std::string& path) {
  std::string bytes = ZcReadTestFile(path);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  TiffDirectory directory;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_EQ(TiffReadFirstDirectory(stream, directory, info), TiffDirectoryResult::kRead) << path;
  // The stream and its bytes are locals that end with this function, so the returned directory
  // must not keep a pointer to them.
  directory.Stream = nullptr;
  return directory;
}

bool TiffCorpusReadsItsOwnSamples(const std::string& file) {
  return file == "tiff-rgba8.tif" || file == "tiff-pil-rgba8.tif" || file == "tiff-cmyk.tif" ||
         file == "tiff-cp-cmyk-lzw.tif" || file == "tiff-one-bps-cmyk.tif" || file.rfind("tiff-cmyk16-", 0) == 0;
}
