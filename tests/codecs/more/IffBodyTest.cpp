// ILBM bodies: plain and ByteRun1 plane rows, palette, HAME, hold-and-modify
// and deep rows, and the composite video mode. Files are built chunk by chunk
// from pixel values (IffTestFiles.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/more/IffTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

const Bgra kGreen = {0, 255, 0, 255};

// A palette of 256 distinct colours: entry i is red i, green 255 - i, blue i / 2.
std::vector<uint32_t> DistinctColours(size_t count = 256) {
  std::vector<uint32_t> colours;
  for (uint32_t i = 0; i < count; ++i) colours.push_back(i << 16 | (255 - i) << 8 | i / 2);
  return colours;
}

Bgra DistinctEntry(uint32_t i) { return {static_cast<int>(i / 2), static_cast<int>(255 - i), static_cast<int>(i), 255}; }

IffPixelRows Rows(int32_t width, int32_t height, uint32_t (*value)(int32_t x, int32_t y)) {
  IffPixelRows rows(static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) rows[y][x] = value(x, y);
  }
  return rows;
}

std::string Palette8(const IffPixelRows& rows, int32_t planes, bool packed, const std::string& extra = "") {
  const int32_t width = static_cast<int32_t>(rows[0].size());
  const int32_t height = static_cast<int32_t>(rows.size());
  const std::string body = packed ? IffPackedPlanes(rows, planes) : IffPlainPlanes(rows, planes);
  return IffForm(IffBmhd(IffHeader{width, height, planes, 0, packed ? 1 : 0}) +
                 IffCmap(DistinctColours(size_t{1} << std::min(planes, 8))) + extra + IffChunk("BODY", body));
}

// --- Plane rows ------------------------------------------------------------------------

TEST(IffBodyTest, PaletteRowsOfOneToEightPlanesPlainAndPacked) {
  ZcShellCapture shell;
  for (const bool packed : {false, true}) {
    for (int32_t planes = 1; planes <= 8; ++planes) {
      for (const int32_t width : {1, 10, 17, 33}) {
        const uint32_t mask = (1u << planes) - 1;
        IffPixelRows rows(3, std::vector<uint32_t>(static_cast<size_t>(width)));
        for (int32_t y = 0; y < 3; ++y) {
          for (int32_t x = 0; x < width; ++x) rows[y][x] = static_cast<uint32_t>(x * 37 + y * 11 + (x > 4 ? 0 : 5)) & mask;
        }
        const IffRead read = ReadIff(Palette8(rows, planes, packed));
        ASSERT_NE(read.Image(), nullptr);
        EXPECT_TRUE(read.answer);
        for (int32_t y = 0; y < 3; ++y) {
          for (int32_t x = 0; x < width; ++x) {
            ASSERT_TRUE(PixelIs(*read.Image(), x, y, DistinctEntry(rows[y][x])))
                << planes << " planes, width " << width << (packed ? " packed" : " plain");
          }
        }
      }
    }
  }
}

// A run that reaches past its row (which ilbmtoppm refuses) is taken whole
// all the same: its bytes past the row are dropped, the next row starts
// after it, and the picture is partial.
TEST(IffBodyTest, ByteRun1RunsAreTakenWholeAndCountedAsTheyStand) {
  ZcShellCapture shell;
  const std::string literal = std::string(1, 0x27) + std::string(40, '\x5A');
  const std::string repeat = IffBytesOf({0xD9, 0x5A});
  const std::string noOps = IffBytesOf({0x80, 0x80, 0xD9, 0x5A});
  // A literal of 4 beginning 2 bytes before the row's end: the next row
  // (the second image row) starts with the byte after the run.
  const std::string across = IffBytesOf({0xDB, 0x5A}) + IffBytesOf({3, 0x5A, 0x5A, 0x11, 0x22});
  for (const std::string& first : {literal, repeat, noOps, across}) {
    const std::string second = IffBytesOf({0xD9, 0x0F});
    const std::string body = first + second;
    const std::string file = IffForm(IffBmhd(IffHeader{320, 2, 1, 0, 1}) + IffCmap(DistinctColours(2)) +
                                     IffChunk("BODY", body) + IffChunk("ANNO", "after"));
    const IffRead read = ReadIff(file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.answer, first != across);
    // 0x5A = 01011010: pixels 0 and 2 are entry 0, 1 and 3 entry 1.
    for (const int32_t x : {0, 2, 312, 319}) EXPECT_TRUE(PixelIs(*read.Image(), x, 0, DistinctEntry(0))) << x;
    for (const int32_t x : {1, 3, 313, 318}) EXPECT_TRUE(PixelIs(*read.Image(), x, 0, DistinctEntry(1))) << x;
    // 0x0F: pixels 4 to 7 of every byte set.
    EXPECT_TRUE(PixelIs(*read.Image(), 3, 1, DistinctEntry(0)));
    EXPECT_TRUE(PixelIs(*read.Image(), 4, 1, DistinctEntry(1)));
    EXPECT_EQ(read.Image()->GetDescription().Std(), "after");
  }
}

