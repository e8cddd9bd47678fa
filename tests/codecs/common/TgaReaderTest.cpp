// The Targa codec object and reader: identification by header, the file
// types, the corpus of other programs' files, and hand-built files for the
// row order, alpha, 16-bit pixels, packets, aspect ratios and short data.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/common/ZcCodecTga.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcSizeGuard.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/TgaTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/support/TestSupport.h"

namespace {

std::string TgaRgb(int blue, int green, int red) { return TgaBytes({blue, green, red}); }

CodecReadResult ReadTga(const std::string& bytes) { return ReadThroughCodecChoice(bytes, "test.tga"); }

// --- Identification and the codec object -----------------------------------

bool Identifies(const std::string& bytes, ZcString& className, uint32_t& code) {
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.Open();
  stream.Seek(3);
  ZcCodecTga codec;
  const bool answer = codec.Identify(stream, className, code);
  EXPECT_EQ(stream.Tell(), 3u) << "Identify moved the stream";
  return answer;
}

TEST(TgaCodecTest, IdentifyJudgesTheHeaderAlone) {
  struct Case {
    const char* name;
    TgaSpec spec;
    bool accepted;
  };
  const auto spec = [](int idLength, int mapType, int type, int firstIndex, int depth) {
    TgaSpec s;
    s.idLength = idLength;
    s.colourMapType = mapType;
    s.imageType = type;
    s.firstIndex = firstIndex;
    s.depth = depth;
    s.data = std::string(60, '\0');
    return s;
  };
  const auto with = [](TgaSpec s, auto change) {
    change(s);
    return s;
  };
  const Case cases[] = {
      {"our writer's header", spec(0, 0, 10, 59, 24), true},
      {"our writer's header, 32 bits", spec(0, 0, 10, 59, 32), true},
      {"uncompressed true colour", spec(0, 0, 2, 0, 24), true},
      {"types 1 and 9 without a map", spec(0, 0, 1, 0, 8), true},
      {"type 9", spec(0, 0, 9, 0, 8), true},
      {"16 bits", spec(0, 0, 2, 0, 16), true},
      {"colour-map type 1", spec(0, 1, 1, 0, 8), true},
      {"colour-mapped run-length, first index 1", spec(0, 1, 9, 1, 8), true},
      {"colour-map type 1 on true colour", spec(0, 1, 2, 0, 24), true},
      {"colour-map type 2", spec(0, 2, 1, 0, 8), false},
      {"grey uncompressed", spec(0, 0, 3, 0, 8), true},
      {"grey run-length", spec(0, 0, 11, 0, 8), true},
      {"no image data", spec(0, 0, 0, 0, 24), false},
      // Types the format defines that the reader refuses by name.
      {"Huffman-coded type 32", spec(0, 0, 32, 0, 8), true},
      {"Huffman-coded quadtree type 33", spec(0, 0, 33, 0, 8), true},
      {"type 34", spec(0, 0, 34, 0, 8), false},
      {"ID of 41 bytes", spec(41, 0, 2, 0, 24), true},
      {"ID of 21 bytes (netpbm's file name)", spec(21, 0, 2, 0, 24), true},
      {"ID of 255 bytes", spec(255, 0, 2, 0, 24), true},
      {"first index 256 (low byte 0)", spec(0, 0, 2, 256, 24), true},
      {"first index 1 without a map", spec(0, 0, 2, 1, 24), false},
      {"depth 15", spec(0, 0, 2, 0, 15), true},
      // A depth the reader does not read (it refuses it by name) only
      // beside a picture's size and the map's fields as a writer leaves
      // them.
      {"depth 12", spec(0, 0, 2, 0, 12), true},
      {"1-bit grey (PIL's mode \"1\")", spec(0, 0, 3, 0, 1), true},
      {"depth 0", spec(0, 0, 3, 0, 0), false},
      {"depth 33", spec(0, 0, 2, 0, 33), false},
      {"depth 12, a map length without a map",
       with(spec(0, 0, 2, 0, 12), [](TgaSpec& s) { s.mapLength = 4; }), false},
      {"depth 12, width 0", with(spec(0, 0, 2, 0, 12), [](TgaSpec& s) { s.width = 0; }), false},
      {"depth 12 beside a map of 8-bit entries",
       with(spec(0, 1, 1, 0, 12), [](TgaSpec& s) { s.mapLength = 2, s.mapEntrySize = 8; }), false},
      {"depth 4 beside a map of 24-bit entries",
       with(spec(0, 1, 1, 0, 4), [](TgaSpec& s) { s.mapLength = 2, s.mapEntrySize = 24; }), true},
      {"depth 12, a map length 0 of 24-bit entries, no map",
       with(spec(0, 0, 2, 0, 12), [](TgaSpec& s) { s.mapEntrySize = 24; }), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(Identifies(MakeTga(c.spec), className, code), c.accepted);
    EXPECT_EQ(className.Std(), c.accepted ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.accepted ? ZcFourCC("TGA ") : 7u);
  }
}

TEST(TgaCodecTest, OfferedForOpeningOnlyAndNamedFromTheMessageTable) {
  ZcCodecTga codec;
  const CodecFileTypes open = codec.GetFileTypes(false);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0].displayName.Std(), "Targa");
  EXPECT_EQ(open[0].extension.Std(), "tga");
  EXPECT_EQ(open[0].typeCode, ZcFourCC("TGA "));
  EXPECT_EQ(open[0].fileCode, ZcFourCC("TARG"));
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  EXPECT_EQ(codec.GetType(), ZcFourCC("TGA "));

