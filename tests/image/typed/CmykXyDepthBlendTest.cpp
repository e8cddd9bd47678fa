// Scaled blending and colour through coverage images on the CMYK, XY and
// depth images: the mode's mapping, the same-class rules at full opacity,
// the 8-bit exchange for the byte CMYK types and box means, floats for
// XY and depth.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using cmyk_test::Cmyk;
using cmyk_test::Cmyka;
using cmyk_test::Inks;
using typed_image_test::Bgra;
using typed_image_test::NativePixels;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using CmykImage = ZcTypedImage<ZcCmyk32Pixel>;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using XyFixedImage = ZcTypedImage<ZcXyFixed>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;

// A 10 x 10 colour source whose red numbers the columns and green the rows.
void NumberColours(Rgba32Image& image, uint8_t alpha) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      image.PutPixelRgba32(Bgra(0, static_cast<uint8_t>(20 * y), static_cast<uint8_t>(20 * x), alpha), x, y);
    }
  }
}

// An XY source whose vectors are (column, row).
void NumberVectors(XyFloatsImage& image) {
  int32_t w = 0;
  int32_t h = 0;
  image.GetSize(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) image.PutPixel(ZcXyFloats(static_cast<float>(x), static_cast<float>(y)), x, y);
  }
}

ZcXyFloats Vector(const XyFloatsImage& image, int32_t x, int32_t y) {
  ZcXyFloats v;
  image.GetPixel(v, x, y);
  return v;
}

template <typename Image>
class CmykXyDepthBlendTest : public testing::Test {};
TYPED_TEST_SUITE(CmykXyDepthBlendTest, typed_image_test::CmykXyDepthImages);

// Equal spans in any mode, and mode 9, are CompositeImage at the
// destination's corner; modes without a sampler leave every pixel.
TYPED_TEST(CmykXyDepthBlendTest, UnscaledCasesAreCompositeImage) {
  Rgba32Image source(10, 10);
  NumberColours(source, 128);
  const struct {
    ZcRect destination;
    uint8_t mode;
    ZcRect composited;
    ZcPoint at;
  } cases[] = {
      {ZcRect(5, 5, 14, 14), 0, ZcRect(0, 0, 9, 9), ZcPoint(5, 5)},
      {ZcRect(5, 5, 14, 14), 2, ZcRect(0, 0, 9, 9), ZcPoint(5, 5)},
      {ZcRect(2, 3, 6, 7), 9, ZcRect(0, 0, 4, 4), ZcPoint(2, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    TypeParam blended(12, 12);
    TypeParam composited(12, 12);
    typed_image_test::Fill(blended, Bgra(120, 80, 40, 255));
    typed_image_test::Fill(composited, Bgra(120, 80, 40, 255));
    blended.BlendRect(&source, ZcRect(0, 0, 9, 9), c.destination, 0.5f, c.mode, nullptr);
    composited.CompositeImage(&source, c.composited, c.at, 0.5f, nullptr);
    EXPECT_EQ(NativePixels(blended), NativePixels(composited));
  }
  for (const uint8_t mode : {6, 8, 10, 255}) {
    TypeParam target(12, 12);
    typed_image_test::Fill(target, Bgra(120, 80, 40, 255));
    const auto before = NativePixels(target);
    target.BlendRect(&source, ZcRect(0, 0, 9, 9), ZcRect(0, 0, 4, 4), 1.0f, mode, nullptr);
    EXPECT_EQ(NativePixels(target), before) << static_cast<int>(mode);
  }
}

// A destination rectangle cut by the image keeps every pixel's mapping:
// (-5, -5, 4, 4) writes what (0, 0, 9, 9) writes from (5, 5) on.
TYPED_TEST(CmykXyDepthBlendTest, CutDestinationKeepsTheMapping) {
  Rgba32Image source(20, 20);
  NumberColours(source, 255);
  for (const uint8_t mode : {0, 1, 5}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TypeParam cut(10, 10);
    TypeParam whole(10, 10);
    typed_image_test::Fill(cut, Bgra(1, 2, 3, 255));
    typed_image_test::Fill(whole, Bgra(1, 2, 3, 255));
    const auto before = NativePixels(cut);
    cut.BlendRect(&source, ZcRect(0, 0, 19, 19), ZcRect(-5, -5, 4, 4), 1.0f, mode, nullptr);
    whole.BlendRect(&source, ZcRect(0, 0, 19, 19), ZcRect(0, 0, 9, 9), 1.0f, mode, nullptr);
    const auto cutPixels = NativePixels(cut);
    const auto wholePixels = NativePixels(whole);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        if (x <= 4 && y <= 4) {
          EXPECT_EQ(cutPixels[y * 10 + x], wholePixels[(y + 5) * 10 + x + 5]) << x << ", " << y;
        } else {
          EXPECT_EQ(cutPixels[y * 10 + x], before[y * 10 + x]) << x << ", " << y;
        }
      }
    }
  }
}

