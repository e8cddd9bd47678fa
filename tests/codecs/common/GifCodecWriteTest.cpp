// The GIF codec's writer: the file's layout for several colour counts, the
// colours it stores, what other decoders make of it, flattening and the
// failures it must report.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecGif.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds small images in memory, encodes them through ZcCodecGif into a memory stream and checks
// the resulting bytes. WriteGif is the shared path: it hands back the codec's answer with the
// bytes it left, and the tests either look at fixed offsets in them or decode them again.
// GifColour supplies predictable colours, so a test can work out the expected pixel from its
// column. Decoding goes through external tools run on a temporary file and through the codec's own
// Read.
struct GifWritten {
  bool answer = false;
  std::vector<uint8_t> bytes;
};

// With room 0 the stream grows as needed; otherwise it is laid over a block of exactly that many
// bytes, which makes the writer run out of space. After a failed write the bytes hold whatever got
// out before the failure.
GifWritten WriteGif(ZcImage& image, uint32_t room = 0) {
  GifWritten w;
  // Declared before the stream so that it is destroyed after it; the stream is given a pointer
  // into this block.
  std::vector<uint8_t> block(room);
  ZcPtr<ZcMemoryStream> stream =
      room ? ZcMake<ZcMemoryStream>(block.data(), room, false) : ZcMake<ZcMemoryStream>();
  stream->Open();
  ZcCodecGif codec;
  ZcPtr<ZcStreamingInfo> info;
  w.answer = codec.Write(*stream, &image, info, nullptr);
  // The length is taken from the stream position, so the codec has to finish with the position at
  // the end of its output.
  const uint32_t size = stream->Tell();
  stream->Seek(0);
  w.bytes.resize(size);
  if (size) stream->ReadRaw(w.bytes.data(), size);
  return w;
}

// Red equals the index from 1 to 255, which keeps those colours distinct even though blue wraps:
// index 40 gives 280, stored as 24. Index 5 gives (5, 250, 35).
ZcRgba32Pixel GifColour(int32_t i) {
  ZcRgba32Pixel p;
  // Without this branch index 0 would come out as pure green, (0, 255, 0).
  if (i == 0) {
    p.alpha = 255;
    return p;  // black, which the palette builder always holds
  }
  p.red = static_cast<uint8_t>(i);
  p.green = static_cast<uint8_t>(255 - i);
  p.blue = static_cast<uint8_t>(i * 7);
  p.alpha = 255;
  return p;
}

// An Rgb24 image of `count` distinct colours, one per column.
ZcPtr<ZcImage> ColourRow(int32_t count, int32_t height = 1) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(count, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < count; ++x) image->PutPixelRgba32(GifColour(x), x, y);
  }
  return image;
}

// The low three bits n of the packed byte give a table of 2 << n entries: 0xC4 has n = 4, so 32
// entries, the smallest power of two that holds 17 colours. The code size is the bits per index, 5
// here, but GIF allows no less than 2, hence 2 for two colours.
struct LayoutCase {
  int32_t colours;
  uint8_t packed;
  int32_t tableEntries;
  uint8_t codeSize;
};

class GifWriteLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(GifWriteLayout, ScreenTableAndCodeSizeFollowTheColourCount) {
  const LayoutCase& c = GetParam();
  ZcPtr<ZcImage> image = ColourRow(c.colours);
  const GifWritten w = WriteGif(*image);
  ASSERT_TRUE(w.answer);
  // 13 bytes of signature and screen descriptor, the table, then 10 bytes of image descriptor and
  // the code size byte. This must be an ASSERT because the lines below index that far: for two
  // colours the code size sits at 19 + 10 = 29.
  ASSERT_GT(w.bytes.size(), 13u + 3 * c.tableEntries + 11);
  EXPECT_EQ(std::string(w.bytes.begin(), w.bytes.begin() + 6), "GIF87a");
  // Sides are stored low byte first; a width of 256 is the bytes 0 and 1, so the last case also
  // exercises the high byte.
  EXPECT_EQ(w.bytes[6] | (w.bytes[7] << 8), c.colours);
  EXPECT_EQ(w.bytes[8] | (w.bytes[9] << 8), 1);
  EXPECT_EQ(w.bytes[10], c.packed);
  EXPECT_EQ(w.bytes[11], 0) << "background";
  // Holds because the image descriptor follows the global table directly; an extension block
  // between them would move it.
  const size_t descriptor = 13 + 3 * static_cast<size_t>(c.tableEntries);
  EXPECT_EQ(w.bytes[descriptor], 0x2C);
  EXPECT_EQ(w.bytes[descriptor + 9], 0) << "no local table, not interlaced";
  EXPECT_EQ(w.bytes[descriptor + 10], c.codeSize);
  EXPECT_EQ(w.bytes.back(), 0x3B);
}

INSTANTIATE_TEST_SUITE_P(Counts, GifWriteLayout,
                         testing::Values(LayoutCase{2, 0x80, 2, 2}, LayoutCase{17, 0xC4, 32, 5},
                                         LayoutCase{256, 0xF7, 256, 8}));