TEST(IffBodyTest, TheRowLoopEndsAtTheBodysBytesOrItsRows) {
  ZcShellCapture shell;
  const IffPixelRows rows = Rows(16, 4, [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + y) & 1); });
  const std::string plain = IffPlainPlanes(rows, 1);  // 2 bytes a row
  struct Case {
    const char* what;
    std::string body;
    int32_t rowsDecoded;
  } cases[] = {
      {"whole", plain, 4},
      {"bytes for two rows", plain.substr(0, 4), 2},
      {"odd size: the pad byte counts", plain.substr(0, 5), 3},
      {"more bytes than rows", plain + std::string(10, '\x55'), 4},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{16, 4, 1}) + IffCmap(DistinctColours(2)) +
                                         IffChunk("BODY", c.body) + IffChunk("ANNO", "after")));
    ASSERT_NE(read.Image(), nullptr) << c.what;
    // Rows the body does not give make the picture partial.
    EXPECT_EQ(read.answer, c.rowsDecoded == 4) << c.what;
    for (int32_t y = 0; y < 4; ++y) {
      const Bgra expected = y < c.rowsDecoded ? DistinctEntry(static_cast<uint32_t>(y & 1)) : kGreen;
      EXPECT_TRUE(PixelIs(*read.Image(), 0, y, expected)) << c.what << " row " << y;
    }
    EXPECT_EQ(read.Image()->GetDescription().Std(), "after") << c.what;
  }
}

// Rows the body does not give (a header taller than its data, ByteRun1
// codes that run out, no body at all) keep the fill and make the picture
// partial, whatever the planes hold, and so does a last row the body ends
// inside or a run that reaches past its plane row; a body that gives every
// row is whole whatever follows its last row.
TEST(IffBodyTest, RowsTheBodyDoesNotGiveMakeThePicturePartial) {
  ZcShellCapture shell;
  const IffPixelRows two = Rows(16, 2, [](int32_t x, int32_t) { return static_cast<uint32_t>(x % 4); });
  const IffPixelRows four = Rows(16, 4, [](int32_t x, int32_t) { return static_cast<uint32_t>(x % 4); });
  const auto file = [](int32_t height, int32_t planes, bool packed, const std::string& body) {
    return IffForm(IffBmhd(IffHeader{16, height, planes, 0, packed ? 1 : 0}) + IffCmap(DistinctColours(16)) +
                   IffChunk("BODY", body));
  };
  const std::string packedTwo = IffPackedPlanes(two, 2);
  struct Case {
    const char* what;
    std::string file;
    bool whole;
    int32_t rowsGiven;  // rows 0 to this - 1 hold the pixels, the rest the fill
  } cases[] = {
      {"plain, every row", file(2, 2, false, IffPlainPlanes(two, 2)), true, 2},
      {"packed, every row", file(2, 2, true, packedTwo), true, 2},
      {"packed, bytes after the last row", file(2, 2, true, packedTwo + IffBytesOf({0x01, 7, 7})), true, 2},
      {"plain, a header twice as tall", file(4, 2, false, IffPlainPlanes(two, 2)), false, 2},
      {"packed, a header twice as tall", file(4, 2, true, packedTwo), false, 2},
      // Two whole rows (three bytes a plane row), then a literal of six
      // that holds one byte.
      {"packed, a literal count past the body",
       file(4, 2, true, IffPackedPlanes(four, 2).substr(0, 12) + IffBytesOf({0x05, 0x10})), false, 3},
      {"packed, a repeat without its byte",
       file(4, 2, true, IffPackedPlanes(four, 2).substr(0, 12) + IffBytesOf({0x00, 0x10, 0xFF})), false, 3},
      // The last row's last plane row lacks its second byte (pixels 8 to
      // 15): the row is reached, but not every pixel of it is given.
      {"plain, the body ends inside its last row", file(2, 2, false, IffPlainPlanes(two, 2).substr(0, 7)), false, 2},
      {"packed, the codes end inside the last row", file(2, 2, true, packedTwo.substr(0, packedTwo.size() - 1)),
       false, 2},
      // The codes end between two codes of the last row: no control byte is
      // left for the rest of it. (Pixel x of a row of 2 planes is x % 4:
      // plane rows of 0x55 and 0x33, each a literal of two bytes, or two of
      // one.)
      {"packed, the codes end between codes inside a plane row of the last row",
       file(2, 2, true, IffBytesOf({1, 0x55, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 0, 0x33})), false, 2},
      {"packed, the codes end between the plane rows of the last row",
       file(2, 2, true, IffBytesOf({1, 0x55, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55})), false, 2},
      {"packed, the same codes give every row",
       file(2, 2, true, IffBytesOf({1, 0x55, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 0, 0x33, 0, 0x33})), true, 2},
      // A run of three bytes in a plane row of two, the codes after it
      // whole: every row is reached, but one byte was coded for no row.
      {"packed, a repeat past its plane row",
       file(2, 2, true, IffBytesOf({0xFE, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 1, 0x33, 0x33})), false, 2},
      {"packed, a literal past its plane row",
       file(2, 2, true, IffBytesOf({2, 0x55, 0x55, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 1, 0x33, 0x33})), false, 2},
      {"packed, a run past the last plane row of the last row",
       file(2, 2, true, IffBytesOf({1, 0x55, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 0xFE, 0x33})), false, 2},
      // A later body is read afresh: the damage of the one before it is
      // not its own.
      {"packed, a run past its plane row, then a body that gives every row",
       IffForm(IffBmhd(IffHeader{16, 2, 2, 0, 1}) + IffCmap(DistinctColours(16)) +
               IffChunk("BODY", IffBytesOf({0xFE, 0x55, 1, 0x33, 0x33, 1, 0x55, 0x55, 1, 0x33, 0x33})) +
               IffChunk("BODY", packedTwo)),
       true, 2},
      {"no body", IffForm(IffBmhd(IffHeader{16, 2, 2}) + IffCmap(DistinctColours(16))), false, 0},
      {"24 planes, half the rows", file(4, 24, false, IffPlainPlanes(two, 24)), false, 2},
      {"hold-and-modify, half the rows",
       IffForm(IffBmhd(IffHeader{16, 4, 6}) + IffCmap(DistinctColours(16)) + IffChunk("BODY", IffPlainPlanes(two, 6))),
       false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IffRead read = ReadIff(c.file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.answer, c.whole);
    const int32_t height = read.Image()->GetSizePoint().y;
    for (int32_t y = 0; y < height; ++y) {
      const ZcRgba32Pixel pixel = read.Image()->GetPixelRgba32(3, y);
      const bool fill = pixel.red == 0 && pixel.green == 255 && pixel.blue == 0;
      EXPECT_EQ(fill, y >= c.rowsGiven) << "row " << y;
    }
  }
}

// An index past the colour map has no colour in the file: the pixel is left
// out, transparent, and the picture is partial; so is every pixel of a
// picture without a colour map.
TEST(IffBodyTest, IndicesPastTheColourMapAreLeftOutAndMakeThePicturePartial) {
  ZcShellCapture shell;
  struct Case {
    const char* what;
    int32_t planes;
    bool packed;
    size_t colours;  // of DistinctColours; 0: no "CMAP"
    uint32_t index;  // pixel 2's; pixels 0, 1 and 3 hold 0, 1 and 0
    bool whole;
  } cases[] = {
      {"2 planes, index 3 of 3", 2, false, 3, 3, false},
      {"5 planes, index 12 of 10", 5, false, 10, 12, false},
      {"4 planes packed, index 9 of 5", 4, true, 5, 9, false},
      {"1 plane, no colour map", 1, false, 0, 1, false},
      {"3 planes, index 7 of 8", 3, false, 8, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IffPixelRows rows = {{0, 1, c.index, 0}};
    const std::string body = c.packed ? IffPackedPlanes(rows, c.planes) : IffPlainPlanes(rows, c.planes);
    const std::string map = c.colours > 0 ? IffCmap(DistinctColours(c.colours)) : "";
    const IffRead read =
        ReadIff(IffForm(IffBmhd(IffHeader{4, 1, c.planes, 0, c.packed ? 1 : 0}) + map + IffChunk("BODY", body)));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.answer, c.whole);
    const bool mapped = c.colours > 0;
    const Bgra leftOut = {0, 0, 0, 0};
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, mapped ? DistinctEntry(0) : leftOut));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, mapped ? DistinctEntry(1) : leftOut));
    EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, c.whole ? DistinctEntry(c.index) : leftOut));
  }
}

