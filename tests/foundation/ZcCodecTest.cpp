/*
 * Exercises the answers a codec derives from its table of file rows, namely which extensions and
 * codes it accepts and which it offers as defaults, along with its type name and its replies for
 * still images. The codecs are built from small configurations, so each test controls the rows
 * exactly. Type names also depend on the installed shell services, which one test replaces for a
 * while and then restores.
 */
#include "foundation/ZcCodec.h"

#include <gtest/gtest.h>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "foundation/ZcStreamingInfo.h"
#include "tests/foundation/TestCodecs.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ZcStreamingInfoTest, DefaultsDescribeOneStillFrameWithFloatPixels) {
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  // The pointer from ZcMake is the only owner.
  EXPECT_EQ(info->RefCount(), 1u);
  EXPECT_EQ(info->GetClassName().Std(), "ZcStreamingInfo");
  EXPECT_EQ(info->option, 2);
  EXPECT_EQ(info->frameNumber, 0);
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->frameSize, ZcPoint(800, 600));
  EXPECT_EQ(info->frameRate, 30.0);
  EXPECT_EQ(info->pixelType, ZcFourCC("RgaF"));
  EXPECT_FALSE(info->quiet);
  EXPECT_FALSE(info->multiFrame);
  EXPECT_EQ(info->detectedCode, 0u);
  EXPECT_EQ(info->frameImage, nullptr);
  EXPECT_EQ(info->frameTarget, nullptr);
  EXPECT_TRUE(info->text1.IsEmpty() && info->text5.IsEmpty());
}

// A JPEG-like codec with three rows, a bitmap codec with a display name to
// match, and a codec with no rows at all.
TestCodecConfig JpegConfig() {
  TestCodecConfig config;
  config.name = "ZcCodecJpegLike";
  config.type = ZcFourCC("JPEG");
  // The first row is the main one: it supplies the default extension and code, and it is the only
  // one looked at when a caller asks with mainOnly.
  config.rows = {TestRow("JPEG", "jpg", "JPEG", "JPEG"), TestRow("JPEG", "jpeg", "JPEG", "JPG "),
                 TestRow("JPEG", "jfif", "JPEG", "JFIF")};
  return config;
}

TEST(ZcCodecTest, ExtensionsMatchOnTheirFirstThreeLettersOrTheDisplayName) {
  TestCodecConfig tiffConfig;
  tiffConfig.type = ZcFourCC("TIFF");
  tiffConfig.rows = {TestRow("TIFF", "tiff", "TIFF", "TIFF")};
  TestCodec tiff(tiffConfig);
  TestCodecConfig bmpConfig;
  bmpConfig.type = ZcFourCC("BMP ");
  bmpConfig.rows = {TestRow("Windows Bitmap", "bmp", "BMP ", "BMP ")};
  TestCodec bmp(bmpConfig);
  TestCodecConfig jpgOnlyConfig = JpegConfig();
  // Keeps just the "jpg" row, so that "jpe" has no "jpeg" row left to match.
  jpgOnlyConfig.rows.resize(1);
  TestCodec jpgOnly(jpgOnlyConfig);
  TestCodec jpeg(JpegConfig());

  struct Case {
    // Held by reference, so the codecs above have to outlive the table.
    const TestCodec& codec;
    const char* text;
    bool mainOnly;
    bool matches;
  };
  const Case cases[] = {
      {tiff, "TIF", false, true},
      {tiff, "tiffany", false, true},       // only three letters count
      {tiff, "ti", false, false},           // a shorter text must match whole
      {jpgOnly, "jpe", false, false},       // "jpe" is not the start of "jpg"
      {jpeg, "jpe", false, true},           // but of the row "jpeg"
      {jpeg, "JFIF", false, true},
      {jpeg, "jfif", true, false},          // only the main row with mainOnly
      {jpeg, "JPEG", true, true},           // the display name
      {bmp, "Windows Bitmap", false, true},
      {bmp, "WINDOWS bitmap", false, true},
      {bmp, "Windows Bitma", false, false},
      {bmp, "", false, false},
      {tiff, "", false, false},
  };
  // For "tiffany" the letters "tif" are compared with the start of "tiff" and agree. "ti" has
  // fewer than three letters, so it would have to equal the whole extension. "JPEG" with mainOnly
  // fails against "jpg" and then matches the display name.
  for (const Case& c : cases) {
    EXPECT_EQ(c.codec.MatchesExtension(ZcString(c.text), c.mainOnly), c.matches) << c.text;
  }
}

