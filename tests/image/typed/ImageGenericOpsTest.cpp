// The generic operations of ZcImage: alpha copies and conversions, pixel
// arithmetic between images, checkerboard, luminance tint, polygonal
// ellipse, whole-image alpha queries and edits.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgba32Image;
using typed_image_test::Fill;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;

// An Rgba32 image that hides its rows, so the generic operations take their
// pixel-interface path on it.
class InterfaceRgba32 : public Rgba32Image {
 public:
  using Rgba32Image::Rgba32Image;
  void* GetRowPointer(int32_t) override { return nullptr; }
};

// An image that keeps float channels exactly, for the float arithmetic.
class FloatStandIn : public Rgba32Image {
 public:
  // One float pixel is kept for each position, apart from the 8-bit pixels of the base class. The
  // float accessors below touch `floats` alone, so a test must read its results there and not
  // through GetPixelRgba32. The cast widens the product before it is multiplied.
  FloatStandIn(int32_t width, int32_t height)
      : Rgba32Image(width, height), floats(static_cast<size_t>(width) * height) {}
  int32_t GetBitsPerChannel() const override { return 32; }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override { return floats[Index(x, y)]; }
  void PutPixelRgbaFloats(const ZcRgbaFloats& value, int32_t x, int32_t y) override { floats[Index(x, y)] = value; }
  std::vector<ZcRgbaFloats> floats;

 private:
  // Row-major position with m_Width as the stride and no bounds check, so callers must stay inside
  // the image.
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * m_Width + x; }
};

// Pseudo-random pixels with every kind of alpha (0, 255 and between).
void Scramble(ZcImage& image, uint32_t seed) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps modulo 2^32, which makes the sequence repeatable: two images of
      // equal size scrambled with the same seed hold the same pixels. The path comparisons below
      // depend on this.
      seed = seed * 1664525u + 1013904223u;
      ZcRgba32Pixel p = Bgra(static_cast<uint8_t>(seed >> 8), static_cast<uint8_t>(seed >> 16),
                             static_cast<uint8_t>(seed >> 24), static_cast<uint8_t>(seed >> 4));
      // Bits 16 and 17 choose the kind of alpha: 0 gives transparent, 1 gives opaque, and 2 or 3
      // leave the byte drawn above.
      if ((seed & 0x30000u) == 0) p.alpha = 0;
      if ((seed & 0x30000u) == 0x10000u) p.alpha = 255;
      image.PutPixelRgba32(p, x, y);
    }
  }
}

using Conversion = void (ZcImage::*)(ZcImage&);

// One row of the table below: `op` applied to a single pixel `in` must give `out`, and `name`
// labels a failure.
struct ConversionCase {
  const char* name;
  Conversion op;
  ZcRgba32Pixel in;
  ZcRgba32Pixel out;
};

TEST(AlphaConversions, PixelRulesOnBothPaths) {
  // Premultiplying 200 by alpha 128 gives 200 * 128 / 255 = 100.4, stored as 100. The way back
  // cuts the fraction too: 50 * 255 / 128 = 99.6 gives 99, not 100. With alpha 100, 200 * 255 /
  // 100 = 510 is limited to 255. Alpha 0 leaves the pixel as it is when unpremultiplying, so there
  // is no division by zero. Flattening turns alpha 1 or more into 255 and clears a pixel of alpha
  // 0 completely.
  const ConversionCase cases[] = {
      {"premultiplied", &ZcImage::CopyPremultiplied, Bgra(200, 100, 50, 128), Bgra(100, 50, 25, 128)},
      {"premultiplied transparent", &ZcImage::CopyPremultiplied, Bgra(200, 100, 50, 0), Bgra(0, 0, 0, 0)},
      {"premultiplied opaque", &ZcImage::CopyPremultiplied, Bgra(200, 100, 50, 255), Bgra(200, 100, 50, 255)},
      {"unpremultiplied", &ZcImage::CopyUnpremultiplied, Bgra(100, 50, 25, 128), Bgra(199, 99, 49, 128)},
      {"unpremultiplied transparent", &ZcImage::CopyUnpremultiplied, Bgra(10, 20, 30, 0), Bgra(10, 20, 30, 0)},
      {"unpremultiplied limited", &ZcImage::CopyUnpremultiplied, Bgra(200, 10, 10, 100), Bgra(255, 25, 25, 100)},
      {"flatten transparent", &ZcImage::CopyFlattenAlpha, Bgra(1, 2, 3, 0), Bgra(0, 0, 0, 0)},
      {"flatten faint", &ZcImage::CopyFlattenAlpha, Bgra(1, 2, 3, 1), Bgra(1, 2, 3, 255)},
      {"flatten opaque", &ZcImage::CopyFlattenAlpha, Bgra(1, 2, 3, 255), Bgra(1, 2, 3, 255)},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New images for each row, so no result carries over from the case before. The pair with
    // hidden rows must reach the same pixel as the plain pair.
    Rgba32Image source(1, 1);
    Rgba32Image target(1, 1);
    InterfaceRgba32 slowSource(1, 1);
    InterfaceRgba32 slowTarget(1, 1);
    source.PutPixelRgba32(c.in, 0, 0);
    slowSource.PutPixelRgba32(c.in, 0, 0);
    (target.*c.op)(source);
    (slowTarget.*c.op)(slowSource);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.out));
    EXPECT_EQ(Packed(slowTarget.GetPixelRgba32(0, 0)), Packed(c.out));
  }
}

