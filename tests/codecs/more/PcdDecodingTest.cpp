// Photo CD decoding above the Base level on packs built in memory: planes
// and their doubling, the coded 4Base and 16Base lines, the error codes and
// their alert, overview sheets, and the decoder's settings.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/PcdColour.h"
#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/PcdTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// The differences the test lines use besides 0.
const PcdTestCode kPcdCode{{10, -5, -128, 127, 1}};

// A pack of the flat Base `luma` whose coded levels hold `midLines` and
// `fullLines` (the end headers alone when empty).
PcdTestPack PcdFlatPack(uint8_t luma = 100, std::string midLines = "", std::string fullLines = "") {
  // Chroma 156 and 137 is the neutral pair: it converts to equal red, green and blue, so a flat
  // pack gives a grey picture and a change in one plane is easy to foresee.
  PcdTestPack pack;
  pack.base = PcdTestPlanes::Flat(768, 512, luma, 156, 137);
  pack.midTable = kPcdCode.Table();
  // The end header carries the level's height as its line number, 1024 for 4Base and 2048 for
  // 16Base. An empty argument selects this default, so a level without even an end header cannot
  // be asked for here.
  pack.midLines = midLines.empty() ? PcdCodedLines({}, 1024, kPcdCode) : midLines;
  // 16Base codes luma and both chroma planes, each with a table of its own; 4Base codes luma alone
  // and has one.
  pack.fullTables = kPcdCode.Table() + kPcdCode.Table() + kPcdCode.Table();
  pack.fullLines = fullLines.empty() ? PcdCodedLines({}, 2048, kPcdCode) : fullLines;
  return pack;
}

// `codes` is the number of codes written for the line and has to match the level's luma width,
// 1536 or 3072, for the line to be well formed. `changes` pairs a column with its difference; the
// other columns get 0.
PcdTestLine PcdLumaLine(uint32_t line, int32_t codes, std::vector<std::pair<int32_t, int32_t>> changes = {}) {
  return PcdTestLine{0, line, codes, std::move(changes)};
}

// Puts the decoder's settings back whatever a test changed.
class PcdSwitchesScope {
 public:
  // The settings are shared by every decoder, so a test makes this scope before it changes one.
  // The destructor also runs when an ASSERT leaves the test early, which keeps a setting from
  // leaking into the next test.
  PcdSwitchesScope() : m_Saved(PcdDecoderSwitches()) {}
  ~PcdSwitchesScope() { PcdDecoderSwitches() = m_Saved; }

 private:
  PcdSwitches m_Saved;
};

// The alert of a decoding error; none for code 1, the data ending: a cut
// pack is said as every reader's cut file is.
void ExpectOnePcdAlert(const ZcShellCapture& shell, int32_t code) {
  if (code == 1) {
    EXPECT_TRUE(shell.Shown().empty());
    return;
  }
  // Asserted because the lines below index the first alert. An ASSERT here leaves this helper and
  // not the calling test. The capture must have been made before the failing call, and must have
  // seen nothing else.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Problem reading PCD file " + std::to_string(code));
  EXPECT_EQ(shell.Shown()[0].kind, kMessageAlert);
}

// --- Planes -------------------------------------------------------------------------------

struct PcdPlaneScope {
  // The plane's memory is given back through the codec. The destructor's body runs before the
  // members are destroyed, so the codec is still alive at that point.
  ZcCodecPCD codec;
  PcdPlane plane;
  ~PcdPlaneScope() { codec.ReleasePlane(&plane); }
  // Rows are a stride apart, not a width, because the allocation is larger than the filled part.
  // That also lets a test look at samples beyond the current width.
  uint8_t At(int32_t x, int32_t y) const { return plane.data[y * plane.stride + x]; }
};

// Doubling works in place: the plane is allocated at the doubled size, its width and height are
// set to the part that holds samples, and the call spreads them and doubles both numbers.
TEST(PcdPlaneTest, DoublingSpreadsAndMeansTheSamples) {
  PcdPlaneScope one;
  ASSERT_EQ(one.codec.AllocatePlane(&one.plane, 4, 4), ERR_NONE);
  one.plane.width = one.plane.height = 1;
  one.plane.data[0] = 77;
  ASSERT_EQ(one.codec.UpsamplePlane(&one.plane), ERR_NONE);
  EXPECT_EQ(one.plane.width, 2u);
  EXPECT_EQ(one.plane.height, 2u);
  // With a stride of 4 these indexes are the 2 x 2 block at the top left.
  for (const int32_t at : {0, 1, 4, 5}) EXPECT_EQ(one.plane.data[at], 77) << at;

  PcdPlaneScope two;
  ASSERT_EQ(two.codec.AllocatePlane(&two.plane, 4, 4), ERR_NONE);
  two.plane.width = two.plane.height = 2;
  two.plane.data[1] = 1;  // rows (0, 1) and (0, 0)
  ASSERT_EQ(two.codec.UpsamplePlane(&two.plane), ERR_NONE);
  // Sample (1, 0) is (0 + 1 + 1) / 2 = 1, rounded up. Sample (1, 1) is 0 because all four
  // neighbours are averaged at once, (0 + 1 + 0 + 0 + 2) / 4; rounding by rows and then by columns
  // would give 1. The last row and column have no further neighbour and repeat.
  const uint8_t rows[4][4] = {{0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(two.At(x, y), rows[y][x]) << x << "," << y;
  }

  // The 2 x 2 example with four different samples.
  PcdPlaneScope four;
  ASSERT_EQ(four.codec.AllocatePlane(&four.plane, 4, 4), ERR_NONE);
  four.plane.width = four.plane.height = 2;
  four.plane.data[0] = 10, four.plane.data[1] = 21, four.plane.data[4] = 30, four.plane.data[5] = 47;
  ASSERT_EQ(four.codec.UpsamplePlane(&four.plane), ERR_NONE);
  // Between two samples: (10 + 21 + 1) / 2 = 16 and (10 + 30 + 1) / 2 = 20. Between four: (10 + 21
  // + 30 + 47 + 2) / 4 = 27. Columns 2 and 3, and rows 2 and 3, are equal since the last sample is
  // repeated.
  const uint8_t expected[4][4] = {{10, 16, 21, 21}, {20, 27, 34, 34}, {30, 39, 47, 47}, {30, 39, 47, 47}};
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(four.At(x, y), expected[y][x]) << x << "," << y;
  }
}

