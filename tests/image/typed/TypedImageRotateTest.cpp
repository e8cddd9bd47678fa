// Turning a typed image by an angle: the dead band, the enlarged sizes, the
// direction, the background of each pixel type, and failures.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using RgbaImage = ZcTypedImage<ZcRgba32Pixel>;
constexpr double kPi = 3.14159265358979323846;

// Pixel (x, y): red x, green y (both below 256), blue 7, opaque.
void NumberRotated(ZcImage& image) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) {
      ZcRgba32Pixel p;
      p.red = static_cast<uint8_t>(x);
      p.green = static_cast<uint8_t>(y);
      p.blue = 7;
      p.alpha = 255;
      image.PutPixelRgba32(p, x, y);
    }
}

// Counts the clones taken while it lives.
class CloneCountingImage : public RgbaImage {
 public:
  using RgbaImage::RgbaImage;
  ZcImage* CloneImage(bool withPixels, int32_t width, int32_t height) override {
    ++clones;
    return failClone ? nullptr : RgbaImage::CloneImage(withPixels, width, height);
  }
  int clones = 0;
  bool failClone = false;
};

TEST(TypedImageRotateTest, TheDeadBandMakesNoCopy) {
  for (const double angle : {0.0, 1e-7, -1e-7}) {
    CloneCountingImage image(6, 4);
    NumberRotated(image);
    image.RotateByAngle(angle, true, true, ZcRgbaFloats());
    EXPECT_EQ(image.clones, 0) << angle;
    EXPECT_EQ(image.GetSizePoint().x, 6);
  }
  CloneCountingImage turned(6, 4);
  turned.RotateByAngle(2e-7, false, true, ZcRgbaFloats());
  EXPECT_EQ(turned.clones, 1);
  EXPECT_EQ(turned.GetSizePoint().x, 7);  // twice the half extent, plus one
}

