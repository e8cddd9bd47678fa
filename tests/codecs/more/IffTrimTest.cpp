// TRIM bodies ("MONO", "RGBT", "RGBA"): code blocks, the tiles and their
// prediction, the channels, the chunk step with its aspect rule, and damaged
// bodies. No program writes TRIM: every body is built here field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/ZcCodecIff.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFileStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/more/IffTestFiles.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

// Symbol table: a fill block of 2 (zigzag 1), so map[s] = s + 1 and
// delta[s] = zigzag(s + 1): delta[0] = -1, delta[1] = 1, delta[2] = -2,
// delta[3] = 2, delta[255] = 0.
const std::string kTable = IffBytesOf({0xF0, 0x02});
std::string Fill(int code) { return IffBytesOf({0xF0, code}); }

std::string TrimFile(int32_t width, int32_t height, const char* id, const std::string& body, int x = 0, int y = 0,
                     const std::string& after = "") {
  return IffForm(IffBmhd(IffHeader{width, height, 24, 0, 0, x, y}) + IffChunk(id, body, false) + after, "TRIM");
}

// --- Code blocks -------------------------------------------------------------------------

struct BlockCase {
  const char* what;
  std::string block;
  int32_t count;
  std::vector<uint8_t> codes;
  int32_t used;
};

TEST(IffTrimTest, CodeBlocksOfFillsAndUpToFourEscapeLevels) {
  const BlockCase cases[] = {
      {"fill 0xF0: two bytes", IffBytesOf({0xF0, 0x2A, 0xEE}), 3, {42, 42, 42}, 2},
      {"fill 0xF8: two bytes", IffBytesOf({0xF8, 0x07, 0xEE}), 2, {7, 7}, 2},
      {"fill 0xF3: the second header byte is read and ignored", IffBytesOf({0xF3, 0x99, 0x05, 0xEE}), 2, {5, 5}, 3},
      {"w1 = 8: every field a code, 255 too", IffBytesOf({0x80, 0xFF, 0x00, 0x7F}), 3, {255, 0, 127}, 4},
      // w1 = 3, w2 = 0 (no second byte): 111 escapes to the zero-width w2
      // (all ones too), w3 and w4 = 0: the code is 0 + base3 = 7.
      {"w1 = 3, w2 = 0: field 7 gives 7", IffBytesOf({0x30, 0b11101000}), 2, {7, 2}, 2},
      {"header 0x00: zeros, one byte loaded", IffBytesOf({0x00, 0xAB, 0xCD}), 5, {0, 0, 0, 0, 0}, 2},
      // w1 = 2 (base1 3), w2 = 2 (base2 6), w3 = 2 (base3 9), w4 = 4:
      // 01 -> 1; 11 10 -> 2 + 3; 11 11 00 -> 0 + 6; 11 11 11 0101 -> 5 + 9.
      {"four levels", IffBytesOf({0x22, 0x24, 0b01111011, 0b11001111, 0b11010100}), 4, {1, 5, 6, 14}, 5},
      // w1 = 1, w2 = 8: 0 -> 0; 1 then 8 bits 0xFF -> 255 + 1 = 0 (mod 256).
      {"w2 = 8 has no escape; sums wrap", IffBytesOf({0x18, 0b01111111, 0b11000000}), 2, {0, 0}, 3},
      // w1 = 0, w2 = 4, w3 = 8: every code escapes from w1; 1111 escapes
      // again to w3 (base2 = min(256, 0 + 15) = 15): 8 bits 0xF5 -> 245 + 15.
      {"base sums", IffBytesOf({0x04, 0x80, 0b11111111, 0b01010000}), 1, {4}, 4},
  };
  for (const BlockCase& c : cases) {
    ZcCodecIff codec;
    bool damaged = true;
    int32_t used = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.block.data());
    EXPECT_EQ(codec.ReadTrimCodeBlock(bytes, static_cast<int32_t>(c.block.size()), c.count, damaged, used), c.codes)
        << c.what;
    EXPECT_FALSE(damaged) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
  }
  // A nibble above 8 marks the body damaged; past the body's end every
  // load gives 0 and nothing beyond is read.
  ZcCodecIff codec;
  bool damaged = false;
  int32_t used = 0;
  const uint8_t twelve[] = {0xC0, 0x00};
  codec.ReadTrimCodeBlock(twelve, 2, 4, damaged, used);
  EXPECT_TRUE(damaged);
  const uint8_t cut[] = {0x80, 0x11};
  EXPECT_EQ(codec.ReadTrimCodeBlock(cut, 2, 3, damaged, used), (std::vector<uint8_t>{0x11, 0, 0}));
  EXPECT_FALSE(damaged);
}