  bool canOpen = false;
  bool canSave = true;
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_FALSE(canSave);
  canOpen = false;
  canSave = true;
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcImageRgb24"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_FALSE(canSave);

  class Texts : public ZcDefaultShellServices {
   public:
    ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
      return id == ZcFourCC("TGA ") ? ZcString("Targa") : fallback;
    }
  } texts;
  ZcShellServices* previous = InstallShellServices(&texts);
  EXPECT_EQ(codec.TypeDescription().Std(), "Targa");
  InstallShellServices(previous);

  ZcPtr<ZcCodec> made = ZcPtr<ZcCodec>::Adopt(codec.CreateInstance());
  EXPECT_EQ(made->ClassName().Std(), "ZcCodecTga");
  ZcClassRegistrySnapshot keep;
  EXPECT_FALSE(ZcCodecTga::RegisterCreator(true));
  ZcPtr<ZcStreamable> byName = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcCodecTga")));
  ASSERT_TRUE(byName);
  EXPECT_NE(dynamic_cast<ZcCodecTga*>(byName.Get()), nullptr);
}

// --- The reader ----------------------------------------------------------------

TEST(TgaReaderTest, CorpusFilesOfOtherProgramsMatchTheirReferences) { RunCorpusTable("tga"); }

INSTANTIATE_TEST_SUITE_P(Tga, CorpusDamageTest, testing::ValuesIn(DamageTestFiles("tga")), DamageTestName);

// Descriptor bit 5 puts the first stored row at the top, bit 4 the first
// stored pixel of a row at the right; run-length packets follow the stored
// order across rows.
TEST(TgaReaderTest, TheDescriptorsOriginBitsSetTheRowOrderAndTheDirection) {
  CodecChoiceScope codecs;
  // Two rows of two pixels, stored 1, 2, 3, 4; in a run-length file the
  // last two as one packet that runs across the row end.
  const std::string raw = TgaRgb(1, 0, 0) + TgaRgb(2, 0, 0) + TgaRgb(3, 0, 0) + TgaRgb(4, 0, 0);
  const std::string packets = TgaBytes({0x01}) + TgaRgb(1, 0, 0) + TgaRgb(2, 0, 0) + TgaBytes({0x01}) +
                              TgaRgb(3, 0, 0) + TgaRgb(3, 0, 0);
  struct Case {
    const char* name;
    int descriptor;
    int imageType;
    std::vector<std::vector<int>> rowsTopFirst;  // the blue bytes
  };
  const Case cases[] = {
      {"bottom left", 0x00, 2, {{3, 4}, {1, 2}}},       {"bottom right", 0x10, 2, {{4, 3}, {2, 1}}},
      {"top left", 0x20, 2, {{1, 2}, {3, 4}}},          {"top right", 0x30, 2, {{2, 1}, {4, 3}}},
      {"bottom right, packets", 0x10, 10, {{3, 3}, {2, 1}}}, {"top right, packets", 0x30, 10, {{2, 1}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.imageType = c.imageType;
    spec.descriptor = c.descriptor;
    spec.data = c.imageType == 2 ? raw : packets;
    CodecReadResult read = ReadTga(MakeTga(spec));
    ASSERT_TRUE(read.answer);
    ZcImage* image = read.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetTypeName().Std(), "ZcImageRgb24");
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 2; ++x) EXPECT_TRUE(PixelIs(*image, x, y, {c.rowsTopFirst[y][x], 0, 0, 255}));
    }
  }
}

