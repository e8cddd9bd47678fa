// The colour-mask compositions of ZcImage: the plain forms over a mask at
// 4, 2 or n times the resolution (direct rows and the pixel interface), the
// transformed forms with the soft clip, and the image form.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "image/core/ZcPolyPolygon.h"
#include "image/core/ZcTransform.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgb24Image;
using typed_image_test::Rgba32Image;

using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;

using typed_image_test::kWhite;

// A plain form by name, so that tables can run each of them.
using PlainCall = std::function<void(ZcImage&, const ZcRgbaFloats&, ZcImage*, const ZcRect&, const ZcPoint&, float)>;

const PlainCall k4x = [](ZcImage& image, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                         const ZcPoint& point, float opacity) {
  image.ComposeColorMask4x(colour, mask, rect, point, opacity, nullptr);
};
const PlainCall k4xAlt = [](ZcImage& image, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                            const ZcPoint& point, float opacity) {
  image.ComposeColorMask4xAlt(colour, mask, rect, point, opacity, nullptr);
};
const PlainCall k2x = [](ZcImage& image, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                         const ZcPoint& point, float opacity) {
  image.ComposeColorMask2x(colour, mask, rect, point, opacity, nullptr);
};
PlainCall Mode(int16_t factor) {
  return [factor](ZcImage& image, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect,
                  const ZcPoint& point, float opacity) {
    image.ComposeColorMaskMode(colour, mask, rect, point, opacity, nullptr, factor);
  };
}

void Fill(Rgba32Image& image, const ZcRgba32Pixel& pixel) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(pixel, x, y);
  }
}

// A white mask pixel: blue/green/red 255 in a 24-bit mask, alpha 255 in an
// alpha mask.
void PutWhite(ZcImage& mask, int32_t x, int32_t y, uint8_t value = 255) {
  if (mask.GetPixelType() == ZcFourCC("RG24")) {
    mask.PutPixelRgb24(Bgr(value, value, value), x, y);
  } else {
    mask.PutPixelAlpha8(value, x, y);
  }
}

// The identity placement: source point (x, y) lands on target (x, y).
ZcTransform Identity() {
  ZcTransform transform({0, 0}, {1, 1}, 0.0);
  transform.SetAnchor({0, 0});
  return transform;
}

TEST(ColorMaskComposeTest, FullBlockReplacesOnTheDirectPath) {
  Rgb24Image mask(8, 8);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) PutWhite(mask, x, y);
  }
  const ZcRgbaFloats halfWhite{1.0f, 1.0f, 1.0f, 0.5f};
  Rgba32Image image(2, 2);
  Fill(image, Bgra(0, 0, 0, 255));
  image.ComposeColorMask4x(halfWhite, &mask, ZcRect(0, 0, 7, 7), ZcPoint(0, 0), 1.0f, nullptr);
  // All four bytes of the colour, its alpha included.
  EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), Packed(Bgra(255, 255, 255, 128)));
  EXPECT_EQ(Packed(image.GetPixelRgba32(1, 0)), Packed(Bgra(0, 0, 0, 255)));
  // Opacity 0.5: a = trunc(255 * 0.5 + 0.5) = 128, composited at 128 / 255.
  Fill(image, Bgra(0, 0, 0, 255));
  image.ComposeColorMask4x(kWhite, &mask, ZcRect(0, 0, 7, 7), ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), Packed(Bgra(128, 128, 128, 255)));
}

// One white mask pixel in a block: its share of the block, on both paths.
TEST(ColorMaskComposeTest, BlockMeanOnBothPaths) {
  const struct {
    const char* name;
    PlainCall call;
    int32_t factor;
    uint8_t expected;
  } cases[] = {{"4x", k4x, 4, 15}, {"2x", k2x, 2, 63}, {"mode 4", Mode(4), 4, 15}, {"mode 3", Mode(3), 3, 28}};
  for (const auto& c : cases) {
    Rgb24Image rgbMask(c.factor + 1, c.factor + 1);
    Alpha8Image alphaMask(c.factor + 1, c.factor + 1);
    ZcImage* masks[] = {&rgbMask, &alphaMask};
    for (ZcImage* mask : masks) {
      PutWhite(*mask, 1, 1);
      Rgba32Image image(2, 2);
      Fill(image, Bgra(0, 0, 0, 255));
      c.call(image, kWhite, mask, ZcRect(0, 0, c.factor, c.factor), ZcPoint(0, 0), 1.0f);
      EXPECT_EQ(image.GetPixelRgba32(0, 0).red, c.expected) << c.name << " " << mask->GetPixelType();
    }
  }
}

