// The bitmap reader: the corpus of other programs' files, and hand-built
// files for the run-length codes, headers, palettes, resolutions and short
// data that tools do not write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/BmpPixelDecoding.h"
#include "codecs/common/ZcCodecBmp.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcPalette.h"
#include "tests/codecs/common/BmpTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/support/TestSupport.h"

namespace {

struct BmpReadOutcome {
  CodecReadResult read;
  ZcImage* image = nullptr;
};

BmpReadOutcome ReadBmp(const std::string& bytes) {
  BmpReadOutcome out;
  out.read = ReadThroughCodecChoice(bytes, "test.bmp");
  out.image = out.read.Image();
  return out;
}

uint8_t IndexAt(ZcImage& image, int32_t x, int32_t y) {
  uint8_t index = 0;
  image.GetChannelValue(&index, x, y, 0);
  return index;
}

// Rows top first, as the picture shows them.
std::vector<std::vector<int>> Indices(ZcImage& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::vector<std::vector<int>> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) rows[y].push_back(IndexAt(image, x, y));
  }
  return rows;
}

testing::AssertionResult ColourIs(ZcImage& image, int32_t x, int32_t y, ZcRgba32Pixel expected) {
  const ZcRgba32Pixel c = image.GetPixelRgba32(x, y);
  if (c.blue == expected.blue && c.green == expected.green && c.red == expected.red && c.alpha == expected.alpha) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is B" << int(c.blue) << " G"
                                     << int(c.green) << " R" << int(c.red) << " A" << int(c.alpha) << ", expected B"
                                     << int(expected.blue) << " G" << int(expected.green) << " R" << int(expected.red)
                                     << " A" << int(expected.alpha);
}

TEST(BmpReaderTest, CorpusFilesOfOtherProgramsMatchTheirReferences) { RunCorpusTable("bmp"); }

// Run-length codes, after the palette of EightColours (none of them a grey
// level, so the image is a palette image holding the entries as indices).
struct RunLengthCase {
  const char* name;
  uint16_t bitCount;
  int32_t width;
  int32_t height;
  std::string codes;
  std::vector<std::vector<int>> rowsTopFirst;
};

TEST(BmpReaderTest, RunLengthCodesFillRowsFromTheBottom) {
  const std::vector<RunLengthCase> cases = {
      {"run, end of line, run, end of bitmap", 8, 4, 2,
       ByteText({0x03, 0x05,    // three of entry 5 on the bottom row
              0x00, 0x00,    // end of line
              0x02, 0x07,    // two of entry 7 on the top row
              0x00, 0x01}),  // end of bitmap
       {{7, 7, 0, 0}, {5, 5, 5, 0}}},
      {"an 8-bit run drops what passes the row end; a literal wraps", 8, 4, 2,
       ByteText({0x06, 0x05,               // six of entry 5: four fit, two are dropped
              0x00, 0x03, 1, 2, 3, 0,   // literal of three (and its padding byte) on the row above
              0x00, 0x01}),
       {{1, 2, 3, 0}, {5, 5, 5, 5}}},
      {"a 4-bit run wraps to the row above", 4, 4, 2,
       ByteText({0x06, 0x12,    // six pixels alternating entries 1 and 2
              0x00, 0x01}),
       {{1, 2, 0, 0}, {1, 2, 1, 2}}},
      {"a 4-bit literal of five nibbles takes four bytes", 4, 4, 2,
       ByteText({0x00, 0x05, 0x34, 0x56, 0x70, 0x00,  // entries 3, 4, 5, 6, 7, padded to whole words
              0x01, 0x01}),                        // one pixel of entry 0 ... then the data ends
       {{7, 0, 0, 0}, {3, 4, 5, 6}}},
      {"codes after the top row's end of line are past the picture", 8, 2, 1,
       ByteText({0x01, 0x03,   // entry 3 at x 0
              0x00, 0x00,   // end of line: past the top row
              0x01, 0x04,   // never decoded
              0x00, 0x01}),
       {{3, 0}}},
      {"a 4-bit literal past the top row's end", 4, 2, 1,
       ByteText({0x00, 0x03, 0x34, 0x50,  // entries 3, 4, then 5 past the row
              0x00, 0x01}),
       {{3, 4}}},
      {"a move above the top row ends decoding", 8, 2, 2,
       ByteText({0x01, 0x02,           // entry 2 at the bottom left
              0x00, 0x02, 0x01, 0x05,  // move right 1, up 5: past the top
              0x00, 0x00, 0x02, 0x06}),  // never decoded
       {{0, 0}, {2, 0}}},
      {"a move to the right and up", 8, 3, 2,
       ByteText({0x00, 0x02, 0x02, 0x01,  // to x 2 on the top row
              0x01, 0x06, 0x00, 0x01}),
       {{0, 0, 6}, {0, 0, 0}}},
      {"a literal cut off by the end of the data is not decoded", 8, 4, 1,
       ByteText({0x01, 0x01, 0x00, 0x05, 0x02, 0x03}),
       {{1, 0, 0, 0}}},
      {"a move cut off by the end of the data ends decoding", 8, 2, 1, ByteText({0x01, 0x04, 0x00, 0x02, 0x01}),
       {{4, 0}}},
  };
  CodecChoiceScope codecs;
  for (const RunLengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.bitCount = c.bitCount;
    spec.compression = c.bitCount == 8 ? 1 : 2;
    spec.imageSize = static_cast<uint32_t>(c.codes.size());
    spec.palette = EightColours();
    spec.pixels = c.codes;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_EQ(out.image->GetTypeName(), ZcString("ZcImageIndexedColor"));
    EXPECT_EQ(Indices(*out.image), c.rowsTopFirst);
  }
}

