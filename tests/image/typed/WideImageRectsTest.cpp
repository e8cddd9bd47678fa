// Rectangle copy, swap, resampling, channel planes, clones, resizing and
// pixel mixing over the wide and deep typed images (1-bit, 48-bit, 64-bit
// and float colour, float grey, float and 16-bit grey with alpha): what each
// type moves natively, and what passes through which exchange form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Floats;
using typed_image_test::Rgb48;
using typed_image_test::Rgba64;
using typed_image_test::Scramble;
using typed_image_test::Words;

using Gray1Image = ZcTypedImage<ZcGray1Pixel>;
using Rgb48Image = ZcTypedImage<ZcRgb48Pixel>;
using Rgba64Image = ZcTypedImage<ZcRgba64Pixel>;
using FloatImage = ZcTypedImage<ZcRgbaFloats>;
using Gray32Image = ZcTypedImage<ZcGray32Pixel>;
using GrayA64Image = ZcTypedImage<ZcGrayA64Pixel>;
using GrayA32Image = ZcTypedImage<ZcGrayA32Pixel>;

// Whether two native pixels hold the same bits.
template <typename P>
bool SameInRect(const P& a, const P& b) {
  // Comparing bytes rather than values lets a NaN pattern match its own copy and tells 0.0 from
  // -0.0, neither of which == on floats would do.
  return std::memcmp(&a, &b, sizeof(P)) == 0;
}

// The bits of every native pixel of a rectangle, rows from the top.
template <typename P>
std::vector<uint8_t> Native(const ZcTypedImage<P>& image, const ZcRect& rect) {
  std::vector<uint8_t> out;
  // Both loops run up to and including right and bottom, because rectangles in these tests are
  // inclusive: ZcRect(0, 0, 2, 1) is three columns by two rows.
  for (int32_t y = rect.top; y <= rect.bottom; ++y) {
    for (int32_t x = rect.left; x <= rect.right; ++x) {
      // Going through Load rather than the buffer leaves row padding out of the result, so
      // rectangles taken from images of different widths can be compared directly. The local copy
      // gives the pixel an address, which a one-bit pixel packed inside a byte would not have.
      const P pixel = image.Load(x, y);
      const auto* bytes = reinterpret_cast<const uint8_t*>(&pixel);
      out.insert(out.end(), bytes, bytes + sizeof(P));
    }
  }
  return out;
}

// The fixture holds no state; it exists so that each TYPED_TEST below runs once for each pixel
// type in the list, with TypeParam naming that type. A test added here must therefore hold for
// one-bit, 16-bit and float pixels alike.
template <typename P>
class WideRectsTest : public testing::Test {};
using WideAndDeepTypes = testing::Types<ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel, ZcRgbaFloats, ZcGray32Pixel,
                                        ZcGrayA64Pixel, ZcGrayA32Pixel>;
TYPED_TEST_SUITE(WideRectsTest, WideAndDeepTypes);

// ---------------------------------------------------------------------------
// Rectangle copy between images of one class: native pixels, every bit

TYPED_TEST(WideRectsTest, CopyRectPlacesAndClipsNativePixels) {
  using Image = ZcTypedImage<TypeParam>;
  Image source(8, 8);
  Scramble(source, 1);
  const struct {
    const char* what;
    ZcRect from;
    // The destination of the unclipped rectangle's top-left corner. What is cut off the left or
    // top of the source rectangle moves the written area by the same amount: from x = -2 with a
    // destination of 10, the first real column lands at 12.
    ZcPoint to;
    ZcRect written;   // in the destination
    // In the first case six source columns fill 12 to 17, but only rows 13 to 15 are written,
    // since the destination ends at row 15. In the third, a destination of (-3, -2) loses three
    // columns and two rows, so source pixel (3, 2) lands at (0, 0).
    ZcPoint origin;   // the source pixel of written's top-left
  } cases[] = {
      {"rectangle left of and above the source", ZcRect(-2, -3, 5, 5), ZcPoint(10, 10), ZcRect(12, 13, 17, 15),
       ZcPoint(0, 0)},
      {"point left of the image", ZcRect(0, 0, 7, 7), ZcPoint(-1, 0), ZcRect(0, 0, 6, 7), ZcPoint(1, 0)},
      {"point left of and above the image", ZcRect(0, 0, 7, 7), ZcPoint(-3, -2), ZcRect(0, 0, 4, 5), ZcPoint(3, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // At 18 pixels a row, the one-bit type ends in the middle of a byte, and the written areas
    // also begin or end inside bytes. Neighbouring pixels that share those bytes have to survive.
    Image target(18, 16);
    Scramble(target, 2);
    Image before(18, 16);
    // The raw copy relies on both images having the same size and type, so that their buffers are
    // equally long. It records the scrambled contents against which pixels outside the written
    // area are checked.
    std::memcpy(before.pixels, target.pixels, static_cast<size_t>(target.bufferSize));
    target.CopyRect(source, c.from, c.to, nullptr);
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 18; ++x) {
        const bool inside = x >= c.written.left && x <= c.written.right && y >= c.written.top && y <= c.written.bottom;
        const TypeParam expected = inside ? source.Load(x - c.written.left + c.origin.x, y - c.written.top + c.origin.y)
                                          : before.Load(x, y);
        ASSERT_TRUE(SameInRect(target.Load(x, y), expected)) << x << "," << y;
      }
    }
  }
  // A clip that misses the area changes nothing.
  Image target(18, 16);
  Scramble(target, 3);
  const std::vector<uint8_t> untouched(target.pixels, target.pixels + target.bufferSize);
  const ZcRect clip(0, 0, 9, 9);
  // The copy would cover columns and rows from 10 on, while the inclusive clip ends at 9, so they
  // miss each other by a single pixel. A clip read as exclusive or off by one would show up in the
  // byte comparison.
  target.CopyRect(source, ZcRect(0, 0, 7, 7), ZcPoint(10, 10), &clip);
  EXPECT_EQ(std::vector<uint8_t>(target.pixels, target.pixels + target.bufferSize), untouched);
}

