// Whole-image operations of the typed images: row buffers and bitmap
// buffers, flips, quarter turns, scrolling, the negative and the content
// hash, on every built pixel type.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/support/TestSupport.h"

namespace {

// A pixel of any type whose bytes all hold `mark`, so that a picture of
// letters can be laid out and read back whatever the pixel size.
template <typename P>
P Marked(uint8_t mark) {
  // Built through a byte array and memcpy, so P needs no constructor from a number. Every channel
  // gets the same value: 'A' (0x41) becomes 0x4141 in a 16-bit grey and four bytes of 0x41 in an
  // RGBA pixel. Such pixels can show where a pixel went, but not whether two of its channels
  // changed places.
  uint8_t bytes[sizeof(P)];
  std::memset(bytes, mark, sizeof(P));
  P pixel;
  std::memcpy(&pixel, bytes, sizeof(P));
  return pixel;
}

// Lays letters out from the top left corner, one string per row. The rows are not compared with
// the image size, so callers must pass a picture that fits. Pixels without a letter keep what they
// had.
template <typename P>
void Paint(ZcTypedImage<P>& image, const std::vector<std::string>& rows) {
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      image.PutPixel(Marked<P>(static_cast<uint8_t>(rows[y][x])), static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  }
}

// The picture as letters, one string per row; a pixel whose bytes differ
// shows as '?'.
template <typename P>
std::vector<std::string> Picture(const ZcTypedImage<P>& image) {
  int32_t width = 0;
  int32_t height = 0;
  // The size is read from the image on each call, so comparing the result with a list of rows also
  // checks width and height, for example after a turn has swapped them.
  image.GetSize(width, height);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      const P pixel = image.Load(x, y);
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&pixel);
      char letter = static_cast<char>(bytes[0]);
      for (size_t k = 1; k < sizeof(P); ++k) {
        // Catches a pixel put together from two sources: bytes 'A', 'A', 'B', 'B' would otherwise
        // pass as 'A'.
        if (bytes[k] != bytes[0]) letter = '?';
      }
      row += letter;
    }
    rows.push_back(row);
  }
  return rows;
}

// Empty fixture that exists to carry the pixel type. Each TYPED_TEST below is instantiated once
// per type in the list and sees it as TypeParam.
template <typename P>
class TypedTransformTest : public testing::Test {};

using TransformBuiltTypes =
    testing::Types<ZcRgba32Pixel, ZcRgb24Pixel, ZcGray8Pixel, ZcGray16Pixel, ZcGrayA16Pixel, ZcAlpha8Pixel>;
TYPED_TEST_SUITE(TypedTransformTest, TransformBuiltTypes);

using Rows = std::vector<std::string>;

