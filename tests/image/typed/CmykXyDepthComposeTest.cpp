// Compositing into the CMYK, XY and depth images: the same-class rules (CMYK
// inks by their own over rules, vectors added, the nearer depth kept) and
// the exchange with other classes (8-bit values for the byte CMYK types,
// floats for XY and depth).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/CmykTestPixels.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using cmyk_test::Cmyk;
using cmyk_test::Cmyka;
using cmyk_test::Inks;
using typed_image_test::Bgra;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using CmykImage = ZcTypedImage<ZcCmyk32Pixel>;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using XyFixedImage = ZcTypedImage<ZcXyFixed>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;
using FloatsImage = ZcTypedImage<ZcRgbaFloats>;
using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;
using Gray8Image = ZcTypedImage<ZcGray8Pixel>;

template <typename P, typename Image>
P FirstPixel(const Image& image) {
  P p;
  image.GetPixel(p, 0, 0);
  return p;
}

const ZcRect kOne(0, 0, 0, 0);

// Where a source rectangle of a 10 x 10 source lands on a 12 x 12 image.
struct Placing {
  ZcRect sourceRect;
  ZcPoint point;
  const ZcRect* clip;
  ZcRect written;  // right < left when nothing is
};
const ZcRect kFarClip(20, 20, 30, 30);
const Placing kPlacings[] = {
    {ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), nullptr, ZcRect(0, 0, 6, 7)},
    {ZcRect(-4, 0, 5, 9), ZcPoint(0, 0), nullptr, ZcRect(4, 0, 9, 9)},
    {ZcRect(-5, 0, 4, 9), ZcPoint(0, 0), nullptr, ZcRect(5, 0, 9, 9)},
    {ZcRect(0, 0, 3, 3), ZcPoint(5, 5), nullptr, ZcRect(5, 5, 8, 8)},
    {ZcRect(0, 0, 9, 9), ZcPoint(5, 5), nullptr, ZcRect(5, 5, 11, 11)},
    {ZcRect(0, 0, 9, 9), ZcPoint(0, 0), &kFarClip, ZcRect(0, 0, -1, -1)},
};

template <typename Image>
class CmykXyDepthPlacementTest : public testing::Test {};
TYPED_TEST_SUITE(CmykXyDepthPlacementTest, typed_image_test::CmykXyDepthImages);

// Every unscaled operation writes exactly the placed area: an opaque white
// source changes every pixel of a cleared image there, and none elsewhere.
TYPED_TEST(CmykXyDepthPlacementTest, OperationsWriteThePlacedArea) {
  Rgba32Image white(10, 10);
  typed_image_test::Fill(white, Bgra(255, 255, 255, 255));
  Alpha8Image mask(10, 10);
  typed_image_test::FillAlpha8(mask, 255);
  const struct {
    const char* name;
    void (*place)(ZcImage& target, ZcImage& source, ZcImage& mask, const Placing& at);
  } operations[] = {
      {"CompositeImage",
       [](ZcImage& t, ZcImage& s, ZcImage&, const Placing& at) {
         t.CompositeImage(&s, at.sourceRect, at.point, 1.0f, at.clip);
       }},
      {"CompositeRect",
       [](ZcImage& t, ZcImage& s, ZcImage&, const Placing& at) {
         t.CompositeRect(s, at.sourceRect, at.point, at.clip);
       }},
      {"CompositeImageMasked",
       [](ZcImage& t, ZcImage& s, ZcImage& m, const Placing& at) {
         t.CompositeImageMasked(&s, &m, at.sourceRect, at.point, 1.0f, at.clip);
       }},
      {"BlendRect of equal spans",
       [](ZcImage& t, ZcImage& s, ZcImage&, const Placing& at) {
         const ZcRect& r = at.sourceRect;
         t.BlendRect(&s, r, ZcRect(at.point.x, at.point.y, at.point.x + r.right - r.left, at.point.y + r.bottom - r.top),
                     1.0f, 1, at.clip);
       }},
  };
  for (const auto& operation : operations) {
    for (const Placing& at : kPlacings) {
      SCOPED_TRACE(testing::Message() << operation.name << " at " << at.point.x << ", " << at.point.y);
      TypeParam target(12, 12);
      target.Clear();
      const auto before = typed_image_test::NativePixels(target);
      operation.place(target, white, mask, at);
      const auto after = typed_image_test::NativePixels(target);
      for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
          const bool inside = x >= at.written.left && x <= at.written.right && y >= at.written.top &&
                              y <= at.written.bottom;
          EXPECT_EQ(before[y * 12 + x] != after[y * 12 + x], inside) << x << ", " << y;
        }
      }
    }
  }
}

