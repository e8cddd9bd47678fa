// The icon writer: the fixed five-image layout, the pixels and AND masks of
// each image, and its refusals.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "codecs/common/ZcCodecIco.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcRect.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcRgba32Pixel.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/codecs/common/IcoTestFiles.h"
#include "tests/codecs/common/support/CodecCorpus.h"
#include "tests/codecs/common/support/CodecWriting.h"
#include "tests/codecs/common/support/ToolRunner.h"
#include "tests/support/TestSupport.h"

namespace {

// Checks the icon writer by writing images into memory and comparing the bytes with a layout held
// here as constants. Written runs the codec and returns the file's bytes; XorRow and AndRow then
// cut single pixel rows out of them at the offsets in kWritten, so kWritten and kFileBytes have to
// change together. The later tests cover refused sources, a stream that runs full, a round trip
// through the codec's own reader, and a comparison with what icotool and PIL make of the file.
constexpr size_t kFileBytes = 26574;

struct WrittenEntry {
  int32_t size;
  int bitCount;
  size_t offset;  // of the image data (its 40-byte header)
};
// Each offset is the one before plus that image's 40-byte header, XOR bitmap and AND mask. The
// first image takes 40 + 16 * 16 * 3 + 16 * 4 = 872 bytes, so the second starts at 134 + 872 =
// 1006; the last takes 40 + 16384 + 512 = 16936 and ends at 9638 + 16936 = 26574, which is
// kFileBytes.
constexpr WrittenEntry kWritten[] = {{16, 24, 134}, {16, 32, 1006}, {32, 24, 2134}, {32, 32, 5374}, {64, 32, 9638}};

std::string Repeated(const std::string& unit, size_t times) {
  std::string out;
  for (size_t k = 0; k < times; ++k) out += unit;
  return out;
}

// Row y (0 the top) of an entry's XOR bitmap and of its AND mask.
std::string XorRow(const std::string& file, const WrittenEntry& e, int32_t y) {
  // No padding is needed: the 24-bit rows are 48 and 96 bytes long, already multiples of four.
  const size_t rowBytes = static_cast<size_t>(e.size) * (e.bitCount / 8);
  // Rows are stored bottom first, so the top row is the last one. For the first entry, row 15
  // starts at 134 + 40 = 174 and row 0 at 174 + 48 * 15 = 894.
  return file.substr(e.offset + 40 + rowBytes * static_cast<size_t>(e.size - 1 - y), rowBytes);
}
std::string AndRow(const std::string& file, const WrittenEntry& e, int32_t y) {
  // One bit a pixel, filled up to a multiple of four bytes: 16 pixels need 2 bytes and take 4, 32
  // take 4, 64 take 8.
  const size_t rowBytes = e.size == 64 ? 8 : 4;
  // The mask follows the XOR bitmap. In the first entry it starts at 134 + 40 + 768 = 942, and its
  // top row at 942 + 4 * 15 = 1002 ends at 1006, where the second entry begins.
  const size_t masks = e.offset + 40 + static_cast<size_t>(e.size) * e.size * (e.bitCount / 8);
  return file.substr(masks + rowBytes * static_cast<size_t>(e.size - 1 - y), rowBytes);
}

ZcPtr<ZcImage> Filled(int32_t width, int32_t height, ZcRgba32Pixel colour) {
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image->PutPixelRgba32(colour, x, y);
  }
  return image;
}

// The program's start-up registers the image classes the writer makes.
class IcoWriterTest : public testing::Test {
 protected:
  CodecChoiceScope m_Codecs;
};

std::string Written(ZcImage& image) {
  ZcCodecIco codec;
  // Starts as false, so the expectation below holds only if the codec's answer really arrives.
  bool answer = false;
  std::string bytes = WrittenBy(codec, image, &answer);
  // ASSERT_TRUE can't stand in a function that returns a value, so a failed write still hands back
  // its bytes; callers that slice the file assert its size first where a short one would matter.
  EXPECT_TRUE(answer);
  return bytes;
}

