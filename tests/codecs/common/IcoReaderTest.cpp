// The icon codec object and reader: identification, the entry choice, and
// hand-built icons for the header, colour table, bitmap depths, AND mask,
// resolution and PNG entries.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/PngReader.h"
#include "codecs/common/ZcCodecIco.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/IcoTestFiles.h"
#include "tests/codecs/common/PngTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads `bytes` with the codec itself (no codec choice), as a direct call
// can, so that files Identify refuses are read too.
struct DirectRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
  ZcImage* Image() const { return dynamic_cast<ZcImage*>(object.Get()); }
};

DirectRead ReadIco(const std::string& bytes) {
  CodecChoiceScope scope;  // the program's image classes
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  ZcCodecIco codec;
  DirectRead out;
  out.answer = codec.Read(stream, out.object, out.info, nullptr);
  EXPECT_TRUE(stream.IsLittleEndian());
  return out;
}

// An icon of the one bitmap.
std::string Icon(const IcoBitmapSpec& bitmap) {
  return MakeIco({IcoEntrySpec{bitmap.width, bitmap.width, 0, 1, bitmap.bitCount, MakeIcoBitmap(bitmap)}});
}

std::string IcoZeros(size_t n) { return std::string(n, '\0'); }

// A 2 x 2 bitmap entry of `xorBitmap` (run-length codes of the length they
// take at compressions 1 and 2), its AND mask clear.
IcoBitmapSpec TwoByTwo(uint16_t bitCount, uint32_t compression, const std::string& xorBitmap) {
  IcoBitmapSpec s;
  s.width = 2;
  s.height = 4;
  s.bitCount = bitCount;
  s.compression = compression;
  if (compression == 1 || compression == 2) s.imageSize = static_cast<uint32_t>(xorBitmap.size());
  s.xorBitmap = xorBitmap;
  s.andMask = IcoZeros(8);
  return s;
}

// --- The codec object --------------------------------------------------------

TEST(IcoCodecTest, IdentifyTestsTheDirectoryOrTheColourIconArray) {
  const std::string directory = ByteText({0, 0, 1, 0, 1, 0, 16, 16});
  struct Case {
    const char* name;
    std::string head;
    bool identified;
  };
  const auto with = [&](size_t at, int value) {
    std::string bytes = directory;
    bytes[at] = static_cast<char>(value);
    return bytes;
  };
  std::string array = "BA" + IcoZeros(12) + "CI";
  const std::vector<Case> cases = {
      {"the eight bytes alone", directory, true},
      {"12 entries", with(4, 12), true},
      {"first entry 24 x 24", with(6, 24).replace(7, 1, 1, char(24)), true},
      {"first entry 48 x 48", with(6, 48).replace(7, 1, 1, char(48)), true},
      {"first entry 256 x 256 (bytes 0)", with(6, 0).replace(7, 1, 1, char(0)), true},
      {"reserved byte 0 set", with(0, 1), false},
      {"reserved byte 1 set", with(1, 1), false},
      {"cursor (type 2)", with(2, 2), false},
      {"type high byte set", with(3, 1), false},
      {"no entries", with(4, 0), false},
      {"13 entries", with(4, 13), true},
      {"256 entries", with(4, 0).replace(5, 1, 1, char(1)), true},
      {"65535 entries", with(4, 255).replace(5, 1, 1, char(255)), true},
      // An entry's width and height are fields of their own; a first entry
      // that is not square gives the planes and bits of an entry.
      {"first entry 32 x 16", with(6, 32), true},
      {"first entry 48 x 32, 1 plane, 32 bits",
       with(6, 48).replace(7, 1, 1, char(32)) + ByteText({0, 0, 1, 0, 32, 0}), true},
      {"first entry 32 x 16, 3 planes", with(6, 32) + ByteText({0, 0, 3, 0, 32, 0}), false},
      {"first entry 32 x 16, 7 bits", with(6, 32) + ByteText({0, 0, 1, 0, 7, 0}), false},
      {"first entry 48 x 48, 3 planes", with(6, 48).replace(7, 1, 1, char(48)) + ByteText({0, 0, 3, 0}), true},
      // A QuickTime movie whose first atom is 256 bytes long begins so.
      {"a movie atom of 256 bytes", ByteText({0, 0, 1, 0}) + "moov" + ByteText({0, 0, 0, 0x6c}) + "mvhd", false},
      {"BA with CI at byte 14", array, true},
      {"BA with IC at byte 14", "BA" + IcoZeros(12) + "IC", false},
      {"14 bytes beginning BA", "BA" + IcoZeros(12), false},
      {"CI without the array header", "CI" + IcoZeros(20), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = c.head;
    ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    stream.Seek(3);
    ZcString className("before");
    uint32_t code = 7;
    ZcCodecIco codec;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), 3u) << "Identify moved the stream";
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "before");
    EXPECT_EQ(code, c.identified ? ZcFourCC("ICO ") : 7u);
  }
}

