// The Photoshop field walk's files, each a row of data: the document's
// mode, channels and depth, its sections, how its composite is stored, and
// what our reader answers.

#include "tests/codecs/reference/walks/PsdFieldWalk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/PsdTestFiles.h"

// In a namespace of its own: the unity build puts the walks in one unit.
namespace psd_walk {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Channel c's sample at (x, y), of `depth` bits (16 bits: a high and a
// low byte that differ, so that a reader that drops the low one is seen).
uint32_t Sample(int c, int x, int y, int depth) {
  const uint32_t value = static_cast<uint32_t>((x * 50 + y * 80 + c * 60 + 10) % 256);
  return depth == 16 ? value << 8 | (value ^ 0x5A) : value;
}

// One row of channel c as stored.
std::string Row(int c, int y, int depth, bool alphaChannel) {
  PsdBytes row;
  for (int x = 0; x < kWidth; ++x) {
    // Alpha: opaque but for one transparent and one half-covered pixel.
    uint32_t value = Sample(c, x, y, depth);
    if (alphaChannel) value = x == 1 && y == 1 ? 0 : x == 3 ? 128 : 255;
    if (alphaChannel && depth == 16) value = value * 257;
    if (depth == 16) {
      row.U16(value);
    } else {
      row.U8(value);
    }
  }
  return row.bytes;
}

// The composite block: compression 0 and the channels' rows, or
// compression 1, every row's length, then the rows as literal PackBits runs.
std::string Composite(int channels, int depth, bool packBits, bool lastIsAlpha, int height) {
  PsdBytes out;
  out.U16(packBits ? 1 : 0);
  std::vector<std::string> rows;
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < height; ++y) {
      const std::string row = Row(c, y, depth, lastIsAlpha && c == channels - 1);
      rows.push_back(packBits ? PsdBytes().U8(static_cast<uint32_t>(row.size() - 1)).Text(row).bytes : row);
    }
  }
  if (packBits) {
    for (const std::string& row : rows) out.U16(static_cast<uint32_t>(row.size()));
  }
  for (const std::string& row : rows) out.Text(row);
  return out.bytes;
}

// The three composites of three 8-bit RGB channels whose first row's codes
// claim otherwise than its length: a run giving more than its row (the row
// takes what it holds), a literal two bytes past the row's length (the row
// takes its own bytes), a run's header as the row's last byte, its value
// the next row's first.
std::string RunPastItsRow() {
  PsdBytes composite;
  composite.U16(1);
  for (int row = 0; row < 3 * kHeight; ++row) composite.U16(row == 0 ? 2 : kWidth + 1);
  composite.U8(257 - 2 * kWidth).U8(0x42);
  for (int row = 1; row < 3 * kHeight; ++row) {
    composite.Text(PsdBytes().U8(kWidth - 1).bytes + Row(row / kHeight, row % kHeight, 8, false));
  }
  return composite.bytes;
}

std::string LiteralCutByItsRowsLength() {
  PsdBytes composite;
  composite.U16(1);
  for (int row = 0; row < 3 * kHeight; ++row) composite.U16(kWidth + 1);
  for (int row = 0; row < 3 * kHeight; ++row) {
    composite.U8(row == 0 ? kWidth + 1 : kWidth - 1).Text(Row(row / kHeight, row % kHeight, 8, false));
  }
  return composite.bytes;
}

std::string RunsValuePastItsRowsLength() {
  PsdBytes composite;
  composite.U16(1);
  for (int row = 0; row < 3 * kHeight; ++row) composite.U16(row == 0 ? kWidth + 2 : kWidth + 1);
  for (int row = 0; row < 3 * kHeight; ++row) {
    composite.U8(kWidth - 1).Text(Row(row / kHeight, row % kHeight, 8, false));
    if (row == 0) composite.U8(0xFE);
  }
  return composite.bytes;
}

// The image resources a case gives: none, a block claiming more data than
// its section holds, one without its signature after a whole one, a whole
// block of a name (a length byte and seven letters: eight bytes) and no data.
enum class Resources { kNone, kPastTheSection, kNoSignature, kNameAndNoData };

// The layer section a case gives: none; one layer of one pixel at the top
// left (grey); that with a count past its records; that with a count of 1
// and PackBits rows of 64 bytes given one; four channels and a count below 0
// ("the first alpha channel is the composite's transparency", RGB).
enum class Layers { kNone, kOneLayer, kCountPastTheRecords, kPackBitsRowsCut, kAlphaCountBelowZero };