// Width 2 doubles to 4, but a row has room for 3; the height of 8 would do. The refusal has to
// come before any write, so the width, the first sample and the zero beside it are all checked to
// be unchanged.
TEST(PcdPlaneTest, DoublingANarrowPlaneIsRefused) {
  ZcShellCapture shell;
  PcdPlaneScope scope;
  ASSERT_EQ(scope.codec.AllocatePlane(&scope.plane, 3, 8), ERR_NONE);
  scope.plane.width = 2;
  scope.plane.height = 2;
  scope.plane.data[0] = 9;
  EXPECT_EQ(scope.codec.UpsamplePlane(&scope.plane), ERR_GEOMETRY);
  EXPECT_EQ(scope.plane.width, 2u);
  EXPECT_EQ(scope.plane.data[0], 9);
  EXPECT_EQ(scope.plane.data[1], 0);
  ExpectOnePcdAlert(shell, 2);
}

TEST(PcdPlaneTest, AllocationIsZeroFilledAndARefusalRaisesError3) {
  PcdPlaneScope scope;
  ASSERT_EQ(scope.codec.AllocatePlane(&scope.plane, 64, 32), ERR_NONE);
  // The block holds 2048 bytes more than the 64 x 32 samples, and those are zero too.
  for (int32_t i = 0; i < 64 * 32 + 2048; ++i) ASSERT_EQ(scope.plane.block[i], 0) << i;
  ZcShellCapture shell;
  // 600,000,000 samples are refused, and the data pointer is null afterwards, so no caller can go
  // on with the earlier plane.
  EXPECT_EQ(scope.codec.AllocatePlane(&scope.plane, 30000, 20000), ERR_MEMORY);
  EXPECT_EQ(scope.plane.data, nullptr);
  ExpectOnePcdAlert(shell, 3);
}

TEST(PcdPlaneTest, PlainLevelsReadIntoTheirWindow) {
  // Luma (x + 3y) mod 256; chroma skipped.
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 0, 1, 2);
  for (int32_t y = 0; y < 512; ++y) {
    for (int32_t x = 0; x < 768; ++x) base.Luma(x, y) = static_cast<uint8_t>(x + 3 * y);
  }
  PcdDecodeHarness harness(PcdImagePackWithBase(base, 0));
  ZcCodecPCD& codec = harness.Codec();
  ASSERT_EQ(codec.AllocatePlane(&codec.lumaPlane, 3072, 2048), ERR_NONE);
  PcdRegion region;
  // A region is kept in full-size coordinates, and each level scales it as it reads. With -4 the
  // whole 3072 x 2048 becomes the Base level's 768 x 512.
  ASSERT_EQ(ZcCodecPCD::BuildRegion(&region, 3072, 2048, -8), ERR_NONE);
  codec.SeekSector(96);
  // Starts true so that the check below shows the call itself cleared it.
  bool ranOut = true;
  ASSERT_EQ(codec.ReadBasePlanes(region, -4, &codec.lumaPlane, nullptr, nullptr, ranOut), ERR_NONE);
  EXPECT_FALSE(ranOut);
  EXPECT_EQ(codec.lumaPlane.width, 768u);
  EXPECT_EQ(codec.lumaPlane.height, 512u);
  for (const int32_t y : {0, 1, 255, 511}) {
    for (const int32_t x : {0, 5, 767}) EXPECT_EQ(harness.Luma(x, y), static_cast<uint8_t>(x + 3 * y)) << x << "," << y;
  }

  // A window 16 columns in and 8 rows down at the full size.
  region.left = 16, region.width = 64, region.top = 8, region.height = 16;
  // The last read moved the stream, so it goes back to sector 96, where the Base level starts.
  codec.SeekSector(96);
  ASSERT_EQ(codec.ReadBasePlanes(region, -4, &codec.lumaPlane, nullptr, nullptr, ranOut), ERR_NONE);
  EXPECT_EQ(codec.lumaPlane.width, 16u);
  EXPECT_EQ(codec.lumaPlane.height, 4u);
  // The window starts at Base column 16 / 4 = 4 and row 8 / 4 = 2, so its first sample is 4 + 6 =
  // 10. Its last, (15, 3), is column 19 of row 5: 19 + 15 = 34.
  EXPECT_EQ(harness.Luma(0, 0), static_cast<uint8_t>(4 + 3 * 2));
  EXPECT_EQ(harness.Luma(15, 3), static_cast<uint8_t>(19 + 3 * 5));

  // An odd scaled window: refused before anything is read.
  ZcShellCapture shell;
  // 4 / 4 = 1 is an odd column, and chroma has one sample for two luma columns. The stream must
  // still stand at sector 96 afterwards.
  region.left = 4;
  codec.SeekSector(96);
  EXPECT_EQ(codec.ReadBasePlanes(region, -4, &codec.lumaPlane, nullptr, nullptr, ranOut), ERR_GEOMETRY);
  EXPECT_EQ(harness.Stream().Tell(), 96u * 2048u);
  ExpectOnePcdAlert(shell, 2);
}

TEST(PcdPlaneTest, PlanesTurnIntoTheImageByTheOrientation) {
  ZcCodecPCD codec;
  auto image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb48Pixel>(2, 3));
  image->Clear();
  // No pack is decoded here, so the target, the rotation and the tone table that the conversion
  // works with are set by hand.
  codec.targetImage = image.Get();
  codec.rotation = 1;
  codec.SetDefaultToneTable();
  PcdPlane luma;
  ASSERT_EQ(codec.AllocatePlane(&luma, 3, 2), ERR_NONE);
  luma.width = 3;
  luma.height = 2;
  const uint8_t samples[6] = {110, 120, 130, 140, 150, 160};
  // One copy fills both rows because the plane was allocated exactly 3 wide, which makes the
  // stride equal to the width.
  std::copy(samples, samples + 6, luma.data);
  // Rotation 1 puts plane sample (2 - y, x) at image pixel (x, y), which turns 3 x 2 into 2 x 3.
  // Null chroma planes stand for the neutral 156 and 137.
  EXPECT_EQ(codec.PlanesToImage(&luma, nullptr, nullptr), ERR_NONE);
  EXPECT_EQ(PcdPixelAt(*image, 0, 0), PcdToned(130, 156, 137));  // plane (2, 0)
  EXPECT_EQ(PcdPixelAt(*image, 0, 2), PcdToned(110, 156, 137));  // plane (0, 0)
  EXPECT_EQ(PcdPixelAt(*image, 1, 0), PcdToned(160, 156, 137));  // plane (2, 1)
  codec.ReleasePlane(&luma);
}