// The mask image's last column and last row never contribute; positions
// before the mask's origin contribute nothing either.
TEST(ColorMaskComposeTest, MaskEdgesAddNothing) {
  Rgb24Image rgbMask(8, 8);
  Alpha8Image alphaMask(8, 8);
  ZcImage* masks[] = {&rgbMask, &alphaMask};
  for (ZcImage* mask : masks) {
    for (int32_t y = 0; y < 8; ++y) {
      PutWhite(*mask, 7, y);
      PutWhite(*mask, y, 7);
    }
    Rgba32Image image(3, 3);
    Fill(image, Bgra(0, 0, 0, 255));
    image.ComposeColorMask4x(kWhite, mask, ZcRect(0, 0, 7, 7), ZcPoint(0, 0), 1.0f, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(9, Packed(Bgra(0, 0, 0, 255)))) << mask->GetPixelType();
    // A rectangle starting before the mask reads only the pixels that exist:
    // block (-4..-1) adds nothing, the next block holds mask columns 0..3.
    for (int32_t x = 0; x < 4; ++x) PutWhite(*mask, x, 0);
    image.ComposeColorMask4x(kWhite, mask, ZcRect(-4, 0, 7, 3), ZcPoint(0, 0), 1.0f, nullptr);
    EXPECT_EQ(image.GetPixelRgba32(0, 0).red, 0) << mask->GetPixelType();
    EXPECT_EQ(image.GetPixelRgba32(1, 0).red, 63) << mask->GetPixelType();  // 4 of 16
  }
}

// Mode with n = 2 is 2x on the general path; on the direct path it lacks
// the + 0.5 of the rounding.
TEST(ColorMaskComposeTest, ModeTwoAgainstTwoTimes) {
  Rgb24Image rgbMask(17, 17);
  Alpha8Image alphaMask(17, 17);
  for (int32_t y = 0; y < 17; ++y) {
    for (int32_t x = 0; x < 17; ++x) {
      const uint8_t value = static_cast<uint8_t>((x * 53 + y * 97) % 256);
      PutWhite(rgbMask, x, y, value);
      PutWhite(alphaMask, x, y, value);
    }
  }
  const auto run = [](const PlainCall& call, ZcImage& mask, float opacity) {
    Rgba32Image image(9, 9);
    Fill(image, Bgra(10, 60, 110, 200));
    call(image, ZcRgbaFloats{0.3f, 0.5f, 0.7f, 1.0f}, &mask, ZcRect(0, 0, 16, 16), ZcPoint(0, 0), opacity);
    return Pixels(image);
  };
  EXPECT_EQ(run(Mode(2), alphaMask, 0.5f), run(k2x, alphaMask, 0.5f));
  EXPECT_EQ(run(Mode(2), rgbMask, 1.0f), run(k2x, rgbMask, 1.0f));
  EXPECT_NE(run(Mode(2), rgbMask, 0.5f), run(k2x, rgbMask, 0.5f));
}

// An RGB mask on an RGB target takes the general path: its alpha reads 255
// everywhere for 4x, while 4xAlt reads the red byte and paints the shape.
TEST(ColorMaskComposeTest, RgbMaskOnRgbTarget) {
  Rgb24Image mask(17, 17);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) PutWhite(mask, x, y);
  }
  Rgb24Image plain(6, 6);
  Rgb24Image alt(6, 6);
  plain.ComposeColorMask4x(kWhite, &mask, ZcRect(0, 0, 15, 15), ZcPoint(1, 1), 1.0f, nullptr);
  alt.ComposeColorMask4xAlt(kWhite, &mask, ZcRect(0, 0, 15, 15), ZcPoint(1, 1), 1.0f, nullptr);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      const bool inRect = x >= 1 && x <= 4 && y >= 1 && y <= 4;
      const bool inShape = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      EXPECT_EQ(plain.GetPixelRgb24(x, y).red, inRect ? 255 : 0) << x << "," << y;
      EXPECT_EQ(alt.GetPixelRgb24(x, y).red, inShape ? 255 : 0) << x << "," << y;
    }
  }
}