TYPED_TEST(WideRectsTest, WholeBufferAndRowCopiesAgreeWithPixelCopies) {
  using Image = ZcTypedImage<TypeParam>;
  // Equal sizes and rows: every byte, padding and bits past the width too.
  Image source(13, 3);
  Scramble(source, 4);
  Image whole(13, 3);
  Scramble(whole, 5);
  // The rectangle reaches past the 13 by 3 source on purpose: clipping has to bring it down to the
  // whole image before the buffers can match. The different scramble seeds make padding that was
  // not copied visible.
  whole.CopyRect(source, ZcRect(0, 0, 20, 20), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(std::memcmp(whole.pixels, source.pixels, static_cast<size_t>(source.bufferSize)), 0);

  // Three pixels wide goes pixel by pixel, wider by rows: the same pixels.
  Image narrowCopy(3, 2);
  Image wideCopy(8, 2);
  // Source column 4 goes to column 0, so for one-bit pixels the copy has to shift bits and cannot
  // simply move whole bytes.
  narrowCopy.CopyRect(source, ZcRect(4, 1, 6, 2), ZcPoint(0, 0), nullptr);
  wideCopy.CopyRect(source, ZcRect(4, 1, 6, 2), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Native(narrowCopy, ZcRect(0, 0, 2, 1)), Native(wideCopy, ZcRect(0, 0, 2, 1)));
  EXPECT_EQ(Native(narrowCopy, ZcRect(0, 0, 2, 1)), Native(source, ZcRect(4, 1, 6, 2)));
}

TYPED_TEST(WideRectsTest, CropWithinOneImage) {
  using Image = ZcTypedImage<TypeParam>;
  Image image(21, 31);
  Scramble(image, 7);
  // The block is saved first because source and destination overlap: rows 7 to 30 move up to rows
  // 0 to 23 of the same buffer. A copy that wrote over rows it had yet to read would differ from
  // this snapshot.
  const std::vector<uint8_t> block = Native(image, ZcRect(5, 7, 20, 30));
  image.CopyRect(image, ZcRect(5, 7, 20, 30), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Native(image, ZcRect(0, 0, 15, 23)), block);
}

// The first swap is checked against a saved copy of b, the second must undo it on both sides. The
// plane loop at the end depends on that, because it expects a to hold its starting pixels again.
TYPED_TEST(WideRectsTest, SwapTwiceRestoresAndPlanesCopyEveryBit) {
  using Image = ZcTypedImage<TypeParam>;
  Image a(9, 5);
  Image b(7, 6);
  Scramble(a, 8);
  Scramble(b, 9);
  const std::vector<uint8_t> aBefore = Native(a, ZcRect(0, 0, 8, 4));
  const std::vector<uint8_t> bBefore = Native(b, ZcRect(0, 0, 6, 5));
  Image bOld(7, 6);
  std::memcpy(bOld.pixels, b.pixels, static_cast<size_t>(b.bufferSize));
  // Pixel (x, y) of a pairs with (x - 1, y + 1) of b.
  a.SwapRect(b, ZcPoint(1, 2), ZcRect(2, 1, 6, 4));
  for (int32_t y = 1; y <= 4; ++y) {
    for (int32_t x = 2; x <= 6; ++x) ASSERT_TRUE(SameInRect(a.Load(x, y), bOld.Load(x - 1, y + 1))) << x << "," << y;
  }
  EXPECT_NE(Native(a, ZcRect(0, 0, 8, 4)), aBefore);
  a.SwapRect(b, ZcPoint(1, 2), ZcRect(2, 1, 6, 4));
  EXPECT_EQ(Native(a, ZcRect(0, 0, 8, 4)), aBefore);
  EXPECT_EQ(Native(b, ZcRect(0, 0, 6, 5)), bBefore);

  // Channel planes, as the object-stream record moves them.
  Image copy(9, 5);
  // Since the copy is filled through channel values alone, it matches only if the channels
  // together cover all bits of the native pixel. A channel missing from the count, or one that
  // rounds, would fail here.
  for (int16_t c = 0; c < a.GetChannelCount(); ++c) {
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 9; ++x) {
        // Four bytes are enough for the widest channel value, a 32-bit float; narrower channels
        // use only part of the buffer.
        uint8_t value[4] = {};
        a.GetChannelValue(value, x, y, c);
        copy.PutChannelValue(value, x, y, c);
      }
    }
  }
  EXPECT_EQ(Native(copy, ZcRect(0, 0, 8, 4)), aBefore);
}

