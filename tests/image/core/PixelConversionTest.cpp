// The pixel value types' conversions to and from the exchange forms and
// their channel addressing: exact values, since every rounding rule shows in
// pixel data.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcRgba32Pixel.h"
#include "tests/image/core/PixelTestSupport.h"

namespace {

using pixel_test::kNaN;

// Puts one value in all four channels, so a table row needs one number and ExpectAllChannels can
// check every channel against one result.
ZcRgbaFloats Uniform(float v) { return ZcRgbaFloats(v, v, v, v); }

// Alpha defaults to opaque, so the grey and depth cases can name just their three colours.
ZcRgba64Pixel Rgba64(uint16_t r, uint16_t g, uint16_t b, uint16_t a = 65535) {
  ZcRgba64Pixel p;
  p.red = r;
  p.green = g;
  p.blue = b;
  p.alpha = a;
  return p;
}

// These checks report a line in this helper, not in the test, so callers that loop add a
// SCOPED_TRACE to tell which case failed.
void ExpectAllChannels(const ZcRgba32Pixel& p, uint8_t v) {
  EXPECT_EQ(p.red, v);
  EXPECT_EQ(p.green, v);
  EXPECT_EQ(p.blue, v);
  EXPECT_EQ(p.alpha, v);
}

void ExpectAllChannels(const ZcRgba64Pixel& p, uint16_t v) {
  EXPECT_EQ(p.red, v);
  EXPECT_EQ(p.green, v);
  EXPECT_EQ(p.blue, v);
  EXPECT_EQ(p.alpha, v);
}

// Finite, yet beyond any 32- or 64-bit integer. Casting such a float straight to an integer is
// undefined in C++, so the conversions have to limit it first.
const float kHuge = 1e30f;

// Scales by 255, adds a half and cuts: 0.5 gives 127.5 + 0.5 = 128, 0.998 gives 254.49 and so 254,
// and 0.002 gives 0.51 and so 1. Values outside 0..1 are clamped, and NaN becomes 0.
TEST(PixelConversionTest, Rgba32FromFloatsRoundsAndClamps) {
  const struct {
    float value;
    uint8_t rounded;
  } cases[] = {{0.5f, 128}, {0.998f, 254}, {0.002f, 1}, {1.2f, 255}, {-0.1f, 0}, {0.0f, 0}, {1.0f, 255},
               // Out of every range: defined, never a cast of an out-of-range float.
               {kNaN, 0}, {kHuge, 255}, {-kHuge, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ZcRgba32Pixel p;
    p.FromRgbaFloats(Uniform(c.value));
    ExpectAllChannels(p, c.rounded);
  }
}

TEST(PixelConversionTest, Rgba32FromFloatsTruncatedCutsAndWraps) {
  const struct {
    float value;
    uint8_t truncated;
  } cases[] = {{0.5f, 127}, {1.0f, 255}, {0.999f, 254}, {0.0f, 0},
               // 255 * 1.2 = 306 keeps its low byte; -0.1 gives trunc(-25.5) = -25, low byte 231.
               {1.2f, 50}, {-0.1f, 231},
               // NaN gives 0; a huge value saturates at the 32-bit range before the low byte is taken.
               {kNaN, 0}, {kHuge, 255}, {-kHuge, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    ZcRgba32Pixel p;
    p.FromRgbaFloatsTruncated(Uniform(c.value));
    ExpectAllChannels(p, c.truncated);
  }
}

// The comparisons are exact on purpose: a byte is multiplied by the float constant kInv255, so a
// value of 1 gives the constant itself. Dividing, or working in double, could change the last bit.
TEST(PixelConversionTest, ToFloatsIsTheSinglePrecisionProduct) {
  ZcRgba32Pixel p;
  p.red = 128;
  p.green = 255;
  p.blue = 0;
  p.alpha = 1;
  ZcRgbaFloats f;
  p.ToRgbaFloats(f);
  EXPECT_EQ(f.red, 0.501960813999176f);
  EXPECT_EQ(f.green, 1.0f);
  EXPECT_EQ(f.blue, 0.0f);
  EXPECT_EQ(f.alpha, kInv255);

  ZcRgbaFloats wide;
  Rgba64(65535, 0, 65535, 65535).ToRgbaFloats(wide);
  EXPECT_EQ(wide.red, 1.0f);
  EXPECT_EQ(wide.alpha, 1.0f);
  ZcRgbaFloats alpha16;
  // An alpha by itself widens to white with that alpha, hence 1 in every channel.
  RgbaFloatsFromAlpha16(alpha16, 65535);
  EXPECT_EQ(alpha16, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));

  ZcRgb24Pixel white;
  white.red = white.green = white.blue = 255;
  ZcGrayA64Pixel greyAlpha;
  greyAlpha.FromRgb24(white);
  EXPECT_EQ(greyAlpha.grey, 1.0f);
  EXPECT_EQ(greyAlpha.alpha, 1.0f);
  ZcGray32Pixel grey;
  grey.FromRgb24(white);
  EXPECT_EQ(grey.grey, 1.0f);
}

// Every byte comes back unchanged through the wider forms.
TEST(PixelConversionTest, BytesSurviveTheWideForms) {
  for (uint32_t v = 0; v < 256; ++v) {
    SCOPED_TRACE(v);
    const uint8_t b = static_cast<uint8_t>(v);
    ZcRgba32Pixel p;
    p.red = b;
    // Green runs against red, and alpha is scrambled with 0x5A, so these channels can't stand in
    // for red unnoticed.
    p.green = static_cast<uint8_t>(255 - b);
    p.blue = b;
    p.alpha = static_cast<uint8_t>(b ^ 0x5A);

    ZcRgbaFloats f;
    p.ToRgbaFloats(f);
    ZcRgba32Pixel viaFloats;
    viaFloats.FromRgbaFloats(f);
    EXPECT_TRUE(viaFloats.Equals(p));

    ZcRgba64Pixel w;
    p.ToRgba64(w);
    // Widening multiplies by 257, which repeats the byte in both halves and takes 255 exactly to
    // 65535.
    EXPECT_EQ(w.green, (255 - v) * 257);
    ZcRgba32Pixel viaWide;
    viaWide.FromRgba64(w);
    EXPECT_TRUE(viaWide.Equals(p));

    ZcGray8Pixel g8;
    g8.grey = b;
    ZcGray8Pixel g8Back;
    // w is reused from here on; each ToRgba64 has to overwrite what the previous type left in it.
    g8.ToRgba64(w);
    g8Back.FromRgba64(w);
    EXPECT_EQ(g8Back.grey, b);

    ZcGrayA16Pixel ga;
    ga.grey = b;
    ga.alpha = static_cast<uint8_t>(255 - b);
    ZcGrayA16Pixel gaBack;
    ga.ToRgba64(w);
    gaBack.FromRgba64(w);
    EXPECT_EQ(gaBack.grey, b);
    EXPECT_EQ(gaBack.alpha, 255 - v);

    ZcRgb24Pixel rgb;
    // f still holds the floats made from p above, so red is b and green is 255 - b.
    RgbaFloatsToRgb24(f, rgb);
    EXPECT_EQ(rgb.red, b);
    EXPECT_EQ(rgb.green, 255 - v);
  }
}

// Full white doesn't survive a round trip: 65535 reads as the float just below 1, and 0.99999994 *
// 65535 = 65534.996 truncates to 65534. Rounding on either side would change stored depths.
TEST(PixelConversionTest, DepthKeepsItsSinglePrecisionStep) {
  ZcDepthFloat depth;
  depth.FromRgba64(Rgba64(65535, 65535, 65535));
  EXPECT_EQ(depth.depth, std::nextafter(1.0f, 0.0f));
  EXPECT_EQ(depth.depth, 0.99999994f);
  ZcRgba64Pixel out;
  depth.ToRgba64(out);
  ExpectAllChannels(out, 65534);

  depth.depth = 0.5f;
  // 0.5 * 65535 = 32767.5 is cut to 32767.
  depth.ToRgba64(out);
  ExpectAllChannels(out, 32767);

  // Truncated and limited to the range: past 1 reads 65535, below 0 reads 0
  // (their low bits gave 0 for 1.004 and 58982 for -0.1), NaN is 0.
  const struct {
    float depth;
    uint16_t channel;
  } cases[] = {{1.5f, 65535}, {1.004f, 65535}, {-0.1f, 0}, {kNaN, 0}, {kHuge, 65535}, {-kHuge, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    depth.depth = c.depth;
    depth.ToRgba64(out);
    ExpectAllChannels(out, c.channel);
  }
}

// Grey is the plain average of the three channels, rounded at 16 bits: a sum of 2 gives 0.67 and
// so 1, a sum of 1 gives 0.33 and so 0. In the last case 768 / 3 = 256, which is 1 as a byte.
TEST(PixelConversionTest, GreyFromRgba64) {
  const struct {
    ZcRgba64Pixel in;
    uint8_t gray8;
    uint16_t gray16;
  } cases[] = {
      {Rgba64(32768, 32768, 32768), 128, 32768},
      {Rgba64(65535, 65535, 65535), 255, 65535},
      {Rgba64(1, 1, 0), 0, 1},
      {Rgba64(1, 0, 0), 0, 0},
      {Rgba64(767, 0, 1), 1, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.red << "," << c.in.green << "," << c.in.blue);
    ZcGray8Pixel g8;
    g8.FromRgba64(c.in);
    EXPECT_EQ(g8.grey, c.gray8);
    ZcGray16Pixel g16;
    g16.FromRgba64(c.in);
    EXPECT_EQ(g16.grey, c.gray16);
  }
}

// A pixel owns only bit 0 of its byte, so a write has to leave the other seven as they were; the
// 0xFE and 0xFF cases would show one that didn't. The bit is set when the three channels add up to
// more than 98302, about half of 3 * 65535.
TEST(PixelConversionTest, Gray1ChangesOnlyItsBit) {
  const struct {
    uint8_t before;
    ZcRgba64Pixel in;
    uint8_t after;
  } cases[] = {
      {0x00, Rgba64(32767, 32767, 32768), 0x00},  // sum 98302: not above the threshold
      {0x00, Rgba64(32767, 32768, 32768), 0x01},  // sum 98303
      {0xFE, Rgba64(65535, 65535, 65535), 0xFF},
      {0xFF, Rgba64(0, 0, 0), 0xFE},
  };
  for (const auto& c : cases) {
    ZcGray1Pixel p;
    p.bits = c.before;
    p.FromRgba64(c.in);
    EXPECT_EQ(p.bits, c.after);
  }
  ZcGray1Pixel p;
  ZcRgba64Pixel out;
  p.bits = 0xFE;  // bit 0 clear: transparent black, whatever the other bits
  p.ToRgba64(out);
  ExpectAllChannels(out, 0);
  // A set bit reads as opaque white, so alpha follows the bit just as the colour does.
  p.bits = 0x01;
  p.ToRgba64(out);
  ExpectAllChannels(out, 65535);
}

// Each byte is multiplied by 257. A plain shift by 8 would give 65280 for 255, and an opaque pixel
// would turn slightly transparent.
TEST(PixelConversionTest, OpaqueGreyWithAlphaStaysOpaqueInRgba64) {
  ZcGrayA16Pixel p;
  p.grey = 255;
  p.alpha = 255;
  ZcRgba64Pixel out;
  p.ToRgba64(out);
  ExpectAllChannels(out, 65535);
  p.grey = 1;
  p.alpha = 2;
  p.ToRgba64(out);
  EXPECT_EQ(out.red, 257);
  EXPECT_EQ(out.alpha, 514);
}

TEST(PixelConversionTest, AlphaFormsGiveWhite) {
  ZcRgba32Pixel rgba;
  rgba.FromAlpha8(77);
  EXPECT_EQ(rgba.red, 255);
  EXPECT_EQ(rgba.blue, 255);
  EXPECT_EQ(rgba.alpha, 77);
  // Narrowing keeps the high byte and drops the rest, so 0x12FF gives 0x12 and not 0x13; widening
  // it again repeats the byte as 0x1212.
  rgba.FromAlpha16(0x12FF);
  EXPECT_EQ(rgba.alpha, 0x12);
  uint16_t alpha16 = 0;
  rgba.ToAlpha16(alpha16);
  EXPECT_EQ(alpha16, 0x1212);

  ZcRgba64Pixel wide;
  wide.FromAlpha8(2);
  EXPECT_EQ(wide.green, 65535);
  EXPECT_EQ(wide.alpha, 514);
  uint8_t alpha8 = 0;
  wide.alpha = 0x80FF;
  wide.ToAlpha8(alpha8);
  EXPECT_EQ(alpha8, 0x80);

  // Grey without alpha turns white whatever alpha it is given, even 0, and always reads back as
  // opaque. The 0.25 set in between shows that the second call really writes.
  ZcGray32Pixel grey;
  grey.FromAlpha8(0);
  EXPECT_EQ(grey.grey, 1.0f);
  grey.grey = 0.25f;
  grey.FromAlpha16(0);
  EXPECT_EQ(grey.grey, 1.0f);
  grey.ToAlpha16(alpha16);
  EXPECT_EQ(alpha16, 65535);
  grey.ToAlpha8(alpha8);
  EXPECT_EQ(alpha8, 255);

  ZcGrayA64Pixel greyAlpha;
  greyAlpha.FromAlpha8(255);
  EXPECT_EQ(greyAlpha.grey, 1.0f);
  EXPECT_EQ(greyAlpha.alpha, 1.0f);

  // The target decides where the alpha goes: a form with alpha gets white with 3 * 257 = 771,
  // while 24-bit colour, having none, gets the alpha itself as a grey.
  ZcAlpha8Pixel alphaOnly;
  alphaOnly.alpha = 3;
  alphaOnly.ToRgba64(wide);
  EXPECT_EQ(wide.red, 65535);
  EXPECT_EQ(wide.alpha, 771);
  ZcRgb24Pixel rgb;
  alphaOnly.ToRgb24(rgb);
  EXPECT_EQ(rgb.green, 3);
  rgb.red = 10;
  rgb.green = 20;
  rgb.blue = 32;  // 62 / 3 rounds down
  alphaOnly.FromRgb24(rgb);
  EXPECT_EQ(alphaOnly.alpha, 20);
}

TEST(PixelConversionTest, Rgb24ConvertsWithFullAlpha) {
  ZcRgb24Pixel rgb;
  rgb.red = 1;
  rgb.green = 2;
  rgb.blue = 3;
  const ZcRgba32Pixel rgba(rgb);
  EXPECT_EQ(rgba.red, 1);
  EXPECT_EQ(rgba.green, 2);
  EXPECT_EQ(rgba.blue, 3);
  EXPECT_EQ(rgba.alpha, 255);

  ZcRgba64Pixel wide;
  rgb.ToRgba64(wide);
  EXPECT_EQ(wide.red, 257);
  EXPECT_EQ(wide.blue, 771);
  EXPECT_EQ(wide.alpha, 65535);

  ZcRgb48Pixel deep;
  // The source alpha of 4 is dropped, so the way back gives 65535 and not 4.
  deep.FromRgba64(Rgba64(1, 2, 3, 4));
  EXPECT_EQ(deep.red, 1);
  EXPECT_EQ(deep.blue, 3);
  deep.ToRgba64(wide);
  EXPECT_EQ(wide.green, 2);
  EXPECT_EQ(wide.alpha, 65535);

  // Alpha starts at 0.25 so that the check fails if the conversion leaves it alone.
  ZcRgbaFloats f(0.0f, 0.0f, 0.0f, 0.25f);
  RgbaFloatsFromRgb24(f, rgb);
  EXPECT_EQ(f.alpha, 1.0f);
}

// Distance in bytes from the start of the pixel to a channel, whatever the channel's width; it
// checks the memory order, which comparing with a named field would not.
template <typename Pixel, typename Channel>
int32_t OffsetOf(Pixel& p, Channel* channel) {
  return static_cast<int32_t>(reinterpret_cast<const uint8_t*>(channel) - reinterpret_cast<const uint8_t*>(&p));
}

// An index names a channel, not a place in memory, and one out of range still gives a valid
// address. For colour types that is red, as 7 and -1 show.
TEST(PixelConversionTest, ChannelIndexIsLogicalNotPositional) {
  ZcRgba32Pixel rgba;
  // Memory order blue, green, red, alpha: index 0 (red) is the third byte.
  const struct {
    int32_t index;
    int32_t offset;
  } rgbaCases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 3}, {7, 2}, {-1, 2}};
  for (const auto& c : rgbaCases) EXPECT_EQ(OffsetOf(rgba, rgba.ChannelAddress(c.index)), c.offset) << c.index;

  ZcRgb24Pixel rgb;
  EXPECT_EQ(rgb.ChannelAddress(0), &rgb.red);
  EXPECT_EQ(rgb.ChannelAddress(2), &rgb.blue);
  EXPECT_EQ(rgb.ChannelAddress(3), &rgb.red);
  ZcRgba64Pixel wide;
  EXPECT_EQ(wide.ChannelAddress(0), &wide.red);
  EXPECT_EQ(wide.ChannelAddress(3), &wide.alpha);
  EXPECT_EQ(wide.ChannelAddress(9), &wide.red);
  ZcRgb48Pixel deep;
  // Red is the third 16-bit channel in memory, hence byte 4.
  EXPECT_EQ(OffsetOf(deep, deep.ChannelAddress(0)), 4);
  EXPECT_EQ(deep.ChannelAddress(3), &deep.red);

  ZcGrayA16Pixel greyAlpha;
  EXPECT_EQ(greyAlpha.ChannelAddress(0), &greyAlpha.grey);
  EXPECT_EQ(greyAlpha.ChannelAddress(1), &greyAlpha.alpha);
  EXPECT_EQ(greyAlpha.ChannelAddress(5), &greyAlpha.alpha);
  EXPECT_EQ(greyAlpha.ChannelAddress(-1), &greyAlpha.alpha);
  // The 16-bit grey with alpha follows the same rule: any index but 0 is the alpha.
  ZcGrayA32Pixel greyAlpha16;
  EXPECT_EQ(greyAlpha16.ChannelAddress(0), &greyAlpha16.grey);
  EXPECT_EQ(greyAlpha16.ChannelAddress(2), &greyAlpha16.alpha);
  EXPECT_EQ(greyAlpha16.ChannelAddress(-1), &greyAlpha16.alpha);
  ZcGrayA64Pixel greyAlphaF;
  EXPECT_EQ(greyAlphaF.ChannelAddress(1), &greyAlphaF.alpha);
  // The float form differs from the two integer ones: an index out of range gives the grey here,
  // not the alpha.
  EXPECT_EQ(greyAlphaF.ChannelAddress(5), &greyAlphaF.grey);
  ZcDepthFloat depth;
  EXPECT_EQ(depth.ChannelAddress(3), &depth.depth);
}

// The distance is the sum of the absolute differences of red, green and blue: 30 + 20 + 10 = 60.
// It is taken both ways round, since a byte difference that wrapped would give another value in
// one direction.
TEST(PixelConversionTest, ColorDistanceIgnoresAlpha) {
  ZcRgba32Pixel a;
  ZcRgba32Pixel b;
  b.blue = 10;
  b.green = 20;
  b.red = 30;
  b.alpha = 255;
  EXPECT_EQ(a.ColorDistance(b), 60);
  EXPECT_EQ(b.ColorDistance(a), 60);
  a.alpha = 255;
  EXPECT_FALSE(a.Equals(b));
  a = b;
  a.alpha = 0;
  // Distance 0 doesn't mean equal pixels: the colours match but the alphas are 0 and 255, and
  // Equals compares alpha too.
  EXPECT_EQ(a.ColorDistance(b), 0);
  EXPECT_FALSE(a.Equals(b));
}

}  // namespace
