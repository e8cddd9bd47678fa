// The Photo CD codec: identification and the codec object, the colour
// conversion and tone curves, and the Base-level reader on packs built in
// memory (orientation, the size limit, data that end early).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/PcdColour.h"
#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcCodecList.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/more/PcdTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

// A stream of the start of an image pack: seven 0xFF bytes and `mark` at
// byte 2048, `size` bytes in all.
std::string PcdImagePackHead(const std::string& lead, const std::string& mark, size_t size = 4096) {
  // The lead goes at the start of the stream, whatever its bytes are, so callers can also build
  // heads that must be refused.
  std::string bytes = lead;
  PcdPlaceAt(bytes, 2048, mark);
  // Pads with zeros or cuts. A mark of seven bytes at 2048 ends at 2055, so a size of 2054 removes
  // its last byte.
  bytes.resize(size, '\0');
  return bytes;
}

struct PcdIdentifyAnswer {
  bool accepted = false;
  bool overviewPack = false;
  std::string className;
  uint32_t code = 0;
};

PcdIdentifyAnswer IdentifyPcd(ZcCodecPCD& codec, const std::string& bytes) {
  std::string copy = bytes;
  // The stream works on this copy's memory, so the copy has to stay alive and unchanged in length
  // while the stream is used.
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  // Neither this text nor the code 7 is a real answer, so finding them afterwards shows that a
  // refusal wrote to neither output.
  ZcString className("untouched");
  uint32_t code = 7;
  PcdIdentifyAnswer answer;
  answer.accepted = codec.Identify(stream, className, code);
  answer.overviewPack = codec.overviewPack;
  answer.className = className.Std();
  answer.code = code;
  // Checked on every call, accepted or refused: identification must leave the stream at its start
  // for whoever reads it next.
  EXPECT_EQ(stream.Tell(), 0u);
  return answer;
}

// --- Identification and the codec object ---------------------------------------------------