// The secondary progress display, where a report begun while the reading
// report runs shows: its titles and positions.
class SecondaryProbe : public ZcEventRecipient {
 public:
  SecondaryProbe() {
    for (const ZcID code : {kTitle, kPosition}) ZcEventQue::Get()->AddRecipient(code, this, 5);
  }
  ~SecondaryProbe() override {
    for (const ZcID code : {kTitle, kPosition}) ZcEventQue::Get()->RemoveRecipient(code, this);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool) override {
    if (auto* text = ZcEventCast<ZcStringEventData>(payload); text && code == kTitle) {
      titles.push_back(text->text.StdCopy());
    }
    if (auto* value = ZcEventCast<ZcFloatEventData>(payload); value && code == kPosition) positions.push_back(value->value);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> titles;
  std::vector<float> positions;

 private:
  static constexpr ZcID kTitle = ZcFourCC("PGts");
  static constexpr ZcID kPosition = ZcFourCC("PRsc");
};

// --- Planes and channels ------------------------------------------------------------------

TEST(IffTrimTest, AOnePixelMonoBodyIsTheDeltaOfItsOneCode) {
  ZcShellCapture shell;
  const IffRead read = ReadIff(TrimFile(1, 1, "MONO", kTable + Fill(3)));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(read.answer);
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {2, 2, 2, 255}));  // delta[3] = 2
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(IffTrimTest, TilesOfSixteenPredictAcrossTileAndBandEdges) {
  ZcShellCapture shell;
  // 17 x 17: band 0 holds a 16 x 16 tile (+1 each) and a 1 x 16 tile (+2
  // each); band 1 a 16 x 1 tile (+1) and a 1 x 1 tile (-1).
  const std::string body = kTable + Fill(1) + Fill(3) + Fill(1) + Fill(0);
  const IffRead read = ReadIff(TrimFile(17, 17, "MONO", body));
  ASSERT_NE(read.Image(), nullptr);
  struct Expected {
    int32_t x, y, value;
  } expected[] = {
      {0, 0, 1},    // 0 + 1
      {15, 0, 16},  // left + 1
      {0, 15, 16},  // up + 1
      {15, 15, 31}, // the tie of left and up takes left
      {16, 0, 18},  // the first tile's last pixel + 2
      {16, 1, 20},  // left 17, up 18, corner 16: |L - C| < |U - C| takes up
      {16, 15, 48},
      {0, 16, 17},  // the band above + 1
      {15, 16, 32},
      {16, 16, 47},  // left 32, up 48, corner 31: up, then -1
  };
  for (const Expected& e : expected) EXPECT_TRUE(PixelIs(*read.Image(), e.x, e.y, {e.value, e.value, e.value, 255})) << e.x << "," << e.y;
}

TEST(IffTrimTest, ChannelsFollowTheChunkAndPlanesStartOnEvenOffsets) {
  ZcShellCapture shell;
  // Red's plane takes 5 bytes (a three-byte fill block), so one byte is
  // skipped before green's symbol table.
  const std::string red = kTable + IffBytesOf({0xF3, 0x99, 0x03}) + IffBytesOf({0x77});
  const std::string green = kTable + Fill(1);
  const std::string blue = kTable + Fill(0);
  const std::string alpha = kTable + Fill(2);
  struct Case {
    const char* id;
    std::string body;
    Bgra pixel;
  } cases[] = {
      {"RGBT", red + green + blue, {255, 1, 2, 255}},
      {"RGBA", red + green + blue + alpha, {255, 1, 2, 254}},
      {"MONO", red, {2, 2, 2, 255}},
  };
  for (const Case& c : cases) {
    const IffRead read = ReadIff(TrimFile(1, 1, c.id, c.body));
    ASSERT_NE(read.Image(), nullptr) << c.id;
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.pixel)) << c.id;
  }
  // Inside an ILBM form the same.
  const IffRead ilbm = ReadIff(IffForm(IffBmhd(IffHeader{1, 1, 24}) + IffChunk("RGBT", red + green + blue, false)));
  ASSERT_NE(ilbm.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*ilbm.Image(), 0, 0, {255, 1, 2, 255}));
}