// One case's document, as data. P() gives the mode, channels and depth;
// each setter a copy with one more. `edit` changes the laid-out bytes.
struct PsdWalkFile {
  uint16_t mode = 3;
  int channels = 3;
  int depth = 8;
  int headerDepth = 0;  // the header's depth, where the samples are of another
  bool packBits = false;
  bool alpha = false;  // the last channel holds an alpha's levels
  int height = kHeight;
  int colourData = 0;  // bytes of colour-mode data beside a mode that has none
  Resources resources = Resources::kNone;
  Layers layers = Layers::kNone;
  std::string (*composite)() = nullptr;  // a composite of its own
  std::string (*edit)(std::string bytes) = nullptr;

  PsdWalkFile PackBits() const { return With([](PsdWalkFile& f) { f.packBits = true; }); }
  PsdWalkFile Alpha() const { return With([](PsdWalkFile& f) { f.alpha = true; }); }
  PsdWalkFile Rows(int rows) const { return With([=](PsdWalkFile& f) { f.height = rows; }); }
  PsdWalkFile HeaderDepth(int bits) const { return With([=](PsdWalkFile& f) { f.headerDepth = bits; }); }
  PsdWalkFile ColourData(int bytes) const { return With([=](PsdWalkFile& f) { f.colourData = bytes; }); }
  PsdWalkFile Resource(Resources r) const { return With([=](PsdWalkFile& f) { f.resources = r; }); }
  PsdWalkFile Layer(Layers l) const { return With([=](PsdWalkFile& f) { f.layers = l; }); }
  PsdWalkFile CompositeOf(std::string (*made)()) const { return With([=](PsdWalkFile& f) { f.composite = made; }); }
  PsdWalkFile Edit(std::string (*change)(std::string)) const {
    return With([=](PsdWalkFile& f) { f.edit = change; });
  }

  template <typename Change>
  PsdWalkFile With(Change change) const {
    return Changed(*this, change);
  }
};

PsdWalkFile P(uint16_t mode, int channels, int depth) {
  PsdWalkFile f;
  f.mode = mode;
  f.channels = channels;
  f.depth = depth;
  return f;
}

std::string WalkFile(const PsdWalkFile& f) {
  PsdTestDocument doc;
  doc.channels = static_cast<uint16_t>(f.channels);
  doc.rows = static_cast<uint32_t>(f.height);
  doc.columns = kWidth;
  doc.depth = static_cast<uint16_t>(f.headerDepth != 0 ? f.headerDepth : f.depth);
  doc.mode = f.mode;
  if (f.mode == 2) {
    // 256 reds, greens, blues.
    for (int plane = 0; plane < 3; ++plane) {
      for (int i = 0; i < 256; ++i) doc.colourData.push_back(static_cast<char>((i * (37 + plane * 22) + plane) % 256));
    }
  }
  if (f.mode == 8) doc.colourData = std::string(40, '\x01');  // a duotone's ink data, not read
  for (int i = 0; i < f.colourData; ++i) doc.colourData.push_back(static_cast<char>(i % 3 == 0 ? 200 : 10));
  doc.composite = f.composite != nullptr ? f.composite() : Composite(f.channels, f.depth, f.packBits, f.alpha, f.height);
  switch (f.resources) {
    case Resources::kNone:
      break;
    case Resources::kPastTheSection:
      doc.resources = PsdBytes().Text("8BIM").U16(1005).U16(0).U32(45).bytes + std::string(16, '\x01');
      break;
    case Resources::kNoSignature:
      doc.resources = PsdBytes().Text("8BIM").U16(1005).U16(0).U32(0).U32(0).U32(0).U32(0).bytes;
      break;
    case Resources::kNameAndNoData:
      doc.resources = PsdBytes().Text("8BIM").U16(1005).Text("\x07Res 1.0").U32(0).bytes;
      break;
  }
  if (f.layers != Layers::kNone) {
    doc.layerSection = true;
    PsdTestLayer layer;
    if (f.layers == Layers::kAlphaCountBelowZero) {
      doc.layerCount = -1;
      for (const int16_t id : {0, 1, 2, -1}) layer.channels.push_back(PsdTestChannel{id, PsdRawChannel({7}), -1});
    } else {
      layer.channels.push_back(PsdTestChannel{0, PsdRawChannel({7}), -1});
    }
    if (f.layers == Layers::kCountPastTheRecords) doc.layerCount = 2;
    if (f.layers == Layers::kPackBitsRowsCut) layer.channels[0].data = PsdBytes().U16(1).U16(64).U8(0).bytes;
    doc.layers = {layer};
  }
  const std::string bytes = PsdLayOut(doc);
  return f.edit != nullptr ? f.edit(bytes) : bytes;
}