// One alert after both calls shows that a skip of 0 adds none.
TEST(PcdPlaneTest, ANegativeSkipRaisesError2) {
  PcdDecodeHarness harness(std::string(4096, '\0'));
  ZcShellCapture shell;
  EXPECT_EQ(harness.Codec().SkipBytes(-1), ERR_GEOMETRY);
  EXPECT_EQ(harness.Codec().SkipBytes(0), ERR_NONE);
  ExpectOnePcdAlert(shell, 2);
}

// --- Code tables ---------------------------------------------------------------------------

TEST(PcdCodeTableTest, CountsAndLengthsAsStored) {
  // A table is a byte holding the entry count less one, then four bytes an entry: the code length
  // less one, the code in two bytes with the high one first, and the signed difference. Byte 255
  // thus means 256 entries in 1025 bytes, and count byte 1 needs 9 bytes where the last case has
  // 5. The strings are given their lengths because they hold zero bytes.
  const struct {
    const char* what;
    std::string table;
    ERRORS error;
    int32_t count;
  } cases[] = {
      {"count byte 0", std::string("\0\0\x80\0\x05", 5), ERR_NONE, 1},
      {"count byte 255", std::string(1, '\xFF') + std::string(4 * 256, '\0'), ERR_NONE, 256},
      {"length byte 15", std::string("\0\x0F\xAB\xCD\xF9", 5), ERR_NONE, 1},
      {"length byte 16", std::string("\0\x10\xAB\xCD\xF9", 5), ERR_CODE_LENGTH, 0},
      {"entries past the bytes", std::string("\x01\0\0\0\0", 5), ERR_CODE_LENGTH, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    // 256 entries are the most a count byte can ask for, so no table overruns this array.
    PcdHuffEntry entries[256];
    int32_t count = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.table.data());
    EXPECT_EQ(ZcCodecPCD::ParseHuffTable(bytes, static_cast<int32_t>(c.table.size()), entries, &count), c.error);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(shell.Shown().size(), c.error == ERR_NONE ? 0u : 1u);
  }
  PcdHuffEntry entry[1];
  int32_t count = 0;
  ASSERT_EQ(ZcCodecPCD::ParseHuffTable(reinterpret_cast<const uint8_t*>("\0\x0F\xAB\xCD\xF9"), 5, entry, &count),
            ERR_NONE);
  // Codes are kept at the top of a 32-bit word, with a mask over as many high bits as the code is
  // long. Length byte 15 gives 16 bits, hence the mask FFFF0000 and the code ABCD0000. The
  // difference byte F9 is signed: 249 - 256 = -7.
  EXPECT_EQ(entry[0].length, 16u);
  EXPECT_EQ(entry[0].mask, 0xFFFF0000u);
  EXPECT_EQ(entry[0].code, 0xABCD0000u);
  EXPECT_EQ(entry[0].value, -7);
}

// --- Coded levels --------------------------------------------------------------------------

TEST(PcdResidualTest, DifferencesLandWhereTheyWereCoded) {
  // +10 on 4Base luma line 7 at column 20; -5 on 16Base chroma 2 of luma
  // line 4 (chroma row 2) at column 30; nothing else coded, so every other
  // row keeps its doubled value.
  PcdTestPack pack = PcdFlatPack(100, PcdCodedLines({PcdLumaLine(7, 1536, {{20, 10}})}, 1024, kPcdCode),
                                 PcdCodedLines({PcdTestLine{3, 4, 1536, {{30, -5}}}}, 2048, kPcdCode));
  PcdDecodeHarness harness(pack.Bytes());
  ASSERT_EQ(harness.DecodeImagePack(), ERR_NONE);
  const struct {
    int32_t x, y;
    uint8_t luma;
  } lumaCases[] = {{40, 14, 110}, {41, 14, 105}, {39, 14, 105}, {40, 13, 105},
                   {40, 15, 105}, {41, 15, 103}, {40, 16, 100}, {1000, 1000, 100}};
  for (const auto& c : lumaCases) EXPECT_EQ(harness.Luma(c.x, c.y), c.luma) << c.x << "," << c.y;
  const struct {
    int32_t x, y;
    uint8_t chroma2;
  } chromaCases[] = {{60, 4, 132}, {61, 4, 135}, {59, 4, 135}, {60, 5, 135}, {60, 3, 135}, {60, 8, 137}};
  for (const auto& c : chromaCases) EXPECT_EQ(harness.Chroma2(c.x, c.y), c.chroma2) << c.x << "," << c.y;
  EXPECT_EQ(harness.Chroma1(60, 4), 156);
  EXPECT_EQ(PcdPixelAt(harness.Target(), 40, 14), PcdToned(110, 156, 137));
  EXPECT_EQ(PcdPixelAt(harness.Target(), 60, 4), PcdToned(100, 156, 132));
  EXPECT_EQ(PcdPixelAt(harness.Target(), 3071, 2047), PcdToned(100, 156, 137));
}