// Mode 0 picks sl + sw (x - dl) / dw, truncated; XY vectors of one class add.
TEST(CmykXyDepthBlendTest, NearestColumnsAndTheSameClass) {
  const struct {
    ZcRect sourceRect, destination;
    std::vector<float> columns;
  } cases[] = {
      {ZcRect(0, 0, 9, 9), ZcRect(0, 0, 4, 4), {0, 2, 4, 6, 9}},
      {ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), {0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    XyFloatsImage source(10, 10);
    NumberVectors(source);
    XyFloatsImage target(5, 5);
    target.BlendRect(&source, c.sourceRect, c.destination, 1.0f, 0, nullptr);
    for (size_t i = 0; i < c.columns.size(); ++i) {
      const int32_t at = static_cast<int32_t>(i);
      EXPECT_EQ(Vector(target, at, 0).x, c.columns[i]) << i;
      EXPECT_EQ(Vector(target, 0, at).y, c.columns[i]) << i;
    }
  }
  XyFloatsImage step(2, 2);
  for (int32_t i = 0; i < 4; ++i) step.PutPixel(ZcXyFloats(1.5f, -2.0f), i % 2, i / 2);
  XyFloatsImage sum(4, 4);
  for (int32_t i = 0; i < 16; ++i) sum.PutPixel(ZcXyFloats(10.0f, 20.0f), i % 4, i / 4);
  sum.BlendRect(&step, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 1.0f, 0, nullptr);
  EXPECT_EQ(Vector(sum, 3, 3).x, 11.5f);
  EXPECT_EQ(Vector(sum, 3, 3).y, 18.0f);

  // CMYK of one class: copied at full opacity; below it through 8 bits, a
  // white source at alpha 249 over full black ink: grey 249, the black
  // value 66 whose table takes 6 of the light.
  const struct {
    float opacity;
    std::vector<int> inks;
  } cmykCases[] = {{1.0f, {0, 0, 0, 0}}, {0.98f, {0, 0, 0, 66}}};
  for (const auto& c : cmykCases) {
    CmykImage white(2, 2);
    for (int32_t i = 0; i < 4; ++i) white.PutPixel(Cmyk(0, 0, 0, 0), i % 2, i / 2);
    CmykImage black(4, 4);
    black.Clear();
    black.BlendRect(&white, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), c.opacity, 0, nullptr);
    ZcCmyk32Pixel p;
    black.GetPixel(p, 2, 2);
    EXPECT_EQ(Inks(p), c.inks) << c.opacity;
  }
  // Red at 0.5 onto white paper: alpha 127.
  Rgba32Image red(2, 2);
  typed_image_test::Fill(red, Bgra(0, 0, 255, 255));
  CmykImage paper(4, 4);
  for (int32_t i = 0; i < 16; ++i) paper.PutPixel(Cmyk(0, 0, 0, 0), i % 4, i / 4);
  paper.BlendRect(&red, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0.5f, 0, nullptr);
  ZcCmyk32Pixel p;
  paper.GetPixel(p, 1, 1);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 127, 127, 0}));
}

