// Rectangle copy, resampling, pixel mixing, swapping and the lifecycle of
// the CMYK, XY and depth images and the depth map: which path a pair of
// images takes (native bytes for one class, 8-bit values for the byte CMYK
// types, floats for the wider ones), the placement rules over all seven
// classes, and the buffer reuse of Resize.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcDepthMap.h"
#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using typed_image_test::Bgra;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using CmykImage = ZcTypedImage<ZcCmyk32Pixel>;
using CmykaImage = ZcTypedImage<ZcCmykaBytes>;
using Cm64Image = ZcTypedImage<ZcCmyk64>;
using XyFloatsImage = ZcTypedImage<ZcXyFloats>;
using DepthImage = ZcTypedImage<ZcDepthFloat>;

struct Maker {
  const char* name;
  std::function<ZcImage*(int32_t, int32_t)> make;
};

template <typename Image>
Maker Make(const char* name) {
  return Maker{name, [](int32_t w, int32_t h) -> ZcImage* { return new Image(w, h); }};
}

// The seven classes.
const std::vector<Maker>& Classes() {
  static const std::vector<Maker> classes = {
      Make<CmykImage>("Cmyk32"),          Make<CmykaImage>("Cmyka"),         Make<Cm64Image>("Cmyk64"),
      Make<ZcTypedImage<ZcXyFixed>>("XyFixed"), Make<XyFloatsImage>("XyFloats"), Make<DepthImage>("Depth"),
      Make<ZcDepthMap>("DepthMap"),
  };
  return classes;
}

std::vector<uint8_t> PixelBytes(ZcImage& image, int32_t x, int32_t y) {
  const int32_t size = image.GetBytesPerPixel();
  const auto* at = static_cast<const uint8_t*>(image.GetRowPointer(y)) + static_cast<int64_t>(x) * size;
  return std::vector<uint8_t>(at, at + size);
}

// Bytes that differ from pixel to pixel, the padding included; `seed`
// tells images apart. Floats get small whole values, so no not-a-number
// travels through a conversion.
void Scribble(ZcImage& image, uint8_t seed) {
  const ZcPoint size = image.GetSizePoint();
  const int32_t bytes = image.GetRowBytes();
  for (int32_t y = 0; y < size.y; ++y) {
    auto* row = static_cast<uint8_t*>(image.GetRowPointer(y));
    for (int32_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(seed + 7 * y + 3 * i);
    if (image.GetBitsPerChannel() == 32) {
      for (int32_t i = 0; i < bytes / 4; ++i) {
        const float value = static_cast<float>((seed + 13 * y + i) % 200);
        std::memcpy(row + 4 * i, &value, 4);
      }
    }
  }
}

TEST(CmykXyDepthCopyTest, CopyRectPlacementPerClass) {
  for (const Maker& maker : Classes()) {
    SCOPED_TRACE(maker.name);
    ZcPtr<ZcImage> source = ZcPtr<ZcImage>::Adopt(maker.make(10, 10));
    ZcPtr<ZcImage> target = ZcPtr<ZcImage>::Adopt(maker.make(10, 10));
    Scribble(*source, 1);
    Scribble(*target, 100);
    ZcPtr<ZcImage> before = ZcPtr<ZcImage>::Adopt(target->CloneImage(true, 0, 0));

    // A point above and left of the image: (0, 0)-(6, 7) from (3, 2)-(9, 9).
    target->CopyRect(*source, ZcRect(0, 0, 9, 9), ZcPoint(-3, -2), nullptr);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        const bool copied = x <= 6 && y <= 7;
        EXPECT_EQ(PixelBytes(*target, x, y), copied ? PixelBytes(*source, x + 3, y + 2) : PixelBytes(*before, x, y))
            << x << "," << y;
      }
    }

    // A source left of 0: the columns without source stay.
    Scribble(*target, 100);
    target->CopyRect(*source, ZcRect(-5, 0, 4, 0), ZcPoint(0, 0), nullptr);
    for (int32_t x = 0; x < 10; ++x) {
      EXPECT_EQ(PixelBytes(*target, x, 0), x < 5 ? PixelBytes(*before, x, 0) : PixelBytes(*source, x - 5, 0)) << x;
    }

    // A clip that misses changes nothing.
    Scribble(*target, 100);
    const ZcRect away(20, 20, 30, 30);
    target->CopyRect(*source, ZcRect(0, 0, 9, 9), ZcPoint(0, 0), &away);
    EXPECT_EQ(PixelBytes(*target, 0, 0), PixelBytes(*before, 0, 0));

    // The in-place crop: a copy within one image toward the origin.
    Scribble(*target, 100);
    target->CopyRect(*target, ZcRect(2, 2, 9, 9), ZcPoint(0, 0), nullptr);
    EXPECT_EQ(PixelBytes(*target, 0, 0), PixelBytes(*before, 2, 2));
    EXPECT_EQ(PixelBytes(*target, 7, 7), PixelBytes(*before, 9, 9));
  }
}

