// The bitmap field walk's files, each a row of data: its header's fields,
// its colour table, what its pixel data hold, and what our reader answers.

#include "tests/codecs/reference/walks/BmpFieldWalk.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/BmpTestFiles.h"

// In a namespace of its own: the unity build puts the walks in one unit.
namespace bmp_walk {

constexpr int32_t kWidth = 5;
constexpr int32_t kHeight = 3;
constexpr bool kTopDown = true;

// The palette index of a pixel, below `colours`; the first two pixels of a
// row share theirs, so that run-length rows start with a run.
int Index(int32_t x, int32_t y, int colours) { return ((x < 2 ? 0 : x) * 3 + y * 5 + 1) % colours; }

// A colour of the 24- and 32-bit pictures.
ZcRgba32Pixel Colour(int32_t x, int32_t y) { return Entry(40 * x + 10, 70 * y + 20, 25 * (x + y) + 30, 0); }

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

// What a case's pixel data hold.
enum class Pixels {
  kIndices,         // palette indices of `bits`, below `colours`
  kColours,         // 24 bits; 32 with fourth bytes by `alphaStep`; 16 of 5-5-5, or 5-6-5 with `green6`
  kAlphaBit,        // 16 bits of 1-5-5-5, the alpha bit set on every other pixel
  kTwoAlphaBits,    // 32 bits of 8-8-8, the top two bits (x + y) % 4
  kRunLength,       // run-length codes of the indices of `codeBits` (RunLengthCodes)
  kCodes,           // `codes` as they stand
};

// One case's file, as data. B() gives the header's first fields; each
// setter a copy with one more.
struct BmpWalkFile {
  uint32_t header = 40;
  uint16_t bits = 24;
  uint32_t compression = 0;
  bool topDown = false;
  int paletteEntries = 0;
  bool paletteAlpha = false;  // every other entry's fourth byte 100, the rest 255
  bool greyPalette = false;   // entry i grey level i, its fourth byte i (as PIL writes a grey table)
  Pixels pixels = Pixels::kColours;
  int colours = 0;    // kIndices, kRunLength: the indices' range (0: all the bits give)
  int firstIndex = 0;  // kIndices: added to each index
  int alphaStep = 0;  // kColours at 32 bits: fourth bytes 255 - step x (x + y) (0: all 0)
  bool green6 = false;
  int codeBits = 0;      // kRunLength: codes of this many bits (0: the header's)
  bool endCode = true;   // kRunLength: the end-of-bitmap code after the last row
  size_t keep = std::string::npos;  // the pixel data cut to this many bytes
  std::string tail;      // bytes after them
  std::string codes;     // kCodes
  // Bit fields: red, green, blue and (a fourth) alpha, after a 40-byte
  // header, in a longer header's tail.
  int maskCount = 0;
  uint32_t masks[4] = {};
  bool sized = false;  // the image size the pixel data's
  uint32_t imageSize = 0;
  int64_t coloursUsed = -1;
  uint16_t planes = 1;
  int64_t fileSize = -1;  // the file header's size field, where not the file's own
  // kCodes: the palette index each pixel shows by our reader's rules, the
  // top row first.
  std::vector<int> drawn;

  BmpWalkFile Palette(int entries) const { return With([=](BmpWalkFile& f) { f.paletteEntries = entries; }); }
  BmpWalkFile AlphaPalette() const { return With([](BmpWalkFile& f) { f.paletteAlpha = true; }); }
  BmpWalkFile GreyPalette() const { return With([](BmpWalkFile& f) { f.greyPalette = true; }); }
  BmpWalkFile Index(int range = 0, int first = 0) const {
    return With([=](BmpWalkFile& f) { f.pixels = Pixels::kIndices, f.colours = range, f.firstIndex = first; });
  }
  BmpWalkFile Colour(int step = 0) const { return With([=](BmpWalkFile& f) { f.alphaStep = step; }); }
  BmpWalkFile Green6() const { return With([](BmpWalkFile& f) { f.green6 = true; }); }
  BmpWalkFile AlphaBit() const { return With([](BmpWalkFile& f) { f.pixels = Pixels::kAlphaBit; }); }
  BmpWalkFile TwoAlphaBits() const { return With([](BmpWalkFile& f) { f.pixels = Pixels::kTwoAlphaBits; }); }
  BmpWalkFile RunLength(int range = 0, bool end = true) const {
    return With([=](BmpWalkFile& f) { f.pixels = Pixels::kRunLength, f.colours = range, f.endCode = end; });
  }
  BmpWalkFile CodesOf(int bitsOfCodes) const { return With([=](BmpWalkFile& f) { f.codeBits = bitsOfCodes; }); }
  BmpWalkFile Keep(size_t bytes, std::string after = "") const {
    return With([=](BmpWalkFile& f) { f.keep = bytes, f.tail = after; });
  }
  BmpWalkFile Codes(std::string bytes) const {
    return With([=](BmpWalkFile& f) { f.pixels = Pixels::kCodes, f.codes = bytes; });
  }
  BmpWalkFile Masks(uint32_t red, uint32_t green, uint32_t blue, int count = 3, uint32_t alpha = 0) const {
    return With([=](BmpWalkFile& f) { f.maskCount = count, f.masks[0] = red, f.masks[1] = green, f.masks[2] = blue, f.masks[3] = alpha; });
  }
  BmpWalkFile Sized() const { return With([](BmpWalkFile& f) { f.sized = true; }); }
  BmpWalkFile ImageSize(uint32_t size) const { return With([=](BmpWalkFile& f) { f.imageSize = size; }); }
  BmpWalkFile ColoursUsed(int64_t count) const { return With([=](BmpWalkFile& f) { f.coloursUsed = count; }); }
  BmpWalkFile Planes(uint16_t count) const { return With([=](BmpWalkFile& f) { f.planes = count; }); }
  BmpWalkFile FileSize(int64_t size) const { return With([=](BmpWalkFile& f) { f.fileSize = size; }); }
  BmpWalkFile Drawn(std::vector<int> indices) const {
    return With([=](BmpWalkFile& f) { f.drawn = indices; });
  }

