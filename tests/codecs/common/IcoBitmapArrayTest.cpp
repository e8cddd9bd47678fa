// The bitmap-array form of icons, read through the icon codec. No packaged
// tool writes this form, so the files are built here from its layout:
//   0   "BA"
//   2   header to byte 71; used: colour count (16 bits at 35), width (64),
//       height (66)
//   72  colour table: count x (blue, green, red)
//   +   48 and 256 bytes not used
//   +   rows of 4-bit indices, bottom row first, left pixel in the high nibble

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecs/common/ZcCodecIco.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcPalette.h"
#include "image/tiled/ZcIndexedImage.h"
#include "tests/support/TestSupport.h"

namespace {

std::string BitmapArray(int colourCount, int width, int height, const std::string& colours, const std::string& pixels) {
  std::string file = "BA" + std::string(70, '\x5A');  // unused header fields hold anything
  file[14] = 'C';
  file[15] = 'I';
  const auto put16 = [&file](size_t offset, int value) {
    file[offset] = static_cast<char>(value & 0xFF);
    file[offset + 1] = static_cast<char>(value >> 8);
  };
  put16(35, colourCount);
  put16(64, width);
  put16(66, height);
  return file + colours + std::string(304, '\x77') + pixels;
}

struct ArrayRead {
  bool answer = false;
  ZcPtr<ZcStreamable> result;
  ZcIndexedImage<ZcIndexed8Pixel>* Image() const {
    return dynamic_cast<ZcIndexedImage<ZcIndexed8Pixel>*>(result.Get());
  }
};

ArrayRead ArrayReadOf(std::string file, ZcPtr<ZcStreamable> before = {}) {
  ZcMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
  stream.Open();
  ArrayRead read;
  read.result = before;
  ZcPtr<ZcStreamingInfo> info;
  read.answer = ZcCodecIco().Read(stream, read.result, info, nullptr);
  return read;
}

std::string Indices(ZcIndexedImage<ZcIndexed8Pixel>& image, int32_t y) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  std::string out;
  for (int32_t x = 0; x < width; ++x) {
    ZcIndexed8Pixel pixel;
    image.GetPixel(pixel, x, y);
    out += static_cast<char>('0' + pixel.index);
  }
  return out;
}

std::string ColourText(const ZcRgba32Pixel& c) {
  return std::to_string(c.blue) + "," + std::to_string(c.green) + "," + std::to_string(c.red) + "," +
         std::to_string(c.alpha);
}