TYPED_TEST(TypedTransformTest, QuarterTurns) {
  // Each letter of `turns` is one call. 'l' turns counterclockwise, so the right column C, F
  // becomes the top row; 'r' turns clockwise and 'a' is a half turn. The letters are case
  // sensitive: "LRAx" holds none that is known, and the picture stays as it was.
  const struct {
    const char* turns;
    Rows expected;
  } cases[] = {
      {"l", {"CF", "BE", "AD"}},
      {"r", {"DA", "EB", "FC"}},
      {"a", {"FED", "CBA"}},
      {"lr", {"ABC", "DEF"}},
      {"llll", {"ABC", "DEF"}},
      {"ll", {"FED", "CBA"}},
      {"aa", {"ABC", "DEF"}},
      {"LRAx", {"ABC", "DEF"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    ZcTypedImage<TypeParam> image(3, 2);
    Paint(image, {"ABC", "DEF"});
    // Each turn works on the result of the one before, so "ll" goes from 3 x 2 to 2 x 3 (CF, BE,
    // AD) and back to 3 x 2 (FED, CBA), the same picture that a single 'a' gives.
    for (const char* turn = c.turns; *turn != '\0'; ++turn) image.RotateQuarter(*turn);
    EXPECT_EQ(Picture(image), c.expected);
  }
  ZcTypedImage<TypeParam> square(3, 3);
  Paint(square, {"ABC", "DEF", "GHI"});
  // With an odd number of pixels the middle one, E, has to stay in place while the other eight
  // change places in pairs.
  square.RotateQuarter('a');
  EXPECT_EQ(Picture(square), Rows({"IHG", "FED", "CBA"}));
  ZcTypedImage<TypeParam> single(1, 1);
  Paint(single, {"Q"});
  for (char turn : {'a', 'l', 'r'}) single.RotateQuarter(turn);
  EXPECT_EQ(Picture(single), Rows({"Q"}));
}

TYPED_TEST(TypedTransformTest, QuarterTurnTakesANewBufferAndTheWholeRegion) {
  // A caller's buffer with long rows: afterwards the image owns memory with
  // the default row length of its new width, and the caller's stays as it was.
  std::vector<uint8_t> memory(2 * 64, 0);
  ZcTypedImage<TypeParam> image(3, 2, 64, memory.data());
  Paint(image, {"ABC", "DEF"});
  // Copied after painting, so the later comparison shows what the turn alone did to the caller's
  // memory.
  const std::vector<uint8_t> before = memory;
  // A region smaller than the image, so that the check at the end can tell a reset region from one
  // that was kept or turned along with the pixels.
  image.SetRegion(ZcRect(1, 0, 2, 1));
  image.RotateQuarter('r');
  EXPECT_EQ(Picture(image), Rows({"DA", "EB", "FC"}));
  EXPECT_TRUE(image.ownsPixels);
  EXPECT_NE(image.GetPixelBase(), memory.data());
  EXPECT_EQ(image.GetRowBytes(), ZcTypedImage<TypeParam>::DefaultRowBytes(2));
  // Three rows, because the turned image is 2 wide and 3 high.
  EXPECT_EQ(image.bufferSize, static_cast<int64_t>(image.GetRowBytes()) * 3);
  EXPECT_EQ(memory, before);
  // The right and bottom edges of a region are inclusive: 0, 0, 1, 2 covers all 2 columns and 3
  // rows of the turned image.
  const ZcRect region = image.GetRegion();
  EXPECT_EQ(testing::PrintToString(std::vector<int>{region.left, region.top, region.right, region.bottom}),
            testing::PrintToString(std::vector<int>{0, 0, 1, 2}));
}

TYPED_TEST(TypedTransformTest, Flips) {
  // 'h' mirrors the columns and 'v' the rows. Odd lengths check that the middle column or row
  // stays put (R in PQRST, CD among three rows), and a single column or row has nothing to swap.
  // An unknown or capital letter leaves the image alone.
  const struct {
    char letter;
    Rows before;
    Rows after;
  } cases[] = {
      {'h', {"PQRST"}, {"TSRQP"}},
      {'h', {"AB", "CD"}, {"BA", "DC"}},
      {'v', {"AB", "CD"}, {"CD", "AB"}},
      {'v', {"AB", "CD", "EF"}, {"EF", "CD", "AB"}},
      {'h', {"A", "B"}, {"A", "B"}},
      {'v', {"AB"}, {"AB"}},
      {'x', {"AB", "CD"}, {"AB", "CD"}},
      {'H', {"AB", "CD"}, {"AB", "CD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " " + c.letter);
    // The size comes from the number of strings and the length of the first one, so a case needs
    // at least one row, and rows of equal length.
    ZcTypedImage<TypeParam> image(static_cast<int32_t>(c.before[0].size()), static_cast<int32_t>(c.before.size()));
    Paint(image, c.before);
    image.Flip(c.letter);
    EXPECT_EQ(Picture(image), c.after);
  }
}

TYPED_TEST(TypedTransformTest, ScrollFillsWithTheAlphaWriteOfZero) {
  // Starts from 0x55 in all bytes, a value that stands for no letter in the cases, before
  // FromAlpha8 turns it into the pixel that Scroll is expected to leave in uncovered places.
  TypeParam fillPixel = Marked<TypeParam>(0x55);
  ZcPixelTraits<TypeParam>::FromAlpha8(fillPixel, 0);
  ZcTypedImage<TypeParam> probe(1, 1);
  // Passed through an image so that the expected fill is read with the same GetPixelRgba32 that
  // later reads the scrolled pixels.
  probe.PutPixel(fillPixel, 0, 0);
  const ZcRgba32Pixel fill = probe.GetPixelRgba32(0, 0);
  // Marks an uncovered pixel in the expected pictures. This works as long as the first byte of the
  // fill is none of the letters used in them. The count constructor keeps a zero byte as a real
  // character, where a C string would end at it.
  const std::string W(1, static_cast<char>(reinterpret_cast<const uint8_t*>(&fillPixel)[0]));

  // A positive offset moves the picture right or down: by (2, 0), PQRS keeps P and Q in the last
  // two columns. An offset as large as the image or larger uncovers all of it. The last case is
  // the lowest int32_t, whose negation does not fit the type, so Scroll has to cope without
  // relying on its absolute value.
  const struct {
    ZcPoint offset;
    Rows before;
    Rows after;
  } cases[] = {
      {ZcPoint(2, 0), {"PQRS"}, {W + W + "PQ"}},
      {ZcPoint(-1, 0), {"PQRS"}, {"QRS" + W}},
      {ZcPoint(1, 0), {"AB", "CD"}, {W + "A", W + "C"}},
      {ZcPoint(0, 1), {"AB", "CD"}, {W + W, "AB"}},
      {ZcPoint(0, -1), {"AB", "CD"}, {"CD", W + W}},
      {ZcPoint(-1, -1), {"AB", "CD"}, {"D" + W, W + W}},
      {ZcPoint(0, 0), {"AB", "CD"}, {"AB", "CD"}},
      {ZcPoint(2, 0), {"AB", "CD"}, {W + W, W + W}},
      {ZcPoint(0, -7), {"AB", "CD"}, {W + W, W + W}},
      {ZcPoint(-2147483647 - 1, 0), {"AB"}, {W + W}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " by " + std::to_string(c.offset.x) + "," +
                 std::to_string(c.offset.y));
    ZcTypedImage<TypeParam> image(static_cast<int32_t>(c.before[0].size()), static_cast<int32_t>(c.before.size()));
    Paint(image, c.before);
    image.Scroll(c.offset);
    // The fill's bytes may differ (transparent white, grey 255 with alpha
    // 0): uncovered pixels are compared through their colour form.
    const Rows after = Picture(image);
    for (size_t y = 0; y < c.after.size(); ++y) {
      for (size_t x = 0; x < c.after[y].size(); ++x) {
        // The expected picture decides how a pixel is checked: the marker calls for the fill
        // colour, and a letter for the pixel that moved there.
        if (c.after[y][x] == W[0]) {
          const ZcRgba32Pixel p = image.GetPixelRgba32(static_cast<int32_t>(x), static_cast<int32_t>(y));
          EXPECT_TRUE(p.blue == fill.blue && p.green == fill.green && p.red == fill.red && p.alpha == fill.alpha)
              << x << "," << y;
        } else {
          EXPECT_EQ(after[y][x], c.after[y][x]) << x << "," << y;
        }
      }
    }
  }
}

TYPED_TEST(TypedTransformTest, RowsAndBitmapBuffers) {
  using Traits = ZcPixelTraits<TypeParam>;
  const int32_t bytes = Traits::kBytesPerPixel;
  ZcTypedImage<TypeParam> image(3, 2);
  // Row length in bytes for 3 pixels, padding included, so it can be larger than 3 * bytes.
  const int32_t stride = ZcTypedImage<TypeParam>::DefaultRowBytes(3);

  // A row buffer is zero-filled and as long as the bitmap row rule asks.
  ZcPictureBlock row = image.AllocRowBuffer(3);
  // Stops the test here on null, since the loop below reads through the pointer.
  ASSERT_NE(row, nullptr);
  for (int32_t i = 0; i < stride; ++i) EXPECT_EQ(row[i], 0) << i;
  // A width of 0 still yields a buffer; a negative width is refused with null, as the last test of
  // this suite shows.
  EXPECT_NE(image.AllocRowBuffer(0), nullptr);

  // Rows in and out.
  for (int32_t i = 0; i < 3 * bytes; ++i) row[i] = static_cast<uint8_t>('A' + i / bytes);
  image.PutRow(row.get(), 0, 1, 3);
  // The arguments after the buffer are column, row and pixel count: this puts A and B into row 0
  // from column 1 on. Pixel (0, 0) is written by neither call and keeps the zero of a new image.
  image.PutRow(row.get(), 1, 0, 2);
  EXPECT_EQ(Picture(image), Rows({std::string(1, '\0') + "AB", "ABC"}));
  // Exactly two pixels long and filled with a value that is no letter, so bytes that GetRow left
  // out would show.
  std::vector<uint8_t> back(static_cast<size_t>(2 * bytes), 0xEE);
  image.GetRow(back.data(), 1, 1, 2);
  EXPECT_EQ(back[0], 'B');
  EXPECT_EQ(back[static_cast<size_t>(bytes)], 'C');

  // The bitmap export: rows at multiples of the stride, padding 0.
  Paint(image, {"ABC", "DEF"});
  ZcPictureBlock dib = image.ExportToDib();
  ASSERT_NE(dib, nullptr);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t i = 0; i < stride; ++i) {
      // Image row 0 comes first in the export. For y = 1 and the third pixel the index is 1 * 3 +
      // 2 = 5, the letter F.
      const uint8_t expected = i < 3 * bytes ? static_cast<uint8_t>("ABCDEF"[y * 3 + i / bytes]) : 0;
      EXPECT_EQ(dib[y * stride + i], expected) << y << "," << i;
    }
  }

  // Import with the default stride and with a longer one; export leaves the
  // bytes between the rows alone.
  std::vector<uint8_t> source(static_cast<size_t>(2 * stride), 0);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t i = 0; i < 3 * bytes; ++i) source[static_cast<size_t>(y * stride + i)] = "UVWXYZ"[y * 3 + i / bytes];
  }
  // A stride of 0 stands for the default row length, which is how `source` was laid out.
  image.ImportFromBuffer(source.data(), 0);
  EXPECT_EQ(Picture(image), Rows({"UVW", "XYZ"}));
  // Leaves a gap of 4 bytes after each row, a length the default rule would not give: 16 instead
  // of 12 for a 4-byte pixel.
  const int32_t wide = 3 * bytes + 4;
  std::vector<uint8_t> padded(static_cast<size_t>(2 * wide), 0xEE);
  image.ExportToBuffer(padded.data(), wide);
  // The last byte of the gap after row 0 keeps its 0xEE, and the byte right after it starts row 1.
  EXPECT_EQ(padded[static_cast<size_t>(wide - 1)], 0xEE);
  EXPECT_EQ(padded[static_cast<size_t>(wide)], 'X');
  // Without this the picture from the first import would still be there, and the second import
  // could do nothing and yet pass.
  image.Clear();
  image.ImportFromBuffer(padded.data(), wide);
  EXPECT_EQ(Picture(image), Rows({"UVW", "XYZ"}));
}