// Mode 1 samples between pixels and skips positions outside the source;
// CMYKA takes the float exchange.
TEST(CmykXyDepthBlendTest, BilinearPositions) {
  Rgba32Image source(10, 10);
  NumberColours(source, 255);
  XyFloatsImage target(5, 5);
  target.BlendRect(&source, ZcRect(0, 0, 9, 9), ZcRect(0, 0, 4, 4), 1.0f, 1, nullptr);
  const float reds[] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f};
  for (int32_t x = 0; x < 5; ++x) EXPECT_NEAR(Vector(target, x, 0).x * 255.0f, reds[x], 1e-3f) << x;

  XyFloatsImage wide(19, 19);
  for (int32_t i = 0; i < 19 * 19; ++i) wide.PutPixel(ZcXyFloats(7.0f, 7.0f), i % 19, i / 19);
  wide.BlendRect(&source, ZcRect(-5, 0, 4, 9), ZcRect(0, 0, 18, 18), 1.0f, 1, nullptr);
  for (int32_t x = 0; x <= 9; ++x) EXPECT_EQ(Vector(wide, x, 4).x, 7.0f) << x;
  EXPECT_NE(Vector(wide, 10, 4).x, 7.0f);

  Rgba32Image red(2, 2);
  typed_image_test::Fill(red, Bgra(0, 0, 255, 255));
  CmykaImage inks(4, 4);
  for (int32_t i = 0; i < 16; ++i) inks.PutPixel(Cmyka(0, 0, 0, 0, 255), i % 4, i / 4);
  inks.BlendRect(&red, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 0.5f, 1, nullptr);
  // Red at half strength over white is (255, 128, 128), stored as the inks
  // of that corrected light.
  ZcCmykaBytes p;
  inks.GetPixel(p, 2, 1);
  EXPECT_EQ(Inks(p), (std::vector<int>{0, 210, 216, 0, 255}));
  ZcRgba32Pixel light = inks.GetPixelRgba32(2, 1);
  EXPECT_EQ((std::vector<int>{light.red, light.green, light.blue}), (std::vector<int>{255, 128, 128}));
}

// Mode 5 averages boxes of source pixels through 8-bit values, so XY
// vectors come back as whole numbers.
TEST(CmykXyDepthBlendTest, BoxMeans) {
  Rgba32Image source(10, 10);
  NumberColours(source, 255);
  XyFloatsImage target(5, 5);
  target.BlendRect(&source, ZcRect(0, 0, 9, 9), ZcRect(0, 0, 4, 4), 1.0f, 5, nullptr);
  // Boxes 0-1, 1-3, 3-5, 6-7, 8-9 of reds and greens 20 apart.
  const float means[] = {10.0f, 40.0f, 80.0f, 130.0f, 170.0f};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(Vector(target, i, 0).x, means[i]) << i;
    EXPECT_EQ(Vector(target, 0, i).y, means[i]) << i;
  }

  Rgba32Image four(2, 2);
  four.PutPixelRgba32(Bgra(0, 0, 0, 255), 0, 0);
  four.PutPixelRgba32(Bgra(0, 0, 20, 255), 1, 0);
  four.PutPixelRgba32(Bgra(0, 0, 40, 255), 0, 1);
  four.PutPixelRgba32(Bgra(0, 0, 60, 255), 1, 1);
  XyFloatsImage spread(4, 4);
  spread.BlendRect(&four, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 1.0f, 5, nullptr);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Vector(spread, i % 4, i / 4).x, 30.0f) << i;

  // Fractions are lost on the way.
  XyFloatsImage vectors(2, 2);
  for (int32_t i = 0; i < 4; ++i) vectors.PutPixel(ZcXyFloats(3.75f, 1.25f), i % 2, i / 2);
  XyFloatsImage whole(4, 4);
  whole.BlendRect(&vectors, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 1.0f, 5, nullptr);
  const ZcXyFloats v = Vector(whole, 1, 1);
  EXPECT_EQ(v.x, std::trunc(v.x));
  EXPECT_EQ(v.y, std::trunc(v.y));
}