TEST(ColorMaskComposeTest, NothingWithoutAMaskOrAFactor) {
  Alpha8Image mask(8, 8);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) PutWhite(mask, x, y);
  }
  const struct {
    const char* name;
    PlainCall call;
    ZcImage* mask;
  } cases[] = {
      {"null", k4x, nullptr}, {"factor 0", Mode(0), &mask}, {"factor -2", Mode(-2), &mask}};
  for (const auto& c : cases) {
    Rgba32Image image(3, 3);
    c.call(image, kWhite, c.mask, ZcRect(0, 0, 7, 7), ZcPoint(0, 0), 1.0f);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(9, 0u)) << c.name;
  }
  Rgba32Image image(3, 3);
  ZcTransform flat({0, 0}, {0, 1}, 0.0);
  image.ComposeColorMaskTransformed(kWhite, &mask, ZcRect(0, 0, 7, 7), &flat, 1.0f, nullptr, nullptr, 1.0f);
  image.ComposeColorMaskTransformedB(kWhite, &mask, ZcRect(0, 0, 7, 7), &flat, 1.0f, nullptr, nullptr, 1.0f);
  image.ComposeImageTransformed(&mask, ZcRect(0, 0, 7, 7), nullptr, 1.0f, nullptr, nullptr, 1.0f);
  EXPECT_EQ(Pixels(image), std::vector<uint32_t>(9, 0u));
}

// The soft clip fades the opacity over the softness inside the outline; a
// softness of 0 becomes the single-precision 0.00001.
TEST(ColorMaskComposeTest, SoftClipFadesInsideTheOutline) {
  Alpha8Image mask(12, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 12; ++x) PutWhite(mask, x, y);
  }
  const struct {
    double edge;
    float softness;
    uint8_t expected[4];  // columns 4..7 of row 1
  } cases[] = {
      {4.5, 1.0f, {0, 127, 255, 255}},        // 0.5 inside: half; 1.5 and more: full
      {5.0, 1.0f, {0, 0, 255, 255}},          // on the outline: opacity 0; 2.0 inside: full
      {4.99999, 0.0f, {0, 255, 255, 255}},    // 0.00001 inside is not closer than the softness
      {4.999995, 0.0f, {0, 127, 255, 255}},   // 0.000005 inside is
  };
  for (const auto& c : cases) {
    ZcPolyPolygon outline;
    outline.AddPolygon(ZcPolygon{{c.edge, -50}, {50, -50}, {50, 50}, {c.edge, 50}, {c.edge, -50}});
    ZcTransform transform = Identity();
    Rgba32Image image(10, 3);
    Fill(image, Bgra(0, 0, 0, 255));
    image.ComposeColorMaskTransformed(kWhite, &mask, ZcRect(0, 0, 11, 2), &transform, 1.0f, nullptr, &outline,
                                      c.softness);
    for (int32_t x = 4; x < 8; ++x) {
      EXPECT_EQ(image.GetPixelRgba32(x, 1).red, c.expected[x - 4]) << "edge " << c.edge << " column " << x;
    }
  }
}

// A mask without alpha, such as the white-on-black scratch image of rich
// text, covers by its grey level in the transformed forms as in the plain
// ones: where it is black nothing is composed.
TEST(ColorMaskComposeTest, TransformedFormsTakeTheGreyLevelOfAMaskWithoutAlpha) {
  Rgb24Image mask(8, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 4; x < 8; ++x) PutWhite(mask, x, y, 200);
  }
  struct Form {
    const char* name;
    std::function<void(ZcImage&, ZcTransform*)> call;
    int32_t width;   // target pixels
    int32_t split;   // the first target column over the grey half
  };
  const Form forms[] = {
      {"bilinear",
       [&](ZcImage& image, ZcTransform* t) {
         image.ComposeColorMaskTransformed(kWhite, &mask, ZcRect(0, 0, 7, 3), t, 1.0f, nullptr, nullptr, 1.0f);
       },
       8, 4},
      {"4 x 4 blocks",
       [&](ZcImage& image, ZcTransform* t) {
         image.ComposeColorMaskTransformedB(kWhite, &mask, ZcRect(0, 0, 7, 3), t, 1.0f, nullptr, nullptr, 1.0f);
       },
       2, 1},
  };
  for (const Form& form : forms) {
    ZcTransform transform = Identity();
    Rgba32Image image(form.width, 1);
    Fill(image, Bgra(0, 0, 0, 255));
    form.call(image, &transform);
    for (int32_t x = 0; x < form.width; ++x) {
      EXPECT_EQ(image.GetPixelRgba32(x, 0).red, x < form.split ? 0 : 200) << form.name << " column " << x;
    }
  }
}