TYPED_TEST(TypedTransformTest, InvertTwiceRestores) {
  ZcTypedImage<TypeParam> image(2, 2);
  Paint(image, {"AB", "CD"});
  // Copies the whole buffer and not just the pixels, so any padding has to come back as well after
  // two inversions.
  std::vector<uint8_t> before(image.pixels, image.pixels + image.bufferSize);
  image.Invert();
  EXPECT_NE(std::vector<uint8_t>(image.pixels, image.pixels + image.bufferSize), before);
  image.Invert();
  if (std::is_same_v<TypeParam, ZcGray16Pixel>) return;  // the low byte is lost there
  EXPECT_EQ(std::vector<uint8_t>(image.pixels, image.pixels + image.bufferSize), before);
}

TYPED_TEST(TypedTransformTest, HashSamplesAGridOfTheSize) {
  // Hashes a fresh image with at most one marked pixel; a negative x asks for none.
  const auto hashOf = [](int32_t width, int32_t height, int32_t x, int32_t y) {
    ZcTypedImage<TypeParam> image(width, height);
    if (x >= 0) image.PutPixel(Marked<TypeParam>(0x40), x, y);
    return image.ContentHash();
  };
  // At 10 x 10 every second column and row is sampled, which makes 5 x 5 samples. A change at (3,
  // 5) therefore goes unnoticed by design, while one at (4, 6) counts.
  const int32_t plain = hashOf(10, 10, -1, -1);
  EXPECT_EQ(hashOf(10, 10, 3, 5), plain);        // off the grid of even columns and rows
  EXPECT_NE(hashOf(10, 10, 4, 6), plain);        // on it
  EXPECT_NE(hashOf(3, 3, 1, 1), hashOf(3, 3, -1, -1));  // narrow images read every pixel
  EXPECT_NE(hashOf(10, 9, -1, -1), plain);       // the size counts
}