TEST(IcoCodecTest, OffersOneFileTypeForImagesInBothDirections) {
  ZcCodecIco codec;
  EXPECT_EQ(codec.GetType(), 0x49434F20u);
  for (const bool forSave : {false, true}) {
    const CodecFileTypes types = codec.GetFileTypes(forSave);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].displayName.Std(), "Windows Icon");
    EXPECT_EQ(types[0].extension.Std(), "ico");
    EXPECT_EQ(types[0].typeCode, ZcFourCC("ICO "));
    EXPECT_EQ(types[0].fileCode, ZcFourCC("WICO"));
  }
  struct Case {
    const char* className;
    bool accepted;
  };
  for (const Case& c : {Case{"ZcImage", true}, Case{"ZcImageList", false}, Case{"zcimage", false}}) {
    bool canOpen = false;
    bool canSave = false;
    EXPECT_EQ(codec.AcceptsClass(ZcString(c.className), &canOpen, &canSave), c.accepted) << c.className;
    EXPECT_TRUE(canOpen);
    EXPECT_TRUE(canSave);
  }
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));
}

TEST(IcoReaderTest, CorpusFilesOfOtherProgramsMatchTheirReferences) { RunCorpusTable("ico"); }

INSTANTIATE_TEST_SUITE_P(Ico, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("ico")), DamageTestName);

// --- The entry choice --------------------------------------------------------

// Each entry points at a 1 x 1 bitmap whose blue level is its position, so
// the pixel read tells which entry was chosen.
int ChosenEntry(std::vector<IcoEntrySpec> entries, int count = -1) {
  for (size_t i = 0; i < entries.size(); ++i) entries[i].image = OnePixelBitmap(static_cast<int>(i), 0, 0);
  const DirectRead read = ReadIco(MakeIco(entries, count));
  EXPECT_TRUE(read.answer);
  if (read.Image() == nullptr) return -1;
  return read.Image()->GetPixelRgba32(0, 0).blue;
}

TEST(IcoReaderTest, ChoosesTheWidestEntryThenPlanesThenColoursOrBits) {
  struct Case {
    const char* name;
    std::vector<IcoEntrySpec> entries;
    int chosen;
  };
  // {width, height, colour count, planes, bit count}
  const std::vector<Case> cases = {
      {"4 bits 16 colours, then 8 bits 0 colours", {{32, 32, 16, 1, 4}, {32, 32, 0, 1, 8}}, 1},
      {"8 bits 0 colours, then 4 bits 16 colours", {{32, 32, 0, 1, 8}, {32, 32, 16, 1, 4}}, 0},
      {"8 bits, then 32 bits, both 0 colours", {{32, 32, 0, 1, 8}, {32, 32, 0, 1, 32}}, 1},
      {"32 bits, then 8 bits, both 0 colours", {{32, 32, 0, 1, 32}, {32, 32, 0, 1, 8}}, 0},
      {"256 colours at 8 bits, then 16 at 32 bits", {{32, 32, 0, 1, 8}, {32, 32, 16, 1, 32}}, 1},
      {"16 colours at 32 bits, then 256 at 8 bits", {{32, 32, 16, 1, 32}, {32, 32, 0, 1, 8}}, 1},
      {"48 beats 32 at any depth", {{32, 32, 0, 1, 32}, {48, 48, 2, 1, 1}, {32, 32, 0, 1, 8}}, 1},
      {"width byte 0 (256) beats 48", {{48, 48, 0, 1, 32}, {0, 0, 16, 1, 4}}, 1},
      {"more planes at equal width", {{32, 32, 0, 1, 32}, {32, 32, 2, 2, 1}}, 1},
      {"planes 0 count as 1", {{32, 32, 0, 1, 8}, {32, 32, 0, 0, 8}}, 0},
      {"bit count 0 counts as 8", {{32, 32, 0, 1, 0}, {32, 32, 0, 1, 8}}, 0},
      {"equal entries keep the first", {{32, 32, 0, 1, 32}, {32, 32, 0, 1, 32}, {32, 32, 0, 1, 32}}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ChosenEntry(c.entries), c.chosen) << c.name;
}

TEST(IcoReaderTest, ComparesEveryEntryTheDirectoryCounts) {
  // Desktop icons hold ten to twenty entries, the widest often last; a count
  // past 255 takes the count's high byte.
  struct Case {
    size_t entries;
    size_t widest;
  };
  for (const Case& c : {Case{11, 10}, Case{13, 12}, Case{300, 255}}) {
    std::vector<IcoEntrySpec> entries(c.entries, IcoEntrySpec{16, 16, 0, 1, 24});
    entries[c.widest].width = 64;
    EXPECT_EQ(ChosenEntry(entries), static_cast<int>(c.widest)) << c.entries << " entries";
  }
  // Entries the count leaves out are not read, whatever their bytes.
  std::vector<IcoEntrySpec> entries(13, IcoEntrySpec{16, 16, 0, 1, 24});
  entries[12].width = 64;
  EXPECT_EQ(ChosenEntry(entries, 12), 0);
}

TEST(IcoReaderTest, NoEntryOrARefusedHeaderLeavesTheObjectAlone) {
  IcoBitmapSpec tooWide;
  tooWide.width = 1025;
  tooWide.height = 2;
  IcoBitmapSpec noWidth;
  noWidth.width = 0;
  // 4 MiB of 32-bit rows claimed by a file of 100 bytes, which cannot fill
  // a quarter of them.
  IcoBitmapSpec unfilled;
  unfilled.width = 1024;
  unfilled.height = 2048;
  unfilled.bitCount = 32;
  unfilled.xorBitmap = IcoZeros(100 - 22 - 40);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"no entries", MakeIco({})},
      {"directory cut before its first entry", MakeIco({}, 3)},
      {"width 1025", Icon(tooWide)},
      {"width 0", Icon(noWidth)},
      {"1024 x 1024 at 32 bits in 100 bytes", Icon(unfilled)},
  };
  CodecChoiceScope scope;
  for (const auto& [name, bytes] : files) {
    std::string copy = bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(new ZcCodecIco());
    ZcStreamable* before = object.Get();
    ZcPtr<ZcStreamingInfo> info;
    ZcCodecIco codec;
    EXPECT_FALSE(codec.Read(stream, object, info, nullptr)) << name;
    EXPECT_EQ(object.Get(), before) << name;
  }
}

