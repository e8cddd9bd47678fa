// The vector pixel values: ZcXyFixed's bytes and float form, vector
// composition and interpolation, the 16-bit form and channel addresses, and
// the same rules of ZcXyFloats.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/core/ZcXyPixels.h"

namespace {

// Takes plain ints in the order whole x, fraction x, whole y, fraction y. Each must fit -128 to
// 127 to be stored unchanged.
ZcXyFixed Fixed(int xi, int xf, int yi, int yf) {
  return ZcXyFixed(static_cast<int8_t>(xi), static_cast<int8_t>(xf), static_cast<int8_t>(yi), static_cast<int8_t>(yf));
}

// Widened to int so that a failed comparison prints numbers instead of characters.
std::vector<int> Bytes(const ZcXyFixed& p) { return {p.xi, p.xf, p.yi, p.yf}; }

TEST(XyPixelsTest, FixedFloatFormTruncatesTowardZero) {
  ZcXyFloats v;
  // A component is whole + fraction / 127, with a sign on each part: 2 + 64 / 127 = 2.503937 and
  // -1 - 32 / 127 = -1.251969.
  Fixed(2, 64, -1, -32).ToXyFloats(v);
  EXPECT_NEAR(v.x, 2.503937f, 1e-6f);
  EXPECT_NEAR(v.y, -1.251969f, 1e-6f);

  // The fraction is multiplied by 127 and cut: 0.5 gives 63.5 and so 63, -0.25 gives -31.75 and so
  // -31. A whole part of 130 wraps to 130 - 256 = -126.
  const struct {
    float x, y;
    std::vector<int> bytes;
  } cases[] = {
      {2.5f, -1.25f, {2, 63, -1, -31}},
      {0.999f, 3.0f, {0, 126, 3, 0}},
      {-0.5f, 130.0f, {0, -63, -126, 0}},  // 130 keeps its low 8 bits
  };
  for (const auto& c : cases) {
    ZcXyFixed p;
    p.FromXyFloats(ZcXyFloats(c.x, c.y));
    EXPECT_EQ(Bytes(p), c.bytes) << c.x << ", " << c.y;
  }
}

TEST(XyPixelsTest, FixedRoundTripCanLoseAFractionStep) {
  // The float 1/127 lies below 1/127: some fractions come back one step
  // nearer zero, others unchanged.
  const struct {
    int whole, fraction, back;
  } cases[] = {{2, 64, 63}, {0, 1, 0}, {1, 0, 0}, {5, 100, 100}};
  for (const auto& c : cases) {
    ZcXyFixed p = Fixed(c.whole, c.fraction, c.whole, c.fraction);
    ZcXyFloats v;
    p.ToXyFloats(v);
    p.FromXyFloats(v);
    EXPECT_EQ(Bytes(p), (std::vector<int>{c.whole, c.back, c.whole, c.back})) << c.whole << "/" << c.fraction;
  }
}

TEST(XyPixelsTest, FixedComposesAsVectors) {
  ZcXyFixed p = Fixed(1, 0, -2, 0);
  // Compositing adds the vectors: (1, -2) + (1, 1) = (2, -1).
  p.CompositeOver(Fixed(1, 0, 1, 0));
  EXPECT_EQ(Bytes(p), (std::vector<int>{2, 0, -1, 0}));

  p = Fixed(1, 0, 1, 0);
  // The opacity scales the added vector first: (1, 1) + 0.5 * (4, -2) = (3, 0).
  p.CompositeOverOpacity(Fixed(4, 0, -2, 0), 0.5f);
  EXPECT_EQ(Bytes(p), (std::vector<int>{3, 0, 0, 0}));

  ZcXyFixed a = Fixed(2, 0, 4, 0);
  a.Lerp(Fixed(4, 0, 0, 0), 0.0f);
  EXPECT_EQ(Bytes(a), (std::vector<int>{2, 0, 4, 0}));
  // x = 2 + 0.25 * (4 - 2) = 2.5, stored as 2 and 63; y = 4 - 0.25 * 4 = 3.
  a.Lerp(Fixed(4, 0, 0, 0), 0.25f);
  EXPECT_EQ(Bytes(a), (std::vector<int>{2, 63, 3, 0}));
  // At 1 the other vector is taken exactly, although the start is the truncated result of the step
  // above.
  a.Lerp(Fixed(4, 0, 0, 0), 1.0f);
  EXPECT_EQ(Bytes(a), (std::vector<int>{4, 0, 0, 0}));
}

TEST(XyPixelsTest, FixedSixteenBitForm) {
  ZcRgba64Pixel wide;
  // Each byte is multiplied by 257 and kept to 16 bits: -1 gives 65536 - 257 = 65279. The way back
  // takes the high byte, and 65279 / 256 cut is 254, which reads as -2.
  Fixed(-1, -128, 0, 127).ToRgba64(wide);
  EXPECT_EQ(wide.red, 65279);
  EXPECT_EQ(wide.green, 32640);  // -128 * 257 kept to 16 bits
  EXPECT_EQ(wide.blue, 0);
  EXPECT_EQ(wide.alpha, 32639);
  ZcXyFixed back;
  back.FromRgba64(wide);
  // A negative byte returns one lower, -128 as 127; the others unchanged.
  EXPECT_EQ(Bytes(back), (std::vector<int>{-2, 127, 0, 127}));
}

TEST(XyPixelsTest, ChannelAddressesFallBackToChannelZero) {
  ZcXyFixed fixed;
  // Channels run 0 to 3 here but only 0 and 1 for the floats, so index 2 already falls back there.
  EXPECT_EQ(fixed.ChannelAddress(3), &fixed.yf);
  EXPECT_EQ(fixed.ChannelAddress(4), &fixed.xi);
  EXPECT_EQ(fixed.ChannelAddress(-1), &fixed.xi);
  ZcXyFloats floats;
  EXPECT_EQ(XyFloatsChannelAddress(floats, 1), &floats.y);
  EXPECT_EQ(XyFloatsChannelAddress(floats, 2), &floats.x);
  EXPECT_EQ(XyFloatsChannelAddress(floats, -1), &floats.x);
}

TEST(XyPixelsTest, FloatsRules) {
  ZcXyFloats p(1.5f, -2.0f);
  XyFloatsCompositeOver(p, ZcXyFloats(0.5f, 3.0f));
  EXPECT_EQ(p.x, 2.0f);
  EXPECT_EQ(p.y, 1.0f);
  // (2, 1) + 0.25 * (4, -2) = (3, 0.5). These values are exact in binary, so plain equality holds.
  XyFloatsCompositeOverOpacity(p, ZcXyFloats(4.0f, -2.0f), 0.25f);
  EXPECT_EQ(p.x, 3.0f);
  EXPECT_EQ(p.y, 0.5f);
  ZcXyFloats q = p;
  XyFloatsLerp(q, ZcXyFloats(7.0f, 8.0f), 0.0f);
  EXPECT_EQ(q.x, 3.0f);
  EXPECT_EQ(q.y, 0.5f);
  // y = 0.5 + 0.25 * (8 - 0.5) = 2.375.
  XyFloatsLerp(q, ZcXyFloats(7.0f, 8.0f), 0.25f);
  EXPECT_EQ(q.x, 4.0f);
  EXPECT_EQ(q.y, 2.375f);
  XyFloatsLerp(q, ZcXyFloats(7.0f, 8.0f), 1.0f);
  EXPECT_EQ(q.x, 7.0f);
  EXPECT_EQ(q.y, 8.0f);
}

TEST(XyPixelsTest, FloatsThroughSixteenBitsReturnTruncatedX) {
  // Blue holds x, and the 16-bit reading takes y from blue.
  const struct {
    float x, y, back;
  } cases[] = {{0.0f, 9.0f, 0.0f}, {3.7f, 100.0f, 3.0f}, {255.9f, 1.0f, 255.0f}};
  for (const auto& c : cases) {
    const ZcRgba64Pixel wide = XyFloatsToRgba64(ZcXyFloats(c.x, c.y));
    // x goes to red and blue, y to green and alpha, so the y passed in is lost on the way back:
    // 3.7 becomes 3 * 257 and returns as 3 in both components.
    EXPECT_EQ(wide.red, wide.blue);
    EXPECT_EQ(wide.green, wide.alpha);
    ZcXyFloats back;
    XyFloatsFromRgba64(back, wide);
    EXPECT_EQ(back.x, c.back) << c.x;
    EXPECT_EQ(back.y, c.back) << c.x;
  }
  // Negative and large values keep the low 16 bits of trunc(v) * 257.
  const ZcRgba64Pixel negative = XyFloatsToRgba64(ZcXyFloats(-1.0f, 256.0f));
  EXPECT_EQ(negative.red, 65279);
  // 256 * 257 = 65792, less 65536.
  EXPECT_EQ(negative.green, 256);
}

}  // namespace