// The single-pixel cases can't show errors in row stepping or in limiting to the smaller size, so
// here both paths run over larger images of different shapes and must agree.
TEST(AlphaConversions, RowPathMatchesInterfacePathOverTheCommonArea) {
  for (Conversion op : {&ZcImage::CopyPremultiplied, &ZcImage::CopyUnpremultiplied, &ZcImage::CopyFlattenAlpha}) {
    Rgba32Image source(37, 11);
    InterfaceRgba32 slowSource(37, 11);
    Scramble(source, 7);
    Scramble(slowSource, 7);
    // The target is wider and the source taller: only 37 x 9 changes.
    Rgba32Image target(40, 9);
    InterfaceRgba32 slowTarget(40, 9);
    // The value 9 marks pixels that the conversion must leave alone.
    Fill(target, Bgra(9, 9, 9, 9));
    Fill(slowTarget, Bgra(9, 9, 9, 9));
    (target.*op)(source);
    (slowTarget.*op)(slowSource);
    EXPECT_EQ(Pixels(target), Pixels(slowTarget));
    // Equal results alone would also hold if both paths wrote too far. Column 38 lies past the
    // source's last column, 36, so it must still hold the marker.
    EXPECT_EQ(Packed(target.GetPixelRgba32(38, 3)), Packed(Bgra(9, 9, 9, 9)));
  }
}

TEST(WholeImageAlpha, SetOpaqueAndHasTransparencyRowsMatchTheInterfaceBitForBit) {
  Rgba32Image direct(53, 17);
  InterfaceRgba32 slow(53, 17);
  Scramble(direct, 11);
  Scramble(slow, 11);
  // The scrambled pixels must count as transparent first; otherwise the two checks for false after
  // SetOpaque would prove nothing.
  EXPECT_TRUE(direct.HasTransparency());
  EXPECT_TRUE(slow.HasTransparency());
  direct.SetOpaque();
  slow.SetOpaque();
  EXPECT_EQ(Pixels(direct), Pixels(slow));
  EXPECT_FALSE(direct.HasTransparency());
  EXPECT_FALSE(slow.HasTransparency());
  // One pixel at the very end is found by both.
  direct.PutPixelRgba32(Bgra(1, 2, 3, 254), 52, 16);
  slow.PutPixelRgba32(Bgra(1, 2, 3, 254), 52, 16);
  // Alpha 254 is the smallest step away from opaque, and (52, 16) is the last pixel of a 53 x 17
  // image, so a scan that stops early or uses a looser limit fails here.
  EXPECT_TRUE(direct.HasTransparency());
  EXPECT_TRUE(slow.HasTransparency());
}

