// Compositing, interpolation and mixing of single pixels, and the four-pixel
// kernel interpolation.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "image/core/ZcColorPixels.h"
#include "image/core/ZcGrayPixels.h"
#include "image/core/ZcRgba32Pixel.h"
#include "tests/image/core/PixelTestSupport.h"

namespace {

using pixel_test::kNaN;
using pixel_test::Rgba;
using pixel_test::Text;

// Compares the two pixels through Text, so a failure prints both in that form. As a macro it
// reports the caller's own line and takes a streamed note, as the kernel test does with x.
#define EXPECT_PIXEL(actual, expected) EXPECT_EQ(Text(actual), Text(expected))

// The expected colours match a move from the pixel towards the source by a / A, with A the clamped
// sum of the alphas. For 100 over 50, A = 150 and 100 + 100 * 100 / 150 = 166.7, so 167; for half
// over half, 256 is held at 255 and 100 + 100 * 128 / 255 gives 150.
TEST(PixelCompositeTest, Rgba32CompositeOver) {
  const struct {
    const char* what;
    ZcRgba32Pixel src;
    ZcRgba32Pixel dst;
    ZcRgba32Pixel expected;
  } cases[] = {
      // The alphas add up (clamped), not the over rule.
      {"half over half", Rgba(200, 0, 0, 128), Rgba(100, 0, 0, 128), Rgba(150, 0, 0, 255)},
      {"100 over 50", Rgba(200, 0, 0, 100), Rgba(100, 0, 0, 50), Rgba(167, 0, 0, 150)},
      {"transparent source", Rgba(9, 9, 9, 0), Rgba(1, 2, 3, 4), Rgba(1, 2, 3, 4)},
      {"opaque source", Rgba(9, 8, 7, 255), Rgba(1, 2, 3, 4), Rgba(9, 8, 7, 255)},
      {"transparent pixel takes the source whole", Rgba(9, 8, 7, 10), Rgba(1, 2, 3, 0), Rgba(9, 8, 7, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Compositing changes the pixel in place, so each case works on a copy of its table entry.
    ZcRgba32Pixel p = c.dst;
    p.CompositeOver(c.src);
    EXPECT_PIXEL(p, c.expected);
  }
}

// The effective alpha a is the source alpha times the opacity, truncated, and A = a + (255 - a) *
// alpha / 255. In the first case a = 128, A = 128 + 127 * 128 / 255 = 191 and red is 100 + 100 *
// 128 / 191 = 167. At 0.996, 253.98 truncates to 253. With opacity 2 the pixel ends with the
// source's own alpha of 200, neither 255 nor a wrapped 400.
TEST(PixelCompositeTest, Rgba32CompositeOverOpacity) {
  const struct {
    const char* what;
    ZcRgba32Pixel src;
    ZcRgba32Pixel dst;
    float opacity;
    ZcRgba32Pixel expected;
  } cases[] = {
      {"the over rule", Rgba(200, 0, 0, 128), Rgba(100, 0, 0, 128), 1.0f, Rgba(167, 0, 0, 191)},
      // 255 * 0.998 truncates to 254, yet a transparent pixel above 0.996 takes the source whole.
      {"near-opaque onto transparent", Rgba(10, 20, 30, 255), Rgba(0, 0, 0, 0), 0.998f, Rgba(10, 20, 30, 255)},
      {"0.996 itself uses the rule", Rgba(10, 20, 30, 255), Rgba(0, 0, 0, 0), 0.996f, Rgba(10, 20, 30, 253)},
      {"opacity 0", Rgba(10, 20, 30, 255), Rgba(1, 2, 3, 4), 0.0f, Rgba(1, 2, 3, 4)},
      {"effective alpha truncates to 0", Rgba(10, 20, 30, 3), Rgba(1, 2, 3, 4), 0.3f, Rgba(1, 2, 3, 4)},
      // Outside 0..1 the effective alpha stays within a byte: no wrap, no division by 0.
      {"opacity above 1", Rgba(10, 20, 30, 200), Rgba(1, 2, 3, 4), 2.0f, Rgba(10, 20, 30, 200)},
      {"negative opacity", Rgba(10, 20, 30, 200), Rgba(1, 2, 3, 4), -1.0f, Rgba(1, 2, 3, 4)},
      {"NaN opacity", Rgba(10, 20, 30, 200), Rgba(1, 2, 3, 4), kNaN, Rgba(1, 2, 3, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ZcRgba32Pixel p = c.dst;
    p.CompositeOverOpacity(c.src, c.opacity);
    EXPECT_PIXEL(p, c.expected);
  }
}

// The steps share p, so their order matters. Onto the transparent pixel a = 255 * 128 / 255 = 128
// and A = 128, so the colour is the source's unchanged while the alpha is the effective one, not
// the source's 255.
TEST(PixelCompositeTest, Rgba32CompositeOverByteOpacityHasNoTransparentShortcut) {
  ZcRgba32Pixel p = Rgba(0, 0, 0, 0);
  p.CompositeOverOpacity8(Rgba(90, 60, 30, 255), 128);
  EXPECT_PIXEL(p, Rgba(90, 60, 30, 128));
  p = Rgba(100, 0, 0, 128);
  p.CompositeOverOpacity8(Rgba(200, 0, 0, 255), 128);  // a = 128, A = 128 + 127 * 128 / 255 = 191
  EXPECT_PIXEL(p, Rgba(167, 0, 0, 191));
  p.CompositeOverOpacity8(Rgba(1, 1, 1, 255), 255);
  EXPECT_PIXEL(p, Rgba(1, 1, 1, 255));
  // Opacity 0 must leave the result of the step before untouched.
  p.CompositeOverOpacity8(Rgba(9, 9, 9, 255), 0);
  EXPECT_PIXEL(p, Rgba(1, 1, 1, 255));
}

// Below an effective alpha of 0.001 the float forms leave the pixel exactly as it was, so many
// very faint strokes add up to nothing.
TEST(PixelCompositeTest, FloatCompositeHasAnAlphaThreshold) {
  const ZcRgbaFloats src(1.0f, 0.0f, 0.0f, 0.5f);
  const ZcRgbaFloats dst(0.0f, 0.0f, 1.0f, 1.0f);
  ZcRgbaFloats p = dst;
  RgbaFloatsCompositeOverOpacity(p, src, 0.0019f);  // a = 0.00095, below 0.001
  EXPECT_EQ(p, dst);
  // Here a = 0.5 * 0.0021 = 0.00105, just past the threshold: the colour moves, while an opaque
  // pixel stays at alpha 1.
  RgbaFloatsCompositeOverOpacity(p, src, 0.0021f);
  EXPECT_NE(p, dst);
  EXPECT_EQ(p.alpha, 1.0f);

  p = dst;
  RgbaFloatsCompositeOver(p, src);
  EXPECT_EQ(p, ZcRgbaFloats(0.5f, 0.0f, 0.5f, 1.0f));
  // A source with alpha 0 changes nothing, even though its colour is white.
  RgbaFloatsCompositeOver(p, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f));
  EXPECT_EQ(p, ZcRgbaFloats(0.5f, 0.0f, 0.5f, 1.0f));

  // Half over transparent: A = 0.5 and the source colour.
  p = ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.0f);
  RgbaFloatsCompositeOver(p, src);
  EXPECT_EQ(p, src);

  ZcGrayA64Pixel grey;
  grey.grey = 0.0f;
  grey.alpha = 1.0f;
  ZcGrayA64Pixel greySrc;
  greySrc.grey = 1.0f;
  greySrc.alpha = 0.5f;
  // Grey with alpha keeps the same threshold: a = 0.00095 is skipped, and at opacity 1 the grey
  // moves halfway, from 0 to 0.5.
  grey.CompositeOverOpacity(greySrc, 0.0019f);
  EXPECT_EQ(grey.grey, 0.0f);
  grey.CompositeOverOpacity(greySrc, 1.0f);
  EXPECT_EQ(grey.grey, 0.5f);
  EXPECT_EQ(grey.alpha, 1.0f);
}

// An opaque source must come out exact whatever alpha the pixel starts with, 0 and 1 included: A
// is 65535, so a / A is 1 and none of the old 50000 remains.
TEST(PixelCompositeTest, WideCompositeHasNoCopyShortcut) {
  ZcRgba64Pixel src;
  src.red = 1000;
  src.green = 2000;
  src.blue = 3000;
  src.alpha = 65535;
  for (uint16_t alpha : {0, 1, 40000, 65535}) {
    ZcRgba64Pixel p;
    p.red = p.green = p.blue = 50000;
    p.alpha = alpha;
    p.CompositeOver(src);
    EXPECT_EQ(p.red, 1000);
    EXPECT_EQ(p.green, 2000);
    EXPECT_EQ(p.blue, 3000);
    EXPECT_EQ(p.alpha, 65535);
  }
  // Half over opaque black: A = 65535, (65535 * 32768) / 65535 with no rounding term.
  ZcGrayA32Pixel grey;
  grey.grey = 0;
  grey.alpha = 65535;
  ZcGrayA32Pixel greySrc;
  greySrc.grey = 65535;
  greySrc.alpha = 32768;
  grey.CompositeOver(greySrc);
  EXPECT_EQ(grey.grey, 32768);
  EXPECT_EQ(grey.alpha, 65535);
  // Half over transparent: A = 32768 and the source grey.
  grey.grey = 7;
  grey.alpha = 0;
  grey.CompositeOverOpacity(greySrc, 1.0f);
  EXPECT_EQ(grey.grey, 65535);
  EXPECT_EQ(grey.alpha, 32768);
  // A huge opacity keeps the effective alpha within 16 bits.
  ZcRgba64Pixel p;
  // 65535 * 1e9 is far outside a 32-bit integer too, so the product has to be limited before it
  // becomes one.
  p.CompositeOverOpacity(src, 1e9f);
  EXPECT_EQ(p.red, 1000);
  EXPECT_EQ(p.alpha, 65535);
}

// Both calls start from the same pixel, which is why q is copied from p again in between.
TEST(PixelCompositeTest, GreyAlphaBytesFollowTheRgba32Rule) {
  ZcGrayA16Pixel p;
  p.grey = 100;
  p.alpha = 128;
  ZcGrayA16Pixel src;
  src.grey = 200;
  src.alpha = 128;
  ZcGrayA16Pixel q = p;
  q.CompositeOver(src);
  EXPECT_EQ(q.grey, 150);
  EXPECT_EQ(q.alpha, 255);
  q = p;
  // Opacity 1 is not the same as the plain composite: this path uses the over rule, so the alpha
  // is 191 and the grey 167, against 255 and 150 above. Swapping one call for the other changes
  // pixels.
  q.CompositeOverOpacity(src, 1.0f);
  EXPECT_EQ(q.grey, 167);
  EXPECT_EQ(q.alpha, 191);
  // A transparent pixel gets the source grey and alpha.
  q.grey = 9;
  q.alpha = 0;
  q.CompositeOver(src);
  EXPECT_EQ(q.grey, 200);
  EXPECT_EQ(q.alpha, 128);
}

// With no alpha to weigh, the opacity alone sets the mix and a plain composite just replaces the
// pixel. The expected values also rely on a newly made pixel being black.
TEST(PixelCompositeTest, TypesWithoutAlpha) {
  ZcRgb24Pixel rgb;
  ZcRgb24Pixel white;
  white.red = white.green = white.blue = 255;
  rgb.CompositeOverOpacity(white, 0.5f);  // w = 127
  EXPECT_EQ(rgb.red, 127);
  EXPECT_EQ(rgb.blue, 127);
  rgb.CompositeOver(white);
  EXPECT_EQ(rgb.green, 255);

  ZcRgb48Pixel deep;
  ZcRgb48Pixel deepWhite;
  deepWhite.red = deepWhite.green = deepWhite.blue = 65535;
  // 65535 * 0.5 = 32767.5 is truncated, as the byte form does with 127.5.
  deep.CompositeOverOpacity(deepWhite, 0.5f);
  EXPECT_EQ(deep.red, 32767);
  deep.CompositeOver(deepWhite);
  EXPECT_EQ(deep.blue, 65535);

  ZcGray32Pixel grey;
  ZcGray32Pixel greySrc;
  greySrc.grey = 0.75f;
  grey.CompositeOverOpacity(greySrc, 0.5f);
  EXPECT_EQ(grey.grey, 0.375f);
  grey.CompositeOver(greySrc);
  EXPECT_EQ(grey.grey, 0.75f);
}

// The rounding differs by type, so a shared helper for these types would shift some results by
// one: the byte types with alpha round, while the 24-bit, grey and alpha-only bytes truncate.
TEST(PixelCompositeTest, LerpWeightsByType) {
  // A quarter of the way from 0 to 255: 64 with the rounding term, 63 without.
  ZcRgba32Pixel rgba = Rgba(0, 0, 0, 0);
  rgba.Lerp(Rgba(255, 255, 255, 255), 0.25f);
  EXPECT_PIXEL(rgba, Rgba(64, 64, 64, 64));
  ZcGrayA16Pixel greyAlpha;
  ZcGrayA16Pixel greyAlphaWhite;
  greyAlphaWhite.grey = greyAlphaWhite.alpha = 255;
  greyAlpha.Lerp(greyAlphaWhite, 0.25f);
  EXPECT_EQ(greyAlpha.grey, 64);
  EXPECT_EQ(greyAlpha.alpha, 64);
  ZcRgb24Pixel rgb;
  ZcRgb24Pixel rgbWhite;
  rgbWhite.red = rgbWhite.green = rgbWhite.blue = 255;
  rgb.Lerp(rgbWhite, 0.25f);
  EXPECT_EQ(rgb.red, 63);
  ZcGray8Pixel grey;
  ZcGray8Pixel greyWhite;
  greyWhite.grey = 255;
  grey.Lerp(greyWhite, 0.25f);
  EXPECT_EQ(grey.grey, 63);
  ZcAlpha8Pixel alpha;
  ZcAlpha8Pixel opaque;
  opaque.alpha = 255;
  alpha.Lerp(opaque, 0.25f);
  EXPECT_EQ(alpha.alpha, 63);

  // 256 steps over a 16-bit channel, keeping the whole result.
  ZcGray16Pixel grey16;
  grey16.grey = 65535;
  // Pixel and target are the same object, so any weight has to give 65535 back. The products reach
  // 65535 * 256 = 16776960, which 16 bits can't hold.
  grey16.Lerp(grey16, 0.5f);
  EXPECT_EQ(grey16.grey, 65535);

  // 65536 steps: t = 0 still moves one step, t = 1 lands exactly.
  ZcRgba64Pixel wide;
  wide.red = wide.green = wide.blue = wide.alpha = 65535;
  ZcRgba64Pixel black;
  ZcRgba64Pixel w = wide;
  // Not a no-op: one step of 65536 towards 0 gives 65535 * 65535 / 65536, truncated to 65534.
  w.Lerp(black, 0.0f);
  EXPECT_EQ(w.red, 65534);
  EXPECT_EQ(w.alpha, 65534);
  w = wide;
  black.red = 12345;
  w.Lerp(black, 1.0f);
  EXPECT_EQ(w.red, 12345);
  EXPECT_EQ(w.alpha, 0);
  ZcRgb48Pixel deep;
  deep.red = 65535;
  ZcRgb48Pixel deepOther;
  deepOther.red = 3;
  deepOther.blue = 65535;
  // Red falls and blue rises in one call, so both signs of the difference have to land exactly.
  deep.Lerp(deepOther, 1.0f);
  EXPECT_EQ(deep.red, 3);
  EXPECT_EQ(deep.blue, 65535);
  ZcGrayA32Pixel greyAlpha32;
  greyAlpha32.grey = 65535;
  ZcGrayA32Pixel greyAlpha32Other;
  greyAlpha32Other.alpha = 65535;
  greyAlpha32.Lerp(greyAlpha32Other, 1.0f);
  EXPECT_EQ(greyAlpha32.grey, 0);
  EXPECT_EQ(greyAlpha32.alpha, 65535);

  ZcRgbaFloats f(0.0f, 1.0f, 0.0f, 0.0f);
  // The inputs and results are exact binary fractions, so comparing floats for equality holds
  // here.
  RgbaFloatsLerp(f, ZcRgbaFloats(1.0f, 0.0f, 0.5f, 1.0f), 0.25f);
  EXPECT_EQ(f, ZcRgbaFloats(0.25f, 0.75f, 0.125f, 0.25f));
}

// Weight 0 has to keep the pixel and 255 has to give the other one, both without loss, so a mix
// that runs over the whole byte range ends exactly on its target.
TEST(PixelCompositeTest, MixByteEnds) {
  const ZcRgba32Pixel self = Rgba(10, 20, 30, 40);
  const ZcRgba32Pixel other = Rgba(250, 0, 128, 255);
  ZcRgba32Pixel p = self;
  p.MixByte(other, 0);
  EXPECT_PIXEL(p, self);
  p.MixByte(other, 255);
  EXPECT_PIXEL(p, other);
  p = Rgba(0, 255, 0, 0);
  p.MixByte(Rgba(255, 0, 0, 0), 128);  // truncated: 128 and 127
  EXPECT_PIXEL(p, Rgba(128, 127, 0, 0));
}

TEST(PixelCompositeTest, KernelInterpolation) {
  const ZcRgba32Pixel same[4] = {Rgba(10, 20, 30, 40), Rgba(10, 20, 30, 40), Rgba(10, 20, 30, 40),
                                 Rgba(10, 20, 30, 40)};
  // The four weights add up to 1 at every position, so equal pixels have to come back unchanged.
  for (double x : {0.0, 0.25, 0.5, 0.9}) {
    ZcRgba32Pixel out;
    KernelInterpolate4Rgba32(out, same, x);
    EXPECT_PIXEL(out, same[0]) << x;
  }
  // At 0 the kernel is 1 at the pixel and 0 at its neighbours.
  const ZcRgba32Pixel ramp[4] = {Rgba(0, 0, 255, 0), Rgba(0, 255, 0, 10), Rgba(255, 255, 0, 20),
                                 Rgba(255, 0, 255, 30)};
  ZcRgba32Pixel out;
  // The position runs from the second pixel to the third, so 0 returns ramp[1] and not ramp[0].
  KernelInterpolate4Rgba32(out, ramp, 0.0);
  EXPECT_PIXEL(out, ramp[1]);
  // Halfway the weights are -0.0625, 0.5625, 0.5625, -0.0625: red 127.5 + 0.5;
  // green overshoots to 287 and is held at 255; blue undershoots below 0.
  KernelInterpolate4Rgba32(out, ramp, 0.5);
  EXPECT_EQ(out.red, 128);
  EXPECT_EQ(out.green, 255);
  EXPECT_EQ(out.blue, 0);
  // 10 * 0.5625 + 20 * 0.5625 - 30 * 0.0625 = 15: on a straight ramp the kernel gives the
  // midpoint.
  EXPECT_EQ(out.alpha, 15);
}

}  // namespace