// Run-length data is whole only when its codes come to their end (the
// end-of-bitmap code, or the end of the last row); without an image size in
// the header the codes run to the end of the file, however many bytes they
// take beside the uncompressed rows. A file that ends where its codes would
// begin holds no pixel: no picture, as any file cut before its first.
TEST(BmpReaderTest, RunLengthDataIsWholeOnlyWhenItsCodesComeToTheirEnd) {
  struct Case {
    const char* name;
    uint16_t bitCount;
    bool sizeGiven;
    std::string codes;
    bool whole;
    std::vector<std::vector<int>> rowsTopFirst;  // 3 x 2; none without a picture
  };
  // One run a pixel and an end of line a row: 16 bytes of codes for rows of
  // 4 bytes uncompressed.
  const std::string onePixelRuns = ByteText({0x01, 1, 0x01, 2, 0x01, 3, 0x00, 0x00,  //
                                             0x01, 4, 0x01, 5, 0x01, 6, 0x00, 0x00, 0x00, 0x01});
  const std::vector<Case> cases = {
      {"no codes at all, no size", 8, false, "", false, {}},
      {"no codes at all, a size", 8, true, "", false, {}},
      {"codes that stop in the first row, no size", 8, false, ByteText({0x02, 5}), false, {{0, 0, 0}, {5, 5, 0}}},
      {"codes that stop in the first row, their size", 8, true, ByteText({0x02, 5}), false, {{0, 0, 0}, {5, 5, 0}}},
      {"4-bit codes that stop in the first row, no size", 4, false, ByteText({0x02, 0x57}), false,
       {{0, 0, 0}, {5, 7, 0}}},
      {"an end of bitmap before the last row", 8, false, ByteText({0x02, 5, 0x00, 0x01}), true, {{0, 0, 0}, {5, 5, 0}}},
      {"the last row filled without an end code", 8, false, ByteText({0x03, 5, 0x00, 0x00, 0x03, 6}), true,
       {{6, 6, 6}, {5, 5, 5}}},
      {"the last row ended by an end of line", 8, false, ByteText({0x00, 0x00, 0x01, 6, 0x00, 0x00}), true,
       {{6, 0, 0}, {0, 0, 0}}},
      {"codes longer than the uncompressed rows, no size", 8, false, onePixelRuns, true, {{4, 5, 6}, {1, 2, 3}}},
  };
  CodecChoiceScope codecs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.compression = c.bitCount == 8 ? 1 : 2;
    spec.imageSize = c.sizeGiven ? static_cast<uint32_t>(std::max<size_t>(c.codes.size(), 2)) : 0;
    spec.palette = EightColours();
    spec.pixels = c.codes;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    EXPECT_EQ(out.read.answer, c.whole);
    ASSERT_EQ(out.image != nullptr, !c.rowsTopFirst.empty());
    if (out.image) {
      EXPECT_EQ(Indices(*out.image), c.rowsTopFirst);
    }
  }
}

TEST(BmpReaderTest, RunLengthDataIntoAGreyImageStoresTheEntriesGreys) {
  CodecChoiceScope codecs;
  BmpSpec spec;
  spec.width = 3;
  spec.bitCount = 8;
  spec.compression = 1;
  for (int i = 0; i < 256; ++i) spec.palette.push_back(Entry(i, i, i));  // the identity grey ramp
  spec.pixels = ByteText({0x02, 0x90, 0x00, 0x01});
  BmpReadOutcome out = ReadBmp(MakeBmp(spec));
  ASSERT_NE(out.image, nullptr);
  EXPECT_EQ(out.image->GetTypeName(), ZcString("ZcImageGray8"));
  EXPECT_EQ(Indices(*out.image), (std::vector<std::vector<int>>{{0x90, 0x90, 0}}));
}