// Where a document of no sections' composite starts: its compression word.
constexpr size_t kCompositeAt = 26 + 4 + 4 + 4;
// ... its rows' lengths, for a PackBits composite.
constexpr size_t kRowLengthsAt = kCompositeAt + 2;

// The edits of the laid-out bytes.
template <int kVersion>
std::string Version(std::string b) {
  b[5] = static_cast<char>(kVersion);
  return b;
}
std::string Zip(std::string b) {
  b[kCompositeAt + 1] = 2;
  return b;
}
template <size_t kBytes>
std::string CutBy(std::string b) {
  b.resize(b.size() - kBytes);
  return b;
}
// PackBits of six channels: the first row's literal a byte short of the
// row, and the file three bytes short.
std::string FirstRowShortAndCut(std::string b) {
  b[kRowLengthsAt + 2 * 6 * kHeight] = static_cast<char>(kWidth - 2);
  b.resize(b.size() - 3);
  return b;
}
// ... the fifth channel's first row a byte short, inside the file.
std::string FifthChannelRowShort(std::string b) {
  size_t codes = kRowLengthsAt + 2 * 6 * kHeight;
  for (size_t row = 0; row < 4 * static_cast<size_t>(kHeight); ++row) {
    codes += static_cast<size_t>(static_cast<uint8_t>(b[kRowLengthsAt + 2 * row]) << 8 |
                                 static_cast<uint8_t>(b[kRowLengthsAt + 2 * row + 1]));
  }
  b[codes] = static_cast<char>(kWidth - 2);
  return b;
}
// ... the fifth channel's first row length past what a row of the width
// can need.
std::string FifthChannelRowLengthPastFourBytesAPixel(std::string b) {
  b[kRowLengthsAt + 2 * 4 * kHeight] = 0x7F;
  return b;
}
// A black grey composite, then 16 bytes that are no part of the picture,
// and a layer section of 8 bytes whose parts claim more than it holds: a
// global mask of 16 bytes, with a layer information length of 0 or past
// the section.
std::string SectionOfParts(std::string b, uint32_t layerInformation) {
  b.replace(kCompositeAt, std::string::npos,
            PsdBytes().U16(0).bytes + std::string(kWidth * kHeight, '\0'));
  for (char c = 1; c <= 16; ++c) b += c;
  return b.replace(26 + 4 + 4, 4, PsdBytes().U32(8).U32(layerInformation).U32(16).bytes);
}
std::string GlobalMaskPastItsSection(std::string b) { return SectionOfParts(b, 0); }
std::string LayerInformationPastItsSection(std::string b) { return SectionOfParts(b, 0x03ED0000); }

// The picture a case's document makes, as the walk writes it and our
// reader reads it: grey and duotone from the first channel, the second
// alpha; indexed colour through the colour-mode data's table; RGB from the
// first three, CMYK from the complements of its inks the channels store
// (each colour the complement of its ink times the black's, at 16 bits);
// the channel after the colours alpha, CMYK's fifth too; 16-bit samples
// (and inks) at 16 bits. A composite of the case's own, or one a case edits, states its
// picture where it is the walk's (RunPastItsRow's first row is 0x42 in
// red) or black.
DecodedPicture PictureOf(const PsdWalkFile& f) {
  const bool wide = f.depth == 16;
  const int32_t full = wide ? 65535 : 255;
  const bool black = f.edit == GlobalMaskPastItsSection || f.edit == LayerInformationPastItsSection;
  const int colours = f.mode == 3 ? 3 : f.mode == 4 ? 4 : 1;
  const auto sample = [&](int c, int x, int y) -> int32_t {
    if (f.alpha && c == f.channels - 1) {
      const int32_t value = x == 1 && y == 1 ? 0 : x == 3 ? 128 : 255;
      return wide ? value * 257 : value;
    }
    if (f.composite == RunPastItsRow && c == 0 && y == 0) return 0x42;
    return static_cast<int32_t>(Sample(c, x, y, f.depth));
  };
  const bool sixteen = wide || f.mode == 4;
  DecodedPicture picture = WalkPicture(
      kWidth, f.height,
      [&](int32_t x, int32_t y) -> std::array<int32_t, 4> {
        if (black) return {0, 0, 0, full};
        const int32_t alpha = f.channels > colours ? sample(colours, x, y) : full;
        switch (f.mode) {
          case 2: {
            const int i = sample(0, x, y);
            std::array<int32_t, 4> rgba = {0, 0, 0, alpha};
            for (int plane = 0; plane < 3; ++plane) rgba[static_cast<size_t>(plane)] = (i * (37 + plane * 22) + plane) % 256;
            return rgba;
          }
          case 3:
            return {sample(0, x, y), sample(1, x, y), sample(2, x, y), alpha};
          case 4: {
            // At 16 bits: an 8-bit sample widened by 257, the product
            // rounded to the nearest level.
            const auto widened = [&](int c) { return int64_t{sample(c, x, y)} * (wide ? 1 : 257); };
            std::array<int32_t, 4> rgba = {0, 0, 0, wide ? alpha : alpha * 257};
            for (int c = 0; c < 3; ++c) {
              rgba[static_cast<size_t>(c)] = static_cast<int32_t>((widened(c) * widened(3) + 32767) / 65535);
            }
            return rgba;
          }
          default: {
            const int32_t grey = sample(0, x, y);
            return {grey, grey, grey, alpha};
          }
        }
      },
      sixteen ? 16 : 8);
  // Inks of 8 bits are held to a step of 8 bits.
  picture.bits = wide ? 16 : 8;
  return picture;
}

