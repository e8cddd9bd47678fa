#pragma once
// The bitmap field walk: one 5 x 3 picture written in every header size
// (12, 16, 40, 52, 56, 64, 108, 124), bit count (1, 2, 4, 8, 16, 24, 32)
// and compression (none, RLE8, RLE4, bit fields, alpha bit fields, JPEG,
// PNG, and values past them), with the image size given and 0, bottom-up
// and top-down, with palettes short and long.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/BmpTestFiles.h"
#include "tests/codecs/reference/walks/FieldWalk.h"

namespace bmpwalk {

constexpr int32_t kWidth = 5;
constexpr int32_t kHeight = 3;

// The palette index of a pixel, below `colours`; the first two pixels of a
// row share theirs, so that run-length rows start with a run.
inline int Index(int32_t x, int32_t y, int colours) { return ((x < 2 ? 0 : x) * 3 + y * 5 + 1) % colours; }

inline std::vector<ZcRgba32Pixel> Palette(int entries) {
  std::vector<ZcRgba32Pixel> out;
  for (int i = 0; i < entries; ++i) out.push_back(Entry((i * 53 + 20) % 256, (i * 97 + 5) % 256, (i * 31 + 200) % 256));
  return out;
}

// A colour of the 24- and 32-bit pictures.
inline ZcRgba32Pixel Colour(int32_t x, int32_t y) { return Entry(40 * x + 10, 70 * y + 20, 25 * (x + y) + 30, 0); }

// Rows in file order (the bottom row first unless `topDown`), each padded to
// four bytes.
template <typename RowBytes>
std::string Rows(bool topDown, RowBytes rowBytes) {
  std::string out;
  for (int32_t r = 0; r < kHeight; ++r) {
    std::string row = rowBytes(topDown ? r : kHeight - 1 - r);
    row.resize((row.size() + 3) / 4 * 4, '\0');
    out += row;
  }
  return out;
}

inline std::string IndexRows(int bits, int colours, bool topDown) {
  return Rows(topDown, [&](int32_t y) {
    std::string row((kWidth * bits + 7) / 8, '\0');
    for (int32_t x = 0; x < kWidth; ++x) {
      const int bit = x * bits;
      row[bit / 8] = static_cast<char>(row[bit / 8] | Index(x, y, colours) << (8 - bits - bit % 8));
    }
    return row;
  });
}

// 24 bits; 32 bits with the fourth byte `alpha(x, y)`; 16 bits of 5-5-5, or
// 5-6-5 when `green6`.
inline std::string ColourRows(int bits, bool topDown, bool green6 = false, int alphaStep = 0) {
  return Rows(topDown, [&](int32_t y) {
    std::string row;
    for (int32_t x = 0; x < kWidth; ++x) {
      const ZcRgba32Pixel c = Colour(x, y);
      if (bits == 16) {
        const uint32_t value = green6 ? (c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3
                                      : (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3;
        PutLe(row, value, 2);
        continue;
      }
      row.push_back(static_cast<char>(c.blue));
      row.push_back(static_cast<char>(c.green));
      row.push_back(static_cast<char>(c.red));
      if (bits == 32) row.push_back(static_cast<char>(alphaStep == 0 ? 0 : 255 - alphaStep * (x + y)));
    }
    return row;
  });
}

// Run-length codes of the index picture: each row a run of its first two
// pixels and a literal of the other three, an end of line between rows and
// the end of the bitmap after the last (left out when `endCode` is false).
inline std::string RunLengthCodes(int bits, int colours, bool topDown, bool endCode = true) {
  std::string out;
  for (int32_t r = 0; r < kHeight; ++r) {
    const int32_t y = topDown ? r : kHeight - 1 - r;
    const int first = Index(0, y, colours);
    const int a = Index(2, y, colours);
    const int b = Index(3, y, colours);
    const int c = Index(4, y, colours);
    if (bits == 8) {
      out += ByteText({2, first, 0, 3, a, b, c, 0});
    } else {
      out += ByteText({2, first << 4 | first, 0, 3, a << 4 | b, c << 4});
    }
    if (r + 1 < kHeight) out += ByteText({0, 0});
  }
  if (endCode) out += ByteText({0, 1});
  return out;
}

inline std::string Masks(uint32_t red, uint32_t green, uint32_t blue, int32_t count = 3, uint32_t alpha = 0) {
  std::string out;
  PutLe(out, red, 4);
  PutLe(out, green, 4);
  PutLe(out, blue, 4);
  if (count == 4) PutLe(out, alpha, 4);
  return out;
}

inline BmpSpec Spec(uint32_t headerSize, uint16_t bitCount, uint32_t compression, bool topDown) {
  BmpSpec spec;
  spec.width = kWidth;
  spec.height = topDown ? -kHeight : kHeight;
  spec.headerSize = headerSize;
  spec.bitCount = bitCount;
  spec.compression = compression;
  return spec;
}

inline FieldWalkCase Case(const std::string& name, const BmpSpec& spec, ReadOutcome ours = ReadOutcome::kWhole,
                          const std::string& reason = "") {
  return FieldWalkCase{name, MakeBmp(spec), ours, reason};
}

inline std::vector<FieldWalkCase> Cases() {
  std::vector<FieldWalkCase> cases;
  const ReadOutcome kRefused = ReadOutcome::kRefused;
  const ReadOutcome kPartial = ReadOutcome::kPartial;
  // Palette pictures at every palette depth, header size and row order,
  // with the image size given and 0.
  for (const uint32_t header : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    for (const int bits : {1, 2, 4, 8}) {
      for (const bool topDown : {false, true}) {
        for (const bool sized : {false, true}) {
          // Both row orders and both image sizes in two headers; the core
          // header has neither.
          if ((topDown || sized) && header != 40 && header != 124) continue;
          BmpSpec spec = Spec(header, static_cast<uint16_t>(bits), 0, topDown);
          spec.palette = Palette(1 << bits);
          spec.pixels = IndexRows(bits, 1 << bits, topDown);
          if (sized) spec.imageSize = static_cast<uint32_t>(spec.pixels.size());
          const std::string name = "header " + std::to_string(header) + ", " + std::to_string(bits) + " bits" +
                                   (topDown ? ", top-down" : "") + (sized ? ", size given" : "");
          if (header == 16) {
            cases.push_back(Case(name, spec, kRefused, "BMP with a header of 16 bytes is not supported"));
          } else if (bits == 2) {
            cases.push_back(Case(name, spec, kRefused, "BMP with 2 bits a pixel is not supported"));
          } else {
            cases.push_back(Case(name, spec));
          }
        }
      }
    }
  }
  // Colour pictures: 16 bits of 5-5-5, 24 bits, 32 bits with the fourth
  // bytes 0 (opaque) and with alpha.
  for (const uint32_t header : {12u, 40u, 56u, 108u, 124u}) {
    for (const int bits : {16, 24, 32}) {
      for (const bool topDown : {false, true}) {
        if (header == 12 && (topDown || bits != 24)) continue;
        BmpSpec spec = Spec(header, static_cast<uint16_t>(bits), 0, topDown);
        spec.pixels = ColourRows(bits, topDown);
        cases.push_back(Case("header " + std::to_string(header) + ", " + std::to_string(bits) + " bits" +
                                 (topDown ? ", top-down" : ""),
                             spec));
      }
    }
  }
  {
    BmpSpec spec = Spec(40, 32, 0, false);
    spec.pixels = ColourRows(32, false, false, 9);
    cases.push_back(Case("32 bits, fourth bytes alpha", spec));
  }
  // Palettes shorter and longer than the bit count gives.
  {
    BmpSpec spec = Spec(40, 8, 0, false);
    spec.palette = Palette(11);
    spec.pixels = IndexRows(8, 11, false);
    cases.push_back(Case("8 bits, a palette of 11", spec));
    spec.palette = Palette(300);
    cases.push_back(Case("8 bits, a palette of 300 entries", spec));
    // Indices past the palette the header counts name no colour of the
    // file (MagickCore: an invalid colormap index; bmptopnm: an invalid
    // index to the colour palette): left out, the picture partial.
    for (const int bits : {1, 4, 8}) {
      BmpSpec past = Spec(40, static_cast<uint16_t>(bits), 0, false);
      past.palette = Palette(bits == 1 ? 1 : 3);
      past.pixels = IndexRows(bits, 1 << bits, false);
      cases.push_back(Case(std::to_string(bits) + " bits, indices past a palette of " +
                               std::to_string(past.palette.size()),
                           past, kPartial));
    }
    for (const int bits : {4, 8}) {
      BmpSpec past = Spec(40, static_cast<uint16_t>(bits), bits == 8 ? 1 : 2, false);
      past.palette = Palette(5);
      past.pixels = RunLengthCodes(bits, 1 << bits, false);
      cases.push_back(Case("RLE" + std::to_string(bits) + ", runs past a palette of 5", past, kPartial));
    }
    // Fourth bytes of the colour table past the reserved values: alpha.
    BmpSpec alpha = Spec(40, 8, 0, false);
    alpha.palette = Palette(256);
    for (size_t i = 0; i < alpha.palette.size(); ++i) alpha.palette[i].alpha = i % 2 == 0 ? 255 : 100;
    alpha.pixels = IndexRows(8, 256, false);
    cases.push_back(Case("8 bits, a palette with alpha", alpha));
  }
  // Bit fields: the masks after a 40-byte header, inside the longer ones.
  for (const uint32_t header : {40u, 52u, 56u, 108u, 124u}) {
    BmpSpec spec = Spec(header, 16, 3, false);
    const std::string masks = Masks(0xF800, 0x07E0, 0x001F, header >= 56 ? 4 : 3);
    (header == 40 ? spec.afterHeader : spec.headerTail) = masks;
    spec.pixels = ColourRows(16, false, true);
    cases.push_back(Case("header " + std::to_string(header) + ", 16 bits, bit fields 5-6-5", spec));
    BmpSpec wide = Spec(header, 32, 3, true);
    const std::string masks32 = Masks(0xFF0000, 0xFF00, 0xFF, header >= 56 ? 4 : 3, 0xFF000000);
    (header == 40 ? wide.afterHeader : wide.headerTail) = masks32;
    wide.pixels = ColourRows(32, true, false, header >= 56 ? 9 : 0);
    cases.push_back(Case("header " + std::to_string(header) + ", 32 bits, bit fields 8-8-8" +
                             (header >= 56 ? "-8" : "") + ", top-down",
                         wide));
  }
  // 16 bits of 1-5-5-5 with the alpha mask of a longer header.
  for (const uint32_t header : {56u, 108u, 124u}) {
    BmpSpec spec = Spec(header, 16, 3, false);
    spec.headerTail = Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000);
    spec.pixels = Rows(false, [](int32_t y) {
      std::string row;
      for (int32_t x = 0; x < kWidth; ++x) {
        const ZcRgba32Pixel c = Colour(x, y);
        PutLe(row, ((x + y) % 2 == 0 ? 0x8000u : 0u) | (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3, 2);
      }
      return row;
    });
    cases.push_back(Case("header " + std::to_string(header) + ", 16 bits, bit fields 1-5-5-5", spec));
  }
  // 16 bits without bit fields: 5-5-5 and opaque, whatever masks a longer
  // header holds (an alpha mask included).
  for (const uint32_t header : {108u, 124u}) {
    BmpSpec spec = Spec(header, 16, 0, false);
    spec.headerTail = Masks(0, 0, 0, 4, 0x0300);
    spec.pixels = ColourRows(16, false);
    cases.push_back(Case("header " + std::to_string(header) + ", 16 bits, an alpha mask without bit fields", spec));
  }
  // 32 bits of bit fields whose red mask has 1 to 4 bits (the red byte's
  // high bits).
  for (const uint32_t red : {1u, 2u, 3u, 4u}) {
    BmpSpec spec = Spec(56, 32, 3, false);
    spec.headerTail = Masks(((1u << red) - 1) << (24 - red), 0xFF00, 0xFF, 4, 0);
    spec.pixels = ColourRows(32, false);
    cases.push_back(Case("header 56, 32 bits, a red mask of " + std::to_string(red) + (red == 1 ? " bit" : " bits"),
                         spec));
  }
  // ... and after a 124-byte header, a green mask of 5, 6 or 7 bits.
  for (const uint32_t green : {5u, 6u, 7u}) {
    BmpSpec spec = Spec(124, 32, 3, false);
    spec.headerTail = Masks(0xFF0000, ((1u << green) - 1) << (16 - green), 0xFF, 4, 0);
    spec.pixels = ColourRows(32, false);
    cases.push_back(Case("header 124, 32 bits, a green mask of " + std::to_string(green) + " bits", spec));
  }
  // 32 bits of 8-8-8 with a 2-bit alpha mask, each of its four values.
  for (const uint32_t header : {56u, 108u, 124u}) {
    BmpSpec spec = Spec(header, 32, 3, false);
    spec.headerTail = Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xC0000000);
    spec.pixels = Rows(false, [](int32_t y) {
      std::string row;
      for (int32_t x = 0; x < kWidth; ++x) {
        const ZcRgba32Pixel c = Colour(x, y);
        PutLe(row, static_cast<uint32_t>((x + y) % 4) << 30 | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue,
              4);
      }
      return row;
    });
    cases.push_back(Case("header " + std::to_string(header) + ", 32 bits, bit fields 8-8-8-2", spec));
  }
  {
    BmpSpec spec = Spec(40, 32, 6, false);
    spec.afterHeader = Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xFF000000);
    spec.pixels = ColourRows(32, false, false, 9);
    cases.push_back(Case("32 bits, alpha bit fields after a 40-byte header", spec, kRefused,
                         "BMP with compression 6 is not supported"));
    BmpSpec narrow = Spec(40, 16, 6, false);
    narrow.afterHeader = Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000);
    narrow.pixels = ColourRows(16, false);
    cases.push_back(Case("16 bits, alpha bit fields 1-5-5-5", narrow, kRefused, "BMP with compression 6 is not supported"));
    BmpSpec bare = Spec(40, 16, 3, false);
    bare.pixels = ColourRows(16, false, true);
    cases.push_back(Case("16 bits, bit fields without their masks", bare, kRefused, "BMP with bit fields has no masks"));
    BmpSpec eight = Spec(40, 8, 3, false);
    eight.palette = Palette(256);
    eight.pixels = IndexRows(8, 256, false);
    cases.push_back(
        Case("8 bits, bit fields", eight, kRefused, "BMP with compression 3 at 8 bits a pixel is not supported"));
  }
  // A plane count but 1, in the core header and in the longer ones.
  for (const uint32_t header : {12u, 40u}) {
    for (const uint16_t planes : {0, 3328}) {
      BmpSpec spec = Spec(header, 24, 0, false);
      spec.planes = planes;
      spec.pixels = ColourRows(24, false);
      cases.push_back(Case("header " + std::to_string(header) + ", " + std::to_string(planes) + " planes", spec,
                           kRefused, "BMP with " + std::to_string(planes) + " planes is not supported"));
    }
  }
  // Run-length codes, with the image size given and 0, and top-down; codes
  // without their end code; codes of another bit count than theirs.
  for (const int bits : {4, 8}) {
    const uint32_t compression = bits == 8 ? 1 : 2;
    for (const bool topDown : {false, true}) {
      for (const bool sized : {false, true}) {
        BmpSpec spec = Spec(40, static_cast<uint16_t>(bits), compression, topDown);
        spec.palette = Palette(1 << bits);
        spec.pixels = RunLengthCodes(bits, 1 << bits, topDown);
        if (sized) spec.imageSize = static_cast<uint32_t>(spec.pixels.size());
        cases.push_back(Case("RLE" + std::to_string(bits) + (topDown ? ", top-down" : "") +
                                 (sized ? ", size given" : ", size 0"),
                             spec));
      }
    }
    BmpSpec open = Spec(40, static_cast<uint16_t>(bits), compression, false);
    open.palette = Palette(1 << bits);
    open.pixels = RunLengthCodes(bits, 1 << bits, false, false);
    cases.push_back(Case("RLE" + std::to_string(bits) + ", no end code", open));
    if (bits == 8) {
      // A run past its row's end: the row takes what it holds.
      BmpSpec past = open;
      past.pixels = ByteText({9, 3, 0, 0, 2, 4, 0, 3, 5, 6, 7, 0, 0, 0, 7, 8, 0, 1});
      cases.push_back(Case("RLE8, a run past its row's end", past));
      // ... far past it, the rows after it given in part.
      past.pixels = ByteText({200, 3, 0, 0, 2, 4, 0, 0, 1, 7, 0, 1});
      cases.push_back(Case("RLE8, a run of 200 past its row's end", past));
      // ... beside an index past a palette of 5: damage both readers judge,
      // whatever they make of the run.
      BmpSpec shortTable = past;
      shortTable.palette = Palette(5);
      shortTable.pixels = ByteText({2, 7, 8, 3, 0, 0, 5, 4, 0, 0, 5, 1, 0, 1});
      cases.push_back(Case("RLE8, a run past its row's end beside an index past a palette of 5", shortTable, kPartial));
      // A literal past its row's end goes on at the next row's start, and
      // the end of line after it moves on from there.
      past.pixels = ByteText({0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 5, 3, 0, 1});
      cases.push_back(Case("RLE8, a literal past its row's end", past));
      // ... in runs of one pixel, past a row and a pixel, each row closed
      // by an end of line and the last left to the end code.
      past.pixels.clear();
      for (int i = 0; i < 2 * kWidth + 1; ++i) past.pixels += ByteText({1, i % 7});
      past.pixels += ByteText({0, 0});
      for (int i = 0; i < kWidth; ++i) past.pixels += ByteText({1, i % 7});
      past.pixels += ByteText({0, 0, 0, 1});
      cases.push_back(Case("RLE8, runs of one pixel past their row's end", past));
    }
    if (bits == 4) {
      // A run past its row's end goes on at the next row's start, and the
      // end of line after it moves on from there (a word after the end code,
      // which MagickCore would call cut as the file's last bytes).
      BmpSpec past = open;
      past.pixels = ByteText({7, 0x12, 0, 0, 5, 0x34, 0, 1, 0, 0});
      cases.push_back(Case("RLE4, an end of line after a run past its row's end", past));
    }
    // The end code after the first row: the rows it leaves show entry 0,
    // as the format has them; nothing follows it in the file.
    BmpSpec early = open;
    early.pixels = RunLengthCodes(bits, 1 << bits, false).substr(0, bits == 8 ? 10 : 8) + ByteText({0, 1});
    cases.push_back(
        Case("RLE" + std::to_string(bits) + ", the end code before the last row, at the file's end", early));
    // ... of rows stored from the top down: the first row is the top one.
    BmpSpec earlyTopDown = Spec(40, static_cast<uint16_t>(bits), compression, true);
    earlyTopDown.palette = early.palette;
    earlyTopDown.pixels = RunLengthCodes(bits, 1 << bits, true).substr(0, bits == 8 ? 10 : 8) + ByteText({0, 1});
    cases.push_back(Case(
        "RLE" + std::to_string(bits) + ", top-down, the end code before the last row, at the file's end", earlyTopDown));
    // ... and one byte after it (MagickCore reads on for a whole code).
    early.pixels += ByteText({0});
    cases.push_back(
        Case("RLE" + std::to_string(bits) + ", the end code before the last row, one byte before the file's end",
             early));
    open.pixels = RunLengthCodes(bits, 1 << bits, false).substr(0, 10);
    cases.push_back(Case("RLE" + std::to_string(bits) + ", cut in the second row", open, kPartial));
    BmpSpec other = Spec(40, bits == 8 ? 4 : 8, compression, false);
    other.palette = Palette(16);
    other.pixels = RunLengthCodes(bits, 16, false);
    cases.push_back(Case("RLE" + std::to_string(bits) + " codes in a file of " + std::to_string(bits == 8 ? 4 : 8) +
                             " bits",
                         other, kRefused,
                         "BMP with compression " + std::to_string(compression) + " at " +
                             std::to_string(bits == 8 ? 4 : 8) + " bits a pixel is not supported"));
  }
  {
    BmpSpec spec = Spec(40, 24, 1, false);
    spec.pixels = ColourRows(24, false);
    cases.push_back(Case("24 bits, RLE8", spec, kRefused, "BMP with compression 1 at 24 bits a pixel is not supported"));
  }
  // Compressions whose data this reader does not decode, and values the
  // format does not define.
  const struct {
    uint32_t header;
    uint16_t bits;
    uint32_t compression;
    const char* name;
    const char* reason;
  } refused[] = {
      {40, 24, 4, "JPEG", "BMP with embedded JPEG or PNG data is not supported"},
      {40, 32, 5, "PNG", "BMP with embedded JPEG or PNG data is not supported"},
      {40, 24, 7, "compression 7", "BMP with compression 7 is not supported"},
      {40, 8, 11, "compression 11", "BMP with compression 11 is not supported"},
      {64, 1, 3, "header 64, Huffman 1D", "BMP with compression 3 in a header of 64 bytes is not supported"},
      {64, 24, 4, "header 64, RLE24", "BMP with compression 4 in a header of 64 bytes is not supported"},
  };
  for (const auto& r : refused) {
    BmpSpec spec = Spec(r.header, r.bits, r.compression, false);
    if (r.bits <= 8) spec.palette = Palette(1 << r.bits);
    spec.pixels = r.bits <= 8 ? IndexRows(r.bits, 1 << r.bits, false) : ColourRows(r.bits, false);
    cases.push_back(Case(r.name, spec, kRefused, r.reason));
  }
  // Cut data and an image size that disagrees with the rows.
  {
    BmpSpec spec = Spec(40, 24, 0, false);
    spec.pixels = ColourRows(24, false).substr(0, 30);
    cases.push_back(Case("24 bits, cut in the second row", spec, kPartial));
    spec.pixels = ColourRows(24, false);
    spec.imageSize = 4;
    cases.push_back(Case("24 bits, an image size of 4", spec));
    spec.imageSize = 4000;
    cases.push_back(Case("24 bits, an image size past the file", spec));
  }
  // Fields the pixels do not depend on, holding more than the file: the
  // colour count of a picture of no palette, the file's own size.
  {
    BmpSpec spec = Spec(40, 24, 0, false);
    spec.pixels = ColourRows(24, false);
    spec.coloursUsed = 0xFFFFFFFF;
    cases.push_back(Case("24 bits, a colour count past the file", spec));
    BmpSpec bit = Spec(40, 1, 0, false);
    bit.palette = Palette(2);
    bit.pixels = IndexRows(1, 2, false);
    bit.coloursUsed = 0xEFEFEFEF;
    cases.push_back(Case("1 bit, a colour count past the file", bit));
    // 32-bit pixels without bit fields whose fourth bytes are not all 0,
    // after the headers longer than 40 bytes.
    for (const uint32_t header : {52u, 56u, 64u, 108u, 124u}) {
      BmpSpec alpha = Spec(header, 32, 0, false);
      alpha.pixels = ColourRows(32, false, false, 20);
      cases.push_back(Case("header " + std::to_string(header) + ", 32 bits, alpha in the fourth bytes without bit fields",
                           alpha));
    }
    // A count within the bits' entries whose table would reach past the
    // pixel data's offset: the table ends where the pixels start.
    BmpSpec past = Spec(40, 8, 0, false);
    past.palette = Palette(40);
    past.pixels = IndexRows(8, 40, false);
    past.coloursUsed = 256;
    cases.push_back(Case("a colour count past the pixel data", past));
    spec.coloursUsed = -1;
    std::string bytes = MakeBmp(spec);
    const std::string fileSize = ByteText({0x00, 0x10, 0x00, 0x00});
    bytes.replace(2, 4, fileSize);
    cases.push_back(FieldWalkCase{"24 bits, a file size past the file", bytes, ReadOutcome::kWhole, ""});
    bytes.replace(2, 4, ByteText({0, 0, 0, 0}));
    cases.push_back(FieldWalkCase{"24 bits, a file size of 0", bytes, ReadOutcome::kWhole, ""});
  }
  return cases;
}

}  // namespace bmpwalk
