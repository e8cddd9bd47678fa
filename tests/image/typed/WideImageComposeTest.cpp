// Compositing, masked compositing and scaled blending into the wide and deep
// typed images (1-bit, 48-bit, 64-bit and float colour, float grey, float and
// 16-bit grey with alpha): each type's own rule between images of its class,
// the exchange form it takes from other sources, and what is left alone
// where nothing is laid over.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgra;
using typed_image_test::Floats;
using typed_image_test::Rgb48;
using typed_image_test::Rgba64;
using typed_image_test::Scramble;
using typed_image_test::Words;

using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;
using Rgba32Image = ZcTypedImage<ZcRgba32Pixel>;
using Gray1Image = ZcTypedImage<ZcGray1Pixel>;
using Rgb48Image = ZcTypedImage<ZcRgb48Pixel>;
using Rgba64Image = ZcTypedImage<ZcRgba64Pixel>;
using FloatImage = ZcTypedImage<ZcRgbaFloats>;
using Gray32Image = ZcTypedImage<ZcGray32Pixel>;
using GrayA64Image = ZcTypedImage<ZcGrayA64Pixel>;
using GrayA32Image = ZcTypedImage<ZcGrayA32Pixel>;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Colours that differ from pixel to pixel; the alphas run through 0, 255
// and values between.
ZcRgba32Pixel PatternAt(int32_t x, int32_t y, int32_t salt) {
  const int32_t n = x * 7 + y * 13 + salt;
  return Bgra(static_cast<uint8_t>(n * 3), static_cast<uint8_t>(n * 5 + 1), static_cast<uint8_t>(n * 11),
              static_cast<uint8_t>(n % 5 == 0 ? 0 : (n % 5 == 1 ? 255 : n * 37)));
}

void Paint(ZcImage& image, int32_t salt, bool opaque = false) {
  const ZcPoint size = image.GetSizePoint();
  for (int32_t y = 0; y < size.y; ++y) {
    for (int32_t x = 0; x < size.x; ++x) {
      ZcRgba32Pixel p = PatternAt(x, y, salt);
      if (opaque) p.alpha = 255;
      image.PutPixelRgba32(p, x, y);
    }
  }
}

template <typename P>
std::vector<uint8_t> Memory(const ZcTypedImage<P>& image) {
  return std::vector<uint8_t>(image.pixels, image.pixels + image.bufferSize);
}

template <typename P>
bool SameComposed(const P& a, const P& b) {
  return std::memcmp(&a, &b, sizeof(P)) == 0;
}

ZcRgbaFloats Rgba(float red, float green, float blue, float alpha) { return ZcRgbaFloats(red, green, blue, alpha); }

template <typename P>
class WideComposeTest : public testing::Test {};
using WideAndDeepTypes = testing::Types<ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel, ZcRgbaFloats, ZcGray32Pixel,
                                        ZcGrayA64Pixel, ZcGrayA32Pixel>;
TYPED_TEST_SUITE(WideComposeTest, WideAndDeepTypes);

// The operations that lay something over this image, each given the image,
// a source of its own class, an Rgba32 source, an Alpha8 mask (all 6 x 4)
// and the opacity.
struct LayOver {
  const char* name;
  std::function<void(ZcImage& target, ZcImage& same, ZcImage& other, ZcImage& mask, float opacity)> run;
};

const ZcRect kAll(0, 0, 5, 3);
const ZcRect kCorner(0, 0, 2, 1);  // blended up to kAll

const LayOver kLayOvers[] = {
    {"CompositeImage, same class",
     [](ZcImage& t, ZcImage& s, ZcImage&, ZcImage&, float o) { t.CompositeImage(&s, kAll, ZcPoint(0, 0), o, nullptr); }},
    {"CompositeImage, Rgba32 source",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage&, float o) { t.CompositeImage(&s, kAll, ZcPoint(0, 0), o, nullptr); }},
    {"CompositeImageMasked",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage& m, float o) {
       t.CompositeImageMasked(&s, &m, kAll, ZcPoint(0, 0), o, nullptr);
     }},
    {"BlendRect nearest, same class",
     [](ZcImage& t, ZcImage& s, ZcImage&, ZcImage&, float o) { t.BlendRect(&s, kCorner, kAll, o, 0, nullptr); }},
    {"BlendRect nearest",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage&, float o) { t.BlendRect(&s, kCorner, kAll, o, 0, nullptr); }},
    {"BlendRect bilinear",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage&, float o) { t.BlendRect(&s, kCorner, kAll, o, 1, nullptr); }},
    {"BlendRect kernel",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage&, float o) { t.BlendRect(&s, kCorner, kAll, o, 2, nullptr); }},
    {"BlendRect box",
     [](ZcImage& t, ZcImage&, ZcImage& s, ZcImage&, float o) { t.BlendRect(&s, kCorner, kAll, o, 5, nullptr); }},
    {"BlendAtPoint",
     [](ZcImage& t, ZcImage&, ZcImage&, ZcImage& m, float o) {
       t.BlendAtPoint(Rgba(0.2f, 0.9f, 0.5f, 0.8f), &m, kAll, ZcPoint(0, 0), o, nullptr);
     }},
    {"BlendAtSubpixel",
     [](ZcImage& t, ZcImage&, ZcImage&, ZcImage& m, float o) {
       t.BlendAtSubpixel(Rgba(0.2f, 0.9f, 0.5f, 0.8f), &m, kAll, ZcDPoint2d(0.5, 0.25), o, nullptr);
     }},
    {"BlendRectOpacity",
     [](ZcImage& t, ZcImage&, ZcImage&, ZcImage& m, float o) {
       t.BlendRectOpacity(Rgba(0.2f, 0.9f, 0.5f, 0.8f), &m, kAll, ZcPoint(0, 0), o, nullptr);
     }},
};