TEST(IffTrimTest, LargeBodiesReportOneStepABandAndPlane) {
  ZcShellCapture shell;
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  for (const int32_t width : {1000, 1001}) {
    std::string body = kTable;
    const int32_t tiles = (width + 15) / 16 * ((1000 + 15) / 16);
    for (int32_t i = 0; i < tiles; ++i) body += Fill(255);
    SecondaryProbe probe;
    ZcCodecIff codec;
    const IffRead read = ReadIffWith(codec, TrimFile(width, 1000, "MONO", body), "big.iff", true, manager.Get());
    ASSERT_NE(read.Image(), nullptr);
    const auto trims = std::count(probe.titles.begin(), probe.titles.end(), "Loading TRIM");
    EXPECT_EQ(trims, width == 1001 ? 1 : 0);
    if (width == 1001) {
      // 63 steps, one a band: the last shows the whole.
      ASSERT_FALSE(probe.positions.empty());
      EXPECT_EQ(probe.positions.back(), 1.0f);
      EXPECT_EQ(probe.positions.size(), 64u);  // the start and 63 steps
    }
    EXPECT_EQ(manager->ReportCount(), 0u);
  }
}

// The planes are decoded into one block of a byte a pixel, held with the
// picture of four under the cap: 9000 x 9000 pixels, 81 MB beside 324 MB,
// are refused before the block is made, the picture left partial.
TEST(IffTrimTest, ThePlaneBlockIsHeldWithThePictureUnderTheCap) {
  const PictureClearLog log;
  ZcShellCapture shell;
  ZcCodecIff codec;
  // Enough bytes for the header's picture to pass the file's bound.
  const IffRead read = ReadIffWith(codec, TrimFile(9000, 9000, "MONO", kTable + std::string(80 * 1024, '\0')));
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_FALSE(read.answer);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "The picture is too large to show:");
  for (const PictureClearLog::Block& block : log.Cleared()) EXPECT_LT(block.size, 9000 * 9000);
}

// --- The chunk step ---------------------------------------------------------------------

TEST(IffTrimTest, TheChunkStepReadsNoPadAndGoesOnAfterItsBody) {
  const std::string anno = IffChunk("ANNO", "after");
  struct Case {
    const char* what;
    std::string file;
    bool decoded;
  } cases[] = {
      {"odd length 5, no pad byte",
       TrimFile(1, 1, "MONO", kTable + IffBytesOf({0xF3, 0x99, 0x03}), 0, 0, anno), true},
      // An empty body decodes as zeros: grey 0.
      {"length 0", TrimFile(1, 1, "MONO", "", 0, 0, anno), true},
      {"before the header: read and dropped",
       IffForm(IffChunk("MONO", kTable + Fill(3), false) + IffBmhd(IffHeader{1, 1, 24}) + anno, "TRIM"), false},
  };
  for (const Case& c : cases) {
    ZcShellCapture shell;
    const IffRead read = ReadIff(c.file, "/photos/trim.iff");
    ASSERT_NE(read.Image(), nullptr) << c.what;
    EXPECT_EQ(read.Image()->GetDescription().Std(), "after") << c.what;
    EXPECT_EQ(read.Image()->GetPixelRgba32(0, 0).green == 255, !c.decoded) << c.what;
    EXPECT_TRUE(shell.Shown().empty()) << c.what;
  }
}