// The directory and headers don't depend on the source: smaller, larger, oblong and grey images
// all give the same five entries.
TEST_F(IcoWriterTest, EverySourceGivesTheSameDirectoryAndFileSize) {
  // The directory is 6 + 5 * 16 = 86 bytes long, and 48 zero bytes fill the space up to the first
  // image at 134. Numbers are little-endian, so the first entry's length 68 03 is 0x368 = 872.
  const std::string expected =
      "00 00 01 00 05 00 "
      "10 10 00 00 01 00 18 00 68 03 00 00 86 00 00 00 "
      "10 10 00 00 01 00 20 00 68 04 00 00 EE 03 00 00 "
      "20 20 00 00 01 00 18 00 A8 0C 00 00 56 08 00 00 "
      "20 20 00 00 01 00 20 00 A8 10 00 00 FE 14 00 00 "
      "40 40 00 00 01 00 20 00 28 42 00 00 A6 25 00 00 " +
      HexBytes(std::string(48, '\0'));
  // The header's height is 0x20 = 32 for a 16-pixel image because it counts XOR rows and AND rows
  // together. The image size 0x300 = 768 covers the XOR bitmap alone.
  const std::string firstHeader =
      "28 00 00 00 10 00 00 00 20 00 00 00 01 00 18 00 00 00 00 00 00 03 00 00 " + HexBytes(std::string(16, '\0'));
  struct Case {
    const char* type;
    int32_t width, height;
  };
  for (const Case& c : {Case{"ZcImageRgba32", 1, 1}, Case{"ZcImageRgb24", 64, 32}, Case{"ZcImageGray8", 1000, 700},
                        Case{"ZcImageRgba32", 16, 16}}) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
    ZcPtr<ZcImage> image = NewImage(c.type, c.width, c.height);
    ASSERT_TRUE(image);
    const std::string file = Written(*image);
    // An assertion, since substr below throws if its start lies past the end of a short file.
    ASSERT_EQ(file.size(), kFileBytes);
    EXPECT_EQ(HexBytes(file.substr(0, 134)), expected);
    EXPECT_EQ(HexBytes(file.substr(134, 40)), firstHeader);
    for (const WrittenEntry& e : kWritten) {
      const std::string header = file.substr(e.offset, 16);
      // The braces build a string of four characters, zeros included; a plain literal would end at
      // its first zero byte.
      EXPECT_EQ(HexBytes(header.substr(4, 4)), HexBytes(std::string{char(e.size), 0, 0, 0}));
      EXPECT_EQ(static_cast<uint8_t>(header[14]), e.bitCount);
    }
  }
}

// Each source pixel carries its own position: blue is 16 times the column and green 16 times the
// row, so a written pixel tells where it came from. The lowest alpha is 40, and the largest value
// of any channel is 240, so nothing wraps in a byte.
TEST_F(IcoWriterTest, ASixteenPixelSourceLandsUnchangedInTheSixteenPixelImagesAndRepeatedInTheLarger) {
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) image->PutPixelRgba32(IcoColour(x * 16, y * 16, x + y, 40 + x * 13), x, y);
  }
  const std::string file = Written(*image);
  ASSERT_EQ(file.size(), kFileBytes);
  for (const WrittenEntry& e : {kWritten[0], kWritten[1]}) {
    for (int32_t y = 0; y < 16; ++y) {
      std::string expected;
      for (int32_t x = 0; x < 16; ++x) {
        // Channels are stored blue, green, red; alpha follows only at 32 bits.
        expected += {char(x * 16), char(y * 16), char(x + y)};
        if (e.bitCount == 32) expected += char(40 + x * 13);
      }
      EXPECT_EQ(HexBytes(XorRow(file, e, y)), HexBytes(expected)) << e.bitCount << " bits, row " << y;
    }
  }
  // Enlarged, every pixel is one source pixel from close by, repeated over
  // its neighbours, never a mixture of two.
  for (const WrittenEntry& e : {kWritten[3], kWritten[4]}) {
    // 2 for the 32-pixel image and 4 for the 64-pixel one. Both chosen entries have 32 bits, which
    // the step of four bytes a pixel and the alpha check below rely on.
    const int32_t scale = e.size / 16;
    for (int32_t y = 0; y < e.size; ++y) {
      const std::string row = XorRow(file, e, y);
      int32_t previous = 0;
      for (int32_t x = 0; x < e.size; ++x) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(row.data()) + 4 * x;
        // Undoes the colouring: a blue of 112 means source column 7.
        const int32_t sx = p[0] / 16;
        const int32_t sy = p[1] / 16;
        // A blend breaks the pattern: halfway between columns 7 and 8 blue would be 120, which is
        // no multiple of 16. Red and alpha must also belong to the same source pixel as blue and
        // green.
        ASSERT_TRUE(p[0] % 16 == 0 && p[1] % 16 == 0 && p[2] == sx + sy && p[3] == 40 + sx * 13)
            << e.size << " pixels, (" << x << ", " << y << ") is a mixture";
        // One source pixel of slack is allowed: at 32 pixels, x = 9 may come from column 3, 4 or
        // 5.
        EXPECT_LE(std::abs(sx - x / scale), 1) << e.size << " pixels, (" << x << ", " << y << ")";
        EXPECT_LE(std::abs(sy - y / scale), 1) << e.size << " pixels, (" << x << ", " << y << ")";
        // The slack alone would let columns run backwards, say 4 and then 3, so the source column
        // must not fall along a row.
        EXPECT_GE(sx, previous) << e.size << " pixels, (" << x << ", " << y << ")";
        previous = sx;
      }
    }
  }
}

