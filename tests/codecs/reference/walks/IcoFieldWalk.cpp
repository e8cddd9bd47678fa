// The icon file walked one field at a time, each file built here from a
// small picture and held against MagickCore by the reference check: the
// bits a pixel and the compression of a bitmap entry, its colours used, its
// height given doubled or not, the AND mask, entry sizes (0 for 256), PNG
// entries, the choice among several entries, and entries cut short.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/reference/walks/IcoFieldWalk.h"
#include "tests/support/TestSupport.h"

namespace {

std::string IcoWalkLe(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// One bitmap entry: the fields a case sets; the picture is `side` wide and
// `rows` high (0: square).
struct IcoEntryFields {
  int side = 6;
  int rows = 0;
  uint32_t headerSize = 40;  // past 40, zeros after the 40 bytes
  int bits = 8;
  int compression = 0;  // 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t coloursUsed = 0;
  bool heightDoubled = true;
  bool flat = false;                             // one colour (so that run-length codes are short)
  bool maskSet = false;                          // the AND mask makes a diagonal transparent
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // bit fields, red, green, blue
  int pixelValue = -1;                           // 16 bits: every pixel this value
  bool greyTable = false;                        // entry i grey level i (its index's colour)
  int fourth = 0;                                // the table's fourth bytes; -1 each entry's grey level (PIL)
};

int IcoWalkRows(const IcoEntryFields& f) { return f.rows > 0 ? f.rows : f.side; }

int IcoWalkIndex(const IcoEntryFields& f, int x, int y) {
  const int colours = f.bits == 1 ? 2 : f.bits == 4 ? 16 : 256;
  return f.flat ? 1 : (x + 2 * y + 1) % colours;
}

// The colours of the palette: entry i.
uint8_t IcoWalkColour(int i, int channel) { return static_cast<uint8_t>(20 + 40 * i + 70 * channel); }
uint8_t IcoWalkTableColour(const IcoEntryFields& f, int i, int channel) {
  return f.greyTable ? static_cast<uint8_t>(i) : IcoWalkColour(i, channel);
}

// The XOR bitmap of an entry, rows from the bottom: indices, or colours
// made of the same pattern.
std::string IcoWalkXor(const IcoEntryFields& f) {
  std::string rows;
  if (f.compression == 1 || f.compression == 2) {
    const bool four = f.compression == 2;
    for (int r = 0; r < IcoWalkRows(f); ++r) {
      const int y = IcoWalkRows(f) - 1 - r;
      if (f.flat) {
        const int index = IcoWalkIndex(f, 0, y);
        rows += {static_cast<char>(f.side), static_cast<char>(four ? index << 4 | index : index)};
      } else {
        for (int x = 0; x < f.side; ++x) {
          const int index = IcoWalkIndex(f, x, y);
          rows += {1, static_cast<char>(four ? index << 4 | index : index)};
        }
      }
      rows += {0, 0};
    }
    return rows + std::string{0, 1};
  }
  const int stride = (f.bits * f.side + 31) / 32 * 4;
  for (int r = 0; r < IcoWalkRows(f); ++r) {
    const int y = IcoWalkRows(f) - 1 - r;
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < f.side; ++x) {
      const int index = IcoWalkIndex(f, x, y);
      if (f.bits <= 8) {
        const int bit = x * f.bits;
        row[static_cast<size_t>(bit / 8)] =
            static_cast<char>(row[static_cast<size_t>(bit / 8)] | index << (8 - f.bits - bit % 8));
      } else if (f.bits == 16) {
        // 5 bits of each colour, placed by the masks.
        uint32_t value = f.pixelValue >= 0 ? static_cast<uint32_t>(f.pixelValue) : 0;
        for (int c = 0; c < 3 && f.pixelValue < 0; ++c) {
          const uint32_t mask = f.masks[c];
          const int shift = __builtin_ctz(mask);
          const uint32_t top = mask >> shift;
          value |= (static_cast<uint32_t>(IcoWalkColour(index % 6, 2 - c)) * top / 255) << shift;
        }
        row.replace(static_cast<size_t>(2 * x), 2, IcoWalkLe(value, 2));
      } else {
        const size_t at = static_cast<size_t>(x * f.bits / 8);
        for (int c = 0; c < 3; ++c) row[at + static_cast<size_t>(c)] = static_cast<char>(IcoWalkColour(index % 6, c));
        if (f.bits == 32) row[at + 3] = '\xFF';
      }
    }
    rows += row;
  }
  return rows;
}

std::string IcoWalkBitmap(const IcoEntryFields& f) {
  const std::string xorBitmap = IcoWalkXor(f);
  // Past 8 bits the table is there only when a colour count gives it.
  const bool palette = f.bits <= 8;
  const uint32_t colours = palette ? (f.coloursUsed != 0 ? f.coloursUsed : 1u << f.bits) : f.coloursUsed;
  std::string entry = IcoWalkLe(f.headerSize, 4) + IcoWalkLe(static_cast<uint32_t>(f.side), 4) +
                      IcoWalkLe(static_cast<uint32_t>(f.heightDoubled ? 2 * IcoWalkRows(f) : IcoWalkRows(f)), 4) + IcoWalkLe(1, 2) +
                      IcoWalkLe(static_cast<uint32_t>(f.bits), 2) + IcoWalkLe(static_cast<uint32_t>(f.compression), 4) +
                      IcoWalkLe(static_cast<uint32_t>(xorBitmap.size()), 4) + IcoWalkLe(0, 4) + IcoWalkLe(0, 4) +
                      IcoWalkLe(f.coloursUsed, 4) + IcoWalkLe(0, 4);
  if (f.compression == 3) {
    for (const uint32_t mask : f.masks) entry += IcoWalkLe(mask, 4);
  }
  if (f.headerSize > entry.size()) entry.resize(f.headerSize, '\0');
  for (uint32_t i = 0; i < colours; ++i) {
    const int k = static_cast<int>(i);
    entry += {static_cast<char>(IcoWalkTableColour(f, k, 0)), static_cast<char>(IcoWalkTableColour(f, k, 1)),
              static_cast<char>(IcoWalkTableColour(f, k, 2)), static_cast<char>(f.fourth < 0 ? k : f.fourth)};
  }
  entry += xorBitmap;
  const int maskStride = (f.side + 31) / 32 * 4;
  for (int r = 0; r < IcoWalkRows(f); ++r) {
    std::string row(static_cast<size_t>(maskStride), '\0');
    const int y = IcoWalkRows(f) - 1 - r;
    if (f.maskSet) row[static_cast<size_t>(y / 8)] = static_cast<char>(0x80 >> (y % 8));
    entry += row;
  }
  return entry;
}

// The directory and its entries' data, each entry given as its directory
// side (0 for 256), or width and height, and its bytes.
struct IcoWalkEntry {
  int side;
  int bits;
  std::string data;
  int height = -1;  // -1: the side
};

std::string IcoWalkFile(const std::vector<IcoWalkEntry>& entries, size_t cut = 0) {
  std::string file = IcoWalkLe(0, 2) + IcoWalkLe(1, 2) + IcoWalkLe(static_cast<uint32_t>(entries.size()), 2);
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const IcoWalkEntry& e : entries) {
    file += {static_cast<char>(e.side), static_cast<char>(e.height >= 0 ? e.height : e.side), 0, 0};
    file += IcoWalkLe(1, 2) + IcoWalkLe(static_cast<uint32_t>(e.bits), 2) +
            IcoWalkLe(static_cast<uint32_t>(e.data.size()), 4) + IcoWalkLe(offset, 4);
    offset += static_cast<uint32_t>(e.data.size());
  }
  for (const IcoWalkEntry& e : entries) file += e.data;
  return file.substr(0, file.size() - std::min(cut, file.size()));
}

