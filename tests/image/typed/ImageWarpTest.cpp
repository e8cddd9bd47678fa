// Rotated and scaled placement, horizontal shear and the quadrilateral
// warps of ZcImage, on typed images.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/core/ZcDQuad.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Gray8Image;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgba32Image;

// Places small numbered images onto blank or filled ones, turned, scaled, sheared or stretched to
// a quadrilateral, and checks the result pixel by pixel. The helpers number or fill an image, and
// the expectations call the same numbering function with the source position that a destination
// pixel should show. Comparisons of whole quadrilateral warps allow each colour to be one step
// off; the others are exact. Two subclasses that refuse a copy or a new size check that a shear
// which cannot finish leaves its image alone.
constexpr double kHalfPi = 1.5707963267948966;
constexpr ZcDPoint2d kUnit{1.0, 1.0};

// Opaque, distinct colours: blue x, green y, red a mix.
ZcRgba32Pixel At(int32_t x, int32_t y) {
  // The largest position used is (9, 9), which gives 82, 101 and 84, so the casts lose nothing. No
  // channel is 0, so a copied pixel cannot be mistaken for an untouched one.
  return Bgra(static_cast<uint8_t>(x * 9 + 1), static_cast<uint8_t>(y * 11 + 2), static_cast<uint8_t>(x * y + 3),
              255);
}

void NumberWarpSource(Rgba32Image& image) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(At(x, y), x, y);
  }
}

void FillWarpSource(Rgba32Image& image, const ZcRgba32Pixel& pixel) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(pixel, x, y);
  }
}

// A warp may round a colour by one step, but alpha has to match exactly. The bytes become int
// before the subtraction, so negative differences are handled.
bool Near(const ZcRgba32Pixel& a, const ZcRgba32Pixel& b) {
  return std::abs(a.blue - b.blue) <= 1 && std::abs(a.green - b.green) <= 1 && std::abs(a.red - b.red) <= 1 &&
         a.alpha == b.alpha;
}

TEST(ComposeRotatedTest, UnturnedCopiesAboutTheCentre) {
  Rgba32Image source(10, 10);
  NumberWarpSource(source);
  Rgba32Image image(40, 40);
  image.ComposeRotated(source, 0.0, ZcRect(0, 0, 9, 9), ZcDPoint2d(20, 20), kUnit, false);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      // The centre of columns 0 to 9 is taken as 4, so source column 4 lands on 20 and the copy
      // covers 16 to 25.
      const bool inside = x >= 16 && x <= 25 && y >= 16 && y <= 25;
      EXPECT_EQ(Packed(image.GetPixelRgba32(x, y)), inside ? Packed(At(x - 16, y - 16)) : 0u) << x << "," << y;
    }
  }
}

TEST(ComposeRotatedTest, QuarterTurnIsClockwise) {
  Rgba32Image source(9, 9);
  source.PutPixel(Bgra(1, 2, 3, 255), 7, 4);  // 3 right of the centre (4, 4)
  for (bool bilinear : {false, true}) {
    Rgba32Image image(40, 40);
    image.ComposeRotated(source, kHalfPi, ZcRect(0, 0, 8, 8), ZcDPoint2d(20, 20), kUnit, bilinear);
    // Rows grow downwards, so a clockwise quarter turn takes the pixel from 3 right of the centre
    // to 3 below it. Its unturned place (23, 20) must stay empty.
    EXPECT_EQ(Packed(image.GetPixelRgba32(20, 23)), Packed(Bgra(1, 2, 3, 255))) << bilinear;
    EXPECT_EQ(Packed(image.GetPixelRgba32(23, 20)), 0u) << bilinear;
  }
}