using PsdWalkRow = WalkRow<PsdWalkFile>;

const PsdWalkRow kRows[] = {
    // Every colour mode the reader reads, with alpha and without, at 8 and
    // 16 bits (indexed colour has 8), raw and PackBits.
    {"grey, 8 bits, raw", P(1, 1, 8), kWalkWhole, ""},
    {"grey, 8 bits, PackBits", P(1, 1, 8).PackBits(), kWalkWhole, ""},
    {"grey, 16 bits, raw", P(1, 1, 16), kWalkWhole, ""},
    {"grey, 16 bits, PackBits", P(1, 1, 16).PackBits(), kWalkWhole, ""},
    {"grey and alpha, 8 bits, raw", P(1, 2, 8).Alpha(), kWalkWhole, ""},
    {"grey and alpha, 8 bits, PackBits", P(1, 2, 8).PackBits().Alpha(), kWalkWhole, ""},
    {"grey and alpha, 16 bits, raw", P(1, 2, 16).Alpha(), kWalkWhole, ""},
    {"grey and alpha, 16 bits, PackBits", P(1, 2, 16).PackBits().Alpha(), kWalkWhole, ""},
    {"indexed, 8 bits, raw", P(2, 1, 8), kWalkWhole, ""},
    {"indexed, 8 bits, PackBits", P(2, 1, 8).PackBits(), kWalkWhole, ""},
    // ... its second channel the alpha, and a third beside it (which
    // MagickCore reads, showing it opaque: a decided row).
    {"indexed and alpha, 8 bits, raw", P(2, 2, 8).Alpha(), kWalkWhole, ""},
    {"indexed, alpha and an extra channel, 8 bits, raw", P(2, 3, 8), kWalkWhole, ""},
    {"indexed, alpha and an extra channel, 8 bits, PackBits", P(2, 3, 8).PackBits(), kWalkWhole, ""},
    {"RGB, 8 bits, raw", P(3, 3, 8), kWalkWhole, ""},
    {"RGB, 8 bits, PackBits", P(3, 3, 8).PackBits(), kWalkWhole, ""},
    {"RGB, 16 bits, raw", P(3, 3, 16), kWalkWhole, ""},
    {"RGB, 16 bits, PackBits", P(3, 3, 16).PackBits(), kWalkWhole, ""},
    {"RGB and alpha, 8 bits, raw", P(3, 4, 8).Alpha(), kWalkWhole, ""},
    {"RGB and alpha, 8 bits, PackBits", P(3, 4, 8).PackBits().Alpha(), kWalkWhole, ""},
    {"RGB and alpha, 16 bits, raw", P(3, 4, 16).Alpha(), kWalkWhole, ""},
    {"RGB and alpha, 16 bits, PackBits", P(3, 4, 16).PackBits().Alpha(), kWalkWhole, ""},
    {"CMYK, 8 bits, raw", P(4, 4, 8), kWalkWhole, ""},
    {"CMYK, 8 bits, PackBits", P(4, 4, 8).PackBits(), kWalkWhole, ""},
    {"CMYK, 16 bits, raw", P(4, 4, 16), kWalkWhole, ""},
    {"CMYK, 16 bits, PackBits", P(4, 4, 16).PackBits(), kWalkWhole, ""},
    {"CMYK and alpha, 8 bits, raw", P(4, 5, 8).Alpha(), kWalkWhole, ""},
    {"CMYK and alpha, 8 bits, PackBits", P(4, 5, 8).PackBits().Alpha(), kWalkWhole, ""},
    {"CMYK and alpha, 16 bits, raw", P(4, 5, 16).Alpha(), kWalkWhole, ""},
    {"CMYK and alpha, 16 bits, PackBits", P(4, 5, 16).PackBits().Alpha(), kWalkWhole, ""},
    {"duotone, 8 bits, raw", P(8, 1, 8), kWalkWhole, ""},
    {"duotone, 8 bits, PackBits", P(8, 1, 8).PackBits(), kWalkWhole, ""},
    {"duotone, 16 bits, raw", P(8, 1, 16), kWalkWhole, ""},
    {"duotone, 16 bits, PackBits", P(8, 1, 16).PackBits(), kWalkWhole, ""},
    {"duotone and alpha, 8 bits, raw", P(8, 2, 8).Alpha(), kWalkWhole, ""},
    {"duotone and alpha, 8 bits, PackBits", P(8, 2, 8).PackBits().Alpha(), kWalkWhole, ""},
    {"duotone and alpha, 16 bits, raw", P(8, 2, 16).Alpha(), kWalkWhole, ""},
    {"duotone and alpha, 16 bits, PackBits", P(8, 2, 16).PackBits().Alpha(), kWalkWhole, ""},
    // 16-bit PackBits rows of an even height, whose first half of each
    // channel's codes a reader unpacking them as 8-bit samples takes whole.
    {"RGB, 16 bits, PackBits, 4 rows", P(3, 3, 16).PackBits().Rows(4), kWalkWhole, ""},
    // Forms the reader does not unpack.
    {"bitmap, 1 bit", P(0, 1, 8).HeaderDepth(1), kWalkRefused, "Photoshop file in bitmap mode is not supported"},
    {"bitmap, 8 bits", P(0, 1, 8), kWalkRefused, "Photoshop file in bitmap mode is not supported"},
    {"RGB, 32 bits", P(3, 3, 32), kWalkRefused, "Photoshop file of 32 bits a sample is not supported"},
    {"grey, 32 bits", P(1, 1, 32), kWalkRefused, "Photoshop file of 32 bits a sample is not supported"},
    {"multichannel", P(7, 3, 8), kWalkRefused, "Photoshop file in multichannel mode is not supported"},
    {"Lab", P(9, 3, 8), kWalkRefused, "Photoshop file in Lab colour is not supported"},
    {"Lab, 16 bits", P(9, 3, 16), kWalkRefused, "Photoshop file in Lab colour is not supported"},
    {"colour mode 5", P(5, 3, 8), kWalkRefused, "Photoshop file in colour mode 5 is not supported"},
    // Fewer channels than the mode has colours, none, and more than the
    // reader takes.
    {"RGB, 2 channels", P(3, 2, 8), kWalkRefused, "Photoshop file in colour mode 3 with 2 channels is not supported"},
    {"CMYK, 3 channels", P(4, 3, 8), kWalkRefused, "Photoshop file in colour mode 4 with 3 channels is not supported"},
    {"grey, no channel", P(1, 0, 8), kWalkRefused, "Photoshop file in colour mode 1 with 0 channels is not supported"},
    {"RGB, 57 channels", P(3, 57, 8), kWalkRefused, "Photoshop file with 57 channels is not supported"},
    {"RGB, ZIP", P(3, 3, 8).Edit(Zip), kWalkRefused, "Photoshop file with compression 2 is not supported"},
    {"version 0", P(3, 3, 8).Edit(Version<0>), kWalkRefused, "Photoshop file of version 0 is not supported"},
    {"version 2", P(3, 3, 8).Edit(Version<2>), kWalkRefused, "Large Document Format (PSB) is not supported"},
    {"version 3", P(3, 3, 8).Edit(Version<3>), kWalkRefused, "Photoshop file of version 3 is not supported"},
    // Colour-mode data beside a mode that has none, passed over by its
    // length: of a whole table's length and of one no table has.
    {"RGB, colour-mode data of 254 bytes", P(3, 3, 8).ColourData(254), kWalkWhole, ""},
    {"RGB, colour-mode data of 768 bytes", P(3, 3, 8).ColourData(768), kWalkWhole, ""},
    // Grey beside alpha and a spot channel: the third channel is no colour.
    {"grey, alpha and a spot channel, 8 bits", P(1, 3, 8), kWalkWhole, ""},
    {"grey, alpha and a spot channel, 16 bits", P(1, 3, 16), kWalkWhole, ""},
    // Image resources whose blocks do not fill their section (the section's
    // length holds; the reader reads no block).
    {"a resource block past its section", P(3, 3, 8).Resource(Resources::kPastTheSection), kWalkWhole, ""},
    {"a resource block without its signature", P(3, 3, 8).Resource(Resources::kNoSignature), kWalkWhole, ""},
    {"a resource block of a name and no data", P(3, 3, 8).Resource(Resources::kNameAndNoData), kWalkWhole, ""},
    // Channels past the fourth, which the reader does not read, cut off or
    // short: the picture is whole; partial where a row of the first four is
    // short.
    {"channels past the fourth cut off or short", P(3, 6, 8).Edit(CutBy<5>), kWalkWhole, ""},
    {"channels past the fourth cut off, a row of the first four short", P(3, 6, 8).PackBits().Edit(FirstRowShortAndCut),
     kWalkPartial, ""},
    {"channels past the fourth short of their rows", P(3, 6, 8).PackBits().Edit(FifthChannelRowShort), kWalkWhole, ""},
    {"channels past the fourth, a row length past four bytes a pixel",
     P(3, 6, 8).PackBits().Edit(FifthChannelRowLengthPastFourBytesAPixel), kWalkWhole, ""},
    // CMYK's five, its inks and alpha, are read: a sixth channel cut off
    // leaves the picture whole, the alpha cut off does not.
    {"CMYK, a sixth channel cut off", P(4, 6, 8).Edit(CutBy<5>), kWalkWhole, ""},
    {"CMYK, its alpha cut off beside a sixth channel", P(4, 6, 8).Edit(CutBy<kWidth * kHeight + 5>), kWalkPartial, ""},
    // Cut in the composite's rows.
    {"RGB, cut, raw", P(3, 3, 8).Edit(CutBy<12>), kWalkPartial, ""},
    {"RGB, cut, PackBits", P(3, 3, 8).PackBits().Edit(CutBy<12>), kWalkPartial, ""},
    // PackBits codes claiming otherwise than their row's length: every pixel
    // from the file all the same.
    {"RGB, 8 bits, PackBits, a run past its row", P(3, 3, 8).PackBits().CompositeOf(RunPastItsRow), kWalkWhole, ""},
    {"RGB, 8 bits, PackBits, a literal cut by its row's length", P(3, 3, 8).PackBits().CompositeOf(LiteralCutByItsRowsLength),
     kWalkWhole, ""},
    {"RGB, 8 bits, PackBits, a run's value past its row's length",
     P(3, 3, 8).PackBits().CompositeOf(RunsValuePastItsRowsLength), kWalkWhole, ""},
    // A layer section before the composite: the picture is the composite,
    // whole whatever the layers hold.
    {"grey, a layer", P(1, 1, 8).Layer(Layers::kOneLayer), kWalkWhole, ""},
    {"grey, a layer count past its records", P(1, 1, 8).Layer(Layers::kCountPastTheRecords), kWalkWhole, ""},
    {"grey, a layer's PackBits rows cut", P(1, 1, 8).Layer(Layers::kPackBitsRowsCut), kWalkWhole, ""},
    // A layer section of 8 bytes whose parts claim more than it holds: the
    // reader passes over it by its length, and the composite (black) is
    // whole; the bytes after it are no part of the picture, and a reader
    // that follows the claims runs out of data among them.
    {"a global mask length past its section", P(1, 1, 8).Edit(GlobalMaskPastItsSection), kWalkWhole, ""},
    {"a layer information length past its section", P(1, 1, 8).Edit(LayerInformationPastItsSection), kWalkWhole, ""},
    {"RGB and alpha, 8 bits, a layer count below 0", P(3, 4, 8).Alpha().Layer(Layers::kAlphaCountBelowZero), kWalkWhole,
     ""},
};

}  // namespace psd_walk

std::vector<FieldWalkCase> PsdFieldWalkCases() {
  return WalkCasesOf(psd_walk::kRows, psd_walk::WalkFile, psd_walk::PictureOf);
}