// --- The image ---------------------------------------------------------------

// The header's height counts the XOR and the AND rows, or the XOR rows
// alone, as the directory's height field tells: an entry need not be square
// (a 32 x 16 entry's doubled height is its width). Where the directory's
// height is neither, or the directory gives another width, a height equal to
// the width is a square entry's own.
TEST(IcoReaderTest, RowCountIsTheDirectorysHeightOrHalfTheHeaderHeight) {
  struct Case {
    int32_t width, directoryWidth, directoryHeight, headerHeight, rows;
  };
  const Case cases[] = {{32, 32, 32, 64, 32}, {32, 32, 32, -64, 32}, {32, 32, 32, 32, 32}, {16, 16, 16, 64, 32},
                        {32, 32, 32, 16, 8},  {32, 32, 16, 32, 16},  {48, 48, 24, 48, 24}, {32, 32, 16, 16, 16},
                        {48, 48, 32, -64, 32}, {16, 16, 0, 256, 256}, {8, 16, 16, 16, 8},  {8, 16, 4, 8, 8}};
  for (const Case& c : cases) {
    IcoBitmapSpec s;
    s.width = c.width;
    s.height = c.headerHeight;
    s.xorBitmap = IcoZeros(static_cast<size_t>(c.width * 3 * c.rows));
    s.andMask = IcoZeros(static_cast<size_t>((c.width + 31) / 32 * 4 * c.rows));
    const DirectRead read =
        ReadIco(MakeIco({IcoEntrySpec{c.directoryWidth, c.directoryHeight, 0, 1, s.bitCount, MakeIcoBitmap(s)}}));
    ASSERT_NE(read.Image(), nullptr) << c.headerHeight;
    int32_t w = 0;
    int32_t h = 0;
    read.Image()->GetSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.rows) << "header height " << c.headerHeight;
    EXPECT_NE(dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(read.Image()), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.info->frameCount, 1);
    EXPECT_EQ(read.info->imageSize.x, c.width);
    EXPECT_EQ(read.info->imageSize.y, c.rows);
  }
}

// A colour table's entries are opaque, whatever their fourth bytes hold (0
// and 6, 0 and 255, PIL's grey level in its grey table): the AND mask is the
// entry's transparency, as Windows, PIL, ImageMagick and icotool draw it.
// (Were a fourth byte from 6 to 254 to make every fourth byte alpha, PIL's
// grey icon would show each pixel as transparent as it is dark.)
TEST(IcoReaderTest, ColourTableEntriesAreOpaqueTheMaskTheirTransparencyAndEntriesPast256ArePassedOver) {
  // 4 bits, 2 x 2, only the bottom row checked; the mask's bit on the
  // right pixel of the top row.
  IcoBitmapSpec s;
  s.width = 2;
  s.height = 4;
  s.bitCount = 4;
  s.andMask = IcoZeros(4) + ByteText({0x40, 0, 0, 0});
  s.xorBitmap = ByteText({0x01, 0, 0, 0}) + ByteText({0x01, 0, 0, 0});
  const std::vector<std::pair<uint8_t, uint8_t>> fourthBytes = {{0, 6}, {0, 255}, {10, 40}, {128, 128}};
  for (const auto& [first, second] : fourthBytes) {
    SCOPED_TRACE(std::to_string(first) + " and " + std::to_string(second));
    s.colours = {IcoColour(10, 20, 30, first), IcoColour(40, 50, 60, second)};
    DirectRead read = ReadIco(Icon(s));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {10, 20, 30, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {40, 50, 60, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {10, 20, 30, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {40, 50, 60, 0}));
  }
  DirectRead read;

  // 300 colours used at 8 bits: 256 entries read, the rest passed over so
  // that the bitmap is found after them.
  s.bitCount = 8;
  s.coloursUsed = 300;
  s.colours.assign(300, IcoColour(1, 2, 3, 0));
  s.colours[7] = IcoColour(70, 80, 90, 0);
  s.xorBitmap = ByteText({7, 200, 0, 0}) + IcoZeros(4);
  read = ReadIco(Icon(s));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {70, 80, 90, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {1, 2, 3, 255}));
}