TEST(CmykXyDepthCopyTest, WholeBufferAndRowCopies) {
  // Equal row bytes: the whole buffer moves, padding included (five-byte
  // pixels, three to a row, leave one byte of padding).
  CmykaImage source(3, 2);
  CmykaImage target(3, 2);
  Scribble(source, 1);
  Scribble(target, 100);
  target.CopyRect(source, ZcRect(0, 0, 2, 1), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(std::memcmp(target.pixels, source.pixels, 32), 0);

  // Unequal row bytes: row by row, the target's padding untouched.
  std::vector<uint8_t> buffer(2 * 20, 0xEE);
  CmykaImage wide(3, 2, 20, buffer.data());
  wide.CopyRect(source, ZcRect(0, 0, 2, 1), ZcPoint(0, 0), nullptr);
  for (int32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(std::memcmp(buffer.data() + 20 * y, static_cast<uint8_t*>(source.GetRowPointer(y)), 15), 0);
    for (int32_t i = 15; i < 20; ++i) EXPECT_EQ(buffer[20 * y + i], 0xEE) << i;
  }
}

TEST(CmykXyDepthCopyTest, CrossClassPaths) {
  Rgba32Image colour(2, 1);
  colour.PutPixelRgba32(Bgra(0, 0, 255, 128), 0, 0);
  colour.PutPixelRgba32(Bgra(100, 100, 100, 255), 1, 0);
  CmykaImage cmyka(2, 1);
  CmykImage cmyk(2, 1);
  cmyka.CopyRect(colour, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), nullptr);
  cmyk.CopyRect(colour, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), nullptr);
  EXPECT_EQ(PixelBytes(cmyka, 0, 0), (std::vector<uint8_t>{0, 255, 255, 0, 128}));
  EXPECT_EQ(PixelBytes(cmyk, 0, 0), (std::vector<uint8_t>{0, 255, 255, 0}));
  // Grey 100 is black alone: 213, whose table takes 155 of the light.
  EXPECT_EQ(PixelBytes(cmyk, 1, 0), (std::vector<uint8_t>{0, 0, 0, 213}));
  EXPECT_EQ(CmykBlackTable[213], 155);

  // CMYKA into CMYK: re-derived through the colour, black the least ink.
  ZcCmykaBytes ink;
  ink.c = 200;
  ink.m = 100;
  ink.y = 150;
  ink.k = 0;
  ink.a = 255;
  cmyka.PutPixel(ink, 0, 0);
  cmyk.CopyRect(cmyka, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  ZcCmyk32Pixel derived;
  derived.FromRgba32(cmyka.GetPixelRgba32(0, 0));
  EXPECT_EQ(PixelBytes(cmyk, 0, 0), (std::vector<uint8_t>{derived.c, derived.m, derived.y, derived.k}));
  EXPECT_NE(derived.k, 0);

  // A depth map and a plain depth image are not one type: depths pass
  // through floats and return as (d + d + d) times the float nearest 1/3.
  ZcDepthMap map(1, 1);
  DepthImage plain(1, 1);
  map.PutPixel(ZcDepthFloat{0.7f}, 0, 0);
  plain.CopyRect(map, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  ZcDepthFloat d;
  plain.GetPixel(d, 0, 0);
  EXPECT_EQ(d.depth, static_cast<float>(3.0 * static_cast<double>(0.7f) * static_cast<double>(1.0f / 3.0f)));

  // 64-bit CMYK from 32-bit CMYK: through floats.
  Cm64Image wide(1, 1);
  CmykImage narrow(1, 1);
  narrow.PutPixelRgba32(Bgra(0, 0, 255, 255), 0, 0);
  wide.CopyRect(narrow, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), nullptr);
  ZcCmyk64 expected;
  expected.FromRgbaFloats(narrow.GetPixelRgbaFloats(0, 0));
  EXPECT_EQ(PixelBytes(wide, 0, 0), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&expected),
                                                        reinterpret_cast<const uint8_t*>(&expected) + 8));
}