// Destination (x, y) takes source (x - dx, y - dy): an XY image stamped
// from a colour whose red and green number the columns and rows.
TEST(CmykXyDepthComposeTest, PixelsComeFromTheirOffset) {
  Rgba32Image numbered(10, 10);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      numbered.PutPixelRgba32(Bgra(0, static_cast<uint8_t>(10 * y), static_cast<uint8_t>(10 * x), 255), x, y);
    }
  }
  XyFloatsImage stamped(12, 12);
  XyFloatsImage composited(12, 12);
  stamped.CompositeRect(numbered, ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), nullptr);
  composited.CompositeImage(&numbered, ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), 1.0f, nullptr);
  for (const ZcPoint& p : {ZcPoint(0, 0), ZcPoint(6, 7), ZcPoint(2, 5)}) {
    ZcXyFloats v;
    stamped.GetPixel(v, p.x, p.y);
    EXPECT_EQ(v.x, 10.0f * static_cast<float>(p.x + 3));
    EXPECT_EQ(v.y, 10.0f * static_cast<float>(p.y + 2));
    composited.GetPixel(v, p.x, p.y);
    EXPECT_FLOAT_EQ(v.x, 10.0f * static_cast<float>(p.x + 3) / 255.0f);
    EXPECT_FLOAT_EQ(v.y, 10.0f * static_cast<float>(p.y + 2) / 255.0f);
  }
}