// Opacities are limited to 0..1 before anything else: beyond 1 the 16-bit
// weights wrapped and the float mixes overshot. Not a number counts as 0.
template <typename P>
void ExpectOpacitiesLimited() {
  using Image = ZcTypedImage<P>;
  Image same(6, 4);
  Paint(same, 3);
  Rgba32Image other(6, 4);
  Paint(other, 5);
  Alpha8Image mask(6, 4);
  Paint(mask, 9);
  const struct {
    float given;
    float limit;
  } pairs[] = {{1.5f, 1.0f}, {std::numeric_limits<float>::infinity(), 1.0f}, {kNaN, 0.0f}, {-2.0f, 0.0f}};
  for (const LayOver& op : kLayOvers) {
    for (const auto& pair : pairs) {
      Image given(6, 4);
      Paint(given, 7);
      Image limit(6, 4);
      Paint(limit, 7);
      op.run(given, same, other, mask, pair.given);
      op.run(limit, same, other, mask, pair.limit);
      EXPECT_EQ(Memory(given), Memory(limit)) << op.name << " at " << pair.given;
    }
  }
}

TYPED_TEST(WideComposeTest, OpacitiesAreLimitedToZeroToOne) { ExpectOpacitiesLimited<TypeParam>(); }

// The 8-bit images take the same limit.
TEST(WideComposeTest, EightBitOpacitiesAreLimitedToo) {
  ExpectOpacitiesLimited<ZcRgba32Pixel>();
  ExpectOpacitiesLimited<ZcGray8Pixel>();
}

// Where nothing is laid over (a transparent source, opacity 0, coverage that
// weighs nothing) no pixel is written: the way back from floats or bytes
// would change it (a 48-bit word 1001 would come back as 1000).
TYPED_TEST(WideComposeTest, NothingLaidOverLeavesEveryStoredBit) {
  using Image = ZcTypedImage<TypeParam>;
  Image same(6, 4);
  Paint(same, 3);
  Rgba32Image opaque(6, 4);
  Paint(opaque, 5, true);
  Rgba32Image clear(6, 4);
  Alpha8Image full(6, 4);
  Paint(full, 0, true);
  // A 16-bit coverage of 65 at opacity 1 weighs 65 / 65535, below 0.001.
  GrayA32Image faint(6, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) faint.PutPixel(ZcGrayA32Pixel{65535, 65}, x, y);
  }
  const ZcRgbaFloats colour = Rgba(0.2f, 0.9f, 0.5f, 1.0f);
  const LayOver cases[] = {
      {"transparent source",
       [&](ZcImage& t, ZcImage&, ZcImage&, ZcImage&, float) { t.CompositeImage(&clear, kAll, ZcPoint(0, 0), 1.0f, nullptr); }},
      {"transparent source, scaled",
       [&](ZcImage& t, ZcImage&, ZcImage&, ZcImage&, float) { t.BlendRect(&clear, kCorner, kAll, 1.0f, 0, nullptr); }},
      {"coverage below 0.001",
       [&](ZcImage& t, ZcImage&, ZcImage&, ZcImage&, float) {
         t.BlendAtPoint(colour, &faint, kAll, ZcPoint(0, 0), 1.0f, nullptr);
       }},
  };
  auto check = [](const LayOver& op, ZcImage& same, ZcImage& other, ZcImage& mask, float opacity) {
    Image target(6, 4);
    Scramble(target, 11);
    const std::vector<uint8_t> before = Memory(target);
    op.run(target, same, other, mask, opacity);
    EXPECT_EQ(Memory(target), before) << op.name << " at " << opacity;
  };
  for (const LayOver& op : cases) check(op, same, opaque, full, 1.0f);
  // Opacity 0 on every operation but the two that weigh without it: the
  // same class's rule (the 1-bit union at any opacity) and the masked mix
  // (which moves a 16-bit word one step at weight 0).
  for (const LayOver& op : kLayOvers) {
    const std::string name = op.name;
    if (name == "CompositeImage, same class" || name == "CompositeImageMasked") continue;
    check(op, same, opaque, full, 0.0f);
  }
}

