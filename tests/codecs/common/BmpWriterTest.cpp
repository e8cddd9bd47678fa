// The bitmap writer: the exact bytes of small files, the choice of 24 or 32
// bits, resolutions, failed writes, and files that other programs' readers
// and our own read back to the source.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/BmpFile.h"
#include "codecs/common/ZcCodecBmp.h"
#include "codecs/common/ZcCodecReading.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageFactory.h"
#include "image/core/ZcImageMakers.h"
#include "tests/codecs/common/BmpTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// A new codec serves each call, so nothing a codec object holds from one write reaches the next. A
// null `answer` suits tests that check the bytes alone.
std::string BmpWritten(ZcImage& image, bool* answer = nullptr) {
  ZcCodecBmp codec;
  return WrittenBy(codec, image, answer);
}

// A picture with every channel varied and, for alpha images, one column
// fully transparent and one half transparent.
void FillBmpPicture(ZcImage& image, uint32_t seed) {
  // The standard fixes the numbers mt19937 gives for a seed, so a failing picture comes back on
  // the next run.
  std::mt19937 random(seed);
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // C++ leaves the order of these three calls open, so compilers may deal the same numbers to
      // different channels. Compare a result with the image itself, not with stored values.
      ZcRgba32Pixel p = Entry(random() & 255, random() & 255, random() & 255, 255);
      // Both columns keep their random colours, so a writer that dropped the colour under alpha 0
      // would fail the comparisons. An image one pixel wide gets the transparent column alone.
      if (x == 0) p.alpha = 0;
      if (x == 1) p.alpha = 128;
      image.PutPixelRgba32(p, x, y);
    }
  }
}

// Expects four samples a pixel with alpha last, and checks neither: {10, 20, 30, 128} becomes {10,
// 20, 30}. Size and bits carry over from the copy.
PamImage WithoutAlpha(const PamImage& picture) {
  PamImage out = picture;
  out.depth = 3;
  out.tupleType = "RGB";
  out.samples.clear();
  for (size_t i = 0; i < picture.samples.size(); ++i) {
    if (i % 4 != 3) out.samples.push_back(picture.samples[i]);
  }
  return out;
}

// 14 bytes of file header, 40 of bitmap header and one row of 3 bytes padded to 4 make 58 (0x3A),
// with the pixels at 54 (0x36). At 72 dots an inch, 72 / 0.0254 = 2834.6 is cut to 2834, which is
// 0x0B12 and so stored as 12 0B.
TEST(BmpWriterTest, A1x1ColourImageIsThe58BytesOfTheFormat) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 1, 1);
  image->PutPixelRgba32(Entry(10, 20, 30, 255), 0, 0);
  image->SetResolution(72.0f, 72.0f);
  bool answer = false;
  const std::string file = BmpWritten(*image, &answer);
  EXPECT_TRUE(answer);
  const std::string expected = ByteText({0x42, 0x4D, 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0,  // file header
                                      0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,                 // size, width, height
                                      1, 0, 0x18, 0, 0, 0, 0, 0, 4, 0, 0, 0,                 // planes, bits, none, size
                                      0x12, 0x0B, 0, 0, 0x12, 0x0B, 0, 0,                    // 2834 per metre
                                      0, 0, 0, 0, 0, 0, 0, 0,                                // colours
                                      0x0A, 0x14, 0x1E, 0x00});                              // the pixel, padded
  EXPECT_EQ(file, expected);

  CodecReadResult back = ReadThroughCodecChoice(file, "back.bmp");
  ASSERT_NE(back.Image(), nullptr);
  // The resolution doesn't survive exactly: the file holds whole pixels per metre, and 2834 *
  // 0.0254 = 71.9836.
  EXPECT_NEAR(back.Image()->GetXRes(), 71.9836f, 1e-4);
  EXPECT_EQ(back.Image()->GetPixelRgba32(0, 0).red, 30);
}