TEST(IffTrimTest, EachBodyRunsTheBodyAspectRuleOnThePair) {
  struct Case {
    int32_t width, height, x, y;
    const char* path;
    float xRes, yRes;
  } cases[] = {
      {320, 200, 10, 11, "a.iff", 52.0f, 44.0f},
      {352, 440, 1, 1, "a.iff", 52.0f, 88.0f},
      {352, 440, 1, 1, "cat.iff", 52.0f, 88.0f},
      {352, 440, 1, 1, "CAT.iff", 100.0f, 100.0f},
      {640, 400, 10, 11, "a.iff", 52.0f, 44.0f},  // the header rule already gave (44, 52)
      {641, 400, 10, 11, "a.iff", 52.0f, 44.0f},  // the header rule keeps the pair; the body's row 3 gives (44, 52)
      {320, 200, 20, 44, "a.iff", 12.0f, 10.0f},
      {100, 100, 3, 5, "a.iff", 500.0f, 300.0f},
      {100, 100, 9, 10, "a.iff", 10.0f, 9.0f},
  };
  for (const Case& c : cases) {
    ZcShellCapture shell;
    // Fill blocks keep the body small whatever the size.
    std::string body = kTable;
    for (int32_t i = 0; i < (c.width + 15) / 16 * ((c.height + 15) / 16); ++i) body += Fill(255);
    const IffRead read = ReadIff(TrimFile(c.width, c.height, "MONO", body, c.x, c.y), c.path);
    ASSERT_NE(read.Image(), nullptr);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " (" + std::to_string(c.x) + ", " +
                 std::to_string(c.y) + ") " + c.path);
    EXPECT_EQ(read.Image()->GetXRes(), c.xRes);
    EXPECT_EQ(read.Image()->GetYRes(), c.yRes);
  }
  ZcShellCapture shell;
  // (0, 11): nothing stored, so a later "DPI " still counts; a second body
  // applies the rule again to the pair the first left.
  const std::string mono = IffChunk("MONO", kTable + Fill(255), false);
  IffRead read = ReadIff(TrimFile(1, 1, "MONO", kTable + Fill(255), 0, 11, IffChunk("DPI ", IffBe16(300) + IffBe16(150))));
  EXPECT_EQ(read.Image()->GetXRes(), 300.0f);
  read = ReadIff(TrimFile(1, 1, "MONO", kTable + Fill(255), 5, 6, mono));
  EXPECT_EQ(read.Image()->GetXRes(), 600.0f);
  EXPECT_EQ(read.Image()->GetYRes(), 500.0f);
}

// --- Damage --------------------------------------------------------------------------------

TEST(IffTrimTest, DamagedBodiesEndCleanlyWithoutAnAlertOfTheirOwn) {
  const std::string red = kTable + Fill(3);
  struct Case {
    const char* what;
    std::string file;
    bool answer;
    Bgra pixel;
  } cases[] = {
      // Each is partial: the body's codes run out, the file ends, no body
      // is read, a block is damaged.
      // Cut inside the 16 x 16 tile of a literal block: what is missing reads 0.
      {"cut inside a tile", TrimFile(2, 1, "MONO", kTable + IffBytesOf({0x80, 0x03})), false, {2, 2, 2, 255}},
      {"length beyond the file",
       IffForm(IffBmhd(IffHeader{1, 1, 24}) + IffChunkSized("RGBT", 5000, red), "TRIM"), false, {0, 0, 2, 255}},
      {"negative length", IffForm(IffBmhd(IffHeader{1, 1, 24}) + IffChunkSized("RGBT", -2, red), "TRIM"), false,
       {0, 255, 0, 255}},
      // Red decodes; green's table has a nibble of 12: green is 0, blue keeps its 0.
      {"nibble 12 in green", TrimFile(1, 1, "RGBT", red + IffBytesOf({0xC0, 0, 0, 0}) + kTable + Fill(5)), false,
       {0, 0, 2, 255}},
      {"every plane whole", TrimFile(1, 1, "RGBT", red + kTable + Fill(5) + kTable + Fill(7)), true, {4, 3, 2, 255}},
  };
  for (const Case& c : cases) {
    ZcShellCapture shell;
    ZcCodecIff codec;
    const IffRead read = ReadIffWith(codec, c.file, "/d/damaged.iff");
    ASSERT_NE(read.Image(), nullptr) << c.what;
    EXPECT_EQ(read.answer, c.answer) << c.what;
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.pixel)) << c.what;
    EXPECT_TRUE(shell.Shown().empty()) << c.what;
    EXPECT_FALSE(codec.HoldsReadBuffers());
  }
}

}  // namespace
