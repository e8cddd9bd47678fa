// The PPM reader: identification and the codec object, the header tokens
// (comments and whitespace between them, one delimiter after the maxval),
// the maxval mappings and the maxvals refused, the other netpbm forms
// refused by name, short data, progress, and the corpus of netpbm and
// ImageMagick files with its regressions.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/ZcProgressMgr.h"
#include "codecs/more/ZcCodecPPM.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/PixelChecks.h"
#include "tests/codecs/common/support/ProgressProbe.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

struct PpmRead {
  bool answer = false;
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  ZcImage* Image() const { return AsImage(object.Get()); }
};

PpmRead ReadPpm(const std::string& bytes, ZcProgressMgr* progress = nullptr,
                ZcPtr<ZcStreamable> before = ZcPtr<ZcStreamable>()) {
  PpmRead read;
  read.object = before;
  std::string copy = bytes;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  stream.SetPath(ZcString("picture.ppm"));
  stream.Open();
  ZcCodecPPM codec;
  read.answer = codec.Read(stream, read.object, read.info, progress);
  return read;
}

// The red samples of row 0.
std::vector<int> PpmReds(ZcImage& image) {
  int32_t width = 0, height = 0;
  image.GetSize(width, height);
  std::vector<int> reds;
  for (int32_t x = 0; x < width; ++x) reds.push_back(image.GetPixelRgba32(x, 0).red);
  return reds;
}

// The magic number is followed by whitespace as netpbm's readers take it
// (blank, TAB, CR, LF) or by a comment; any other byte (a vertical tab, a
// form feed, a letter) makes no netpbm file.
TEST(PpmCodecTest, IdentifiesTheNetpbmMagicNumbersAndTheWhitespaceOrCommentAfterThem) {
  const struct {
    std::string bytes;
    bool identified;
  } cases[] = {
      {"P6 2 1 255 ", true},  {"P6\n2 1\n255\n", true}, {"P6\r2 1 255 ", true},  {"P6\t2 1 255 ", true},
      {"P6#c\n2 1 255 ", true}, {"P6\v2 1 255 ", false}, {"P6\f2 1 255 ", false}, {"P6x2 1 255 ", false},
      {"P6", false},          {"P5 2 1 255 ", true},    {"P1\n", true},          {"P7\nWIDTH 2\n", true},
      {"P0 ", false},         {"P8 ", false},           {"p6 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string copy = c.bytes;
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    stream.Seek(1);
    ZcCodecPPM codec;
    ZcString className("untouched");
    uint32_t code = 7;
    EXPECT_EQ(codec.Identify(stream, className, code), c.identified);
    EXPECT_EQ(stream.Tell(), 1u);
    EXPECT_EQ(className.Std(), c.identified ? "ZcImage" : "untouched");
    EXPECT_EQ(code, c.identified ? ZcFourCC("PPM ") : 7u);
  }
  ZcCodecPPM codec;
  EXPECT_EQ(codec.GetType(), 0x50504D20u);
  ASSERT_EQ(codec.GetFileTypes(false).size(), 1u);
  EXPECT_EQ(codec.GetFileTypes(false)[0].displayName.Std(), "PPM");
  EXPECT_EQ(codec.GetFileTypes(false)[0].extension.Std(), "ppm");
  EXPECT_TRUE(codec.GetFileTypes(true).empty());
  bool canOpen = false;
  bool canSave = true;
  EXPECT_TRUE(codec.AcceptsClass(ZcString("ZcImage"), &canOpen, &canSave));
  EXPECT_TRUE(canOpen);
  EXPECT_FALSE(canSave);
  EXPECT_FALSE(codec.AcceptsClass(ZcString("ZcAnyClass"), nullptr, nullptr));
  ZcMemoryStream stream;
  stream.Open();
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, &codec, info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0);
}

