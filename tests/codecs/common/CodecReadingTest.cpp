// The helpers every image reader uses on a stream from outside.

#include "codecs/common/ZcCodecReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/ZcImageStreamInfo.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcSizeGuard.h"
#include "image/core/ZcColorPixels.h"
#include "image/core/ZcImage.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/foundation/TestByteStream.h"
#include "tests/support/PictureClearLog.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(CodecReadingTest, BytesLeftCountsFromThePositionAndNeverGoesNegative) {
  TestByteStream stream(std::string(10, 'x'));
  EXPECT_EQ(StreamBytesLeft(stream), 10);
  stream.Seek(7);
  EXPECT_EQ(StreamBytesLeft(stream), 3);
  stream.Seek(10);
  EXPECT_EQ(StreamBytesLeft(stream), 0);
  stream.Seek(25);
  EXPECT_EQ(StreamBytesLeft(stream), 0);
}

TEST(CodecReadingTest, ABlockReadZeroFillsWhatDidNotArriveAndReportsTheShortfall) {
  // The test stream leaves the rest of a short read as it was, as a file
  // stream may: the helper must clear it.
  TestByteStream stream("abcdef");
  char block[4];
  std::memset(block, 0x55, sizeof block);
  EXPECT_EQ(ReadBlockZeroFilled(stream, block, 4), 0u);
  EXPECT_EQ(std::string(block, 4), "abcd");
  EXPECT_FALSE(stream.HitEndOfData());

  std::memset(block, 0x55, sizeof block);
  EXPECT_EQ(ReadBlockZeroFilled(stream, block, 4), 2u);
  EXPECT_EQ(std::string(block, 4), std::string("ef\0\0", 4));
  EXPECT_TRUE(stream.HitEndOfData());

  std::memset(block, 0x55, sizeof block);
  EXPECT_EQ(ReadBlockZeroFilled(stream, block, 4), 4u);
  EXPECT_EQ(std::string(block, 4), std::string(4, '\0'));
  EXPECT_TRUE(stream.HitEndOfData());  // sticky
  EXPECT_EQ(ReadBlockZeroFilled(stream, block, 0), 0u);
}

// A block a reader needs whole: from a memory stream, the bytes where they
// lie (no copy of them) with the stream moved past them; where the stream
// ends first, and from any other stream, a copy of its own, zero past the
// stream's end and cleared when let go.
TEST(CodecReadingTest, AWholeBlockIsTakenWhereItLiesInMemoryAndCopiedFromOtherStreams) {
  std::string bytes = "0123456789";
  const auto* block = reinterpret_cast<const uint8_t*>(bytes.data());
  ZcMemoryStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  memory.Seek(2);
  const PictureClearLog log;
  ZcStreamBlock taken;
  ASSERT_TRUE(taken.Take(memory, 5));
  EXPECT_EQ(taken.Data(), block + 2);
  EXPECT_EQ(taken.Size(), 5u);
  EXPECT_EQ(taken.Missing(), 0u);
  EXPECT_EQ(memory.Tell(), 7u);
  EXPECT_FALSE(memory.HitEndOfData());

  ASSERT_TRUE(taken.Take(memory, 5));
  EXPECT_TRUE(taken.Data() < block || taken.Data() >= block + bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken.Data()), taken.Size()), std::string("789\0\0", 5));
  EXPECT_EQ(taken.Missing(), 2u);
  EXPECT_TRUE(memory.HitEndOfData());
  const uint8_t* copy = taken.Data();

  TestByteStream other("abcdef");
  other.Seek(1);
  ASSERT_TRUE(taken.Take(other, 4));
  EXPECT_TRUE(log.ClearedAt(copy));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(taken.Data()), taken.Size()), "bcde");
  EXPECT_EQ(taken.Missing(), 0u);
  EXPECT_EQ(other.Tell(), 5u);
  copy = taken.Data();

  ASSERT_TRUE(taken.Take(memory, 0));
  EXPECT_TRUE(log.ClearedAt(copy));
  EXPECT_NE(taken.Data(), nullptr);
  EXPECT_EQ(taken.Size(), 0u);
}