// A pixel whose index lies past the colour table the header counts has no
// colour in the file: it is left out, transparent (run-length codes
// included) and the entry is partial, never the grey ramp's level or
// another entry reported whole.
TEST(IcoReaderTest, IndicesPastTheColourTableAreLeftOutAndMakeThePicturePartial) {
  struct Case {
    const char* name;
    uint16_t bitCount;
    uint32_t compression;
    std::string xorBitmap;  // 2 x 2, both rows alike
    bool whole;
    Bgra left, right;
  };
  const Bgra first{10, 20, 30, 255}, second{40, 50, 60, 255}, leftOut{0, 0, 0, 0};
  const auto twice = [](const std::string& row) { return row + row; };
  const std::vector<Case> cases = {
      {"1 bit, index 1 of 1", 1, 0, twice(ByteText({0x40, 0, 0, 0})), false, first, leftOut},
      {"4 bits, index 5 of 2", 4, 0, twice(ByteText({0x05, 0, 0, 0})), false, first, leftOut},
      {"8 bits, index 200 of 2", 8, 0, twice(ByteText({200, 1, 0, 0})), false, leftOut, second},
      {"8 bits, index 1 of 2", 8, 0, twice(ByteText({0, 1, 0, 0})), true, first, second},
      {"8-bit runs, index 7 of 2", 8, 1, ByteText({1, 1, 1, 7, 0, 0, 1, 1, 1, 7, 0, 1}), false, second, leftOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IcoBitmapSpec s = TwoByTwo(c.bitCount, c.compression, c.xorBitmap);
    s.colours = {IcoColour(10, 20, 30, 0), IcoColour(40, 50, 60, 0)};
    if (c.bitCount == 1) s.colours.resize(1);
    const DirectRead read = ReadIco(Icon(s));
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    for (int32_t y = 0; y < 2; ++y) {
      EXPECT_TRUE(PixelIs(*read.Image(), 0, y, c.left));
      EXPECT_TRUE(PixelIs(*read.Image(), 1, y, c.right));
    }
  }
}

TEST(IcoReaderTest, DecodesEveryDepthBottomRowFirst) {
  struct Case {
    const char* name;
    uint16_t bitCount;
    uint32_t compression;
    std::string masks;
    std::vector<ZcRgba32Pixel> colours;
    std::string xorBitmap;  // 2 x 2 pixels
    Bgra bottomLeft, bottomRight, topLeft;
  };
  const std::vector<ZcRgba32Pixel> two = {IcoColour(0, 0, 255, 0), IcoColour(255, 0, 0, 0)};
  const std::vector<Case> cases = {
      {"1 bit", 1, 0, "", two, ByteText({0x40, 0, 0, 0, 0x80, 0, 0, 0}), {0, 0, 255, 255}, {255, 0, 0, 255},
       {255, 0, 0, 255}},
      {"8 bits", 8, 0, "", two, ByteText({1, 0, 0, 0, 0, 1, 0, 0}), {255, 0, 0, 255}, {0, 0, 255, 255},
       {0, 0, 255, 255}},
      {"16 bits, bits 0-14 and bit 15", 16, 0, "", {}, ByteText({0xFF, 0x7F, 0x00, 0x80, 0x1F, 0, 0xE0, 0x03}),
       {248, 248, 248, 255}, {0, 0, 0, 255}, {248, 0, 0, 255}},
      {"16 bits with compression 3 and no masks: 5-5-5", 16, 3, IcoZeros(12), {},
       ByteText({0x00, 0x7C, 0, 0, 0, 0, 0, 0}), {0, 0, 248, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}},
      // The masks place the colours: 0x7C00 is half of 5-6-5's red and all
      // of its green but the top bit (read as 5-5-5 before: all red).
      {"16 bits with masks of 5-6-5", 16, 3, ByteText({0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}), {},
       ByteText({0x00, 0x7C, 0, 0, 0x1F, 0, 0, 0}), {0, 128, 120, 255}, {0, 0, 0, 255}, {248, 0, 0, 255}},
      {"24 bits", 24, 0, "", {}, ByteText({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 0, 0, 0, 0, 0}), {1, 2, 3, 255},
       {4, 5, 6, 255}, {7, 8, 9, 255}},
      {"32 bits keep their fourth bytes", 32, 0, "", {}, ByteText({1, 2, 3, 200, 4, 5, 6, 0, 7, 8, 9, 128, 0, 0, 0, 0}),
       {1, 2, 3, 200}, {4, 5, 6, 0}, {7, 8, 9, 128}},
      {"32 bits with compression 3: bitmap 12 bytes later", 32, 3, ByteText({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}),
       {}, ByteText({1, 2, 3, 200, 4, 5, 6, 0, 7, 8, 9, 128, 0, 0, 0, 0}), {1, 2, 3, 200}, {4, 5, 6, 0},
       {7, 8, 9, 128}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IcoBitmapSpec s = TwoByTwo(c.bitCount, c.compression, c.xorBitmap);
    s.masks = c.masks;
    s.colours = c.colours;
    if (c.bitCount < 16) s.coloursUsed = static_cast<int64_t>(c.colours.size());
    const DirectRead read = ReadIco(Icon(s));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, c.bottomLeft));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, c.bottomRight));
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.topLeft));
  }
}