TEST(PpmReadTest, TheTwoPixelFileInEveryHeaderForm) {
  CodecChoiceScope codecs;
  const std::string samples("\x0A\x14\x1E\x28\x32\x3C", 6);
  for (const char* header : {"P6\n2 1\n255\n", "P6 2 1 255 ", "P6\t2\t1\t255\t", "P6\r\n2 1\r\n255\n", "P6#c\n2 1 255 "}) {
    SCOPED_TRACE(header);
    const PpmRead read = ReadPpm(header + samples);
    ASSERT_TRUE(read.answer);
    ASSERT_NE(read.Image(), nullptr);
    // The codec choice claims each form.
    const CodecReadResult chosen = ReadThroughCodecChoice(header + samples, "picture");
    EXPECT_TRUE(chosen.answer);
    ASSERT_NE(chosen.Image(), nullptr);
    EXPECT_EQ(read.Image()->GetTypeName().Std(), "ZcImageRgb24");
    EXPECT_TRUE(PixelIs(*read.Image(), 0, 0, {30, 20, 10, 255}));
    EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {60, 50, 40, 255}));
    EXPECT_EQ(read.info->imageSize, ZcPoint(2, 1));
    EXPECT_EQ(read.info->frameCount, 1);
    EXPECT_EQ(read.info->frameRate, 30.0);
  }
}