TEST(CodecReadingTest, OnlyAnImageStreamInfoCanAskForTiledImages) {
  EXPECT_FALSE(ImageTiledFlag(ZcPtr<ZcStreamingInfo>()));
  EXPECT_FALSE(ImageTiledFlag(ZcMake<ZcStreamingInfo>()));
  ZcPtr<ZcImageStreamInfo> image = ZcMake<ZcImageStreamInfo>();
  EXPECT_FALSE(ImageTiledFlag(ZcPtr<ZcStreamingInfo>(image.Get())));
  image->tiled = true;
  EXPECT_TRUE(ImageTiledFlag(ZcPtr<ZcStreamingInfo>(image.Get())));
}

TEST(CodecReadingTest, StillFrameResultsDescribeOneFrameOfTheImage) {
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameCount = 9;
  info->frameRate = 12.5;
  info->duration = 3.0;
  info->isSequence = true;
  SetStillFrameResults(info, 17, 13);
  EXPECT_EQ(info->frameCount, 1);
  EXPECT_EQ(info->imageSize.x, 17);
  EXPECT_EQ(info->imageSize.y, 13);
  EXPECT_EQ(info->frameRate, 30.0);
  EXPECT_EQ(info->duration, 0.0);
  EXPECT_FALSE(info->isSequence);
  EXPECT_EQ(info->frameSize.x, 800);  // the movie writer's size stays
  SetStillFrameResults(ZcPtr<ZcStreamingInfo>(), 1, 1);  // no info: nothing to do
}

TEST(CodecReadingTest, TheSizeGuardRefusesBadSidesAndTooManyBytesWithAnAlert) {
  struct Case {
    int64_t width;
    int64_t height;
    int32_t bits;
    bool allowed;
    const char* title;  // of the alert of a refusal
  };
  const Case cases[] = {
      {1, 1, 1, true, nullptr},
      {17, 13, 24, true, nullptr},
      {1000000, 1, 32, true, nullptr},
      {1, 1000000, 8, true, nullptr},
      {10000, 10000, 32, true, nullptr},                                // exactly the cap
      {10000, 10001, 32, false, "The picture is too large to show:"},  // one row beyond it
      {0, 10, 8, false, "Image allocation failure"},
      {10, 0, 8, false, "Image allocation failure"},
      {-5, 10, 8, false, "Image allocation failure"},
      {1000001, 1, 8, false, "Image allocation failure"},
      {1, 1000001, 8, false, "Image allocation failure"},
      {1000000, 1000000, 128, false, "The picture is too large to show:"},  // far beyond the cap, no overflow
      {1000000, 1000000, 1, false, "The picture is too large to show:"},
      {7, 1, 1, true, nullptr},  // part of a byte still takes a byte
  };
  for (const Case& c : cases) {
    ZcShellCapture shell;
    EXPECT_EQ(ImageSizeAllowed(c.width, c.height, c.bits), c.allowed) << c.width << " x " << c.height << " x " << c.bits;
    ASSERT_EQ(shell.Shown().size(), c.allowed ? 0u : 1u);
    if (!c.allowed) {
      EXPECT_EQ(shell.Shown()[0].title.Std(), c.title);
    }
  }
  // Past the cap the alert names the picture's sides.
  ZcShellCapture shell;
  EXPECT_FALSE(ImageSizeAllowed(10000, 10001, 32));
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].text.Std(), "10000 \u00d7 10001 pixels: 401 MB, limit 400 MB.");
}