TEST(PcdResidualTest, SumsAreLimitedToTheSampleRange) {
  // Base luma 3, 250 and 128 in three bands; 16Base luma line 0 changes one
  // sample inside each.
  PcdTestPack pack = PcdFlatPack();
  // Base columns 192 and 384 become full-size columns 768 and 1536.
  for (int32_t y = 0; y < 512; ++y) {
    for (int32_t x = 0; x < 768; ++x) pack.base.Luma(x, y) = x < 192 ? 3 : x < 384 ? 250 : 128;
  }
  // By column: 3 - 5 stops at 0, 250 + 10 stops at 255, 128 - 128 is exactly 0, 128 + 127 is
  // exactly 255, and 128 + 1 gives 129. The two exact sums show that the limits themselves are
  // reached without wrapping.
  pack.fullLines = PcdCodedLines({PcdLumaLine(0, 3072, {{100, -5}, {1000, 10}, {2000, -128}, {2400, 127}, {2404, 1}})},
                                 2048, kPcdCode);
  PcdDecodeHarness harness(pack.Bytes());
  ASSERT_EQ(harness.DecodeImagePack(), ERR_NONE);
  EXPECT_EQ(harness.Luma(100, 0), 0);
  EXPECT_EQ(harness.Luma(1000, 0), 255);
  EXPECT_EQ(harness.Luma(2000, 0), 0);
  EXPECT_EQ(harness.Luma(2400, 0), 255);
  EXPECT_EQ(harness.Luma(2404, 0), 129);
  // 16Base differences are added after the last luma doubling, so the next line keeps its 128.
  EXPECT_EQ(harness.Luma(2400, 1), 128);
}

TEST(PcdResidualTest, AChromaLineEndsThe4BaseLinesWithoutError) {
  PcdTestPack pack = PcdFlatPack(100, PcdCodedLines({PcdLumaLine(7, 1536, {{20, 10}})}, 8, kPcdCode, 2));
  ZcShellCapture shell;
  PcdDecodeHarness harness(pack.Bytes());
  ASSERT_EQ(harness.DecodeImagePack(), ERR_NONE);
  EXPECT_EQ(harness.Luma(40, 14), 110);
  EXPECT_TRUE(shell.Shown().empty());
}

// A bit stream of a 4Base luma line `codes` codes long, raw bits `lead`
// before the first mark, and the end header.
std::string PcdRawMidLines(int32_t codes, uint32_t leadBits, int32_t leadLength, uint32_t tag = 0, uint32_t line = 7) {
  PcdBitWriter writer;
  writer.Put(leadBits, leadLength);
  writer.Header(tag, line);
  writer.Codes(std::vector<int32_t>(static_cast<size_t>(codes), 0), kPcdCode);
  writer.Header(0, 1024);
  return writer.Finish();
}

TEST(PcdResidualTest, DamagedPacksShowTheirErrorOnceAndKeepTheFullImage) {
  // Thirty luma lines of 4Base, enough to run past 800,000 bytes.
  std::vector<PcdTestLine> manyLines;
  for (uint32_t line = 0; line < 30; ++line) manyLines.push_back(PcdLumaLine(line, 1536, {{3, 1}, {900, 1}}));
  const PcdTestPack longMid = PcdFlatPack(100, PcdCodedLines(manyLines, 1024, kPcdCode));
  std::vector<PcdTestLine> manyFull;
  for (uint32_t line = 0; line < 30; ++line) manyFull.push_back(PcdLumaLine(line, 3072, {{3, 1}}));
  const PcdTestPack longFull = PcdFlatPack(100, "", PcdCodedLines(manyFull, 2048, kPcdCode));

  PcdTestPack longCode = PcdFlatPack();
  // Length byte 16 asks for a 17-bit code, one more than the longest allowed.
  longCode.midTable = std::string("\0\x10\x80\0\x05", 5);
  PcdTestPack pastSector = PcdFlatPack();
  // Two full tables take 2 * 1025 = 2050 bytes, two more than the sector holds.
  pastSector.fullTables =
      std::string(1, '\xFF') + std::string(4 * 256, '\0') + std::string(1, '\xFF') + std::string(4 * 256, '\0');
  PcdTestPack noEntry = PcdFlatPack();
  {
    // The line's codes: 11111 matches no entry of the table.
    PcdBitWriter writer;
    writer.Header(0, 7);
    writer.Put(0x1F, 5);
    writer.Header(0, 1024);
    noEntry.midLines = writer.Finish();
  }
  PcdTestPack strayBits = PcdFlatPack();
  {
    // One entry for +10 coded 10000 whose stored field has a stray low bit.
    strayBits.midTable = std::string("\x01\0\0\0\0\x04\x80\x01\x0A", 9);
    // The entry's length byte 4 gives a 5-bit code, but its stored field is 8001. The bits taken
    // from the stream are masked to five and can never equal a code with a bit set below them, so
    // 10000 finds no match.
    PcdBitWriter writer;
    writer.Header(0, 7);
    writer.Put(0x10, 5);
    writer.Header(0, 1024);
    strayBits.midLines = writer.Finish();
  }

  // The 4Base table stands in sector 388 and its lines start at 389. The first cut therefore
  // leaves 796,672 + 4,000 = 800,672 bytes, still enough for the full level to be tried.
  const struct {
    const char* what;
    std::string bytes;
    int32_t code;
  } cases[] = {
      {"data ending inside the 4Base lines", longMid.Bytes().substr(0, 389 * 2048 + 4000), 1},
      {"data ending inside the 16Base lines",
       longFull.Bytes().substr(0, (PcdFullTableSector(longFull) + 2) * 2048 + 3000), 1},
      {"code length byte 16", longCode.Bytes(), 4},
      {"tables past their sector", pastSector.Bytes(), 4},
      {"a line one code short", PcdFlatPack(100, PcdRawMidLines(1535, 0, 0)).Bytes(), 6},
      {"a line number above the height", PcdFlatPack(100, PcdRawMidLines(1536, 0, 0, 0, 1030)).Bytes(), 7},
      {"the tag 1", PcdFlatPack(100, PcdRawMidLines(1536, 0, 0, 1)).Bytes(), 8},
      {"two codes too many", PcdFlatPack(100, PcdRawMidLines(1538, 0, 0)).Bytes(), 9},
      {"bits matching no entry", noEntry.Bytes(), 10},
      {"an entry with stray bits beyond its length", strayBits.Bytes(), 10},
      {"one stray bit before the first mark", PcdFlatPack(100, PcdRawMidLines(1536, 0, 1)).Bytes(), 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A shorter pack would be read at the Base level, and the coded lines under test would never
    // be reached.
    ASSERT_GT(c.bytes.size(), 800000u);
    ZcShellCapture shell;
    const PcdRead read = ReadPcdPack(c.bytes);
    EXPECT_FALSE(read.answer);
    // A decoding error answers false but still leaves an image, already at its full size.
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, 3072);
    EXPECT_EQ(height, 2048);
    // Nothing was converted: the image stays 0.
    EXPECT_EQ(PcdPixelAt(*read.Image(), 1500, 1000), PcdTestPixel{});
    EXPECT_EQ(read.info->imageSize.x, 0);
    ExpectOnePcdAlert(shell, c.code);
  }
}