// Columns of a one-row source: pixel x holds x in its first channel.
template <typename Image>
void NumberColumns(Image& image) {
  for (int32_t x = 0; x < image.GetSizePoint().x; ++x) {
    image.PutPixelRgba32(Bgra(static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * x), static_cast<uint8_t>(2 * x),
                              255),
                         x, 0);
  }
}

TEST(CmykXyDepthCopyTest, NearestResamplingPicksColumns) {
  XyFloatsImage source(10, 1);
  NumberColumns(source);
  const struct {
    int32_t width;
    std::vector<float> xs;
  } cases[] = {{5, {0, 4, 8, 12, 18}}, {2, {0, 18}}};
  for (const auto& c : cases) {
    XyFloatsImage target(c.width, 1);
    target.ResampleRect(source, ZcRect(0, 0, 9, 0), ZcRect(0, 0, c.width - 1, 0), 0, nullptr);
    for (int32_t x = 0; x < c.width; ++x) {
      ZcXyFloats v;
      target.GetPixel(v, x, 0);
      EXPECT_EQ(v.x, c.xs[static_cast<size_t>(x)]) << c.width << ":" << x;
    }
  }
  // Mode 0 between two images of one class keeps all 16 bits.
  Cm64Image wide(2, 1);
  ZcCmyk64 ink;
  ink.c = 0x1234;
  ink.m = 0x0001;
  ink.y = 0xFFFE;
  ink.k = 0x8081;
  wide.PutPixel(ink, 1, 0);
  Cm64Image enlarged(4, 1);
  enlarged.ResampleRect(wide, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 0, nullptr);
  EXPECT_EQ(PixelBytes(enlarged, 3, 0), PixelBytes(wide, 1, 0));
}

TEST(CmykXyDepthCopyTest, BoxMeanGoesThroughBytes) {
  // 9 columns into 3: boxes 0..3, 4..7 and 8; XY comes back in whole numbers.
  XyFloatsImage source(9, 1);
  NumberColumns(source);
  XyFloatsImage target(3, 1);
  target.ResampleRect(source, ZcRect(0, 0, 8, 0), ZcRect(0, 0, 2, 0), 5, nullptr);
  const float expected[] = {3.0f, 11.0f, 16.0f};
  for (int32_t x = 0; x < 3; ++x) {
    ZcXyFloats v;
    target.GetPixel(v, x, 0);
    EXPECT_EQ(v.x, expected[x]) << x;
    EXPECT_EQ(v.y, expected[x]) << x;
  }
  // A box past the source's edge leaves its pixel.
  DepthImage depths(4, 1);
  depths.PutPixel(ZcDepthFloat{0.25f}, 3, 0);
  DepthImage one(1, 1);
  depths.ResampleRect(one, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 5, nullptr);
  ZcDepthFloat d;
  depths.GetPixel(d, 3, 0);
  EXPECT_EQ(d.depth, 0.25f);
}