TEST(IffBodyTest, ACutBodyKeepsItsRowsAndReadsWhatIsMissingAsZero) {
  ZcShellCapture shell;
  const IffPixelRows rows = Rows(16, 4, [](int32_t, int32_t) { return 3u; });
  for (const bool packed : {false, true}) {
    std::string file = Palette8(rows, 2, packed);
    // Cut before row 1's second plane (plain rows take 2 bytes, packed
    // ones 3): row 1 keeps plane 0's bit only.
    const size_t bodyStart = file.size() - (packed ? IffPackedPlanes(rows, 2) : IffPlainPlanes(rows, 2)).size();
    file.resize(bodyStart + (packed ? 9 : 6));
    const IffRead read = ReadIff(file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_FALSE(read.answer);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, DistinctEntry(3)));
    EXPECT_TRUE(PixelIs(*read.Image(), 15, 1, DistinctEntry(1))) << packed;
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 2, kGreen));
  }
}

// Masking 1 ("has mask") stores one plane row more after each image row's
// planes: it is passed over, so that the next row is read in step, and the
// picture stays opaque. The other masks the format defines (a transparent
// colour, lasso) store nothing in the body. The mask rows here hold the
// bit above the planes of each pixel value: written as one plane more.
TEST(IffBodyTest, AMaskPlaneIsPassedOverAndThePictureStaysOpaque) {
  const auto value = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + 3 * y) % 4); };
  const auto masked = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + 3 * y) % 4 | ((x + y) % 2) << 2); };
  for (const bool packed : {false, true}) {
    for (const int32_t masking : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::to_string(masking) + (packed ? " packed" : " plain"));
      ZcShellCapture shell;
      const IffPixelRows rows = Rows(19, 3, masking == 1 ? +masked : +value);
      const int32_t stored = masking == 1 ? 3 : 2;
      const std::string body = packed ? IffPackedPlanes(rows, stored) : IffPlainPlanes(rows, stored);
      const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{19, 3, 2, masking, packed ? 1 : 0}) +
                                           IffCmap(DistinctColours(4)) + IffChunk("BODY", body)));
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_TRUE(read.answer);
      EXPECT_TRUE(shell.Shown().empty());
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 19; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, y, DistinctEntry(value(x, y))));
      }
    }
  }
  // Deep and hold-and-modify rows take the mask row after their planes too.
  ZcShellCapture shell;
  const uint32_t bits = 1u | 1u << 7 | 1u << 8 | 1u << 23;
  const IffRead deep = ReadIff(IffForm(IffBmhd(IffHeader{3, 2, 24, 1}) +
                                       IffChunk("BODY", IffPlainPlanes({{bits, bits | 1u << 24, bits},
                                                                        {bits | 1u << 24, bits, bits}},
                                                                       25))));
  ASSERT_NE(deep.Image(), nullptr);
  EXPECT_TRUE(deep.answer);
  for (int32_t x = 0; x < 3; ++x) EXPECT_TRUE(PixelIs(*deep.Image(), x, 1, {128, 1, 129, 255}));
  std::vector<uint32_t> colours(16, 0);
  colours[1] = 0x102030;
  const IffRead ham = ReadIff(IffForm(IffBmhd(IffHeader{2, 2, 6, 1}) + IffCmap(colours) +
                                      IffChunk("BODY", IffPlainPlanes({{1, 1 | 1u << 6}, {1 | 1u << 6, 1}}, 7))));
  ASSERT_NE(ham.Image(), nullptr);
  EXPECT_TRUE(ham.answer);
  EXPECT_TRUE(PixelIs(*ham.Image(), 1, 1, {0x30, 0x20, 0x10, 255}));
}