// ---------------------------------------------------------------------------
// Rectangle copy and swap between classes

TEST(WideClassRectsTest, OneBitCopiesMoveBitsAndKeepTheirNeighbours) {
  Gray1Image source(16, 1);
  // Pixel 0 is the highest bit of the first byte, so 0x1F is 0001 1111.
  source.pixels[0] = 0x1F;  // pixels 3 to 7 set, 8 clear
  source.pixels[1] = 0x00;
  Gray1Image target(16, 1);
  target.pixels[0] = 0xA5;
  target.pixels[1] = 0xFF;
  // The written run crosses a byte boundary at a different offset from the source run. 0xA5 keeps
  // its top five bits, 10100, and gains 111, giving 0xA7; in the second byte only the third bit is
  // cleared, so 0xFF becomes 0xDF.
  target.CopyRect(source, ZcRect(3, 0, 8, 0), ZcPoint(5, 0), nullptr);
  // Bits 5 to 9 set (from 3 to 7), bit 10 clear (from 8); 0 to 4 and 11 on kept.
  EXPECT_EQ(target.pixels[0], 0xA7);
  EXPECT_EQ(target.pixels[1], 0xDF);

  // From Rgba32: the bit is set above half of white, alpha aside.
  const struct {
    ZcRgba32Pixel pixel;
    // The channel sums are 383 and 382, on either side of 382.5, half of 765. The three channels
    // count equally: a luminance weighted towards green would put the first colour below half. The
    // alphas run against the expected results, so using them would show.
    bool set;
  } colours[] = {{Bgra(128, 127, 128, 0), true}, {Bgra(127, 127, 128, 255), false}};
  for (const auto& c : colours) {
    typed_image_test::Rgba32Image rgba(1, 1);
    rgba.PutPixel(c.pixel, 0, 0);
    Gray1Image bit(8, 1);
    // The bit starts as the opposite of the expected result, which proves that it was written, and
    // the other seven pixels must keep their starting value.
    bit.pixels[0] = c.set ? 0x00 : 0xFF;
    bit.CopyRect(rgba, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(bit.pixels[0], c.set ? 0x80 : 0x7F);
  }
}

TEST(WideClassRectsTest, DeepDestinationsTakeOtherClassesThroughFloats) {
  typed_image_test::Rgba32Image rgba(1, 1);
  rgba.PutPixel(Bgra(255, 0, 255, 255), 0, 0);
  FloatImage floats(1, 1);
  floats.CopyRect(rgba, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Floats(floats.Load(0, 0)), std::vector<float>({1.0f, 0.0f, 1.0f, 1.0f}));

  // The alpha has no place in the destination and is dropped; the words
  // pass through floats and the 48-bit write truncates (1000 / 65535 comes
  // back as 999).
  Rgba64Image rgba64(1, 1);
  rgba64.PutPixel(Rgba64(1000, 2000, 3000, 7), 0, 0);
  Rgb48Image rgb48(1, 1);
  rgb48.CopyRect(rgba64, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  // The third word comes back whole, so the loss depends on the value: truncation takes a step off
  // only where the float product lands just under the integer.
  EXPECT_EQ(Words(rgb48.Load(0, 0)), std::vector<uint16_t>({999, 1999, 3000}));

  GrayA64Image pair(1, 1);
  pair.PutPixel(ZcGrayA64Pixel{0.25f, 0.5f}, 0, 0);
  Gray32Image grey(1, 1);
  grey.CopyRect(pair, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  // The grey is taken as it stands and not multiplied by its alpha, which would have given 0.125.
  EXPECT_EQ(grey.Load(0, 0).grey, 0.25f);
  grey.PutPixel(ZcGray32Pixel{0.75f}, 0, 0);
  pair.CopyRect(grey, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(pair.Load(0, 0).grey, 0.75f);
  // A source without alpha counts as opaque, so the 0.5 left in the destination is overwritten
  // rather than kept.
  EXPECT_EQ(pair.Load(0, 0).alpha, 1.0f);
}

TEST(WideClassRectsTest, SwapsBetweenClassesConvertBothWays) {
  Gray1Image bits(2, 1);
  bits.pixels[0] = 0x80;  // white, black
  typed_image_test::Rgba32Image rgba(2, 1);
  rgba.PutPixel(Bgra(10, 10, 10, 20), 0, 0);
  rgba.PutPixel(Bgra(200, 200, 200, 20), 1, 0);
  // Each pair has to be read before either side is written. Grey 10 falls below half and clears
  // the first bit, grey 200 sets the second, giving 0x40, while the old bits arrive as opaque
  // white and opaque black in place of alpha 20.
  bits.SwapRect(rgba, ZcPoint(0, 0), ZcRect(0, 0, 1, 0));
  EXPECT_EQ(bits.pixels[0], 0x40);
  EXPECT_EQ(typed_image_test::Packed(rgba.GetPixelRgba32(0, 0)), 0xFFFFFFFFu);
  EXPECT_EQ(typed_image_test::Packed(rgba.GetPixelRgba32(1, 0)), 0xFF000000u);

  GrayA64Image pair(1, 1);
  pair.PutPixel(ZcGrayA64Pixel{0.25f, 0.5f}, 0, 0);
  Gray32Image grey(1, 1);
  grey.PutPixel(ZcGray32Pixel{0.75f}, 0, 0);
  pair.SwapRect(grey, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
  EXPECT_EQ(pair.Load(0, 0).grey, 0.75f);
  // The grey image has no alpha to give, so the pair becomes opaque, and its former 0.5 is lost in
  // the exchange.
  EXPECT_EQ(pair.Load(0, 0).alpha, 1.0f);
  EXPECT_EQ(grey.Load(0, 0).grey, 0.25f);
}

// ---------------------------------------------------------------------------
// Resampling

TYPED_TEST(WideRectsTest, NearestRowsOfTheSameClass) {
  using Image = ZcTypedImage<TypeParam>;
  Image source(3, 300);
  Scramble(source, 10);
  Image target(3, 100);
  // Rows map end to end: destination row y reads source row 100 + 199 * y / 99, rounded down. The
  // last row thus reads exactly 299, where a plain ratio of 200 to 100 would stop at 298.
  target.ResampleRect(source, ZcRect(0, 100, 2, 299), ZcRect(0, 0, 2, 99), 0, nullptr);
  EXPECT_EQ(Native(target, ZcRect(0, 0, 2, 0)), Native(source, ZcRect(0, 100, 2, 100)));
  EXPECT_EQ(Native(target, ZcRect(0, 99, 2, 99)), Native(source, ZcRect(0, 299, 2, 299)));
  EXPECT_EQ(Native(target, ZcRect(0, 50, 2, 50)), Native(source, ZcRect(0, 200, 2, 200)));  // 100 + 199 * 50 / 99
}

TEST(WideClassRectsTest, BoxAverageThroughEightBits) {
  // 17 columns onto 9: pairs, and the last column alone.
  typed_image_test::Rgba32Image source(17, 1);
  for (int32_t x = 0; x < 17; ++x) source.PutPixel(Bgra(static_cast<uint8_t>(10 * x), 0, 0, 255), x, 0);
  Rgba64Image target(9, 1);
  target.ResampleRect(source, ZcRect(0, 0, 16, 0), ZcRect(0, 0, 8, 0), 5, nullptr);
  // Box x averages columns 2x and 2x + 1, that is (20x + 20x + 10) / 2 = 20x + 5. The factor 257
  // widens a byte to 16 bits by repeating it, so that 255 becomes 65535.
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(target.Load(x, 0).blue, (20 * x + 5) * 257) << x;
  EXPECT_EQ(target.Load(8, 0).blue, 160 * 257);

  // Four columns into two: the second box ends at 6, limited to the
  // source's 4 columns (never to the source rectangle).
  typed_image_test::Rgba32Image four(4, 1);
  for (int32_t x = 0; x < 4; ++x) four.PutPixel(Bgra(static_cast<uint8_t>(10 * x), 0, 0, 255), x, 0);
  Gray32Image grey(2, 1);
  // The step is taken between end columns, 3 / 1 = 3, so the boxes start at 0 and 3. The first
  // averages three columns, the second is left with column 3 alone and must divide by one, not by
  // three.
  grey.ResampleRect(four, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 5, nullptr);
  EXPECT_EQ(grey.GetPixelRgba32(0, 0).blue, 3);   // (0 + 10 + 20) / 3 / 3 of the grey
  EXPECT_EQ(grey.GetPixelRgba32(1, 0).blue, 10);  // 30 / 3

  // A float or 16-bit source arrives quantised: 0x1234 as 0x12 widened.
  Rgba64Image words(2, 1);
  // Both pixels are equal, so averaging cannot change them, and any departure from 0x1234 comes
  // from the 8-bit form.
  words.PutPixel(Rgba64(0x1234, 0x1234, 0x1234, 0xFFFF), 0, 0);
  words.PutPixel(Rgba64(0x1234, 0x1234, 0x1234, 0xFFFF), 1, 0);
  Rgb48Image box(1, 1);
  box.ResampleRect(words, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 0, 0), 5, nullptr);
  EXPECT_EQ(box.Load(0, 0).red, 0x1212);
}

TEST(WideClassRectsTest, ABoxPastTheSourceLeavesThePixel) {
  typed_image_test::Rgba32Image source(4, 1);
  for (int32_t x = 0; x < 4; ++x) source.PutPixel(Bgra(50, 50, 50, 255), x, 0);
  Rgb48Image target(4, 1);
  // The value 9 marks pixels that are never written. A box without source columns must leave it
  // there rather than store black or divide by a count of zero.
  for (int32_t x = 0; x < 4; ++x) target.PutPixel(Rgb48(9, 9, 9), x, 0);
  // Source columns 2 to 9 onto 4 columns: boxes from 2, 4, 6 and 8; the last
  // two start past the source's last column.
  target.ResampleRect(source, ZcRect(2, 0, 9, 0), ZcRect(0, 0, 3, 0), 5, nullptr);
  EXPECT_EQ(target.Load(0, 0).red, 50 * 257);
  // This box starts at source column 4, one past the last column, so it has nothing to average.
  EXPECT_EQ(target.Load(1, 0).red, 9);
  EXPECT_EQ(target.Load(3, 0).red, 9);
}

TEST(WideClassRectsTest, FloatsExactInNearestQuantisedInBoxAndKernels) {
  FloatImage source(2, 2);
  // A uniform source takes the filter weights out of the result, leaving only the loss from the
  // exchange form to be seen.
  for (int32_t i = 0; i < 4; ++i) source.PutPixel(ZcRgbaFloats(0.3f, 0.3f, 0.3f, 1.0f), i % 2, i / 2);
  for (const uint8_t mode : {0, 5, 3}) {
    FloatImage target(4, 4);
    target.ResampleRect(source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), mode, nullptr);
    // 0.3 * 255 is about 76.5 and is stored as 76. The expected value multiplies by the reciprocal
    // because dividing 76 by 255 can differ in the last bit, and the comparison is exact.
    EXPECT_EQ(target.Load(1, 1).red, mode == 0 ? 0.3f : 76 * (1.0f / 255.0f)) << static_cast<int>(mode);
  }
}

TEST(WideClassRectsTest, OneBitFromRgb24AtHalfWhite) {
  typed_image_test::Rgb24Image source(2, 1);
  source.PutPixel(Bgr(127, 127, 127), 0, 0);
  source.PutPixel(Bgr(128, 128, 128), 1, 0);
  for (const uint8_t mode : {0, 1}) {
    Gray1Image target(4, 1);
    target.ResampleRect(source, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), mode, nullptr);
    // Only the two outer pixels are checked, 0x80 for the first and 0x10 for the fourth. They land
    // on the source's end pixels under both modes, while the middle ones depend on how the mode
    // picks or blends.
    EXPECT_EQ(target.pixels[0] & 0x80, 0) << static_cast<int>(mode);
    EXPECT_EQ(target.pixels[0] & 0x10, 0x10) << static_cast<int>(mode);
  }
}

TEST(WideClassRectsTest, BilinearRowsBelowTheSourceByForm) {
  // Source rows 0 to 7 of a 4-row image onto 8 rows: the integer form keeps
  // the rows that map below the source, the precise form takes the last row.
  typed_image_test::Rgba32Image source(2, 4);
  typed_image_test::Fill(source, Bgra(255, 255, 255, 255));
  for (const bool precise : {false, true}) {
    Rgba64Image target(2, 8);
    // The rows are cleared first so that a row the integer form skips reads as 0 in the check
    // below.
    target.ClearRect(ZcRect(0, 0, 1, 7));
    if (precise) {
      target.ResampleRectPrecise(source, ZcDRect(0, 0, 1, 7), ZcDRect(0, 0, 1, 3), 1, nullptr);
    } else {
      target.ResampleRect(source, ZcRect(0, 0, 1, 7), ZcRect(0, 0, 1, 3), 1, nullptr);
    }
    EXPECT_EQ(target.Load(0, 0).red, 65535) << precise;
    // Destination row 3 maps to source row 7, while the source ends at row 3. The integer form
    // leaves the cleared pixel; the precise form repeats the last source row and gives white.
    EXPECT_EQ(target.Load(0, 3).red, precise ? 65535 : 0) << precise;
  }

  // The precise destination reaches the columns its sides touch.
  for (const double right : {9.0, 9.2}) {
    Rgb48Image wide(12, 1);
    // The left side at 2.7 rounds down to column 2. On the right, 9.0 ends at column 9 while 9.2
    // reaches into column 10, so fractional sides widen the written area and whole ones do not.
    wide.ResampleRectPrecise(source, ZcDRect(0, 0, 1, 0), ZcDRect(2.7, 0, right, 0), 0, nullptr);
    EXPECT_EQ(wide.Load(1, 0).red, 0) << right;
    EXPECT_EQ(wide.Load(2, 0).red, 65535) << right;
    EXPECT_EQ(wide.Load(10, 0).red, right == 9.0 ? 0 : 65535) << right;
  }
}

// ---------------------------------------------------------------------------
// Channel values of the float colour image

TEST(WideClassRectsTest, FloatColourChannelsAreRawBits) {
  FloatImage image(1, 1);
  image.PutPixel(ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), 0, 0);
  const float quarter = 0.25f;
  image.PutChannelValue(&quarter, 0, 0, 2);
  EXPECT_EQ(Floats(image.Load(0, 0)), std::vector<float>({1.0f, 0.0f, 0.25f, 1.0f}));
  uint8_t bytes[4] = {};
  image.GetChannelValue(bytes, 0, 0, 3);
  // 1.0f is 0x3F800000, stored here with its lowest byte first; the expected order therefore
  // assumes a little-endian machine.
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), std::vector<int>({0x00, 0x00, 0x80, 0x3F}));
  // Channel numbers outside the image's range fall back to red for both writing and reading. The
  // values, -24.5 and 3.5, also lie outside 0 to 1, so clamping would be noticed.
  for (const int16_t channel : {7, -1}) {
    const float value = -3.5f * channel;
    image.PutChannelValue(&value, 0, 0, channel);
    EXPECT_EQ(image.Load(0, 0).red, value) << channel;
    float read = 0.0f;
    image.GetChannelValue(&read, 0, 0, channel);
    EXPECT_EQ(read, value) << channel;
  }
}