TEST(IcoReaderTest, RunLengthBitmapsFillFromTheBottomAndTheMaskFollowsTheCodes) {
  const std::vector<ZcRgba32Pixel> colours = {IcoColour(9, 9, 9, 0), IcoColour(0, 0, 255, 0), IcoColour(0, 255, 0, 0)};
  struct Case {
    const char* name;
    uint16_t bitCount;
    std::string codes;
    Bgra bottom[4];
    Bgra above[4];
  };
  const Bgra bg{9, 9, 9, 255}, red{0, 0, 255, 255}, green{0, 255, 0, 255};
  const std::vector<Case> cases = {
      // 3 x 1, end of line, absolute 2, 1 (padded), end of bitmap.
      {"RLE8", 8, ByteText({3, 1, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}), {red, red, red, bg}, {green, red, green, bg}},
      // A run of 5 alternating 1 and 2 wraps at width 4; end of bitmap.
      {"RLE4", 4, ByteText({5, 0x12, 0, 1}), {red, green, red, green}, {red, bg, bg, bg}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 4 x 4: both depths have a row stride of 4 bytes.
    IcoBitmapSpec s;
    s.width = 4;
    s.height = 8;
    s.bitCount = c.bitCount;
    s.compression = c.bitCount == 8 ? 1 : 2;
    s.colours = colours;
    s.coloursUsed = 3;
    s.imageSize = static_cast<uint32_t>(c.codes.size());
    // The codes take the length the header gives, shorter than the rows (16
    // bytes); the mask follows them (looked for 16 bytes on, it would leave
    // the entry read as cut and its mask from other bytes).
    s.xorBitmap = c.codes;
    s.andMask = ByteText({0x10, 0, 0, 0}) + IcoZeros(12);  // column 3 of the bottom row
    const DirectRead read = ReadIco(Icon(s));
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    for (int x = 0; x < 4; ++x) {
      Bgra bottom = c.bottom[x];
      if (x == 3) bottom.alpha = 0;
      EXPECT_TRUE(PixelIs(*read.Image(), x, 3, bottom));
      EXPECT_TRUE(PixelIs(*read.Image(), x, 2, c.above[x]));
      EXPECT_TRUE(PixelIs(*read.Image(), x, 1, bg));
    }
  }
}

// Run-length codes that stop before the last row (no end code, the length
// the header gives used up) leave rows the entry does not give: partial, as
// a bitmap file's are. Codes that end every row need no end code.
TEST(IcoReaderTest, RunLengthCodesThatStopBeforeTheLastRowMakeTheEntryPartial) {
  const struct {
    const char* name;
    uint16_t bitCount;
    std::string codes;  // of a 2 x 2 entry
    bool whole;
  } cases[] = {
      {"8-bit codes that stop in the first row", 8, ByteText({2, 1}), false},
      {"4-bit codes that stop in the first row", 4, ByteText({2, 0x12}), false},
      {"8-bit codes that end each row", 8, ByteText({2, 1, 0, 0, 2, 2, 0, 0}), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IcoBitmapSpec s = TwoByTwo(c.bitCount, c.bitCount == 8 ? 1 : 2, c.codes);
    s.colours = {IcoColour(9, 9, 9, 0), IcoColour(0, 0, 255, 0), IcoColour(0, 255, 0, 0)};
    const DirectRead read = ReadIco(Icon(s));
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {0, 0, 255, 255}));
  }
}

TEST(IcoReaderTest, RunLengthDataLongerThanTheUncompressedRowsIsReadWholeBeforeTheMask) {
  // 4 x 1 at 8 bits: the rows take 4 bytes, the codes 10 (four runs of one
  // pixel and the end of bitmap); the mask follows the codes.
  IcoBitmapSpec s;
  s.width = 4;
  s.height = 2;
  s.bitCount = 8;
  s.compression = 1;
  s.colours = {IcoColour(9, 9, 9, 0), IcoColour(0, 0, 255, 0), IcoColour(0, 255, 0, 0)};
  s.xorBitmap = ByteText({1, 1, 1, 2, 1, 1, 1, 2, 0, 1});
  s.imageSize = static_cast<uint32_t>(s.xorBitmap.size());
  s.andMask = ByteText({0x10, 0, 0, 0});
  const DirectRead read = ReadIco(MakeIco({{4, 1, 3, 1, 8, MakeIcoBitmap(s)}}));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0, 0, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0, 255, 0, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {0, 0, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 0, {0, 255, 0, 0}));
}