// The red value 30 becomes the alpha, the colours go to 0 and the old alpha 40 is lost. An image
// that has alpha only keeps its values.
TEST(WholeImageAlpha, RedToAlpha) {
  Rgba32Image image(1, 1);
  image.PutPixelRgba32(Bgra(10, 20, 30, 40), 0, 0);
  image.RedToAlpha();
  EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), Packed(Bgra(0, 0, 0, 30)));

  Alpha8Image alpha(1, 1);
  alpha.PutPixelAlpha8(77, 0, 0);
  alpha.RedToAlpha();
  EXPECT_EQ(alpha.GetPixelAlpha8(0, 0), 77);
}

TEST(WholeImageAlpha, ResetColorKeepAlpha) {
  Rgba32Image image(2, 1);
  image.PutPixelRgba32(Bgra(10, 20, 30, 100), 0, 0);
  image.PutPixelRgba32(Bgra(200, 210, 220, 0), 1, 0);
  image.ResetColorKeepAlpha();
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{Packed(Bgra(0, 0, 0, 100)), Packed(Bgra(0, 0, 0, 0))}));
}

// The other image covers columns 0-1 of row 0. Outside that area the alpha becomes 0 instead of
// keeping its 255, so (2, 0) and (0, 1) turn transparent with their colours intact.
TEST(SetAlphaFromImage, SmallerOtherGivesZeroOutsideAndKeepsColours) {
  Rgba32Image image(3, 2);
  Fill(image, Bgra(10, 20, 30, 255));
  Rgba32Image other(2, 1);
  Fill(other, Bgra(1, 2, 3, 100));
  image.SetAlphaFromImage(&other);
  EXPECT_EQ(Packed(image.GetPixelRgba32(1, 0)), Packed(Bgra(10, 20, 30, 100)));
  EXPECT_EQ(Packed(image.GetPixelRgba32(2, 0)), Packed(Bgra(10, 20, 30, 0)));
  EXPECT_EQ(Packed(image.GetPixelRgba32(0, 1)), Packed(Bgra(10, 20, 30, 0)));

  // A null image changes nothing: the alpha 100 from the call above is still there.
  image.SetAlphaFromImage(nullptr);
  EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), Packed(Bgra(10, 20, 30, 100)));
}

TEST(SetAlphaFromImage, GreyWhereTheOtherHasNoAlphaAndAlwaysIntoAnAlphaImage) {
  Rgba32Image withAlpha(1, 1);
  withAlpha.PutPixelRgba32(Bgra(30, 60, 91, 7), 0, 0);
  ZcTypedImage<ZcRgb24Pixel> noAlpha(1, 1);
  noAlpha.PutPixelRgba32(Bgra(30, 60, 91, 255), 0, 0);

  Alpha8Image alpha(2, 1);
  // A value other than 0 is stored first, so the 0 expected at column 1 must have been written by
  // the call.
  alpha.PutPixelAlpha8(200, 1, 0);
  alpha.SetAlphaFromImage(&withAlpha);
  EXPECT_EQ(alpha.GetPixelAlpha8(0, 0), 60);  // (30 + 60 + 91) / 3, not the alpha 7
  EXPECT_EQ(alpha.GetPixelAlpha8(1, 0), 0);

  Rgba32Image colour(1, 1);
  // A colour image takes the other's alpha where there is one, here 7, and falls back to the grey
  // mean of 60 when the other has no alpha channel.
  colour.SetAlphaFromImage(&withAlpha);
  EXPECT_EQ(colour.GetPixelRgba32(0, 0).alpha, 7);
  colour.SetAlphaFromImage(&noAlpha);
  EXPECT_EQ(colour.GetPixelRgba32(0, 0).alpha, 60);
}