// At 0.99 and above a source of the same class is laid over by the type's
// own rule, whatever the opacity.
TYPED_TEST(WideComposeTest, SameClassOpacityIsFullFromThreshold) {
  using Image = ZcTypedImage<TypeParam>;
  Image source(6, 4);
  Paint(source, 3);
  Image full(6, 4);
  Paint(full, 7);
  full.CompositeImage(&source, kAll, ZcPoint(0, 0), 1.0f, nullptr);
  for (float opacity : {0.99f, 0.995f}) {
    Image target(6, 4);
    Paint(target, 7);
    target.CompositeImage(&source, kAll, ZcPoint(0, 0), opacity, nullptr);
    EXPECT_EQ(Memory(target), Memory(full)) << opacity;
  }
}

// The source rectangle's far edge stays where the point puts it: cutting the
// near edge at the image or the source does not lengthen the area.
TYPED_TEST(WideComposeTest, PlacementCutsWithoutLengthening) {
  using Image = ZcTypedImage<TypeParam>;
  Image source(200, 1);
  Paint(source, 1, true);
  const struct {
    ZcRect rect;
    ZcPoint point;
    int32_t first;  // destination columns written
    int32_t last;
    int32_t dx;  // destination column minus source column
  } cases[] = {
      {ZcRect(0, 0, 99, 0), ZcPoint(-10, 0), 0, 89, -10},
      {ZcRect(-5, 0, 94, 0), ZcPoint(0, 0), 5, 99, 5},
  };
  for (const auto& c : cases) {
    Image target(300, 1);
    const Image blank(300, 1);
    target.CompositeImage(&source, c.rect, c.point, 1.0f, nullptr);
    for (int32_t x = 0; x < 300; ++x) {
      const bool inside = x >= c.first && x <= c.last;
      ASSERT_TRUE(SameComposed(target.Load(x, 0), inside ? source.Load(x - c.dx, 0) : blank.Load(x, 0)))
          << "point " << c.point.x << " column " << x;
    }
  }
}

// Equal spans in any mode, and mode 9 with any spans, are CompositeImage of
// the part both rectangles hold.
TYPED_TEST(WideComposeTest, UnscaledBlendingIsCompositeImage) {
  using Image = ZcTypedImage<TypeParam>;
  Image same(10, 10);
  Paint(same, 2);
  Rgba32Image other(10, 10);
  Paint(other, 4);
  const ZcRect clip(1, 1, 20, 20);
  ZcImage* sources[] = {&same, &other};
  for (ZcImage* source : sources) {
    for (uint8_t mode : {0, 1, 2, 5, 6, 9, 200}) {
      Image blended(30, 30);
      Paint(blended, 6);
      Image composed(30, 30);
      Paint(composed, 6);
      blended.BlendRect(source, ZcRect(0, 0, 9, 9), ZcRect(20, 20, 29, 29), 0.6f, mode, &clip);
      composed.CompositeImage(source, ZcRect(0, 0, 9, 9), ZcPoint(20, 20), 0.6f, &clip);
      EXPECT_EQ(Memory(blended), Memory(composed)) << int(mode);
    }
    Image blended(30, 30);
    Paint(blended, 6);
    Image composed(30, 30);
    Paint(composed, 6);
    blended.BlendRect(source, ZcRect(0, 0, 9, 9), ZcRect(5, 5, 24, 9), 1.0f, 9, nullptr);
    composed.CompositeImage(source, ZcRect(0, 0, 9, 4), ZcPoint(5, 5), 1.0f, nullptr);
    EXPECT_EQ(Memory(blended), Memory(composed));
  }
}

// --- CompositeImage: each type's rule --------------------------------------