TEST(ComposeRotatedTest, ScaleTwoPaintsBlocks) {
  Rgba32Image source(4, 4);
  NumberWarpSource(source);
  Rgba32Image image(30, 30);
  image.ComposeRotated(source, 0.0, ZcRect(0, 0, 3, 3), ZcDPoint2d(10, 10), ZcDPoint2d(2, 2), false);
  // Destination (x, y) takes source (trunc((x - 10) / 2 + 1), ...).
  for (int32_t y = 10; y <= 13; ++y) {
    for (int32_t x = 10; x <= 13; ++x) {
      // Columns 10 and 11 give 1 and 1.5, both cut to source column 1; columns 12 and 13 give 2
      // and 2.5, both cut to 2.
      EXPECT_EQ(Packed(image.GetPixelRgba32(x, y)), Packed(At(1 + (x - 10) / 2, 1 + (y - 10) / 2))) << x << "," << y;
    }
  }
  EXPECT_EQ(Packed(image.GetPixelRgba32(14, 14)), Packed(At(3, 3)));
  EXPECT_EQ(Packed(image.GetPixelRgba32(14, 10)), Packed(At(3, 1)));
  // The turned rectangle's box ends at 10 + 4.
  EXPECT_EQ(Packed(image.GetPixelRgba32(15, 10)), 0u);
  // A scale of 0 places nothing.
  Rgba32Image flat(30, 30);
  flat.ComposeRotated(source, 0.0, ZcRect(0, 0, 3, 3), ZcDPoint2d(10, 10), ZcDPoint2d(0, 2), false);
  EXPECT_EQ(Pixels(flat), std::vector<uint32_t>(900, 0u));
}

TEST(ComposeRotatedTest, SourceRectanglePartlyOutsideTheSource) {
  Rgba32Image source(10, 10);
  NumberWarpSource(source);
  Rgba32Image image(40, 40);
  // Centre (0, 0): destination (x, y) takes source (x - 20, y - 20).
  image.ComposeRotated(source, 0.0, ZcRect(-5, -5, 4, 4), ZcDPoint2d(20, 20), kUnit, false);
  for (int32_t y = 14; y <= 26; ++y) {
    for (int32_t x = 14; x <= 26; ++x) {
      // The rectangle alone would cover 15 to 24. Source positions -5 to -1 do not exist, so
      // destinations 15 to 19 stay 0, while at the far end the rectangle stops at 24 although the
      // source goes on.
      const bool inside = x >= 20 && x <= 24 && y >= 20 && y <= 24;
      EXPECT_EQ(Packed(image.GetPixelRgba32(x, y)), inside ? Packed(At(x - 20, y - 20)) : 0u) << x << "," << y;
    }
  }
}

TEST(ComposeRotatedScaledTest, OpacityAndOpaqueDestination) {
  Rgba32Image source(4, 4);
  FillWarpSource(source, Bgra(255, 255, 255, 255));
  const struct {
    bool bilinear;
    double opacity;
    uint8_t expected;
  } cases[] = {
      {false, 0.5, 127},  // half and half, truncated
      {true, 0.5, 127},
      {false, 1.0, 255},  // replaces
      {true, 1.0, 255},
  };
  for (const auto& c : cases) {
    Rgba32Image image(12, 12);
    FillWarpSource(image, Bgra(0, 0, 0, 255));
    image.ComposeRotatedScaled(source, 0.0, ZcRect(0, 0, 3, 3), ZcDPoint2d(5, 5), kUnit, c.bilinear, c.opacity,
                               false);
    EXPECT_EQ(Packed(image.GetPixelRgba32(5, 5)), Packed(Bgra(c.expected, c.expected, c.expected, 255)))
        << c.bilinear << " " << c.opacity;
  }
  // Over a transparent destination taken as opaque, every mode gives an
  // opaque result.
  FillWarpSource(source, Bgra(200, 200, 200, 100));
  for (bool bilinear : {false, true}) {
    for (double opacity : {0.3, 1.0}) {
      Rgba32Image image(12, 12);
      // (5, 5) is the point the source is turned about, so it stays covered at this angle. The
      // destination starts at 0, so a red above 0 must come from the source.
      image.ComposeRotatedScaled(source, 0.4, ZcRect(0, 0, 3, 3), ZcDPoint2d(5, 5), kUnit, bilinear, opacity, true);
      EXPECT_EQ(image.GetPixelRgba32(5, 5).alpha, 255) << bilinear << " " << opacity;
      EXPECT_GT(image.GetPixelRgba32(5, 5).red, 0) << bilinear << " " << opacity;
    }
  }
}

