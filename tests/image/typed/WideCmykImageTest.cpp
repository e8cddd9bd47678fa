// The 64-bit CMYK image: every operation keeps its 16-bit inks where it
// moves or mixes pixels of its own class, and goes through floats (or 8
// bits for box means and stamps) with any other.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using cmyk_test::Cm64;
using cmyk_test::Cmyk;
using cmyk_test::Inks;
using typed_image_test::Bgra;
using Cmyk64Image = ZcTypedImage<ZcCmyk64>;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;

std::vector<int> WideInksAt(const Cmyk64Image& image, int32_t x, int32_t y) {
  ZcCmyk64 p;
  image.GetPixel(p, x, y);
  return Inks(p);
}

void FillInks(Cmyk64Image& image, const ZcCmyk64& inks) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.PutPixel(inks, x, y);
  }
}

// The inks of (x, y) of `image` as those the colour of `from` there gives:
// a pixel that went through floats, its inks derived again.
void ExpectInksOfColour(const ZcTypedImage<ZcCmyk64>& image, ZcImage& from, int32_t x, int32_t y) {
  ZcCmyk64 expected;
  expected.FromRgbaFloats(from.GetPixelRgbaFloats(x, y));
  ZcCmyk64 p;
  image.GetPixel(p, x, y);
  EXPECT_EQ(Inks(p), Inks(expected));
}

// (s w + d (65535 - w) + 32639) / 65535, the 16-bit ink mix.
int WideMix(int s, int d, int w) { return static_cast<int>((s * int64_t{w} + d * int64_t{65535 - w} + 32639) / 65535); }

TEST(WideCmykImageTest, ColoursAndBackgrounds) {
  const struct {
    ZcRgbaFloats colour;
    std::vector<int> inks;
  } cases[] = {
      {ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f), {0, 65535, 65535, 0}},
      {ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), {0, 0, 0, 0}},
      {ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), {0, 0, 0, 65535}},
  };
  for (const auto& c : cases) {
    Cmyk64Image turned(8, 8);
    turned.RotateByAngle(M_PI / 6, false, false, c.colour);
    EXPECT_EQ(WideInksAt(turned, 0, 0), c.inks);
    Cmyk64Image filled(2, 2);
    filled.FillRegion(c.colour);
    EXPECT_EQ(WideInksAt(filled, 1, 1), c.inks);
  }
}

TEST(WideCmykImageTest, DrawingRules) {
  // Exclusive-or flips the words; twice restores.
  Cmyk64Image image(1, 1);
  image.PutPixel(Cm64(100, 200, 300, 400), 0, 0);
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(0, 0), red, 0, true, nullptr, 0);
  EXPECT_EQ(WideInksAt(image, 0, 0), (std::vector<int>{100, 65335, 65235, 400}));
  image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(0, 0), red, 0, true, nullptr, 0);
  EXPECT_EQ(WideInksAt(image, 0, 0), (std::vector<int>{100, 200, 300, 400}));

  // Mode 2: an opaque colour sets, a translucent one mixes at its alpha.
  const struct {
    float alpha;
    std::vector<int> inks;
  } fills[] = {
      {1.0f, {0, 65535, 65535, 0}},
      {0.5f, {WideMix(0, 100, 32767), WideMix(65535, 200, 32767), WideMix(65535, 300, 32767), WideMix(0, 400, 32767)}},
  };
  for (const auto& f : fills) {
    Cmyk64Image fill(1, 1);
    fill.PutPixel(Cm64(100, 200, 300, 400), 0, 0);
    fill.FillRectAliased(ZcRect(0, 0, 0, 0), ZcRgbaFloats(1.0f, 0.0f, 0.0f, f.alpha), 1, 2, nullptr);
    EXPECT_EQ(WideInksAt(fill, 0, 0), f.inks) << f.alpha;
  }

  // The soft fill one pixel in from an edge of softness 2: t = 0.5.
  const ZcPoint square[] = {ZcPoint(0, 0), ZcPoint(10, 0), ZcPoint(10, 10), ZcPoint(0, 10), ZcPoint(0, 0)};
  Cmyk64Image soft(12, 12);
  FillInks(soft, Cm64(1000, 2000, 3000, 4000));
  soft.FillPolygonAATyped(5, square, ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), true, false, false, false, false, 0, 2.0f,
                          nullptr, nullptr);
  EXPECT_EQ(WideInksAt(soft, 5, 1), (std::vector<int>{WideMix(0, 1000, 32767), WideMix(0, 2000, 32767),
                                                        WideMix(0, 3000, 32767), WideMix(65535, 4000, 32767)}));
}