TEST(WideCompositeTest, SameClassRulesPerType) {
  // 64-bit colour: an opaque source arrives exactly, alpha 0 leaves every word.
  Rgba64Image rgbaSource(2, 1);
  rgbaSource.PutPixel(Rgba64(1000, 2000, 3000, 65535), 0, 0);
  rgbaSource.PutPixel(Rgba64(9, 9, 9, 0), 1, 0);
  Rgba64Image rgba(2, 1);
  rgba.PutPixel(Rgba64(5, 6, 7, 100), 0, 0);
  rgba.PutPixel(Rgba64(11, 12, 13, 14), 1, 0);
  rgba.CompositeImage(&rgbaSource, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Words(rgba.Load(0, 0)), (std::vector<uint16_t>{1000, 2000, 3000, 65535}));
  EXPECT_EQ(Words(rgba.Load(1, 0)), (std::vector<uint16_t>{11, 12, 13, 14}));

  // 48-bit colour: a copy at full opacity, trunc(t s + (1 - t) d) below it.
  const struct {
    float opacity;
    std::vector<uint16_t> expected;
  } rgbCases[] = {{1.0f, {40000, 1000, 0}}, {0.98f, {39220, 1779, 1310}}};
  for (const auto& c : rgbCases) {
    Rgb48Image source(1, 1);
    source.PutPixel(Rgb48(40000, 1000, 0), 0, 0);
    Rgb48Image target(1, 1);
    target.PutPixel(Rgb48(1000, 40000, 65535), 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Words(target.Load(0, 0)), c.expected) << c.opacity;
  }

  // 1 bit: the union at any opacity.
  for (float opacity : {0.0f, 0.5f, 1.0f}) {
    Gray1Image source(8, 1);
    source.pixels[0] = 0xA0;
    Gray1Image target(8, 1);
    target.pixels[0] = 0xC0;
    target.CompositeImage(&source, ZcRect(0, 0, 7, 0), ZcPoint(0, 0), opacity, nullptr);
    EXPECT_EQ(target.pixels[0], 0xE0) << opacity;
  }

  // Float colour: 0.99 is full; 0.98 gives alpha 0.98 + 0.02 b; a scaled
  // alpha below 0.001 leaves the pixel.
  FloatImage floatSource(1, 1);
  floatSource.PutPixel(Rgba(0.2f, 0.4f, 0.6f, 1.0f), 0, 0);
  const struct {
    float opacity;
    float alpha;
  } floatCases[] = {{0.99f, 1.0f}, {0.98f, 0.99f}, {0.0005f, 0.5f}};
  for (const auto& c : floatCases) {
    FloatImage target(1, 1);
    target.PutPixel(Rgba(1.0f, 1.0f, 1.0f, 0.5f), 0, 0);
    target.CompositeImage(&floatSource, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(target.Load(0, 0).alpha, c.alpha) << c.opacity;
    if (c.opacity >= 0.99f) {
      EXPECT_EQ(Floats(target.Load(0, 0)), (std::vector<float>{0.2f, 0.4f, 0.6f, 1.0f}));
    }
  }

  // Float grey with alpha at opacity 0.5: a source alpha of 0.0015 weighs
  // 0.00075 and leaves the pixel, 0.004 composites at 0.002.
  GrayA64Image greyAlphaSource(2, 1);
  greyAlphaSource.PutPixel(ZcGrayA64Pixel{1.0f, 0.0015f}, 0, 0);
  greyAlphaSource.PutPixel(ZcGrayA64Pixel{1.0f, 0.004f}, 1, 0);
  GrayA64Image greyAlpha(2, 1);
  greyAlpha.PutPixel(ZcGrayA64Pixel{0.5f, 0.5f}, 0, 0);
  greyAlpha.PutPixel(ZcGrayA64Pixel{0.5f, 0.5f}, 1, 0);
  greyAlpha.CompositeImage(&greyAlphaSource, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_TRUE(SameComposed(greyAlpha.Load(0, 0), ZcGrayA64Pixel{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(greyAlpha.Load(1, 0).alpha, 0.501f);
  EXPECT_FLOAT_EQ(greyAlpha.Load(1, 0).grey, (0.002f + 0.499f * 0.5f) / 0.501f);

  // Float grey: a copy at full opacity, mixed by the opacity below it.
  for (float opacity : {1.0f, 0.25f}) {
    Gray32Image source(1, 1);
    source.PutPixel(ZcGray32Pixel{0.8f}, 0, 0);
    Gray32Image target(1, 1);
    target.PutPixel(ZcGray32Pixel{0.2f}, 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), opacity, nullptr);
    EXPECT_FLOAT_EQ(target.Load(0, 0).grey, opacity == 1.0f ? 0.8f : 0.35f) << opacity;
  }

  // 16-bit grey with alpha: the 16-bit over rule, alpha times the opacity
  // truncated below the threshold.
  for (float opacity : {0.99f, 0.98f}) {
    GrayA32Image source(1, 1);
    source.PutPixel(ZcGrayA32Pixel{1000, 65535}, 0, 0);
    GrayA32Image target(1, 1);
    target.PutPixel(ZcGrayA32Pixel{3000, 65535}, 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), opacity, nullptr);
    EXPECT_EQ(target.Load(0, 0).grey, opacity >= 0.99f ? 1000 : 1040) << opacity;
    EXPECT_EQ(target.Load(0, 0).alpha, 65535);
  }
}

TEST(WideCompositeTest, OtherSourcesComposeThroughBytesOrFloats) {
  // Into 1 bit through bytes: a clear bit reads transparent and takes any
  // source whole; a set bit reads opaque white.
  const struct {
    bool bit;
    ZcRgba32Pixel source;
    float opacity;
    bool expected;
  } bitCases[] = {
      {false, Bgra(128, 128, 127, 1), 1.0f, true},   // 383 is brighter than half
      {false, Bgra(128, 127, 127, 1), 1.0f, false},  // 382 is not
      {true, Bgra(0, 0, 0, 128), 1.0f, false},       // 127 a channel
      {true, Bgra(0, 0, 0, 127), 1.0f, true},        // 128 a channel
      {true, Bgra(0, 0, 0, 255), 0.5f, true},        // 255 x 0.5 gives 127
      {true, Bgra(0, 0, 0, 255), 0.51f, false},
      {false, Bgra(255, 255, 255, 255), 0.0f, false},
  };
  for (const auto& c : bitCases) {
    Rgba32Image source(1, 1);
    source.PutPixel(c.source, 0, 0);
    Gray1Image target(1, 1);
    target.Store(0, 0, ZcGray1Pixel{static_cast<uint8_t>(c.bit ? 1 : 0)});
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(target.Load(0, 0).bits, c.expected ? 1 : 0)
        << c.bit << " under " << typed_image_test::Packed(c.source) << " at " << c.opacity;
  }

  // Into 48 bits through floats: white at 0.5 onto black is 32767 (the
  // write truncates); a transparent source keeps words that the way through
  // floats would lower.
  Rgba32Image white(1, 1);
  white.PutPixel(Bgra(255, 255, 255, 255), 0, 0);
  Rgb48Image rgb(1, 1);
  rgb.CompositeImage(&white, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_EQ(Words(rgb.Load(0, 0)), (std::vector<uint16_t>{32767, 32767, 32767}));
  Rgba32Image clear(1, 1);
  rgb.PutPixel(Rgb48(1001, 1002, 1004), 0, 0);
  rgb.CompositeImage(&clear, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Words(rgb.Load(0, 0)), (std::vector<uint16_t>{1001, 1002, 1004}));

  // Another class at an opacity that leaves a same-class source out
  // (0.0005) still composites: the float over rule has no lower limit.
  FloatImage floats(1, 1);
  floats.PutPixel(Rgba(0.0f, 0.0f, 0.0f, 1.0f), 0, 0);
  floats.CompositeImage(&white, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.0005f, nullptr);
  EXPECT_GT(floats.Load(0, 0).red, 0.0f);

  // A clear bit read as floats is opaque black.
  Gray1Image bits(1, 1);
  Rgba64Image rgba(1, 1);
  rgba.PutPixel(Rgba64(65535, 65535, 65535, 65535), 0, 0);
  rgba.CompositeImage(&bits, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Words(rgba.Load(0, 0)), (std::vector<uint16_t>{0, 0, 0, 65535}));
}

// --- CompositeImageMasked ----------------------------------------------------

// The pixel `start` after one masked mix with a 1 x 1 source.
template <typename P>
P Masked(const P& start, ZcImage& source, uint8_t maskValue, float opacity) {
  Alpha8Image mask(1, 1);
  mask.PutPixel(ZcAlpha8Pixel{maskValue}, 0, 0);
  ZcTypedImage<P> target(1, 1);
  target.Store(0, 0, start);
  target.CompositeImageMasked(&source, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), opacity, nullptr);
  return target.Load(0, 0);
}

TEST(WideMaskedTest, SixteenBitTypesMixInSteps) {
  // The source (0, 1, 0.5, 0) becomes (0, 65535, 32768, 0) at 64 bits
  // (rounded) and (0, 65535, 32767) at 48 (truncated). The weight is
  // trunc(65535 t + 1) of 65536: mask 0 still moves a word one step down.
  FloatImage source(1, 1);
  source.PutPixel(Rgba(0.0f, 1.0f, 0.5f, 0.0f), 0, 0);
  const ZcRgba64Pixel start = Rgba64(65535, 0, 0, 65535);
  const struct {
    uint8_t mask;
    std::vector<uint16_t> expected;
  } cases[] = {
      {0, {65534, 0, 0, 65534}},
      {128, {32638, 32896, 16448, 32638}},  // weight 32897
      {255, {0, 65535, 32768, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Words(Masked(start, source, c.mask, 1.0f)), c.expected) << int(c.mask);
  }
  EXPECT_EQ(Words(Masked(Rgb48(65535, 0, 0), source, 255, 1.0f)),
            (std::vector<uint16_t>{0, 65535, 32767}));

  // Grey with alpha: the grey (r + g + b) x 21845 and the alpha, both mixed.
  FloatImage black(1, 1);
  black.PutPixel(Rgba(0.0f, 0.0f, 0.0f, 1.0f), 0, 0);
  const ZcGrayA32Pixel greyAlpha = Masked(ZcGrayA32Pixel{5000, 100}, black, 0, 1.0f);
  EXPECT_EQ(greyAlpha.grey, 4999);
  EXPECT_EQ(greyAlpha.alpha, 100);
}

TEST(WideMaskedTest, FloatGreysTakeTheMeanAndOneBitTheBrightHalf) {
  FloatImage source(1, 1);
  source.PutPixel(Rgba(0.25f, 0.5f, 0.75f, 0.4f), 0, 0);
  const ZcGrayA64Pixel greyAlpha = Masked(ZcGrayA64Pixel{0.9f, 0.9f}, source, 255, 1.0f);
  EXPECT_EQ(greyAlpha.grey, 0.5f);
  EXPECT_EQ(greyAlpha.alpha, 0.4f);
  EXPECT_EQ(Masked(ZcGray32Pixel{0.9f}, source, 255, 1.0f).grey, 0.5f);

  // A clear bit takes a white source above weight 0.5 only; a set bit stays.
  FloatImage white(1, 1);
  white.PutPixel(Rgba(1.0f, 1.0f, 1.0f, 1.0f), 0, 0);
  FloatImage black(1, 1);
  black.PutPixel(Rgba(0.0f, 0.0f, 0.0f, 1.0f), 0, 0);
  const struct {
    bool bit;
    bool whiteSource;
    uint8_t mask;
    float opacity;
    bool expected;
  } cases[] = {
      {false, true, 128, 1.0f, true},  {false, true, 127, 1.0f, false}, {false, true, 255, 0.5f, false},
      {true, false, 255, 1.0f, true},  {true, false, 0, 0.3f, true},
  };
  for (const auto& c : cases) {
    const ZcGray1Pixel start{static_cast<uint8_t>(c.bit ? 1 : 0)};
    const ZcGray1Pixel out = Masked(start, c.whiteSource ? white : black, c.mask, c.opacity);
    EXPECT_EQ(out.bits, c.expected ? 1 : 0) << c.bit << " mask " << int(c.mask) << " at " << c.opacity;
  }
}

TEST(WideMaskedTest, MaskLiesOverTheSource) {
  // Source rectangle (10, 10, 19, 19) at (0, 0): pixel (0, 0) is weighed by
  // mask pixel (10, 10).
  Alpha8Image mask(20, 20);
  mask.PutPixel(ZcAlpha8Pixel{255}, 10, 10);
  FloatImage source(20, 20);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) source.PutPixel(Rgba(1.0f, 1.0f, 1.0f, 1.0f), x, y);
  }
  FloatImage target(10, 10);
  target.CompositeImageMasked(&source, &mask, ZcRect(10, 10, 19, 19), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Floats(target.Load(0, 0)), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(Floats(target.Load(1, 0)), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(Floats(target.Load(0, 1)), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));

  // A mask without alpha weighs 1 everywhere.
  Rgb48Image opaqueMask(20, 20);
  FloatImage all(10, 10);
  all.CompositeImageMasked(&source, &opaqueMask, ZcRect(10, 10, 19, 19), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Floats(all.Load(9, 9)), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
}

// --- BlendRect ---------------------------------------------------------------

TEST(WideBlendRectTest, NearestColumns) {
  const struct {
    int32_t sourceWidth;
    int32_t destinationWidth;
    std::vector<int32_t> columns;
  } cases[] = {
      {10, 20, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9}},
      {100, 10, {0, 11, 22, 33, 44, 55, 66, 77, 88, 99}},
  };
  for (const auto& c : cases) {
    FloatImage source(c.sourceWidth, 1);
    for (int32_t x = 0; x < c.sourceWidth; ++x) source.PutPixel(Rgba(x / 128.0f, 0.0f, 0.0f, 1.0f), x, 0);
    FloatImage target(c.destinationWidth, 1);
    target.BlendRect(&source, ZcRect(0, 0, c.sourceWidth - 1, 0), ZcRect(0, 0, c.destinationWidth - 1, 0), 1.0f, 0,
                     nullptr);
    std::vector<int32_t> columns;
    for (int32_t x = 0; x < c.destinationWidth; ++x) columns.push_back(static_cast<int32_t>(target.Load(x, 0).red * 128));
    EXPECT_EQ(columns, c.columns) << c.sourceWidth;
  }
}

TEST(WideBlendRectTest, NearestSameClassRules) {
  // 64 bits: from 0.99 the source's own alpha by the integer rule; at 0.98
  // through floats with the alpha times 0.98 (and the write rounded).
  const struct {
    float opacity;
    std::vector<uint16_t> expected;
  } cases[] = {{0.99f, {32768, 0, 32767, 65535}}, {0.98f, {32113, 0, 33422, 65535}}};
  for (const auto& c : cases) {
    Rgba64Image source(1, 1);
    source.PutPixel(Rgba64(65535, 0, 0, 32768), 0, 0);
    Rgba64Image target(2, 1);
    target.PutPixel(Rgba64(0, 0, 65535, 65535), 1, 0);
    target.BlendRect(&source, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 1, 0), c.opacity, 0, nullptr);
    EXPECT_EQ(Words(target.Load(1, 0)), c.expected) << c.opacity;
  }

  // 48 bits: the source is copied, not averaged with what lies beneath.
  Rgb48Image rgbSource(1, 1);
  rgbSource.PutPixel(Rgb48(1000, 1000, 1000), 0, 0);
  Rgb48Image rgb(2, 1);
  rgb.PutPixel(Rgb48(3001, 3001, 3001), 1, 0);
  rgb.BlendRect(&rgbSource, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 1, 0), 1.0f, 0, nullptr);
  EXPECT_EQ(Words(rgb.Load(1, 0)), (std::vector<uint16_t>{1000, 1000, 1000}));

  // 1 bit: the union with the nearest source bit; columns 0, 0, 0, 1.
  Gray1Image bitSource(2, 1);
  bitSource.Store(1, 0, ZcGray1Pixel{1});
  Gray1Image bits(4, 1);
  bits.Store(2, 0, ZcGray1Pixel{1});
  bits.BlendRect(&bitSource, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 1.0f, 0, nullptr);
  EXPECT_EQ(bits.pixels[0], 0x30);  // 0, 0, 1 | 0, 0 | 1

  // Float grey: nearest values exactly.
  Gray32Image greySource(2, 1);
  greySource.PutPixel(ZcGray32Pixel{0.3f}, 0, 0);
  greySource.PutPixel(ZcGray32Pixel{0.7f}, 1, 0);
  Gray32Image grey(4, 1);
  grey.BlendRect(&greySource, ZcRect(0, 0, 1, 0), ZcRect(0, 0, 3, 0), 1.0f, 0, nullptr);
  EXPECT_EQ(grey.Load(2, 0).grey, 0.3f);
  EXPECT_EQ(grey.Load(3, 0).grey, 0.7f);
}

TEST(WideBlendRectTest, OneBitTakesBytesNearestAndCoverageBilinear) {
  // Nearest from another class, through bytes: over a set bit black at
  // alpha 128 clears it, at 127 it stays.
  for (uint8_t alpha : {128, 127}) {
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(0, 0, 0, alpha), 0, 0);
    Gray1Image bits(2, 1);
    bits.pixels[0] = 0xC0;
    bits.BlendRect(&source, ZcRect(0, 0, 0, 0), ZcRect(0, 0, 1, 0), 1.0f, 0, nullptr);
    EXPECT_EQ(bits.pixels[0], alpha >= 128 ? 0x00 : 0xC0) << int(alpha);
  }
  // Bilinear: the source's coverage accumulates, whatever its colour; a
  // bit is set once it passes half (255 x 0.5 = 127 does not).
  Rgba32Image black(2, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 2; ++x) black.PutPixel(Bgra(0, 0, 0, 255), x, y);
  }
  for (float opacity : {1.0f, 0.5f, 0.51f}) {
    Gray1Image bits(5, 5);
    bits.BlendRect(&black, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 4, 4), opacity, 1, nullptr);
    for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(bits.pixels[y * bits.rowBytes], opacity == 0.5f ? 0x00 : 0xF8) << opacity;
  }
}