// Widths 1 to 4 cover every remainder a row can leave. Width 3 has 9 bytes of pixels, (72 + 31) /
// 32 = 3 words or 12 bytes, and so 3 bytes of padding; width 4 fills its 12 bytes and the padding
// checks compare empty strings.
TEST(BmpWriterTest, RowsArePaddedWithZerosToFourBytesAndStoredBottomUp) {
  CodecChoiceScope codecs;
  for (int32_t width = 1; width <= 4; ++width) {
    SCOPED_TRACE(width);
    ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", width, 2);
    for (int32_t x = 0; x < width; ++x) {
      image->PutPixelRgba32(Entry(1, 2, 3, 255), x, 0);
      image->PutPixelRgba32(Entry(7, 8, 9, 255), x, 1);
    }
    const std::string file = BmpWritten(*image);
    const size_t rowSize = static_cast<size_t>(((24 * width + 31) / 32) * 4);
    const size_t padding = rowSize - 3 * static_cast<size_t>(width);
    EXPECT_EQ(padding, static_cast<size_t>(width % 4));  // 1, 2, 3, 0
    ASSERT_EQ(file.size(), 54 + 2 * rowSize);
    EXPECT_EQ(LittleEndianField(file, 34, 4), 2 * rowSize);
    EXPECT_EQ(file.substr(54, 3), ByteText({7, 8, 9}));  // the bottom row first
    EXPECT_EQ(file.substr(54 + rowSize, 3), ByteText({1, 2, 3}));
    // Both rows are checked, since the last row of the file needs its padding as much as the one
    // before it.
    EXPECT_EQ(file.substr(54 + rowSize - padding, padding), std::string(padding, '\0'));
    EXPECT_EQ(file.substr(54 + 2 * rowSize - padding, padding), std::string(padding, '\0'));
  }
}

TEST(BmpWriterTest, ThirtyTwoBitsOnlyForDeepImagesWithAlphaInUseAndSomeTransparency) {
  CodecChoiceScope codecs;
  struct Case {
    const char* name;
    const char* typeName;
    bool alphaInUse;
    uint8_t alpha;
    uint32_t bits;
  };
  // Each of the last three rows changes one condition of the first: no transparent pixel, alpha
  // not in use, or a grey type. Losing any one of them must bring the file down to 24 bits.
  const std::vector<Case> cases = {
      {"one alpha of 128", "ZcImageRgba32", true, 128, 32},
      {"every alpha 255", "ZcImageRgba32", true, 255, 24},
      {"alpha not in use", "ZcImageRgba32", false, 128, 24},
      {"grey with alpha, partly transparent", "ZcImageGrayA16", true, 128, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcPtr<ZcImage> image = NewImage(c.typeName, 3, 1);
    ASSERT_TRUE(image);
    for (int32_t x = 0; x < 3; ++x) image->PutPixelRgba32(Entry(40, 50, 60, 255), x, 0);
    // The middle pixel alone takes the case's alpha, so a writer that looked just at the first or
    // last pixel would miss the transparency.
    image->PutPixelRgba32(Entry(40, 50, 60, c.alpha), 1, 0);
    image->alphaInUse = c.alphaInUse;
    const std::string file = BmpWritten(*image);
    EXPECT_EQ(LittleEndianField(file, 28, 2), c.bits);
    if (c.bits == 32) {
      // Three pixels of 4 bytes end on a 4-byte boundary, so a 32-bit row has no padding. The
      // second pixel starts at 54 + 4.
      ASSERT_EQ(file.size(), 54u + 12u);
      EXPECT_EQ(file.substr(54 + 4, 4), ByteText({40, 50, 60, 128}));
    }
  }
}

// A 1-bit file whose palette's fourth bytes are 00 and ff reads opaque, so
// writing it back gives 24 bits, as the program that wrote it reads them.
TEST(BmpWriterTest, AnOpaqueOneBitFileWritesBackAsTwentyFourBits) {
  CodecChoiceScope codecs;
  const CodecReadResult read =
      ReadThroughCodecChoice(ZcReadTestFile(CorpusFolder() + "/bmp-pil-1bit.bmp"), "bmp-pil-1bit.bmp");
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_FALSE(read.Image()->HasTransparency());
  EXPECT_EQ(LittleEndianField(BmpWritten(*read.Image()), 28, 2), 24u);
}

TEST(BmpWriterTest, PixelsPerMetreAreTheResolutionTruncated) {
  CodecChoiceScope codecs;
  struct Case {
    float xRes, yRes;
    uint32_t x, y;
  };
  // 96 / 0.0254 = 3779.5 tells truncation from rounding, which would give 3780. The float 2.54f
  // lies just below 2.54, so its quotient falls just short of 100 and is cut to 99. Unequal pairs
  // catch swapped axes, and a resolution of 0 is stored as 0.
  const std::vector<Case> cases = {{200.0f, 100.0f, 7874, 3937}, {2.54f, 2.54f, 99, 99}, {96.0f, 300.0f, 3779, 11811},
                                   {0.0f, 150.0f, 0, 5905}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xRes);
    ZcPtr<ZcImage> image = NewImage("ZcImageGray8", 2, 2);
    image->SetResolution(c.xRes, c.yRes);
    const std::string file = BmpWritten(*image);
    EXPECT_EQ(LittleEndianField(file, 38, 4), c.x);
    EXPECT_EQ(LittleEndianField(file, 42, 4), c.y);
  }
}