// One source pixel fills every image; its alpha decides the masks.
TEST_F(IcoWriterTest, AlphaGoesIntoThirtyTwoBitPixelsAndEveryMask) {
  struct Case {
    int alpha;
    bool masked;
  };
  // 5 and 6 lie on either side of the limit: an alpha up to 5 sets the mask bit, 6 and above
  // leaves it clear.
  for (const Case& c : {Case{0x03, true}, Case{5, true}, Case{6, false}, Case{0xFF, false}}) {
    SCOPED_TRACE(c.alpha);
    ZcPtr<ZcImage> image = Filled(1, 1, IcoColour(0x20, 0x40, 0x80, c.alpha));
    const std::string file = Written(*image);
    ASSERT_EQ(file.size(), kFileBytes);
    for (const WrittenEntry& e : kWritten) {
      const std::string pixel = std::string("\x20\x40\x80") + (e.bitCount == 32 ? std::string(1, char(c.alpha)) : "");
      // At 16 pixels only the first two bytes hold mask bits and the two padding bytes stay zero.
      // The explicit length 4 keeps those zeros in the string.
      const std::string andRow =
          e.size == 16 ? std::string("\xFF\xFF\0\0", 4) : std::string(e.size / 8, c.masked ? '\xFF' : '\0');
      for (const int32_t y : {0, e.size - 1}) {
        EXPECT_EQ(HexBytes(XorRow(file, e, y)), HexBytes(Repeated(pixel, e.size))) << e.size << "/" << e.bitCount;
        EXPECT_EQ(HexBytes(AndRow(file, e, y)), HexBytes(c.masked ? andRow : std::string(andRow.size(), '\0')))
            << e.size << "/" << e.bitCount;
      }
    }
  }
}

TEST_F(IcoWriterTest, TheMaskMarksEachPixelByItsOwnBitMostSignificantFirst) {
  ZcPtr<ZcImage> image = Filled(16, 16, IcoColour(1, 2, 3, 255));
  image->PutPixelRgba32(IcoColour(1, 2, 3, 0), 0, 0);
  image->PutPixelRgba32(IcoColour(1, 2, 3, 0), 9, 0);
  image->PutPixelRgba32(IcoColour(1, 2, 3, 0), 15, 15);
  const std::string file = Written(*image);
  // Column 0 is the top bit of byte 0 (80). Column 9 is the second bit of byte 1, 0x80 >> 1 = 40.
  EXPECT_EQ(HexBytes(AndRow(file, kWritten[0], 0)), "80 40 00 00");
  // The bottom row, read from the 32-bit image: column 15 is the lowest bit of byte 1.
  EXPECT_EQ(HexBytes(AndRow(file, kWritten[1], 15)), "00 01 00 00");
  EXPECT_EQ(HexBytes(AndRow(file, kWritten[0], 7)), "00 00 00 00");
}