TEST(PcdCodecTest, IdentifiesImagePacksAndOverviewPacksByTheirSignatures) {
  const std::string ff7(7, '\xFF');
  // In the case with the 0xFF start the literal is split in two because C and D are hex digits and
  // would otherwise be taken into the escape.
  const struct {
    const char* what;
    std::string bytes;
    bool accepted;
    bool overview;
  } cases[] = {
      {"image pack", PcdImagePackHead(ff7, "PCD_IPI"), true, false},
      {"image pack of exactly 2055 bytes", PcdImagePackHead(ff7, "PCD_IPI", 2055), true, false},
      {"image pack cut before its mark ends", PcdImagePackHead(ff7, "PCD_IPI", 2054), false, false},
      {"six 0xFF only", PcdImagePackHead(std::string(6, '\xFF'), "PCD_IPI"), false, false},
      {"mark after other leading bytes", PcdImagePackHead("ABCDEFG", "PCD_IPI"), false, false},
      {"other mark", PcdImagePackHead(ff7, "PCD_IPX"), false, false},
      {"overview pack", "PCD_OPA", true, true},
      {"overview pack, image mark at 2048 too", PcdImagePackHead("PCD_OPA", "PCD_IPI"), true, true},
      {"overview signature's seventh byte", "PCD_OPB", false, false},
      {"overview signature in lower case", "pcd_opa", false, false},
      {"0xFF start never tested for the overview",
       PcdImagePackHead("\xFF"
                        "CD_OPA",
                        ""),
       false, false},
      {"empty", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new codec for each case, since overviewPack outlives a refusal and could otherwise carry
    // over from the case before.
    ZcCodecPCD codec;
    const PcdIdentifyAnswer answer = IdentifyPcd(codec, c.bytes);
    EXPECT_EQ(answer.accepted, c.accepted);
    EXPECT_EQ(answer.className, c.accepted ? "ZcImage" : "untouched");
    EXPECT_EQ(answer.code, c.accepted ? 0x50434420u : 7u);
    // After a refusal the flag tells nothing about the stream just looked at, so it is compared
    // for accepted streams only.
    if (c.accepted) {
      EXPECT_EQ(answer.overviewPack, c.overview);
    }
  }
}

TEST(PcdCodecTest, ARefusalLeavesWhatAnAcceptanceFoundAndCopiesCarryIt) {
  ZcCodecPCD prototype;
  ASSERT_TRUE(IdentifyPcd(prototype, "PCD_OPA").accepted);
  EXPECT_TRUE(prototype.overviewPack);
  // The refused stream does not reset the flag, so it still describes the last pack accepted.
  EXPECT_FALSE(IdentifyPcd(prototype, "PCD_OPB").accepted);
  EXPECT_TRUE(prototype.overviewPack);

  // CreateInstance hands over an object with one reference, which Adopt takes without adding
  // another; the count of 1 below confirms it.
  auto copy = ZcPtr<ZcCodec>::Adopt(prototype.CreateInstance());
  auto* pcd = dynamic_cast<ZcCodecPCD*>(copy.Get());
  ASSERT_NE(pcd, nullptr);
  EXPECT_TRUE(pcd->overviewPack);
  EXPECT_EQ(pcd->RefCount(), 1u);
  EXPECT_TRUE(pcd->InstanceName().Std().empty());

  // A later image pack on the prototype does not reach the copy made.
  ASSERT_TRUE(IdentifyPcd(prototype, PcdImagePackHead(std::string(7, '\xFF'), "PCD_IPI")).accepted);
  EXPECT_FALSE(prototype.overviewPack);
  EXPECT_TRUE(pcd->overviewPack);
}

TEST(PcdCodecTest, CopiesCarryEveryMember) {
  ZcCodecPCD codec;
  codec.lumaOnly = true;
  codec.rotation = 3;
  // Index 1599 is the last entry that the tone functions use, so a copy that stopped short would
  // be caught.
  codec.toneTable[1599] = 4321;
  codec.lumaTarget = &codec.lumaPlane;
  codec.lumaPlane.stride = 12;
  auto copy = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  auto* pcd = dynamic_cast<ZcCodecPCD*>(copy.Get());
  ASSERT_NE(pcd, nullptr);
  EXPECT_TRUE(pcd->lumaOnly);
  EXPECT_EQ(pcd->rotation, 3);
  EXPECT_EQ(pcd->toneTable[1599], 4321);
  // The pointer is copied as it stands, so the copy's lumaTarget refers to the plane of the
  // original and not to its own. It must not be followed through the copy once the original is
  // gone.
  EXPECT_EQ(pcd->lumaTarget, &codec.lumaPlane);
  EXPECT_EQ(pcd->lumaPlane.stride, 12);
  EXPECT_TRUE(pcd->NeedsFreshInstance());
}

class PcdLayoutTexts : public ZcDefaultShellServices {
 public:
  // Answers for the codec's own code only and gives the fallback for any other, as a translated
  // layout would for texts it lacks.
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    return id == ZcFourCC("PCD ") ? ZcString("PhotoCD") : fallback;
  }
};

TEST(PcdCodecTest, OfferedForOpeningImagesOnly) {
  ZcCodecPCD codec;
  EXPECT_EQ(codec.GetType(), 0x50434420u);
  EXPECT_EQ(codec.ClassName().Std(), "ZcCodecPCD");
  EXPECT_EQ(codec.GetClassName().Std(), "ZcCodecPCD");
  // True asks for the types offered when saving, and there are none because the codec cannot
  // write.
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  const CodecFileTypes types = codec.GetFileTypes(false);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].displayName.Std(), "Photo CD");
  EXPECT_EQ(types[0].extension.Std(), "pcd");
  EXPECT_EQ(types[0].typeCode, ZcFourCC("PCD "));
  EXPECT_EQ(types[0].fileCode, ZcFourCC("PCD "));
  // The extension listed is in lower case, so this also shows that case is ignored.
  EXPECT_TRUE(codec.MatchesExtension(ZcString("PCD"), false));

  for (const char* name : {"ZcImage", "ZcImageList", "ZcAnyClass", "zcimage"}) {
    // Both flags start opposite to what is expected, so each must be set by the call. They are set
    // for refused class names too: the flags speak of the codec, the return value of the class.
    bool canOpen = false;
    bool canSave = true;
    EXPECT_EQ(codec.AcceptsClass(ZcString(name), &canOpen, &canSave), std::string(name) == "ZcImage") << name;
    EXPECT_TRUE(canOpen) << name;
    EXPECT_FALSE(canSave) << name;
  }
  // Either output may be left out by passing null.
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), nullptr, nullptr));

  PcdLayoutTexts layout;
  // The previous services are kept and installed again below, because layout is local and the
  // global pointer would otherwise outlive it.
  ZcShellServices* previous = InstallShellServices(&layout);
  EXPECT_EQ(codec.TypeDescription().Std(), "PhotoCD");
  InstallShellServices(previous);
}

