#pragma once
// The classes of decided differences a fuzzed file falls in, told by its
// header: the case names the table of decided differences
// (tests/codecs/reference/support/DecidedDifferences.cpp) gives them in the
// field walks ("1 bit" of PCX, "alpha" of Utah RLE, ...), so that a fuzzed
// file is decided as the walk's file of its form is, and nothing else is.
// Every file is also "fuzz input", the class of differences that hold for
// every file of a format (the Cineon and DPX code table).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_classes {

inline uint32_t Byte(const std::string& bytes, size_t at) {
  return at < bytes.size() ? static_cast<uint8_t>(bytes[at]) : 0;
}
inline uint32_t Le16(const std::string& b, size_t at) { return Byte(b, at) | Byte(b, at + 1) << 8; }
inline uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
inline uint32_t Be16(const std::string& b, size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
inline uint32_t Be32(const std::string& b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

// The icon's entries: bit counts, compressions, header sizes and heights.
inline void IcoClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t count = Le16(b, 4);
  if (count > 1) classes.push_back("several entries");
  for (uint32_t e = 0; e < count && e < 10; ++e) {
    const uint32_t at = Le32(b, 6 + 16 * e + 12);
    if (Byte(b, at) == 0x89) continue;  // a PNG entry
    const uint32_t bits = Le16(b, at + 14);
    const uint32_t compression = Le32(b, at + 16);
    if (compression == 1 || compression == 2) {
      classes.push_back("run-length, 8 bits");
      classes.push_back("run-length, 8 bits, flat");
    }
    if (bits == 16) classes.push_back("16 bits");
    if (bits == 32) classes.push_back("32 bits, AND mask set");
    if (Le32(b, at) != 40) classes.push_back("header of 108 bytes");
    if (Le32(b, at + 8) == Le32(b, at + 4)) classes.push_back("height not doubled");
    // A colour table whose fourth bytes are alpha (one of them past the
    // reserved values 0 to 5 and below 255, as the bitmap reader judges).
    const uint32_t colours = bits <= 8 ? (Le32(b, at + 32) != 0 ? Le32(b, at + 32) : 1u << bits) : 0;
    for (uint32_t i = 0; i < colours && i < 256; ++i) {
      const uint32_t fourth = Byte(b, at + Le32(b, at) + 4 * i + 3);
      if (fourth > 5 && fourth < 255) {
        classes.push_back("palette with alpha");
        break;
      }
    }
  }
}

// The Cineon and DPX layouts MagickCore reads otherwise.
inline void CineonClasses(const std::string& format, const std::string& b, std::vector<std::string>& classes) {
  const bool little = Byte(b, 0) == 0xD7 || Byte(b, 0) == 'X';
  if (format == "cin") {
    if (little) classes.push_back("RGB, little-endian");
    const uint32_t width = little ? Le32(b, 200) : Be32(b, 200);
    if (Byte(b, 193) == 1 && width % 3 != 0) classes.push_back("grey 4 wide");
    return;
  }
  if (little && Byte(b, 800) == 6) classes.push_back("luminance, little-endian");
  if (Byte(b, 800) == 51) classes.push_back("RGBA");
}

// The first directory's value of `tag` (its first item, for a SHORT or
// LONG entry), or `absent`.
inline uint32_t TiffTagValue(const std::string& b, uint32_t tag, uint32_t absent) {
  const bool little = Byte(b, 0) == 'I';
  const auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  const auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  const uint32_t directory = u32(4);
  const uint32_t entries = u16(directory);
  for (uint32_t i = 0; i < entries && directory + 2 + 12 * size_t{i} + 12 <= b.size(); ++i) {
    const size_t at = directory + 2 + 12 * size_t{i};
    if (u16(at) != tag) continue;
    const uint32_t type = u16(at + 2);
    const uint32_t count = u32(at + 4);
    const size_t bytes = (type == 3 ? 2 : 4) * size_t{count};
    const size_t value = bytes <= 4 ? at + 8 : u32(at + 8);
    return type == 3 ? u16(value) : u32(value);
  }
  return absent;
}

// A TIFF Orientation the references apply and ours does not; inks of 8
// bits a sample, with extra samples or without: the colour model ours and
// the references convert otherwise.
inline void TiffClasses(const std::string& b, std::vector<std::string>& classes) {
  const uint32_t orientation = TiffTagValue(b, 274, 1);
  if (orientation >= 2 && orientation <= 8) classes.push_back("Orientation " + std::to_string(orientation));
  if (TiffTagValue(b, 262, 0) != 5 || TiffTagValue(b, 258, 1) != 8) return;
  classes.push_back("Photometric 5, 8-bit CMYK");
  const uint32_t extra = TiffTagValue(b, 338, 3);
  if (TiffTagValue(b, 277, 1) > 4 && extra <= 2) classes.push_back("8-bit CMYK, ExtraSamples " + std::to_string(extra));
}

}  // namespace fuzz_classes

// "fuzz input" and the classes of the file's form, for `format` ("pcx",
// "rle", ...).
inline std::vector<std::string> FuzzCaseClasses(const std::string& format, const std::string& bytes) {
  using namespace fuzz_classes;
  std::vector<std::string> classes = {"fuzz input"};
  if (format == "pcx" && Byte(bytes, 3) == 1 && Byte(bytes, 65) <= 1) classes.push_back("1 bit");
  if (format == "rle" && (Byte(bytes, 10) & 4) != 0) classes.push_back("alpha");
  if (format == "rle" && Le16(bytes, 6) == 1 && Le16(bytes, 8) == 1) classes.push_back("one pixel");
  if (format == "sgi" && Be16(bytes, 10) == 4) classes.push_back("four channels");
  if (format == "sgi" && Byte(bytes, 2) > 1) classes.push_back("storage 2");
  if (format == "ico") IcoClasses(bytes, classes);
  if (format == "cin" || format == "dpx") CineonClasses(format, bytes, classes);
  if (format == "tiff") TiffClasses(bytes, classes);
  return classes;
}