// Alpha 9 still counts as invisible and 10 is the first visible value. The bounds are inclusive,
// so a single pixel has left equal to right, and an empty result has right at -1.
TEST(VisibleBounds, CornersShortcutNothingAndOnePixel) {
  Rgba32Image image(6, 8);
  Fill(image, Bgra(0, 0, 0, 9));
  EXPECT_TRUE(image.GetVisibleBounds().IsEmpty());
  EXPECT_EQ(image.GetVisibleBounds().right, -1);

  image.PutPixelRgba32(Bgra(0, 0, 0, 10), 3, 4);
  const ZcRect one = image.GetVisibleBounds();
  EXPECT_EQ(std::vector<int32_t>({one.left, one.top, one.right, one.bottom}), std::vector<int32_t>({3, 4, 3, 4}));
  image.PutPixelRgba32(Bgra(0, 0, 0, 99), 1, 6);
  // The box spans both visible pixels, (3, 4) and (1, 6): left 1, top 4, right 3, bottom 6.
  const ZcRect two = image.GetVisibleBounds();
  EXPECT_EQ(std::vector<int32_t>({two.left, two.top, two.right, two.bottom}), std::vector<int32_t>({1, 4, 3, 6}));

  // Corners 255, 9, 200 and 10: three are visible, so the whole image.
  Fill(image, Bgra(0, 0, 0, 0));
  image.PutPixelRgba32(Bgra(0, 0, 0, 255), 0, 0);
  image.PutPixelRgba32(Bgra(0, 0, 0, 9), 5, 0);
  image.PutPixelRgba32(Bgra(0, 0, 0, 200), 5, 7);
  image.PutPixelRgba32(Bgra(0, 0, 0, 10), 0, 7);
  const ZcRect whole = image.GetVisibleBounds();
  EXPECT_EQ(std::vector<int32_t>({whole.left, whole.top, whole.right, whole.bottom}),
            std::vector<int32_t>({0, 0, 5, 7}));
}

// CopyAlphaRect and ComposeImageClipped are one operation under two names.
using AlphaRectOp = void (ZcImage::*)(ZcImage&, const ZcRect&, const ZcRect&, uint8_t, const ZcRect*);

// Runs each test below once for each of the two method names; GetParam() returns the method under
// test.
class AlphaRectCopy : public ::testing::TestWithParam<AlphaRectOp> {
 protected:
  // A 10 x 10 source whose alpha is 10 x column + row.
  AlphaRectCopy() : source(10, 10) {
    // The largest value is 10 * 9 + 9 = 99, so no alpha occurs twice and each one names its pixel:
    // 56 can only come from column 5, row 6.
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 10; ++x) source.PutPixelRgba32(Bgra(0, 0, 0, static_cast<uint8_t>(10 * x + y)), x, y);
    }
  }
  // Calls the method under test with the fixture's own source. A null clip sets no limit beyond
  // the images and rects.
  void Copy(ZcImage& target, const ZcRect& from, const ZcRect& to, uint8_t mode, const ZcRect* clip = nullptr) {
    (target.*GetParam())(source, from, to, mode, clip);
  }
  Rgba32Image source;
};

TEST_P(AlphaRectCopy, StretchedByNearestKeepsColours) {
  Rgba32Image target(20, 20);
  Fill(target, Bgra(1, 2, 3, 0));
  Copy(target, ZcRect(0, 0, 9, 9), ZcRect(0, 0, 19, 19), 0);
  // Ratio 9 / 19: columns 0-2 read column 0, 3-4 column 1, 19 column 9.
  const int expectedColumn[] = {0, 0, 0, 1, 1};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(target.GetPixelRgba32(x, 0).alpha, 10 * expectedColumn[x]) << x;
  EXPECT_EQ(target.GetPixelRgba32(19, 19).alpha, 99);
  EXPECT_EQ(Packed(target.GetPixelRgba32(19, 0)), Packed(Bgra(1, 2, 3, 90)));
}

TEST_P(AlphaRectCopy, PixelForPixelWithModeNineOrEqualSizes) {
  for (uint8_t mode : {0, 1, 9}) {
    Rgba32Image target(10, 10);
    Fill(target, Bgra(4, 5, 6, 255));
    // Both rects are 4 x 4, so modes 0 and 1 must give the same plain copy as mode 9. Target (0,
    // 0) reads source (2, 3), alpha 23, and (3, 3) reads (5, 6), alpha 56. Column 4 is just
    // outside the target rect and keeps 255.
    Copy(target, ZcRect(2, 3, 5, 6), ZcRect(0, 0, 3, 3), mode);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(Bgra(4, 5, 6, 23))) << int{mode};
    EXPECT_EQ(Packed(target.GetPixelRgba32(3, 3)), Packed(Bgra(4, 5, 6, 56))) << int{mode};
    EXPECT_EQ(target.GetPixelRgba32(4, 0).alpha, 255);
  }
}