// Forms of a bitmap entry the reader does not decode, refused with their
// reason: they were read as a blank picture (bit counts not decoded), as
// stored rows (a compression that does not belong to the depth), with
// their mask and colours from the wrong bytes (codes of no given length, a
// header other than 40 bytes).
TEST(IcoReaderTest, FormsNotDecodedAreRefusedWithTheirReason) {
  const auto bitmap = [](uint16_t bitCount, uint32_t compression) {
    IcoBitmapSpec s;  // 2 x 2
    s.width = 2;
    s.height = 4;
    s.bitCount = bitCount;
    s.compression = compression;
    s.coloursUsed = 0;
    s.xorBitmap = IcoZeros(16);
    s.andMask = IcoZeros(8);
    return MakeIcoBitmap(s);
  };
  const auto withHeaderSize = [](std::string entry, uint32_t size) {
    entry[0] = static_cast<char>(size);
    return entry;
  };
  const struct {
    const char* what;
    std::string entry;
    const char* alert;
  } cases[] = {
      {"0 bits", bitmap(0, 0), "Icon with 0 bits a pixel is not supported"},
      {"2 bits", bitmap(2, 0), "Icon with 2 bits a pixel is not supported"},
      {"64 bits", bitmap(64, 0), "Icon with 64 bits a pixel is not supported"},
      {"run-length codes of 8 bits at 4", bitmap(4, 1), "Icon with compression 1 at 4 bits a pixel is not supported"},
      {"run-length codes at 24 bits", bitmap(24, 1), "Icon with compression 1 at 24 bits a pixel is not supported"},
      {"masks at 8 bits", bitmap(8, 3), "Icon with compression 3 at 8 bits a pixel is not supported"},
      {"JPEG data", bitmap(24, 4), "Icon with compression 4 at 24 bits a pixel is not supported"},
      {"PNG data", bitmap(32, 5), "Icon with compression 5 at 32 bits a pixel is not supported"},
      // Named by its compression whatever its bit count, 0 here.
      {"PNG data at 0 bits", bitmap(0, 5), "Icon with compression 5 at 0 bits a pixel is not supported"},
      {"run-length codes of no length", bitmap(8, 1), "Icon of run-length codes without their length is not supported"},
      {"a header of 12 bytes", withHeaderSize(bitmap(24, 0), 12), "Icon with a bitmap header of 12 bytes is not supported"},
      {"a header of 200 bytes", withHeaderSize(bitmap(24, 0), 200),
       "Icon with a bitmap header of 200 bytes is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const DirectRead read = ReadIco(MakeIco({IcoEntrySpec{2, 2, 0, 1, 24, c.entry}}));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.alert);
  }
}

// A header longer than 40 bytes (the 108-byte one of later bitmaps): its
// colour table follows it (a reader that took the header for 40 bytes would
// read the table from inside it).
TEST(IcoReaderTest, TheColourTableFollowsAHeaderOfAnyLength) {
  IcoBitmapSpec s;  // 2 x 2 at 8 bits
  s.width = 2;
  s.height = 4;
  s.bitCount = 8;
  s.colours = {IcoColour(10, 20, 30, 0), IcoColour(40, 50, 60, 0)};
  s.xorBitmap = ByteText({1, 0, 0, 0, 0, 1, 0, 0});
  s.andMask = IcoZeros(8);
  std::string entry = MakeIcoBitmap(s);
  entry[0] = 108;
  entry.insert(40, IcoZeros(68));
  const DirectRead read = ReadIco(MakeIco({IcoEntrySpec{2, 2, 0, 1, 8, entry}}));
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {10, 20, 30, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {40, 50, 60, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {40, 50, 60, 255}));
}

// The AND mask makes the pixels it sets transparent, their colour kept. A
// 32-bit entry's transparency is its alpha: the mask is not laid over it.
// Before, it was, and icotool's own 32-bit icons, whose mask it sets
// wherever the alpha is below 128, lost their soft edges (alpha 1 to 127
// read as 0).
TEST(IcoReaderTest, AndMaskMakesSetPixelsTransparentAndKeepsTheirColourBut32BitAlphaStands) {
  // 9 x 1: mask bits of columns 0 and 8 set (bytes 0x80 0x80).
  for (const uint16_t bits : {24, 32}) {
    SCOPED_TRACE(bits);
    IcoBitmapSpec s;
    s.width = 9;
    s.height = 2;
    s.bitCount = bits;
    for (int x = 0; x < 9; ++x) s.xorBitmap += bits == 32 ? ByteText({x, 10, 20, 200}) : ByteText({x, 10, 20});
    if (bits == 24) s.xorBitmap += IcoZeros(1);
    s.andMask = ByteText({0x80, 0x80, 0, 0});
    const DirectRead read = ReadIco(Icon(s));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    const int opaque = bits == 32 ? 200 : 255;
    const int masked = bits == 32 ? 200 : 0;
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0, 10, 20, masked}));
    for (int x = 1; x < 8; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, 0, {x, 10, 20, opaque}));
    EXPECT_TRUE(PixelIs(*read.Image(), 8, 0, {8, 10, 20, masked}));
  }
}