TEST(WideBlendRectTest, BoxWindowsAndEightBitPrecision) {
  // Which source columns each destination column averages, found by
  // lighting one source column at a time: 100 columns onto 10.
  const struct {
    int32_t column;
    int32_t first;
    int32_t last;
  } windows[] = {{0, 0, 3}, {5, 52, 58}, {9, 96, 99}};
  std::vector<std::vector<int32_t>> seen(10);
  for (int32_t lit = 0; lit < 100; ++lit) {
    Rgba32Image source(100, 1);
    source.PutPixel(Bgra(255, 255, 255, 255), lit, 0);
    FloatImage target(10, 1);
    for (int32_t x = 0; x < 10; ++x) target.PutPixel(Rgba(0.0f, 0.0f, 0.0f, 1.0f), x, 0);
    target.BlendRect(&source, ZcRect(0, 0, 99, 0), ZcRect(0, 0, 9, 0), 1.0f, 5, nullptr);
    for (int32_t x = 0; x < 10; ++x) {
      if (target.Load(x, 0).red > 0.0f) seen[static_cast<size_t>(x)].push_back(lit);
    }
  }
  for (const auto& w : windows) {
    std::vector<int32_t> expected;
    for (int32_t c = w.first; c <= w.last; ++c) expected.push_back(c);
    EXPECT_EQ(seen[static_cast<size_t>(w.column)], expected) << w.column;
  }

  // The box composites through bytes: under a nearly transparent source the
  // 64-bit 0x1234 comes back as 0x1212 and the float 0.3 as 76 / 255;
  // under a transparent one both stay.
  for (uint8_t alpha : {1, 0}) {
    Rgba32Image source(4, 1);
    for (int32_t x = 0; x < 4; ++x) source.PutPixel(Bgra(0, 0, 0, alpha), x, 0);
    Rgba64Image rgba(2, 1);
    FloatImage floats(2, 1);
    for (int32_t x = 0; x < 2; ++x) {
      rgba.PutPixel(Rgba64(0x1234, 0x1234, 0x1234, 0xFFFF), x, 0);
      floats.PutPixel(Rgba(0.3f, 0.3f, 0.3f, 1.0f), x, 0);
    }
    rgba.BlendRect(&source, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 1.0f, 5, nullptr);
    floats.BlendRect(&source, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 1.0f, 5, nullptr);
    EXPECT_EQ(rgba.Load(0, 0).red, alpha != 0 ? 0x1212 : 0x1234) << int(alpha);
    EXPECT_EQ(rgba.Load(0, 0).alpha, 0xFFFF);
    EXPECT_EQ(floats.Load(0, 0).red, alpha != 0 ? 76 * (1.0f / 255.0f) : 0.3f) << int(alpha);
  }
}

