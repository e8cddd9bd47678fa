// The DPX and Cineon headers walked one field at a time, each file built
// here from a small picture and held against MagickCore by the reference
// check: byte orders, descriptors and channel counts, bits a sample,
// packing, encoding, orientation, elements, line padding, the sign of the
// data, the transfer, the offsets of the data, sizes, and data cut short.
//
// Every sample is code 0 or code 1023 (the dark one another code where a
// case says), which our printing-density table and MagickCore's codes show
// alike as black and full; a pattern of them that differs from channel to
// channel and row to row shows a sample read from the wrong place.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/codecs/reference/walks/CineonFieldWalk.h"

namespace {

// Numbers written at their offsets in one byte order.
class CineonWalkBytes {
 public:
  CineonWalkBytes(size_t size, bool littleEndian) : bytes(size, '\0'), m_LittleEndian(littleEndian) {}
  void U8(size_t at, uint32_t value) { bytes[at] = static_cast<char>(value); }
  void U16(size_t at, uint32_t value) { Put(at, value, 2); }
  void U32(size_t at, uint32_t value) { Put(at, value, 4); }
  void Text(size_t at, const std::string& text) { bytes.replace(at, text.size(), text); }

  std::string bytes;

 private:
  void Put(size_t at, uint32_t value, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const size_t shift = 8 * (m_LittleEndian ? i : count - 1 - i);
      bytes[at + i] = static_cast<char>((value >> shift) & 0xFF);
    }
  }
  bool m_LittleEndian;
};

// The fields a case sets, of either layout; the picture is 5 x 3.
struct CineonWalkFields {
  bool littleEndian = false;
  int width = 5;
  int height = 3;
  int components = 3;   // DPX: a pixel's samples (from the descriptor); Cineon: the channel count
  int descriptor = 50;  // DPX only
  int elements = 1;     // DPX only
  int bits = 10;
  int packing = 1;  // DPX: 1 filled (method A); Cineon: 5 (32-bit words, left-justified)
  int encoding = 0;
  int orientation = 0;
  int dataSign = 0;
  int transfer = 2;    // DPX: linear
  int interleave = 0;  // Cineon only
  int imageSense = 0;  // Cineon only
  uint32_t linePadding = 0;
  uint32_t elementOffset = 0;  // DPX: where element 0 says its data are; 0 where the file says
  uint32_t fileOffset = 0;     // where the file says its data are; 0 after the header
  size_t cut = 0;              // bytes taken off the end
  int record = -1;             // Cineon only: a channel record given `recordLines` lines
  uint32_t recordLines = 0;
  int referenceHigh = 1023;     // the reference high code (of every channel or element)
  float highQuantity = 2.046f;  // the reference high quantity (of every channel or element)
  uint32_t darkCode = 0;        // the code of the pattern's dark samples (10 bits)
  // A row's last word of one code holds it in bits 11-2, where the readers
  // take a word's first pixel of luminance, not in bits 31-22.
  bool lastCodeLow = false;
};

// The code of sample `c` at (x, y): 0 or 1023, in a pattern of its own for
// each sample.
uint32_t CineonWalkCode(int x, int y, int c) { return (x + 2 * y + c) % 3 == 0 || (c == 3 && y == 1) ? 1023 : 0; }

