// Compositing into the CMYK, XY and depth images: the same-class rules (CMYK
// inks by their own over rules, vectors added, the nearer depth kept) and
// the exchange with other classes (8-bit values for the byte CMYK types,
// floats for XY and depth).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using CmykImage = ZcTypedImage<ZcCmyk32Pixel>;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using XyFixedImage = ZcTypedImage<ZcXyFixed>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;

ZcCmykaBytes Cmyka(int c, int m, int y, int k, int a) {
  ZcCmykaBytes p;
  p.c = static_cast<uint8_t>(c);
  p.m = static_cast<uint8_t>(m);
  p.y = static_cast<uint8_t>(y);
  p.k = static_cast<uint8_t>(k);
  p.a = static_cast<uint8_t>(a);
  return p;
}
std::vector<int> Inks(const ZcCmykaBytes& p) { return {p.c, p.m, p.y, p.k, p.a}; }
std::vector<int> Inks(const ZcCmyk32Pixel& p) { return {p.c, p.m, p.y, p.k}; }

template <typename P, typename Image>
P At(const Image& image) {
  P p;
  image.GetPixel(p, 0, 0);
  return p;
}

const ZcRect kOne(0, 0, 0, 0);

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
    EXPECT_EQ(Inks(At<ZcCmykaBytes>(target)), c.expected);
  }

  ZcCmyk32Pixel cyan;
  cyan.c = 200;
  CmykImage source(1, 1);
  source.PutPixel(cyan, 0, 0);
  CmykImage target(1, 1);
  target.PutPixel(ZcCmyk32Pixel(), 0, 0);
  target.CompositeImage(&source, kOne, ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_EQ(Inks(At<ZcCmyk32Pixel>(target)), (std::vector<int>{100, 0, 0, 0}));
}

TEST(CmykXyDepthComposeTest, CmykFromColourThroughBytes) {
  // Red at alpha 128 over white paper.
  Rgba32Image red(1, 1);
  red.PutPixelRgba32(Bgra(0, 0, 255, 128), 0, 0);
  CmykImage paper(1, 1);
  paper.PutPixel(ZcCmyk32Pixel(), 0, 0);
  paper.CompositeImage(&red, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Inks(At<ZcCmyk32Pixel>(paper)), (std::vector<int>{0, 128, 128, 0}));

  // Nothing laid over leaves the inks as stored (the 8-bit view would move them).
  Rgba32Image clear(1, 1);
  clear.PutPixelRgba32(Bgra(9, 9, 9, 0), 0, 0);
  CmykaImage inks(1, 1);
  inks.PutPixel(Cmyka(100, 0, 0, 0, 255), 0, 0);
  inks.CompositeImage(&clear, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  inks.CompositeImage(&red, kOne, ZcPoint(0, 0), 0.0f, nullptr);
  EXPECT_EQ(Inks(At<ZcCmykaBytes>(inks)), (std::vector<int>{100, 0, 0, 0, 255}));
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
    const ZcXyFloats v = At<ZcXyFloats>(target);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
  }
  // The fixed form adds through its floats, losing a fraction step.
  XyFixedImage fixedSource(1, 1);
  fixedSource.PutPixel(ZcXyFixed(1, 0, -2, 0), 0, 0);
  XyFixedImage fixedTarget(1, 1);
  fixedTarget.PutPixel(ZcXyFixed(2, 64, 3, 0), 0, 0);
  fixedTarget.CompositeImage(&fixedSource, kOne, ZcPoint(0, 0), 1.0f, nullptr);
  const ZcXyFixed sum = At<ZcXyFixed>(fixedTarget);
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

}  // namespace