TEST(ShearHorizontalTest, WidensAndShiftsRows) {
  const ZcRgbaFloats background{1.0f, 0.0f, 0.0f, 1.0f};
  const ZcRgba32Pixel fill = Bgra(0, 0, 255, 255);
  // The width changes by factor times height: 10 + 0.5 x 4 = 12, and 10 - 0.5 x 4 = 8. A row moves
  // by factor times its index, so row 2 shifts by 1 and row 0 stays.
  const struct {
    double factor;
    int32_t width;
    int32_t row;
    int32_t shift;
  } cases[] = {{0.0, 10, 2, 0}, {0.5, 12, 2, 1}, {0.5, 12, 0, 0}, {-0.5, 8, 2, -1}};
  for (const auto& c : cases) {
    Rgba32Image image(10, 4);
    NumberWarpSource(image);
    image.ShearHorizontal(c.factor, background);
    int32_t width = 0;
    int32_t height = 0;
    image.GetSize(width, height);
    EXPECT_EQ(width, c.width) << c.factor;
    EXPECT_EQ(height, 4);
    for (int32_t x = 0; x < width; ++x) {
      // For factor 0.5 and row 2, column 0 gives -1 and is background, columns 1 to 9 show source
      // 0 to 8, and columns 10 and 11 are background again.
      const int32_t from = x - c.shift;
      // The source column 9 (w - 1) is never sampled: it takes the background.
      const ZcRgba32Pixel expected = from >= 0 && from < 9 ? At(from, c.row) : fill;
      EXPECT_EQ(Packed(image.GetPixelRgba32(x, c.row)), Packed(expected)) << c.factor << " column " << x;
    }
  }
  // Grey images shear through the same code.
  Gray8Image grey(6, 2);
  grey.ShearHorizontal(1.0, ZcRgbaFloats{0, 0, 0, 1});
  EXPECT_EQ(grey.GetSizePoint().x, 8);
}

// An image that cannot make its working copy.
class NoCopyImage : public Rgba32Image {
 public:
  using Rgba32Image::Rgba32Image;
  // The shear has to notice the null before it touches the size or the pixels, since both are
  // expected to stay.
  ZcImage* CloneImage(bool, int32_t, int32_t) override { return nullptr; }
};

// An image that cannot change its size.
class FixedSizeImage : public Rgba32Image {
 public:
  using Rgba32Image::Rgba32Image;
  // Returns true yet leaves the width at 10, where a shear by 0.5 over 4 rows needs 12. Writing
  // the wider rows would run past the old ones.
  bool Resize(int32_t, int32_t, bool, uint8_t, const ZcRgbaFloats&) override { return true; }
};

// Without its working copy, or without the new size, the image stays as it
// was (and nothing is written past its old width).
TEST(ShearHorizontalTest, WithoutItsCopyOrItsSizeTheImageStays) {
  NoCopyImage noCopy(10, 4);
  FixedSizeImage fixed(10, 4);
  for (Rgba32Image* image : {static_cast<Rgba32Image*>(&noCopy), static_cast<Rgba32Image*>(&fixed)}) {
    NumberWarpSource(*image);
    const std::vector<uint32_t> before = Pixels(*image);
    image->ShearHorizontal(0.5, ZcRgbaFloats{1, 0, 0, 1});
    EXPECT_EQ(image->GetSizePoint().x, 10);
    EXPECT_EQ(Pixels(*image), before);
  }
}