// A 32-bit pixel's fourth byte is alpha where the descriptor counts
// attribute bits, unless the extension area's attributes type calls it
// undefined data (1 or 2; its 0 is an area's unfilled zero beside them);
// without the count (as many writers, this program among them, store 32-bit
// pixels) it is alpha only where one of them is not 0.
TEST(TgaReaderTest, TheFourthByteIsAlphaAsTheDescriptorAndTheAttributesTypeSay) {
  CodecChoiceScope codecs;
  constexpr int kNoArea = -1;
  struct Case {
    const char* name;
    int descriptor;
    int attributesType;  // kNoArea: no extension area
    int secondAlpha;     // the second pixel's fourth byte (the first's is 0)
    int firstShown;
    int secondShown;
  };
  const Case cases[] = {
      {"no attribute bits, every fourth byte 0", 0, kNoArea, 0, 255, 255},
      {"no attribute bits, one fourth byte past 0", 0, kNoArea, 1, 0, 1},
      {"no attribute bits, attributes type 0 (this program's own files)", 0, 0, 128, 0, 128},
      {"8 attribute bits, every fourth byte 0", 8, kNoArea, 0, 0, 0},
      {"8 attribute bits, type 3 (alpha)", 8, 3, 0, 0, 0},
      {"8 attribute bits, type 4 (alpha multiplied in)", 8, 4, 128, 0, 128},
      {"8 attribute bits, type 0 (left unfilled)", 8, 0, 128, 0, 128},
      {"8 attribute bits, type 1 (data to ignore)", 8, 1, 128, 255, 255},
      {"8 attribute bits, type 2 (data to keep)", 8, 2, 128, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.width = 2;
    spec.depth = 32;
    spec.descriptor = c.descriptor;
    spec.data = TgaBytes({10, 20, 30, 0, 40, 50, 60, c.secondAlpha});
    const std::string file = c.attributesType == kNoArea
                                 ? MakeTga(spec)
                                 : WithExtensionArea(MakeTga(spec), 0, 0, "TRUEVISION-XFILE.", c.attributesType);
    CodecReadResult read = ReadTga(file);
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgba32");
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {10, 20, 30, c.firstShown}));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {40, 50, 60, c.secondShown}));
  }
}

// Bit 15 is never alpha, whatever attribute bits the descriptor counts (one,
// where MagickCore takes it as alpha): the picture is opaque.
TEST(TgaReaderTest, SixteenBitPixelsKeepTheirColourIn24Bits) {
  CodecChoiceScope codecs;
  for (const int attributeBits : {0, 1}) {
    SCOPED_TRACE(attributeBits);
    TgaSpec spec;
    spec.width = 3;
    spec.depth = 16;
    spec.descriptor = attributeBits;
    spec.data = TgaBytes({0x00, 0x7C,    // red only
                          0x00, 0xFC,    // red only, bit 15 set
                          0x10, 0x42});  // 16 in each channel
    CodecReadResult read = ReadTga(MakeTga(spec));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0, 0, 255, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, {132, 132, 132, 255}));
  }
}

TEST(TgaReaderTest, EightBitFilesStoreEachByteAsAGreyLevel) {
  CodecChoiceScope codecs;
  for (const int type : {3, 11}) {
    SCOPED_TRACE(type);
    TgaSpec spec;
    spec.imageType = type;
    spec.width = 4;
    spec.depth = 8;
    spec.data = type == 3 ? TgaBytes({5, 6, 7, 7}) : TgaBytes({0x01, 5, 6, 0x81, 7});
    CodecReadResult read = ReadTga(MakeTga(spec));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageGray8");
    for (int x = 0; x < 4; ++x) {
      const int grey = x < 2 ? 5 + x : 7;
      EXPECT_TRUE(PixelIs(*read.Image(), x, 0, {grey, grey, grey, 255})) << x;
    }
  }
}