TEST(PcdResidualTest, The16BaseTablesFollowTheSectorWhere4BaseEnded) {
  PcdSwitchesScope switches;
  PcdDecoderSwitches().offsetTrace = true;
  // 211 lines of +1 (965 bytes each) and the end header take the 4Base
  // lines to the last bytes of sector 488: the 16Base tables stand at 501.
  std::vector<PcdTestLine> lines;
  for (uint32_t line = 0; line < 211; ++line) {
    PcdTestLine coded = PcdLumaLine(line, 1536);
    for (int32_t x = 0; x < 1536; ++x) coded.changes.push_back({x, 1});
    lines.push_back(coded);
  }
  PcdTestPack pack = PcdFlatPack(100, PcdCodedLines(lines, 1024, kPcdCode),
                                 PcdCodedLines({PcdLumaLine(6, 3072, {{50, 10}})}, 2048, kPcdCode));
  // The 4Base data ends at sector 489 and the next tables stand 12 sectors on. The position thus
  // depends on how long the coded lines are, which is why so many are written.
  ASSERT_EQ(PcdFullTableSector(pack), 501u);
  PcdDecodeHarness harness(pack.Bytes());
  ZcShellCapture shell;
  testing::internal::CaptureStderr();
  // The result is kept and checked after the capture has ended, so no ASSERT can leave the test
  // with stderr still captured.
  const int32_t error = harness.DecodeImagePack();
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(error, ERR_NONE);
  EXPECT_EQ(trace, "File-Offset:  1001472 =    f4800 (hex) = 489 (sec)\n");
  // Luma 100 gains 1 from 4Base, which doubling leaves at 101, and 10 more at column 50 from
  // 16Base. The 111 shows that the second set of tables and lines was found at the right place.
  EXPECT_EQ(harness.Luma(50, 6), 111);
  EXPECT_EQ(harness.Luma(51, 6), 101);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(PcdResidualTest, LinesNotEndingOnASectorRaiseError13) {
  // 4Base lines of +1 everywhere run past the file's end at 1,000,000
  // bytes; the tolerant reader ends them there, off a sector boundary.
  PcdSwitchesScope switches;
  PcdDecoderSwitches().tolerance = true;
  std::vector<PcdTestLine> lines;
  for (uint32_t line = 0; line < 230; ++line) {
    PcdTestLine coded = PcdLumaLine(line, 1536);
    for (int32_t x = 0; x < 1536; ++x) coded.changes.push_back({x, 1});
    lines.push_back(coded);
  }
  // 1,000,000 is 488 * 2048 + 576, so the data stops 576 bytes into a sector.
  const std::string bytes = PcdFlatPack(100, PcdCodedLines(lines, 1024, kPcdCode)).Bytes().substr(0, 1000000);
  ZcShellCapture shell;
  testing::internal::CaptureStderr();
  const PcdRead read = ReadPcdPack(bytes);
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  // Only the first 15 characters are compared; more trace may follow them.
  EXPECT_EQ(trace.substr(0, 15), "Read PCD_Error\n");
  ExpectOnePcdAlert(shell, 13);
}

// --- The full level through the reader ---------------------------------------------------------

TEST(PcdFullReadTest, APackAboveTheLimitReadsAtFullSizeTonedByBaseQuarter) {
  for (const uint8_t orientation : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    PcdTestPack pack = PcdFlatPack();
    pack.orientation = orientation;
    const std::string bytes = pack.Bytes();
    ASSERT_GT(bytes.size(), 800000u);
    ZcShellCapture shell;
    const PcdRead read = ReadPcdPack(bytes);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, orientation == 1 ? 2048 : 3072);
    EXPECT_EQ(height, orientation == 1 ? 3072 : 2048);
    // Luma 100 converts to 381: black 200 (the cap), white 530.
    const auto level = static_cast<uint16_t>((381 - 200) * 65535.0 / 330);
    // The level is 181 * 65535 / 330 = 35944.95, cut to 35944 by the cast. All three channels
    // share it because the chroma is neutral. The first and last pixels are checked so that a
    // picture filled short would show.
    EXPECT_EQ(PcdPixelAt(*read.Image(), 0, 0), (PcdTestPixel{level, level, level}));
    EXPECT_EQ(PcdPixelAt(*read.Image(), width - 1, height - 1), (PcdTestPixel{level, level, level}));
    EXPECT_EQ(read.info->imageSize.x, 0);  // the info changes for a Base read only
    EXPECT_TRUE(shell.Shown().empty());
  }
}