TEST(QuadWarpTest, IdentityCopiesAndInvertNegatesColour) {
  Rgba32Image source(8, 6);
  NumberWarpSource(source);
  // One translucent pixel shows that alpha is carried over and that inverting leaves it at 77.
  source.PutPixel(Bgra(10, 20, 30, 77), 3, 2);
  ZcDQuad quad;
  // The corners run clockwise from the top left and are source pixel positions, so the far ones
  // are 7 and 5 for an 8 x 6 image. With 8 and 6 the pixels would no longer map to themselves.
  quad.c0 = {0, 0};
  quad.c1 = {7, 0};
  quad.c2 = {7, 5};
  quad.c3 = {0, 5};
  for (bool invert : {false, true}) {
    Rgba32Image image(8, 6);
    image.QuadWarp(source, quad, -5, 100, invert);
    for (int32_t y = 0; y < 6; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        ZcRgba32Pixel expected = source.GetPixelRgba32(x, y);
        if (invert) {
          expected.blue = static_cast<uint8_t>(255 - expected.blue);
          expected.green = static_cast<uint8_t>(255 - expected.green);
          expected.red = static_cast<uint8_t>(255 - expected.red);
        }
        EXPECT_TRUE(Near(image.GetPixelRgba32(x, y), expected)) << invert << " " << x << "," << y;
      }
    }
  }
  // A band of rows, and a band that ends before it starts.
  Rgba32Image band(8, 6);
  band.QuadWarp(source, quad, 2, 3, false);
  band.QuadWarp(source, quad, 5, 4, false);
  for (int32_t y = 0; y < 6; ++y) {
    // Column 1 avoids the translucent pixel at (3, 2), so 255 marks a written row and 0 an
    // untouched one. Both ends of the band count.
    EXPECT_EQ(band.GetPixelRgba32(1, y).alpha, y == 2 || y == 3 ? 255 : 0) << y;
  }
}

TEST(QuadWarpTest, OnePixelSidesTakeTheFirstCorner) {
  Rgba32Image source(8, 6);
  NumberWarpSource(source);
  ZcDQuad quad;
  quad.c0 = {2, 3};
  quad.c1 = {7, 0};
  quad.c2 = {7, 5};
  quad.c3 = {0, 5};
  Rgba32Image dot(1, 1);
  dot.QuadWarp(source, quad, 0, 0, false);
  EXPECT_EQ(Packed(dot.GetPixelRgba32(0, 0)), Packed(At(2, 3)));
  // A one-column target rectangle inside a larger image: the left edge.
  Rgba32Image column(4, 6);
  // The bounds include both ends, so this is one column of six rows. It follows the left side of
  // the quadrilateral, from c0 at (2, 3) down to c3 at (0, 5).
  column.QuadWarpRect(source, quad, ZcRect(1, 0, 1, 5), false);
  EXPECT_EQ(Packed(column.GetPixelRgba32(1, 0)), Packed(At(2, 3)));
  EXPECT_EQ(Packed(column.GetPixelRgba32(1, 5)), Packed(At(0, 5)));
  EXPECT_EQ(Packed(column.GetPixelRgba32(0, 0)), 0u);
}

TEST(QuadWarpTest, RectPartlyOutsideKeepsTheWholeBlend) {
  Rgba32Image source(8, 8);
  NumberWarpSource(source);
  ZcDQuad quad;
  quad.c0 = {0, 0};
  quad.c1 = {7, 0};
  quad.c2 = {7, 7};
  quad.c3 = {0, 7};
  Rgba32Image image(4, 4);
  // The target runs from -2 to 5: pixel (x, y) lies (x + 2, y + 2) into it.
  image.QuadWarpRect(source, quad, ZcRect(-2, -2, 5, 5), false);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // The target is 8 wide like the source, so each step is one source pixel and (3, 3) shows
      // (5, 5). Spreading the corners over the 4 visible pixels would show (7, 7) there.
      EXPECT_TRUE(Near(image.GetPixelRgba32(x, y), At(x + 2, y + 2))) << x << "," << y;
    }
  }
}

}  // namespace