TEST(PcdCodecTest, WriteRefusesWithoutWritingAByte) {
  CodecChoiceScope program;
  ZcCodecPCD codec;
  ZcMemoryStream stream;
  stream.Open();
  // Turned to big-endian beforehand so that the last check can show Write setting the byte order
  // even though it refuses.
  stream.SetLittleEndian(false);
  auto image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb48Pixel>(4, 2));
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_TRUE(stream.IsLittleEndian());
}

TEST(PcdCodecTest, TheProgramStartsOnePrototype) {
  CodecChoiceScope program;
  int32_t prototypes = 0;
  for (uint32_t i = 0; i < GetCodecList().Count(); ++i) {
    // The comparison adds 1 for each match, so a second registration would give 2.
    prototypes += GetCodecList().At(i)->ClassName().Std() == "ZcCodecPCD";
  }
  EXPECT_EQ(prototypes, 1);
  EXPECT_NE(GetClassRegistry().Lookup(ZcString("ZcCodecPCD")), nullptr);
}

// --- Conversion and tone curves ----------------------------------------------------------

TEST(PcdColourTest, ConvertsSamplesToTheConvertedScale) {
  // Chroma 156 and 137 are neutral, so the three channels come out equal there, from 100 at luma 0
  // to 818 at luma 255. Results are not limited at this stage, and strong chroma can take them
  // below zero, as with -535.
  const struct {
    int32_t y, c1, c2;
    int32_t red, green, blue;
  } cases[] = {
      {0, 156, 137, 100, 100, 100},   {160, 156, 137, 550, 550, 550}, {255, 156, 137, 818, 818, 818},
      {100, 156, 137, 381, 381, 381}, {0, 255, 0, -263, 206, 503},    {0, 0, 255, 412, 64, -535},
  };
  for (const auto& c : cases) {
    const PcdRgb rgb = YccToRgb(c.y, c.c1, c.c2);
    EXPECT_EQ(rgb.red, c.red) << c.y << " " << c.c1 << " " << c.c2;
    EXPECT_EQ(rgb.green, c.green) << c.y << " " << c.c1 << " " << c.c2;
    EXPECT_EQ(rgb.blue, c.blue) << c.y << " " << c.c1 << " " << c.c2;
  }
  // The limiting happens here instead: anything below 0 goes to entry 0 and anything above 1599 to
  // entry 1599, which keeps every index inside the table.
  EXPECT_EQ(PcdToneIndex(-535), 0);
  EXPECT_EQ(PcdToneIndex(1600), 1599);
}

TEST(PcdColourTest, TheFixedCurveRunsFrom100To550) {
  uint16_t table[kPcdToneEntries];
  FillDefaultToneTable(table);
  // Between the ends the level is (entry - 100) * 65535 / 450 with the fraction cut off: entry 101
  // gives 145.6, stored as 145, and entry 325 gives 32767.5, stored as 32767.
  const struct {
    int32_t entry;
    uint16_t level;
  } cases[] = {{0, 0}, {100, 0}, {101, 145}, {325, 32767}, {549, 65389}, {550, 65535}, {1599, 65535}};
  for (const auto& c : cases) EXPECT_EQ(table[c.entry], c.level) << c.entry;
}