// ---------------------------------------------------------------------------
// Clone, duplicate and resize

TEST(WideClassRectsTest, ClonesResetTheRegionAndDuplicatesKeepIt) {
  FloatImage image(640, 480);
  // The pixel sits in the last column of the 320-wide clone and outside the region set below, so
  // neither the narrower size nor the region may cost it. Its 2.0 and -1.0 would not survive an
  // 8-bit or clamped copy.
  image.PutPixel(ZcRgbaFloats(0.5f, 0.25f, 2.0f, -1.0f), 319, 10);
  image.SetResolution(72.0f, 96.0f);
  image.SetTitle(ZcString("title"));
  image.SetDescription(ZcString("description"));
  image.SetAuthor(ZcString("author"));
  image.SetRegion(ZcRect(10, 10, 20, 20));
  image.alphaInUse = false;

  const struct {
    bool pixels;
    // A zero keeps the image's own extent, separately for width and height: {320, 0} gives 320 by
    // 480. Sizes larger than the image are accepted as well.
    int32_t width, height;
    int32_t right, bottom;
  } clones[] = {{false, 0, 0, 639, 479}, {true, 320, 0, 319, 479}, {true, 1000, 1000, 999, 999}};
  for (const auto& c : clones) {
    SCOPED_TRACE(c.width);
    ZcPtr<ZcImage> clone = ZcPtr<ZcImage>::Adopt(image.CloneImage(c.pixels, c.width, c.height));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTypeName().Std(), "ZcImageRgba128");
    const ZcRect region = clone->GetRegion();
    EXPECT_EQ(std::vector<int>({region.left, region.top, region.right, region.bottom}),
              std::vector<int>({0, 0, c.right, c.bottom}));
    EXPECT_EQ(clone->GetXRes(), 72.0f);
    EXPECT_EQ(clone->GetYRes(), 96.0f);
    EXPECT_EQ(clone->GetDescription().Std(), "description");
    EXPECT_EQ(clone->GetAuthor().Std(), "author");
    // The title goes along only when the pixels do, while resolution, description, author and the
    // alpha flag are carried over in either case.
    EXPECT_EQ(clone->GetTitle().Std(), c.pixels ? "title" : "");
    EXPECT_FALSE(clone->alphaInUse);
    if (c.pixels) {
      EXPECT_EQ(Floats(clone->GetPixelRgbaFloats(319, 10)), std::vector<float>({0.5f, 0.25f, 2.0f, -1.0f}));
    }
  }
  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(duplicate, nullptr);
  const ZcRect region = duplicate->GetRegion();
  EXPECT_EQ(std::vector<int>({region.left, region.top, region.right, region.bottom}),
            std::vector<int>({10, 10, 20, 20}));
  EXPECT_EQ(duplicate->GetTitle().Std(), "title");
  EXPECT_FALSE(duplicate->alphaInUse);
  EXPECT_EQ(Floats(duplicate->GetPixelRgbaFloats(319, 10)), std::vector<float>({0.5f, 0.25f, 2.0f, -1.0f}));
}

