// The TIFF reader's camera-raw stage over any bytes, inside a valid TIFF/EP
// file: its first directory (a 2 x 2 RGB picture, the TIFF/EP marker and a
// SubIFDs entry) is fixed, and the raw directory it points to, with the
// frame and whatever else follows, is the fuzzer's bytes after the second.
// The first byte picks the storage, as for every codec target
// (CodecFuzzSupport.h), the second the byte order (even: little-endian).
// Offsets in the raw directory count from the TIFF header: the fuzzer's third
// byte lies at kRawDirectory.

#include <cstddef>
#include <cstdint>
#include <string>

#include "codecs/common/TiffDirectory.h"
#include "codecs/common/ZcCodecTiff.h"
#include "fuzz/codecs/common/CodecFuzzSupport.h"

namespace {

constexpr uint16_t kMainEntries = 11;
constexpr uint32_t kMainData = 8 + 2 + 12 * kMainEntries + 4;  // BitsPerSample's three values
constexpr uint32_t kMainStrip = kMainData + 6;
constexpr uint32_t kRawDirectory = kMainStrip + 12;

struct Writer {
  bool little;
  std::string bytes;

  void U16(uint32_t v) {
    const char low = static_cast<char>(v & 0xFF);
    const char high = static_cast<char>((v >> 8) & 0xFF);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  void U32(uint32_t v) {
    if (little) {
      U16(v & 0xFFFF);
      U16(v >> 16);
    } else {
      U16(v >> 16);
      U16(v & 0xFFFF);
    }
  }
  // A SHORT or LONG entry of one value, or `count` values elsewhere.
  void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    U16(tag);
    U16(type);
    U32(count);
    if (count == 1 && type == kTiffTypeShort) {
      U16(value);
      U16(0);
    } else {
      U32(value);
    }
  }
};

std::string FirstDirectory(bool little) {
  Writer out{little, little ? "II" : "MM"};
  out.U16(42);
  out.U32(8);
  out.U16(kMainEntries);
  out.Entry(kTiffTagImageWidth, kTiffTypeShort, 1, 2);
  out.Entry(kTiffTagImageLength, kTiffTypeShort, 1, 2);
  out.Entry(kTiffTagBitsPerSample, kTiffTypeShort, 3, kMainData);
  out.Entry(kTiffTagCompression, kTiffTypeShort, 1, 1);
  out.Entry(kTiffTagPhotometric, kTiffTypeShort, 1, 2);
  out.Entry(kTiffTagStripOffsets, kTiffTypeLong, 1, kMainStrip);
  out.Entry(kTiffTagSamplesPerPixel, kTiffTypeShort, 1, 3);
  out.Entry(kTiffTagRowsPerStrip, kTiffTypeShort, 1, 2);
  out.Entry(kTiffTagStripByteCounts, kTiffTypeLong, 1, 12);
  out.Entry(kTiffTagSubIfds, kTiffTypeLong, 1, kRawDirectory);
  // TIFF/EP StandardID 1.0.0.0: four bytes in the field.
  out.U16(kTiffTagTiffEpStandardId);
  out.U16(kTiffTypeByte);
  out.U32(4);
  out.bytes += std::string("\1\0\0\0", 4);
  out.U32(0);
  for (int i = 0; i < 3; ++i) out.U16(8);
  for (char v = 10; v <= 120; v = static_cast<char>(v + 10)) out.bytes += v;
  return out.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 0xFFFFFF) return 0;
  static const std::string little = FirstDirectory(true);
  static const std::string big = FirstDirectory(false);
  std::string file(1, static_cast<char>(data[0]));
  file += data[1] % 2 == 0 ? little : big;
  file.append(reinterpret_cast<const char*>(data) + 2, size - 2);
  static ZcCodecTiff codec;
  FuzzOneRead(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "fuzz-input.tif", &codec);
  return 0;
}
