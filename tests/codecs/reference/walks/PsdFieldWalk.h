#pragma once
// The Photoshop field walk: one 5 x 3 composite in every version (0 to 3),
// depth (1, 8, 16, 32) and colour mode (bitmap, grey, indexed, RGB, CMYK,
// multichannel, duotone, Lab), with and without alpha, raw and PackBits,
// and cut short.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/PsdTestFiles.h"
#include "tests/codecs/reference/walks/FieldWalk.h"

namespace psdwalk {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

// Channel c's sample at (x, y), of `depth` bits (16 bits: a high and a
// low byte that differ, so that a reader that drops the low one is seen).
inline uint32_t Sample(int c, int x, int y, int depth) {
  const uint32_t value = static_cast<uint32_t>((x * 50 + y * 80 + c * 60 + 10) % 256);
  return depth == 16 ? value << 8 | (value ^ 0x5A) : value;
}

// One row of channel c as stored.
inline std::string Row(int c, int y, int depth, bool alphaChannel) {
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
inline std::string Composite(int channels, int depth, bool packBits, bool lastIsAlpha, int height = kHeight) {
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

inline PsdTestDocument Document(uint16_t mode, int channels, int depth, bool packBits, bool lastIsAlpha = false,
                                int height = kHeight) {
  PsdTestDocument doc;
  doc.channels = static_cast<uint16_t>(channels);
  doc.rows = static_cast<uint32_t>(height);
  doc.columns = kWidth;
  doc.depth = static_cast<uint16_t>(depth);
  doc.mode = mode;
  if (mode == 2) {
    // 256 reds, greens, blues.
    for (int plane = 0; plane < 3; ++plane) {
      for (int i = 0; i < 256; ++i) doc.colourData.push_back(static_cast<char>((i * (37 + plane * 22) + plane) % 256));
    }
  }
  if (mode == 8) doc.colourData = std::string(40, '\x01');  // a duotone's ink data, not read
  doc.composite = Composite(channels, depth, packBits, lastIsAlpha, height);
  return doc;
}

inline std::vector<FieldWalkCase> Cases() {
  std::vector<FieldWalkCase> cases;
  const auto add = [&cases](const std::string& name, const std::string& bytes,
                            ReadOutcome ours = ReadOutcome::kWhole, const std::string& reason = "") {
    cases.push_back(FieldWalkCase{name, bytes, ours, reason});
  };
  const struct {
    const char* name;
    uint16_t mode;
    int channels;
    bool alpha;
  } forms[] = {
      {"grey", 1, 1, false}, {"grey and alpha", 1, 2, true}, {"indexed", 2, 1, false}, {"RGB", 3, 3, false},
      {"RGB and alpha", 3, 4, true}, {"CMYK", 4, 4, false}, {"CMYK and alpha", 4, 5, true}, {"duotone", 8, 1, false},
      {"duotone and alpha", 8, 2, true},
  };
  for (const auto& form : forms) {
    for (const int depth : {8, 16}) {
      if (form.mode == 2 && depth == 16) continue;  // indexed colour has 8 bits
      for (const bool packBits : {false, true}) {
        add(std::string(form.name) + ", " + std::to_string(depth) + " bits, " + (packBits ? "PackBits" : "raw"),
            PsdLayOut(Document(form.mode, form.channels, depth, packBits, form.alpha)));
      }
    }
  }
  // 16-bit PackBits rows of an even height, whose first half of each
  // channel's codes a reader unpacking them as 8-bit samples takes whole.
  add("RGB, 16 bits, PackBits, 4 rows", PsdLayOut(Document(3, 3, 16, true, false, 4)));
  // Forms the reader does not unpack.
  const struct {
    const char* name;
    uint16_t mode;
    int channels;
    int depth;
    const char* reason;
  } refused[] = {
      {"bitmap, 1 bit", 0, 1, 1, "Photoshop file of 1 bits a sample is not supported"},
      {"bitmap, 8 bits", 0, 1, 8, "Photoshop file in bitmap mode is not supported"},
      {"RGB, 32 bits", 3, 3, 32, "Photoshop file of 32 bits a sample is not supported"},
      {"grey, 32 bits", 1, 1, 32, "Photoshop file of 32 bits a sample is not supported"},
      {"multichannel", 7, 3, 8, "Photoshop file in multichannel mode is not supported"},
      {"Lab", 9, 3, 8, "Photoshop file in Lab colour is not supported"},
      {"Lab, 16 bits", 9, 3, 16, "Photoshop file in Lab colour is not supported"},
      {"colour mode 5", 5, 3, 8, "Photoshop file in colour mode 5 is not supported"},
      // Fewer channels than the mode has colours.
      {"RGB, 2 channels", 3, 2, 8, "Photoshop file in colour mode 3 with 2 channels is not supported"},
      {"CMYK, 3 channels", 4, 3, 8, "Photoshop file in colour mode 4 with 3 channels is not supported"},
      {"grey, no channel", 1, 0, 8, "Photoshop file in colour mode 1 with 0 channels is not supported"},
      {"RGB, 57 channels", 3, 57, 8, "Photoshop file with 57 channels is not supported"},
  };
  for (const auto& r : refused) {
    PsdTestDocument doc = Document(r.mode, r.channels, r.depth == 1 ? 8 : r.depth, false);
    doc.depth = static_cast<uint16_t>(r.depth);
    add(r.name, PsdLayOut(doc), ReadOutcome::kRefused, r.reason);
  }
  {
    PsdTestDocument doc = Document(3, 3, 8, false);
    doc.composite[1] = 2;  // ZIP
    add("RGB, ZIP", PsdLayOut(doc), ReadOutcome::kRefused, "Photoshop file with compression 2 is not supported");
  }
  for (const uint16_t version : {0, 2, 3}) {
    std::string bytes = PsdLayOut(Document(3, 3, 8, false));
    bytes[5] = static_cast<char>(version);
    add("version " + std::to_string(version), bytes, ReadOutcome::kRefused,
        version == 2 ? "Large Document Format (PSB) is not supported"
                     : "Photoshop file of version " + std::to_string(version) + " is not supported");
  }
  // Colour-mode data beside a mode that has none, passed over by its
  // length: of a whole table's length and of one no table has.
  for (const int length : {254, 768}) {
    PsdTestDocument doc = Document(3, 3, 8, false);
    for (int i = 0; i < length; ++i) doc.colourData.push_back(static_cast<char>(i % 3 == 0 ? 200 : 10));
    add("RGB, colour-mode data of " + std::to_string(length) + " bytes", PsdLayOut(doc));
  }
  // Grey beside alpha and a spot channel: the third channel is no colour.
  for (const int depth : {8, 16}) {
    add("grey, alpha and a spot channel, " + std::to_string(depth) + " bits",
        PsdLayOut(Document(1, 3, depth, false)));
  }
  // Image resources whose blocks do not fill their section (the section's
  // length holds; the reader reads no block): one claiming more data than
  // the section holds, one without its signature after a whole one.
  {
    PsdTestDocument doc = Document(3, 3, 8, false);
    doc.resources = PsdBytes().Text("8BIM").U16(1005).U16(0).U32(45).bytes + std::string(16, '\x01');
    add("a resource block past its section", PsdLayOut(doc));
    doc.resources = PsdBytes().Text("8BIM").U16(1005).U16(0).U32(0).U32(0).U32(0).U32(0).bytes;
    add("a resource block without its signature", PsdLayOut(doc));
    // A whole block of a name (a length byte and seven letters: eight
    // bytes) and no data.
    doc.resources = PsdBytes().Text("8BIM").U16(1005).Text("\x07Res 1.0").U32(0).bytes;
    add("a resource block of a name and no data", PsdLayOut(doc));
  }
  // Channels past the fourth, which the reader does not read, cut off: the
  // picture is whole.
  {
    std::string bytes = PsdLayOut(Document(3, 6, 8, false));
    bytes.resize(bytes.size() - 5);
    add("channels past the fourth cut off or short", bytes);
    // PackBits, the first row's literal a byte short of the row: the
    // picture is partial, whatever the channels past the fourth hold.
    bytes = PsdLayOut(Document(3, 6, 8, true));
    bytes[26 + 4 + 4 + 4 + 2 + 2 * 6 * kHeight] = static_cast<char>(kWidth - 2);
    bytes.resize(bytes.size() - 3);
    add("channels past the fourth cut off, a row of the first four short", bytes, ReadOutcome::kPartial);
    // PackBits, the fifth channel's first row a byte short, inside the
    // file: the picture is whole.
    bytes = PsdLayOut(Document(3, 6, 8, true));
    const size_t lengths = 26 + 4 + 4 + 4 + 2;
    size_t codes = lengths + 2 * 6 * kHeight;
    for (size_t row = 0; row < 4 * static_cast<size_t>(kHeight); ++row) {
      codes += static_cast<size_t>(static_cast<uint8_t>(bytes[lengths + 2 * row]) << 8 |
                                   static_cast<uint8_t>(bytes[lengths + 2 * row + 1]));
    }
    bytes[codes] = static_cast<char>(kWidth - 2);
    add("channels past the fourth short of their rows", bytes);
    // PackBits, the fifth channel's first row length past what a row of
    // the width can need: the rows of the first four are whole.
    bytes = PsdLayOut(Document(3, 6, 8, true));
    bytes[lengths + 2 * 4 * kHeight] = 0x7F;
    add("channels past the fourth, a row length past four bytes a pixel", bytes);
  }
  // Cut in the composite's rows.
  for (const bool packBits : {false, true}) {
    std::string bytes = PsdLayOut(Document(3, 3, 8, packBits));
    bytes.resize(bytes.size() - 12);
    add(std::string("RGB, cut, ") + (packBits ? "PackBits" : "raw"), bytes, ReadOutcome::kPartial);
  }
  // A run whose codes give more than its row: the row takes what it holds.
  {
    PsdTestDocument doc = Document(3, 3, 8, true);
    PsdBytes composite;
    composite.U16(1);
    for (int row = 0; row < 3 * kHeight; ++row) composite.U16(row == 0 ? 2 : kWidth + 1);
    composite.U8(257 - 2 * kWidth).U8(0x42);
    for (int row = 1; row < 3 * kHeight; ++row) composite.Text(PsdBytes().U8(kWidth - 1).bytes + Row(row / kHeight, row % kHeight, 8, false));
    doc.composite = composite.bytes;
    add("RGB, 8 bits, PackBits, a run past its row", PsdLayOut(doc));
    // The first row's literal claims two bytes more than its length holds:
    // the row takes its own bytes, every pixel from the file.
    PsdBytes cut;
    cut.U16(1);
    for (int row = 0; row < 3 * kHeight; ++row) cut.U16(kWidth + 1);
    for (int row = 0; row < 3 * kHeight; ++row) {
      cut.U8(row == 0 ? kWidth + 1 : kWidth - 1).Text(Row(row / kHeight, row % kHeight, 8, false));
    }
    doc.composite = cut.bytes;
    add("RGB, 8 bits, PackBits, a literal cut by its row's length", PsdLayOut(doc));
    // The first row's codes end in a run's header, its value byte the next
    // row's first byte: the row took its pixels before it.
    PsdBytes header;
    header.U16(1);
    for (int row = 0; row < 3 * kHeight; ++row) header.U16(row == 0 ? kWidth + 2 : kWidth + 1);
    for (int row = 0; row < 3 * kHeight; ++row) {
      header.U8(kWidth - 1).Text(Row(row / kHeight, row % kHeight, 8, false));
      if (row == 0) header.U8(0xFE);
    }
    doc.composite = header.bytes;
    add("RGB, 8 bits, PackBits, a run's value past its row's length", PsdLayOut(doc));
  }
  // A layer section before the composite: the picture is the composite,
  // whole whatever the layers hold.
  {
    PsdTestDocument doc = Document(1, 1, 8, false);
    doc.layerSection = true;
    PsdTestLayer layer;  // one pixel at the top left
    layer.channels.push_back(PsdTestChannel{0, PsdRawChannel({7}), -1});
    doc.layers = {layer};
    add("grey, a layer", PsdLayOut(doc));
    doc.layerCount = 2;
    add("grey, a layer count past its records", PsdLayOut(doc));
    doc.layerCount = 0x10000;
    // PackBits: a row of 64 bytes given one.
    doc.layers[0].channels[0].data = PsdBytes().U16(1).U16(64).U8(0).bytes;
    add("grey, a layer's PackBits rows cut", PsdLayOut(doc));
  }
  // A layer section of 8 bytes whose parts claim more than it holds: the
  // reader passes over it by its length, and the composite (black) is
  // whole; the bytes after it are no part of the picture, and a reader
  // that follows the claims runs out of data among them.
  {
    PsdTestDocument doc = Document(1, 1, 8, false);
    doc.composite = PsdBytes().U16(0).bytes + std::string(kWidth * kHeight, '\0');
    std::string bytes = PsdLayOut(doc);
    for (char c = 1; c <= 16; ++c) bytes += c;
    // The section's length, after the header and the two empty sections'
    // lengths, and the section.
    const auto withSection = [&bytes](uint32_t layerInformation, uint32_t globalMask) {
      return std::string(bytes).replace(26 + 4 + 4, 4, PsdBytes().U32(8).U32(layerInformation).U32(globalMask).bytes);
    };
    add("a global mask length past its section", withSection(0, 16));
    add("a layer information length past its section", withSection(0x03ED0000, 16));
  }
  {
    PsdTestDocument doc = Document(3, 4, 8, false, true);
    doc.layerSection = true;
    doc.layerCount = -1;  // "the first alpha channel is the composite's transparency"
    PsdTestLayer layer;
    for (const int16_t id : {0, 1, 2, -1}) layer.channels.push_back(PsdTestChannel{id, PsdRawChannel({7}), -1});
    doc.layers = {layer};
    add("RGB and alpha, 8 bits, a layer count below 0", PsdLayOut(doc));
  }
  return cases;
}

}  // namespace psdwalk