TEST(WideClassRectsTest, ResizeInPlaceOrIntoNewMemory) {
  FloatImage image(100, 80);
  uint8_t* const memory = image.pixels;
  // With the contents discarded, the rows are packed for the new width, 50 * 16 = 800 bytes,
  // inside the existing memory. Growing back to 100 by 80 still fits, so the pointer must not
  // change.
  image.Resize(50, 40, false, 9, ZcRgbaFloats());
  EXPECT_EQ(image.pixels, memory);
  EXPECT_EQ(image.rowBytes, 800);
  image.Resize(100, 80, false, 9, ZcRgbaFloats());
  EXPECT_EQ(image.pixels, memory);
  EXPECT_EQ(image.rowBytes, 1600);
  // Kept and unscaled, the rows stay where they are.
  image.PutPixel(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.5f), 49, 39);
  image.Resize(50, 40, true, 9, ZcRgbaFloats());
  EXPECT_EQ(image.pixels, memory);
  // Code that walks the rows after such a shrink has to use rowBytes and not width times pixel
  // size, as the two now differ: 1600 against 800.
  EXPECT_EQ(image.rowBytes, 1600);
  EXPECT_EQ(image.Load(49, 39).alpha, 0.5f);
  image.Resize(100, 80, true, 9, ZcRgbaFloats());
  // A wider row no longer fits the old layout, so the kept rows must be moved to their new
  // offsets. The buffer is allocated with a tenth to spare, and the marked pixel must still be
  // found at (49, 39).
  image.Resize(120, 80, true, 9, ZcRgbaFloats());
  EXPECT_EQ(image.bufferSize, 168960);  // 80 x 1.1 x 1920
  EXPECT_EQ(image.Load(49, 39).alpha, 0.5f);

  for (const auto& c : {std::pair<int32_t, int32_t>{2, 12}, {3, 20}, {5, 32}}) {
    Rgb48Image deep(1, 1);
    deep.Resize(c.first, 2, false, 9, ZcRgbaFloats());
    // Rows are rounded up to a multiple of four bytes: three pixels need 18 and take 20, five need
    // 30 and take 32, and two need exactly 12.
    EXPECT_EQ(deep.GetRowBytes(), c.second) << c.first;
  }
  Rgb48Image tiny(4, 4);
  // Zero and negative sizes are raised to 1 in each direction, so the image never becomes empty.
  tiny.Resize(0, -5, false, 9, ZcRgbaFloats());
  EXPECT_EQ(tiny.GetSizePoint().x, 1);
  EXPECT_EQ(tiny.GetSizePoint().y, 1);

  Rgba64Image words(10, 10);
  words.Resize(20, 10, true, 9, ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f));
  // 10 rows of 20 * 8 bytes make 1600, plus the same tenth in reserve.
  EXPECT_EQ(words.bufferSize, 1760);
}