// Uncompressed depths: the first stored row is the bottom row.
TEST(BmpReaderTest, UncompressedRowsOfEveryDepthComeBottomUp) {
  CodecChoiceScope codecs;
  const std::vector<ZcRgba32Pixel> two = {Entry(0, 0, 0), Entry(10, 200, 30)};
  struct Case {
    const char* name;
    uint16_t bitCount;
    std::vector<ZcRgba32Pixel> palette;
    std::string pixels;  // 2 x 2
    const char* typeName;
    ZcRgba32Pixel topLeft, topRight, bottomLeft;
  };
  const std::vector<Case> cases = {
      {"1 bit", 1, two, ByteText({0x40, 0, 0, 0, 0x80, 0, 0, 0}), "ZcImageRgba32", Entry(10, 200, 30, 255),
       Entry(0, 0, 0, 255), Entry(0, 0, 0, 255)},
      {"4 bits", 4, EightColours(), ByteText({0x12, 0, 0, 0, 0x34, 0, 0, 0}), "ZcImageIndexedColor",
       EightColours()[3], EightColours()[4], EightColours()[1]},
      {"16 bits, 5-5-5", 16, {}, ByteText({0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C, 0xE0, 0x03}), "ZcImageRgb24",
       Entry(0, 0, 248, 255), Entry(0, 248, 0, 255), Entry(248, 248, 248, 255)},
      {"24 bits", 24, {}, ByteText({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}), "ZcImageRgb24",
       Entry(7, 8, 9, 255), Entry(10, 11, 12, 255), Entry(1, 2, 3, 255)},
      {"32 bits with alpha", 32, {}, ByteText({1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
       "ZcImageRgba32", Entry(9, 10, 11, 12), Entry(13, 14, 15, 16), Entry(1, 2, 3, 0)},
      {"32 bits, fourth bytes all 0: opaque", 32, {}, ByteText({1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 0}),
       "ZcImageRgba32", Entry(9, 10, 11, 255), Entry(13, 14, 15, 255), Entry(1, 2, 3, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.palette = c.palette;
    spec.pixels = c.pixels;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_EQ(out.image->GetTypeName(), ZcString(c.typeName));
    ZcRgba32Pixel topLeft = c.topLeft;
    ZcRgba32Pixel topRight = c.topRight;
    ZcRgba32Pixel bottomLeft = c.bottomLeft;
    if (c.bitCount == 4) topLeft.alpha = topRight.alpha = bottomLeft.alpha = 255;
    EXPECT_TRUE(ColourIs(*out.image, 0, 0, topLeft));
    EXPECT_TRUE(ColourIs(*out.image, 1, 0, topRight));
    EXPECT_TRUE(ColourIs(*out.image, 0, 1, bottomLeft));
  }
}

// Bit-field files are decoded by their masks, wherever the header keeps them.
TEST(BmpReaderTest, BitFieldFilesAreDecodedByTheirMasks) {
  CodecChoiceScope codecs;
  std::string masks565;
  PutLe(masks565, 0xF800, 4);
  PutLe(masks565, 0x07E0, 4);
  PutLe(masks565, 0x001F, 4);
  std::string masks8888 = ByteText({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF});
  // 10-10-10-2: channels of more than 8 bits narrowed to their nearest
  // bytes (their high 8 bits would give red 3 as 0, blue 255 as 63).
  std::string masks1010102;
  for (const uint32_t mask : {0x3FF00000u, 0x000FFC00u, 0x000003FFu, 0xC0000000u}) PutLe(masks1010102, mask, 4);
  std::string pixel1010102;
  PutLe(pixel1010102, 1u << 30 | 3u << 20 | 513u << 10 | 255u, 4);
  struct Case {
    const char* name;
    uint16_t bitCount;
    uint32_t headerSize;
    std::string afterHeader;
    std::string headerTail;
    std::string pixel;
    ZcRgba32Pixel expected;
  };
  const std::vector<Case> cases = {
      {"5-6-5 after a 40-byte header", 16, 40, masks565, "", ByteText({0xE0, 0x07, 0, 0}), Entry(0, 252, 0, 255)},
      {"5-6-5 white", 16, 40, masks565, "", ByteText({0xFF, 0xFF, 0, 0}), Entry(248, 252, 248, 255)},
      {"5-6-5 in a 108-byte header", 16, 108, "", masks565, ByteText({0x1F, 0xF8, 0, 0}), Entry(248, 0, 248, 255)},
      {"8-8-8-8 with an alpha mask in a 124-byte header", 32, 124, "", masks8888, ByteText({1, 2, 3, 0}),
       Entry(1, 2, 3, 0)},
      {"8-8-8 without an alpha mask: opaque", 32, 40, masks8888.substr(0, 12), "", ByteText({1, 2, 3, 4}),
       Entry(1, 2, 3, 255)},
      {"10-10-10-2 in a 124-byte header", 32, 124, "", masks1010102, pixel1010102, Entry(64, 128, 1, 85)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.bitCount = c.bitCount;
    spec.compression = 3;
    spec.headerSize = c.headerSize;
    spec.afterHeader = c.afterHeader;
    spec.headerTail = c.headerTail;
    spec.pixels = c.pixel;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_TRUE(ColourIs(*out.image, 0, 0, c.expected));
  }
}

// A colour table's fourth byte is reserved: every entry is opaque, whatever
// its colours and whatever the byte holds (128 in every entry, PIL's grey
// level in a grey table, values that look like alpha). Before, a table
// whose fourth bytes all held 128 gave alpha 128 where its colours were blue
// and 255 where they were a grey ramp, made into a grey picture.
TEST(BmpReaderTest, PalettesChooseTheImageAndTheirColoursAreOpaqueWhateverTheirFourthBytes) {
  CodecChoiceScope codecs;
  const auto table = [](int count, auto entry) {
    std::vector<ZcRgba32Pixel> out;
    for (int i = 0; i < count; ++i) out.push_back(entry(i));
    return out;
  };
  std::vector<ZcRgba32Pixel> withAlpha = EightColours();
  withAlpha[1].alpha = 6;
  withAlpha[2].alpha = 200;
  std::vector<ZcRgba32Pixel> zeroAndFull = EightColours();
  for (size_t i = 0; i < zeroAndFull.size(); ++i) zeroAndFull[i].alpha = i % 2 == 0 ? 0 : 255;
  struct Case {
    const char* name;
    std::vector<ZcRgba32Pixel> palette;
    const char* typeName;
  };
  const std::vector<Case> cases = {
      {"identity grey ramp", table(256, [](int i) { return Entry(i, i, i); }), "ZcImageGray8"},
      {"100 grey entries", table(100, [](int i) { return Entry(i, i, i); }), "ZcImageGray8"},
      {"grey ramp, fourth bytes its levels (PIL)", table(256, [](int i) { return Entry(i, i, i, i); }),
       "ZcImageGray8"},
      {"grey ramp, fourth bytes 128", table(256, [](int i) { return Entry(i, i, i, 128); }), "ZcImageGray8"},
      {"blue, fourth bytes 128", table(256, [](int i) { return Entry(255, i, 0, 128); }), "ZcImageIndexedColor"},
      {"colours", EightColours(), "ZcImageIndexedColor"},
      {"colours, fourth bytes 6 and 200", withAlpha, "ZcImageIndexedColor"},
      {"colours, fourth bytes 0 and 255", zeroAndFull, "ZcImageIndexedColor"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = 4;
    spec.bitCount = 8;
    spec.palette = c.palette;
    spec.pixels = ByteText({0, 1, 2, 7});
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_TRUE(out.read.answer);
    EXPECT_EQ(out.image->GetTypeName(), ZcString(c.typeName));
    for (int32_t x = 0; x < 4; ++x) {
      ZcRgba32Pixel expected = c.palette[static_cast<size_t>(x == 3 ? 7 : x)];
      expected.alpha = 255;
      EXPECT_TRUE(ColourIs(*out.image, x, 0, expected)) << x;
    }
  }
}

// A colour count past what the bit count can index: the entries no pixel
// can name (or the pixel data a count past the file reaches into) do not
// make the table's fourth bytes alpha.
TEST(BmpReaderTest, EntriesNoPixelCanNameDoNotMakeTheFourthBytesAlpha) {
  CodecChoiceScope codecs;
  std::vector<ZcRgba32Pixel> palette = {Entry(10, 20, 30), Entry(40, 50, 60), Entry(1, 2, 3, 100), Entry(4, 5, 6, 7)};
  BmpSpec spec;
  spec.width = 2;
  spec.bitCount = 1;
  spec.palette = palette;
  spec.pixels = ByteText({0x40, 0, 0, 0});  // entries 0 and 1
  BmpReadOutcome out = ReadBmp(MakeBmp(spec));
  ASSERT_NE(out.image, nullptr);
  EXPECT_TRUE(out.read.answer);
  EXPECT_TRUE(ColourIs(*out.image, 0, 0, Entry(10, 20, 30, 255)));
  EXPECT_TRUE(ColourIs(*out.image, 1, 0, Entry(40, 50, 60, 255)));
}

// A pixel whose index lies past the colour table the header counts has no
// colour in the file: it is left out, transparent (in a picture of indices,
// at an entry made transparent; black in the picture without alpha a table
// of no entries makes) and the picture is partial, never the grey ramp's
// level, another entry or black reported whole. Indices inside a short
// table are whole.
TEST(BmpReaderTest, IndicesPastTheColourTableAreLeftOutAndMakeThePicturePartial) {
  struct Case {
    const char* name;
    uint16_t bitCount;
    uint32_t compression;
    int64_t colours;  // entries of EightColours in the table
    std::string pixels;
    bool whole;
    std::vector<ZcRgba32Pixel> row;  // the picture's one row of four
    int64_t counted = -1;            // the header's colour count; -1: the table's entries
  };
  const std::vector<ZcRgba32Pixel> table = EightColours();
  const auto colour = [&table](int i) {
    ZcRgba32Pixel e = table[static_cast<size_t>(i)];
    e.alpha = 255;
    return e;
  };
  const ZcRgba32Pixel cleared = Entry(0, 0, 0, 0);
  const std::vector<Case> cases = {
      {"8 bits, index 200 of 8", 8, 0, 8, ByteText({0, 1, 2, 200}), false, {colour(0), colour(1), colour(2), cleared}},
      {"8 bits, index 7 of 8", 8, 0, 8, ByteText({0, 1, 2, 7}), true, {colour(0), colour(1), colour(2), colour(7)}},
      {"4 bits, index 9 of 3", 4, 0, 3, ByteText({0x01, 0x29, 0, 0}), false,
       {colour(0), colour(1), colour(2), cleared}},
      {"1 bit, index 1 of 1", 1, 0, 1, ByteText({0x50, 0, 0, 0}), false, {colour(0), cleared, colour(0), cleared}},
      {"8-bit runs, index 200 of 8", 8, 1, 8, ByteText({2, 1, 2, 200, 0, 1}), false,
       {colour(1), colour(1), cleared, cleared}},
      {"8-bit literal, index 9 of 8", 8, 1, 8, ByteText({0, 4, 3, 9, 4, 5, 0, 1}), false,
       {colour(3), cleared, colour(4), colour(5)}},
      {"4-bit runs, index 12 of 8", 4, 2, 8, ByteText({4, 0x2C, 0, 1}), false,
       {colour(2), cleared, colour(2), cleared}},
      // The table ends where the pixels start, whatever the count says: the
      // bytes past it are pixels, not entries.
      {"8 bits, a count of 256, 3 entries before the pixels, index 5", 8, 0, 3, ByteText({0, 1, 2, 5}), false,
       {colour(0), colour(1), colour(2), cleared}, 0},
      {"8 bits, a count past the file, 3 entries before the pixels, index 3", 8, 0, 3, ByteText({0, 1, 2, 3}),
       false, {colour(0), colour(1), colour(2), cleared}, 2432696320},
      {"4 bits, a count of 16, 3 entries before the pixels", 4, 0, 3, ByteText({0x01, 0x23, 0, 0}), false,
       {colour(0), colour(1), colour(2), cleared}, 16},
      // Run-length codes leave the pixels they do not reach in entry 0: of
      // a table without entries (the pixels right after the header), that
      // is no colour of the file either.
      {"8-bit codes, no entries, the end code first", 8, 1, 0, ByteText({0, 1}), false,
       {Entry(0, 0, 0, 255), Entry(0, 0, 0, 255), Entry(0, 0, 0, 255), Entry(0, 0, 0, 255)}},
      {"4-bit codes, no entries, the end code first", 4, 2, 0, ByteText({0, 1}), false,
       {Entry(0, 0, 0, 255), Entry(0, 0, 0, 255), Entry(0, 0, 0, 255), Entry(0, 0, 0, 255)}},
      {"8-bit codes, one entry, the end code first", 8, 1, 1, ByteText({0, 1}), true,
       {colour(0), colour(0), colour(0), colour(0)}},
  };
  CodecChoiceScope codecs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpSpec spec;
    spec.width = 4;
    spec.bitCount = c.bitCount;
    spec.compression = c.compression;
    if (c.compression != 0) spec.imageSize = static_cast<uint32_t>(c.pixels.size());
    spec.palette.assign(table.begin(), table.begin() + c.colours);
    spec.coloursUsed = c.counted;
    spec.pixels = c.pixels;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_EQ(out.read.answer, c.whole);
    for (int32_t x = 0; x < 4; ++x) EXPECT_TRUE(ColourIs(*out.image, x, 0, c.row[static_cast<size_t>(x)]));
  }
}

TEST(BmpReaderTest, CoreHeadersHaveThreeByteEntriesAnd254DotsPerInch) {
  CodecChoiceScope codecs;
  BmpSpec spec;
  spec.headerSize = 12;
  spec.width = 2;
  spec.bitCount = 8;
  for (int i = 0; i < 256; ++i) spec.palette.push_back(Entry(255 - i, i, 7));
  spec.pixels = ByteText({3, 250, 0, 0});
  BmpReadOutcome out = ReadBmp(MakeBmp(spec));
  ASSERT_NE(out.image, nullptr);
  EXPECT_TRUE(ColourIs(*out.image, 0, 0, Entry(252, 3, 7, 255)));
  EXPECT_TRUE(ColourIs(*out.image, 1, 0, Entry(5, 250, 7, 255)));
  EXPECT_FLOAT_EQ(out.image->GetXRes(), 25.4f);
  EXPECT_FLOAT_EQ(out.image->GetYRes(), 25.4f);
}

TEST(BmpReaderTest, ResolutionsHaveSizeDefaultsAndTheExchangeWindow) {
  struct Case {
    int32_t width, height;
    uint32_t x, y;
    float xRes, yRes;
  };
  const std::vector<Case> cases = {
      {320, 400, 0, 0, 51.9938f, 87.9856f},     {720, 480, 0, 0, 51.9938f, 43.9928f},
      {640, 480, 0, 0, 211.6582f, 211.6582f},   {720, 480, 2047, 2303, 58.4962f, 51.9938f},
      {640, 480, 2047, 2303, 51.9938f, 58.4962f}, {720, 480, 2834, 0, 51.9938f, 43.9928f},
      {100, 50, 2834, 3779, 71.9836f, 95.9866f},
  };
  CodecChoiceScope codecs;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.x) + " / " +
                 std::to_string(c.y));
    BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    spec.xPerMetre = c.x;
    spec.yPerMetre = c.y;
    spec.pixels = std::string(1, '\0');  // the rest of the picture stays black
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_NEAR(out.image->GetXRes(), c.xRes, 1e-4);
    EXPECT_NEAR(out.image->GetYRes(), c.yRes, 1e-4);
    // A default is assumed, not the file's.
    EXPECT_EQ(out.image->ResolutionGiven(), c.x != 0 && c.y != 0);
  }
}

TEST(BmpReaderTest, LongerHeadersAreReadThroughTheirFirst40Bytes) {
  CodecChoiceScope codecs;
  for (uint32_t headerSize : {108u, 124u}) {
    SCOPED_TRACE(headerSize);
    BmpSpec spec;
    spec.headerSize = headerSize;
    spec.headerTail = std::string(headerSize - 40, '\x5A');  // masks and colour space nobody uses here
    spec.pixels = ByteText({40, 50, 60, 0});
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_TRUE(ColourIs(*out.image, 0, 0, Entry(40, 50, 60, 255)));
  }
}

TEST(BmpReaderTest, ANegativeHeightStoresTheRowsTopDown) {
  CodecChoiceScope codecs;
  BmpSpec spec;
  spec.height = -2;
  spec.pixels = ByteText({1, 2, 3, 0, 4, 5, 6, 0});
  BmpReadOutcome out = ReadBmp(MakeBmp(spec));
  ASSERT_NE(out.image, nullptr);
  int32_t width = 0;
  int32_t height = 0;
  out.image->GetSize(width, height);
  EXPECT_EQ(height, 2);
  EXPECT_TRUE(ColourIs(*out.image, 0, 0, Entry(1, 2, 3, 255)));
  EXPECT_TRUE(ColourIs(*out.image, 0, 1, Entry(4, 5, 6, 255)));
}

// Short data reads as zero bytes; a header image size larger than the file
// is not allocated; more than 256 colours leave the palette at 256.
TEST(BmpReaderTest, ShortDataAndOversizedFieldsGiveTheDeliveredPixels) {
  CodecChoiceScope codecs;
  BmpSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.imageSize = 0xFFFFFFF0u;
  spec.pixels = ByteText({1, 2, 3, 4, 5, 6, 0, 0, 7});  // the top row breaks off after one byte
  BmpReadOutcome out = ReadBmp(MakeBmp(spec));
  ASSERT_NE(out.image, nullptr);
  EXPECT_TRUE(ColourIs(*out.image, 1, 1, Entry(4, 5, 6, 255)));
  EXPECT_TRUE(ColourIs(*out.image, 0, 0, Entry(7, 0, 0, 255)));
  EXPECT_TRUE(ColourIs(*out.image, 1, 0, Entry(0, 0, 0, 255)));

  BmpSpec many;
  many.width = 1;
  many.bitCount = 8;
  for (int i = 0; i < 300; ++i) many.palette.push_back(Entry(i % 256, 17, 99));
  many.pixels = ByteText({255, 0, 0, 0});
  BmpReadOutcome manyOut = ReadBmp(MakeBmp(many));
  ASSERT_NE(manyOut.image, nullptr);
  EXPECT_TRUE(ColourIs(*manyOut.image, 0, 0, Entry(255, 17, 99, 255)));
}

TEST(BmpReaderTest, SizesWithoutAnImageEndTheReadWithNoObject) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
  };
  const std::vector<Case> cases = {
      {"width 0", 0, 3}, {"height 0", 3, 0}, {"negative width", -4, 1}, {"height -2^31", 1, INT32_MIN},
      {"beyond the cap", 30000, 30000}};
  CodecChoiceScope codecs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture capture;
    BmpSpec spec;
    spec.width = c.width;
    spec.height = c.height;
    BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    EXPECT_FALSE(out.read.object);
    EXPECT_FALSE(out.read.answer);
    ASSERT_FALSE(capture.Shown().empty());
    EXPECT_EQ(capture.Shown().back().title, ZcString("Image allocation failure"));
  }
}