// Under region texts the full-level picture is the window (aligned by 8),
// its pixels those of the whole picture there, turned with the picture.
TEST(PcdFullReadTest, ARegionReadGivesThePictureOfTheWindow) {
  PcdTestPack pack = PcdFlatPack();
  for (int32_t y = 0; y < 512; ++y) {
    // One column changes the luma by 7 and one row by 3, modulo 120, so a window shifted by a
    // sample would not match.
    for (int32_t x = 0; x < 768; ++x) pack.base.Luma(x, y) = static_cast<uint8_t>(60 + (x * 7 + y * 3) % 120);
  }
  // Full-size (300, 205) lies inside the window, at (44, 21) of the part, so the comparison covers
  // a coded difference too.
  pack.fullLines = PcdCodedLines({PcdLumaLine(205, 3072, {{300, 10}})}, 2048, kPcdCode);
  for (const uint8_t orientation : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    pack.orientation = orientation;
    const std::string bytes = pack.Bytes();
    const PcdRead whole = ReadPcdPack(bytes);
    ASSERT_TRUE(whole.answer);
    // Made after the whole picture is read and undone at the end of each pass, so the next pass
    // reads its whole picture without a region.
    PcdSwitchesScope switches;
    PcdDecoderSwitches().columnRegion = "260+100";
    PcdDecoderSwitches().rowRegion = "190+40";
    const PcdRead part = ReadPcdPack(bytes);
    EXPECT_TRUE(part.answer);
    ASSERT_NE(part.Image(), nullptr);
    int32_t width = 0, height = 0;
    part.Image()->GetSize(width, height);
    // Columns 256 to 359, rows 184 to 231.
    EXPECT_EQ(width, orientation == 1 ? 48 : 104);
    EXPECT_EQ(height, orientation == 1 ? 104 : 48);
    // The turned picture is checked by its size alone, which must have its sides swapped.
    if (orientation == 0) {
      // Inside the window's last row and column, which the doubling leaves
      // without neighbours.
      for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 96; ++x) {
          ASSERT_EQ(PcdPixelAt(*part.Image(), x, y), PcdPixelAt(*whole.Image(), 256 + x, 184 + y)) << x << "," << y;
        }
      }
    }
  }
}

// The plainLevel switch reads a small pack at its Base/4 or Base/16 level,
// converted and toned as Base would be; a pack that ends before that level is
// refused.
TEST(PcdFullReadTest, ThePlainLevelSwitchReadsTheBaseQuarterOrSixteenthLevel) {
  const PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 200, 156, 137);
  // The offsets are sectors 23 and 4. With chroma at half size the levels take 72 and 18 sectors,
  // so they end at sectors 95 and 22, ahead of the Base level at 96, and placing one leaves the
  // flat Base untouched.
  const struct {
    int32_t switchValue;
    int32_t width, height;
    size_t offset;
  } cases[] = {{4, 384, 256, 47104}, {16, 192, 128, 8192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switchValue);
    PcdTestPlanes level = PcdTestPlanes::Flat(c.width, c.height, 100, 156, 137);
    for (int32_t y = 0; y < c.height; ++y) {
      for (int32_t x = 0; x < c.width; ++x) level.Luma(x, y) = static_cast<uint8_t>(60 + (x * 5 + y) % 140);
    }
    std::string pack = PcdImagePackWithBase(base, 0);
    PcdPlaceAt(pack, c.offset, PcdPlainLevel(level));
    PcdSwitchesScope switches;
    PcdDecoderSwitches().plainLevel = c.switchValue;
    const PcdRead read = ReadPcdPack(pack);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    // The level's own samples, not Base's flat 200: luma 60 at (0, 0), 195
    // at (27, 0).
    EXPECT_LT(PcdPixelAt(*read.Image(), 0, 0).red, PcdPixelAt(*read.Image(), 27, 0).red);
    // A plain level fills in the info's size as a Base read does, unlike the full level.
    EXPECT_EQ(read.info->imageSize.x, c.width);

    ZcShellCapture shell;
    // Cut exactly where the level starts, the pack has none of its samples. No image comes back,
    // unlike an error in the coded lines, and code 1 means that no alert is expected.
    const PcdRead cut = ReadPcdPack(pack.substr(0, c.offset));
    EXPECT_FALSE(cut.answer);
    EXPECT_EQ(cut.Image(), nullptr);
    ExpectOnePcdAlert(shell, 1);
  }
}

// --- Overview packs ------------------------------------------------------------------------------