TEST(CmykXyDepthCopyTest, MixingAndSwapping) {
  // XY floats take red and green of a colour image as x and y.
  Rgba32Image colour(10, 3);
  colour.Clear();
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 10; ++x) colour.PutPixelRgba32(Bgra(0, 10, 200, 255), x, y);
  }
  XyFloatsImage vectors(4, 8);
  vectors.Clear();
  vectors.CopyPixelsFrom(colour, 0.0f);
  ZcXyFloats v;
  vectors.GetPixel(v, 0, 0);
  EXPECT_EQ(v.x, 0.0f);
  vectors.CopyPixelsFrom(colour, 1.0f);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      vectors.GetPixel(v, x, y);
      EXPECT_EQ(v.x, y < 3 ? 200.0f : 0.0f) << x << "," << y;
      EXPECT_EQ(v.y, y < 3 ? 10.0f : 0.0f) << x << "," << y;
    }
  }

  // Swapping with itself changes nothing; two CMYKA images swap five bytes.
  CmykaImage a(2, 1);
  CmykaImage b(2, 1);
  Scribble(a, 1);
  Scribble(b, 100);
  const std::vector<uint8_t> a0 = PixelBytes(a, 0, 0);
  const std::vector<uint8_t> b1 = PixelBytes(b, 1, 0);
  a.SwapRect(a, ZcPoint(0, 0), ZcRect(0, 0, 1, 0));
  EXPECT_EQ(PixelBytes(a, 0, 0), a0);
  a.SwapRect(b, ZcPoint(1, 0), ZcRect(0, 0, 0, 0));
  EXPECT_EQ(PixelBytes(a, 0, 0), b1);
  EXPECT_EQ(PixelBytes(b, 1, 0), a0);

  // CMYK has no alpha: the colour image receives opaque pixels.
  CmykImage cmyk(1, 1);
  Rgba32Image other(1, 1);
  cmyk.PutPixelRgba32(Bgra(0, 0, 255, 255), 0, 0);
  other.PutPixelRgba32(Bgra(1, 2, 3, 4), 0, 0);
  cmyk.SwapRect(other, ZcPoint(0, 0), ZcRect(0, 0, 0, 0));
  EXPECT_EQ(other.GetPixelRgba32(0, 0).alpha, 255);
  EXPECT_EQ(other.GetPixelRgba32(0, 0).red, 255);
}