// The image classes never make an empty image; a source can still report
// one side 0 (an image resampled over an empty rectangle).
class EmptySideImage : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  // The base is built as a real 1 x 1 image; only the size that GetSize reports is replaced.
  EmptySideImage(int32_t width, int32_t height) : ZcTypedImage<ZcRgba32Pixel>(1, 1), m_Width(width), m_Height(height) {}
  void GetSize(int32_t& width, int32_t& height) const override {
    width = m_Width;
    height = m_Height;
  }

 private:
  int32_t m_Width;
  int32_t m_Height;
};

TEST_F(IcoWriterTest, ASourceWithoutPixelsOrAnObjectNotAnImageWritesNothing) {
  ZcCodecIco codec;
  for (const auto& size : {std::pair<int32_t, int32_t>{0, 8}, {8, 0}}) {
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new EmptySideImage(size.first, size.second));
    // Starts as true, so a refusal has to be stored by the codec.
    bool answer = true;
    EXPECT_EQ(WrittenBy(codec, *image, &answer).size(), 0u) << size.first << " x " << size.second;
    EXPECT_FALSE(answer);
  }
  ZcMemoryStream stream;
  ZcPtr<ZcStreamingInfo> info;
  // A null object is refused in the same way, before a single byte goes out.
  EXPECT_FALSE(codec.Write(stream, nullptr, info, nullptr));
  EXPECT_EQ(stream.GetSize(), 0u);
}

TEST_F(IcoWriterTest, AFailedWriteAnswersFalseAndTheStreamStaysLittleEndian) {
  ZcPtr<ZcImage> image = Filled(3, 3, IcoColour(1, 2, 3, 4));
  // 1000 bytes end inside the first image, which runs to 1006, so the write can't finish.
  std::vector<uint8_t> tooSmall(1000);
  ZcMemoryStream small(tooSmall.data(), static_cast<uint32_t>(tooSmall.size()), false);
  ZcPtr<ZcStreamingInfo> info;
  small.SetLittleEndian(false);
  EXPECT_FALSE(ZcCodecIco().Write(small, image.Get(), info, nullptr));
  EXPECT_TRUE(small.HasError());

  ZcMemoryStream stream;
  stream.SetLittleEndian(false);
  EXPECT_TRUE(ZcCodecIco().Write(stream, image.Get(), info, nullptr));
  // The writer switches the stream to little-endian and leaves it so; a caller that goes on in
  // big-endian has to set that again.
  EXPECT_TRUE(stream.IsLittleEndian());
}

TEST_F(IcoWriterTest, OurReaderReadsTheFileBackAsItsSixtyFourPixelImage) {
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 128, 128);
  for (int32_t y = 0; y < 128; ++y) {
    // Source pixels come in 2 x 2 blocks of one colour, so halving to 64 pixels mixes nothing:
    // columns 62 and 63 both hold 124, which is 31 * 4 in column 31.
    for (int32_t x = 0; x < 128; ++x) image->PutPixelRgba32(IcoColour(x / 2 * 4, y / 2 * 4, 9, x < 64 ? 255 : 0), x, y);
  }
  std::string file = Written(*image);
  // The stream is laid over the string's own buffer, so the string must outlive it.
  ZcMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
  stream.Open();
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  ASSERT_TRUE(ZcCodecIco().Read(stream, result, info, nullptr));
  auto* back = dynamic_cast<ZcImage*>(result.Get());
  ASSERT_NE(back, nullptr);
  int32_t width = 0;
  int32_t height = 0;
  back->GetSize(width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 64);
  // Columns 31 and 32 lie on either side of the alpha edge, which is at 64 in the source.
  for (const auto& xy : {std::pair<int32_t, int32_t>{0, 0}, {31, 40}, {32, 5}, {63, 63}}) {
    const ZcRgba32Pixel c = back->GetPixelRgba32(xy.first, xy.second);
    EXPECT_EQ(c.blue, xy.first * 4) << xy.first << "," << xy.second;
    EXPECT_EQ(c.green, xy.second * 4) << xy.first << "," << xy.second;
    EXPECT_EQ(c.alpha, xy.first < 32 ? 255 : 0) << xy.first << "," << xy.second;
  }
}