std::string IcoWalkOne(const IcoEntryFields& f, size_t cut = 0) {
  return IcoWalkFile({{f.side == 256 ? 0 : f.side, f.bits, IcoWalkBitmap(f), IcoWalkRows(f) % 256}}, cut);
}

// The picture a single bitmap entry's fields make, as the walk writes it
// and our reader's rules read it: palette colours by index up to 8 bits,
// the index's colour of six at 24 and 32 bits, 5 or 6 bits a channel at
// 16 bits (bit fields' masks, else 5-5-5) widened by a shift, opaque but
// where the AND mask is set (the diagonal) below 32 bits, whatever the
// colour table's fourth bytes hold.
DecodedPicture IcoWalkPicture(const IcoEntryFields& f) {
  return WalkPicture(f.side, IcoWalkRows(f), [&f](int32_t x, int32_t y) {
    const int index = IcoWalkIndex(f, x, y);
    // A 32-bit entry of stored rows keeps its alpha (255) under the mask.
    const bool masked = f.maskSet && x == y && !(f.bits == 32 && f.compression == 0);
    std::array<int32_t, 4> rgba = {0, 0, 0, masked ? 0 : 255};
    for (int c = 0; c < 3; ++c) {
      // Blue, green, red as the entries and pixels store them.
      const int colour = f.bits <= 8 ? IcoWalkTableColour(f, index, c) : IcoWalkColour(index % 6, c);
      rgba[static_cast<size_t>(2 - c)] = colour;
    }
    if (f.bits == 16) {
      const uint32_t masks[3] = {f.compression == 3 ? f.masks[0] : 0x7C00u, f.compression == 3 ? f.masks[1] : 0x3E0u,
                                 f.compression == 3 ? f.masks[2] : 0x1Fu};
      for (int c = 0; c < 3; ++c) {
        const int bits = __builtin_popcount(masks[c]);
        const uint32_t top = (1u << bits) - 1;
        const uint32_t value =
            f.pixelValue >= 0 ? (static_cast<uint32_t>(f.pixelValue) & masks[c]) >> __builtin_ctz(masks[c])
                              : static_cast<uint32_t>(rgba[static_cast<size_t>(c)]) * top / 255;
        rgba[static_cast<size_t>(c)] = static_cast<int32_t>(value << (8 - bits));
      }
    }
    return rgba;
  });
}