// Rows of 10-bit codes, three to a 32-bit word from bits 31-22 down (the
// bits a sample otherwise: one byte, two, or four of them), each row a
// whole number of words, then the line padding.
std::string CineonWalkData(const CineonWalkFields& f) {
  CineonWalkBytes out(0, f.littleEndian);
  for (int y = 0; y < f.height; ++y) {
    std::vector<uint32_t> codes;
    for (int x = 0; x < f.width; ++x) {
      // A header of no channels still has data behind it.
      for (int c = 0; c < std::max(f.components, 1); ++c) {
        const uint32_t code = CineonWalkCode(x, y, c);
        codes.push_back(code == 0 && f.bits == 10 ? f.darkCode : code);
      }
    }
    std::string row;
    CineonWalkBytes words(0, f.littleEndian);
    if (f.bits == 10) {
      for (size_t i = 0; i < codes.size(); i += 3) {
        uint32_t word = 0;
        for (size_t k = 0; k < 3 && i + k < codes.size(); ++k) word |= codes[i + k] << (22 - 10 * k);
        if (f.lastCodeLow && i + 1 == codes.size()) word = codes[i] << 2;
        words.bytes.resize(words.bytes.size() + 4);
        words.U32(words.bytes.size() - 4, word);
      }
    } else {
      const size_t size = f.bits <= 8 ? 1 : f.bits <= 16 ? 2 : 4;
      for (const uint32_t code : codes) {
        words.bytes.resize(words.bytes.size() + size);
        const uint32_t value = f.bits <= 8 ? code >> 2 : f.bits <= 16 ? code << 6 : code;
        if (size == 1) words.U8(words.bytes.size() - 1, value);
        if (size == 2) words.U16(words.bytes.size() - 2, value);
        if (size == 4) words.U32(words.bytes.size() - 4, value);
      }
      words.bytes.resize((words.bytes.size() + 3) / 4 * 4, '\0');
    }
    out.bytes += words.bytes + std::string(f.linePadding, '\0');
  }
  return out.bytes;
}