TEST(CmykXyDepthCopyTest, ResizeReusesItsMargin) {
  ZcShellCapture shell;
  CmykaImage image(10, 10);
  EXPECT_EQ(image.GetRowBytes(), 52);
  EXPECT_EQ(image.bufferSize, 520);
  Scribble(image, 1);
  const std::vector<uint8_t> corner = PixelBytes(image, 9, 9);
  const ZcRgbaFloats red(1.0f, 0.0f, 0.0f, 1.0f);

  // Growth takes a new buffer a tenth larger than needed...
  image.Resize(10, 11, true, 9, red);
  EXPECT_EQ(image.bufferSize, 629);
  EXPECT_EQ(PixelBytes(image, 9, 9), corner);
  EXPECT_EQ(PixelBytes(image, 4, 10), (std::vector<uint8_t>{0, 255, 255, 0, 255}));
  EXPECT_EQ(image.GetRegion(), ZcRect(0, 0, 9, 10));
  // ...which the next growth uses in place, painting only the new row.
  uint8_t* const kept = image.pixels;
  image.PutPixelRgba32(Bgra(1, 2, 3, 4), 0, 10);
  const std::vector<uint8_t> row10 = PixelBytes(image, 0, 10);
  image.Resize(10, 12, true, 9, ZcRgbaFloats(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(image.pixels, kept);
  EXPECT_EQ(PixelBytes(image, 0, 10), row10);
  EXPECT_EQ(PixelBytes(image, 0, 11), (std::vector<uint8_t>{255, 255, 0, 0, 255}));
  // Past the margin: a new buffer.
  image.Resize(10, 13, true, 9, red);
  EXPECT_NE(image.pixels, nullptr);
  EXPECT_EQ(image.bufferSize, 743);
  EXPECT_EQ(PixelBytes(image, 9, 9), corner);
  // Narrower with the content: in place, the rows as long as before.
  const std::vector<uint8_t> inside = PixelBytes(image, 6, 9);
  image.Resize(7, 10, true, 9, red);
  EXPECT_EQ(image.GetRowBytes(), 52);
  EXPECT_EQ(PixelBytes(image, 6, 9), inside);
  // Without it: the rows of the new width.
  image.Resize(5, 10, false, 9, red);
  EXPECT_EQ(image.GetRowBytes(), 28);
  // Sizes below 1 become 1.
  image.Resize(0, -5, false, 0, red);
  EXPECT_EQ(image.GetSizePoint(), ZcPoint(1, 1));
  EXPECT_TRUE(shell.Shown().empty());

  // 64-bit CMYK twice as wide keeps its pixels where they were.
  Cm64Image wide(10, 10);
  Scribble(wide, 5);
  ZcPtr<ZcImage> before = ZcPtr<ZcImage>::Adopt(wide.CloneImage(true, 0, 0));
  wide.Resize(20, 10, true, 9, red);
  EXPECT_EQ(wide.GetSizePoint(), ZcPoint(20, 10));
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(PixelBytes(wide, x, y), PixelBytes(*before, x, y)) << x << "," << y;
  }
}

// The first channel of each column of a one-row XY float image.
std::vector<float> Xs(XyFloatsImage& image) {
  std::vector<float> xs;
  for (int32_t x = 0; x < image.GetSizePoint().x; ++x) {
    ZcXyFloats v;
    image.GetPixel(v, x, 0);
    xs.push_back(v.x);
  }
  return xs;
}

TEST(CmykXyDepthCopyTest, ResamplingEdgesAndDirections) {
  XyFloatsImage source(10, 1);
  NumberColumns(source);  // x = 2 * column
  const struct {
    const char* name;
    ZcRect from;
    int32_t width;
    uint8_t mode;
    std::vector<float> xs;
  } cases[] = {
      {"2 into 10", ZcRect(0, 0, 1, 0), 10, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {"one destination column", ZcRect(3, 0, 9, 0), 1, 0, {6}},
      {"one destination column, bilinear", ZcRect(3, 0, 9, 0), 1, 1, {6}},
      {"one source column", ZcRect(4, 0, 4, 0), 3, 0, {8, 8, 8}},
      {"one source column, box", ZcRect(4, 0, 4, 0), 3, 5, {8, 8, 8}},
      {"enlarging box", ZcRect(0, 0, 1, 0), 4, 5, {0, 0, 0, 2}},
      {"mirrored", ZcRect(9, 0, 0, 0), 5, 0, {18, 14, 10, 6, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XyFloatsImage target(c.width, 1);
    target.Clear();
    target.ResampleRect(source, c.from, ZcRect(0, 0, c.width - 1, 0), c.mode, nullptr);
    EXPECT_EQ(Xs(target), c.xs);
  }

  // The precise form rounds its right edge up and starts a negative left
  // edge at column 0.
  XyFloatsImage wide(12, 1);
  wide.Clear();
  ZcDRect from;
  from.FromRect(ZcRect(1, 0, 1, 0));
  ZcDRect to;
  to.FromRect(ZcRect(0, 0, 9, 0));
  to.left = -0.5;
  to.right = 9.5;
  wide.ResampleRectPrecise(source, from, to, 0, nullptr);
  EXPECT_EQ(Xs(wide), (std::vector<float>{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}));
}

TEST(CmykXyDepthCopyTest, BilinearFromColourAndRowsOutsideTheSource) {
  // From a 24-bit colour: XY floats take red and green, depth the channel
  // mean.
  ZcTypedImage<ZcRgb24Pixel> colour(4, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) colour.PutPixelRgb24(typed_image_test::Bgr(30, 20, 10), x, y);
  }
  XyFloatsImage vectors(2, 2);
  vectors.ResampleRect(colour, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 1, 1), 1, nullptr);
  ZcXyFloats v;
  vectors.GetPixel(v, 1, 1);
  EXPECT_EQ(v.x, 10.0f);
  EXPECT_EQ(v.y, 20.0f);
  DepthImage depth(2, 2);
  depth.ResampleRect(colour, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 1, 1), 1, nullptr);
  ZcDepthFloat d;
  depth.GetPixel(d, 1, 1);
  EXPECT_FLOAT_EQ(d.depth, 60.0f / 765.0f);

  // Source rows above the source: the integer form leaves them, the precise
  // form repeats row 0.
  DepthImage source(4, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) source.PutPixel(ZcDepthFloat{0.5f}, x, y);
  }
  DepthImage plain(2, 11);
  DepthImage precise(2, 11);
  for (int32_t y = 0; y < 11; ++y) {
    for (int32_t x = 0; x < 2; ++x) {
      plain.PutPixel(ZcDepthFloat{0.9f}, x, y);
      precise.PutPixel(ZcDepthFloat{0.9f}, x, y);
    }
  }
  plain.ResampleRect(source, ZcRect(0, -2, 3, 3), ZcRect(0, 0, 1, 10), 1, nullptr);
  ZcDRect from;
  from.FromRect(ZcRect(0, -2, 3, 3));
  ZcDRect to;
  to.FromRect(ZcRect(0, 0, 1, 10));
  precise.ResampleRectPrecise(source, from, to, 1, nullptr);
  plain.GetPixel(d, 0, 0);
  EXPECT_EQ(d.depth, 0.9f);
  plain.GetPixel(d, 0, 10);
  EXPECT_EQ(d.depth, 0.5f);
  precise.GetPixel(d, 0, 0);
  EXPECT_EQ(d.depth, 0.5f);
}