TEST(TypedImageRotateTest, EnlargedSizes) {
  const struct {
    int32_t width, height;
    double angle;
    int32_t newWidth, newHeight;
  } cases[] = {
      {100, 50, kPi / 2, 51, 101},
      {100, 50, kPi, 101, 51},
      {100, 50, 1e-6, 101, 51},
      {100, 100, kPi / 4, 142, 142},
      {1000, 1, 0.1, 996, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    RgbaImage image(c.width, c.height);
    image.RotateByAngle(c.angle, false, true, ZcRgbaFloats());
    EXPECT_EQ(image.GetSizePoint().x, c.newWidth);
    EXPECT_EQ(image.GetSizePoint().y, c.newHeight);
  }
  RgbaImage same(100, 50);
  same.RotateByAngle(kPi / 2, true, false, ZcRgbaFloats());
  EXPECT_EQ(same.GetSizePoint().x, 100);
  EXPECT_EQ(same.GetSizePoint().y, 50);
}

TEST(TypedImageRotateTest, APositiveQuarterTurnsClockwise) {
  for (const bool interpolate : {false, true}) {
    SCOPED_TRACE(interpolate);
    RgbaImage image(100, 100);
    NumberRotated(image);
    image.RotateByAngle(kPi / 2, interpolate, false, ZcRgbaFloats(0, 0, 0, 0));
    const ZcRgba32Pixel p = image.GetPixelRgba32(50, 60);
    EXPECT_EQ(p.red, 60);
    EXPECT_EQ(p.green, 50);
    // The picture's right half is now at the bottom.
    EXPECT_EQ(image.GetPixelRgba32(50, 90).red, 90);
  }
}

TEST(TypedImageRotateTest, UncoveredPixelsTakeTheTypesBackground) {
  const ZcRgbaFloats half(1.0f, 1.0f, 1.0f, 0.5f);
  const ZcRgbaFloats grey(0.5f, 0.5f, 0.5f, 1.0f);
  struct Case {
    const char* what;
    ZcImage* image;
    ZcRgbaFloats background;
    std::vector<int> expected;  // channel values at the corner
  };
  const Case cases[] = {
      {"Rgba32 alpha", new RgbaImage(10, 10), half, {255, 255, 255, 128}},
      {"GrayA16 alpha", new ZcTypedImage<ZcGrayA16Pixel>(10, 10), half, {255, 127}},
      {"Rgb24 grey", new ZcTypedImage<ZcRgb24Pixel>(10, 10), grey, {127, 127, 127}},
      {"Rgba32 grey", new RgbaImage(10, 10), grey, {128, 128, 128, 255}},
      {"Gray16 white", new ZcTypedImage<ZcGray16Pixel>(10, 10), ZcRgbaFloats(1, 1, 1, 0.2f), {65535}},
      {"Gray8 white", new ZcTypedImage<ZcGray8Pixel>(10, 10), ZcRgbaFloats(1, 1, 1, 0), {255}},
      {"Gray8 grey", new ZcTypedImage<ZcGray8Pixel>(10, 10), grey, {127}},
      {"Gray8 below", new ZcTypedImage<ZcGray8Pixel>(10, 10), ZcRgbaFloats(-1, 0, 0, 1), {0}},
      {"Gray8 above", new ZcTypedImage<ZcGray8Pixel>(10, 10), ZcRgbaFloats(2, 2, 2, 1), {255}},
      {"Rgb48 truncated", new ZcTypedImage<ZcRgb48Pixel>(10, 10), ZcRgbaFloats(1.0f, 0.5f, -0.2f, 0.3f),
       {65535, 32767, 0}},
      {"Rgba64 clear white", new ZcTypedImage<ZcRgba64Pixel>(10, 10), ZcRgbaFloats(1, 1, 1, 0),
       {65535, 65535, 65535, 0}},
      {"Gray1 white", new ZcTypedImage<ZcGray1Pixel>(10, 10), ZcRgbaFloats(1, 1, 1, 0), {1}},
      {"Gray1 half", new ZcTypedImage<ZcGray1Pixel>(10, 10), grey, {0}},
      {"GrayA32", new ZcTypedImage<ZcGrayA32Pixel>(10, 10), ZcRgbaFloats(0.6f, 0.6f, 0.6f, 0.0f), {39321, 0}},
      {"Alpha8 above", new ZcTypedImage<ZcAlpha8Pixel>(10, 10), ZcRgbaFloats(0, 0, 0, 1.5f), {255}},
      {"Alpha8 below", new ZcTypedImage<ZcAlpha8Pixel>(10, 10), ZcRgbaFloats(0, 0, 0, -0.2f), {0}},
      {"Alpha8 half", new ZcTypedImage<ZcAlpha8Pixel>(10, 10), ZcRgbaFloats(0, 0, 0, 0.5f), {127}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(c.image);
    for (const bool interpolate : {false, true}) {
      image->RotateByAngle(kPi / 4, interpolate, false, c.background);
      std::vector<int> corner;
      for (int16_t channel = 0; channel < image->GetChannelCount(); ++channel) {
        uint16_t value = 0;
        image->GetChannelValue(&value, 0, 0, channel);
        corner.push_back(image->GetBitsPerChannel() > 8 ? value : (value & 0xFF));
      }
      EXPECT_EQ(corner, c.expected) << interpolate;
    }
  }
}

// With interpolation no pixel mixes picture and background.
TEST(TypedImageRotateTest, InterpolatedEdgesAreHard) {
  RgbaImage image(20, 20);
  image.FillRegion(ZcRgbaFloats(0, 0, 1, 1));
  image.RotateByAngle(0.3, true, true, ZcRgbaFloats(1, 0, 0, 1));
  const ZcPoint size = image.GetSizePoint();
  int mixed = 0;
  for (int32_t y = 0; y < size.y; ++y)
    for (int32_t x = 0; x < size.x; ++x) {
      const ZcRgba32Pixel p = image.GetPixelRgba32(x, y);
      mixed += (p.red == 255 && p.blue == 0) || (p.red == 0 && p.blue == 255) ? 0 : 1;
    }
  EXPECT_EQ(mixed, 0);
}

TEST(TypedImageRotateTest, WithoutItsCopyTheImageStays) {
  CloneCountingImage image(6, 4);
  NumberRotated(image);
  image.failClone = true;
  image.RotateByAngle(1.0, true, true, ZcRgbaFloats());
  EXPECT_EQ(image.clones, 1);
  EXPECT_EQ(image.GetSizePoint().x, 6);
  EXPECT_EQ(image.GetPixelRgba32(5, 3).red, 5);

  // An enlargement that cannot be had leaves it as well.
  ZcShellCapture shell;
  RgbaImage wide(20000, 1);
  NumberRotated(wide);
  wide.RotateByAngle(kPi / 2 + 0.5, false, true, ZcRgbaFloats());
  EXPECT_FALSE(shell.Shown().empty());
  EXPECT_EQ(wide.GetSizePoint().x, 20000);
  EXPECT_EQ(wide.GetPixelRgba32(3, 0).red, 3);
}

}  // namespace

namespace {

template <typename P>
class WideRotateSizesTest : public testing::Test {};

TYPED_TEST_SUITE(WideRotateSizesTest, typed_image_test::WidePixelTypes);

// The enlarged sizes and the dead band on the wide and special types.
TYPED_TEST(WideRotateSizesTest, EnlargedSizes) {
  const struct {
    int32_t width, height;
    double angle;
    int32_t newWidth, newHeight;
  } cases[] = {
      {100, 50, kPi / 2, 51, 101}, {100, 50, kPi, 101, 51}, {100, 50, kPi / 4, 107, 107},
      {4, 2, kPi / 2, 3, 5},       {4, 2, kPi, 5, 3},       {4, 2, 1e-7, 4, 2},
      {4, 2, 1.1e-7, 5, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " by " << c.angle);
    ZcTypedImage<TypeParam> image(c.width, c.height);
    image.RotateByAngle(c.angle, true, true, ZcRgbaFloats());
    EXPECT_EQ(image.GetSizePoint(), ZcPoint(c.newWidth, c.newHeight));
  }
}

}  // namespace