  template <typename Change>
  BmpWalkFile With(Change change) const {
    return Changed(*this, change);
  }
};

BmpWalkFile B(uint32_t header, uint16_t bits, uint32_t compression = 0, bool topDown = false) {
  BmpWalkFile f;
  f.header = header;
  f.bits = bits;
  f.compression = compression;
  f.topDown = topDown;
  return f;
}

std::vector<ZcRgba32Pixel> WalkPalette(const BmpWalkFile& f) {
  std::vector<ZcRgba32Pixel> out;
  for (int i = 0; i < f.paletteEntries; ++i) {
    out.push_back(f.greyPalette ? Entry(i, i, i, i) : Entry((i * 53 + 20) % 256, (i * 97 + 5) % 256, (i * 31 + 200) % 256));
    if (f.paletteAlpha) out.back().alpha = i % 2 == 0 ? 255 : 100;
  }
  return out;
}

// Run-length codes of the index picture: each row a run of its first two
// pixels and a literal of the other three, an end of line between rows and
// the end of the bitmap after the last (left out without `endCode`).
std::string RunLengthCodes(int bits, int colours, bool topDown, bool endCode) {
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

std::string PixelData(const BmpWalkFile& f) {
  // The indices' range: every index the bits give where the row gives none.
  const int indexBits = f.codeBits != 0 ? f.codeBits : f.bits;
  const int range = f.colours != 0 ? f.colours : indexBits <= 8 ? 1 << indexBits : 0;
  switch (f.pixels) {
    case Pixels::kIndices:
      return Rows(f.topDown, [&](int32_t y) {
        std::string row((kWidth * f.bits + 7) / 8, '\0');
        for (int32_t x = 0; x < kWidth; ++x) {
          const int bit = x * f.bits;
          row[bit / 8] =
              static_cast<char>(row[bit / 8] | (Index(x, y, range) + f.firstIndex) << (8 - f.bits - bit % 8));
        }
        return row;
      });
    case Pixels::kColours:
      return Rows(f.topDown, [&](int32_t y) {
        std::string row;
        for (int32_t x = 0; x < kWidth; ++x) {
          const ZcRgba32Pixel c = Colour(x, y);
          if (f.bits == 16) {
            const uint32_t value = f.green6 ? (c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3
                                            : (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3;
            PutLe(row, value, 2);
            continue;
          }
          row.push_back(static_cast<char>(c.blue));
          row.push_back(static_cast<char>(c.green));
          row.push_back(static_cast<char>(c.red));
          if (f.bits == 32) row.push_back(static_cast<char>(f.alphaStep == 0 ? 0 : 255 - f.alphaStep * (x + y)));
        }
        return row;
      });
    case Pixels::kAlphaBit:
      return Rows(f.topDown, [](int32_t y) {
        std::string row;
        for (int32_t x = 0; x < kWidth; ++x) {
          const ZcRgba32Pixel c = Colour(x, y);
          PutLe(row, ((x + y) % 2 == 0 ? 0x8000u : 0u) | (c.red >> 3) << 10 | (c.green >> 3) << 5 | c.blue >> 3, 2);
        }
        return row;
      });
    case Pixels::kTwoAlphaBits:
      return Rows(f.topDown, [](int32_t y) {
        std::string row;
        for (int32_t x = 0; x < kWidth; ++x) {
          const ZcRgba32Pixel c = Colour(x, y);
          PutLe(row, static_cast<uint32_t>((x + y) % 4) << 30 | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue, 4);
        }
        return row;
      });
    case Pixels::kRunLength:
      return RunLengthCodes(f.codeBits != 0 ? f.codeBits : f.bits, range, f.topDown, f.endCode);
    case Pixels::kCodes:
      return f.codes;
  }
  return std::string();
}

std::string WalkFile(const BmpWalkFile& f) {
  BmpSpec spec;
  spec.width = kWidth;
  spec.height = f.topDown ? -kHeight : kHeight;
  spec.headerSize = f.header;
  spec.bitCount = f.bits;
  spec.compression = f.compression;
  spec.planes = f.planes;
  spec.coloursUsed = f.coloursUsed;
  spec.palette = WalkPalette(f);
  if (f.maskCount != 0) {
    std::string masks;
    for (int i = 0; i < f.maskCount; ++i) PutLe(masks, f.masks[i], 4);
    (f.header == 40 ? spec.afterHeader : spec.headerTail) = masks;
  }
  spec.pixels = PixelData(f).substr(0, f.keep) + f.tail;
  spec.imageSize = f.sized ? static_cast<uint32_t>(spec.pixels.size()) : f.imageSize;
  std::string bytes = MakeBmp(spec);
  if (f.fileSize >= 0) {
    std::string size;
    PutLe(size, static_cast<uint32_t>(f.fileSize), 4);
    bytes.replace(2, 4, size);
  }
  return bytes;
}


// The picture a case's fields make, as the walk writes them and our reader
// reads them: palette colours by index, opaque (the table's fourth bytes
// are reserved); 24- and 32-bit colours, the
// fourth bytes alpha where one is not 0 or an alpha mask gives them; 16
// bits of 5-5-5 or 5-6-5, and masks of fewer than 8 bits, widened by a
// shift; an alpha mask's bits scaled to the full range. Run-length rows the
// codes do not reach show entry 0.
DecodedPicture PictureOf(const BmpWalkFile& f) {
  const int indexBits = f.codeBits != 0 ? f.codeBits : f.bits;
  const int range = f.colours != 0 ? f.colours : indexBits <= 8 ? 1 << indexBits : 0;
  const std::vector<ZcRgba32Pixel> palette = WalkPalette(f);
  // The rows run-length codes cut short still give, from the first stored.
  int32_t rowsGiven = kHeight;
  if (f.pixels == Pixels::kRunLength && f.keep != std::string::npos) {
    rowsGiven = static_cast<int32_t>(f.keep / (f.bits == 8 ? 10 : 8));
  }
  const auto shifted = [](uint32_t value, uint32_t mask) {
    const int shift = __builtin_ctz(mask);
    const int bits = __builtin_popcount(mask);
    const uint32_t part = (value & mask) >> shift;
    return static_cast<int32_t>(bits >= 8 ? part >> (bits - 8) : part << (8 - bits));
  };
  return WalkPicture(kWidth, kHeight, [&](int32_t x, int32_t y) -> std::array<int32_t, 4> {
    const auto entry = [&](int index) -> std::array<int32_t, 4> {
      const ZcRgba32Pixel& e = palette[static_cast<size_t>(index)];
      return {e.red, e.green, e.blue, 255};
    };
    const ZcRgba32Pixel c = Colour(x, y);
    switch (f.pixels) {
      case Pixels::kIndices:
        return entry(Index(x, y, range) + f.firstIndex);
      case Pixels::kRunLength: {
        const int32_t stored = f.topDown ? y : kHeight - 1 - y;
        return entry(stored < rowsGiven ? Index(x, y, range) : 0);
      }
      case Pixels::kCodes:
        return entry(f.drawn[static_cast<size_t>(y * kWidth + x)]);
      case Pixels::kAlphaBit:
        return {c.red >> 3 << 3, c.green >> 3 << 3, c.blue >> 3 << 3, (x + y) % 2 == 0 ? 255 : 0};
      case Pixels::kTwoAlphaBits:
        return {c.red, c.green, c.blue, (x + y) % 4 * 85};
      case Pixels::kColours:
        break;
    }
    if (f.bits == 16) {
      return {c.red >> 3 << 3, f.green6 ? c.green >> 2 << 2 : c.green >> 3 << 3, c.blue >> 3 << 3, 255};
    }
    const int32_t fourth = f.bits == 32 && f.alphaStep != 0 ? 255 - f.alphaStep * (x + y) : 255;
    if (f.compression == 3 && f.bits == 32) {
      const uint32_t value = uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
      return {shifted(value, f.masks[0]), shifted(value, f.masks[1]), shifted(value, f.masks[2]),
              f.maskCount == 4 && f.masks[3] != 0 ? fourth : 255};
    }
    return {c.red, c.green, c.blue, fourth};
  });
}

using BmpWalkRow = WalkRow<BmpWalkFile>;

// One 5 x 3 picture in every header size (12, 16, 40, 52, 56, 64, 108,
// 124), bit count (1, 2, 4, 8, 16, 24, 32) and compression (none, RLE8,
// RLE4, bit fields, alpha bit fields, JPEG, PNG, and values past them),
// with the image size given and 0, bottom-up and top-down, with palettes
// short and long.
const BmpWalkRow kRows[] = {
    // Palette pictures at every palette depth, header size and row order,
    // with the image size given and 0 (both row orders and both sizes in
    // two headers; the core header has neither).
    {"header 12, 1 bits", B(12, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 12, 2 bits", B(12, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 12, 4 bits", B(12, 4).Palette(16).Index(), kWalkWhole, ""},
    // (Its indices the table's last 24, which stb_image leaves the last two
    // of unset.)
    {"header 12, 8 bits", B(12, 8).Palette(256).Index(24, 232), kWalkWhole, ""},
    {"header 16, 1 bits", B(16, 1).Palette(2).Index(), kWalkRefused, "BMP with a header of 16 bytes is not supported"},
    {"header 16, 2 bits", B(16, 2).Palette(4).Index(), kWalkRefused, "BMP with a header of 16 bytes is not supported"},
    {"header 16, 4 bits", B(16, 4).Palette(16).Index(), kWalkRefused, "BMP with a header of 16 bytes is not supported"},
    {"header 16, 8 bits", B(16, 8).Palette(256).Index(), kWalkRefused, "BMP with a header of 16 bytes is not supported"},
    {"header 40, 1 bits", B(40, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 40, 1 bits, size given", B(40, 1).Palette(2).Index().Sized(), kWalkWhole, ""},
    {"header 40, 1 bits, top-down", B(40, 1, 0, kTopDown).Palette(2).Index(), kWalkWhole, ""},
    {"header 40, 1 bits, top-down, size given", B(40, 1, 0, kTopDown).Palette(2).Index().Sized(), kWalkWhole, ""},
    {"header 40, 2 bits", B(40, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 40, 2 bits, size given", B(40, 2).Palette(4).Index().Sized(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 40, 2 bits, top-down", B(40, 2, 0, kTopDown).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 40, 2 bits, top-down, size given", B(40, 2, 0, kTopDown).Palette(4).Index().Sized(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 40, 4 bits", B(40, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 40, 4 bits, size given", B(40, 4).Palette(16).Index().Sized(), kWalkWhole, ""},
    {"header 40, 4 bits, top-down", B(40, 4, 0, kTopDown).Palette(16).Index(), kWalkWhole, ""},
    {"header 40, 4 bits, top-down, size given", B(40, 4, 0, kTopDown).Palette(16).Index().Sized(), kWalkWhole, ""},
    {"header 40, 8 bits", B(40, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 40, 8 bits, size given", B(40, 8).Palette(256).Index().Sized(), kWalkWhole, ""},
    {"header 40, 8 bits, top-down", B(40, 8, 0, kTopDown).Palette(256).Index(), kWalkWhole, ""},
    {"header 40, 8 bits, top-down, size given", B(40, 8, 0, kTopDown).Palette(256).Index().Sized(), kWalkWhole, ""},
    {"header 52, 1 bits", B(52, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 52, 2 bits", B(52, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 52, 4 bits", B(52, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 52, 8 bits", B(52, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 56, 1 bits", B(56, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 56, 2 bits", B(56, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 56, 4 bits", B(56, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 56, 8 bits", B(56, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 64, 1 bits", B(64, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 64, 2 bits", B(64, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 64, 4 bits", B(64, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 64, 8 bits", B(64, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 108, 1 bits", B(108, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 108, 2 bits", B(108, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 108, 4 bits", B(108, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 108, 8 bits", B(108, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 124, 1 bits", B(124, 1).Palette(2).Index(), kWalkWhole, ""},
    {"header 124, 1 bits, size given", B(124, 1).Palette(2).Index().Sized(), kWalkWhole, ""},
    {"header 124, 1 bits, top-down", B(124, 1, 0, kTopDown).Palette(2).Index(), kWalkWhole, ""},
    {"header 124, 1 bits, top-down, size given", B(124, 1, 0, kTopDown).Palette(2).Index().Sized(), kWalkWhole, ""},
    {"header 124, 2 bits", B(124, 2).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 124, 2 bits, size given", B(124, 2).Palette(4).Index().Sized(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 124, 2 bits, top-down", B(124, 2, 0, kTopDown).Palette(4).Index(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 124, 2 bits, top-down, size given", B(124, 2, 0, kTopDown).Palette(4).Index().Sized(), kWalkRefused, "BMP with 2 bits a pixel is not supported"},
    {"header 124, 4 bits", B(124, 4).Palette(16).Index(), kWalkWhole, ""},
    {"header 124, 4 bits, size given", B(124, 4).Palette(16).Index().Sized(), kWalkWhole, ""},
    {"header 124, 4 bits, top-down", B(124, 4, 0, kTopDown).Palette(16).Index(), kWalkWhole, ""},
    {"header 124, 4 bits, top-down, size given", B(124, 4, 0, kTopDown).Palette(16).Index().Sized(), kWalkWhole, ""},
    {"header 124, 8 bits", B(124, 8).Palette(256).Index(), kWalkWhole, ""},
    {"header 124, 8 bits, size given", B(124, 8).Palette(256).Index().Sized(), kWalkWhole, ""},
    {"header 124, 8 bits, top-down", B(124, 8, 0, kTopDown).Palette(256).Index(), kWalkWhole, ""},
    {"header 124, 8 bits, top-down, size given", B(124, 8, 0, kTopDown).Palette(256).Index().Sized(), kWalkWhole, ""},
    // Colour pictures: 16 bits of 5-5-5, 24 bits, 32 bits with the fourth
    // bytes 0 (opaque).
    {"header 12, 16 bits", B(12, 16).Colour(), kWalkWhole, ""},
    {"header 12, 24 bits", B(12, 24).Colour(), kWalkWhole, ""},
    {"header 12, 32 bits", B(12, 32).Colour(), kWalkWhole, ""},
    {"header 40, 16 bits", B(40, 16).Colour(), kWalkWhole, ""},
    {"header 40, 16 bits, top-down", B(40, 16, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 40, 24 bits", B(40, 24).Colour(), kWalkWhole, ""},
    {"header 40, 24 bits, top-down", B(40, 24, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 40, 32 bits", B(40, 32).Colour(), kWalkWhole, ""},
    {"header 40, 32 bits, top-down", B(40, 32, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 56, 16 bits", B(56, 16).Colour(), kWalkWhole, ""},
    {"header 56, 16 bits, top-down", B(56, 16, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 56, 24 bits", B(56, 24).Colour(), kWalkWhole, ""},
    {"header 56, 24 bits, top-down", B(56, 24, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 56, 32 bits", B(56, 32).Colour(), kWalkWhole, ""},
    {"header 56, 32 bits, top-down", B(56, 32, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 108, 16 bits", B(108, 16).Colour(), kWalkWhole, ""},
    {"header 108, 16 bits, top-down", B(108, 16, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 108, 24 bits", B(108, 24).Colour(), kWalkWhole, ""},
    {"header 108, 24 bits, top-down", B(108, 24, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 108, 32 bits", B(108, 32).Colour(), kWalkWhole, ""},
    {"header 108, 32 bits, top-down", B(108, 32, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 124, 16 bits", B(124, 16).Colour(), kWalkWhole, ""},
    {"header 124, 16 bits, top-down", B(124, 16, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 124, 24 bits", B(124, 24).Colour(), kWalkWhole, ""},
    {"header 124, 24 bits, top-down", B(124, 24, 0, kTopDown).Colour(), kWalkWhole, ""},
    {"header 124, 32 bits", B(124, 32).Colour(), kWalkWhole, ""},
    {"header 124, 32 bits, top-down", B(124, 32, 0, kTopDown).Colour(), kWalkWhole, ""},

    {"32 bits, fourth bytes alpha", B(40, 32).Colour(9), kWalkWhole, ""},
    // Palettes shorter and longer than the bit count gives.
    {"8 bits, a palette of 11", B(40, 8).Palette(11).Index(11), kWalkWhole, ""},
    {"8 bits, a palette of 300 entries", B(40, 8).Palette(300).Index(11), kWalkWhole, ""},
    // Indices past the palette the header counts name no colour of the file
    // (MagickCore: an invalid colormap index; bmptopnm: an invalid index to
    // the colour palette): left out, the picture partial.
    {"1 bits, indices past a palette of 1", B(40, 1).Palette(1).Index(), kWalkPartial, ""},
    {"4 bits, indices past a palette of 3", B(40, 4).Palette(3).Index(), kWalkPartial, ""},
    {"8 bits, indices past a palette of 3", B(40, 8).Palette(3).Index(), kWalkPartial, ""},
    {"RLE4, runs past a palette of 5", B(40, 4, 2).Palette(5).RunLength(), kWalkPartial, ""},
    {"RLE8, runs past a palette of 5", B(40, 8, 1).Palette(5).RunLength(), kWalkPartial, ""},
    // The colour table's fourth bytes are reserved, whatever they hold and
    // whatever the colours: opaque.
    {"8 bits, a palette with fourth bytes 100 and 255", B(40, 8).Palette(256).AlphaPalette().Index(), kWalkWhole, ""},
    {"8 bits, a grey palette whose fourth bytes are its levels", B(40, 8).Palette(256).GreyPalette().Index(),
     kWalkWhole, ""},
    {"8 bits, a grey palette with fourth bytes 100 and 255", B(40, 8).Palette(256).GreyPalette().AlphaPalette().Index(),
     kWalkWhole, ""},
    // Bit fields: the masks after a 40-byte header, inside the longer ones;
    // an alpha mask (and alpha in the fourth bytes) from 56 bytes on.
    {"header 40, 16 bits, bit fields 5-6-5", B(40, 16, 3).Masks(0xF800, 0x07E0, 0x001F).Green6(), kWalkWhole, ""},
    {"header 52, 16 bits, bit fields 5-6-5", B(52, 16, 3).Masks(0xF800, 0x07E0, 0x001F).Green6(), kWalkWhole, ""},
    {"header 56, 16 bits, bit fields 5-6-5", B(56, 16, 3).Masks(0xF800, 0x07E0, 0x001F, 4).Green6(), kWalkWhole, ""},
    {"header 108, 16 bits, bit fields 5-6-5", B(108, 16, 3).Masks(0xF800, 0x07E0, 0x001F, 4).Green6(), kWalkWhole, ""},
    {"header 124, 16 bits, bit fields 5-6-5", B(124, 16, 3).Masks(0xF800, 0x07E0, 0x001F, 4).Green6(), kWalkWhole, ""},
    {"header 40, 32 bits, bit fields 8-8-8, top-down", B(40, 32, 3, kTopDown).Masks(0xFF0000, 0xFF00, 0xFF), kWalkWhole, ""},
    {"header 52, 32 bits, bit fields 8-8-8, top-down", B(52, 32, 3, kTopDown).Masks(0xFF0000, 0xFF00, 0xFF), kWalkWhole, ""},
    {"header 56, 32 bits, bit fields 8-8-8-8, top-down",
     B(56, 32, 3, kTopDown).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xFF000000).Colour(9), kWalkWhole, ""},
    {"header 108, 32 bits, bit fields 8-8-8-8, top-down",
     B(108, 32, 3, kTopDown).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xFF000000).Colour(9), kWalkWhole, ""},
    {"header 124, 32 bits, bit fields 8-8-8-8, top-down",
     B(124, 32, 3, kTopDown).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xFF000000).Colour(9), kWalkWhole, ""},
    // 16 bits of 1-5-5-5 with the alpha mask of a longer header.
    {"header 56, 16 bits, bit fields 1-5-5-5", B(56, 16, 3).Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000).AlphaBit(), kWalkWhole, ""},
    {"header 108, 16 bits, bit fields 1-5-5-5", B(108, 16, 3).Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000).AlphaBit(), kWalkWhole,
     ""},
    {"header 124, 16 bits, bit fields 1-5-5-5", B(124, 16, 3).Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000).AlphaBit(), kWalkWhole,
     ""},
    // 16 bits without bit fields: 5-5-5 and opaque, whatever masks a longer
    // header holds (an alpha mask included).
    {"header 108, 16 bits, an alpha mask without bit fields", B(108, 16).Masks(0, 0, 0, 4, 0x0300), kWalkWhole, ""},
    {"header 124, 16 bits, an alpha mask without bit fields", B(124, 16).Masks(0, 0, 0, 4, 0x0300), kWalkWhole, ""},
    // 32 bits of bit fields whose red mask has 1 to 4 bits (the red byte's
    // high bits), after a 56-byte header (MagickCore) and a 124-byte one
    // (stb_image, which calls a 56-byte one's offset bad), and after a
    // 124-byte header a green mask of 5, 6 or 7.
    {"header 56, 32 bits, a red mask of 1 bit", B(56, 32, 3).Masks(0x800000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 56, 32 bits, a red mask of 2 bits", B(56, 32, 3).Masks(0xC00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 56, 32 bits, a red mask of 3 bits", B(56, 32, 3).Masks(0xE00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 56, 32 bits, a red mask of 4 bits", B(56, 32, 3).Masks(0xF00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a red mask of 1 bit", B(124, 32, 3).Masks(0x800000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a red mask of 2 bits", B(124, 32, 3).Masks(0xC00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a red mask of 3 bits", B(124, 32, 3).Masks(0xE00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a red mask of 4 bits", B(124, 32, 3).Masks(0xF00000, 0xFF00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a green mask of 5 bits", B(124, 32, 3).Masks(0xFF0000, 0xF800, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a green mask of 6 bits", B(124, 32, 3).Masks(0xFF0000, 0xFC00, 0xFF, 4), kWalkWhole, ""},
    {"header 124, 32 bits, a green mask of 7 bits", B(124, 32, 3).Masks(0xFF0000, 0xFE00, 0xFF, 4), kWalkWhole, ""},
    // 32 bits of 8-8-8 with a 2-bit alpha mask, each of its four values.
    {"header 56, 32 bits, bit fields 8-8-8-2", B(56, 32, 3).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xC0000000).TwoAlphaBits(),
     kWalkWhole, ""},
    {"header 108, 32 bits, bit fields 8-8-8-2", B(108, 32, 3).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xC0000000).TwoAlphaBits(),
     kWalkWhole, ""},
    {"header 124, 32 bits, bit fields 8-8-8-2", B(124, 32, 3).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xC0000000).TwoAlphaBits(),
     kWalkWhole, ""},
    // Alpha bit fields (compression 6), bit fields without their masks or
    // beside palette indices.
    {"32 bits, alpha bit fields after a 40-byte header", B(40, 32, 6).Masks(0xFF0000, 0xFF00, 0xFF, 4, 0xFF000000).Colour(9),
     kWalkRefused, "BMP with compression 6 is not supported"},
    {"16 bits, alpha bit fields 1-5-5-5", B(40, 16, 6).Masks(0x7C00, 0x03E0, 0x001F, 4, 0x8000), kWalkRefused,
     "BMP with compression 6 is not supported"},
    {"16 bits, bit fields without their masks", B(40, 16, 3).Green6(), kWalkRefused, "BMP with bit fields has no masks"},
    {"8 bits, bit fields", B(40, 8, 3).Palette(256).Index(), kWalkRefused,
     "BMP with compression 3 at 8 bits a pixel is not supported"},
    // A plane count but 1, in the core header and in the longer ones.
    {"header 12, 0 planes", B(12, 24).Planes(0), kWalkRefused, "BMP with 0 planes is not supported"},
    {"header 12, 3328 planes", B(12, 24).Planes(3328), kWalkRefused, "BMP with 3328 planes is not supported"},
    {"header 40, 0 planes", B(40, 24).Planes(0), kWalkRefused, "BMP with 0 planes is not supported"},
    {"header 40, 3328 planes", B(40, 24).Planes(3328), kWalkRefused, "BMP with 3328 planes is not supported"},
    // Run-length codes, with the image size given and 0, and top-down; codes
    // without their end code; codes of another bit count than theirs.
    {"RLE4, size 0", B(40, 4, 2).Palette(16).RunLength(), kWalkWhole, ""},
    {"RLE4, size given", B(40, 4, 2).Palette(16).RunLength().Sized(), kWalkWhole, ""},
    {"RLE4, top-down, size 0", B(40, 4, 2, kTopDown).Palette(16).RunLength(), kWalkWhole, ""},
    {"RLE4, top-down, size given", B(40, 4, 2, kTopDown).Palette(16).RunLength().Sized(), kWalkWhole, ""},
    {"RLE4, no end code", B(40, 4, 2).Palette(16).RunLength(0, false), kWalkWhole, ""},
    {"RLE8, size 0", B(40, 8, 1).Palette(256).RunLength(), kWalkWhole, ""},
    {"RLE8, size given", B(40, 8, 1).Palette(256).RunLength().Sized(), kWalkWhole, ""},
    {"RLE8, top-down, size 0", B(40, 8, 1, kTopDown).Palette(256).RunLength(), kWalkWhole, ""},
    {"RLE8, top-down, size given", B(40, 8, 1, kTopDown).Palette(256).RunLength().Sized(), kWalkWhole, ""},
    {"RLE8, no end code", B(40, 8, 1).Palette(256).RunLength(0, false), kWalkWhole, ""},
    // ... and codes that fill the rows, then an end of line and the end
    // code, as some writers leave them: ours reads no code after the last
    // row, MagickCore the two bytes after the code that fills it.
    {"RLE8, an end of line and the end code after the last row",
     B(40, 8, 1).Palette(256).RunLength(0, false).Keep(std::string::npos, ByteText({0, 0, 0, 1})), kWalkWhole, ""},
    // A run past its row's end: the row takes what it holds, and the next
    // row's literal of three leaves its last two pixels to the run in
    // MagickCore; far past it, the rows after it given in part; beside an
    // index past a palette of 5 (damage both readers judge, whatever they
    // make of the run).
    {"RLE8, a run past its row's end",
     B(40, 8, 1)
         .Palette(256)
         .Codes(ByteText({9, 3, 0, 0, 0, 3, 5, 6, 7, 0, 0, 0, 7, 8, 0, 1}))
         .Drawn({8, 8, 8, 8, 8, 5, 6, 7, 0, 0, 3, 3, 3, 3, 3}),
     kWalkWhole, ""},
    {"RLE8, a run of 200 past its row's end", B(40, 8, 1)
         .Palette(256)
         .Codes(ByteText({200, 3, 0, 0, 2, 4, 0, 0, 1, 7, 0, 1}))
         .Drawn({7, 0, 0, 0, 0, 4, 4, 0, 0, 0, 3, 3, 3, 3, 3}),
     kWalkWhole, ""},
    // ... a run wholly past its row's end of an index past a palette of 5,
    // which ours drops and MagickCore carries into the next row, where a
    // move past those pixels leaves them (an invalid colormap index to it).
    {"RLE8, a run past its row's end of an index past a palette of 5",
     B(40, 8, 1)
         .Palette(5)
         .Codes(ByteText({5, 1, 3, 6, 0, 0, 0, 2, 3, 0, 2, 2, 0, 0, 5, 3, 0, 1}))
         .Drawn({3, 3, 3, 3, 3, 0, 0, 0, 2, 2, 1, 1, 1, 1, 1}),
     kWalkWhole, ""},
    // ... under a colour count of 256, past the palette's entries before
    // the pixels: MagickCore is given the count of 5 ours takes, and calls
    // the carried index invalid as above.
    {"RLE8, a run past its row's end of an index past a palette of 5 and a colour count of 256",
     B(40, 8, 1)
         .Palette(5)
         .ColoursUsed(256)
         .Codes(ByteText({5, 1, 3, 6, 0, 0, 0, 2, 3, 0, 2, 2, 0, 0, 5, 3, 0, 1}))
         .Drawn({3, 3, 3, 3, 3, 0, 0, 0, 2, 2, 1, 1, 1, 1, 1}),
     kWalkWhole, ""},
    {"RLE8, a run past its row's end beside an index past a palette of 5",
     B(40, 8, 1).Palette(5).Codes(ByteText({2, 7, 8, 3, 0, 0, 5, 4, 0, 0, 5, 1, 0, 1})), kWalkPartial, ""},
    // A literal past its row's end goes on at the next row's start, and the
    // end of line after it moves on from there.
    {"RLE8, a literal past its row's end",
     B(40, 8, 1)
         .Palette(256)
         .Codes(ByteText({0, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 5, 3, 0, 1}))
         .Drawn({3, 3, 3, 3, 3, 6, 7, 0, 0, 0, 1, 2, 3, 4, 5}),
     kWalkWhole, ""},
    // ... in runs of one pixel, past a row and a pixel, each row closed by an
    // end of line and the last left to the end code.
    {"RLE8, runs of one pixel past their row's end",
     B(40, 8, 1).Palette(256).Codes(ByteText({1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 0, 1, 1, 1, 2, 1, 3, 0, 0,
                                              1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 0, 0, 0, 1}))
         .Drawn({0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4}),
     kWalkWhole, ""},
    // A 4-bit run past its row's end goes on at the next row's start, and the
    // end of line after it moves on from there (a word after the end code,
    // which MagickCore would call cut as the file's last bytes).
    {"RLE4, an end of line after a run past its row's end",
     B(40, 4, 2)
         .Palette(16)
         .Codes(ByteText({7, 0x12, 0, 0, 5, 0x34, 0, 1, 0, 0}))
         .Drawn({3, 4, 3, 4, 3, 2, 1, 0, 0, 0, 1, 2, 1, 2, 1}),
     kWalkWhole, ""},
    // The end code after the first row: the rows it leaves show entry 0, as
    // the format has them; nothing follows it in the file (top-down too), or
    // one byte (MagickCore reads on for a whole code).
    {"RLE4, the end code before the last row, at the file's end", B(40, 4, 2).Palette(16).RunLength().Keep(8, ByteText({0, 1})),
     kWalkWhole, ""},
    {"RLE4, top-down, the end code before the last row, at the file's end",
     B(40, 4, 2, kTopDown).Palette(16).RunLength().Keep(8, ByteText({0, 1})), kWalkWhole, ""},
    {"RLE4, the end code before the last row, one byte before the file's end",
     B(40, 4, 2).Palette(16).RunLength().Keep(8, ByteText({0, 1, 0})), kWalkWhole, ""},
    {"RLE8, the end code before the last row, at the file's end",
     B(40, 8, 1).Palette(256).RunLength().Keep(10, ByteText({0, 1})), kWalkWhole, ""},
    {"RLE8, top-down, the end code before the last row, at the file's end",
     B(40, 8, 1, kTopDown).Palette(256).RunLength().Keep(10, ByteText({0, 1})), kWalkWhole, ""},
    {"RLE8, the end code before the last row, one byte before the file's end",
     B(40, 8, 1).Palette(256).RunLength().Keep(10, ByteText({0, 1, 0})), kWalkWhole, ""},
    {"RLE4, cut in the second row", B(40, 4, 2).Palette(16).RunLength(0, false).Keep(10), kWalkPartial, ""},
    {"RLE8, cut in the second row", B(40, 8, 1).Palette(256).RunLength(0, false).Keep(10), kWalkPartial, ""},
    {"RLE4 codes in a file of 8 bits", B(40, 8, 2).Palette(16).RunLength(16).CodesOf(4), kWalkRefused,
     "BMP with compression 2 at 8 bits a pixel is not supported"},
    {"RLE8 codes in a file of 4 bits", B(40, 4, 1).Palette(16).RunLength(16).CodesOf(8), kWalkRefused,
     "BMP with compression 1 at 4 bits a pixel is not supported"},
    {"24 bits, RLE8", B(40, 24, 1), kWalkRefused, "BMP with compression 1 at 24 bits a pixel is not supported"},
    // Compressions whose data this reader does not decode, and values the
    // format does not define.
    {"JPEG", B(40, 24, 4), kWalkRefused, "BMP with embedded JPEG or PNG data is not supported"},
    {"PNG", B(40, 32, 5), kWalkRefused, "BMP with embedded JPEG or PNG data is not supported"},
    {"compression 7", B(40, 24, 7), kWalkRefused, "BMP with compression 7 is not supported"},
    {"compression 11", B(40, 8, 11).Palette(256).Index(), kWalkRefused, "BMP with compression 11 is not supported"},
    {"header 64, Huffman 1D", B(64, 1, 3).Palette(2).Index(), kWalkRefused,
     "BMP with compression 3 in a header of 64 bytes is not supported"},
    {"header 64, RLE24", B(64, 24, 4), kWalkRefused, "BMP with compression 4 in a header of 64 bytes is not supported"},
    // Cut data and an image size that disagrees with the rows.
    {"24 bits, cut in the second row", B(40, 24).Keep(30), kWalkPartial, ""},
    {"24 bits, an image size of 4", B(40, 24).ImageSize(4), kWalkWhole, ""},
    {"24 bits, an image size past the file", B(40, 24).ImageSize(4000), kWalkWhole, ""},
    // Fields the pixels do not depend on, holding more than the file: the
    // colour count of a picture of no palette, or past the pixel data's
    // offset (the table ends where the pixels start), the file's own size.
    {"24 bits, a colour count past the file", B(40, 24).ColoursUsed(0xFFFFFFFF), kWalkWhole, ""},
    {"1 bit, a colour count past the file", B(40, 1).Palette(2).Index().ColoursUsed(0xEFEFEFEF), kWalkWhole, ""},
    {"a colour count past the pixel data", B(40, 8).Palette(40).Index(40).ColoursUsed(256), kWalkWhole, ""},
    {"24 bits, a file size past the file", B(40, 24).FileSize(0x1000), kWalkWhole, ""},
    {"24 bits, a file size of 0", B(40, 24).FileSize(0), kWalkWhole, ""},
    // 32-bit pixels without bit fields whose fourth bytes are not all 0,
    // after the headers other than the 40-byte one.
    {"header 12, 32 bits, alpha in the fourth bytes", B(12, 32).Colour(20), kWalkWhole, ""},
    {"header 52, 32 bits, alpha in the fourth bytes without bit fields", B(52, 32).Colour(20), kWalkWhole, ""},
    {"header 56, 32 bits, alpha in the fourth bytes without bit fields", B(56, 32).Colour(20), kWalkWhole, ""},
    {"header 64, 32 bits, alpha in the fourth bytes without bit fields", B(64, 32).Colour(20), kWalkWhole, ""},
    {"header 108, 32 bits, alpha in the fourth bytes without bit fields", B(108, 32).Colour(20), kWalkWhole, ""},
    {"header 124, 32 bits, alpha in the fourth bytes without bit fields", B(124, 32).Colour(20), kWalkWhole, ""},
};

}  // namespace bmp_walk

std::vector<FieldWalkCase> BmpFieldWalkCases() {
  return WalkCasesOf(bmp_walk::kRows, bmp_walk::WalkFile, bmp_walk::PictureOf);
}