uint32_t CineonWalkFloat(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::string CineonWalkCut(const std::string& file, size_t cut) {
  return file.substr(0, file.size() - std::min(cut, file.size()));
}

std::string DpxWalkFile(const CineonWalkFields& f) {
  CineonWalkBytes header(2048, f.littleEndian);
  const std::string data = CineonWalkData(f);
  header.Text(0, f.littleEndian ? "XPDS" : "SDPX");
  header.U32(4, f.fileOffset != 0 ? f.fileOffset : 2048);
  header.Text(8, "V2.0");
  header.U32(16, static_cast<uint32_t>(2048 + data.size()));
  header.U32(24, 1664);
  header.U32(28, 384);
  header.U16(768, static_cast<uint32_t>(f.orientation));
  header.U16(770, static_cast<uint32_t>(f.elements));
  header.U32(772, static_cast<uint32_t>(f.width));
  header.U32(776, static_cast<uint32_t>(f.height));
  for (int e = 0; e < f.elements; ++e) {
    const size_t at = 780 + 72 * static_cast<size_t>(e);
    header.U32(at, static_cast<uint32_t>(f.dataSign));
    header.U32(at + 8, 0);      // reference low code
    header.U32(at + 12, static_cast<uint32_t>(f.referenceHigh));
    header.U32(at + 16, CineonWalkFloat(f.highQuantity));
    header.U8(at + 20, static_cast<uint32_t>(f.elements == 1 ? f.descriptor : e + 1));
    header.U8(at + 21, static_cast<uint32_t>(f.transfer));
    header.U8(at + 22, static_cast<uint32_t>(f.transfer));
    header.U8(at + 23, static_cast<uint32_t>(f.bits));
    header.U16(at + 24, static_cast<uint32_t>(f.packing));
    header.U16(at + 26, static_cast<uint32_t>(f.encoding));
    const uint32_t offset = e == 0 && f.elementOffset != 0 ? f.elementOffset : 2048;
    header.U32(at + 28, offset + static_cast<uint32_t>(e * data.size()));
    header.U32(at + 32, f.linePadding);
  }
  std::string file = header.bytes;
  for (int e = 0; e < f.elements; ++e) file += data;
  if (f.elementOffset > 2048) file.insert(2048, std::string(f.elementOffset - 2048, '\0'));
  return CineonWalkCut(file, f.cut);
}

std::string CinWalkFile(const CineonWalkFields& f) {
  CineonWalkBytes header(1024, f.littleEndian);
  const std::string data = CineonWalkData(f);
  header.U32(0, 0x802A5FD7);
  header.U32(4, f.fileOffset != 0 ? f.fileOffset : 1024);
  header.U32(8, 1024);
  header.U32(20, static_cast<uint32_t>(1024 + data.size()));
  header.Text(24, "V4.5");
  header.U8(192, static_cast<uint32_t>(f.orientation));
  header.U8(193, static_cast<uint32_t>(f.components));
  for (int c = 0; c < f.components && c < 8; ++c) {
    const size_t at = 196 + 28 * static_cast<size_t>(c);
    header.U8(at + 1, static_cast<uint32_t>(f.components == 1 ? 0 : c + 1));  // grey, or red, green, blue
    header.U8(at + 2, static_cast<uint32_t>(f.bits));
    header.U32(at + 4, static_cast<uint32_t>(f.width));
    header.U32(at + 8, static_cast<uint32_t>(f.height));
    header.U32(at + 20, CineonWalkFloat(static_cast<float>(f.referenceHigh)));
    header.U32(at + 24, CineonWalkFloat(f.highQuantity));
  }
  if (f.record >= 0) header.U32(196 + 28 * static_cast<size_t>(f.record) + 8, f.recordLines);
  header.U8(680, static_cast<uint32_t>(f.interleave));
  header.U8(681, static_cast<uint32_t>(f.packing));
  header.U8(682, static_cast<uint32_t>(f.dataSign));
  header.U8(683, static_cast<uint32_t>(f.imageSense));
  header.U32(684, f.linePadding);
  return CineonWalkCut(header.bytes + data, f.cut);
}

// A 10-bit code as light, 0 to 65535, as our reader's rules make it.
// Printing densities: the black point lies 220 codes above the reference
// low code, the white point 350 below the high one (a pair 570 codes apart
// or less, or outside 0 to 1023, mended to 0 and 1023), codes at or below
// the black point black and from the white point on full; between them t,
// the code's place from the one point to the other (0 to 1), raised to the
// power q x 0.75 + 1, where q runs from the reference low quantity at the
// black point to the high one at the white. Any other code in proportion,
// 0 black and 1023 full.
int32_t CineonWalkLight(uint32_t code, bool density, const CineonWalkFields& f) {
  if (!density) return static_cast<int32_t>((code * 65535 + 511) / 1023);
  double low = 0;
  double high = f.referenceHigh;
  if (!(high - 350 > low + 220) || high > 1023) low = 0, high = 1023;
  const double black = low + 220;
  const double white = high - 350;
  if (code <= black) return 0;
  if (code >= white) return 65535;
  const double t = (code - black) / (white - black);
  const double q = 0.0 + t * (f.highQuantity - 0.0);
  return static_cast<int32_t>(std::nearbyint(std::pow(t, q * 0.75 + 1.0) * 65535.0));
}

// The code of sample `c` of pixel (x, y) as the file's words hold it for
// our reader: RGB and RGBA codes in the order the walk writes them, the
// first from a word's bits 31-22; a luminance (or grey) pixel from its
// word's bits 11-2 up, the first pixel of a word in its low bits (as
// ffmpeg and MagickCore read them), so that a word the walk fills from the
// top gives its codes back to front, and bits no code was written to read
// as code 0.
uint32_t CineonWalkCodeRead(const CineonWalkFields& f, int x, int y, int c) {
  const auto written = [&f, y](int column, int sample) {
    const uint32_t code = CineonWalkCode(column, y, sample);
    return code == 0 ? f.darkCode : code;
  };
  if (f.components != 1) return written(x, c);
  const int word = x / 3;
  const int fromTop = 2 - x % 3;
  const bool lastHeldLow = f.lastCodeLow && 3 * word + 1 == f.width;
  if (lastHeldLow) return x % 3 == 0 ? written(3 * word, 0) : 0;
  return 3 * word + fromTop < f.width ? written(3 * word + fromTop, 0) : 0;
}

// The picture a case's fields make: grey, RGB or RGBA (CineonWalkLight;
// alpha in proportion). The density curve is held to within a step of 8
// bits: the reader works it in single precision.
DecodedPicture CineonWalkPicture(const CineonWalkFields& f, bool density) {
  DecodedPicture picture = WalkPicture(f.width, f.height, [&](int32_t x, int32_t y) -> std::array<int32_t, 4> {
    std::array<int32_t, 4> rgba = {0, 0, 0, 65535};
    for (int c = 0; c < std::min(f.components, 4); ++c) {
      rgba[static_cast<size_t>(c)] = CineonWalkLight(CineonWalkCodeRead(f, x, y, c), density && c < 3, f);
    }
    if (f.components == 1) rgba[1] = rgba[2] = rgba[0];
    return rgba;
  }, 16);
  if (density) picture.bits = 8;
  return picture;
}

template <typename Change>
CineonWalkFields CineonWith(CineonWalkFields f, Change change) {
  change(f);
  return f;
}

}  // namespace