// Run-length packets: 0x80 is one pixel, 0xFF 128 of them, raw 0x7F carries
// 128 pixels, and packets go on into the next row.
TEST(TgaReaderTest, PacketsOfEverySizeAndPacketsAcrossRows) {
  CodecChoiceScope codecs;
  std::string raw128 = TgaBytes({0x7F});
  for (int i = 0; i < 128; ++i) raw128 += TgaRgb(i, 1, 2);
  struct Case {
    const char* name;
    int width;
    int height;
    std::string data;
    std::vector<std::vector<int>> bluesTopFirst;
  };
  const Case cases[] = {
      {"0x80 is one pixel", 2, 1, TgaBytes({0x80, 9, 0, 0, 0x80, 8, 0, 0}), {{9, 8}}},
      {"0xFF repeats 128 times", 128, 1, TgaBytes({0xFF, 7, 0, 0}), {std::vector<int>(128, 7)}},
      {"a run from the bottom row into the top row", 3, 2, TgaBytes({0x83, 4, 0, 0, 0x01, 5, 0, 0, 6, 0, 0}),
       {{4, 5, 6}, {4, 4, 4}}},
      {"a raw packet across rows", 2, 2, TgaBytes({0x02, 1, 0, 0, 2, 0, 0, 3, 0, 0, 0x80, 4, 0, 0}),
       {{3, 4}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.imageType = 10;
    spec.width = c.width;
    spec.height = c.height;
    spec.data = c.data;
    CodecReadResult read = ReadTga(MakeTga(spec));
    ASSERT_NE(read.Image(), nullptr);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(read.Image()->GetPixelRgba32(x, y).blue, c.bluesTopFirst[y][x]) << x << ", " << y;
      }
    }
  }
  TgaSpec spec;
  spec.imageType = 10;
  spec.width = 128;
  spec.descriptor = 0x20;
  spec.data = raw128;
  CodecReadResult read = ReadTga(MakeTga(spec));
  ASSERT_NE(read.Image(), nullptr);
  for (int x = 0; x < 128; ++x) EXPECT_TRUE(PixelIs(*read.Image(), x, 0, {x, 1, 2, 255})) << x;
}

// The colour map is in the file only when the colour-map type says so (1):
// under type 0 its length and entry size name nothing, and the pixels start
// right after the image ID (MagickCore, stb_image and PIL read them there).
TEST(TgaReaderTest, TheImageIdAndAColourMapOfType1ArePassedOver) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int mapType;
    int mapLength;
    int mapEntrySize;
    std::string map;
  };
  const Case cases[] = {
      {"map type 1, 15-bit entries", 1, 3, 15, std::string(6, 'm')},
      {"map type 1, 58-bit entries", 1, 2, 58, std::string(16, 'm')},
      {"map type 0, its fields set", 0, 3, 15, ""},
      {"map type 0, a length of 1791", 0, 1791, 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.idLength = 41;
    spec.colourMapType = c.mapType;
    spec.mapLength = c.mapLength;
    spec.mapEntrySize = c.mapEntrySize;
    spec.data = std::string(41, 'i') + c.map + TgaRgb(11, 12, 13);
    CodecReadResult read = ReadTga(MakeTga(spec));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(read.answer);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {11, 12, 13, 255}));
  }
}

// Map entries of 24, 32 and 16 bits; pixel values count from the map's first
// index.
TEST(TgaReaderTest, ColourMappedPixelsTakeTheirMapsColours) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int type;
    int entrySize;
    std::string map;  // two entries, for values 2 and 3
    std::string pixels;
    Bgra two, three;
  };
  const Case cases[] = {
      {"24-bit entries", 1, 24, TgaRgb(10, 20, 30) + TgaRgb(40, 50, 60), TgaBytes({2, 3, 3, 2}), {10, 20, 30, 255},
       {40, 50, 60, 255}},
      {"32-bit entries keep their alpha", 1, 32, TgaBytes({10, 20, 30, 128, 40, 50, 60, 255}), TgaBytes({2, 3, 3, 2}),
       {10, 20, 30, 128}, {40, 50, 60, 255}},
      // 0x7C00 is red 31, 0x001F blue 31.
      {"16-bit entries", 1, 16, TgaBytes({0x00, 0x7C, 0x1F, 0x00}), TgaBytes({2, 3, 3, 2}), {0, 0, 255, 255},
       {255, 0, 0, 255}},
      {"run-length", 9, 24, TgaRgb(10, 20, 30) + TgaRgb(40, 50, 60), TgaBytes({0x01, 2, 3, 0x81, 3}),
       {10, 20, 30, 255}, {40, 50, 60, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.colourMapType = 1;
    spec.imageType = c.type;
    spec.firstIndex = 2;
    spec.mapLength = 2;
    spec.mapEntrySize = c.entrySize;
    spec.width = 4;
    spec.depth = 8;
    spec.descriptor = 0x20;
    spec.data = c.map + c.pixels;
    CodecReadResult read = ReadTga(MakeTga(spec));
    EXPECT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, c.two));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, c.three));
    EXPECT_TRUE(PixelIs(*read.Image(), 2, 0, c.three));
  }
}