// A body is laid out by the header's masking and compression: a value the
// format does not define (compression past ByteRun1's 1, masking past
// lasso's 3) is refused with its name, never read as another.
TEST(IffBodyTest, AMaskingOrCompressionTheFormatDoesNotDefineIsRefusedWithItsName) {
  const IffPixelRows rows = {{1, 2, 3, 0}};
  const struct {
    int32_t masking;
    int32_t compression;
    const char* title;
  } cases[] = {
      {4, 0, "IFF picture with masking 4 is not supported"},
      {255, 1, "IFF picture with masking 255 is not supported"},
      {0, 2, "IFF picture with compression 2 is not supported"},
      {1, 128, "IFF picture with compression 128 is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    ZcShellCapture shell;
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{4, 1, 2, c.masking, c.compression}) +
                                         IffCmap(DistinctColours(4)) +
                                         IffChunk("BODY", IffPlainPlanes(rows, 2))));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.title);
  }
}

TEST(IffBodyTest, ProgressIsSteppedEvery32PaletteRowsAnd16DeepRows) {
  ZcShellCapture shell;
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  for (const int32_t planes : {1, 24}) {
    ProgressProbe probe;
    const IffPixelRows rows = Rows(8, 70, [](int32_t, int32_t) { return 0u; });
    ZcCodecIff codec;
    const IffRead read = ReadIffWith(codec, Palette8(rows, planes, false), "p.iff", true, manager.Get());
    ASSERT_NE(read.Image(), nullptr);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles[0], "Reading IFF");
    const std::vector<float> expected =
        planes == 1 ? std::vector<float>{0.0f, 32.0f / 70, 64.0f / 70}
                    : std::vector<float>{0.0f, 16.0f / 70, 32.0f / 70, 48.0f / 70, 64.0f / 70};
    EXPECT_EQ(probe.positions, expected) << planes;
    EXPECT_EQ(manager->ReportCount(), 0u);
  }
  // A quiet read reports nothing.
  ProgressProbe probe;
  ReadIff(Palette8(Rows(8, 40, [](int32_t, int32_t) { return 0u; }), 1, false));
  EXPECT_TRUE(probe.titles.empty());
}

// --- Hold-and-modify ---------------------------------------------------------------------

TEST(IffBodyTest, HoldAndModifyRowsOfSixAndEightPlanes) {
  ZcShellCapture shell;
  std::vector<uint32_t> colours(64, 0);
  colours[0] = 0x102030;
  colours[5] = 0xAABBCC;
  colours[40] = 0x405060;
  // Six planes: value in planes 0-3, control in 4 (blue) and 5 (red, with 4: green).
  const uint32_t six[] = {2u << 4 | 15, 1u << 4 | 1, 3u << 4 | 8, 0u << 4 | 5};
  IffPixelRows rows = {{six[0], six[1], six[2], six[3]}, {six[1], six[1], six[1], six[1]}};
  IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{4, 2, 6}) + IffCmap(std::vector<uint32_t>(colours.begin(), colours.begin() + 16)) +
                                 IffChunk("BODY", IffPlainPlanes(rows, 6))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0x30, 0x20, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {17, 0x20, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {17, 136, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 0, {0xCC, 0xBB, 0xAA, 255}));
  // Every row starts again from entry 0.
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {17, 0x20, 0x10, 255}));

  // Eight planes: value in planes 0-5, control in 6 and 7.
  rows = {{3u << 6 | 32, 3u << 6 | 63, 0u << 6 | 40, 1u << 6 | 1}};
  read = ReadIff(IffForm(IffBmhd(IffHeader{4, 1, 8}) + IffCmap(colours) + IffChunk("BODY", IffPlainPlanes(rows, 8))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0x30, 130, 0x10, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0x30, 255, 0x10, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {0x60, 0x50, 0x40, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 0, {4, 0x50, 0x40, 255}));
}