TEST(PcdColourTest, HistogramPointsAndTheirLimits) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, uint32_t>> bins;
    int32_t black, white;
  };
  // Counting up in the first case gives 1, 3 and then 4 at bin 6, the first count above 3, so
  // black is 6. Counting down gives 2 at bin 1000 and 3 at bin 900, so white is 900. The other
  // cases reach the limits: black is held between 1 and 200, and white is at least 530.
  const Case cases[] = {
      // T = 600: the black point passes 3, the white point 2.
      {"crafted", {{0, 1}, {5, 2}, {6, 1}, {300, 593}, {900, 1}, {1000, 2}}, 6, 900},
      {"all in bin 0", {{0, 90}}, 1, 530},
      {"black above 200, white at the top", {{250, 50}, {1599, 50}}, 200, 1599},
      {"white below 530 raised", {{120, 100}, {400, 100}}, 120, 530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uint32_t histogram[kPcdToneEntries] = {};
    for (const auto& bin : c.bins) histogram[bin.first] = bin.second;
    const PcdTonePoints points = TonePointsFromHistogram(histogram);
    EXPECT_EQ(points.black, c.black);
    EXPECT_EQ(points.white, c.white);
    uint16_t table[kPcdToneEntries];
    FillToneTable(table, points);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[points.black], 0);
    EXPECT_EQ(table[points.white], 65535);
    EXPECT_EQ(table[1599], 65535);
    // Checks the straight line between the points. For the first case the middle is 453, and 447 *
    // 65535 / 894 gives 32767 once the fraction is dropped.
    const int32_t middle = (points.black + points.white) / 2;
    EXPECT_EQ(table[middle], static_cast<uint16_t>((middle - points.black) * 65535.0 / (points.white - points.black)));
  }
}

TEST(PcdColourTest, OrientationPlacesPixelsByTheTable) {
  // The source is 6 wide and 3 high. Rotation 1 sends (x, y) to (y, 5 - x), so the top-left pixel
  // lands at (0, 5) and the top-right one at (0, 0). Rotation 5 gives the same as 1, since only
  // its two lowest bits count.
  const struct {
    int32_t rotation;
    PcdPosition topLeft, topRight;
  } cases[] = {
      {0, {0, 0}, {5, 0}}, {1, {0, 5}, {0, 0}}, {2, {5, 2}, {0, 2}}, {3, {2, 0}, {2, 5}}, {5, {0, 5}, {0, 0}},
  };
  for (const auto& c : cases) {
    const PcdPosition topLeft = PcdOrientedPosition(c.rotation, 0, 0, 6, 3);
    const PcdPosition topRight = PcdOrientedPosition(c.rotation, 5, 0, 6, 3);
    EXPECT_EQ(topLeft.x, c.topLeft.x) << c.rotation;
    EXPECT_EQ(topLeft.y, c.topLeft.y) << c.rotation;
    EXPECT_EQ(topRight.x, c.topRight.x) << c.rotation;
    EXPECT_EQ(topRight.y, c.topRight.y) << c.rotation;
  }
}

TEST(PcdColourTest, RowPlacementLandsEachPixelWhereTheTablePutsIt) {
  // Rows are written by their first target and a step: every pixel of every
  // row must land where the pixel rule places it, for each turn.
  constexpr int64_t kRowBytes = 100;
  // Six bytes are three 16-bit samples. The row length of 100 is more than six pixels need, so
  // confusing the row step with the pixel step cannot give the right offset by chance.
  constexpr int64_t kPixelBytes = 6;
  for (const int32_t rotation : {0, 1, 2, 3, 6}) {
    for (int32_t y = 0; y < 3; ++y) {
      const PcdRowPlacement row = PcdOrientedRow(rotation, y, 6, 3, kRowBytes, kPixelBytes);
      for (int32_t x = 0; x < 6; ++x) {
        const PcdPosition at = PcdOrientedPosition(rotation, x, y, 6, 3);
        // For rotation 1, a source row becomes a column read upwards: it starts at 500 + 6 * y and
        // each further pixel lies 100 bytes earlier, so the step can be negative.
        EXPECT_EQ(row.first + x * row.step, at.y * kRowBytes + at.x * kPixelBytes)
            << "rotation " << rotation << " at (" << x << ", " << y << ")";
      }
    }
  }
}

// --- The Base level ---------------------------------------------------------------------