// ---------------------------------------------------------------------------
// Pixel mixing

TEST(WideClassRectsTest, CopyPixelsFromMixesByEachTypesRule) {
  FloatImage floats(1, 1);
  FloatImage white(1, 1);
  white.PutPixel(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 0, 0);
  floats.CopyPixelsFrom(white, 0.5f);
  // The result relies on a new image starting at zero in all four channels; alpha is mixed like
  // the colours and not forced to opaque.
  EXPECT_EQ(Floats(floats.Load(0, 0)), std::vector<float>({0.5f, 0.5f, 0.5f, 0.5f}));

  // Another class arrives through its 8-bit form.
  typed_image_test::Rgba32Image rgba(1, 1);
  rgba.PutPixel(Bgra(128, 128, 128, 128), 0, 0);
  Rgba64Image words(1, 1);
  words.CopyPixelsFrom(rgba, 1.0f);
  // At full weight the result is the other pixel alone, with 128 widened to 128 * 257 = 32896.
  EXPECT_EQ(Words(words.Load(0, 0)), std::vector<uint16_t>({32896, 32896, 32896, 32896}));

  // Weight 0 still moves a 16-bit channel one step toward a smaller other.
  Rgb48Image deep(1, 1);
  deep.PutPixel(Rgb48(1000, 1000, 0), 0, 0);
  Rgb48Image other(1, 1);
  // The three channels cover a smaller, a larger and an equal other value; only the smaller one
  // causes a step.
  other.PutPixel(Rgb48(0, 3000, 0), 0, 0);
  deep.CopyPixelsFrom(other, 0.0f);
  EXPECT_EQ(Words(deep.Load(0, 0)), std::vector<uint16_t>({999, 1000, 0}));

  // One bit: weight 1 gives the OR, up to 0.5 nothing.
  for (const float weight : {0.0f, 0.5f, 1.0f}) {
    Gray1Image bits(8, 1);
    bits.pixels[0] = 0xF0;
    Gray1Image more(8, 1);
    more.pixels[0] = 0x3C;
    bits.CopyPixelsFrom(more, weight);
    // Mixing can set bits but never clears them here: 0xF0 with 0x3C gives 0xFC, although a plain
    // copy at weight 1 would leave 0x3C. The threshold is strict, so 0.5 itself changes nothing.
    EXPECT_EQ(bits.pixels[0], weight > 0.5f ? 0xFC : 0xF0) << weight;
  }
}