// A 32-bit entry carries its alpha in its pixels: one whose directory size
// ends where its pixels end has no AND mask (PIL writes none) and is whole
// without it, whatever bytes follow it. A mask its size names but the file
// does not hold, or the missing mask of any other depth, whose mask is its
// transparency, makes the picture partial.
TEST(IcoReaderTest, AThirtyTwoBitEntryWhoseSizeEndsAtItsPixelsHasNoMask) {
  IcoBitmapSpec s;
  s.width = 2;
  s.height = 4;
  s.bitCount = 32;
  s.xorBitmap = ByteText({10, 20, 30, 0, 40, 50, 60, 128}) + ByteText({70, 80, 90, 255, 1, 2, 3, 64});
  const std::string pixelsOnly = MakeIcoBitmap(s);
  s.andMask = ByteText({0x80, 0, 0, 0, 0x40, 0, 0, 0});
  const std::string withMask = MakeIcoBitmap(s);
  IcoBitmapSpec rgb = s;
  rgb.bitCount = 24;
  rgb.andMask.clear();
  rgb.xorBitmap = ByteText({10, 20, 30, 40, 50, 60, 0, 0}) + ByteText({70, 80, 90, 1, 2, 3, 0, 0});
  const std::string oneOther = std::string(48, '\xff');
  const IcoEntrySpec narrower{1, 1, 0, 1, 32, oneOther};
  const std::string maskedFile = MakeIco({IcoEntrySpec{2, 2, 0, 1, 32, withMask}});
  struct Case {
    const char* what;
    std::string file;
    bool whole;
    std::vector<Bgra> pixels;  // (0, 0), (1, 0), (0, 1), (1, 1): blue, green, red, alpha
  } cases[] = {
      {"32 bits, the file ends at the pixels", MakeIco({IcoEntrySpec{2, 2, 0, 1, 32, pixelsOnly}}), true,
       {{70, 80, 90, 255}, {1, 2, 3, 64}, {10, 20, 30, 0}, {40, 50, 60, 128}}},
      {"32 bits, another entry's bytes after the pixels", MakeIco({IcoEntrySpec{2, 2, 0, 1, 32, pixelsOnly}, narrower}),
       true, {{70, 80, 90, 255}, {1, 2, 3, 64}, {10, 20, 30, 0}, {40, 50, 60, 128}}},
      {"32 bits, a mask the file holds", maskedFile, true,
       {{70, 80, 90, 255}, {1, 2, 3, 64}, {10, 20, 30, 0}, {40, 50, 60, 128}}},
      {"32 bits, a mask the directory names, cut", maskedFile.substr(0, maskedFile.size() - 8), false,
       {{70, 80, 90, 255}, {1, 2, 3, 64}, {10, 20, 30, 0}, {40, 50, 60, 128}}},
      {"24 bits, the file ends at the pixels", MakeIco({IcoEntrySpec{2, 2, 0, 1, 24, MakeIcoBitmap(rgb)}}), false,
       {{70, 80, 90, 255}, {1, 2, 3, 255}, {10, 20, 30, 255}, {40, 50, 60, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DirectRead read = ReadIco(c.file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.answer, c.whole);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.pixels[0]));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, c.pixels[1]));
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, c.pixels[2]));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, c.pixels[3]));
  }
}

TEST(IcoReaderTest, ResolutionFromPixelsPerMetreWithDefaultsWhenEitherIsZero) {
  struct Case {
    int32_t width, rows, x, y;
    float xDpi, yDpi;
  };
  const std::vector<Case> cases = {
      {32, 32, 0, 0, 211.6582f, 211.6582f},  {32, 32, 3780, 0, 211.6582f, 211.6582f},
      {32, 32, 3780, 3780, 96.012f, 96.012f}, {320, 400, 0, 0, 87.9856f, 51.9938f},
      {720, 480, 0, 3000, 43.9928f, 51.9938f}, {32, 32, -100, 200, -2.54f, 5.08f},
  };
  for (const Case& c : cases) {
    IcoBitmapSpec s;
    s.width = c.width;
    s.height = 2 * c.rows;
    s.bitCount = 1;
    s.coloursUsed = 0;
    s.xPerMetre = c.x;
    s.yPerMetre = c.y;
    s.colours = {IcoColour(0, 0, 0, 0), IcoColour(255, 255, 255, 0)};
    s.xorBitmap = std::string(static_cast<size_t>((c.width + 31) / 32 * 4 * c.rows), '\0');
    const DirectRead read = ReadIco(Icon(s));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_FLOAT_EQ(read.Image()->GetXRes(), c.xDpi) << c.width << " x " << c.rows << " " << c.x << "/" << c.y;
    EXPECT_FLOAT_EQ(read.Image()->GetYRes(), c.yDpi) << c.width << " x " << c.rows << " " << c.x << "/" << c.y;
    EXPECT_EQ(read.Image()->ResolutionGiven(), c.x != 0 && c.y != 0);
  }
}

