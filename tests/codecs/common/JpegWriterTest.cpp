// The JPEG writer: files equal to cjpeg's outside the density, checked by
// jpeginfo; densities, components, flattening, the quality and its query,
// refusals and failed writes, and whole rows against pixel-by-pixel input.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/common/JpegGlue.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcEventRecipient.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcValueEventData.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcImageMakers.h"
#include "tests/codecs/common/JpegTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/PamConversion.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint32_t kQualityQuery = ZcFourCC("FSqu");
// In our files the JFIF segment comes first: unit at 13, X density at 14
// and Y density at 16 (big-endian); the first quantisation table follows,
// its first (DC) value at 25.
constexpr size_t kDensityUnit = 13;
// One past the density bytes: the unit at 13 is followed by two 16-bit values, so 14 + 2 + 2 = 18.
constexpr size_t kDensityEnd = 18;
// The start marker (2) and the JFIF segment (18) end at 20; the table's marker (2), length (2) and
// precision/number byte (1) bring its first value to 25.
constexpr size_t kFirstQuantValue = 25;

// Each call makes a new codec, so a quality set or answered during an earlier write cannot carry
// over.
std::string JpegWritten(ZcImage& image) {
  ZcCodecJpeg codec;
  return WrittenBy(codec, image);
}

uint32_t BigEndian16(const std::string& file, size_t at) {
  // The casts matter where char is signed: a byte such as 0xC8 would otherwise widen to a negative
  // number and spoil the sum.
  return (static_cast<uint8_t>(file[at]) << 8) | static_cast<uint8_t>(file[at + 1]);
}

// The component count of the frame header.
int32_t Components(const std::string& file) {
  std::string rest;
  for (const JpegSegment& segment : JpegSegmentsBeforeScan(file, rest)) {
    // Byte 9 follows the marker (2), length (2), sample precision (1), height (2) and width (2).
    // Just the baseline frame marker FFC0 is matched.
    if (segment.marker == 0xFFC0) return static_cast<uint8_t>(segment.bytes[9]);
  }
  // No baseline frame header before the scan gives 0, which differs from every count the tests
  // expect.
  return 0;
}

// The first value of the standard luminance table (16) at `quality`, as the
// library scales it.
uint8_t FirstQuantValue(int32_t quality) {
  // Quality 60 gives scale 80 and (1280 + 50) / 100 = 13; quality 80 gives scale 40 and 6; quality
  // 100 gives scale 0 and a value of 0, which is raised to 1. The quality must not be 0, since the
  // lower branch divides by it.
  const int32_t scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  const int32_t value = (16 * scale + 50) / 100;
  return static_cast<uint8_t>(value < 1 ? 1 : value);
}

ZcPtr<ZcImage> ImageOf(const PamImage& picture) {
  std::string error;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(ImageFromPam(picture, error));
  // A failed conversion is recorded but does not end the test, so callers that go on to use the
  // image check the pointer themselves.
  EXPECT_TRUE(image) << error;
  return image;
}

PamImage CorpusPicture(const std::string& name) {
  PamImage picture;
  std::string error;
  EXPECT_TRUE(ReadPam(JpegCorpusFile(name), picture, error)) << error;
  return picture;
}

// The picture as a binary PGM or PPM, what cjpeg reads.
std::string Pnm(const PamImage& picture) {
  // Any depth other than 1 is labelled P6, so the picture must then have three samples per pixel.
  std::string file = (picture.depth == 1 ? "P5\n" : "P6\n") + std::to_string(picture.width) + " " +
                     std::to_string(picture.height) + "\n255\n";
  // Each 16-bit sample is cut to one byte, which matches the stated maximum of 255 just for 8-bit
  // pictures.
  for (const uint16_t sample : picture.samples) file += static_cast<char>(sample);
  return file;
}

ZcPtr<ZcImage> DecodedJpeg(const std::string& file) {
  // The stream works on a writable block, so the const input is copied first. The copy is declared
  // before the stream and therefore outlives it.
  std::string copy = file;
  ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
  ZcPtr<ZcStreamable> object;
  ZcPtr<ZcStreamingInfo> info;
  ZcCodecJpeg codec;
  EXPECT_TRUE(codec.Read(stream, object, info, nullptr));
  // An object that is not an image becomes a null pointer here, which the callers' ASSERT_TRUE
  // catches.
  return ZcPtr<ZcImage>(dynamic_cast<ZcImage*>(object.Get()));
}