TEST(WideClassRectsTest, CopyPixelsFromLimitsTheWeight) {
  // Beyond 1 the 16-bit weight would pass 65536 and wrap; not a number
  // counts as 0.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float weight;
    uint16_t word;
    // Unlimited, 1.5 would give 0.25 + 1.5 * 0.5 = 1.0 and -2 would give -0.75; with the limit
    // they act as 1 and 0. The other words are larger than the target's, so weight 0 leaves
    // exactly 1000.
    float value;
  } cases[] = {{1.5f, 3000, 0.75f}, {1.0f, 3000, 0.75f}, {nan, 1000, 0.25f}, {-2.0f, 1000, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    Rgba64Image words(1, 1);
    words.PutPixel(Rgba64(1000, 1000, 1000, 1000), 0, 0);
    Rgba64Image other(1, 1);
    other.PutPixel(Rgba64(3000, 3000, 3000, 3000), 0, 0);
    words.CopyPixelsFrom(other, c.weight);
    EXPECT_EQ(words.Load(0, 0).green, c.word);
    GrayA64Image pair(1, 1);
    pair.PutPixel(ZcGrayA64Pixel{0.25f, 0.25f}, 0, 0);
    GrayA64Image more(1, 1);
    more.PutPixel(ZcGrayA64Pixel{0.75f, 0.75f}, 0, 0);
    pair.CopyPixelsFrom(more, c.weight);
    EXPECT_EQ(pair.Load(0, 0).grey, c.value);
  }
}