// The block forms average the block's pixels that lie on the mask only.
TEST(ColorMaskComposeTest, TransformedBlocksAverageThePixelsThatExist) {
  Alpha8Image mask(6, 4);
  for (int32_t y = 0; y < 4; ++y) {
    PutWhite(mask, 4, y, 200);
    PutWhite(mask, 5, y, 200);
  }
  const std::function<void(ZcImage&, ZcTransform*)> forms[] = {
      [&](ZcImage& image, ZcTransform* t) {
        image.ComposeColorMaskTransformedB(kWhite, &mask, ZcRect(0, 0, 5, 3), t, 1.0f, nullptr, nullptr, 1.0f);
      },
      [&](ZcImage& image, ZcTransform* t) {
        image.ComposeColorMaskTransformedD(kWhite, &mask, ZcRect(0, 0, 5, 3), t, 1.0f, nullptr, nullptr, 1.0f, 4);
      },
  };
  for (const auto& form : forms) {
    ZcTransform transform = Identity();
    Rgba32Image image(4, 2);
    Fill(image, Bgra(0, 0, 0, 255));
    form(image, &transform);
    // Pixel (1, 0) covers mask columns 4..7: the 8 pixels of columns 4 and 5.
    EXPECT_EQ(image.GetPixelRgba32(1, 0).red, 200);
    EXPECT_EQ(image.GetPixelRgba32(0, 0).red, 0);
    EXPECT_EQ(image.GetPixelRgba32(2, 0).red, 0);  // no mask pixel at all
  }
  // The 2 x 2 form at pixel (2, 0): columns 4 and 5, rows 0 and 1.
  ZcTransform transform = Identity();
  Rgba32Image image(4, 2);
  Fill(image, Bgra(0, 0, 0, 255));
  image.ComposeColorMaskTransformedC(kWhite, &mask, ZcRect(0, 0, 5, 3), &transform, 1.0f, nullptr, nullptr, 1.0f);
  EXPECT_EQ(image.GetPixelRgba32(2, 0).red, 200);
  EXPECT_EQ(image.GetPixelRgba32(1, 0).red, 0);
}

// A turned placement: each target pixel takes the mask position the inverse
// gives, and positions past the mask's last column or row paint nothing.
TEST(ColorMaskComposeTest, TransformedPlacementFollowsTheInverse) {
  Alpha8Image mask(4, 2);
  Rgba32Image source(4, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      PutWhite(mask, x, y);
      source.PutPixel(Bgra(static_cast<uint8_t>(10 + x), static_cast<uint8_t>(20 + y), 0, 255), x, y);
    }
  }
  // A quarter turn counter-clockwise about (10, 10) with the anchor a
  // quarter pixel off the grid: target (9 + y, 12 - x) maps back to
  // (x + 0.25, y + 0.25), on the mask for x = 0..2 and y = 0 only.
  ZcTransform transform({10, 10}, {1, 1}, 1.5707963267948966);
  transform.SetAnchor({2.25, 1.25});
  Rgba32Image painted(20, 20);
  Rgba32Image copied(20, 20);
  painted.ComposeColorMaskTransformed(kWhite, &mask, ZcRect(0, 0, 3, 1), &transform, 1.0f, nullptr, nullptr, 1.0f);
  copied.ComposeImageTransformed(&source, ZcRect(0, 0, 3, 1), &transform, 1.0f, nullptr, nullptr, 1.0f);
  for (int32_t x = 0; x < 3; ++x) {
    EXPECT_EQ(painted.GetPixelRgba32(9, 12 - x).alpha, 255) << x;
    EXPECT_EQ(Packed(copied.GetPixelRgba32(9, 12 - x)), Packed(Bgra(static_cast<uint8_t>(10 + x), 20, 0, 255))) << x;
  }
  for (Rgba32Image* image : {&painted, &copied}) {
    int count = 0;
    for (uint32_t pixel : Pixels(*image)) count += pixel != 0;
    EXPECT_EQ(count, 3);
  }
}

}  // namespace