// icotool lists the five images and extracts each as a PNG file; PIL's
// decode of each equals the working image: the source area-averaged to the
// square, with icotool's alpha (the AND mask at 24 bits, the stored alpha at
// 32 bits).
TEST_F(IcoWriterTest, IcotoolAndPilSeeTheFiveWorkingImages) {
  // An oblong source, so each image is stretched by different factors across and down.
  ZcPtr<ZcImage> image = NewImage("ZcImageRgba32", 40, 24);
  const uint8_t alphas[] = {0, 3, 200, 255};
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      // Alpha changes in blocks of 10 x 12 pixels and shifts by one in the lower half: at (35, 20)
      // the index is (3 + 1) % 4 = 0.
      image->PutPixelRgba32(IcoColour(x * 6, y * 10, 255 - x * 3, alphas[(x / 10 + y / 12) % 4]), x, y);
    }
  }
  ZcTempFolder folder;
  const std::string path = folder.File("written.ico");
  ZcWriteTestFile(path, Written(*image));

  const ZkProcessResult list = RunTool("icotool", {"-l", path});
  ASSERT_EQ(list.exitCode, 0) << list.standardError;
  std::string sizes;
  for (const WrittenEntry& e : kWritten) {
    const std::string line = "--width=" + std::to_string(e.size) + " --height=" + std::to_string(e.size) +
                             " --bit-depth=" + std::to_string(e.bitCount);
    // Finds the line anywhere in the listing; the order of the images is checked by the numbered
    // file names below.
    EXPECT_NE(list.standardOutput.find(line), std::string::npos) << line << "\n" << list.standardOutput;
  }
  const ZkProcessResult extract = RunTool("icotool", {"-x", "-o", folder.Path(), path});
  ASSERT_EQ(extract.exitCode, 0) << extract.standardError;

  for (size_t k = 0; k < 5; ++k) {
    const WrittenEntry& e = kWritten[k];
    SCOPED_TRACE(std::to_string(e.size) + "/" + std::to_string(e.bitCount));
    // The extracted names count from 1, as in written_1_16x16x24.png.
    const std::string png = folder.File("written_" + std::to_string(k + 1) + "_" + std::to_string(e.size) + "x" +
                                        std::to_string(e.size) + "x" + std::to_string(e.bitCount) + ".png");
    const ZkProcessResult pil = RunTool(
        "python3", {"-c",
                    "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGBA')\n"
                    "print(im.size[0], im.size[1], *[c for p in im.getdata() for c in p])",
                    png});
    ASSERT_EQ(pil.exitCode, 0) << pil.standardError;
    ZcPtr<ZcImage> working = NewImage("ZcImageRgba32", e.size, e.size);
    // The rectangles name their last column and row, so 40 x 24 pixels end at (39, 23).
    working->ResampleRect(*image, ZcRect(0, 0, 39, 23), ZcRect(0, 0, e.size - 1, e.size - 1), 5, nullptr);
    std::string expected = std::to_string(e.size) + " " + std::to_string(e.size);
    for (int32_t y = 0; y < e.size; ++y) {
      for (int32_t x = 0; x < e.size; ++x) {
        const ZcRgba32Pixel p = working->GetPixelRgba32(x, y);
        // A 24-bit image has no stored alpha, only its mask: 5 becomes 0 and 6 becomes 255.
        const int alpha = e.bitCount == 32 ? p.alpha : (p.alpha <= 5 ? 0 : 255);
        expected += " " + std::to_string(p.red) + " " + std::to_string(p.green) + " " + std::to_string(p.blue) + " " +
                    std::to_string(alpha);
      }
    }
    EXPECT_EQ(pil.standardOutput, expected + "\n");
  }
}

}  // namespace