TEST(PcdBaseReadTest, NeutralGreysToneByTheirOwnHistogram) {
  // Half the picture luma 100 (381), half 160 (550): black point 200 (the
  // cap), white point 550.
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 100, 156, 137);
  // Only the lower half is brightened; the upper 256 rows keep luma 100.
  for (int32_t y = 256; y < 512; ++y) {
    for (int32_t x = 0; x < 768; ++x) base.Luma(x, y) = 160;
  }
  ZcShellCapture shell;
  const PcdRead read = ReadPcdPack(PcdImagePackWithBase(base, 0));
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  int32_t width = 0, height = 0;
  read.Image()->GetSize(width, height);
  EXPECT_EQ(width, 768);
  EXPECT_EQ(height, 512);
  // Works out to 33890: the converted value 381 lies 181 above black, on a span of 350 up to
  // white.
  const uint16_t dark = static_cast<uint16_t>((381 - 200) * 65535.0 / 350);
  EXPECT_EQ(PcdPixelAt(*read.Image(), 10, 10), (PcdTestPixel{dark, dark, dark}));
  EXPECT_EQ(PcdPixelAt(*read.Image(), 767, 511), (PcdTestPixel{65535, 65535, 65535}));
  EXPECT_EQ(read.info->imageSize.x, 768);
  EXPECT_EQ(read.info->imageSize.y, 512);
  EXPECT_EQ(read.info->frameCount, 1);
  EXPECT_FALSE(read.info->isSequence);
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(PcdBaseReadTest, FarChromaOnBlackTonesToZero) {
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 160, 156, 137);
  // Chroma is stored at half the width and height, so these 16 by 16 luma samples cover the same
  // area as the 8 by 8 chroma samples set below.
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) base.Luma(x, y) = 0;
  }
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) base.Chroma1(x, y) = 0, base.Chroma2(x, y) = 255;
  }
  const PcdRead read = ReadPcdPack(PcdImagePackWithBase(base, 0));
  ASSERT_NE(read.Image(), nullptr);
  // Red 412, green 64, blue -535 against black 200 (the cap) and white
  // 550: blue counts in bin 0 and tones to 0.
  const PcdTestPixel pixel = PcdPixelAt(*read.Image(), 3, 3);
  // About 39695. Green, at 64, also lies below the black point of 200 and therefore ends at 0 as
  // well.
  EXPECT_EQ(pixel.red, static_cast<uint16_t>((412 - 200) * 65535.0 / 350));
  EXPECT_EQ(pixel.green, 0);
  EXPECT_EQ(pixel.blue, 0);
}

TEST(PcdBaseReadTest, OrientationTurnsTheLevel) {
  // A bright marker at the level's top-right pixel.
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 80, 156, 137);
  // A single bright pixel is enough to tell the turns apart, because each of the four puts this
  // corner in a different place.
  base.Luma(767, 0) = 220;
  // The expected corners follow the pixel rule on the 768 by 512 level: 0x01 sends (767, 0) to (0,
  // 0) and 0x03 sends it to (511, 767). Only the two lowest bits of the byte turn the picture, so
  // 0x05 acts as 0x01 and 0xFC as 0x00.
  const struct {
    uint8_t byte;
    int32_t width, height;
    int32_t x, y;
  } cases[] = {
      {0x00, 768, 512, 767, 0}, {0x01, 512, 768, 0, 0},     {0x05, 512, 768, 0, 0},
      {0x02, 768, 512, 0, 511}, {0x03, 512, 768, 511, 767}, {0xFC, 768, 512, 767, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const PcdRead read = ReadPcdPack(PcdImagePackWithBase(base, c.byte));
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(read.info->imageSize.x, c.width);
    EXPECT_EQ(PcdPixelAt(*read.Image(), c.x, c.y).green, 65535);
    // The background must stay below full level, or the check on the marker would pass wherever
    // the marker had landed.
    EXPECT_LT(PcdPixelAt(*read.Image(), width / 2, height / 2).green, 65535);
  }
}

TEST(PcdBaseReadTest, ThePackSizeChoosesTheLevel) {
  const PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 120, 156, 137);
  // The limit is inclusive: a pack of exactly 800000 bytes is still read at the Base size.
  const PcdRead atLimit = ReadPcdPack(PcdImagePackWithBase(base, 0, 800000));
  EXPECT_TRUE(atLimit.answer);
  ASSERT_NE(atLimit.Image(), nullptr);
  int32_t width = 0, height = 0;
  atLimit.Image()->GetSize(width, height);
  EXPECT_EQ(width, 768);
  EXPECT_EQ(height, 512);

  // One byte more: the full size, decoded through the coded levels, which
  // this pack lacks (its 4Base lines do not start at a mark).
  ZcShellCapture shell;
  const PcdRead aboveLimit = ReadPcdPack(PcdImagePackWithBase(base, 0, 800001));
  EXPECT_FALSE(aboveLimit.answer);
  // A false answer does not mean that there is no image: it was already created at four times the
  // Base size each way when decoding failed, so callers have to look at both.
  ASSERT_NE(aboveLimit.Image(), nullptr);
  aboveLimit.Image()->GetSize(width, height);
  EXPECT_EQ(width, 3072);
  EXPECT_EQ(height, 2048);
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Problem reading PCD file 11");
}