// A 5-bit channel of a 15- or 16-bit pixel or map entry is widened by
// repeating its bits, v x 8 + v / 4 (31 is 255), within 1 of ImageMagick
// (v x 255 / 31 cut) and tgatoppm (rounded): every value in each channel,
// where rounding (3 is 25, 28 is 230) or a shift (31 is 248) differ.
TEST(TgaReaderTest, FiveBitChannelsWidenByRepeatingTheirBits) {
  CodecChoiceScope codecs;
  std::string values;  // the 32 levels in blue, green and red alike
  for (int v = 0; v < 32; ++v) values += TgaBytes({(v << 5 | v) & 0xFF, v << 2 | v >> 3});
  std::string indices;
  for (int v = 0; v < 32; ++v) indices += static_cast<char>(v);
  for (const int bits : {15, 16}) {
    for (const bool mapped : {false, true}) {
      SCOPED_TRACE(std::to_string(bits) + (mapped ? "-bit map entries" : "-bit pixels"));
      TgaSpec spec;
      spec.width = 32;
      spec.descriptor = 0x20;
      spec.depth = mapped ? 8 : bits;
      spec.data = mapped ? values + indices : values;
      if (mapped) {
        spec.colourMapType = 1;
        spec.imageType = 1;
        spec.mapLength = 32;
        spec.mapEntrySize = bits;
      }
      const CodecReadResult read = ReadTga(MakeTga(spec));
      ASSERT_NE(read.Image(), nullptr);
      for (int32_t v = 0; v < 32; ++v) {
        const auto level = static_cast<uint8_t>(v * 8 + v / 4);
        EXPECT_TRUE(PixelIs(*read.Image(), v, 0, {level, level, level, 255})) << v;
      }
    }
  }
}

// A 32-bit map entry's fourth byte is its alpha whatever the map's colours
// (as MagickCore and stb_image read it), 0 included, whatever attribute bits
// the descriptor counts. Before, a map of 256 entries that are a grey ramp
// became a grey picture without alpha: fourth bytes of 128 gave 255 there
// and 128 beside blue colours.
TEST(TgaReaderTest, AMapsFourthBytesAreAlphaWhateverItsColours) {
  CodecChoiceScope codecs;
  const auto grey = [](int i) { return TgaBytes({i, i, i}); };
  const auto blue = [](int i) { return TgaBytes({255, i, 0}); };
  for (const bool ramp : {true, false}) {
    for (const int fourth : {128, 0, 255}) {
      for (const int descriptor : {0x20, 0x28}) {
        SCOPED_TRACE(std::string(ramp ? "grey ramp" : "blue") + ", fourth bytes " + std::to_string(fourth) +
                     ", descriptor " + std::to_string(descriptor));
        TgaSpec spec;
        spec.colourMapType = 1;
        spec.imageType = 1;
        spec.mapLength = 256;
        spec.mapEntrySize = 32;
        spec.width = 4;
        spec.depth = 8;
        spec.descriptor = descriptor;
        for (int i = 0; i < 256; ++i) spec.data += (ramp ? grey(i) : blue(i)) + TgaBytes({fourth});
        spec.data += TgaBytes({0, 7, 128, 255});
        CodecReadResult read = ReadTga(MakeTga(spec));
        EXPECT_TRUE(read.answer);
        ASSERT_NE(read.Image(), nullptr);
        const int values[] = {0, 7, 128, 255};
        for (int32_t x = 0; x < 4; ++x) {
          const int v = values[x];
          const Bgra expected = ramp ? Bgra{v, v, v, fourth} : Bgra{255, v, 0, fourth};
          EXPECT_TRUE(PixelIs(*read.Image(), x, 0, expected)) << x;
        }
      }
    }
  }
}