// Exact values of the negative and of the hash.
TEST(TypedImageTransformTest, NegativesPerType) {
  // The 16-bit negative works on the high byte and repeats it: 0x12 is 18, 255 - 18 = 237, and 237
  // * 257 = 0xEDED. Inverting again gives 18 * 257 = 0x1212, so the 0x34 does not come back.
  ZcTypedImage<ZcGray16Pixel> gray16(1, 1);
  gray16.PutPixel(ZcGray16Pixel{0x1234}, 0, 0);
  gray16.Invert();
  EXPECT_EQ(gray16.Load(0, 0).grey, (255 - 0x12) * 257);
  gray16.Invert();
  EXPECT_EQ(gray16.Load(0, 0).grey, 0x1212);

  ZcTypedImage<ZcRgba32Pixel> rgba(1, 1);
  ZcRgba32Pixel p;
  p.blue = 10;
  p.green = 20;
  p.red = 30;
  p.alpha = 40;
  rgba.PutPixel(p, 0, 0);
  // Colour is inverted and alpha kept, so a picture keeps its transparency. Grey with alpha below
  // follows the same rule.
  rgba.Invert();
  const ZcRgba32Pixel q = rgba.Load(0, 0);
  EXPECT_EQ(testing::PrintToString(std::vector<int>{q.blue, q.green, q.red, q.alpha}),
            testing::PrintToString(std::vector<int>{245, 235, 225, 40}));

  ZcTypedImage<ZcGrayA16Pixel> grayA(1, 1);
  grayA.PutPixel(ZcGrayA16Pixel{100, 7}, 0, 0);
  grayA.Invert();
  EXPECT_EQ(grayA.Load(0, 0).grey, 155);
  EXPECT_EQ(grayA.Load(0, 0).alpha, 7);

  ZcTypedImage<ZcAlpha8Pixel> alpha(1, 1);
  alpha.PutPixel(ZcAlpha8Pixel{100}, 0, 0);
  // Here alpha is the pixel's one value, so it is what gets inverted, unlike in the types that
  // also hold colour.
  alpha.Invert();
  EXPECT_EQ(alpha.Load(0, 0).alpha, 155);
}