TEST(IcoBitmapArrayTest, ReadsIndicesBottomRowFirstAndTheColourTable) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> rows;  // top row first
    std::vector<std::pair<int, std::string>> palette;  // (entry, blue,green,red,alpha)
  };
  std::string manyColours;
  for (int i = 0; i < 300; ++i) manyColours += std::string{char(i), char(i / 2), char(7)};
  const Case cases[] = {
      {"nine colours, 4 x 2", BitmapArray(9, 4, 2, std::string(27, '\x09'), "\x12\x34\x56\x78"), {"5678", "1234"},
       {{0, "9,9,9,255"}, {8, "9,9,9,255"}, {9, "0,0,0,255"}, {15, "0,0,0,255"}}},
      {"two colours", BitmapArray(2, 2, 1, std::string("\x0A\x14\x1E\x28\x32\x3C"), "\x10"), {"10"},
       {{0, "10,20,30,255"}, {1, "40,50,60,255"}, {2, "0,0,0,255"}}},
      {"odd width: the last low nibble is no pixel", BitmapArray(7, 3, 2, std::string(21, '\x07'), "\x12\x3F\x45\x6F"),
       {"456", "123"}, {}},
      {"300 colours: 256 kept, the rest passed over", BitmapArray(300, 2, 1, manyColours, "\x21"), {"21"},
       {{0, "0,0,7,255"}, {1, "1,0,7,255"}, {255, "255,127,7,255"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArrayRead read = ArrayReadOf(c.file);
    EXPECT_TRUE(read.answer);
    ZcIndexedImage<ZcIndexed8Pixel>* image = read.Image();
    ASSERT_NE(image, nullptr);
    int32_t width = 0;
    int32_t height = 0;
    image->GetSize(width, height);
    ASSERT_EQ(static_cast<size_t>(height), c.rows.size());
    for (int32_t y = 0; y < height; ++y) EXPECT_EQ(Indices(*image, y), c.rows[static_cast<size_t>(y)]) << y;
    const ZcPalette& palette = *image->GetPalette();
    EXPECT_EQ(palette.GetCount(), 256);
    for (const auto& entry : c.palette) {
      EXPECT_EQ(ColourText(palette.entries[entry.first]), entry.second) << "entry " << entry.first;
    }
  }
}

TEST(IcoBitmapArrayTest, ACutFileGivesThePartialImageAndFalse) {
  const std::string whole = BitmapArray(3, 2, 3, std::string(9, '\x01'), "\x12\x34\x56");
  const ArrayRead cut = ArrayReadOf(whole.substr(0, whole.size() - 2));
  EXPECT_FALSE(cut.answer);
  ASSERT_NE(cut.Image(), nullptr);
  EXPECT_EQ(Indices(*cut.Image(), 2), "12");
  EXPECT_EQ(Indices(*cut.Image(), 1), "00");
  EXPECT_EQ(Indices(*cut.Image(), 0), "00");

  // Cut in the header: no size, so nothing is made and the slot is kept.
  ZcPtr<ZcStreamable> before = ZcMake<ZcCodecIco>();
  const ArrayRead header = ArrayReadOf(whole.substr(0, 40), before);
  EXPECT_FALSE(header.answer);
  EXPECT_EQ(header.result.Get(), before.Get());
}

// An index past the file's colours has no colour in it: the pixel is left
// out, transparent (at the first index past them, whose entry is made
// transparent) and the picture is partial, never black reported whole; so
// is every pixel of a file of no colours.
TEST(IcoBitmapArrayTest, IndicesPastTheColourTableAreLeftOutAndMakeThePicturePartial) {
  const struct {
    const char* name;
    std::string file;
    bool whole;
    std::string row;
  } cases[] = {
      {"index 5 of 2", BitmapArray(2, 4, 1, std::string(6, '\x02'), "\x15\x01"), false, "1201"},
      {"index 1 of 2", BitmapArray(2, 4, 1, std::string(6, '\x02'), "\x10\x01"), true, "1001"},
      {"no colours", BitmapArray(0, 2, 1, "", "\x21"), false, "00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ArrayRead read = ArrayReadOf(c.file);
    EXPECT_EQ(read.answer, c.whole);
    ASSERT_NE(read.Image(), nullptr);
    EXPECT_EQ(Indices(*read.Image(), 0), c.row);
    // Pixel 1 names no colour but in the whole file.
    EXPECT_EQ(read.Image()->GetPixelRgba32(1, 0).alpha, c.whole ? 255 : 0);
  }
}

TEST(IcoBitmapArrayTest, AnEmptySizeIsRefusedAndAHeldObjectIsReplacedByTheImage) {
  for (const auto& size : {std::pair<int, int>{0, 2}, {2, 0}}) {
    ZcPtr<ZcStreamable> before = ZcMake<ZcCodecIco>();
    const ArrayRead read = ArrayReadOf(BitmapArray(0, size.first, size.second, "", ""), before);
    EXPECT_FALSE(read.answer);
    EXPECT_EQ(read.result.Get(), before.Get());
  }
  ZcPtr<ZcStreamable> before = ZcMake<ZcCodecIco>();
  const ArrayRead read = ArrayReadOf(BitmapArray(3, 2, 1, std::string(9, '\x03'), "\x21"), before);
  EXPECT_TRUE(read.answer);
  ASSERT_NE(read.Image(), nullptr);
  EXPECT_EQ(Indices(*read.Image(), 0), "21");
}

}  // namespace