std::vector<FieldWalkCase> DpxFieldWalkCases() {
  const CineonWalkFields rgb;
  const CineonWalkFields luma = CineonWith(rgb, [](CineonWalkFields& f) { f.descriptor = 6, f.components = 1; });
  const auto walk = [](const char* name, const CineonWalkFields& f, ReadOutcome ours, const char* reason = "") {
    const bool density = f.transfer == 1 || f.transfer == 3;
    return FieldWalkCase{name, DpxWalkFile(f), ours, reason,
                         ours == ReadOutcome::kWhole ? CineonWalkPicture(f, density) : DecodedPicture{}};
  };
  const CineonWalkFields userData = CineonWith(rgb, [](CineonWalkFields& f) { f.fileOffset = 2560, f.elementOffset = 2560; });
  const auto descriptor = [&rgb](int value, int components) {
    return CineonWith(rgb, [=](CineonWalkFields& f) { f.descriptor = value, f.components = components; });
  };
  const CineonWalkFields density = CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 1; });
  // Codes of 0, 460 and 1023 under a transfer read in proportion.
  const auto proportional = [&rgb](int transfer) {
    return CineonWith(rgb, [=](CineonWalkFields& f) { f.transfer = transfer, f.darkCode = 460; });
  };
  std::vector<FieldWalkCase> cases = {
      // Byte orders and descriptors.
      walk("RGB, big-endian", rgb, ReadOutcome::kWhole),
      walk("RGB, little-endian", CineonWith(rgb, [](CineonWalkFields& f) { f.littleEndian = true; }),
           ReadOutcome::kWhole),
      walk("RGBA", descriptor(51, 4), ReadOutcome::kWhole),
      walk("ABGR", descriptor(52, 4), ReadOutcome::kRefused, "DPX in alpha, blue, green, red order is not supported"),
      walk("luminance", luma, ReadOutcome::kWhole),
      walk("luminance, little-endian", CineonWith(luma, [](CineonWalkFields& f) { f.littleEndian = true; }),
           ReadOutcome::kWhole),
      walk("user-defined", descriptor(0, 1), ReadOutcome::kRefused, "DPX with image descriptor 0 is not supported"),
      walk("red", descriptor(1, 1), ReadOutcome::kRefused, "DPX with image descriptor 1 is not supported"),
      walk("green", descriptor(2, 1), ReadOutcome::kRefused, "DPX with image descriptor 2 is not supported"),
      walk("blue", descriptor(3, 1), ReadOutcome::kRefused, "DPX with image descriptor 3 is not supported"),
      walk("alpha", descriptor(4, 1), ReadOutcome::kRefused, "DPX with image descriptor 4 is not supported"),
      walk("chrominance", descriptor(7, 1), ReadOutcome::kRefused, "DPX with image descriptor 7 is not supported"),
      walk("depth", descriptor(8, 1), ReadOutcome::kRefused, "DPX with image descriptor 8 is not supported"),
      walk("CbYCrY", descriptor(100, 2), ReadOutcome::kRefused, "DPX with image descriptor 100 is not supported"),
      walk("CbYCr", descriptor(102, 3), ReadOutcome::kRefused, "DPX with image descriptor 102 is not supported"),
      walk("CbYCrA", descriptor(103, 4), ReadOutcome::kRefused, "DPX with image descriptor 103 is not supported"),
      walk("user-defined, 3 samples", descriptor(151, 3), ReadOutcome::kRefused,
           "DPX with image descriptor 151 is not supported"),
      walk("three elements", CineonWith(rgb, [](CineonWalkFields& f) { f.elements = 3, f.components = 1; }),
           ReadOutcome::kRefused, "DPX with 3 image elements is not supported"),
      // Bits a sample, packing, encoding.
      walk("1 bit", CineonWith(luma, [](CineonWalkFields& f) { f.bits = 1; }), ReadOutcome::kRefused,
           "DPX with 1 bits a sample is not supported"),
      walk("8 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 8; }), ReadOutcome::kRefused,
           "DPX with 8 bits a sample is not supported"),
      walk("12 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 12; }), ReadOutcome::kRefused,
           "DPX with 12 bits a sample is not supported"),
      walk("16 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 16; }), ReadOutcome::kRefused,
           "DPX with 16 bits a sample is not supported"),
      walk("32 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 32; }), ReadOutcome::kRefused,
           "DPX with 32 bits a sample is not supported"),
      walk("packed", CineonWith(rgb, [](CineonWalkFields& f) { f.packing = 0; }), ReadOutcome::kRefused,
           "DPX with packed 10-bit samples is not supported"),
      walk("filled, method B", CineonWith(rgb, [](CineonWalkFields& f) { f.packing = 2; }), ReadOutcome::kRefused,
           "DPX with 10-bit samples in packing 2 is not supported"),
      walk("run-length", CineonWith(rgb, [](CineonWalkFields& f) { f.encoding = 1; }), ReadOutcome::kRefused,
           "Run-length coded DPX is not supported"),
      walk("signed", CineonWith(rgb, [](CineonWalkFields& f) { f.dataSign = 1; }), ReadOutcome::kRefused,
           "DPX with signed samples is not supported"),
      // Transfer: printing densities through the table; the codes of every
      // other transfer read in proportion, a code on the table's curve (460)
      // alike; distances and values the format does not define refused.
      walk("printing density", density, ReadOutcome::kWhole),
      walk("logarithmic", CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 3; }), ReadOutcome::kWhole),
      // ... and a code between black and white, where the table and
      // MagickCore's log curve both part from the code itself.
      walk("logarithmic, a code between black and white",
           CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 3, f.darkCode = 600; }), ReadOutcome::kWhole),
      walk("user-defined transfer, codes in proportion", proportional(0), ReadOutcome::kWhole),
      walk("linear, codes in proportion", proportional(2), ReadOutcome::kWhole),
      walk("luminance, linear, codes in proportion",
           CineonWith(luma, [](CineonWalkFields& f) { f.darkCode = 460; }), ReadOutcome::kWhole),
      walk("ITU-R 709-4, codes in proportion", proportional(6), ReadOutcome::kWhole),
      walk("undefined transfer, codes in proportion", proportional(255), ReadOutcome::kWhole),
      walk("linear depth", CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 11; }), ReadOutcome::kRefused,
           "DPX of linear depth transfer is not supported"),
      walk("homogeneous depth", CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 12; }),
           ReadOutcome::kRefused, "DPX of homogeneous depth transfer is not supported"),
      walk("transfer 13", CineonWith(rgb, [](CineonWalkFields& f) { f.transfer = 13; }), ReadOutcome::kRefused,
           "DPX of transfer characteristic 13 is not supported"),
      // Orientation.
      walk("right to left", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 1; }), ReadOutcome::kRefused,
           "DPX with orientation 1 is not supported"),
      walk("bottom to top", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 2; }), ReadOutcome::kRefused,
           "DPX with orientation 2 is not supported"),
      walk("right to left, bottom to top", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 3; }),
           ReadOutcome::kRefused, "DPX with orientation 3 is not supported"),
      walk("top to bottom, left to right", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 4; }),
           ReadOutcome::kRefused, "DPX with orientation 4 is not supported"),
      walk("orientation 7", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 7; }), ReadOutcome::kRefused,
           "DPX with orientation 7 is not supported"),
      // Where the data are, and how long a line is.
      walk("line padding", CineonWith(rgb, [](CineonWalkFields& f) { f.linePadding = 8; }), ReadOutcome::kRefused,
           "DPX with padded lines is not supported"),
      walk("element data further on", CineonWith(rgb, [](CineonWalkFields& f) { f.elementOffset = 2560; }),
           ReadOutcome::kRefused, "DPX whose image element starts elsewhere than its image data is not supported"),
      walk("data inside the header",
           CineonWith(rgb, [](CineonWalkFields& f) { f.fileOffset = 1408, f.elementOffset = 1408; }),
           ReadOutcome::kRefused, "DPX with its image data inside its header is not supported"),
      // Sizes.
      walk("1 x 1", CineonWith(rgb, [](CineonWalkFields& f) { f.width = 1, f.height = 1; }), ReadOutcome::kWhole),
      walk("luminance 4 wide", CineonWith(luma, [](CineonWalkFields& f) { f.width = 4, f.lastCodeLow = true; }),
           ReadOutcome::kWhole),
      // Printing densities under reference codes of the file's own (a white
      // point at 609), its codes where that table is the default's: 98 below
      // the black point, 1023.
      walk("reference codes 0 to 959, codes on the default table",
           CineonWith(density, [](CineonWalkFields& f) { f.referenceHigh = 959, f.darkCode = 98; }),
           ReadOutcome::kWhole),
      // Codes on the curve (460) under a high reference code that keeps the
      // table within the default's band against MagickCore's log curve ...
      walk("reference codes 0 to 940, codes on the curve",
           CineonWith(density, [](CineonWalkFields& f) { f.referenceHigh = 940, f.darkCode = 460; }),
           ReadOutcome::kWhole),
      // ... and one that stretches it past the band.
      walk("reference codes 0 to 800, codes on the curve",
           CineonWith(density, [](CineonWalkFields& f) { f.referenceHigh = 800, f.darkCode = 460; }),
           ReadOutcome::kWhole),
      // Codes on the curve (460) under reference quantities of the file's
      // own: within the default's band, and past it.
      walk("a high reference quantity of 4",
           CineonWith(density, [](CineonWalkFields& f) { f.highQuantity = 4, f.darkCode = 460; }), ReadOutcome::kWhole),
      walk("a high reference quantity of 8",
           CineonWith(density, [](CineonWalkFields& f) { f.highQuantity = 8, f.darkCode = 460; }), ReadOutcome::kWhole),
      // Reference codes and quantities say nothing of codes in proportion.
      walk("linear, reference codes 0 to 800",
           CineonWith(rgb, [](CineonWalkFields& f) { f.referenceHigh = 800, f.darkCode = 460; }), ReadOutcome::kWhole),
      // One pixel in its row's last word, every bit of the word set: ours
      // reads it white from bits 11-2 (the fuzz targets' file).
      FieldWalkCase{"luminance, one pixel in the last word",
                    DpxWalkFile(CineonWith(luma, [](CineonWalkFields& f) { f.width = 1, f.height = 1; }))
                        .replace(2048, 4, "\xFF\xFF\xFF\xFC"),
                    ReadOutcome::kWhole, "", WalkPicture(1, 1, [](int32_t, int32_t) {
                      return std::array<int32_t, 4>{255, 255, 255, 255};
                    })},
      walk("width 0", CineonWith(rgb, [](CineonWalkFields& f) { f.width = 0; }), ReadOutcome::kRefused,
           "Image allocation failure"),
      walk("height 0", CineonWith(rgb, [](CineonWalkFields& f) { f.height = 0; }), ReadOutcome::kRefused,
           "Image allocation failure"),
      // User-defined data of 16 MB, past the image data (512 bytes after
      // the header) and the file's end; the pixels lie at the image data
      // offset, whole or cut.
      FieldWalkCase{"user data past the image data", DpxWalkFile(userData).replace(32, 4, std::string("\x01\0\0\0", 4)),
                    ReadOutcome::kWhole, "", CineonWalkPicture(userData, false)},
      FieldWalkCase{"user data past the image data, cut in the last row",
                    DpxWalkFile(CineonWith(userData, [](CineonWalkFields& f) { f.cut = 6; }))
                        .replace(32, 4, std::string("\x01\0\0\0", 4)),
                    ReadOutcome::kPartial, ""},
      // Cut data.
      walk("cut in the last row", CineonWith(rgb, [](CineonWalkFields& f) { f.cut = 6; }), ReadOutcome::kPartial),
      walk("cut by two rows", CineonWith(luma, [](CineonWalkFields& f) { f.cut = 16; }), ReadOutcome::kPartial),
      walk("cut in the header", CineonWith(rgb, [](CineonWalkFields& f) { f.cut = 1000; }), ReadOutcome::kRefused),
  };
  return cases;
}