TEST(TypedImageTransformTest, HashValues) {
  // Unsigned, so that the results can be compared with hexadecimal constants that have the top bit
  // set.
  const auto hash = [](ZcImage& image) { return static_cast<uint32_t>(image.ContentHash()); };
  ZcTypedImage<ZcRgba32Pixel> one(1, 1);
  ZcRgba32Pixel p;
  p.blue = 0x44;
  p.green = 0x33;
  p.red = 0x22;
  p.alpha = 0x11;
  one.PutPixel(p, 0, 0);
  // The sample packed as alpha, red, green, blue from the top byte down. Each sample v updates the
  // hash h to (h ^ v) + v, modulo 2^32; a 1 x 1 image starts from 4 and has one sample.
  const uint32_t v = 0x11223344u;
  EXPECT_EQ(hash(one), (4u ^ v) + v);

  ZcTypedImage<ZcGray8Pixel> gray(5, 5);  // starts at 20; 25 samples of alpha 255, black
  // With v = 0xFF000000 the low bytes keep the start value 0x14, while the top byte alternates
  // between 0xFE and 0. After 25 steps, an odd number, it is 0xFE.
  EXPECT_EQ(hash(gray), 0xFE000014u);
  ZcTypedImage<ZcAlpha8Pixel> clear(5, 5);
  // Clear alpha pixels are sampled as transparent white, 0x00FFFFFF. Two steps add 2 to the top
  // byte and bring the low bytes back to 0x14, so 25 steps end with 0x19 (25) on top and FFFFEA
  // below.
  EXPECT_EQ(hash(clear), 0x19FFFFEAu);
  ZcTypedImage<ZcAlpha8Pixel> wide(10, 5);
  // The top byte is again 25, because 10 columns are read in steps of 2. The low bytes differ
  // since the start value depends on the size.
  EXPECT_EQ(hash(wide), 0x19FFFFE8u);
  ZcTypedImage<ZcAlpha8Pixel> opaque(5, 5);
  opaque.Invert();
  // Opaque white is 0xFFFFFFFF: the first step gives 0xFFFFFFEA, the second returns to 0x14, and
  // the 25th ends on the former.
  EXPECT_EQ(hash(opaque), 0xFFFFFFEAu);
}