// Answers 'FSqu' with a payload of its own choice.
class QualityAnswer : public ZcEventRecipient {
 public:
  // The recipient is registered for exactly as long as this object lives, so a test limits the
  // answer to some writes by putting the object in a block of its own.
  explicit QualityAnswer(ZcPtr<ZcEventData> answer) : m_Answer(std::move(answer)) {
    ZcEventQue::Get()->AddRecipient(kQualityQuery, this, 5);
  }
  ~QualityAnswer() override { ZcEventQue::Get()->RemoveRecipient(kQualityQuery, this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    // An event that is not a query gets an empty pointer instead of the payload.
    return query ? m_Answer : ZcPtr<ZcEventData>();
  }

 private:
  ZcPtr<ZcEventData> m_Answer;
};

TEST(JpegWriterTest, FilesEqualCjpegsOutsideTheDensityAndPassJpeginfo) {
  CodecChoiceScope codecs;
  ZcTempFolder folder;
  for (const char* source : {"jpeg-rgb-257x5.pam", "jpeg-444.pam", "jpeg-888x486.pam"}) {
    const PamImage picture = CorpusPicture(source);
    ZcPtr<ZcImage> image = ImageOf(picture);
    ASSERT_TRUE(image);
    ZcWriteTestFile(folder.File("source.pnm"), Pnm(picture));
    for (const int32_t quality : {60, 90, 100}) {
      SCOPED_TRACE(std::string(source) + " at quality " + std::to_string(quality));
      ZcCodecJpeg codec;
      codec.SetQuality(quality);
      bool answer = false;
      const std::string ours = WrittenBy(codec, *image, &answer);
      EXPECT_TRUE(answer);
      const std::string theirsPath = folder.File("cjpeg.jpg");
      ASSERT_EQ(RunTool("cjpeg", {"-quality", std::to_string(quality), "-baseline", "-outfile", theirsPath,
                                  folder.File("source.pnm")})
                    .exitCode,
                0);
      const std::string theirs = ZcReadTestFile(theirsPath);
      // The densities have a fixed width, so differing values cannot change the file size. Equal
      // sizes are required before the parts are compared.
      ASSERT_EQ(ours.size(), theirs.size());
      EXPECT_EQ(ours.substr(0, kDensityUnit), theirs.substr(0, kDensityUnit));
      // Bytes 13 to 17 are left out of both comparisons. Comparing inside EXPECT_TRUE keeps a
      // mismatch from printing the whole binary file.
      EXPECT_TRUE(ours.substr(kDensityEnd) == theirs.substr(kDensityEnd));
      EXPECT_EQ(Components(ours), picture.depth);

      const std::string oursPath = folder.File("ours.jpg");
      ZcWriteTestFile(oursPath, ours);
      const ZkProcessResult check = RunTool("jpeginfo", {"-c", oursPath});
      EXPECT_EQ(check.exitCode, 0) << check.standardOutput;
      EXPECT_NE(check.standardOutput.find(" OK"), std::string::npos) << check.standardOutput;
    }
  }
}

TEST(JpegWriterTest, DensitiesAreTheResolutionsTruncatedInDotsPerInch) {
  CodecChoiceScope codecs;
  struct Case {
    float xRes;
    float yRes;
    uint32_t x;
    uint32_t y;
  };
  // 71.9 must give 71, which rounding would turn into 72. The field holds 16 bits, so 70000 wraps
  // to 70000 - 65536 = 4464, and 0.5 becomes 0.
  const Case cases[] = {
      {200.0f, 200.0f, 200, 200}, {71.9f, 300.5f, 71, 300}, {72.0f, 72.0f, 72, 72}, {70000.0f, 0.5f, 70000 & 0xFFFF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.xRes) + " x " + std::to_string(c.yRes));
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageRgb24"), 3, 2));
    image->SetResolution(c.xRes, c.yRes);
    const std::string file = JpegWritten(*image);
    EXPECT_EQ(file[kDensityUnit], 1);
    EXPECT_EQ(BigEndian16(file, kDensityUnit + 1), c.x);
    EXPECT_EQ(BigEndian16(file, kDensityUnit + 3), c.y);
  }
}