// Colour through a coverage image onto CMYK: the 8-bit path, the colour's
// alpha replaced by coverage x opacity. Half-covered red over white is
// (255, 127, 127): the plain inks 0, 128, 128, and on the image with alpha
// the inks of that corrected light.
TEST(CmykXyDepthBlendTest, ColourThroughCoverageOntoInks) {
  const struct {
    uint8_t coverage;
    float opacity;
    float colourAlpha;
    std::vector<int> inks;  // of the covered pixels; empty: untouched
    std::vector<int> correctedInks;
  } cases[] = {
      {255, 1.0f, 1.0f, {0, 255, 255, 0}, {0, 255, 255, 0}},
      {128, 1.0f, 1.0f, {0, 128, 128, 0}, {0, 212, 219, 0}},
      {255, 1.0f, 0.0f, {0, 255, 255, 0}, {0, 255, 255, 0}},
      {255, 0.003f, 1.0f, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.coverage) << " " << c.opacity << " " << c.colourAlpha);
    Alpha8Image coverage(4, 4);
    typed_image_test::FillAlpha8(coverage, c.coverage);
    const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, c.colourAlpha);
    CmykImage plain(8, 8);
    CmykaImage inks(8, 8);
    for (int32_t i = 0; i < 64; ++i) {
      plain.PutPixel(Cmyk(0, 0, 0, 0), i % 8, i / 8);
      inks.PutPixel(Cmyka(0, 0, 0, 0, 255), i % 8, i / 8);
    }
    plain.BlendAtPoint(red, &coverage, ZcRect(0, 0, 3, 3), ZcPoint(2, 2), c.opacity, nullptr);
    inks.BlendRectOpacity(red, &coverage, ZcRect(0, 0, 3, 3), ZcPoint(2, 2), c.opacity, nullptr);
    const std::vector<int> clean{0, 0, 0, 0};
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        const bool covered = x >= 2 && x <= 5 && y >= 2 && y <= 5 && !c.inks.empty();
        ZcCmyk32Pixel p;
        plain.GetPixel(p, x, y);
        EXPECT_EQ(Inks(p), covered ? c.inks : clean) << x << ", " << y;
        ZcCmykaBytes q;
        inks.GetPixel(q, x, y);
        std::vector<int> withAlpha = covered ? c.correctedInks : clean;
        withAlpha.push_back(255);
        EXPECT_EQ(Inks(q), withAlpha) << x << ", " << y;
      }
    }
  }
}