std::vector<FieldWalkCase> CineonFieldWalkCases() {
  CineonWalkFields rgb;
  rgb.packing = 5;
  rgb.transfer = 0;
  const CineonWalkFields grey = CineonWith(rgb, [](CineonWalkFields& f) { f.components = 1; });
  const auto walk = [](const char* name, const CineonWalkFields& f, ReadOutcome ours, const char* reason = "") {
    return FieldWalkCase{name, CinWalkFile(f), ours, reason,
                         ours == ReadOutcome::kWhole ? CineonWalkPicture(f, true) : DecodedPicture{}};
  };
  std::vector<FieldWalkCase> cases = {
      // Byte orders and channels.
      walk("RGB, big-endian", rgb, ReadOutcome::kWhole),
      walk("RGB, little-endian", CineonWith(rgb, [](CineonWalkFields& f) { f.littleEndian = true; }),
           ReadOutcome::kWhole),
      walk("grey", grey, ReadOutcome::kWhole),
      walk("grey, little-endian", CineonWith(grey, [](CineonWalkFields& f) { f.littleEndian = true; }),
           ReadOutcome::kWhole),
      walk("two channels", CineonWith(rgb, [](CineonWalkFields& f) { f.components = 2; }), ReadOutcome::kRefused,
           "Cineon with 2 channels is not supported"),
      walk("four channels", CineonWith(rgb, [](CineonWalkFields& f) { f.components = 4; }), ReadOutcome::kRefused,
           "Cineon with 4 channels is not supported"),
      walk("no channels", CineonWith(rgb, [](CineonWalkFields& f) { f.components = 0; }), ReadOutcome::kRefused,
           "Cineon with 0 channels is not supported"),
      // Bits a sample and packing.
      walk("8 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 8; }), ReadOutcome::kRefused,
           "Cineon with 8 bits a sample is not supported"),
      walk("12 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 12; }), ReadOutcome::kRefused,
           "Cineon with 12 bits a sample is not supported"),
      walk("16 bits", CineonWith(rgb, [](CineonWalkFields& f) { f.bits = 16; }), ReadOutcome::kRefused,
           "Cineon with 16 bits a sample is not supported"),
      walk("packing 0", CineonWith(rgb, [](CineonWalkFields& f) { f.packing = 0; }), ReadOutcome::kRefused,
           "Cineon with packing 0 is not supported"),
      walk("packing 6", CineonWith(rgb, [](CineonWalkFields& f) { f.packing = 6; }), ReadOutcome::kRefused,
           "Cineon with packing 6 is not supported"),
      // Interleave, sign, sense.
      walk("line interleave", CineonWith(rgb, [](CineonWalkFields& f) { f.interleave = 1; }), ReadOutcome::kRefused,
           "Cineon with interleave 1 is not supported"),
      walk("channel interleave", CineonWith(rgb, [](CineonWalkFields& f) { f.interleave = 2; }), ReadOutcome::kRefused,
           "Cineon with interleave 2 is not supported"),
      walk("signed", CineonWith(rgb, [](CineonWalkFields& f) { f.dataSign = 1; }), ReadOutcome::kRefused,
           "Cineon with signed samples is not supported"),
      walk("negative", CineonWith(rgb, [](CineonWalkFields& f) { f.imageSense = 1; }), ReadOutcome::kRefused,
           "Cineon of a negative image is not supported"),
      // Orientation.
      walk("right to left", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 1; }), ReadOutcome::kRefused,
           "Cineon with orientation 1 is not supported"),
      walk("bottom to top", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 2; }), ReadOutcome::kRefused,
           "Cineon with orientation 2 is not supported"),
      walk("orientation 4", CineonWith(rgb, [](CineonWalkFields& f) { f.orientation = 4; }), ReadOutcome::kRefused,
           "Cineon with orientation 4 is not supported"),
      walk("data inside the header", CineonWith(rgb, [](CineonWalkFields& f) { f.fileOffset = 512; }),
           ReadOutcome::kRefused, "Cineon with its image data inside its header is not supported"),
      // Line padding and sizes.
      walk("line padding", CineonWith(rgb, [](CineonWalkFields& f) { f.linePadding = 8; }), ReadOutcome::kRefused,
           "Cineon with padded lines is not supported"),
      walk("1 x 1", CineonWith(rgb, [](CineonWalkFields& f) { f.width = 1, f.height = 1; }), ReadOutcome::kWhole),
      walk("grey 4 wide", CineonWith(grey, [](CineonWalkFields& f) { f.width = 4; }), ReadOutcome::kWhole),
      // Reference codes of the file's own (a white point at 609), its codes
      // where that table is the default's: 98 below the black point, 1023.
      walk("reference codes 0 to 959, codes on the default table",
           CineonWith(rgb, [](CineonWalkFields& f) { f.referenceHigh = 959, f.darkCode = 98; }), ReadOutcome::kWhole),
      // Codes on the curve (460) under a high reference code that keeps the
      // table within the default's band against MagickCore's log curve.
      walk("reference codes 0 to 940, codes on the curve",
           CineonWith(rgb, [](CineonWalkFields& f) { f.referenceHigh = 940, f.darkCode = 460; }), ReadOutcome::kWhole),
      // ... and one that stretches it past the band.
      walk("reference codes 0 to 800, codes on the curve",
           CineonWith(rgb, [](CineonWalkFields& f) { f.referenceHigh = 800, f.darkCode = 460; }), ReadOutcome::kWhole),
      // Codes on the curve (460) under reference quantities of the file's
      // own: within the default's band, and past it.
      walk("a high reference quantity of 4",
           CineonWith(rgb, [](CineonWalkFields& f) { f.highQuantity = 4, f.darkCode = 460; }), ReadOutcome::kWhole),
      walk("a high reference quantity of 8",
           CineonWith(rgb, [](CineonWalkFields& f) { f.highQuantity = 8, f.darkCode = 460; }), ReadOutcome::kWhole),
      // The channel records: those past the count shape nothing.
      walk("an unused record of 5 lines", CineonWith(rgb, [](CineonWalkFields& f) { f.record = 5, f.recordLines = 5; }),
           ReadOutcome::kWhole),
      walk("the second channel of 5 lines",
           CineonWith(rgb, [](CineonWalkFields& f) { f.record = 1, f.recordLines = 5; }), ReadOutcome::kRefused,
           "Cineon with channels of different sizes is not supported"),
      // Cut data.
      walk("cut in the last row", CineonWith(rgb, [](CineonWalkFields& f) { f.cut = 6; }), ReadOutcome::kPartial),
      walk("cut by two rows", CineonWith(grey, [](CineonWalkFields& f) { f.cut = 16; }), ReadOutcome::kPartial),
      walk("cut in the header", CineonWith(rgb, [](CineonWalkFields& f) { f.cut = 500; }), ReadOutcome::kRefused),
  };
  return cases;
}