TEST(TypedImageTransformTest, TurnsOfImagesOfManyRowsAndColumns) {
  // Sizes that are not multiples of any block a copy might work in.
  const int32_t width = 131;
  const int32_t height = 70;
  ZcTypedImage<ZcRgba32Pixel> original(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZcRgba32Pixel p;
      // Column and row both fit a byte, so blue and green together name the position a pixel came
      // from, and red is a mix of the two. Unlike the letter pixels, these would also reveal
      // channels that changed places.
      p.blue = static_cast<uint8_t>(x);
      p.green = static_cast<uint8_t>(y);
      p.red = static_cast<uint8_t>(x * 7 + y);
      p.alpha = static_cast<uint8_t>(x >> 8);
      original.PutPixel(p, x, y);
    }
  }
  const auto same = [](const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
    return a.blue == b.blue && a.green == b.green && a.red == b.red && a.alpha == b.alpha;
  };
  for (char turn : {'l', 'r'}) {
    SCOPED_TRACE(turn);
    // RotateQuarter changes the image in place, so each turn gets its own copy and `original`
    // stays as the reference. The raw pointer is handed to a ZcPtr right after the null check,
    // which then owns it.
    ZcImage* copy = original.CloneImage(true, 0, 0);
    ASSERT_NE(copy, nullptr);
    ZcPtr<ZcImage> turned = ZcPtr<ZcImage>::Adopt(copy);
    turned->RotateQuarter(turn);
    // Has to hold before the loops below, which read the turned image with its sides swapped.
    ASSERT_EQ(turned->GetSizePoint().x, height);
    ASSERT_EQ(turned->GetSizePoint().y, width);
    int mismatches = 0;
    for (int32_t y = 0; y < width; ++y) {
      for (int32_t x = 0; x < height; ++x) {
        // Traces each turned pixel back to its source. For 'l' the top left pixel comes from the
        // top right corner (130, 0), for 'r' from the bottom left corner (0, 69).
        const ZcRgba32Pixel expected = turn == 'l' ? original.GetPixelRgba32(width - 1 - y, x)
                                                   : original.GetPixelRgba32(y, height - 1 - x);
        // Counted rather than asserted one by one, so that a wrong turn gives one failure and not
        // up to 9170.
        if (!same(turned->GetPixelRgba32(x, y), expected)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(TypedImageTransformTest, TurnOfARgbaImageSwapsTheSize) {
  ZcTypedImage<ZcRgba32Pixel> image(100, 40);
  image.RotateQuarter('l');
  EXPECT_EQ(image.GetSizePoint().x, 40);
  EXPECT_EQ(image.GetSizePoint().y, 100);
  // 40 pixels of 4 bytes; the 400 bytes of the old 100-pixel row must not be carried over.
  EXPECT_EQ(image.GetRowBytes(), 160);
}

TEST(TypedImageTransformTest, RefusedBuffersLeaveEverythingAsItWas) {
  // Records the alerts shown while it exists, so it has to be created before the first call that
  // is refused.
  ZcShellCapture shell;
  // A turned buffer beyond the size guard: the turn does not happen.
  std::vector<uint8_t> memory(64, 0x5A);
  ZcTypedImage<ZcRgba32Pixel> tall(1, 150000000, 4, memory.data());
  // The turned row would need 150000000 * 4 = 600000000 bytes. The image claims that many while
  // `memory` holds 64, so the test depends on the turn being refused before any pixel is read.
  tall.RotateQuarter('r');
  EXPECT_EQ(tall.GetSizePoint().x, 1);
  EXPECT_EQ(tall.GetSizePoint().y, 150000000);
  EXPECT_EQ(tall.GetPixelBase(), memory.data());
  EXPECT_FALSE(tall.ownsPixels);
  EXPECT_EQ(memory, std::vector<uint8_t>(64, 0x5A));
  // The count is asserted first because the next line reads element 0.
  ASSERT_EQ(shell.Shown().size(), 1u);
  EXPECT_EQ(shell.Shown()[0].title.Std(), "Memory allocation failure");

  // Row buffers and bitmap exports beyond the guard are null after its alert.
  ZcTypedImage<ZcRgba32Pixel> small(2, 2);
  EXPECT_EQ(small.AllocRowBuffer(200000000), nullptr);
  EXPECT_EQ(small.AllocRowBuffer(-5), nullptr);
  EXPECT_EQ(tall.ExportToDib(), nullptr);
  // One alert from the turn and one from each of the three refused calls above; the negative width
  // is reported like the sizes that are too large.
  EXPECT_EQ(shell.Shown().size(), 4u);
}

}  // namespace