// Bilinear and kernel positions: the column is tested before it is rounded
// to single precision, the bilinear row after. 1/20 rounds up, so 10 pixels
// onto 21 put column 20 a hair past the source (left alone) and row 20
// exactly on it (drawn); 1/16 is exact.
TEST(WideBlendRectTest, LastColumnAndRowOfAnEnlargement) {
  FloatImage source(10, 10);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) source.PutPixel(Rgba(1.0f, 1.0f, 1.0f, 1.0f), x, y);
  }
  const struct {
    uint8_t mode;
    int32_t last;
    bool lastColumn;
    bool lastRow;
  } cases[] = {{1, 20, false, true}, {1, 16, true, true}, {2, 20, false, false}};
  for (const auto& c : cases) {
    FloatImage target(c.last + 1, c.last + 1);
    target.BlendRect(&source, ZcRect(0, 0, 9, 9), ZcRect(0, 0, c.last, c.last), 1.0f, c.mode, nullptr);
    EXPECT_EQ(target.Load(c.last, 0).alpha > 0.0f, c.lastColumn) << int(c.mode) << " " << c.last;
    EXPECT_EQ(target.Load(0, c.last).alpha > 0.0f, c.lastRow) << int(c.mode) << " " << c.last;
    EXPECT_GT(target.Load(c.last - 1, c.last - 1).alpha, 0.99f);
  }
}

// A 32-bit grey takes bilinear samples through bytes: every grey written
// is the three bytes' sum times the float nearest 1/765.
TEST(WideBlendRectTest, FloatGreyBilinearPassesThroughBytes) {
  Gray32Image source(2, 2);
  source.PutPixel(ZcGray32Pixel{0.3f}, 0, 0);
  source.PutPixel(ZcGray32Pixel{0.7f}, 1, 0);
  source.PutPixel(ZcGray32Pixel{0.55f}, 0, 1);
  source.PutPixel(ZcGray32Pixel{0.1f}, 1, 1);
  Gray32Image target(5, 5);
  target.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 4, 4), 1.0f, 1, nullptr);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      const float grey = target.Load(x, y).grey;
      const long byte = std::lround(grey * 255.0);
      EXPECT_EQ(grey, static_cast<float>(3.0 * byte * static_cast<double>(1.0f / 765.0f))) << x << "," << y;
    }
  }
}

}  // namespace
