// The whole-unit hue, saturation and value form, and the named colours.

#include <gtest/gtest.h>

#include <cstdint>

#include "image/core/ZcHsvColor.h"
#include "image/core/ZcNamedColors.h"
#include "image/core/ZcRgba32Pixel.h"
#include "tests/image/core/PixelTestSupport.h"

namespace {

using pixel_test::Rgba;

// Checks the conversion between byte RGB and whole-degree, whole-percent HSV in both directions,
// the level lost in a round trip, and the bytes of the named colours. The expected values follow
// from cutting fractions off rather than rounding, and alpha passes through both conversions
// unchanged.
ZcHsvColor Hsv(int16_t hue, uint8_t saturation, uint8_t value, uint8_t alpha = 255) {
  ZcHsvColor c;
  c.hue = hue;
  c.saturation = saturation;
  c.value = value;
  c.alpha = alpha;
  return c;
}

TEST(HsvColorTest, FromRgb) {
  // For (200, 100, 50), taking off the minimum leaves 150, 50 and 0, so the hue is 120 * 50 / 200
  // = 30. Saturation is 150 / 200 = 75 percent, and value is 200 / 255 = 78.4, cut to 78. With red
  // as the minimum the hue starts from 120, with green from 240.
  const struct {
    ZcRgba32Pixel in;
    int hue, saturation, value;
  } cases[] = {
      {Rgba(200, 100, 50), 30, 75, 78},
      {Rgba(255, 128, 0), 40, 100, 100},  // 120 * 128 / 383
      {Rgba(0, 0, 0), 0, 100, 0},         // the maximum counts as 1 in the divisor
      {Rgba(255, 255, 255), 0, 0, 100},
      {Rgba(128, 128, 128), 0, 0, 50},
      {Rgba(50, 100, 200), 210, 75, 78},  // red is the minimum
      {Rgba(200, 50, 100), 330, 75, 78},  // green is the minimum
  };
  for (const auto& c : cases) {
    // The unary plus turns the bytes into ints, which would otherwise be printed as characters.
    SCOPED_TRACE(testing::Message() << +c.in.red << "," << +c.in.green << "," << +c.in.blue);
    ZcHsvColor hsv;
    hsv.RgbToHsv(Rgba(c.in.red, c.in.green, c.in.blue, 77));
    EXPECT_EQ(hsv.hue, c.hue);
    EXPECT_EQ(hsv.saturation, c.saturation);
    EXPECT_EQ(hsv.value, c.value);
    EXPECT_EQ(hsv.alpha, 77);
  }
}

TEST(HsvColorTest, ToRgb) {
  // For (30, 75, 78), red is 255 * 0.78 = 198, blue is a quarter of that, 49, and green is 49 +
  // 149 * 30 / 90 = 98. In the last row, saturation 250 gives green 0 and not the 85 of saturation
  // 100, so the saturation is not simply cut to 100 first.
  const struct {
    ZcHsvColor in;
    int red, green, blue;
  } cases[] = {
      {Hsv(0, 100, 100), 255, 0, 0},
      {Hsv(120, 100, 100), 0, 255, 0},
      {Hsv(240, 100, 100), 0, 0, 255},
      {Hsv(30, 100, 100), 255, 85, 0},  // 255 * 30 / 90
      {Hsv(30, 75, 78), 198, 98, 49},
      {Hsv(210, 75, 78), 49, 98, 198},
      {Hsv(330, 75, 78), 198, 49, 98},
      {Hsv(0, 0, 50), 127, 127, 127},
      // Out of range: clamped, defined.
      {Hsv(-30, 100, 100), 255, 0, 0},
      {Hsv(400, 100, 100), 255, 0, 0},
      {Hsv(0, 100, 200), 255, 0, 0},
      {Hsv(30, 250, 100), 255, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.hue << "," << +c.in.saturation << "," << +c.in.value);
    ZcRgba32Pixel out;
    ZcHsvColor in = c.in;
    in.alpha = 33;
    // The conversion returns its output argument by reference, so calls can be chained.
    EXPECT_EQ(&in.HsvToRgb(out), &out);
    EXPECT_EQ(out.red, c.red);
    EXPECT_EQ(out.green, c.green);
    EXPECT_EQ(out.blue, c.blue);
    EXPECT_EQ(out.alpha, 33);
  }
}

TEST(HsvColorTest, RoundTripLosesALevel) {
  ZcHsvColor hsv;
  hsv.RgbToHsv(Rgba(255, 128, 0));
  ZcRgba32Pixel out;
  hsv.HsvToRgb(out);
  EXPECT_EQ(out.red, 255);
  // The hue 40.1 was stored as 40, and green comes back as 255 * 40 / 80 = 127.5, cut to 127.
  EXPECT_EQ(out.green, 127);
  EXPECT_EQ(out.blue, 0);
}

// Constant-initialised: usable before any start-up code runs.
static_assert(ColorGray50.red == 0.5f && ColorBlack.alpha == 1.0f, "named colours are constants");

TEST(NamedColorsTest, TruncatedBytes) {
  // Levels are cut, not rounded: 0.5 * 255 = 127.5 gives 127, and 0.85 * 255 = 216.75 gives 216.
  const struct {
    const char* name;
    const ZcRgbaFloats& color;
    int level;
    int alpha;
  } cases[] = {
      {"ColorGray50", ColorGray50, 127, 255},         {"ColorGray65", ColorGray65, 165, 255},
      {"ColorGray80", ColorGray80, 204, 255},         {"ColorGray85", ColorGray85, 216, 255},
      {"ColorGray25", ColorGray25, 63, 255},          {"ColorClearGray", ColorClearGray, 128, 0},
      {"ColorClearWhite", ColorClearWhite, 255, 0},   {"ColorClearBlack", ColorClearBlack, 0, 0},
      {"ColorBlack", ColorBlack, 0, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZcRgba32Pixel p;
    p.FromRgbaFloatsTruncated(c.color);
    EXPECT_EQ(p.red, c.level);
    EXPECT_EQ(p.green, c.level);
    EXPECT_EQ(p.blue, c.level);
    EXPECT_EQ(p.alpha, c.alpha);
  }
  // This value is just above 128 / 255, so cutting the fraction gives 128; a slightly smaller one
  // would give 127.
  EXPECT_EQ(ColorClearGray.red, 0.50196081f);
}

}  // namespace