TEST(IcoReaderTest, PngEntryDecodesAsThePngReaderDoesIntoRgba) {
  struct Case {
    const char* name;
    int colorType;
  };
  for (const Case& c : {Case{"RGBA", 6}, Case{"RGB", 2}}) {
    SCOPED_TRACE(c.name);
    PngTestPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.colorType = c.colorType;
    const int channels = c.colorType == 6 ? 4 : 3;
    for (int y = 0; y < 2; ++y) {
      std::vector<uint8_t> row;
      for (int i = 0; i < 3 * channels; ++i) row.push_back(static_cast<uint8_t>(40 * y + 7 * i + 1));
      picture.rows.push_back(row);
    }
    const std::string png = MakePngFile(picture);
    // A small bitmap entry first, the PNG entry wider.
    const DirectRead read = ReadIco(MakeIco({{1, 1, 0, 1, 24, OnePixelBitmap(1, 2, 3)}, {3, 2, 0, 1, 32, png}}));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_NE(dynamic_cast<ZcTypedImage<ZcRgba32Pixel>*>(read.Image()), nullptr);
    CodecChoiceScope scope;
    std::string copy = png;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    bool complete = false;
    ZcPtr<ZcImage> reference = ReadPngImage(stream, false, complete);
    ASSERT_TRUE(reference);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const ZcRgba32Pixel p = reference->GetPixelRgba32(x, y);
        EXPECT_TRUE(PixelIs(*read.Image(), x, y, {p.blue, p.green, p.red, p.alpha}));
      }
    }
  }
  // A PNG entry cut inside its data: the rows read so far, answered false.
  PngTestPicture picture;
  picture.width = 64;
  picture.height = 64;
  picture.colorType = 2;
  for (int y = 0; y < 64; ++y) {
    std::vector<uint8_t> row;
    for (int i = 0; i < 192; ++i) row.push_back(static_cast<uint8_t>((y * 31 + i * 17) ^ (i * y)));
    picture.rows.push_back(row);
  }
  std::string file = MakeIco({{64, 64, 0, 1, 24, MakePngFile(picture)}});
  file.resize(file.size() - 300);
  const DirectRead cut = ReadIco(file);
  EXPECT_NE(cut.Image(), nullptr);
  EXPECT_FALSE(cut.answer);
}

// A 16-bit PNG entry's samples become their nearest bytes, as the PNG
// reader's own 16-bit picture narrowed by every reader's rule gives them:
// 511, 52275, 65280 and 49152 are 2, 203, 254 and 191, where their high
// bytes are 1, 204, 255 and 192.
TEST(IcoReaderTest, ASixteenBitPngEntryIsNarrowedToItsNearestBytes) {
  const auto be16 = [](std::vector<uint8_t>& row, uint16_t value) {
    row.push_back(static_cast<uint8_t>(value >> 8));
    row.push_back(static_cast<uint8_t>(value & 0xFF));
  };
  const struct {
    const char* name;
    int colorType;
    std::vector<uint16_t> samples;  // of the one pixel
    Bgra expected;
  } cases[] = {
      {"grey", 0, {52275}, {203, 203, 203, 255}},
      {"grey and alpha", 4, {511, 49152}, {2, 2, 2, 191}},
      {"RGB", 2, {511, 52275, 65280}, {254, 203, 2, 255}},
      {"RGBA", 6, {511, 52275, 65280, 49152}, {254, 203, 2, 191}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PngTestPicture picture;
    picture.colorType = c.colorType;
    picture.bitDepth = 16;
    std::vector<uint8_t> row;
    for (const uint16_t sample : c.samples) be16(row, sample);
    picture.rows.push_back(row);
    const DirectRead read = ReadIco(MakeIco({{1, 1, 0, 1, 32, MakePngFile(picture)}}));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.expected));
  }
}

TEST(IcoReaderTest, ReadsThroughTheCodecChoiceAsAStillImage) {
  CodecChoiceScope scope;
  IcoBitmapSpec big;
  big.width = 256;
  big.height = 512;
  big.bitCount = 32;
  big.xorBitmap = std::string(256 * 256 * 4, '\x40');
  big.andMask = IcoZeros(32 * 256);
  const std::string bytes =
      MakeIco({{0, 0, 0, 1, 32, MakeIcoBitmap(big)}, {48, 48, 0, 1, 24, OnePixelBitmap(1, 1, 1)}});
  const CodecReadResult read = ReadThroughCodecChoice(bytes, "icon.ico");
  EXPECT_TRUE(read.answer);
  ZcImage* image = read.Image();
  ASSERT_NE(image, nullptr);
  int32_t w = 0;
  int32_t h = 0;
  image->GetSize(w, h);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_TRUE(PixelIs(*image, 255, 0, {0x40, 0x40, 0x40, 0x40}));
}

}  // namespace
