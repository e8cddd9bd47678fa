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

struct PackedCase {
  const char* what;
  std::string row;           // the packed bytes of plane 0's one row, width 320
  std::string after;         // bytes behind them, still in the body
  int32_t value;             // every byte of the row
  bool secondRowStartsAfter;  // a second image row follows directly
};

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
    const std::string file = IffForm(IffBmhd(IffHeader{320, 2, 1, 0, 2}) + IffCmap(DistinctColours(2)) +
                                     IffChunk("BODY", body) + IffChunk("ANNO", "after"));
    const IffRead read = ReadIff(file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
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
    EXPECT_TRUE(read.answer) << c.what;
    for (int32_t y = 0; y < 4; ++y) {
      const Bgra expected = y < c.rowsDecoded ? DistinctEntry(static_cast<uint32_t>(y & 1)) : kGreen;
      EXPECT_TRUE(PixelIs(*read.Image(), 0, y, expected)) << c.what << " row " << y;
    }
    EXPECT_EQ(read.Image()->GetDescription().Std(), "after") << c.what;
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

TEST(IffBodyTest, MaskingDoesNotChangeThePlaneRowsOfAnImageRowAndAlphaStaysOpaque) {
  ZcShellCapture shell;
  const IffPixelRows rows = Rows(9, 2, [](int32_t x, int32_t) { return static_cast<uint32_t>(x % 4); });
  const std::string file = IffForm(IffBmhd(IffHeader{9, 2, 2, 1}) + IffCmap(DistinctColours(4)) +
                                   IffChunk("BODY", IffPlainPlanes(rows, 2)));
  const IffRead read = ReadIff(file);
  ASSERT_NE(read.Image(), nullptr);
  for (int32_t x = 0; x < 9; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, 1, DistinctEntry(static_cast<uint32_t>(x % 4))));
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

  // 15 planes, five a channel: bit k from plane offset k - 3, so the
  // group's planes fill the top five bits. 12 planes with hold-and-modify
  // chosen still go through the deep rows.
  const uint32_t fifteen = 0x1Fu | 0x01u << 5 | 0x10u << 10;  // red 11111, green 00001, blue 10000
  rows = {{fifteen}};
  read = ReadIff(IffForm(IffBmhd(IffHeader{1, 1, 15}) + IffChunk("BODY", IffPlainPlanes(rows, 15))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0x80, 0x08, 0xF8, 255}));
  // 18 planes, six a channel: bits 2 to 7.
  const uint32_t eighteen = 0x3Fu | 0x01u << 6;  // red all six, green its lowest
  read = ReadIff(IffForm(IffBmhd(IffHeader{1, 1, 18}) + IffChunk("BODY", IffPlainPlanes({{eighteen}}, 18))));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0, 4, 0xFC, 255}));
}

}  // namespace