// A modify code's level becomes a byte by repeating its bits, as the format
// widens them and ilbmtoppm reads them: HAM6's four bits v are v x 17 (the
// nearest byte of v x 255 / 15), HAM8's six bits v x 4 + v / 16, which for
// 10 of the 64 levels is a step off the nearest byte of v x 255 / 63 (11 is
// 44, not 45; 48 is 195, not 194).
TEST(IffBodyTest, HoldAndModifyLevelsRepeatTheirBits) {
  ZcShellCapture shell;
  const struct {
    int32_t planes;
    uint32_t level;
    int green;
  } cases[] = {
      {8, 0, 0},    {8, 1, 4},     {8, 11, 44},   {8, 12, 48},   {8, 15, 60},   {8, 16, 65},  {8, 31, 125},
      {8, 48, 195}, {8, 52, 211},  {8, 62, 251},  {8, 63, 255},  {6, 1, 17},    {6, 7, 119},  {6, 15, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.planes << " planes, level " << c.level);
    // Control 3 modifies the green of entry 0 (0x102030).
    const uint32_t code = c.planes == 8 ? 3u << 6 | c.level : 3u << 4 | c.level;
    const std::vector<uint32_t> colours(c.planes == 8 ? 64 : 16, 0x102030);
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{1, 1, c.planes}) + IffCmap(colours) +
                                         IffChunk("BODY", IffPlainPlanes({{code}}, c.planes))));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0x30, c.green, 0x10, 255}));
  }
}

// "CAMG" naming hold-and-modify at a plane count the reader does not decode
// (ppmtoilbm -hambits 5 writes seven planes) is refused with that reason:
// its pixels are no palette indices. Six and eight planes stay
// hold-and-modify.
TEST(IffBodyTest, HoldAndModifyOfOtherPlaneCountsIsRefusedWithItsReason) {
  const std::string camg = IffChunk("CAMG", IffBe32(0x800));
  const IffPixelRows rows = {{1, 2, 3, 4}};
  for (const int32_t planes : {5, 6, 7, 8}) {
    SCOPED_TRACE(planes);
    ZcShellCapture shell;
    const IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{4, 1, planes}) + camg +
                                         IffCmap(DistinctColours(size_t{1} << (planes - 2))) +
                                         IffChunk("BODY", IffPlainPlanes(rows, planes))));
    if (planes == 6 || planes == 8) {
      EXPECT_NE(read.Image(), nullptr);
      EXPECT_TRUE(shell.Shown().empty());
      continue;
    }
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(),
              "IFF hold-and-modify picture of " + std::to_string(planes) + " planes is not supported");
  }
}

// --- Deep rows ---------------------------------------------------------------------------