TEST(GifCodecWrite, TheTableHoldsRedGreenBlue) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(2, 1);
  ZcRgba32Pixel p;
  p.blue = 10;
  p.green = 20;
  p.red = 30;
  p.alpha = 255;
  image->PutPixelRgba32(GifColour(0), 0, 0);
  image->PutPixelRgba32(p, 1, 0);
  const GifWritten w = WriteGif(*image);
  ASSERT_TRUE(w.answer);
  const std::vector<uint8_t> table(w.bytes.begin() + 13, w.bytes.begin() + 19);
  // The order of palette entries is not fixed, so either slot may hold the colour. The three
  // channels differ, so a table stored as blue, green, red fails.
  const bool found = (table[0] == 30 && table[1] == 20 && table[2] == 10) ||
                     (table[3] == 30 && table[4] == 20 && table[5] == 10);
  EXPECT_TRUE(found);
}

TEST(GifCodecWrite, OtherDecodersAndOurReaderSeeEveryPixel) {
  ZcPtr<ZcImage> image = ColourRow(3, 2);
  // Makes the rows differ, colours 0 1 2 above 2 1 2, so that swapped or repeated rows are
  // noticed.
  image->PutPixelRgba32(GifColour(2), 0, 1);
  const GifWritten w = WriteGif(*image);
  ASSERT_TRUE(w.answer);
  // The process id keeps test processes running at the same time from overwriting each other's
  // file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("gif-write-" + std::to_string(getpid()) + ".gif")).string();
  ZcWriteTestFile(path, std::string(w.bytes.begin(), w.bytes.end()));

  const ZkProcessResult text = RunTool("giftext", {path});
  EXPECT_EQ(text.exitCode, 0) << text.standardError;
  EXPECT_NE(text.standardOutput.find("Width = 3, Height = 2"), std::string::npos) << text.standardOutput;
  EXPECT_EQ(std::string(w.bytes.begin(), w.bytes.begin() + 6), "GIF87a");
  EXPECT_EQ(w.bytes.back(), 0x3B);

  // Prints the width, the height and then every channel value on one line, which is the text
  // rebuilt below from the source image.
  const ZkProcessResult pil = RunTool(
      "python3", {"-c",
                  "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                  "print(im.size[0], im.size[1], *[c for p in im.getdata() for c in p])",
                  path});
  // Removed before the assertion, which would leave the test early and keep the file behind.
  std::filesystem::remove(path);
  ASSERT_EQ(pil.exitCode, 0) << pil.standardError;
  std::string expected = "3 2";
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      const ZcRgba32Pixel p = image->GetPixelRgba32(x, y);
      expected += " " + std::to_string(p.red) + " " + std::to_string(p.green) + " " + std::to_string(p.blue);
    }
  }
  EXPECT_EQ(pil.standardOutput, expected + "\n");

  ZcPtr<ZcMemoryStream> stream =
      ZcMake<ZcMemoryStream>(const_cast<uint8_t*>(w.bytes.data()), static_cast<uint32_t>(w.bytes.size()), false);
  stream->Open();
  ZcCodecGif codec;
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  ASSERT_TRUE(codec.Read(*stream, result, info, nullptr));
  auto* back = dynamic_cast<ZcImage*>(result.Get());
  ASSERT_NE(back, nullptr);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      // Red and green are enough to tell the three colours apart: (0, 0), (1, 254) and (2, 253).
      EXPECT_EQ(back->GetPixelRgba32(x, y).red, image->GetPixelRgba32(x, y).red) << x << "," << y;
      EXPECT_EQ(back->GetPixelRgba32(x, y).green, image->GetPixelRgba32(x, y).green) << x << "," << y;
    }
  }
}

// The transparent pixel has zero colour channels, so merely dropping its alpha would give black;
// white shows that it was flattened onto a white ground. The opaque neighbour must keep its own
// red of 5.
TEST(GifCodecWrite, TransparentPixelsComeOutWhite) {
  ZcPtr<ZcImage> image = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(2, 1);
  ZcRgba32Pixel clear;  // all zero: transparent
  image->PutPixelRgba32(clear, 0, 0);
  image->PutPixelRgba32(GifColour(5), 1, 0);
  const GifWritten w = WriteGif(*image);
  ASSERT_TRUE(w.answer);
  ZcPtr<ZcMemoryStream> stream =
      ZcMake<ZcMemoryStream>(const_cast<uint8_t*>(w.bytes.data()), static_cast<uint32_t>(w.bytes.size()), false);
  stream->Open();
  ZcCodecGif codec;
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  ASSERT_TRUE(codec.Read(*stream, result, info, nullptr));
  auto* back = dynamic_cast<ZcImage*>(result.Get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPixelRgba32(0, 0).red, 255);
  EXPECT_EQ(back->GetPixelRgba32(0, 0).green, 255);
  EXPECT_EQ(back->GetPixelRgba32(0, 0).blue, 255);
  EXPECT_EQ(back->GetPixelRgba32(1, 0).red, 5);
}

TEST(GifCodecWrite, FailuresAnswerFalse) {
  ZcPtr<ZcImage> image = ColourRow(40, 30);
  // The first 13 bytes fit and the stream runs out inside the colour table, so the refusal comes
  // well before any pixel data.
  EXPECT_FALSE(WriteGif(*image, 20).answer) << "a stream that refuses after 20 bytes";

  // One more than the 16-bit width field can hold. The empty output shows that the size is checked
  // before the signature is written.
  ZcPtr<ZcImage> wide = ZcMake<ZcTypedImage<ZcRgb24Pixel>>(65536, 1);
  const GifWritten w = WriteGif(*wide);
  EXPECT_FALSE(w.answer);
  EXPECT_TRUE(w.bytes.empty()) << "nothing written for a side above 65535";
}

}  // namespace