// Two columns stretched over three give a step of 1 / 2, so the middle pixel sits halfway between
// 0 and 200. Both rects are one row high, which leaves no vertical distance to divide by.
TEST_P(AlphaRectCopy, BilinearForOtherModes) {
  Rgba32Image pair(2, 1);
  pair.PutPixelRgba32(Bgra(0, 0, 0, 0), 0, 0);
  pair.PutPixelRgba32(Bgra(0, 0, 0, 200), 1, 0);
  Rgba32Image target(3, 1);
  (target.*GetParam())(pair, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 2, 0), 1, nullptr);
  EXPECT_EQ(target.GetPixelRgba32(0, 0).alpha, 0);
  EXPECT_EQ(target.GetPixelRgba32(1, 0).alpha, 100);
  EXPECT_EQ(target.GetPixelRgba32(2, 0).alpha, 200);
}

// The target rect starts at (-1, -1), so its first row and column fall outside the image, but they
// still count for the source position: target (0, 0) reads source (7 + 1, 0 + 1). Skipping them
// without moving the source would shift the picture by one pixel.
TEST_P(AlphaRectCopy, LimitedToTheImageAndClipAndSourcePositionsKeptInside) {
  Rgba32Image target(6, 6);
  Fill(target, Bgra(0, 0, 0, 255));
  const ZcRect clip(0, 0, 3, 5);
  // The source rect runs 4 columns past the source: they read column 9.
  Copy(target, ZcRect(7, 0, 13, 6), ZcRect(-1, -1, 5, 5), 9, &clip);
  EXPECT_EQ(target.GetPixelRgba32(0, 0).alpha, 81);  // source (8, 1)
  EXPECT_EQ(target.GetPixelRgba32(1, 0).alpha, 91);  // source (9, 1)
  EXPECT_EQ(target.GetPixelRgba32(3, 5).alpha, 96);  // source (11, 6), kept to column 9
  EXPECT_EQ(target.GetPixelRgba32(4, 0).alpha, 255);  // outside the clip
}

INSTANTIATE_TEST_SUITE_P(BothNames, AlphaRectCopy,
                         ::testing::Values(&ZcImage::CopyAlphaRect, &ZcImage::ComposeImageClipped));

TEST(ImageArithmetic, AlphaImagesAddAndSubtractBytes) {
  Alpha8Image image(3, 1);
  Alpha8Image other(2, 1);
  image.PutPixelAlpha8(200, 0, 0);
  image.PutPixelAlpha8(77, 1, 0);
  image.PutPixelAlpha8(50, 2, 0);
  other.PutPixelAlpha8(100, 0, 0);
  other.PutPixelAlpha8(0, 1, 0);
  // Sums stop at 255: 200 + 100 gives 255 without wrapping to 44.
  image.AddImage(other);
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);
  EXPECT_EQ(image.GetPixelAlpha8(1, 0), 77);
  EXPECT_EQ(image.GetPixelAlpha8(2, 0), 50);  // outside the common area
  // Set back to 60 so that subtracting 100 goes below 0 and meets the lower limit.
  image.PutPixelAlpha8(60, 0, 0);
  image.SubtractImage(other);
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 0);
  EXPECT_EQ(image.GetPixelAlpha8(1, 0), 77);
}

TEST(ImageArithmetic, FloatChannelsLimitedOnOneSideOnly) {
  FloatStandIn image(1, 1);
  FloatStandIn other(1, 1);
  // Red and alpha pass 1 when added (1.3 and 1.7) and are lowered to 1, while green stays at -0.3.
  // Subtraction limits the other end: red 0.3 - 0.6 becomes 0 and green 1.5 - 0.2 stays 1.3.
  image.floats[0] = ZcRgbaFloats(0.7f, -0.5f, 0.3f, 1.5f);
  other.floats[0] = ZcRgbaFloats(0.6f, 0.2f, 0.6f, 0.2f);
  image.AddImage(other);
  EXPECT_FLOAT_EQ(image.floats[0].red, 1.0f);
  EXPECT_FLOAT_EQ(image.floats[0].green, -0.3f);  // below 0 is not raised
  EXPECT_FLOAT_EQ(image.floats[0].blue, 0.9f);
  EXPECT_FLOAT_EQ(image.floats[0].alpha, 1.0f);

  image.floats[0] = ZcRgbaFloats(0.3f, 1.5f, 0.7f, 0.5f);
  image.SubtractImage(other);
  EXPECT_FLOAT_EQ(image.floats[0].red, 0.0f);
  EXPECT_FLOAT_EQ(image.floats[0].green, 1.3f);  // above 1 is not lowered
  // Subtracting close values such as 0.7 and 0.6 magnifies their rounding error, so a fixed
  // tolerance replaces the comparison in units of the last place.
  EXPECT_NEAR(image.floats[0].blue, 0.1f, 1e-6f);
  EXPECT_NEAR(image.floats[0].alpha, 0.3f, 1e-6f);
}