TEST(IffBodyTest, DeepRowsTakeEachChannelFromItsGroupOfPlanes) {
  ZcShellCapture shell;
  // 24 planes: planes 0, 7, 8 and 23 set give red 129, green 1, blue 128.
  const uint32_t bits = 1u | 1u << 7 | 1u << 8 | 1u << 23;
  IffPixelRows rows = {{bits, 0xFFFFFF, 0, bits, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, bits}};
  IffRead read = ReadIff(IffForm(IffBmhd(IffHeader{10, 1, 24}) + IffChunk("BODY", IffPlainPlanes(rows, 24))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {128, 1, 129, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {255, 255, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {0, 0, 0, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 7, 0, {255, 255, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 8, 0, {255, 255, 255, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 9, 0, {128, 1, 129, 255}));

  // Groups of fewer than 8 planes fill a channel's top bits and are widened
  // to the full range, rounded (v x 255 / (2^F - 1)), as ilbmtoppm and
  // ImageMagick show them: 12 planes' white is 255 (a shift made it 240).
  const struct {
    int32_t planes;
    uint32_t value;  // red in the lowest group, then green, then blue
    Bgra expected;
  } groups[] = {
      {12, 0xFFFu, {255, 255, 255, 255}},
      {12, 0xFu | 0x1u << 4 | 0x8u << 8, {136, 17, 255, 255}},
      {9, 0x1FFu, {255, 255, 255, 255}},
      {9, 0x1u | 0x3u << 3 | 0x4u << 6, {146, 109, 36, 255}},
      {15, 0x1Fu | 0x01u << 5 | 0x10u << 10, {132, 8, 255, 255}},  // red 11111, green 00001, blue 10000
      {18, 0x3Fu | 0x01u << 6, {0, 4, 255, 255}},                   // red all six, green its lowest
      {21, 0x7Fu << 14, {255, 0, 0, 255}},
  };
  for (const auto& g : groups) {
    SCOPED_TRACE(g.planes);
    read = ReadIff(IffForm(IffBmhd(IffHeader{1, 1, g.planes}) + IffChunk("BODY", IffPlainPlanes({{g.value}}, g.planes))));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, g.expected));
  }
}

// --- HAME ---------------------------------------------------------------------------

constexpr uint32_t kCookie[15] = {10, 2, 15, 5, 8, 4, 13, 12, 6, 13, 11, 0, 7, 15, 1};
constexpr int32_t kHameWidth = 400;

// A cookie row of mode index `mode` carrying entry n of its bank as the
// colour `colour(n)` (0xRRGGBB), each byte as two pixels, high half first.
std::vector<uint32_t> CookieRow(uint32_t mode, uint32_t (*colour)(int32_t n), int32_t width = kHameWidth) {
  std::vector<uint32_t> row(static_cast<size_t>(width), 0);
  for (int32_t x = 0; x < 15 && x < width; ++x) row[x] = kCookie[x];
  if (width > 15) row[15] = mode;
  for (int32_t n = 0; 16 + 6 * n + 5 < width; ++n) {
    const uint32_t c = colour(n);
    const uint32_t bytes[3] = {c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF};
    for (int32_t i = 0; i < 3; ++i) {
      row[16 + 6 * n + 2 * i] = bytes[i] >> 4;
      row[16 + 6 * n + 2 * i + 1] = bytes[i] & 0x0F;
    }
  }
  return row;
}

// A data row of pairs: pair k is (pairs[k] >> 4, pairs[k] & 15), the rest 0.
std::vector<uint32_t> PairRow(std::initializer_list<uint32_t> pairs, int32_t width = kHameWidth) {
  std::vector<uint32_t> row(static_cast<size_t>(width), 0);
  size_t x = 0;
  for (const uint32_t v : pairs) {
    row[x++] = v >> 4;
    row[x++] = v & 0x0F;
  }
  return row;
}

IffRead ReadHame(const IffPixelRows& rows, ZcCodecIff* codec = nullptr, bool withInfo = true) {
  const std::string file = IffForm(IffBmhd(IffHeader{static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), 4}) +
                                   IffCmap(DistinctColours(16)) + IffChunk("BODY", IffPlainPlanes(rows, 4)));
  if (codec != nullptr) return ReadIffWith(*codec, file, "h.iff", withInfo);
  return ReadIff(file, "h.iff", withInfo);
}

Bgra Rgb(uint32_t c) { return {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16), 255}; }

// Register-mode banks: entry 64b + n is red 64b + n, green 3n, blue b + 1.
uint32_t Bank0(int32_t n) { return uint32_t(n) << 16 | uint32_t(3 * n & 0xFF) << 8 | 1; }
uint32_t Bank1(int32_t n) { return uint32_t(64 + n) << 16 | uint32_t(3 * n & 0xFF) << 8 | 2; }
uint32_t Bank2(int32_t n) { return uint32_t(128 + n) << 16 | uint32_t(3 * n & 0xFF) << 8 | 3; }
uint32_t Bank3(int32_t n) { return uint32_t(192 + n) << 16 | uint32_t(3 * n & 0xFF) << 8 | 4; }
uint32_t Other(int32_t n) { return 0xABCDEFu - uint32_t(n); }

TEST(IffBodyTest, RegisterModeHameRowsFillFourBanksAndPaintThemselvesInEntryZero) {
  ZcShellCapture shell;
  const IffPixelRows rows = {
      CookieRow(4, Bank0), CookieRow(4, Bank1), CookieRow(4, Bank2), CookieRow(4, Bank3),
      CookieRow(4, Other),                          // a fifth in a row: loads nothing
      PairRow({0x12, 200, 0x12}),                   // data: entry 18, 200, 18
      CookieRow(4, Other),                          // after a data row: bank 0 again
      PairRow({1}),
  };
  const IffRead read = ReadHame(rows);
  ASSERT_NE(read.Image(), nullptr);
  for (const int32_t x : {0, 17, 399}) {
    EXPECT_TRUE(PixelIs(*read.Image(), x, 0, Rgb(Bank0(0)))) << x;
    EXPECT_TRUE(PixelIs(*read.Image(), x, 4, Rgb(Bank0(0)))) << x;
    EXPECT_TRUE(PixelIs(*read.Image(), x, 6, Rgb(Other(0)))) << x;
  }
  // Pixel 1 holds entry 18 and pixel 0 the same; pixel 2 is the mean of
  // pixel 1 and entry 200 (pixel 3).
  const Bgra e18 = Rgb(Bank0(18));
  const Bgra e200 = Rgb(Bank3(8));
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 5, e18));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 5, e18));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 5, e200));
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 5,
                      {(e18.blue + e200.blue) / 2, (e18.green + e200.green) / 2, (e18.red + e200.red) / 2, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 5, 5, e18));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 7, Rgb(Other(1))));
  EXPECT_EQ(read.info->detectedCode, ZcCodecIff::kHameCode);
}

TEST(IffBodyTest, HoldAndModifyHameRowsLoadSixtyEntriesAndModifyTheHeldColour) {
  ZcShellCapture shell;
  // Entries 60 to 63 come from a register-mode row first; the hold row's
  // pixels from 376 on must leave them.
  IffPixelRows rows = {CookieRow(4, Bank0), PairRow({0}), CookieRow(8, Other),
                       PairRow({5, 0x80 | 0, 0x9F, 0xC0 | 63, 0x40 | 16, 60, 0x80 | 11})};
  const IffRead read = ReadHame(rows);
  ASSERT_NE(read.Image(), nullptr);
  const Bgra e5 = Rgb(Other(5));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 3, e5));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 3, {e5.blue, e5.green, 0, 255}));      // control 2, value 0: red 0
  EXPECT_TRUE(PixelIs(*read.Image(), 5, 3, {e5.blue, e5.green, 125, 255}));    // control 2, value 31: red 125
  EXPECT_TRUE(PixelIs(*read.Image(), 7, 3, {e5.blue, 255, 125, 255}));         // control 3, value 63: green 255
  EXPECT_TRUE(PixelIs(*read.Image(), 9, 3, {65, 255, 125, 255}));              // control 1, value 16: blue 65
  EXPECT_TRUE(PixelIs(*read.Image(), 11, 3, Rgb(Bank0(60))));                 // entry 60 kept
  const Bgra e60 = Rgb(Bank0(60));
  EXPECT_TRUE(PixelIs(*read.Image(), 13, 3, {e60.blue, e60.green, 44, 255}));  // control 2, value 11: red 44
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 2, Rgb(Other(0))));
}