TEST(PpmReadTest, HeaderTokensSkipCommentsAndWhitespaceAndTheMaxvalTakesOneDelimiter) {
  // Read: whole or partial, and row 0's reds; refused: the alert's title.
  const struct {
    const char* what;
    std::string bytes;
    std::string refusal;
    bool whole;
    std::vector<int> reds;
  } cases[] = {
      {"a comment line before the width",
       "P6\n# CREATOR: GIMP PNM Filter Version 1.1\n2 1\n255\n" + std::string(6, 'a'), "", true, {97, 97}},
      {"comments between every field", "P6 #a\n#b\r2 #c\n1\n# d\n255\n" + std::string(6, 'a'), "", true, {97, 97}},
      {"a comment right after a token ends it", "P6\n2#c\n1\n255\n" + std::string(6, 'a'), "", true, {97, 97}},
      {"blanks, tabs and line ends between fields", "P6\n\r\n 2 \t 1\r\n\n255\n" + std::string(6, 'a'), "", true,
       {97, 97}},
      {"CR LF after the maxval: LF is the first sample", "P6\n1 1\n255\r\n\x05\x06", "", true, {10}},
      {"digits then letters", "P6 2abc 1 255 " + std::string("\x01\x02\x03\x04\x05\x06", 6), "", true, {1, 4}},
      // A number is all its digits, however many: the width is 12, and the
      // three samples fill one pixel of 36.
      {"a width of 21 characters", "P6\n000000000000000000012 3\n255\nabc", "", false,
       {97, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative width", "P6\n-4 1\n255\n" + std::string(6, 'a'), "Problem reading file", false, {}},
      {"maxval x", "P6 1 1 x \x07\x01\x01", "Problem reading file", false, {}},
      // Maxvals lie from 1 to 65535.
      {"maxval 0", "P6 1 1 0 \x07\x01\x01", "PPM with a maxval of 0 is not supported", false, {}},
      {"maxval -3", "P6 1 1 -3 \x07\x01\x01", "PPM with a maxval of -3 is not supported", false, {}},
      {"maxval 65536", "P6 1 1 65536 " + std::string(12, '\x01'), "PPM with a maxval of 65536 is not supported", false,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcShellCapture shell;
    ZcPtr<ZcStreamable> before = ZcMake<ZcCodecPPM>();
    const PpmRead read = ReadPpm(c.bytes, nullptr, before);
    if (!c.refusal.empty()) {
      EXPECT_FALSE(read.answer);
      EXPECT_EQ(read.object, before);
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.refusal);
      EXPECT_EQ(shell.Shown()[0].text.Std(), "picture.ppm");
      continue;
    }
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(PpmReds(*read.Image()), c.reds);
    EXPECT_TRUE(shell.Shown().empty());
  }
  // A file that ends inside its header is no picture and no form, and says
  // nothing of its own: the view says "No picture could be read from it",
  // as of every reader's file cut there.
  for (const char* cut : {"P6\n", "P6\n2 # to the end", "P6 1 1", "P6\n17 1", "P6\n2 1\n25"}) {
    SCOPED_TRACE(cut);
    ZcShellCapture shell;
    ZcPtr<ZcStreamable> before = ZcMake<ZcCodecPPM>();
    const PpmRead read = ReadPpm(cut, nullptr, before);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, before);
    EXPECT_TRUE(shell.Shown().empty());
  }
}

TEST(PpmReadTest, TheOtherNetpbmFormsAreRefusedByName) {
  const struct {
    std::string bytes;
    const char* refusal;
  } cases[] = {
      {"P1\n2 1\n0 1\n", "Plain PBM (P1) is not supported"},
      {"P2\n2 1\n255\n7 9\n", "Plain PGM (P2) is not supported"},
      {"P3\n2 1\n255\n1 2 3 4 5 6\n", "Plain PPM (P3) is not supported"},
      {"P4\n2 1\n\x40", "PBM (P4) is not supported"},
      {"P5\n2 1\n255\n\x07\x09", "PGM (P5) is not supported"},
      {"P7\nWIDTH 2\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" + std::string(6, 'a'),
       "PAM (P7) is not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    ZcShellCapture shell;
    ZcPtr<ZcStreamable> before = ZcMake<ZcCodecPPM>();
    const PpmRead read = ReadPpm(c.bytes, nullptr, before);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.object, before);
    ASSERT_EQ(shell.Shown().size(), 1u);
    EXPECT_EQ(shell.Shown()[0].title.Std(), c.refusal);
    EXPECT_EQ(shell.Shown()[0].text.Std(), "picture.ppm");
  }
}

TEST(PpmReadTest, MaxvalsBelow255MapThroughTheTableAndAbove255ReadTwoBytes) {
  const struct {
    int maxval;
    std::vector<int> samples;
    std::vector<int> reds;
  } cases[] = {
      {1, {0, 1, 7}, {0, 255, 255}},
      {15, {7, 15, 200}, {119, 255, 255}},
      // v x 255 / maxval rounded to the nearest, not cut: 127.5 is 128,
      // 100.96 is 101.
      {100, {50, 99, 100}, {128, 252, 255}},
      {245, {97, 244, 245}, {101, 254, 255}},
      {254, {127, 254, 255}, {128, 255, 255}},
      {255, {0, 128, 255}, {0, 128, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxval);
    std::string bytes = "P6 3 1 " + std::to_string(c.maxval) + "\n";
    for (const int s : c.samples) bytes += std::string(3, static_cast<char>(s));
    const PpmRead read = ReadPpm(bytes);
    ASSERT_TRUE(read.answer);
    EXPECT_EQ(PpmReds(*read.Image()), c.reds);
  }
  // Two big-endian bytes a sample, (v x 255 + maxval / 2) / maxval.
  std::string wide = "P6 3 1 65535\n";
  for (const int v : {0x0000, 0x8000, 0xFFFF}) {
    for (int channel = 0; channel < 3; ++channel) wide += std::string{static_cast<char>(v >> 8), static_cast<char>(v)};
  }
  const PpmRead read = ReadPpm(wide);
  ASSERT_TRUE(read.answer);
  EXPECT_EQ(PpmReds(*read.Image()), (std::vector<int>{0, 128, 255}));
  const PpmRead thousand = ReadPpm("P6 1 1 1000\n" + std::string("\x01\xF4\x00\x00\x03\xE8", 6));
  ASSERT_TRUE(thousand.answer);
  EXPECT_TRUE(PixelIs(*thousand.Image(), 0, 0, {255, 0, 128, 255}));
  // A sample above the maxval (7 under maxval 1 and 200 under 15 above;
  // 2000 and 65535 under 1000 here) is 255, and the picture whole.
  const PpmRead above = ReadPpm("P6 1 1 1000\n" + std::string("\x07\xD0\xFF\xFF\x01\xF4", 6));
  ASSERT_TRUE(above.answer);
  EXPECT_TRUE(PixelIs(*above.Image(), 0, 0, {128, 255, 255, 255}));
}

TEST(PpmReadTest, DataThatEndEarlyLeaveTheRestBlack) {
  ZcShellCapture shell;
  const PpmRead read = ReadPpm("P6 2 3 255\n" + std::string(6, '\x11') + std::string(3, '\x22'));
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 0, {0x11, 0x11, 0x11, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 0, 1, {0x22, 0x22, 0x22, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 1, {0, 0, 0, 255}));
  EXPECT_TRUE(PixelIs(*read.Image(), 1, 2, {0, 0, 0, 255}));
  // A header asking for far more than the file holds: nothing made.
  const PpmRead huge = ReadPpm("P6 60000 60000 255\n" + std::string(30, '\x01'));
  EXPECT_FALSE(huge.answer);
  EXPECT_EQ(huge.object, nullptr);
}

TEST(PpmReadTest, ProgressEvery32RowsAndACancelKeepsTheImage) {
  const std::string file = "P6 1 100 255\n" + std::string(300, '\x09');
  ZcPtr<ZcProgressMgr> manager = ZcMake<ZcProgressMgr>();
  {
    ProgressProbe probe;
    EXPECT_TRUE(ReadPpm(file, manager.Get()).answer);
    ASSERT_FALSE(probe.titles.empty());
    EXPECT_EQ(probe.titles.front(), "Loading PPM");
    EXPECT_EQ(probe.positions, (std::vector<float>{0.0f, 0.32f, 0.64f, 0.96f}));
  }
  ProgressProbe probe;
  CancelAtStep cancel(1);
  const PpmRead read = ReadPpm(file, manager.Get());
  EXPECT_FALSE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(read.Image()->GetPixelRgba32(0, 99).red, 9);
}

TEST(PpmCorpusTest, EveryFileReadsToNetpbmsDecode) {
  const std::string folder = CorpusFolder("more");
  RunCorpusTable("ppm", ReadCorpusManifest(folder), folder);
}

TEST(PpmCorpusTest, DamagedFilesEndCleanly) {
  for (const char* name : {"ppm-pnmtopnm-17x13.ppm", "ppm-maxval-15-17x13.ppm", "ppm-maxval-65535-17x13.ppm"}) {
    SCOPED_TRACE(name);
    RunDamageTest(name, ZcReadTestFile(CorpusFolder("more") + "/" + name), DamageSpan{200, 150});
  }
}

// Files the differential check against MagickCore found read wrong, kept in
// corpus/regressions/ppm (where the corpus-wide reference runs read them too).
TEST(PpmCorpusTest, RegressionsAreRefusedOrPartial) {
  const struct {
    const char* file;
    const char* refusal;  // empty: a partial picture of this size
    int32_t width;
    int32_t height;
  } cases[] = {
      {"maxval-0.ppm", "PPM with a maxval of 0 is not supported", 0, 0},
      {"maxval-65536.ppm", "PPM with a maxval of 65536 is not supported", 0, 0},
      {"maxval-letters.ppm", "Problem reading file", 0, 0},
      // "25/": where the raster starts is not sure (MagickCore takes the
      // slash as the delimiter, the rules of the header the next one).
      {"maxval-followed-by-a-slash.ppm", "PPM with other characters after the maxval is not supported", 0, 0},
      {"width-of-21-digits-cut.ppm", "", 15, 3},
  };
  CodecChoiceScope codecs;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ZcShellCapture shell;
    const CodecReadResult read =
        ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder("more") + "/regressions/ppm/" + c.file), c.file);
    EXPECT_FALSE(read.answer);
    if (*c.refusal != '\0') {
      EXPECT_EQ(read.Image(), nullptr);
      ASSERT_EQ(shell.Shown().size(), 1u);
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.refusal);
      continue;
    }
    ASSERT_NE(read.Image(), nullptr);
    int32_t width = 0, height = 0;
    read.Image()->GetSize(width, height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
  // A partial picture is exit 2 in the image tool.
  ZcTempFolder folder;
  const ZkProcessResult decoded =
      RunTool(ImageToolPath(), {"decode", CorpusFolder("more") + "/regressions/ppm/width-of-21-digits-cut.ppm",
                                folder.File("decoded.pam")});
  EXPECT_EQ(decoded.exitCode, 2) << decoded.standardError;
}

TEST(PpmCorpusTest, TheImageToolDecodesAFile) {
  ZcTempFolder folder;
  const std::string out = folder.File("decoded.pam");
  const ZkProcessResult decoded =
      RunTool(ImageToolPath(), {"decode", CorpusFolder("more") + "/ppm-im-17x13.ppm", out});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.standardError;
  const ZkProcessResult identified = RunTool(ImageToolPath(), {"identify", CorpusFolder("more") + "/ppm-im-17x13.ppm"});
  EXPECT_EQ(identified.standardOutput, "PPM  ZcImageRgb24 17 13\n");
}

}  // namespace