// A pixel value the map does not reach (past its last entry, or before its
// first index) has no colour in the file: the pixel is left out (index 0,
// as the new picture holds it) and the picture is partial, never opaque
// black reported whole.
TEST(TgaReaderTest, ValuesOutsideTheMapAreLeftOutAndMakeThePicturePartial) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int type;
    int firstIndex;
    std::string pixels;  // four, the third the one to look at
    bool whole;
    int third;           // its index in the picture; -1: left out, transparent
  };
  const Case cases[] = {
      {"past the map", 1, 0, TgaBytes({0, 1, 5, 1}), false, -1},
      {"past a map from 2", 1, 2, TgaBytes({2, 3, 4, 3}), false, -1},
      {"before a map from 2", 1, 2, TgaBytes({2, 3, 1, 3}), false, -1},
      {"a map from 300, past every 8-bit value", 1, 300, TgaBytes({2, 3, 1, 3}), false, -1},
      {"run-length, a run past the map", 9, 0, TgaBytes({0x01, 0, 1, 0x81, 200}), false, -1},
      {"inside a map from 2", 1, 2, TgaBytes({2, 3, 3, 2}), true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.colourMapType = 1;
    spec.imageType = c.type;
    spec.firstIndex = c.firstIndex;
    spec.mapLength = 2;
    spec.mapEntrySize = 24;
    spec.width = 4;
    spec.depth = 8;
    spec.descriptor = 0x20;
    spec.data = TgaRgb(10, 20, 30) + TgaRgb(40, 50, 60) + c.pixels;
    CodecReadResult read = ReadTga(MakeTga(spec));
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    if (c.third < 0) {
      EXPECT_EQ(read.Image()->GetPixelRgba32(2, 0).alpha, 0);
      // The pixels the map gives stay opaque.
      if (c.firstIndex < 256) {
        EXPECT_EQ(read.Image()->GetPixelRgba32(1, 0).alpha, 255);
      }
      continue;
    }
    uint8_t third = 0xFF;
    read.Image()->GetChannelValue(&third, 2, 0, 0);
    EXPECT_EQ(third, c.third);
  }
}

// Layouts of a known image type that the reader does not decode are refused
// with its alert, never left to another codec or read as noise.
TEST(TgaReaderTest, UndecodedLayoutsAreRefusedWithTheAlert) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int mapType, type, depth, entrySize;
    const char* title;
    int descriptor = 0;
  };
  const Case cases[] = {
      {"mapped 16-bit pixels", 1, 1, 16, 24, "Targa file has an unsupported image type - 1, 16 bits"},
      {"mapped, 8-bit map entries", 1, 9, 8, 8, "Targa file has an unsupported image type - 9, 8 bits"},
      {"grey of 16 bits", 0, 3, 16, 0, "Targa file has an unsupported image type - 3, 16 bits"},
      // Indices without their colours (the references refuse them too).
      {"mapped without a map", 0, 1, 8, 0, "Targa file of colour-mapped pixels has no colour map"},
      {"mapped run-length without a map", 0, 9, 8, 0, "Targa file of colour-mapped pixels has no colour map"},
      // Rows stored interleaved (descriptor bits 6 and 7), two- and
      // four-way, and the value the format reserves.
      {"two-way interleaved rows", 0, 3, 8, 0, "Targa file with interleaved rows is not supported", 0x40},
      {"four-way interleaved rows", 0, 2, 24, 0, "Targa file with interleaved rows is not supported", 0x80},
      {"interleave 3", 1, 9, 8, 24, "Targa file with interleaved rows is not supported", 0xC0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.colourMapType = c.mapType;
    spec.imageType = c.type;
    spec.depth = c.depth;
    spec.descriptor = c.descriptor;
    spec.mapEntrySize = c.entrySize;
    spec.mapLength = c.mapType;
    spec.data = std::string(8, '\1');
    ZcShellCapture shell;
    CodecReadResult read = ReadTga(MakeTga(spec));
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.Image(), nullptr);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.title);
    EXPECT_EQ(shell.Shown()[0].kind, 1);
  }
}