TEST(PcdBaseReadTest, DataEndingInsideTheLevelStopTheConversion) {
  // Luma 100 above, 160 below, in every row group read: black 200, white 550.
  PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 100, 156, 137);
  // Dark and bright rows alternate, so each row group holds as much of one as of the other.
  // However early the data end, the converted rows then give the same black and white points.
  for (int32_t x = 0; x < 768; ++x) {
    for (int32_t y = 0; y < 512; y += 2) base.Luma(x, y + 1) = 160;
  }
  // One group carries two luma rows of 768 bytes and two chroma rows of 384, which is 2304 bytes
  // for two picture rows.
  const size_t groupBytes = 3 * 768;
  // The level starts at byte 196608. Ten whole groups after it give 20 rows, and the 700 bytes of
  // an eleventh add none, because a group is converted only when it is complete.
  const struct {
    const char* what;
    size_t size;
    int32_t rowsConverted;
  } cases[] = {
      {"after row group 9", 196608 + 10 * groupBytes, 20},
      {"inside row group 10", 196608 + 10 * groupBytes + 700, 20},
      {"inside the first row group", 196608 + 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    const PcdRead read = ReadPcdPack(PcdImagePackWithBase(base, 0, c.size));
    EXPECT_FALSE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 512);
    if (c.rowsConverted > 0) {
      // The histogram holds the rows converted only.
      const uint16_t dark = static_cast<uint16_t>((381 - 200) * 65535.0 / 350);
      // With 20 rows converted these are rows 18 and 19, the dark and the bright row of the last
      // complete group.
      EXPECT_EQ(PcdPixelAt(*read.Image(), 5, c.rowsConverted - 2).red, dark);
      EXPECT_EQ(PcdPixelAt(*read.Image(), 5, c.rowsConverted - 1).red, 65535);
    }
    // From the first row not converted down to the bottom of the picture, the pixels keep their
    // starting value.
    for (const int32_t y : {c.rowsConverted, c.rowsConverted + 1, 511}) {
      EXPECT_EQ(PcdPixelAt(*read.Image(), 700, y), PcdTestPixel{}) << y;
    }
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(PcdBaseReadTest, DataEndingBeforeTheLevelAreRefused) {
  const PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 100, 156, 137);
  // The last size ends exactly where the level begins, so not one byte of it is there and no image
  // is made. One byte more, as in the test before, already gives an image without converted rows.
  for (const size_t size : {size_t{2055}, size_t{3587}, size_t{3588}, size_t{196608}}) {
    SCOPED_TRACE(size);
    ZcShellCapture shell;
    const PcdRead read = ReadPcdPack(PcdImagePackWithBase(base, 0, size));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, nullptr);
    // The size is not reported either, so the information does not describe a picture that was
    // never created.
    EXPECT_EQ(read.info->imageSize.x, 0);
    // A cut pack says nothing of its own: "No picture could be read from
    // it", as of every reader's cut file.
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(PcdBaseReadTest, TheCodecChoiceReadsAPack) {
  const PcdTestPlanes base = PcdTestPlanes::Flat(768, 512, 160, 156, 137);
  CodecChoiceScope program;
  // The name does not end in the codec's extension, so the pack has to be recognised by its
  // content. The orientation byte of 1 turns the level, which is why 512 by 768 is expected.
  const CodecReadResult read = ReadThroughCodecChoice(PcdImagePackWithBase(base, 1), "picture.bin");
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  int32_t width = 0, height = 0;
  read.Image()->GetSize(width, height);
  EXPECT_EQ(width, 512);
  EXPECT_EQ(height, 768);
}

}  // namespace