// A bit count the format does not define, and the embedded JPEG or PNG
// data that alone may give 0 (which this reader does not decode), are
// refused with a reason before a picture is made.
TEST(BmpReaderTest, BitCountsTheFormatDoesNotDefineAreRefusedWithAReason) {
  const struct {
    uint16_t bitCount;
    uint32_t compression;
    const char* reason;
  } cases[] = {
      {0, 0, "BMP with 0 bits a pixel is not supported"},
      {0, 4, "BMP with embedded JPEG or PNG data is not supported"},
      {0, 5, "BMP with embedded JPEG or PNG data is not supported"},
      {24, 4, "BMP with embedded JPEG or PNG data is not supported"},
      {2, 0, "BMP with 2 bits a pixel is not supported"},
      {64, 0, "BMP with 64 bits a pixel is not supported"},
      {24, 6, "BMP with compression 6 is not supported"},
      {8, 3, "BMP with compression 3 at 8 bits a pixel is not supported"},
      {24, 1, "BMP with compression 1 at 24 bits a pixel is not supported"},
      {8, 2, "BMP with compression 2 at 8 bits a pixel is not supported"},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitCount << " bits, compression " << c.compression);
    ZcShellCapture capture;
    BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.compression = c.compression;
    spec.pixels = std::string(64, '\x11');
    const BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    EXPECT_FALSE(out.read.object);
    EXPECT_FALSE(out.read.answer);
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0].title.Std(), c.reason);
  }
}