TEST(IffBodyTest, HameRowsThatAreNotCookiesAndRowsThatSwitchHameOff) {
  ZcShellCapture shell;
  std::vector<uint32_t> almost = PairRow({0xA2, 0x34});  // 10, 2, then 3: not a cookie
  IffPixelRows rows = {CookieRow(6, Bank0), almost, PairRow({}), PairRow({0x34})};
  const IffRead read = ReadHame(rows);
  ASSERT_NE(read.Image(), nullptr);
  // Mode index 6 keeps the mode of this read: register mode.
  // 10, 2, 3, 4: a data row, decoded whole; entry 0xA2 was never loaded.
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {0, 0, 0, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 3, 1, Rgb(Bank0(0x34))));
  // The all-zero row is entry 0 and switches HAME off: the next row is palette.
  EXPECT_TRUE(PixelIs(*read.Image(), 7, 2, Rgb(Bank0(0))));
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 3, DistinctEntry(3)));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 3, DistinctEntry(4)));
}

TEST(IffBodyTest, RowsNarrowerThanTheCookieArePaletteRows) {
  ZcShellCapture shell;
  for (const int32_t width : {1, 2, 14}) {
    SCOPED_TRACE(width);
    const std::vector<uint32_t> start(kCookie, kCookie + width);  // the cookie's first pixels, no more
    const IffRead read = ReadHame({start, start});
    ASSERT_NE(read.Image(), nullptr);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < width; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, y, DistinctEntry(kCookie[x]))) << x;
    }
    EXPECT_NE(read.info->detectedCode, ZcCodecIff::kHameCode);
  }
}

TEST(IffBodyTest, AFilesHameColoursDoNotDependOnTheFileReadBefore) {
  ZcShellCapture shell;
  const IffPixelRows hold = {CookieRow(8, Other), PairRow({0x9F, 0x9F})};
  const IffPixelRows keep = {CookieRow(6, Bank1), PairRow({0x9F, 5})};
  ZcCodecIff codec;
  const IffRead alone = ReadHame(keep);
  ReadHame(hold, &codec);
  const IffRead after = ReadHame(keep, &codec, false);
  ASSERT_NE(alone.Image(), nullptr);
  ASSERT_NE(after.Image(), nullptr);
  for (int32_t x = 0; x < 4; ++x) {
    const ZcRgba32Pixel a = alone.Image()->GetPixelRgba32(x, 1);
    const ZcRgba32Pixel b = after.Image()->GetPixelRgba32(x, 1);
    EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue) << x;
  }
  // Register mode, as every read starts: pixel 3 is entry 5.
  EXPECT_TRUE(PixelIs(*alone.Image(), 3, 1, Rgb(Bank1(5))));
}

TEST(IffBodyTest, ACookieRowTagsTheImageHameThroughTheCodecChoice) {
  ZcShellCapture shell;
  const IffPixelRows rows = {CookieRow(4, Bank0, 20)};
  const std::string file = IffForm(IffBmhd(IffHeader{20, 1, 4}) + IffCmap(DistinctColours(16)) +
                                   IffChunk("BODY", IffPlainPlanes(rows, 4)));
  CodecReadResult read;
  {
    CodecChoiceScope program;
    read = ReadThroughCodecChoice(file, "tagged.iff");
  }
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetCodecTag(), static_cast<int32_t>(ZcCodecIff::kHameCode));
  // A short cookie row (15 pixels) is a cookie without switching HAME on.
  const IffPixelRows shortRows = {CookieRow(4, Bank0, 15), PairRow({0x12}, 15)};
  const IffRead quiet = ReadHame(shortRows, nullptr, false);
  ASSERT_NE(quiet.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*quiet.Image(), 0, 1, DistinctEntry(1)));
}

// --- Composite video ------------------------------------------------------------------

// The 16-plane pixel value of an even and an odd sample: plane k holds bit
// 7 - k of the even sample, plane 8 + k bit 7 - k of the odd one.
uint32_t VideoPixel(uint32_t even, uint32_t odd) {
  uint32_t value = 0;
  for (int32_t k = 0; k < 8; ++k) {
    if (even & (0x80u >> k)) value |= 1u << k;
    if (odd & (0x80u >> k)) value |= 1u << (8 + k);
  }
  return value;
}

std::string VideoFile(int32_t width, int32_t planes, uint32_t even, uint32_t odd, const std::string& switches) {
  const IffPixelRows rows(2, std::vector<uint32_t>(static_cast<size_t>(width), VideoPixel(even, odd)));
  return IffForm(IffBmhd(IffHeader{width, 2, planes, 0, 1}) + IffCmap(DistinctColours(16)) + switches +
                 IffChunk("BODY", IffPackedPlanes(rows, planes)));
}

TEST(IffBodyTest, TheVideoTablesHoldTheLumaRampAndTheSixChromaLines) {
  ZcCodecIff codec;
  ASSERT_TRUE(codec.BuildVideoTables());
  const int32_t* luma = codec.LumaTable();
  EXPECT_EQ(luma[0], 0);
  EXPECT_EQ(luma[136], 0);
  EXPECT_EQ(luma[137], 41268);
  EXPECT_EQ(luma[138], 103970);
  EXPECT_EQ(luma[511], 41268 + 62702 * 374);
  const int32_t zero[6] = {225, -270, -72, 14, -461, 302};
  const int32_t start[6] = {-15345439, 4366066, 17737144, -9968114, 10385459, -27320018};
  for (int32_t t = 0; t < 6; ++t) {
    const int32_t* table = luma + 512 + 1024 * t;
    EXPECT_EQ(table[0], start[t]) << t;
    EXPECT_EQ(table[512], zero[t]) << t;
  }
}