TEST(ImageArithmetic, DepthImagesAddWithoutLimits) {
  // A depth image and a depth map: both are 'DepF'.
  ZcTypedImage<ZcDepthFloat> image(2, 1);
  ZcDepthMap other(2, 1);
  // These values and their sums are exact in binary, so the results can be compared with plain
  // equality. 107.75 and -5 show that neither end is limited.
  const float depths[] = {7.5f, -2.0f};
  const float added[] = {100.25f, -3.0f};
  for (int32_t x = 0; x < 2; ++x) {
    image.PutPixel(ZcDepthFloat{depths[x]}, x, 0);
    other.PutPixel(ZcDepthFloat{added[x]}, x, 0);
  }
  image.AddImage(other);
  ZcDepthFloat sum;
  image.GetPixel(sum, 0, 0);
  EXPECT_EQ(sum.depth, 107.75f);
  image.GetPixel(sum, 1, 0);
  EXPECT_EQ(sum.depth, -5.0f);
}

// The first pixel keeps green 150 although the other has 100, because the other's alpha there is
// 0. In the second, each colour takes the smaller value, so only green changes, and the image's
// own alpha 50 stays.
TEST(ImageArithmetic, DarkenWithSkipsTransparentOtherPixels) {
  Rgba32Image image(2, 1);
  Rgba32Image other(2, 1);
  Fill(image, Bgra(100, 150, 200, 50));
  other.PutPixelRgba32(Bgra(120, 100, 250, 0), 0, 0);
  other.PutPixelRgba32(Bgra(120, 100, 250, 9), 1, 0);
  image.DarkenWith(other);
  EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{Packed(Bgra(100, 150, 200, 50)), Packed(Bgra(100, 100, 200, 50))}));
}

TEST(Checkerboard, CellsStartWithColourA) {
  Rgba32Image image(4, 6);
  const ZcRgbaFloats a(1.0f, 0.0f, 0.0f, 1.0f);
  const ZcRgbaFloats b(0.0f, 0.0f, 1.0f, 1.0f);
  // Cells are 2 wide and 3 high. Row 0 reads a a b b, and row 3, which starts at index 4 * 3 = 12,
  // opens the next row of cells with the colours swapped.
  image.FillCheckerboard(2, 3, a, b);
  const uint32_t pa = Packed(Bgra(0, 0, 255, 255));
  const uint32_t pb = Packed(Bgra(255, 0, 0, 255));
  const std::vector<uint32_t> all = Pixels(image);
  EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 4), (std::vector<uint32_t>{pa, pa, pb, pb}));
  EXPECT_EQ(std::vector<uint32_t>(all.begin() + 12, all.begin() + 16), (std::vector<uint32_t>{pb, pb, pa, pa}));

  // Cells below one pixel draw nothing.
  image.FillCheckerboard(0, 3, b, a);
  image.FillCheckerboard(2, -1, b, a);
  EXPECT_EQ(Pixels(image), all);
}

