// Turning, resizing, mixing, field merging and matting the CMYK, XY and
// depth images: the shared moves on every class, and each class's own
// background, mix and matte values.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using cmyk_test::Inks;
using typed_image_test::Bgra;
using typed_image_test::NativePixels;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;

template <typename Image>
class CmykXyDepthTurnTest : public testing::Test {};
TYPED_TEST_SUITE(CmykXyDepthTurnTest, typed_image_test::CmykXyDepthAndWideCmykImages);

// Quarter and half turns move native pixels: A B C / D E F turned right is
// D A / E B / F C, left C F / B E / A D, half F E D / C B A. Other letters
// change nothing; the region is the whole turned image.
TYPED_TEST(CmykXyDepthTurnTest, QuarterTurnsMovePixels) {
  TypeParam source(3, 2);
  for (int32_t i = 0; i < 6; ++i) {
    const auto v = static_cast<uint8_t>(30 + 35 * i);
    source.PutPixelRgba32(Bgra(v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 255), i % 3, i / 3);
  }
  const auto abc = NativePixels(source);  // A..F in reading order
  const auto A = abc[0], B = abc[1], C = abc[2], D = abc[3], E = abc[4], F = abc[5];
  const struct {
    char direction;
    int32_t width, height;
    std::vector<std::vector<uint8_t>> pixels;
  } cases[] = {
      {'r', 2, 3, {D, A, E, B, F, C}},
      {'l', 2, 3, {C, F, B, E, A, D}},
      {'a', 3, 2, {F, E, D, C, B, A}},
      {'x', 3, 2, {A, B, C, D, E, F}},
      {'R', 3, 2, {A, B, C, D, E, F}},
      {0, 3, 2, {A, B, C, D, E, F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    TypeParam image(3, 2);
    image.ImportFromBuffer(source.pixels, source.GetRowBytes());
    image.RotateQuarter(c.direction);
    int32_t w = 0;
    int32_t h = 0;
    image.GetSize(w, h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(NativePixels(image), c.pixels);
    EXPECT_EQ(image.GetRegion(), ZcRect(0, 0, c.width - 1, c.height - 1));
  }
}

// A quarter turn lays the rows out again for the new width: five-byte
// pixels, 100 x 50 turned, rows of 50 pixels in 252 bytes.
TEST(CmykXyDepthTransformTest, TurnedRowsAreLaidOutAgain) {
  CmykaImage image(100, 50);
  EXPECT_EQ(image.GetRowBytes(), 500);
  image.PutPixel(cmyk_test::Cmyka(1, 2, 3, 4, 5), 99, 0);
  image.RotateQuarter('r');
  EXPECT_EQ(image.GetRowBytes(), 252);
  ZcCmykaBytes p;
  image.GetPixel(p, 49, 99);
  EXPECT_EQ(Inks(p), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Angles too small to move a pixel change nothing; 2e-7 grows a square by
// one pixel a side.
TYPED_TEST(CmykXyDepthTurnTest, TinyAnglesAndGrowth) {
  for (const double angle : {0.0, 1e-7, -1e-7}) {
    TypeParam image(4, 4);
    typed_image_test::Fill(image, Bgra(10, 200, 90, 255));
    const auto before = NativePixels(image);
    image.RotateByAngle(angle, true, true, ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(NativePixels(image), before) << angle;
  }
  const struct {
    int32_t width, height;
    double angle;
    int32_t grownWidth, grownHeight;
  } cases[] = {{4, 4, 2e-7, 5, 5},          {10, 10, M_PI / 2, 11, 11},   {4, 2, M_PI / 2, 3, 5},
               {1, 1, M_PI / 4, 2, 2},       {100, 50, 0.001, 101, 51},    {100, 50, M_PI / 2, 51, 101},
               {100, 50, M_PI / 6, 112, 94}};
  for (const auto& c : cases) {
    TypeParam image(c.width, c.height);
    image.RotateByAngle(c.angle, false, true, ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
    int32_t w = 0;
    int32_t h = 0;
    image.GetSize(w, h);
    EXPECT_EQ(w, c.grownWidth) << c.angle;
    EXPECT_EQ(h, c.grownHeight) << c.angle;
  }
}

// Where a 4 x 4 picture turned by pi / 6 (not grown) reads: destination
// (2, 2) from the centre (2, 2); (0, 0) from (-0.732, 1.268), which
// truncates to source (0, 1) but lies outside for the bilinear sampler;
// (3, 0) from (1.866, -0.232), source (1, 0) or the background.
TYPED_TEST(CmykXyDepthTurnTest, TurnMapsDestinationToSource) {
  const ZcRgbaFloats background(1.0f, 0.0f, 0.0f, 1.0f);
  TypeParam source(4, 4);
  for (int32_t i = 0; i < 16; ++i) {
    const auto v = static_cast<uint8_t>(20 + 14 * i);
    source.PutPixelRgba32(Bgra(v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 255), i % 4, i / 4);
  }
  const auto at = NativePixels(source);  // source (x, y) is at[y * 4 + x]
  TypeParam plain(1, 1);
  plain.FillRegion(background);
  const auto outside = NativePixels(plain)[0];
  const struct {
    bool smooth;
    int32_t x, y;
    std::vector<uint8_t> pixel;
  } cases[] = {
      {false, 2, 2, at[2 * 4 + 2]}, {false, 0, 0, at[1 * 4 + 0]}, {false, 3, 0, at[0 * 4 + 1]},
      {true, 0, 0, outside},        {true, 3, 0, outside},
  };
  for (const bool smooth : {false, true}) {
    TypeParam image(4, 4);
    image.ImportFromBuffer(source.pixels, source.GetRowBytes());
    image.RotateByAngle(M_PI / 6, smooth, false, background);
    const auto turned = NativePixels(image);
    for (const auto& c : cases) {
      if (c.smooth != smooth) continue;
      EXPECT_EQ(turned[static_cast<size_t>(c.y * 4 + c.x)], c.pixel) << smooth << " " << c.x << ", " << c.y;
    }
  }
}

// The corners a turn leaves uncovered take the colour's native form.
TEST(CmykXyDepthTransformTest, TurnBackgrounds) {
  const ZcRgbaFloats grey(0.5f, 0.5f, 0.5f, 1.0f);
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  const struct {
    ZcRgbaFloats colour;
    std::vector<int> inks;
  } cmykaCases[] = {{grey, {1, 1, 1, 200, 255}}, {red, {0, 255, 255, 0, 255}}};
  for (const auto& c : cmykaCases) {
    CmykaImage image(8, 8);
    image.RotateByAngle(M_PI / 6, false, false, c.colour);
    ZcCmykaBytes p;
    image.GetPixel(p, 0, 0);
    EXPECT_EQ(Inks(p), c.inks);
  }
  XyFloatsImage vectors(8, 8);
  vectors.RotateByAngle(M_PI / 6, false, false, ZcRgbaFloats(1.0f, 0.0f, 0.25f, 1.0f));
  ZcXyFloats v;
  vectors.GetPixel(v, 0, 0);
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 0.0f);
  DepthImage depth(8, 8);
  depth.RotateByAngle(M_PI / 6, true, false, ZcRgbaFloats(0.3f, 0.6f, 0.9f, 1.0f));
  ZcDepthFloat d;
  depth.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 0.6f);
}

// Resize of a depth image: in place when the buffer holds the new size,
// a tenth of margin when it grows.
TEST(CmykXyDepthTransformTest, ResizeInPlaceAndWithMargin) {
  const ZcRgbaFloats white(1.0f, 1.0f, 1.0f, 1.0f);
  DepthImage image(100, 100);
  EXPECT_EQ(image.bufferSize, 40000);
  uint8_t* const block = image.pixels;
  image.Resize(50, 50, false, 0, white);
  EXPECT_EQ(image.pixels, block);
  EXPECT_EQ(image.GetRowBytes(), 200);
  EXPECT_EQ(image.bufferSize, 40000);
  EXPECT_EQ(image.GetRegion(), ZcRect(0, 0, 49, 49));

  DepthImage kept(100, 100);
  for (int32_t i = 0; i < 100 * 100; ++i) kept.PutPixel(ZcDepthFloat{0.25f}, i % 100, i / 100);
  kept.Resize(50, 50, true, 9, white);
  EXPECT_EQ(kept.GetRowBytes(), 400);
  kept.Resize(100, 100, true, 9, white);
  EXPECT_EQ(kept.GetRegion(), ZcRect(0, 0, 99, 99));
  ZcDepthFloat d;
  kept.GetPixel(d, 49, 49);
  EXPECT_EQ(d.depth, 0.25f);
  kept.GetPixel(d, 50, 10);
  EXPECT_FLOAT_EQ(d.depth, 1.0f);
  kept.GetPixel(d, 10, 99);
  EXPECT_FLOAT_EQ(d.depth, 1.0f);

  DepthImage grown(100, 100);
  grown.Resize(200, 100, false, 0, white);
  EXPECT_EQ(grown.bufferSize, 88000);
  EXPECT_EQ(grown.GetRowBytes(), 800);
  uint8_t* const roomy = grown.pixels;
  grown.Resize(210, 100, false, 0, white);
  EXPECT_EQ(grown.pixels, roomy);
}

// A kept picture moving to a larger buffer: the region, brought along
// first, is filled, then the old picture copied over it. A region that
// reached the last column and row follows to the new ones, so the fill
// shows in the new columns below its top; one inside the image is only held
// to it and the fill shows nowhere. Either is the whole image afterwards.
TEST(CmykXyDepthTransformTest, ResizeBringsTheRegionAlong) {
  const ZcRgbaFloats fill(0.6f, 0.6f, 0.6f, 1.0f);
  DepthImage plain(1, 1);
  plain.FillRegion(fill);
  ZcDepthFloat filled;
  plain.GetPixel(filled, 0, 0);
  const struct {
    ZcRect region;
    bool followed;
  } cases[] = {{ZcRect(10, 10, 99, 99), true}, {ZcRect(10, 10, 50, 50), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.followed);
    DepthImage image(100, 100);
    for (int32_t i = 0; i < 100 * 100; ++i) image.PutPixel(ZcDepthFloat{0.25f}, i % 100, i / 100);
    image.SetRegion(c.region);
    image.Resize(120, 80, true, 9, fill);
    int32_t w = 0;
    int32_t h = 0;
    image.GetSize(w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(image.GetRegion(), ZcRect(0, 0, 119, 79));
    int wrong = 0;
    for (int32_t y = 0; y < 80; ++y) {
      for (int32_t x = 0; x < 120; ++x) {
        ZcDepthFloat d;
        image.GetPixel(d, x, y);
        const bool ok = x < 100 ? d.depth == 0.25f : (c.followed && y >= 10) == (d.depth == filled.depth);
        if (!ok && ++wrong <= 3) ADD_FAILURE() << x << ", " << y << ": " << d.depth;
      }
    }
  }
}

// Mixing into a depth image: weight 0 keeps, 1 takes the other's depths
// over the common area; a colour gives its grey; a depth map is another
// class and comes over through 8 bits.
TEST(CmykXyDepthTransformTest, MixingDepths) {
  DepthImage image(10, 10);
  DepthImage other(4, 20);
  for (int32_t i = 0; i < 100; ++i) image.PutPixel(ZcDepthFloat{0.5f}, i % 10, i / 10);
  for (int32_t i = 0; i < 80; ++i) other.PutPixel(ZcDepthFloat{0.125f}, i % 4, i / 4);
  const auto before = NativePixels(image);
  image.CopyPixelsFrom(other, 0.0f);
  EXPECT_EQ(NativePixels(image), before);
  image.CopyPixelsFrom(other, 1.0f);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      ZcDepthFloat d;
      image.GetPixel(d, x, y);
      EXPECT_EQ(d.depth, x < 4 ? 0.125f : 0.5f) << x << ", " << y;
    }
  }

  Rgba32Image colour(1, 1);
  colour.PutPixelRgba32(Bgra(30, 60, 90, 255), 0, 0);
  DepthImage grey(1, 1);
  grey.PutPixel(ZcDepthFloat{0.0f}, 0, 0);
  grey.CopyPixelsFrom(colour, 1.0f);
  ZcDepthFloat d;
  grey.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 180.0f / 765.0f);

  ZcDepthMap map(1, 1);
  map.PutPixel(ZcDepthFloat{0.3f}, 0, 0);
  DepthImage plain(1, 1);
  plain.PutPixel(ZcDepthFloat{0.0f}, 0, 0);
  plain.CopyPixelsFrom(map, 1.0f);
  plain.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 76.0f * 3.0f / 765.0f);  // trunc(0.3 x 255) = 76 per channel
}

// Field merging copies depths raw between a depth map and a depth image;
// the matte adds the colour's vector to each XY pixel (the depth matte,
// the nearer depth, is with the compositing tests).
TEST(CmykXyDepthTransformTest, FieldsAndMatte) {
  for (const bool field : {false, true}) {
    ZcDepthMap map(1, 5);
    DepthImage image(1, 5);
    for (int32_t y = 0; y < 5; ++y) {
      map.PutPixel(ZcDepthFloat{0.1f * static_cast<float>(y) + 0.013f}, 0, y);
      image.PutPixel(ZcDepthFloat{-1.0f}, 0, y);
    }
    image.MergeFieldRows(&map, field);
    for (int32_t y = 0; y < 5; ++y) {
      ZcDepthFloat d;
      image.GetPixel(d, 0, y);
      EXPECT_EQ(d.depth, (y % 2 == 1) == field ? 0.1f * static_cast<float>(y) + 0.013f : -1.0f) << field << y;
    }
  }
  XyFloatsImage vectors(1, 1);
  vectors.PutPixel(ZcXyFloats(1.0f, 2.0f), 0, 0);
  vectors.MatteRect(ZcRgbaFloats(0.5f, 0.25f, 0.0f, 1.0f), nullptr);
  ZcXyFloats v;
  vectors.GetPixel(v, 0, 0);
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, 2.25f);
}

}  // namespace