TEST(IffBodyTest, VideoRowsDecodeLumaAndChromaFromTheSamplePairs) {
  ZcCodecIff codec;
  ASSERT_TRUE(codec.BuildVideoTables());
  struct Case {
    uint8_t sample;
    int grey;
  } cases[] = {{100, 60}, {200, 252}, {255, 255}, {68, 0}, {0, 0}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> samples(10, c.sample);
    std::vector<ZcRgba32Pixel> out(8);
    for (ZcRgba32Pixel& p : out) p.alpha = 77;
    codec.DecodeVideoRow(samples.data(), samples.data(), out.data(), 8, 0);
    for (const ZcRgba32Pixel& p : out) {
      EXPECT_EQ(p.red, c.grey) << int{c.sample};
      EXPECT_EQ(p.green, c.grey) << int{c.sample};
      EXPECT_EQ(p.blue, c.grey) << int{c.sample};
      EXPECT_EQ(p.alpha, 77);
    }
  }
  // Rows 1 and 2 start the subcarrier half a turn from rows 0 and 3: the
  // same samples give I and Q negated, so the two colours lie either side
  // of the grey of their luma (within the rounding of the shifts).
  const std::vector<uint8_t> odd = {150, 140, 155, 150, 145, 160, 150, 148, 150, 150};
  const std::vector<uint8_t> even = {150, 160, 145, 150, 155, 140, 150, 152, 150, 150};
  for (const int32_t count : {1, 2, 8}) {
    std::vector<ZcRgba32Pixel> row0(8), row1(8), row3(8), row4(8);
    codec.DecodeVideoRow(odd.data(), even.data(), row0.data(), count, 0);
    codec.DecodeVideoRow(odd.data(), even.data(), row1.data(), count, 1);
    codec.DecodeVideoRow(odd.data(), even.data(), row3.data(), count, 3);
    codec.DecodeVideoRow(odd.data(), even.data(), row4.data(), count, 4);
    for (int32_t x = 0; x < count; ++x) {
      const int32_t grey = (codec.LumaTable()[odd[x] + even[x]] + 225 + 14) >> 16;
      EXPECT_NEAR(row0[x].red + row1[x].red, 2 * grey, 2) << count << " " << x;
      EXPECT_NEAR(row0[x].blue + row1[x].blue, 2 * grey, 2) << count << " " << x;
      EXPECT_EQ(row0[x].red, row3[x].red);
      EXPECT_EQ(row0[x].green, row4[x].green);
    }
  }
}

TEST(IffBodyTest, TheVideoModeDecodesRowsOfAnyWidthAndMissingPlanesAsZero) {
  ZcShellCapture shell;
  const std::string on = IffChunk("PLTP", IffBytesOf({0, 7}));
  for (const int32_t width : {1, 1022, 1023, 2000}) {
    const IffRead read = ReadIff(VideoFile(width, 16, 100, 100, on));
    ASSERT_NE(read.Image(), nullptr) << width;
    EXPECT_TRUE(read.answer);
    for (const int32_t x : {0, width / 2, width - 1}) {
      EXPECT_TRUE(PixelIs(*read.Image(), x, 1, {60, 60, 60, 255})) << width << " " << x;
    }
  }
  // Twelve planes: the odd sample's low four bits are 0; 0x60 and 0x60 give grey 53.
  IffRead read = ReadIff(VideoFile(9, 12, 0x60, 0x6F, on));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 4, 0, {53, 53, 53, 255}));
  // Twenty-four planes: planes 16 to 23 play no part.
  const IffPixelRows rows(1, std::vector<uint32_t>(4, VideoPixel(100, 100) | 0xFF0000u));
  read = ReadIff(IffForm(IffBmhd(IffHeader{4, 1, 24}) + on + IffChunk("BODY", IffPlainPlanes(rows, 24))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {60, 60, 60, 255}));
}

TEST(IffBodyTest, EachVideoSwitchChunkSetsTheModeAnew) {
  ZcShellCapture shell;
  struct Case {
    const char* what;
    std::string switches;
    bool video;
  } cases[] = {
      {"00 07", IffChunk("PLTP", IffBytesOf({0, 7})), true},
      {"00 07 then 00 06", IffChunk("PLTP", IffBytesOf({0, 7})) + IffChunk("PLTP", IffBytesOf({0, 6})), false},
      {"size 1 and its pad byte", IffChunk("PLTP", IffBytesOf({7})), false},
      {"size 40: twelve bytes read, the rest passed", IffChunk("PLTP", IffBytesOf({0, 7}) + std::string(38, 'p')), true},
      {"size 0 after 00 07", IffChunk("PLTP", IffBytesOf({0, 7})) + IffChunk("PLTP", ""), false},
      {"after the body", "", false},
  };
  for (const Case& c : cases) {
    std::string file = VideoFile(4, 16, 100, 100, c.switches);
    const IffRead read = ReadIff(std::string(c.what) == "after the body"
                                     ? IffForm(file.substr(12) + IffChunk("PLTP", IffBytesOf({0, 7})))
                                     : file);
    ASSERT_NE(read.Image(), nullptr) << c.what;
    const ZcRgba32Pixel p = read.Image()->GetPixelRgba32(1, 0);
    EXPECT_EQ(p.red == 60 && p.green == 60 && p.blue == 60, c.video) << c.what;
  }
}

}  // namespace