TEST(LuminanceTable, EasedWeightsAndMasks) {
  // The weights fit 255 - (255 - grey)^3 / 65025 with the quotient cut to a whole number. For grey
  // 128, 127^3 / 65025 = 31.5 is cut to 31, which gives 224. Grey 215 is the first with full
  // weight, since 40^3 is below 65025 and 41^3 is above it.
  const struct {
    uint8_t grey;
    uint8_t weight;
  } table[] = {{0, 0}, {1, 3}, {10, 29}, {50, 123}, {100, 198}, {128, 224}, {200, 253}, {214, 254}, {215, 255}};
  // Black mixed toward white shows the weight itself.
  for (const auto& entry : table) {
    Rgba32Image image(1, 1);
    Rgba32Image mask(1, 1);
    image.PutPixelRgba32(Bgra(0, 0, 0, 0), 0, 0);
    mask.PutPixelRgba32(Bgra(entry.grey, entry.grey, entry.grey, 255), 0, 0);
    image.MapThroughLuminanceTable(mask, Bgra(255, 255, 255, 255));
    EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), Packed(Bgra(entry.weight, entry.weight, entry.weight, entry.weight)))
        << int{entry.grey};
  }

  Rgba32Image image(3, 2);
  Fill(image, Bgra(10, 20, 30, 40));
  Rgba32Image white(2, 2);
  Fill(white, Bgra(255, 255, 255, 255));
  image.MapThroughLuminanceTable(white, Bgra(1, 2, 3, 4));
  EXPECT_EQ(Packed(image.GetPixelRgba32(1, 1)), Packed(Bgra(1, 2, 3, 4)));
  // Beyond the smaller mask the pixels stay.
  EXPECT_EQ(Packed(image.GetPixelRgba32(2, 0)), Packed(Bgra(10, 20, 30, 40)));
  Rgba32Image black(3, 2);
  Fill(black, Bgra(0, 0, 0, 255));
  const std::vector<uint32_t> before = Pixels(image);
  // Black has weight 0, so the pixels must come back unchanged, whatever the colour.
  image.MapThroughLuminanceTable(black, Bgra(99, 99, 99, 99));
  EXPECT_EQ(Pixels(image), before);
}

TEST(EllipsePolygon, FullHalfAndNone) {
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  Rgba32Image full(41, 41);
  // The last argument counts steps of 12 degrees, so 30 of them close the full turn. With radii 15
  // and 10 around (20, 20), rows 10 to 30 are covered, and row 33 is outside.
  full.DrawEllipsePolygon(ZcDPoint2d(20, 20), ZcDPoint2d(15, 10), red, 1.0, true, 30);
  EXPECT_EQ(full.GetPixelRgba32(20, 20).alpha, 255);
  EXPECT_EQ(full.GetPixelRgba32(20, 14).alpha, 255);
  EXPECT_EQ(full.GetPixelRgba32(20, 26).alpha, 255);
  EXPECT_EQ(full.GetPixelRgba32(20, 33).alpha, 0);

  // Fifteen steps of 12 degrees: the lower half, closed by the diameter.
  Rgba32Image half(41, 41);
  half.DrawEllipsePolygon(ZcDPoint2d(20, 20), ZcDPoint2d(15, 10), red, 1.0, true, 15);
  // The angle grows toward larger y, which is downward in the image, so row 26 is filled and row
  // 14 is not.
  EXPECT_EQ(half.GetPixelRgba32(20, 26).alpha, 255);
  EXPECT_EQ(half.GetPixelRgba32(20, 14).alpha, 0);

  // An outline leaves the middle.
  Rgba32Image ring(41, 41);
  ring.DrawEllipsePolygon(ZcDPoint2d(20, 20), ZcDPoint2d(15, 10), red, 2.0, false, 30);
  EXPECT_EQ(ring.GetPixelRgba32(20, 20).alpha, 0);
  // (35, 20) is the centre plus the horizontal radius, the point at angle 0, so the outline must
  // touch it.
  EXPECT_GT(ring.GetPixelRgba32(35, 20).alpha, 0);

  Rgba32Image none(41, 41);
  none.DrawEllipsePolygon(ZcDPoint2d(20, 20), ZcDPoint2d(15, 10), red, 1.0, true, 0);
  none.DrawEllipsePolygon(ZcDPoint2d(20, 20), ZcDPoint2d(15, 10), red, 1.0, true, -4);
  // Zero or negative step counts draw nothing, so the bounds keep the right edge of -1 that marks
  // an empty result.
  EXPECT_FALSE(none.GetVisibleBounds().right >= 0);
}

}  // namespace