// Headers of other sizes than the format's, the second-version header's
// own compressions, and bit fields whose masks the file leaves out (the
// pixels begin where they would be: ImageMagick's version 3 writer) are
// refused with their reason.
TEST(BmpReaderTest, HeadersAndMasksTheReaderCannotTakeAreRefusedWithAReason) {
  const auto made = [](uint32_t headerSize, uint16_t bitCount, uint32_t compression) {
    BmpSpec spec;
    spec.headerSize = headerSize;
    spec.bitCount = bitCount;
    spec.compression = compression;
    spec.pixels = std::string(16, '\x11');
    return MakeBmp(spec);
  };
  // 16-bit bit fields in a 124-byte header.
  const auto masked = [](uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    BmpSpec spec;
    spec.headerSize = 124;
    spec.bitCount = 16;
    spec.compression = 3;
    for (const uint32_t mask : {red, green, blue, alpha}) PutLe(spec.headerTail, mask, 4);
    spec.pixels = std::string(4, '\x11');
    return MakeBmp(spec);
  };
  // The pixel data's offset (bytes 10 to 13) set to `offset`.
  const auto offsetAt = [&made](uint32_t headerSize, uint32_t offset) {
    std::string bytes = made(headerSize, 24, 0);
    for (int i = 0; i < 4; ++i) bytes[10 + i] = static_cast<char>(offset >> (8 * i));
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a 16-byte header", made(16, 24, 0), "BMP with a header of 16 bytes is not supported"},
      {"a 48-byte header", made(48, 24, 0), "BMP with a header of 48 bytes is not supported"},
      {"Huffman codes in a 64-byte header", made(64, 1, 3),
       "BMP with compression 3 in a header of 64 bytes is not supported"},
      {"bit fields without masks", made(40, 16, 3), "BMP with bit fields has no masks"},
      {"ImageMagick's version 3 bit fields", ZcReadTestFile(CorpusFolder() + "/bmp-im-bitfields-nomasks.bmp"),
       "BMP with bit fields has no masks"},
      // Masks that give a channel separate bits, or one bit to two channels.
      {"a mask of separate bits", masked(0x7C00, 0x03E0, 0x001F, 0x8001),
       "BMP with a colour mask of separate bits is not supported"},
      {"an alpha mask over green's bits", masked(0xF800, 0x07E0, 0x001F, 0x0040),
       "BMP with colour masks that overlap is not supported"},
      {"red and green overlapping", masked(0xFC00, 0x07E0, 0x001F, 0),
       "BMP with colour masks that overlap is not supported"},
      {"the differential fuzzing's mask file", ZcReadTestFile(CorpusFolder() + "/regressions/bmp/alpha-mask-over-green-bits.bmp"),
       "BMP with a colour mask of separate bits is not supported"},
      // An offset inside the headers would show them as pixels.
      {"pixel data at offset 0", offsetAt(40, 0), "BMP whose pixel data starts inside its header"},
      {"pixel data inside the header", offsetAt(40, 53), "BMP whose pixel data starts inside its header"},
      {"pixel data inside a core header", offsetAt(12, 25), "BMP whose pixel data starts inside its header"},
      {"the differential fuzzing's file", ZcReadTestFile(CorpusFolder() + "/regressions/bmp/pixel-data-offset-0-core-header.bmp"),
       "BMP whose pixel data starts inside its header"},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcShellCapture capture;
    const BmpReadOutcome out = ReadBmp(c.bytes);
    EXPECT_FALSE(out.read.object);
    EXPECT_FALSE(out.read.answer);
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0].title.Std(), c.reason);
  }
}