TEST(ZcCodecTest, CodesAndDefaultsComeFromTheRows) {
  TestCodec jpeg(JpegConfig());
  // "JPG " is the file code of the second row, so it is found only when all rows are searched.
  EXPECT_TRUE(jpeg.MatchesCode(ZcFourCC("JPG "), false));
  EXPECT_FALSE(jpeg.MatchesCode(ZcFourCC("JPG "), true));
  EXPECT_TRUE(jpeg.MatchesCode(ZcFourCC("JPEG"), true));
  EXPECT_EQ(jpeg.DefaultExtension(false).Std(), "jpg");
  EXPECT_EQ(jpeg.DefaultCode(false), ZcFourCC("JPEG"));

  TestCodecConfig emptyConfig;
  emptyConfig.type = ZcFourCC("NONE");
  TestCodec empty(emptyConfig);
  // Without rows the default code falls back to the codec's type and the extension to an empty
  // text. Matching has no such fallback: even the codec's own type is refused.
  EXPECT_EQ(empty.DefaultCode(false), ZcFourCC("NONE"));
  EXPECT_EQ(empty.DefaultExtension(false).Std(), "");
  EXPECT_FALSE(empty.MatchesCode(ZcFourCC("NONE"), false));
  EXPECT_FALSE(empty.MatchesExtension(ZcString(""), false));
}

class MessageTableShell : public ZcDefaultShellServices {
 public:
  // Knows a single code and returns the caller's fallback for others, as a message table with gaps
  // would.
  ZcString LookupMessageText(uint32_t id, const ZcString& fallback) override {
    if (id == ZcFourCC("JPEG")) return ZcString("JPEG image");
    return fallback;
  }
};

TEST(ZcCodecTest, TypeNameIsTheMessageTextOrElseTheCodeWithoutZeroBytes) {
  TestCodecConfig bmpConfig;
  // The mask clears the lowest byte, which holds the last character: 0x424D5020 becomes
  // 0x424D5000. The zero byte must not end up in the name.
  bmpConfig.type = ZcFourCC("BMP ") & 0xFFFFFF00u;  // 'BMP' and a zero byte
  TestCodec bmp(bmpConfig);
  TestCodecConfig zeroConfig;
  TestCodec zero(zeroConfig);
  TestCodec jpeg(JpegConfig());

  EXPECT_EQ(bmp.TypeName().Std(), "BMP");
  EXPECT_EQ(zero.TypeName().Std(), "");
  EXPECT_EQ(jpeg.TypeName().Std(), "JPEG");
  // Without a message text the name falls back to the code, but the description stays empty.
  EXPECT_EQ(jpeg.TypeDescription().Std(), "");

  MessageTableShell shell;
  ZcShellServices* previous = InstallShellServices(&shell);
  EXPECT_EQ(jpeg.TypeName().Std(), "JPEG image");
  EXPECT_EQ(jpeg.TypeDescription().Std(), "JPEG image");
  EXPECT_EQ(bmp.TypeName().Std(), "BMP");
  // `shell` is a local object, so it must be uninstalled before the test returns.
  InstallShellServices(previous);
}

TEST(ZcCodecTest, TheBaseDescribesOneStillFrame) {
  TestCodec codec(JpegConfig());
  EXPECT_EQ(codec.GetClassName().Std(), "ZcCodecJpegLike");
  EXPECT_EQ(codec.FrameCount(), 1);
  EXPECT_EQ(codec.FrameRate(), 30.0);
  EXPECT_FALSE(codec.IsSequence());
  // The base refuses sequence work: opening, beginning and writing answer false, and the null
  // images and infos passed below are accepted.
  EXPECT_FALSE(codec.OpenSequence(ZcString("movie.mov")));
  EXPECT_FALSE(codec.NeedsFreshInstance());
  EXPECT_FALSE(codec.SpareQuery());
  EXPECT_EQ(codec.CloseSequence(), 0);
  EXPECT_FALSE(codec.BeginSequenceWrite(ZcString("movie.mov"), nullptr));
  EXPECT_FALSE(codec.WriteFrame(nullptr, 0, 1, nullptr));
}

}  // namespace