// ---------------------------------------------------------------------------
// Rectangle compositing: a pixel of any alpha replaces, through 8 bits

TEST(WideClassRectsTest, CompositeRectReplacesThroughTheEightBitForm) {
  GrayA32Image source(2, 1);
  source.PutPixel(ZcGrayA32Pixel{0x1234, 0x8080}, 0, 0);
  source.PutPixel(ZcGrayA32Pixel{0x5678, 0x00FF}, 1, 0);  // alpha below 256: byte 0
  GrayA32Image target(2, 1);
  target.PutPixel(ZcGrayA32Pixel{7, 7}, 0, 0);
  target.PutPixel(ZcGrayA32Pixel{7, 7}, 1, 0);
  target.CompositeRect(source, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), nullptr);
  // The half-transparent source replaces the grey outright: nothing of the old 7 is blended in,
  // and only the high byte 0x12 survives, repeated as 0x1212.
  EXPECT_EQ(target.Load(0, 0).grey, 0x1212);
  EXPECT_EQ(target.Load(0, 0).alpha, 0x8080);
  // Its alpha of 0x00FF is not zero in native form but becomes byte 0 in the exchange form, which
  // counts as fully transparent, so the destination pixel is left alone.
  EXPECT_EQ(target.Load(1, 0).grey, 7);

  typed_image_test::Rgba32Image faint(1, 1);
  faint.PutPixel(Bgra(0, 0, 0, 1), 0, 0);
  GrayA64Image pair(1, 1);
  pair.CompositeRect(faint, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  // The smallest nonzero alpha byte is already enough to replace the pixel, and it is stored as it
  // is: 1 / 255 as a float here, and 1 * 257 in the 16-bit image below.
  EXPECT_EQ(pair.Load(0, 0).alpha, 0.0039215689f);
  Rgba64Image words(1, 1);
  words.CompositeRect(faint, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(words.Load(0, 0).alpha, 257);
}

}  // namespace