TEST(CmykXyDepthComposeTest, CmykInksOverInks) {
  const struct {
    ZcCmykaBytes source, target;
    float opacity;
    std::vector<int> expected;
  } cases[] = {
      // Over at full opacity copies all five bytes, a transparent source too.
      {Cmyka(10, 20, 30, 40, 0), Cmyka(200, 0, 0, 0, 255), 1.0f, {10, 20, 30, 40, 0}},
      {Cmyka(200, 0, 0, 0, 255), Cmyka(0, 0, 0, 0, 255), 0.5f, {100, 0, 0, 0, 255}},
      {Cmyka(200, 0, 0, 0, 255), Cmyka(0, 0, 0, 0, 0), 0.5f, {200, 0, 0, 0, 127}},
      {Cmyka(200, 0, 0, 0, 255), Cmyka(50, 60, 70, 80, 255), 0.0f, {50, 60, 70, 80, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    CmykaImage source(1, 1);
    source.PutPixel(c.source, 0, 0);
    CmykaImage target(1, 1);
    target.PutPixel(c.target, 0, 0);
    target.CompositeImage(&source, kOne, ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Inks(FirstPixel<ZcCmykaBytes>(target)), c.expected);
  }

  // Cyan 200 over none: copied from 0.99 on, w = trunc(255 x opacity) below.
  const struct {
    float opacity;
    int cyan;
  } cmykCases[] = {{1.0f, 200}, {0.99f, 200}, {0.98f, 195}, {0.5f, 100}, {0.0f, 0}};
  for (const auto& c : cmykCases) {
    CmykImage source(1, 1);
    source.PutPixel(Cmyk(200, 0, 0, 0), 0, 0);
    CmykImage target(1, 1);
    target.PutPixel(Cmyk(0, 0, 0, 0), 0, 0);
    target.CompositeImage(&source, kOne, ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Inks(FirstPixel<ZcCmyk32Pixel>(target)), (std::vector<int>{c.cyan, 0, 0, 0})) << c.opacity;
  }
}

TEST(CmykXyDepthComposeTest, CmykFromColourThroughBytes) {
  // Red at alpha 128 over white paper.
  Rgba32Image red(1, 1);
  red.PutPixelRgba32(Bgra(0, 0, 255, 128), 0, 0);
  CmykImage paper(1, 1);
  paper.PutPixel(ZcCmyk32Pixel(), 0, 0);
  paper.CompositeImage(&red, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Inks(FirstPixel<ZcCmyk32Pixel>(paper)), (std::vector<int>{0, 128, 128, 0}));

  // Nothing laid over leaves the inks as stored (the 8-bit view would move them).
  Rgba32Image clear(1, 1);
  clear.PutPixelRgba32(Bgra(9, 9, 9, 0), 0, 0);
  CmykaImage inks(1, 1);
  inks.PutPixel(Cmyka(100, 0, 0, 0, 255), 0, 0);
  inks.CompositeImage(&clear, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  inks.CompositeImage(&red, kOne, ZcPoint(0, 0), 0.0f, nullptr);
  EXPECT_EQ(Inks(FirstPixel<ZcCmykaBytes>(inks)), (std::vector<int>{100, 0, 0, 0, 255}));
}

TEST(CmykXyDepthComposeTest, VectorsAdd) {
  const struct {
    float opacity;
    float x, y;
  } cases[] = {{1.0f, 11.5f, 18.0f}, {0.99f, 11.5f, 18.0f}, {0.5f, 10.75f, 19.0f}, {0.0f, 10.0f, 20.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    XyFloatsImage source(1, 1);
    source.PutPixel(ZcXyFloats(1.5f, -2.0f), 0, 0);
    XyFloatsImage target(1, 1);
    target.PutPixel(ZcXyFloats(10.0f, 20.0f), 0, 0);
    target.CompositeImage(&source, kOne, ZcPoint(0, 0), c.opacity, nullptr);
    const ZcXyFloats v = FirstPixel<ZcXyFloats>(target);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
  }
  // The fixed form adds through its floats, losing a fraction step.
  XyFixedImage fixedSource(1, 1);
  fixedSource.PutPixel(ZcXyFixed(1, 0, -2, 0), 0, 0);
  XyFixedImage fixedTarget(1, 1);
  fixedTarget.PutPixel(ZcXyFixed(2, 64, 3, 0), 0, 0);
  fixedTarget.CompositeImage(&fixedSource, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  const ZcXyFixed sum = FirstPixel<ZcXyFixed>(fixedTarget);
  EXPECT_EQ(sum.xi, 3);
  EXPECT_EQ(sum.xf, 63);
  EXPECT_EQ(sum.yi, 1);

  // From another class: a transparent pixel keeps the vector, an opaque
  // one sets x and y from red and green.
  Rgba32Image colour(2, 1);
  colour.PutPixelRgba32(Bgra(0, 64, 128, 0), 0, 0);
  colour.PutPixelRgba32(Bgra(0, 64, 128, 255), 1, 0);
  XyFloatsImage target(2, 1);
  target.PutPixel(ZcXyFloats(7.0f, 8.0f), 0, 0);
  target.PutPixel(ZcXyFloats(7.0f, 8.0f), 1, 0);
  target.CompositeImage(&colour, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 1.0f, nullptr);
  ZcXyFloats v;
  target.GetPixel(v, 0, 0);
  EXPECT_EQ(v.x, 7.0f);
  EXPECT_EQ(v.y, 8.0f);
  target.GetPixel(v, 1, 0);
  EXPECT_FLOAT_EQ(v.x, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(v.y, 64.0f / 255.0f);
}

TEST(CmykXyDepthComposeTest, TheNearerDepthWins) {
  for (const float opacity : {1.0f, 0.5f}) {
    DepthImage near(2, 1);
    DepthImage target(2, 1);
    near.PutPixel(ZcDepthFloat{0.25f}, 0, 0);
    near.PutPixel(ZcDepthFloat{0.75f}, 1, 0);
    target.PutPixel(ZcDepthFloat{0.5f}, 0, 0);
    target.PutPixel(ZcDepthFloat{0.5f}, 1, 0);
    target.CompositeImage(&near, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), opacity, nullptr);
    ZcDepthFloat d;
    target.GetPixel(d, 0, 0);
    EXPECT_EQ(d.depth, 0.25f) << opacity;
    target.GetPixel(d, 1, 0);
    EXPECT_EQ(d.depth, 0.5f) << opacity;
  }
  // The matte limits depths to the colour's.
  DepthImage matte(2, 1);
  matte.PutPixel(ZcDepthFloat{0.5f}, 0, 0);
  matte.PutPixel(ZcDepthFloat{0.2f}, 1, 0);
  matte.MatteRect(ZcRgbaFloats(0.3f, 0.3f, 0.3f, 1.0f), nullptr);
  ZcDepthFloat d;
  matte.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 0.3f);
  matte.GetPixel(d, 1, 0);
  EXPECT_EQ(d.depth, 0.2f);

  // A depth map is another class: its depths come over as floats, opaque.
  ZcDepthMap map(1, 1);
  map.PutPixel(ZcDepthFloat{0.8f}, 0, 0);
  DepthImage plain(1, 1);
  plain.PutPixel(ZcDepthFloat{0.1f}, 0, 0);
  plain.CompositeImage(&map, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  plain.GetPixel(d, 0, 0);
  EXPECT_FLOAT_EQ(d.depth, 0.8f);
}

// CompositeRect stamps every source pixel whose alpha is not 0 by the
// destination's conversion of its 8-bit colour, and leaves the rest.
TEST(CmykXyDepthComposeTest, StampsReplaceWhereAlphaIsNotZero) {
  const ZcRgba32Pixel red128 = Bgra(0, 0, 255, 128);
  const ZcRgba32Pixel red1 = Bgra(0, 0, 255, 1);
  const ZcRgba32Pixel red0 = Bgra(0, 0, 255, 0);
  const struct {
    ZcRgba32Pixel stamp;
    std::vector<int> cmyka;
  } cmykaCases[] = {
      {red128, {0, 255, 255, 0, 128}},
      {red1, {0, 255, 255, 0, 1}},
      {red0, {9, 8, 7, 6, 5}},
  };
  for (const auto& c : cmykaCases) {
    SCOPED_TRACE(static_cast<int>(c.stamp.alpha));
    Rgba32Image source(1, 1);
    source.PutPixelRgba32(c.stamp, 0, 0);
    CmykaImage target(1, 1);
    target.PutPixel(Cmyka(9, 8, 7, 6, 5), 0, 0);
    target.CompositeRect(source, kOne, ZcPoint(0, 0), nullptr);
    EXPECT_EQ(Inks(FirstPixel<ZcCmykaBytes>(target)), c.cmyka);
    CmykImage plain(1, 1);
    plain.PutPixel(Cmyk(9, 8, 7, 6), 0, 0);
    plain.CompositeRect(source, kOne, ZcPoint(0, 0), nullptr);
    const std::vector<int> kept{9, 8, 7, 6};
    const std::vector<int> red{0, 255, 255, 0};
    EXPECT_EQ(Inks(FirstPixel<ZcCmyk32Pixel>(plain)), c.stamp.alpha == 0 ? kept : red);
  }

  // Blue 30, green 20, red 10: XY floats take red and green, XY fixed the
  // four bytes, alpha as the y fraction.
  Rgba32Image colour(1, 1);
  colour.PutPixelRgba32(Bgra(30, 20, 10, 1), 0, 0);
  XyFloatsImage vectors(1, 1);
  vectors.PutPixel(ZcXyFloats(-1.0f, -1.0f), 0, 0);
  vectors.CompositeRect(colour, kOne, ZcPoint(0, 0), nullptr);
  EXPECT_EQ(FirstPixel<ZcXyFloats>(vectors).x, 10.0f);
  EXPECT_EQ(FirstPixel<ZcXyFloats>(vectors).y, 20.0f);
  colour.PutPixelRgba32(Bgra(30, 20, 10, 200), 0, 0);
  XyFixedImage fixed(1, 1);
  fixed.CompositeRect(colour, kOne, ZcPoint(0, 0), nullptr);
  const ZcXyFixed bytes = FirstPixel<ZcXyFixed>(fixed);
  EXPECT_EQ((std::vector<int>{bytes.xi, bytes.xf, bytes.yi, bytes.yf}), (std::vector<int>{10, 20, 30, -56}));

  // Depths: white 1, black 0, at any alpha above 0; a source without alpha
  // overwrites everything.
  const struct {
    ZcRgba32Pixel stamp;
    float depth;
  } depthCases[] = {{Bgra(255, 255, 255, 3), 1.0f}, {Bgra(0, 0, 0, 3), 0.0f}, {Bgra(255, 255, 255, 0), 0.25f}};
  for (const auto& c : depthCases) {
    Rgba32Image source(1, 1);
    source.PutPixelRgba32(c.stamp, 0, 0);
    DepthImage depth(1, 1);
    depth.PutPixel(ZcDepthFloat{0.25f}, 0, 0);
    depth.CompositeRect(source, kOne, ZcPoint(0, 0), nullptr);
    EXPECT_EQ(FirstPixel<ZcDepthFloat>(depth).depth, c.depth);
  }
  ZcTypedImage<ZcRgb24Pixel> noAlpha(3, 3);
  typed_image_test::Fill(noAlpha, Bgra(0, 0, 255, 0));
  CmykImage overwritten(3, 3);
  overwritten.Clear();
  overwritten.CompositeRect(noAlpha, ZcRect(0, 0, 2, 2), ZcPoint(0, 0), nullptr);
  for (int32_t i = 0; i < 9; ++i) {
    ZcCmyk32Pixel p;
    overwritten.GetPixel(p, i % 3, i / 3);
    EXPECT_EQ(Inks(p), (std::vector<int>{0, 255, 255, 0})) << i;
  }
}

template <typename Image>
class CmykXyDepthSwapTest : public testing::Test {};
TYPED_TEST_SUITE(CmykXyDepthSwapTest, typed_image_test::CmykXyDepthImages);

// Images of one class exchange raw pixels: once moves each pair, twice
// puts everything back.
TYPED_TEST(CmykXyDepthSwapTest, SwappingTwiceRestores) {
  TypeParam a(8, 8);
  TypeParam b(9, 9);
  typed_image_test::Scramble(a, 11u);
  typed_image_test::Scramble(b, 12u);
  const auto aBefore = typed_image_test::NativePixels(a);
  const auto bBefore = typed_image_test::NativePixels(b);
  const ZcRect rect(1, 1, 5, 5);
  const ZcPoint point(3, 4);
  a.SwapRect(b, point, rect);
  const auto aAfter = typed_image_test::NativePixels(a);
  EXPECT_EQ(aAfter[1 * 8 + 1], bBefore[4 * 9 + 3]);
  EXPECT_EQ(aAfter[5 * 8 + 5], bBefore[8 * 9 + 7]);
  EXPECT_EQ(aAfter[0], aBefore[0]);
  EXPECT_EQ(typed_image_test::NativePixels(b)[4 * 9 + 3], aBefore[1 * 8 + 1]);
  a.SwapRect(b, point, rect);
  EXPECT_EQ(typed_image_test::NativePixels(a), aBefore);
  EXPECT_EQ(typed_image_test::NativePixels(b), bBefore);
}

TEST(CmykXyDepthComposeTest, SwapAcrossClassesAndWithinOneImage) {
  // A depth map and a plain depth image are two classes: each depth crosses
  // as a grey colour and comes back as the mean of its three channels,
  // which may move it by its last bit.
  const float d = 0.1f;
  const float e = 0.7f;
  ZcDepthMap map(1, 1);
  map.PutPixel(ZcDepthFloat{d}, 0, 0);
  DepthImage plain(1, 1);
  plain.PutPixel(ZcDepthFloat{e}, 0, 0);
  map.SwapRect(plain, ZcPoint(0, 0), kOne);
  EXPECT_FLOAT_EQ(FirstPixel<ZcDepthFloat>(map).depth, e);
  EXPECT_FLOAT_EQ(FirstPixel<ZcDepthFloat>(plain).depth, d);

  // Overlapping rectangles of one image swap pair after pair in row order.
  XyFloatsImage row(4, 1);
  for (int32_t x = 0; x < 4; ++x) row.PutPixel(ZcXyFloats(static_cast<float>(x), 0.0f), x, 0);
  row.SwapRect(row, ZcPoint(1, 0), ZcRect(0, 0, 1, 0));
  std::vector<float> xs;
  for (int32_t x = 0; x < 4; ++x) {
    ZcXyFloats v;
    row.GetPixel(v, x, 0);
    xs.push_back(v.x);
  }
  EXPECT_EQ(xs, (std::vector<float>{1.0f, 2.0f, 0.0f, 3.0f}));
}

template <typename Image>
class CmykXyDepthMaskedTest : public testing::Test {};
TYPED_TEST_SUITE(CmykXyDepthMaskedTest, typed_image_test::CmykXyDepthAndWideCmykImages);

// Without a mask the masked form is CompositeImage; a mask of 0 or an
// opacity of 0 leaves every pixel exactly as it was: the 16-bit inks do
// not move a step, nor the XY fixed pair a fraction step through floats.
TYPED_TEST(CmykXyDepthMaskedTest, NoMaskAndNoWeight) {
  Rgba32Image source(4, 4);
  typed_image_test::Fill(source, Bgra(40, 80, 200, 128));
  TypeParam masked(4, 4);
  TypeParam plain(4, 4);
  typed_image_test::Fill(masked, Bgra(120, 80, 40, 255));
  typed_image_test::Fill(plain, Bgra(120, 80, 40, 255));
  masked.CompositeImageMasked(&source, nullptr, ZcRect(0, 0, 3, 3), ZcPoint(1, 0), 0.5f, nullptr);
  plain.CompositeImage(&source, ZcRect(0, 0, 3, 3), ZcPoint(1, 0), 0.5f, nullptr);
  EXPECT_EQ(typed_image_test::NativePixels(masked), typed_image_test::NativePixels(plain));

  Alpha8Image none(4, 4);
  typed_image_test::FillAlpha8(none, 0);
  Alpha8Image full(4, 4);
  typed_image_test::FillAlpha8(full, 255);
  // A source of the same class at opacity 0 too (white: a depth farther
  // than any, which the nearer-wins rule keeps out at every opacity).
  TypeParam same(4, 4);
  typed_image_test::Fill(same, Bgra(255, 255, 255, 255));
  const auto before = typed_image_test::NativePixels(masked);
  const std::function<void()> steps[] = {
      [&] { masked.CompositeImageMasked(&source, &none, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), 1.0f, nullptr); },
      [&] { masked.CompositeImageMasked(&source, &full, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), 0.0f, nullptr); },
      [&] { masked.CompositeImage(&same, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), 0.0f, nullptr); },
  };
  for (size_t n = 0; n < 3; ++n) {
    steps[n]();
    EXPECT_EQ(typed_image_test::NativePixels(masked), before) << n;
  }
}

// The weight is the mask's alpha times the opacity; the source's own alpha
// does not weigh but is carried into a CMYKA pixel's alpha.
TEST(CmykXyDepthComposeTest, MaskedWeights) {
  Alpha8Image mask128(1, 1);
  typed_image_test::FillAlpha8(mask128, 128);
  Alpha8Image mask255(1, 1);
  typed_image_test::FillAlpha8(mask255, 255);
  Gray8Image grey(1, 1);
  grey.PutPixel(ZcGray8Pixel{0}, 0, 0);
  const struct {
    ZcImage* mask;
    float opacity;
    uint8_t sourceAlpha;
    std::vector<int> cmyka;
  } cases[] = {
      {&mask255, 1.0f, 255, {0, 255, 255, 0, 255}},
      {&mask255, 1.0f, 0, {0, 255, 255, 0, 0}},   // a transparent source replaces too
      {&mask128, 1.0f, 255, {0, 127, 127, 0, 255}},  // halfway, rounded down
      {&mask255, 0.5f, 255, {0, 127, 127, 0, 255}},
      {&grey, 0.5f, 255, {0, 127, 127, 0, 255}},  // no alpha: the opacity alone
      {&grey, 1.0f, 0, {0, 255, 255, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opacity << " " << static_cast<int>(c.sourceAlpha));
    Rgba32Image red(1, 1);
    red.PutPixelRgba32(Bgra(0, 0, 255, c.sourceAlpha), 0, 0);
    CmykaImage inks(1, 1);
    inks.PutPixel(Cmyka(0, 0, 0, 0, 255), 0, 0);
    inks.CompositeImageMasked(&red, c.mask, kOne, ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Inks(FirstPixel<ZcCmykaBytes>(inks)), c.cmyka);
    CmykImage plain(1, 1);
    plain.PutPixel(Cmyk(0, 0, 0, 0), 0, 0);
    plain.CompositeImageMasked(&red, c.mask, kOne, ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Inks(FirstPixel<ZcCmyk32Pixel>(plain)), (std::vector<int>{0, c.cmyka[1], c.cmyka[2], 0}));
  }

  // Floats: t = mask / 255 x opacity. White at 0.5 over depth 0 is 0.5; an
  // XY pixel takes red and green, whatever blue and alpha are.
  FloatsImage white(1, 1);
  white.PutPixel(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f), 0, 0);
  DepthImage depth(1, 1);
  depth.PutPixel(ZcDepthFloat{0.0f}, 0, 0);
  depth.CompositeImageMasked(&white, &mask255, kOne, ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_FLOAT_EQ(FirstPixel<ZcDepthFloat>(depth).depth, 0.5f);
  FloatsImage vector(1, 1);
  vector.PutPixel(ZcRgbaFloats(0.25f, 0.75f, 0.9f, 0.1f), 0, 0);
  XyFloatsImage xy(1, 1);
  xy.PutPixel(ZcXyFloats(10.0f, 20.0f), 0, 0);
  xy.CompositeImageMasked(&vector, &mask255, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(FirstPixel<ZcXyFloats>(xy).x, 0.25f);
  EXPECT_EQ(FirstPixel<ZcXyFloats>(xy).y, 0.75f);
  xy.PutPixel(ZcXyFloats(0.0f, 0.0f), 0, 0);
  xy.CompositeImageMasked(&vector, &mask128, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_FLOAT_EQ(FirstPixel<ZcXyFloats>(xy).x, 0.25f * 0.50196081f);
  EXPECT_FLOAT_EQ(FirstPixel<ZcXyFloats>(xy).y, 0.75f * 0.50196081f);
}

}  // namespace