// Uncompressed rows are read by their own size: an image size in the header
// that is smaller or larger than the rows neither cuts them nor makes them
// partial.
TEST(BmpReaderTest, TheImageSizeOfUncompressedRowsIsNotTheirs) {
  CodecChoiceScope codecs;
  for (const uint32_t imageSize : {4u, 4000u}) {
    SCOPED_TRACE(imageSize);
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.imageSize = imageSize;
    spec.pixels = ByteText({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
    const BmpReadOutcome out = ReadBmp(MakeBmp(spec));
    ASSERT_NE(out.image, nullptr);
    EXPECT_TRUE(out.read.answer);
    EXPECT_TRUE(ColourIs(*out.image, 1, 0, Entry(10, 11, 12, 255)));
    EXPECT_TRUE(ColourIs(*out.image, 0, 1, Entry(1, 2, 3, 255)));
  }
}

// The row path into contiguous images, and rows read from the stream
// without a block, store the same bits as the per-pixel interface from a
// block, at every depth.
TEST(BmpReaderTest, RowPathsMatchThePixelInterfaceBitForBit) {
  CodecChoiceScope codecs;
  std::mt19937 random(62);
  struct Case {
    uint16_t bitCount;
    bool masks;
    int32_t paletteCount;  // 0: the grey ramp
  };
  const std::vector<Case> cases = {{1, false, 2}, {4, false, 16}, {4, false, 0}, {8, false, 40}, {8, false, 0},
                                   {16, false, 0}, {16, true, 0},  {24, false, 0}, {32, false, 0}, {32, true, 0}};
  const int32_t width = 37;
  const int32_t height = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bitCount) + (c.masks ? " bits with masks" : " bits"));
    ZcPalette palette;
    for (int32_t i = 0; i < ZcPalette::kEntries; ++i) {
      palette.entries[i] = i < c.paletteCount ? Entry(random() & 255, random() & 255, random() & 255, 255)
                                              : Entry(i, i, i, 255);
    }
    // Two whole rows, half of the third and nothing of the last two.
    const size_t rowBytes = static_cast<size_t>(((c.bitCount * width + 31) / 32) * 4);
    std::string block(rowBytes * 2 + rowBytes / 2, '\0');
    for (char& b : block) b = static_cast<char>(random());
    BmpPixelLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = c.bitCount;
    layout.hasMasks = c.masks;
    layout.masks = c.bitCount == 16 ? BmpMasks{0xF800, 0x07E0, 0x001F, 0} : BmpMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const int32_t factoryBits = c.bitCount == 16 ? 24 : c.bitCount;
    const int32_t count = c.paletteCount > 0 ? 256 : (c.bitCount < 16 ? 256 : 0);
    ZcPtr<ZcImage> rows = ZcPtr<ZcImage>::Adopt(
        CreateImageOfType(width, height, factoryBits, ZcFourCC("GraB"), false, count, &palette));
    ZcPtr<ZcImage> pixels = ZcPtr<ZcImage>::Adopt(
        CreateImageOfType(width, height, factoryBits, ZcFourCC("GraB"), false, count, &palette));
    ASSERT_TRUE(rows && pixels);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(block.data());
    DecodeBmpPixels(data, block.size(), layout, palette, *rows, BmpWritePath::kAllowRows);
    DecodeBmpPixels(data, block.size(), layout, palette, *pixels, BmpWritePath::kPixelsOnly);
    // Rows read from a stream one by one decode as the block does.
    ZcPtr<ZcImage> streamed = ZcPtr<ZcImage>::Adopt(
        CreateImageOfType(width, height, factoryBits, ZcFourCC("GraB"), false, count, &palette));
    if (DecodesRowsFromStream(layout)) {
      ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
      DecodeBmpRowsFromStream(stream, block.size(), layout, palette, *streamed);
    } else {
      DecodeBmpPixels(data, block.size(), layout, palette, *streamed);
    }
    for (int32_t y = 0; y < height; ++y) {
      const size_t bytes = static_cast<size_t>(width * rows->GetBytesPerPixel());
      ASSERT_EQ(std::memcmp(rows->GetRowPointer(y), pixels->GetRowPointer(y), bytes), 0) << "row " << y;
      ASSERT_EQ(std::memcmp(streamed->GetRowPointer(y), pixels->GetRowPointer(y), bytes), 0) << "streamed row " << y;
    }
  }
}

}  // namespace