TEST(CmykXyDepthCopyTest, ResizeByRegionAndByScaling) {
  ZcShellCapture shell;
  // A region short of the edges: the growth paints only inside it, the old
  // picture comes over, the new strip holds the new buffer's zero bytes.
  CmykaImage image(10, 10);
  Scribble(image, 1);
  const std::vector<uint8_t> corner = PixelBytes(image, 9, 9);
  image.SetRegion(ZcRect(2, 2, 5, 5));
  image.Resize(10, 11, true, 9, ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(PixelBytes(image, 9, 9), corner);
  EXPECT_EQ(PixelBytes(image, 3, 10), (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(image.GetRegion(), ZcRect(0, 0, 9, 10));

  // Any other mode scales the whole picture into a new buffer, even when
  // the old one would hold it.
  CmykaImage flat(10, 10);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) flat.PutPixelRgba32(Bgra(10, 20, 30, 255), x, y);
  }
  // Bilinear scaling reads floats, so the inks are re-derived from them.
  ZcCmykaBytes scaled;
  scaled.FromRgbaFloats(flat.GetPixelRgbaFloats(0, 0));
  const std::vector<uint8_t> colour = {scaled.c, scaled.m, scaled.y, scaled.k, scaled.a};
  flat.Resize(5, 5, true, 1, ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_EQ(flat.bufferSize, 154);  // trunc(5 x 1.1 x 28)
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(PixelBytes(flat, x, y), colour) << x << "," << y;
  }
  EXPECT_TRUE(shell.Shown().empty());
}

TEST(CmykXyDepthCopyTest, WideCmykValidityAndClones) {
  Cm64Image image(4, 3);
  Scribble(image, 9);
  ZcString text("untouched");
  EXPECT_TRUE(image.CheckValid(text));
  EXPECT_EQ(text.Std(), "untouched");
  image.SetTitle(ZcString("title"));
  image.SetDescription(ZcString("description"));
  image.SetRegion(ZcRect(1, 1, 2, 2));

  ZcPtr<ZcImage> bare = ZcPtr<ZcImage>::Adopt(image.CloneImage(false, 0, 0));
  ASSERT_NE(bare.Get(), nullptr);
  EXPECT_TRUE(bare->GetTitle().IsEmpty());
  EXPECT_EQ(bare->GetDescription().Std(), "description");
  EXPECT_EQ(bare->GetRegion(), ZcRect(0, 0, 3, 2));

  ZcPtr<ZcImage> twice = ZcPtr<ZcImage>::Adopt(image.CloneImage(true, 8, 6));
  ASSERT_NE(twice.Get(), nullptr);
  EXPECT_EQ(twice->GetTitle().Std(), "title");
  EXPECT_EQ(twice->GetRegion(), ZcRect(0, 0, 7, 5));
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelBytes(*twice, x, y), PixelBytes(image, x, y)) << x << "," << y;
  }
  ZcPtr<ZcImage> duplicate = ZcPtr<ZcImage>::Adopt(image.DuplicateOffscreen());
  ASSERT_NE(duplicate.Get(), nullptr);
  EXPECT_EQ(duplicate->GetRegion(), ZcRect(1, 1, 2, 2));
}

}  // namespace