TEST(JpegWriterTest, GreyPicturesOfEveryDepthAreWrittenAsOneComponent) {
  CodecChoiceScope codecs;
  struct Case {
    const char* typeName;
    int32_t components;
  };
  for (const Case& c : {Case{"ZcImageGray8", 1}, Case{"ZcImageGray16", 1}, Case{"ZcImageGrayA16", 1},
                        Case{"ZcImageGrayA32", 1}, Case{"ZcImageGrayBit", 1}, Case{"ZcImageRgb24", 3},
                        Case{"ZcImageRgb48", 3}, Case{"ZcImageCmykBytes", 3}}) {
    SCOPED_TRACE(c.typeName);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString(c.typeName), 16, 8));
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        // Sixteen columns run from 0 to 1 in steps of 1/15, so black and white are both present.
        const float grey = x / 15.0f;
        image->PutPixelRgbaFloats(ZcRgbaFloats{grey, grey, grey, 1.0f}, x, y);
      }
    }
    const std::string file = JpegWritten(*image);
    EXPECT_EQ(Components(file), c.components);
    ZcPtr<ZcImage> back = DecodedJpeg(file);
    ASSERT_TRUE(back);
    for (int32_t x = 0; x < 16; ++x) {
      // Every row holds the same ramp, so one row stands for all eight.
      const ZcRgba32Pixel pixel = back->GetPixelRgba32(x, 3);
      EXPECT_TRUE(pixel.red == pixel.green && pixel.green == pixel.blue) << x;
      // The comparison is with what the source image reads back, not with the ramp, so the
      // rounding of a shallow pixel type does not count as a coding error.
      EXPECT_NEAR(pixel.red, image->GetPixelRgba32(x, 3).red, 3) << x;
    }
  }
}

TEST(JpegWriterTest, TransparentColoursAreWrittenOverWhiteAndTheImageKeepsItsAlpha) {
  CodecChoiceScope codecs;
  for (const char* typeName : {"ZcImageRgba32", "ZcImageRgba64"}) {
    SCOPED_TRACE(typeName);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString(typeName), 16, 16));
    const ZcRgbaFloats red{1.0f, 0.0f, 0.0f, 1.0f};
    const ZcRgbaFloats clearRed{1.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t y = 0; y < 16; ++y) {
      // The left half is fully transparent and the right half opaque, with the same red in both,
      // so a difference in the decoded colours comes from the alpha.
      for (int32_t x = 0; x < 16; ++x) image->PutPixelRgbaFloats(x < 8 ? clearRed : red, x, y);
    }
    ZcPtr<ZcImage> back = DecodedJpeg(JpegWritten(*image));
    ASSERT_TRUE(back);
    // Columns 2 and 13 lie well away from the edge at column 8, where lossy coding can blend the
    // halves.
    const ZcRgba32Pixel left = back->GetPixelRgba32(2, 8);
    const ZcRgba32Pixel right = back->GetPixelRgba32(13, 8);
    // Pure red becomes about Y 76 and Cr 255 after rounding and clamping, and 76 + 1.402 * 127
    // comes back as 254.
    EXPECT_NEAR(right.red, 254, 3);
    EXPECT_NEAR(right.green, 0, 3);
    // Of 8 or 16 bits, the transparent red comes out white.
    EXPECT_NEAR(left.red, 255, 3);
    // Green tells the two outcomes apart: it is 0 if the red came through and 255 if white
    // replaced it, while red is 255 either way.
    EXPECT_NEAR(left.green, 255, 3);
    const ZcRgba32Pixel kept = image->GetPixelRgba32(2, 8);
    // Flattening must not touch the caller's image: the pixel still has alpha 0 and its red.
    EXPECT_EQ(kept.alpha, 0);
    EXPECT_EQ(kept.red, 255);
  }
}