// Every depth of every image type the format defines that the reader does
// not decode is refused with its type and bits named ("Targa file has an
// unsupported image type - 3, 1 bits", PIL's mode "1"), never left
// unrecognised: true colour of other than 8, 15, 16, 24 and 32 bits, grey
// and mapped pixels of other than 8, and the compressed types 32 and 33.
TEST(TgaReaderTest, EveryLayoutNotReadIsRefusedByItsTypeAndBits) {
  CodecChoiceScope codecs;
  for (const int type : {1, 2, 3, 9, 10, 11, 32, 33}) {
    const bool mapped = type == 1 || type == 9 || type == 32 || type == 33;
    for (int depth = 1; depth <= 32; ++depth) {
      const int plain = type > 8 && type < 32 ? type - 8 : type;
      const bool read = (plain == 2 && (depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32)) ||
                        ((plain == 1 || plain == 3) && depth == 8);
      if (read) continue;
      SCOPED_TRACE(testing::Message() << "type " << type << ", " << depth << " bits");
      TgaSpec spec;
      spec.colourMapType = mapped ? 1 : 0;
      spec.imageType = type;
      spec.width = 4;
      spec.height = 2;
      spec.depth = depth;
      spec.mapEntrySize = mapped ? 24 : 0;
      spec.mapLength = mapped ? 2 : 0;
      spec.data = std::string(mapped ? 6 : 0, '\x40') + std::string(4 * 2 * 4, '\1');
      ZcShellCapture shell;
      CodecReadResult result = ReadTga(MakeTga(spec));
      EXPECT_FALSE(result.answer);
      EXPECT_EQ(result.Image(), nullptr);
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), "Targa file has an unsupported image type - " + std::to_string(type) +
                                                  ", " + std::to_string(depth) + " bits");
    }
  }
}

TEST(TgaReaderTest, ShortDataLeavesTheRestOfTheImageZero) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    int type;
    int depth;
    std::string data;
    Bgra last;
  };
  const Case cases[] = {
      {"uncompressed", 2, 24, TgaRgb(1, 2, 3) + TgaBytes({4}), {0, 0, 0, 255}},
      {"a raw packet cut short", 10, 24, TgaBytes({0x03}) + TgaRgb(1, 2, 3), {0, 0, 0, 255}},
      {"a run without its pixel", 10, 24, TgaBytes({0x01}) + TgaRgb(1, 2, 3) + TgaRgb(1, 2, 3) + TgaBytes({0x81, 9}),
       {0, 0, 0, 255}},
      // Alpha seen, so the rest stays transparent black.
      {"32 bits", 10, 32, TgaBytes({0x80, 1, 2, 3, 4}), {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TgaSpec spec;
    spec.imageType = c.type;
    spec.depth = c.depth;
    spec.width = 2;
    spec.height = 2;
    spec.descriptor = 0x20;
    spec.data = c.data;
    CodecReadResult read = ReadTga(MakeTga(spec));
    EXPECT_FALSE(read.answer);  // a partial image, kept
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetPixelRgba32(0, 0).red, c.depth == 32 ? 3 : 3);
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, c.last));
  }
}

// A packet of one pixel's bytes and its header gives at most 128 pixels:
// a header whose data could not fill a quarter of its image at that rate
// (or, uncompressed, byte for byte) is refused before the image is made. A
// run-length file of one colour fills any image.
TEST(TgaReaderTest, AHeaderItsDataCannotFillIsRefusedBeforeTheImageIsMade) {
  CodecChoiceScope codecs;
  std::string runs;
  for (int k = 0; k < 2000 * 1000 / 128; ++k) runs += TgaBytes({0xFF, 7, 8, 9});
  const struct {
    const char* what;
    int type;
    std::string data;
    bool made;
  } cases[] = {
      {"uncompressed, a hundred pixels", 2, std::string(300, '\x40'), false},
      {"run-length, eight packets", 10, TgaBytes({0xFF, 7, 8, 9}) + std::string(28, '\x7F'), false},
      {"run-length packets of one colour over the whole image", 10, runs, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    TgaSpec spec;
    spec.imageType = c.type;
    spec.depth = 24;
    spec.width = 2000;
    spec.height = 1000;
    spec.data = c.data;
    const int64_t before = ZcAllowedAllocationTotal();
    const CodecReadResult read = ReadTga(MakeTga(spec));
    EXPECT_EQ(read.answer, c.made);
    if (c.made) {
      ASSERT_NE(read.Image(), nullptr);
      EXPECT_TRUE(PixelIs(*read.Image(), 1999, 999, Bgra{7, 8, 9, 255}));
      continue;
    }
    EXPECT_EQ(read.object, nullptr);
    EXPECT_LT(ZcAllowedAllocationTotal() - before, 64 * 1024);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), "Image allocation failure");
  }
}