// The one rule by which a reader takes a sample of another range to a byte:
// level x 255 / largest, rounded to the nearest, a tie up, 255 past the
// largest. A cut (a 16-bit sample's high byte, a 10-bit code's top 8 bits)
// differs from it at each case marked so.
TEST(CodecReadingTest, ASampleOfAnyRangeBecomesItsNearestByte) {
  const struct {
    uint32_t level;
    uint32_t largest;
    uint8_t byte;
  } levels[] = {
      {0, 65535, 0},         {128, 65535, 0},     {129, 65535, 1},  // 129 / 257 is past a half: cut, 0
      {511, 65535, 2},       // cut, 1
      {52275, 65535, 203},   {58918, 65535, 229},  // cut, 204 and 230
      {65407, 65535, 255},   // cut, 254
      {65535, 65535, 255},   {65536, 65535, 255},  {70000, 65535, 255},  // past the largest
      {3, 1023, 1},          {2, 1023, 0},        {512, 1023, 128},  // 10-bit codes; 3's cut is 0
      {1, 15, 17},           {2, 3, 170},         {1, 1, 255},      // widened: a level's bits repeated
      {1, 2, 128},           {10, 100, 26},       {2, 100, 5},      // ties of an even maxval go up
      {100, 100, 255},       {200, 100, 255},
  };
  for (const auto& c : levels) {
    EXPECT_EQ(LevelToByte(c.level, c.largest), c.byte) << c.level << " of " << c.largest;
  }
  EXPECT_EQ(SixteenBitsToByte(128), 0);
  EXPECT_EQ(SixteenBitsToByte(511), 2);
  EXPECT_EQ(SixteenBitsToByte(65407), 255);
  const struct {
    uint32_t value;
    int32_t bits;
    uint8_t byte;
  } samples[] = {
      {1, 1, 255}, {5, 3, 182}, {0x9C, 8, 0x9C}, {0x3FF, 10, 255}, {0x200, 10, 128}, {0x1FF, 16, 2},
      {0x80000000u, 32, 128}, {0xFFFFFFFFu, 32, 255},
  };
  for (const auto& c : samples) {
    EXPECT_EQ(SampleToByte(c.value, c.bits), c.byte) << c.value << " of " << c.bits << " bits";
  }
}

// A picture of 16-bit samples gives its pixels in bytes by that rule, where
// the image model keeps each sample's high byte: 511, 52275, 65280 and
// 49152 are 2, 203, 254 and 191 (their high bytes 1, 204, 255 and 192).
// Pictures of bytes, and the coordinate maps whose 16 bits are no light,
// give what the model gives.
TEST(CodecReadingTest, APictureOfSixteenBitSamplesGivesItsNearestBytes) {
  const struct {
    const char* type;
    ZcRgba64Pixel put;
    bool narrows;
    int red, green, blue, alpha;
  } cases[] = {
      {"ZcImageRgba64", ZcRgba64Pixel{511, 52275, 65280, 49152}, true, 2, 203, 254, 191},
      {"ZcImageRgb48", ZcRgba64Pixel{511, 52275, 65280, 49152}, true, 2, 203, 254, 255},
      {"ZcImageGray16", ZcRgba64Pixel{52275, 52275, 52275, 65535}, true, 203, 203, 203, 255},
      {"ZcImageGrayA32", ZcRgba64Pixel{511, 511, 511, 49152}, true, 2, 2, 2, 191},
      {"ZcImageRgba32", ZcRgba64Pixel{511, 52275, 65280, 49152}, false, 1, 204, 255, 192},
      {"ZcImageXyFixed", ZcRgba64Pixel{511, 52275, 65280, 49152}, false, -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ZcPtr<ZcImage> image = NewImage(c.type, 2, 1);
    ASSERT_TRUE(image);
    image->PutPixelRgba64(c.put, 1, 0);
    const ZcPixelsInBytes bytes(*image);
    EXPECT_EQ(bytes.Narrows(), c.narrows);
    const ZcRgba32Pixel got = bytes.At(1, 0);
    if (c.red < 0) {  // the model's own bytes, whatever they are
      const ZcRgba32Pixel model = image->GetPixelRgba32(1, 0);
      EXPECT_TRUE(got.Equals(model) && got.alpha == model.alpha);
      continue;
    }
    EXPECT_EQ(got.red, c.red);
    EXPECT_EQ(got.green, c.green);
    EXPECT_EQ(got.blue, c.blue);
    EXPECT_EQ(got.alpha, c.alpha);
  }
}

}  // namespace