TEST(WideCmykImageTest, CompositingKeepsSixteenBits) {
  const ZcCmyk64 ink = Cm64(1001, 20002, 30003, 40004);
  const ZcCmyk64 paper = Cm64(7, 8, 9, 10);
  const struct {
    float opacity;
    std::vector<int> inks;
  } cases[] = {
      {1.0f, {1001, 20002, 30003, 40004}},
      {0.99f, {1001, 20002, 30003, 40004}},
      {0.5f, {WideMix(1001, 7, 32767), WideMix(20002, 8, 32767), WideMix(30003, 9, 32767), WideMix(40004, 10, 32767)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    Cmyk64Image source(2, 2);
    FillInks(source, ink);
    Cmyk64Image target(2, 2);
    FillInks(target, paper);
    target.CompositeImage(&source, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(WideInksAt(target, 1, 1), c.inks);
  }
  // Mode 0 scaling between two of the class copies exactly at full opacity.
  Cmyk64Image source(2, 2);
  FillInks(source, ink);
  Cmyk64Image scaled(4, 4);
  FillInks(scaled, paper);
  scaled.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 1.0f, 0, nullptr);
  EXPECT_EQ(WideInksAt(scaled, 2, 3), Inks(ink));
  // Below it through floats, the inks derived again from the colour.
  Cmyk64Image faded(4, 4);
  FillInks(faded, ink);
  const std::vector<int> before = WideInksAt(faded, 2, 3);
  faded.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0.98f, 0, nullptr);
  EXPECT_NE(WideInksAt(faded, 2, 3), before);

  // A full mask at opacity 1 takes the inks of the source's colour; mask 0 keeps each
  // ink within its 65536-step weight of 1.
  Alpha8Image full(2, 2);
  typed_image_test::FillAlpha8(full, 255);
  Alpha8Image none(2, 2);
  typed_image_test::FillAlpha8(none, 0);
  Cmyk64Image masked(2, 2);
  FillInks(masked, paper);
  masked.CompositeImageMasked(&source, &none, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), 1.0f, nullptr);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(WideInksAt(masked, 0, 0)[i], Inks(paper)[i], 1) << i;
  masked.CompositeImageMasked(&source, &full, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), 1.0f, nullptr);
  ExpectInksOfColour(masked, source, 0, 0);

  // Stamps drop the source's alpha: alpha 1 is as opaque as 255.
  Rgba32Image faint(1, 1);
  faint.PutPixelRgba32(Bgra(0, 0, 255, 1), 0, 0);
  Cmyk64Image stamped(1, 1);
  stamped.PutPixel(paper, 0, 0);
  stamped.CompositeRect(faint, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(WideInksAt(stamped, 0, 0), (std::vector<int>{0, 65535, 65535, 0}));

  // A 32-bit CMYK source is another class: its colour comes over as floats.
  ZcTypedImage<ZcCmyk32Pixel> narrow(1, 1);
  narrow.PutPixel(Cmyk(0, 255, 255, 0), 0, 0);
  Cmyk64Image wide(1, 1);
  wide.PutPixel(paper, 0, 0);
  wide.CompositeImage(&narrow, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  ExpectInksOfColour(wide, narrow, 0, 0);
}

TEST(WideCmykImageTest, ChannelsAndTurns) {
  Cmyk64Image image(1, 1);
  image.PutPixel(Cm64(11, 22, 33, 44), 0, 0);
  const struct {
    int16_t channel;
    uint16_t value;
  } channels[] = {{0, 11}, {1, 22}, {2, 33}, {3, 44}, {4, 11}, {-1, 11}};
  for (const auto& c : channels) {
    uint16_t value = 0;
    image.GetChannelValue(&value, 0, 0, c.channel);
    EXPECT_EQ(value, c.value) << c.channel;
  }
  // A half turn of 3 x 3 swaps the corner and edge pairs and keeps the
  // centre; a quarter turn of 2 x 1 stands it up.
  Cmyk64Image square(3, 3);
  for (int32_t i = 0; i < 9; ++i) square.PutPixel(Cm64(static_cast<uint16_t>(i), 0, 0, 0), i % 3, i / 3);
  square.RotateQuarter('a');
  for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(WideInksAt(square, i % 3, i / 3)[0], 8 - i) << i;
  Cmyk64Image pair(2, 1);
  pair.PutPixel(Cm64(1, 0, 0, 0), 0, 0);
  pair.PutPixel(Cm64(2, 0, 0, 0), 1, 0);
  pair.RotateQuarter('r');
  EXPECT_EQ(WideInksAt(pair, 0, 0)[0], 1);
  EXPECT_EQ(WideInksAt(pair, 0, 1)[0], 2);
}

}  // namespace