TEST(JpegWriterTest, TheQualityComesFromTheQueryOrTheSettingAndIsKept) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageRgb24"), 8, 8));
  ZcCodecJpeg codec;
  // A codec whose quality was not set writes at 100, where the first table value is 1.
  EXPECT_EQ(static_cast<uint8_t>(WrittenBy(codec, *image)[kFirstQuantValue]), FirstQuantValue(100));
  codec.SetQuality(80);
  EXPECT_EQ(static_cast<uint8_t>(WrittenBy(codec, *image)[kFirstQuantValue]), FirstQuantValue(80));
  {
    QualityAnswer text(ZcMake<ZcEventData>());  // not an int32: no change
    EXPECT_EQ(static_cast<uint8_t>(WrittenBy(codec, *image)[kFirstQuantValue]), FirstQuantValue(80));
    EXPECT_EQ(codec.quality, 80);
  }
  {
    QualityAnswer sixty(ZcMake<ZcInt32EventData>(60));
    // The answer outranks the 80 set before: the table value changes from 6 to 13.
    EXPECT_EQ(static_cast<uint8_t>(WrittenBy(codec, *image)[kFirstQuantValue]), FirstQuantValue(60));
  }
  // The recipient is gone by now, so the 60 comes from the codec, which stored the answer as its
  // own setting.
  EXPECT_EQ(codec.quality, 60);
  EXPECT_EQ(static_cast<uint8_t>(WrittenBy(codec, *image)[kFirstQuantValue]), FirstQuantValue(60));
}

TEST(JpegWriterTest, RefusedSizesAndFailedWritesAnswerFalse) {
  CodecChoiceScope codecs;
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageRgb24"), 64, 64));
  struct Case {
    int32_t width;
    int32_t height;
  };
  // Two cases have an empty side, 65 is one column more than the image has, and 65501 is beyond
  // both the image and libjpeg's limit of 65500.
  for (const Case& c : {Case{0, 8}, Case{8, 0}, Case{65, 8}, Case{8, 65501}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ZcMemoryStream stream;
    JpegParams block;
    JpegParamsInit(block);
    block.image = image;
    block.stream = &stream;
    block.width = c.width;
    block.height = c.height;
    EXPECT_FALSE(JpegWriteImage(block, 90));
    // The refusal has to come before the first byte is written, so that the stream stays empty.
    EXPECT_EQ(stream.GetSize(), 0u);
    JpegParamsFree(block);
  }
  // A borrowed block too small for the file: the stream's error ends the
  // write, whether it comes with a full block or with the last one.
  uint32_t state = 12345;
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // A fixed seed and unsigned arithmetic, which wraps modulo 2^32, give the same noise on
      // every run. Noise compresses badly, which makes the file large enough for the size check
      // below.
      state = state * 1103515245u + 12345u;
      ZcRgb24Pixel noise;
      noise.red = static_cast<uint8_t>(state >> 24);
      noise.green = static_cast<uint8_t>(state >> 16);
      noise.blue = static_cast<uint8_t>(state >> 8);
      image->PutPixelRgb24(noise, x, y);
    }
  }
  ZcMemoryStream roomy;
  ZcCodecJpeg codec;
  ZcPtr<ZcStreamingInfo> info;
  EXPECT_TRUE(codec.Write(roomy, image.Get(), info, nullptr));
  // The complete file is written once to learn its size, from which the failing sizes are chosen.
  const uint32_t size = roomy.GetSize();
  ASSERT_GT(size, 4096u);
  // 100 bytes run out early in the file, while size - 1 lacks room for just the final byte, so an
  // error at the very end must be reported too.
  for (const uint32_t room : {100u, size - 1}) {
    std::string block(room, '\0');
    ZcMemoryStream small(block.data(), room, false);
    EXPECT_FALSE(codec.Write(small, image.Get(), info, nullptr)) << room;
  }
  EXPECT_FALSE(codec.Write(roomy, nullptr, info, nullptr));
}

// Rgb24 images hand the encoder whole rows; any other image goes pixel by
// pixel. The same colours must give the same file.
TEST(JpegWriterTest, WholeRowsGiveTheFileOfPixelByPixelInput) {
  CodecChoiceScope codecs;
  // A width of 257 is no multiple of 8, so the comparison also covers a partly filled block at the
  // right edge.
  const PamImage picture = CorpusPicture("jpeg-rgb-257x5.pam");
  ZcPtr<ZcImage> rgb = ImageOf(picture);
  ASSERT_TRUE(rgb);
  ZcPtr<ZcImage> rgba = ZcPtr<ZcImage>::Adopt(MakeImage(ZcString("ZcImageRgba32"), picture.width, picture.height));
  for (int32_t y = 0; y < picture.height; ++y) {
    // The copied pixels must be opaque, since transparent ones would be flattened over white and
    // the two files would differ.
    for (int32_t x = 0; x < picture.width; ++x) rgba->PutPixelRgba32(rgb->GetPixelRgba32(x, y), x, y);
  }
  EXPECT_TRUE(JpegWritten(*rgb) == JpegWritten(*rgba));
}

}  // namespace