TEST(BmpWriterTest, AFailedWriteAnswersFalse) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = NewImage("ZcImageRgb24", 40, 40);
  // The whole file would take 54 + 40 * 120 = 4854 bytes. The 54 bytes of headers fit in 100, so
  // the space runs out among the pixels.
  std::vector<uint8_t> tooSmall(100);
  ZcMemoryStream stream(tooSmall.data(), static_cast<uint32_t>(tooSmall.size()), false);
  ZcCodecBmp codec;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_FALSE(codec.Write(stream, image.Get(), info, nullptr));
  EXPECT_TRUE(stream.HasError());
  // The byte order is checked after the failure too, because the caller goes on owning the stream.
  EXPECT_TRUE(stream.IsLittleEndian());
}

// Palette, grey and deep images reach the file through their own colours,
// and the row path for colour images writes the same bytes.
TEST(BmpWriterTest, EveryImageKindReadsBackThroughOurReader) {
  CodecChoiceScope codecs;
  for (const char* typeName : {"ZcImageRgb24", "ZcImageRgba32", "ZcImageGray8", "ZcImageGray16", "ZcImageIndexedColor"}) {
    SCOPED_TRACE(typeName);
    ZcPtr<ZcImage> image = NewImage(typeName, 19, 7);
    ASSERT_TRUE(image);
    FillBmpPicture(*image, 5);
    const std::string file = BmpWritten(*image);
    ZcMemoryStream pixelsOnly;
    // Writes the same image a second time by the pixel path, to be compared byte for byte with the
    // codec's file.
    ASSERT_TRUE(WriteBmpImage(pixelsOnly, *image, BmpWritePath::kPixelsOnly));
    EXPECT_EQ(pixelsOnly.GetSize(), file.size());
    std::string slow(pixelsOnly.GetSize(), '\0');
    // Writing left the position at the end, so the read has to start from 0 again. `slow` already
    // has its full size because ReadBytes fills it in place.
    pixelsOnly.Seek(0);
    pixelsOnly.ReadBytes(reinterpret_cast<uint8_t*>(slow.data()), static_cast<uint32_t>(slow.size()));
    EXPECT_EQ(slow, file);

    CodecReadResult back = ReadThroughCodecChoice(file, "back.bmp");
    ASSERT_NE(back.Image(), nullptr);
    const bool alpha = LittleEndianField(file, 28, 2) == 32;
    // A 16-bit grey is written as its nearest byte.
    const ZcPixelsInBytes bytes(*image);
    for (int32_t y = 0; y < 7; ++y) {
      for (int32_t x = 0; x < 19; ++x) {
        ZcRgba32Pixel expected = bytes.At(x, y);
        // A 24-bit file has no place for alpha, so its pixels must come back opaque whatever the
        // source held.
        if (!alpha) expected.alpha = 255;
        const ZcRgba32Pixel actual = back.Image()->GetPixelRgba32(x, y);
        ASSERT_EQ(std::memcmp(&expected, &actual, 4), 0) << x << ", " << y;
      }
    }
  }
}

// ImageMagick and PIL read our 24- and 32-bit files back to the source.
TEST(BmpWriterTest, OtherProgramsReadOurFilesBackToTheSource) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  for (const char* typeName : {"ZcImageRgb24", "ZcImageRgba32"}) {
    SCOPED_TRACE(typeName);
    ZcPtr<ZcImage> image = NewImage(typeName, 23, 9);
    FillBmpPicture(*image, 11);
    const std::string file = BmpWritten(*image);
    const std::string bmpPath = folder.Path() + "/ours.bmp";
    ZcWriteTestFile(bmpPath, file);
    // The reference comes from the image in memory, not from our reader, so a mistake shared by
    // our writer and reader can't hide here.
    PamImage source;
    std::string error;
    ASSERT_TRUE(PamFromImage(*image, source, error)) << error;

    const std::string magickOut = folder.Path() + "/magick.pam";
    // The exit code is asserted first, so a tool that failed is reported as such and not as an
    // unreadable PAM file.
    ASSERT_EQ(RunTool("convert-im6.q16", {bmpPath, "pam:" + magickOut}).exitCode, 0);
    PamImage magick;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(magickOut), magick, error)) << error;
    EXPECT_TRUE(PamMatches(source, magick, 0)) << "ImageMagick";

    const std::string pilOut = folder.Path() + "/pil.pam";
    ASSERT_EQ(RunPilToPam(bmpPath, pilOut).exitCode, 0);
    PamImage pil;
    ASSERT_TRUE(ReadPam(ZcReadTestFile(pilOut), pil, error)) << error;
    // PIL takes the fourth byte of an uncompressed 32-bit file as padding:
    // its colours are compared.
    if (pil.tupleType == "RGB" && source.tupleType == "RGB_ALPHA") source = WithoutAlpha(source);
    EXPECT_TRUE(PamMatches(source, pil, 0)) << "PIL";
  }
}

}  // namespace