template <typename Change>
IcoEntryFields IcoWith(IcoEntryFields f, Change change) {
  change(f);
  return f;
}

}  // namespace

std::vector<FieldWalkCase> IcoFieldWalkCases() {
  const IcoEntryFields eight;
  const auto bits = [&eight](int value) { return IcoWith(eight, [=](IcoEntryFields& f) { f.bits = value; }); };
  const auto walk = [](const char* name, const std::string& file, ReadOutcome ours, const char* reason = "") {
    return FieldWalkCase{name, file, ours, reason};
  };
  // A case of one bitmap entry read whole, with the picture its fields make.
  const auto whole = [](const char* name, const IcoEntryFields& f) {
    return FieldWalkCase{name, IcoWalkOne(f), ReadOutcome::kWhole, "", IcoWalkPicture(f)};
  };
  // An entry whose size in the directory is larger than the whole file, its
  // bitmap and mask within it.
  std::string sizePast = IcoWalkOne(bits(1));
  sizePast.replace(14, 4, IcoWalkLe(4000000, 4));
  // ... of run-length codes of 4 bits, and of 32 bits with the AND mask set.
  std::string sizePastRle4 = IcoWalkOne(IcoWith(bits(4), [](IcoEntryFields& f) { f.compression = 2; }));
  sizePastRle4.replace(14, 4, IcoWalkLe(4000000, 4));
  // ... after a header of 108 bytes (MagickCore takes the colour table from
  // its byte 40, and calls the file cut all the same).
  const IcoEntryFields longHeader = IcoWith(eight, [](IcoEntryFields& f) { f.headerSize = 108; });
  std::string sizePastLongHeader = IcoWalkOne(longHeader);
  sizePastLongHeader.replace(14, 4, IcoWalkLe(4000000, 4));
  // (16 bytes past its end, within the file's size: MagickCore reads such an
  // entry whole).
  std::string sizePast32 = IcoWalkOne(IcoWith(bits(32), [](IcoEntryFields& f) { f.maskSet = true; }));
  sizePast32.replace(14, 4, IcoWalkLe(static_cast<uint32_t>(sizePast32.size() - 22 + 16), 4));
  // Run-length codes the file cuts short, the entry's size 0 in the
  // directory (no size past the file).
  std::string codesCut = IcoWalkOne(IcoWith(eight, [](IcoEntryFields& f) { f.compression = 1; }));
  codesCut.replace(14, 4, IcoWalkLe(0, 4));
  codesCut.resize(6 + 16 + 40 + 4 * 256 + 10);
  // A PNG of 1 x 1 pixels, and a larger entry of bitmap before it.
  const std::string png = ZcReadTestFile(CorpusFolder() + "/png-rgba8-1x1.png");
  // The PNG with its image data's checksum wrong.
  std::string damagedPng = png;
  const size_t idat = damagedPng.find("IDAT");
  EXPECT_NE(idat, std::string::npos);
  if (idat == std::string::npos) return {};
  const size_t idatLength = static_cast<size_t>(static_cast<uint8_t>(damagedPng[idat - 2]) << 8 |
                                                static_cast<uint8_t>(damagedPng[idat - 1]));
  damagedPng[idat + 4 + idatLength] = static_cast<char>(damagedPng[idat + 4 + idatLength] ^ 0x55);
  // Run-length codes of one run a row under a table of 3 colours, and
  // zeros after the mask: read as stored rows (MagickCore), the run
  // lengths of 6 name indices past the table, within the file; of 2 (a
  // picture of 2 x 2), none does.
  const auto runsOfThree = [&eight](const char* name, int bitCount, int side) {
    const IcoEntryFields f = IcoWith(eight, [bitCount, side](IcoEntryFields& e) {
      e.bits = bitCount, e.compression = bitCount == 8 ? 1 : 2, e.flat = true, e.coloursUsed = 3, e.side = side;
    });
    return FieldWalkCase{name, IcoWalkFile({{side, bitCount, IcoWalkBitmap(f) + std::string(64, '\0')}}),
                         ReadOutcome::kWhole, "", IcoWalkPicture(f)};
  };
  std::vector<FieldWalkCase> cases = {
      // Bits a pixel.
      whole("1 bit", bits(1)),
      whole("4 bits", bits(4)),
      whole("8 bits", eight),
      whole("16 bits", bits(16)),
      whole("24 bits", bits(24)),
      whole("32 bits", bits(32)),
      walk("0 bits", IcoWalkOne(bits(0)), ReadOutcome::kRefused, "Icon with 0 bits a pixel is not supported"),
      walk("2 bits", IcoWalkOne(bits(2)), ReadOutcome::kRefused, "Icon with 2 bits a pixel is not supported"),
      walk("64 bits", IcoWalkOne(bits(64)), ReadOutcome::kRefused, "Icon with 64 bits a pixel is not supported"),
      // Compression.
      whole("run-length, 8 bits", IcoWith(eight, [](IcoEntryFields& f) { f.compression = 1; })),
      whole("run-length, 8 bits, flat", IcoWith(eight, [](IcoEntryFields& f) { f.compression = 1, f.flat = true; })),
      whole("run-length, 4 bits", IcoWith(bits(4), [](IcoEntryFields& f) { f.compression = 2; })),
      walk("run-length, 24 bits", IcoWalkOne(IcoWith(bits(24), [](IcoEntryFields& f) { f.compression = 1; })),
           ReadOutcome::kRefused, "Icon with compression 1 at 24 bits a pixel is not supported"),
      whole("bit fields 5-5-5", IcoWith(bits(16), [](IcoEntryFields& f) { f.compression = 3; })),
      whole("bit fields 5-6-5", IcoWith(bits(16),
                              [](IcoEntryFields& f) {
                                f.compression = 3, f.masks[0] = 0xF800, f.masks[1] = 0x07E0, f.masks[2] = 0x001F;
                              })),
      whole("32 bits, bit fields 8-8-8", IcoWith(bits(32),
                              [](IcoEntryFields& f) {
                                f.compression = 3, f.masks[0] = 0xFF0000, f.masks[1] = 0xFF00, f.masks[2] = 0xFF;
                              })),
      walk("JPEG in the bitmap", IcoWalkOne(IcoWith(bits(24), [](IcoEntryFields& f) { f.compression = 4; })),
           ReadOutcome::kRefused, "Icon with compression 4 at 24 bits a pixel is not supported"),
      walk("PNG in the bitmap", IcoWalkOne(IcoWith(bits(24), [](IcoEntryFields& f) { f.compression = 5; })),
           ReadOutcome::kRefused, "Icon with compression 5 at 24 bits a pixel is not supported"),
      // The header's length.
      whole("header of 108 bytes", IcoWith(eight, [](IcoEntryFields& f) { f.headerSize = 108; })),
      walk("header of 12 bytes", IcoWalkOne(IcoWith(eight, [](IcoEntryFields& f) { f.headerSize = 12; })),
           ReadOutcome::kRefused, "Icon with a bitmap header of 12 bytes is not supported"),
      // Colours used, the height, the AND mask, sizes.
      whole("300 colours used", IcoWith(eight, [](IcoEntryFields& f) { f.coloursUsed = 300; })),
      whole("3 colours used", IcoWith(eight, [](IcoEntryFields& f) { f.coloursUsed = 3, f.flat = true; })),
      runsOfThree("run-length, 8 bits, flat, 3 colours used, zeros after the mask", 8, 6),
      runsOfThree("run-length, 4 bits, flat, 3 colours used, zeros after the mask", 4, 6),
      runsOfThree("run-length, 8 bits, 2 x 2, flat, 3 colours used, zeros after the mask", 8, 2),
      // Indices past the colours used name no colour of the file (MagickCore:
      // an invalid colormap index): left out, the entry partial.
      walk("3 colours used, indices past them", IcoWalkOne(IcoWith(eight, [](IcoEntryFields& f) { f.coloursUsed = 3; })),
           ReadOutcome::kPartial),
      // A colour count beside colours: the table names none of the pixels
      // (MagickCore takes 16-bit pixels as indices into it).
      whole("16 bits, a colour count given", IcoWith(bits(16), [](IcoEntryFields& f) { f.coloursUsed = 2; })),
      whole("16 bits, bit fields 5-6-5, a colour count given", IcoWith(bits(16),
                              [](IcoEntryFields& f) {
                                f.compression = 3, f.coloursUsed = 2, f.masks[0] = 0xF800, f.masks[1] = 0x07E0,
                                f.masks[2] = 0x001F;
                              })),
      // ... that every pixel lies below (a dark blue of value 5): no index
      // past the table.
      whole("16 bits, a colour count past every pixel", IcoWith(bits(16), [](IcoEntryFields& f) { f.coloursUsed = 8, f.pixelValue = 5; })),
      whole("24 bits, a colour count given", IcoWith(bits(24), [](IcoEntryFields& f) { f.coloursUsed = 2; })),
      whole("32 bits, a colour count given", IcoWith(bits(32), [](IcoEntryFields& f) { f.coloursUsed = 2; })),
      // A header height of the rows alone, its AND mask after them.
      whole("height not doubled",
            IcoWith(eight, [](IcoEntryFields& f) { f.heightDoubled = false, f.maskSet = true; })),
      // An entry taller than wide: its header's height doubled, or the
      // directory's (the rows alone, which MagickCore halves).
      whole("16 x 32", IcoWith(bits(1), [](IcoEntryFields& f) { f.side = 16, f.rows = 32; })),
      whole("16 x 32, height not doubled", IcoWith(bits(1), [](IcoEntryFields& f) {
              f.side = 16, f.rows = 32, f.heightDoubled = false, f.maskSet = true;
            })),
      whole("AND mask", IcoWith(eight, [](IcoEntryFields& f) { f.maskSet = true; })),
      // The colour table's fourth bytes are reserved, whatever the colours:
      // the entries are opaque, the AND mask their transparency.
      whole("AND mask, a colour table's fourth bytes 128", IcoWith(eight, [](IcoEntryFields& f) {
              f.maskSet = true, f.fourth = 128;
            })),
      whole("AND mask, a grey table whose fourth bytes are its levels", IcoWith(eight, [](IcoEntryFields& f) {
              f.maskSet = true, f.greyTable = true, f.fourth = -1;
            })),
      whole("4 bits, a colour table's fourth bytes 6", IcoWith(bits(4), [](IcoEntryFields& f) { f.fourth = 6; })),
      whole("side 256, written 0", IcoWith(bits(4), [](IcoEntryFields& f) { f.side = 256; })),
      whole("side 300", IcoWith(bits(1), [](IcoEntryFields& f) { f.side = 300; })),
      whole("side 33", IcoWith(bits(1), [](IcoEntryFields& f) { f.side = 33; })),
      // PNG entries, and the choice among several.
      walk("PNG entry", IcoWalkFile({{1, 32, png}}), ReadOutcome::kWhole),
      walk("PNG entry cut", IcoWalkFile({{1, 32, png}}, 20), ReadOutcome::kPartial),
      walk("a larger entry after a smaller", IcoWalkFile({{1, 32, png}, {6, 8, IcoWalkBitmap(eight)}}),
           ReadOutcome::kWhole),
      walk("a larger entry before a smaller", IcoWalkFile({{6, 4, IcoWalkBitmap(bits(4))}, {1, 32, png}}),
           ReadOutcome::kWhole),
      walk("more bits after fewer", IcoWalkFile({{6, 4, IcoWalkBitmap(bits(4))}, {6, 24, IcoWalkBitmap(bits(24))}}),
           ReadOutcome::kWhole),
      // ... one of them, not the one shown, a 16-bit entry without a colour
      // count: MagickCore is given the entry shown alone, and reads it.
      walk("a 16-bit entry before one of 24 bits",
           IcoWalkFile({{6, 16, IcoWalkBitmap(bits(16))}, {6, 24, IcoWalkBitmap(bits(24))}}), ReadOutcome::kWhole),
      FieldWalkCase{"an entry's size larger than the file, its bitmap within it", sizePast, ReadOutcome::kWhole, "",
                    IcoWalkPicture(bits(1))},
      walk("a directory size larger than the bitmap's", IcoWalkFile({{12, 8, IcoWalkBitmap(eight)}}),
           ReadOutcome::kWhole),
      walk("a directory size smaller than the bitmap's", IcoWalkFile({{4, 8, IcoWalkBitmap(eight)}}),
           ReadOutcome::kWhole),
      FieldWalkCase{"run-length, 4 bits, an entry's size larger than the file", sizePastRle4, ReadOutcome::kWhole, "",
                    IcoWalkPicture(IcoWith(bits(4), [](IcoEntryFields& f) { f.compression = 2; }))},
      FieldWalkCase{"header of 108 bytes, an entry's size larger than the file", sizePastLongHeader,
                    ReadOutcome::kWhole, "", IcoWalkPicture(longHeader)},
      FieldWalkCase{"32 bits, AND mask set, an entry's size past the file", sizePast32, ReadOutcome::kWhole, "",
                    IcoWalkPicture(IcoWith(bits(32), [](IcoEntryFields& f) { f.maskSet = true; }))},
      // Damage in the entry shown, which MagickCore is given alone.
      walk("run-length, 8 bits, codes past the file", codesCut, ReadOutcome::kPartial),
      walk("a damaged PNG entry shown beside a bitmap",
           IcoWalkFile({{1, 4, IcoWalkBitmap(IcoWith(bits(4), [](IcoEntryFields& f) { f.side = 1; }))},
                        {1, 32, damagedPng}}),
           ReadOutcome::kPartial),
      // Cut entries.
      walk("cut in the AND mask", IcoWalkOne(eight, 10), ReadOutcome::kPartial),
      walk("cut in the bitmap", IcoWalkOne(bits(24), 40), ReadOutcome::kPartial),
      // Cut before the entry's pixels: no picture.
      walk("cut in the palette", IcoWalkOne(eight, 200), ReadOutcome::kRefused),
      walk("cut in the entry's header", IcoWalkOne(eight, 1100), ReadOutcome::kRefused),
  };
  return cases;
}