TEST(PcdOverviewTest, ThumbnailsStandTenToARow) {
  // Thumbnail i: luma 60 + i.
  std::vector<PcdTestPlanes> thumbnails;
  // Each thumbnail has its own grey, so one placed in the wrong cell shows.
  for (int32_t i = 0; i < 100; ++i) {
    thumbnails.push_back(PcdTestPlanes::Flat(192, 128, static_cast<uint8_t>(60 + i), 156, 137));
  }
  const std::vector<PcdTestPlanes> three(thumbnails.begin(), thumbnails.begin() + 3);
  std::string turned = PcdOverviewPack(3, three);
  PcdPlaceAt(turned, 3586, std::string(1, '\x01'));
  // A thumbnail takes 192 * 128 * 1.5 = 36,864 bytes, or 18 sectors, and the first starts at
  // sector 5. Two of them fill 36 sectors, so the last case stops 1000 bytes into the third. The
  // sheet has 100 cells, which limits the case that lists 150.
  const struct {
    const char* what;
    std::string bytes;
    bool whole;
    int32_t placed;
  } cases[] = {
      {"none listed", PcdOverviewPack(0, three), true, 0},
      {"three", PcdOverviewPack(3, three), true, 3},
      {"three with an orientation byte", turned, true, 3},
      {"150 listed, 100 placed", PcdOverviewPack(150, thumbnails), true, 100},
      {"data ending inside thumbnail 2", PcdOverviewPack(3, three).substr(0, (5 + 36) * 2048 + 1000), false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const PcdRead read = ReadPcdPack(c.bytes, true);
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1280);
    for (int32_t i = 0; i < 100; ++i) {
      const int32_t left = (i % 10) * 192;
      const int32_t top = (i / 10) * 128;
      // Cells past the placed ones stay zero, and so does that of the thumbnail whose data was
      // cut.
      const PcdTestPixel expected = i < c.placed ? PcdToned(60 + i, 156, 137) : PcdTestPixel{};
      // The opposite corners of a cell catch a thumbnail that is shifted or reaches into its
      // neighbour.
      EXPECT_EQ(PcdPixelAt(*read.Image(), left, top), expected) << i;
      EXPECT_EQ(PcdPixelAt(*read.Image(), left + 191, top + 127), expected) << i;
    }
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(PcdOverviewTest, ThumbnailsAreToneAndOrientationFree) {
  // A marker at a thumbnail's top-right: never turned.
  PcdTestPlanes thumbnail = PcdTestPlanes::Flat(192, 128, 100, 156, 137);
  thumbnail.Luma(191, 0) = 200;
  std::string bytes = PcdOverviewPack(1, {thumbnail});
  // Any turn would carry the bright sample away from the top right, so finding it at (191, 0)
  // shows that the orientation bits were left out of account.
  PcdPlaceAt(bytes, 3586, std::string(1, '\x03'));
  const PcdRead read = ReadPcdPack(bytes, true);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(PcdPixelAt(*read.Image(), 191, 0), PcdToned(200, 156, 137));
  EXPECT_EQ(PcdPixelAt(*read.Image(), 0, 0), PcdToned(100, 156, 137));
}

// --- The decoder's settings ----------------------------------------------------------------------

TEST(PcdSwitchTest, NeutralFillGivesTheNeutralPicture) {
  PcdSwitchesScope switches;
  PcdDecoderSwitches().neutralFill = true;
  // Luma 200 and the +10 that would land on (40, 14) are there to be overridden: the picture has
  // to be luma 128 with neutral chroma at all three points.
  PcdTestPack pack = PcdFlatPack(200, PcdCodedLines({PcdLumaLine(7, 1536, {{20, 10}})}, 1024, kPcdCode));
  PcdDecodeHarness harness(pack.Bytes());
  ASSERT_EQ(harness.DecodeImagePack(), ERR_NONE);
  for (const auto& at : {std::pair<int32_t, int32_t>{40, 14}, {0, 0}, {3071, 2047}}) {
    EXPECT_EQ(PcdPixelAt(harness.Target(), at.first, at.second), PcdToned(128, 156, 137));
  }
}

TEST(PcdSwitchTest, TheTolerantReaderTracesAndRecovers) {
  // Each pack's 4Base lines; the decoding ends without an error.
  PcdBitWriter shortLine;  // line 7 one code short, then line 8
  shortLine.Header(0, 7);
  shortLine.Codes(std::vector<int32_t>(1535, 0), kPcdCode);
  shortLine.Header(0, 8);
  shortLine.Codes(std::vector<int32_t>(1536, 0), kPcdCode);
  shortLine.Header(0, 1024);
  PcdBitWriter farLine;  // line number 5000, then line 9
  farLine.Header(0, 5000);
  farLine.Codes(std::vector<int32_t>(1536, 0), kPcdCode);
  farLine.Header(0, 9);
  farLine.Codes(std::vector<int32_t>(1536, 0), kPcdCode);
  farLine.Header(0, 1024);

  // Pixel (40, 14) comes from 4Base sample (20, 7). It is 110 only for the tag 1 line, whose +10
  // must survive the reinterpretation; the other packs code nothing but zeros, so they stay at
  // 100.
  const struct {
    const char* what;
    std::string midLines;
    std::string trace;
    uint8_t lumaAt40x14;
  } cases[] = {
      {"a line one code short", shortLine.Finish(), "Line 8 in Luma Channel : wrong length of last line (1535)\n", 100},
      {"line number 5000", farLine.Finish(), "Wrong line number 5000, ignoring line\nSynchron mark found Line 9\n",
       100},
      {"tag 1", PcdCodedLines({PcdTestLine{1, 7, 1536, {{20, 10}}}}, 1024, kPcdCode),
       "Abnormal line tag in 7, interpreting as Luma tag\n", 110},
      {"a stray bit before the first mark", PcdRawMidLines(1536, 0, 1),
       "Image does not start with synchron mark, seeking...\nSynchron mark found Line 7\n", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PcdSwitchesScope switches;
    PcdDecoderSwitches().tolerance = true;
    ZcShellCapture shell;
    PcdDecodeHarness harness(PcdFlatPack(100, c.midLines).Bytes());
    testing::internal::CaptureStderr();
    const int32_t error = harness.DecodeImagePack();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.trace);
    EXPECT_EQ(error, ERR_NONE);
    EXPECT_EQ(harness.Luma(40, 14), c.lumaAt40x14);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(PcdSwitchTest, TheTolerantReaderStillRaisesErrors2And12) {
  PcdSwitchesScope switches;
  PcdDecoderSwitches().tolerance = true;
  PcdTestPack pack = PcdFlatPack(100, PcdCodedLines({PcdLumaLine(7, 1536)}, 1024, kPcdCode));
  PcdDecodeHarness harness(pack.Bytes());
  ZcCodecPCD& codec = harness.Codec();
  PcdRegion region;
  ASSERT_EQ(ZcCodecPCD::BuildRegion(&region, 3072, 2048, -8), ERR_NONE);
  codec.SeekSector(388);
  // The lines cannot be decoded without their table, so it is read first, and both blocks below
  // use it. Each block has its own capture, since one alert is expected from each.
  ASSERT_EQ(codec.ReadHuffTables(1), ERR_NONE);
  {
    ZcShellCapture shell;
    codec.SeekSector(389);
    EXPECT_EQ(codec.ReadResiduals(region, -2, nullptr, nullptr, nullptr, false), ERR_NO_LUMA_PLANE);
    ExpectOnePcdAlert(shell, 12);
  }
  {
    ZcShellCapture shell;
    // At -2 the region is 1536 x 1024, so a 100 x 100 plane does not fit it, however tolerant the
    // reader is.
    ASSERT_EQ(codec.AllocatePlane(&codec.lumaPlane, 100, 100), ERR_NONE);
    codec.lumaPlane.width = codec.lumaPlane.height = 100;  // not the level's size
    codec.SeekSector(389);
    EXPECT_EQ(codec.ReadResiduals(region, -2, &codec.lumaPlane, nullptr, nullptr, false), ERR_GEOMETRY);
    ExpectOnePcdAlert(shell, 2);
  }
}

TEST(PcdSwitchTest, RegionTextsGiveAlignedWindows) {
  // A text is start+length or start-end, in samples or as fractions of the axis. The start goes
  // down and the end up to a multiple of 8: 100+200 runs from 100 to 300, widened to 96 and 304,
  // so the length is 208 and the remainder 100 - 96 = 4. 0.25+0.5 of 3072 is 768 and 1536, aligned
  // already. 0+3073 runs one past the axis.
  const struct {
    const char* text;
    ERRORS error;
    int32_t start = 0, length = 0, remainder = 0, requested = 0;
  } cases[] = {
      {"100+200", ERR_NONE, 96, 208, 4, 200},
      {"0.25+0.5", ERR_NONE, 768, 1536, 0, 1536},
      {"100-300", ERR_NONE, 96, 208, 4, 200},
      {"0+3072", ERR_NONE, 0, 3072, 0, 3072},
      {"10+0", ERR_REGION_SPEC},
      {"+5", ERR_REGION_SPEC},
      {"5", ERR_REGION_SPEC},
      {"1.+3", ERR_REGION_SPEC},
      {"1.5+1", ERR_REGION_SPEC},
      {"0+3073", ERR_REGION_SPEC},
      {"1+2x", ERR_REGION_SPEC},
      {"99999999999+1", ERR_REGION_SPEC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZcShellCapture shell;
    // -1 is no valid result, so an expected 0 can only come from the call.
    int32_t start = -1, length = -1, remainder = -1, requested = -1;
    EXPECT_EQ(ZcCodecPCD::ParseRegionAxis(c.text, 3072, &start, &length, &remainder, &requested, -8), c.error);
    if (c.error == ERR_NONE) {
      EXPECT_EQ(start, c.start);
      EXPECT_EQ(length, c.length);
      EXPECT_EQ(remainder, c.remainder);
      EXPECT_EQ(requested, c.requested);
      EXPECT_TRUE(shell.Shown().empty());
    } else {
      ExpectOnePcdAlert(shell, 16);
    }
  }

  PcdSwitchesScope switches;
  // A column text with no row text beside it is refused.
  PcdDecoderSwitches().columnRegion = "100+200";
  ZcShellCapture shell;
  PcdRegion region;
  EXPECT_EQ(ZcCodecPCD::BuildRegion(&region, 3072, 2048, -8), ERR_REGION_SPEC);
  ExpectOnePcdAlert(shell, 16);
}

TEST(PcdSwitchTest, ARegionDecodingGivesTheRegionOfTheWholeDecoding) {
  // A picture that changes everywhere, and differences on lines inside and
  // outside the window.
  PcdTestPack pack = PcdFlatPack();
  for (int32_t y = 0; y < 512; ++y) {
    for (int32_t x = 0; x < 768; ++x) pack.base.Luma(x, y) = static_cast<uint8_t>(60 + (x * 7 + y * 3) % 120);
  }
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 384; ++x) pack.base.Chroma1(x, y) = static_cast<uint8_t>(120 + (x + y) % 60);
  }
  pack.midLines = PcdCodedLines({PcdLumaLine(100, 1536, {{150, 10}, {10, -5}})}, 1024, kPcdCode);
  pack.fullLines =
      PcdCodedLines({PcdLumaLine(205, 3072, {{300, 10}}), PcdTestLine{2, 206, 1536, {{152, -5}}}}, 2048, kPcdCode);
  const std::string bytes = pack.Bytes();
  PcdDecodeHarness whole(bytes);
  ASSERT_EQ(whole.DecodeImagePack(), ERR_NONE);

  // The whole picture is decoded before this point, as the region settings would otherwise cut it
  // too.
  PcdSwitchesScope switches;
  PcdDecoderSwitches().columnRegion = "260+100";
  PcdDecoderSwitches().rowRegion = "190+40";
  PcdDecodeHarness part(bytes);
  ASSERT_EQ(part.DecodeImagePack(), ERR_NONE);
  // Columns 256 to 359, rows 184 to 231 (aligned by 8); the doubling at
  // the window's right and lower edges has no neighbours, so those rows and
  // columns are left out.
  EXPECT_EQ(part.Codec().lumaPlane.width, 104u);
  EXPECT_EQ(part.Codec().lumaPlane.height, 48u);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 96; ++x) {
      ASSERT_EQ(PcdPixelAt(part.Target(), x, y), PcdPixelAt(whole.Target(), 256 + x, 184 + y)) << x << "," << y;
    }
  }
}

TEST(PcdSwitchTest, LumaOnlyDecodesGreyWithoutChromaPlanes) {
  PcdTestPack pack = PcdFlatPack(150);
  // Chroma 200 would tint the picture if it were used. The expected grey, and the two planes left
  // without a block, show that it is not.
  for (uint8_t& sample : pack.base.chroma1) sample = 200;
  PcdDecodeHarness harness(pack.Bytes(), 0, true);
  ASSERT_EQ(harness.DecodeImagePack(), ERR_NONE);
  EXPECT_EQ(harness.Codec().chroma1Plane.block, nullptr);
  EXPECT_EQ(harness.Codec().chroma2Plane.block, nullptr);
  EXPECT_EQ(PcdPixelAt(harness.Target(), 0, 0), PcdToned(150, 156, 137));
  EXPECT_EQ(PcdPixelAt(harness.Target(), 3071, 2047), PcdToned(150, 156, 137));
}

// --- Damage --------------------------------------------------------------------------------

TEST(PcdDamageTest, AnOverviewPackReadsToACleanEnd) {
  std::vector<PcdTestPlanes> thumbnails;
  // Luma 90, 110 and 130, with chroma off the neutral pair, so that the thumbnails have some
  // colour.
  for (int32_t i = 0; i < 3; ++i) thumbnails.push_back(PcdTestPlanes::Flat(192, 128, 90 + 20 * i, 150, 140));
  RunDamageTest("overview.pcd", PcdOverviewPack(3, thumbnails), DamageSpan{4096, 60});
}

TEST(PcdDamageTest, ACodedPackReadsToACleanEnd) {
  // Both coded levels carry a real difference, one in luma and one in chroma, so the damage test
  // starts from a pack that uses tables and lines of each.
  PcdTestPack pack = PcdFlatPack(100, PcdCodedLines({PcdLumaLine(7, 1536, {{20, 10}})}, 1024, kPcdCode),
                                 PcdCodedLines({PcdTestLine{3, 4, 1536, {{30, -5}}}}, 2048, kPcdCode));
  RunDamageTest("coded.pcd", pack.Bytes(), DamageSpan{4096, 20});
}

}  // namespace