TEST(TgaReaderTest, HeadersThatGiveNoImageLeaveTheResultAlone) {
  CodecChoiceScope codecs;
  TgaSpec spec;
  const std::string headerOnly = TgaHeader(spec);
  spec.width = 0;
  spec.data = TgaRgb(1, 2, 3);
  const std::string noWidth = MakeTga(spec);
  for (const std::string& bytes : {headerOnly, noWidth}) {
    std::string copy = bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcCodecTga codec;
    ZcPtr<ZcStreamable> result = ZcMake<ZcMemoryStream>();
    ZcStreamable* before = result.Get();
    ZcPtr<ZcStreamingInfo> info;
    EXPECT_FALSE(codec.Read(stream, result, info, nullptr));
    EXPECT_EQ(result.Get(), before);
  }
}

TEST(TgaReaderTest, TheAspectRatioBecomesTheResolution) {
  CodecChoiceScope codecs;
  struct Case {
    int width, height, numerator, denominator;
    float xRes, yRes;
  };
  const Case cases[] = {
      {2, 2, 1, 1, 10, 10},          {2, 2, 72, 72, 72, 72},       {2, 2, 5000, 1, 200, 200},
      {320, 400, 52, 88, 80, 133},   {320, 389, 52, 88, 52, 88},   {320, 420, 52, 88, 80, 133},
      {321, 400, 52, 88, 52, 88},    {2, 2, 19, 25, 19, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.numerator) + ":" + std::to_string(c.denominator) + " on " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    TgaSpec spec;
    spec.imageType = 10;
    spec.width = c.width;
    spec.height = c.height;
    for (int y = 0; y < c.height; ++y) {
      for (int left = c.width; left > 0; left -= 128) spec.data += TgaBytes({0x80 + std::min(left, 128) - 1, 1, 2, 3});
    }
    CodecReadResult read = ReadTga(WithExtensionArea(MakeTga(spec), c.numerator, c.denominator));
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetXRes(), c.xRes);
    EXPECT_EQ(read.Image()->GetYRes(), c.yRes);
  }
}

TEST(TgaReaderTest, OnlyTheExactSignatureWithAnOffsetMakesAFooter) {
  CodecChoiceScope codecs;
  TgaSpec spec;
  spec.data = TgaRgb(1, 2, 3);
  const float factoryResolution = ReadTga(MakeTga(spec)).Image()->GetXRes();
  struct Case {
    const char* name;
    std::string file;
    float xRes;
  };
  std::string zeroOffset = WithExtensionArea(MakeTga(spec), 72, 72);
  zeroOffset.replace(zeroOffset.size() - 26, 4, std::string(4, '\0'));
  const Case cases[] = {
      {"any two bytes after the 16 letters", WithExtensionArea(MakeTga(spec), 72, 72, "TRUEVISION-XFILEab"), 72},
      {"lower case", WithExtensionArea(MakeTga(spec), 72, 72, "truevision-xfile."), factoryResolution},
      {"aspect 0:1", WithExtensionArea(MakeTga(spec), 0, 1), factoryResolution},
      {"an offset of 0", zeroOffset, factoryResolution},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodecReadResult read = ReadTga(c.file);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetXRes(), c.xRes);
  }
}

TEST(TgaReaderTest, ProgressEvery32RowsAndTheStillImageResults) {
  CodecChoiceScope codecs;
  TgaSpec spec;
  spec.imageType = 10;
  spec.height = 70;
  for (int y = 0; y < 70; ++y) spec.data += TgaBytes({0x80, y, 0, 0});
  std::string bytes = MakeTga(spec);
  ZcMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  stream.Open();
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  ProgressProbe probe;
  ZcCodecTga codec;
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  EXPECT_TRUE(codec.Read(stream, result, info, manager.Get()));
  ASSERT_TRUE(result);
  EXPECT_EQ(manager->ReportCount(), 0u);
  EXPECT_EQ(probe.titles.front(), "Reading TGA");
  EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 32.0f / 70, 64.0f / 70}));
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->imageSize, ZcPoint(1, 70));
  EXPECT_EQ(info->frameRate, 30.0);
  EXPECT_FALSE(info->isSequence);
}

}  // namespace