// Where the coverage lands: each destination pixel reads the coverage at
// its offset, inside the coverage rectangle only; a subpixel point starts
// at the truncated point and counts positions before the coverage as 0.
TEST(CmykXyDepthBlendTest, CoveragePlacement) {
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);
  auto painted = [](ZcImage& image) {
    std::vector<ZcPoint> out;
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 12; ++x) {
        if (image.GetPixelRgba32(x, y).green != 255) out.push_back(ZcPoint(x, y));
      }
    }
    return out;
  };
  auto paper = [](CmykImage& image) {
    for (int32_t i = 0; i < 144; ++i) image.PutPixel(Cmyk(0, 0, 0, 0), i % 12, i / 12);
  };
  // Two marks of a 10 x 10 coverage at (-3, -2).
  Alpha8Image marks(10, 10);
  typed_image_test::FillAlpha8(marks, 0);
  marks.PutPixel(ZcAlpha8Pixel{255}, 3, 2);
  marks.PutPixel(ZcAlpha8Pixel{255}, 9, 9);
  CmykImage marked(12, 12);
  paper(marked);
  marked.BlendAtPoint(red, &marks, ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), 1.0f, nullptr);
  EXPECT_EQ(painted(marked), (std::vector<ZcPoint>{ZcPoint(0, 0), ZcPoint(6, 7)}));

  Alpha8Image full(10, 10);
  typed_image_test::FillAlpha8(full, 255);
  CmykImage part(12, 12);
  paper(part);
  part.BlendAtPoint(red, &full, ZcRect(2, 2, 5, 5), ZcPoint(-1, 0), 1.0f, nullptr);
  std::vector<ZcPoint> expected;
  for (int32_t y = 0; y <= 3; ++y) {
    for (int32_t x = 0; x <= 2; ++x) expected.push_back(ZcPoint(x, y));
  }
  EXPECT_EQ(painted(part), expected);

  Alpha8Image four(4, 4);
  typed_image_test::FillAlpha8(four, 255);
  CmykImage sub(12, 12);
  paper(sub);
  sub.BlendAtSubpixel(red, &four, ZcRect(0, 0, 3, 3), ZcDPoint2d(2.5, 2.0), 1.0f, nullptr);
  expected.clear();
  for (int32_t y = 2; y <= 5; ++y) {
    for (int32_t x = 3; x <= 5; ++x) expected.push_back(ZcPoint(x, y));
  }
  EXPECT_EQ(painted(sub), expected);
  // The float path counts them as 0 too.
  XyFloatsImage vectors(8, 8);
  for (int32_t i = 0; i < 64; ++i) vectors.PutPixel(ZcXyFloats(10.0f, 20.0f), i % 8, i / 8);
  vectors.BlendAtSubpixel(ZcRgbaFloats(0.5f, 0.25f, 0.0f, 1.0f), &four, ZcRect(0, 0, 3, 3), ZcDPoint2d(2.5, 2.0),
                          1.0f, nullptr);
  EXPECT_EQ(Vector(vectors, 2, 3).x, 10.0f);
  EXPECT_EQ(Vector(vectors, 3, 3).x, 0.5f);
}

// XY and depth take the float path: the colour's alpha times coverage and
// opacity, nothing below an effective 0.001; BlendRectOpacity takes its
// alpha from the coverage alone.
TEST(CmykXyDepthBlendTest, ColourThroughCoverageOntoVectorsAndDepths) {
  Alpha8Image full(1, 1);
  typed_image_test::FillAlpha8(full, 255);
  Alpha8Image none(1, 1);
  typed_image_test::FillAlpha8(none, 0);
  const struct {
    const char* name;
    ZcImage* coverage;
    float colourAlpha;
    bool rectOpacity;
    float x, y;
  } cases[] = {
      {"full", &full, 1.0f, false, 0.5f, 0.25f},
      {"no coverage", &none, 1.0f, false, 10.0f, 20.0f},
      {"colour alpha 0", &full, 0.0f, false, 10.0f, 20.0f},
      {"below 0.001", &full, 0.0009f, false, 10.0f, 20.0f},
      {"rectangle, colour alpha 0", &full, 0.0f, true, 0.5f, 0.25f},
      {"rectangle, no coverage", &none, 1.0f, true, 10.0f, 20.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XyFloatsImage xy(1, 1);
    xy.PutPixel(ZcXyFloats(10.0f, 20.0f), 0, 0);
    const ZcRgbaFloats colour(0.5f, 0.25f, 0.0f, c.colourAlpha);
    if (c.rectOpacity) {
      xy.BlendRectOpacity(colour, c.coverage, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
    } else {
      xy.BlendAtPoint(colour, c.coverage, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
    }
    EXPECT_EQ(Vector(xy, 0, 0).x, c.x);
    EXPECT_EQ(Vector(xy, 0, 0).y, c.y);
  }
  DepthImage depth(1, 1);
  depth.PutPixel(ZcDepthFloat{0.5f}, 0, 0);
  depth.BlendAtPoint(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), &full, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  ZcDepthFloat d;
  depth.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 1.0f);
  XyFixedImage fixed(1, 1);
  fixed.BlendAtPoint(ZcRgbaFloats(0.5f, 0.25f, 0.75f, 1.0f), &full, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  ZcXyFixed f;
  fixed.GetPixel(f, 0, 0);
  EXPECT_NEAR(f.Vector().x, 0.5f, 1.0f / 128);
  EXPECT_NEAR(f.Vector().y, 0.75f, 1.0f / 128);
}

}  // namespace
