// Aliased drawing and polygon fills on the wide and deep typed images (1-bit,
// 48-bit, 64-bit and float colour, float grey, float and 16-bit grey with
// alpha): the exclusive-or of each type, the translucent fill of an image
// without alpha in use, and the polygon fill with each type's own rule.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Floats;
using typed_image_test::Rgb48;
using typed_image_test::Rgba64;
using typed_image_test::Words;

using Gray1Image = ZcTypedImage<ZcGray1Pixel>;
using Rgb48Image = ZcTypedImage<ZcRgb48Pixel>;
using Rgba64Image = ZcTypedImage<ZcRgba64Pixel>;
using FloatImage = ZcTypedImage<ZcRgbaFloats>;
using Gray32Image = ZcTypedImage<ZcGray32Pixel>;
using GrayA64Image = ZcTypedImage<ZcGrayA64Pixel>;
using GrayA32Image = ZcTypedImage<ZcGrayA32Pixel>;

using typed_image_test::kWhite;
const ZcRect kPixel(0, 0, 0, 0);

std::vector<float> WidePair(const ZcGrayA64Pixel& p) { return {p.grey, p.alpha}; }
std::vector<int> WidePair(const ZcGrayA32Pixel& p) { return {p.grey, p.alpha}; }

template <typename P>
bool SameDrawn(const P& a, const P& b) {
  return std::memcmp(&a, &b, sizeof(P)) == 0;
}

// The region fill stores the type's native colour: 48 bits truncated,
// 64 bits rounded, 1 bit set above half of white, alpha ignored.
TEST(WideRegionFillTest, NativeColourPerType) {
  Rgb48Image rgb(2, 1);
  rgb.FillRegion(ZcRgbaFloats(1.0f, 0.5f, -0.2f, 0.3f));
  EXPECT_EQ(Words(rgb.Load(1, 0)), (std::vector<uint16_t>{65535, 32767, 0}));
  Rgba64Image rgba(2, 1);
  rgba.FillRegion(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(Words(rgba.Load(1, 0)), (std::vector<uint16_t>{0, 0, 0, 65535}));
  rgba.FillRegion(ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Words(rgba.Load(1, 0)), (std::vector<uint16_t>{32768, 32768, 32768, 32768}));
  const struct {
    ZcRgbaFloats colour;
    uint8_t bit;
  } bitCases[] = {{ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), 0},
                  {ZcRgbaFloats(0.51f, 0.5f, 0.5f, 1.0f), 1},
                  {ZcRgbaFloats(1.0f, 1.0f, 1.0f, 0.0f), 1}};
  for (const auto& c : bitCases) {
    Gray1Image bits(2, 1);
    bits.FillRegion(c.colour);
    EXPECT_EQ(bits.Load(1, 0).bits, c.bit) << c.colour.red << " " << c.colour.alpha;
  }

  // A zero colour over the whole image is the type's Clear, which stores
  // opaque black in a 16-bit grey with alpha; over a smaller region the
  // zero colour itself is stored.
  GrayA32Image grey(2, 1);
  grey.PutPixel(ZcGrayA32Pixel{7, 7}, 0, 0);
  grey.PutPixel(ZcGrayA32Pixel{7, 7}, 1, 0);
  grey.FillRegion(ZcRgbaFloats(0, 0, 0, 0));
  EXPECT_EQ(WidePair(grey.Load(1, 0)), (std::vector<int>{0, 65535}));
  grey.SetRegion(ZcRect(0, 0, 0, 0));
  grey.FillRegion(ZcRgbaFloats(0, 0, 0, 0));
  EXPECT_EQ(WidePair(grey.Load(0, 0)), (std::vector<int>{0, 0}));
  EXPECT_EQ(WidePair(grey.Load(1, 0)), (std::vector<int>{0, 65535}));
}

// The matte lays each pixel over the colour by the type's rule: the 1-bit
// image takes the union with the colour's bit, the 16-bit grey with alpha
// its 16-bit over rule.
TEST(WideMatteTest, PixelsOverTheColourPerType) {
  Gray1Image bits(9, 1);
  bits.pixels[0] = 0x5A;
  bits.MatteRect(kWhite, nullptr);
  EXPECT_EQ(bits.pixels[0], 0xFF);
  EXPECT_EQ(bits.Load(8, 0).bits, 1);
  bits.pixels[0] = 0x5A;
  bits.MatteRect(ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
  EXPECT_EQ(bits.pixels[0], 0x5A);

  const struct {
    ZcGrayA32Pixel pixel;
    ZcRgbaFloats colour;
    std::vector<int> expected;
  } cases[] = {
      {ZcGrayA32Pixel{65535, 32768}, ZcRgbaFloats(0, 0, 0, 1), {32768, 65535}},
      {ZcGrayA32Pixel{1000, 32768}, ZcRgbaFloats(0, 0, 0, 1), {500, 65535}},
      {ZcGrayA32Pixel{1000, 65535}, ZcRgbaFloats(1, 1, 1, 1), {1000, 65535}},
      {ZcGrayA32Pixel{1000, 0}, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0), {32767, 0}},
  };
  for (const auto& c : cases) {
    GrayA32Image image(1, 1);
    image.PutPixel(c.pixel, 0, 0);
    image.MatteRect(c.colour, nullptr);
    EXPECT_EQ(WidePair(image.Load(0, 0)), c.expected) << c.pixel.grey << "," << c.pixel.alpha;
  }

  // The alpha-only image by its union: a matte of alpha 0.502 (128) lifts 0
  // to 128 and 100 to 177.
  ZcTypedImage<ZcAlpha8Pixel> alpha(2, 1);
  alpha.PutPixel(ZcAlpha8Pixel{100}, 1, 0);
  alpha.MatteRect(ZcRgbaFloats(1, 1, 1, 0.502f), nullptr);
  EXPECT_EQ(alpha.Load(0, 0).alpha, 128);
  EXPECT_EQ(alpha.Load(1, 0).alpha, 177);
}

// Quarter turns give the wide types rows of their own length.
TEST(WideQuarterTurnTest, RowLengthsAfterTheTurn) {
  Rgb48Image rgb(3, 2);
  EXPECT_EQ(rgb.rowBytes, 20);
  rgb.PutPixel(Rgb48(1, 2, 3), 2, 0);
  rgb.RotateQuarter('r');
  EXPECT_EQ(rgb.rowBytes, 12);
  EXPECT_EQ(Words(rgb.Load(1, 2)), (std::vector<uint16_t>{1, 2, 3}));
  Rgba64Image rgba(100, 50);
  rgba.RotateQuarter('l');
  EXPECT_EQ(rgba.rowBytes, 400);
  EXPECT_EQ(rgba.bufferSize, 40000);
  Gray1Image bits(100, 50);
  bits.RotateQuarter('r');
  EXPECT_EQ(bits.rowBytes, 8);
  EXPECT_EQ(bits.bufferSize, 800);
}

// Float channels combine by division, channel by channel, alpha included; a
// colour channel of 0 leaves its channel (the division would give
// infinities).
TEST(WideExclusiveOrTest, FloatChannelsDivide) {
  const ZcRgbaFloats start(0.5f, 0.5f, 0.5f, 1.0f);
  const struct {
    ZcRgbaFloats colour;
    std::vector<float> expected;
  } cases[] = {
      {ZcRgbaFloats(0.5f, 0.25f, 1.0f, 1.0f), {1.0f, 2.0f, 0.5f, 1.0f}},
      {ZcRgbaFloats(0.0f, 0.5f, 0.0f, 0.0f), {0.5f, 1.0f, 0.5f, 1.0f}},
      {kWhite, {0.5f, 0.5f, 0.5f, 1.0f}},
  };
  for (const auto& c : cases) {
    // The rectangle fill, the line and the polygon outline share the rule.
    FloatImage image(3, 1);
    for (int32_t x = 0; x < 3; ++x) image.PutPixel(start, x, 0);
    image.FillRectAliased(kPixel, c.colour, 1, 1, nullptr);
    image.DrawLineAliased(ZcPoint(1, 0), ZcPoint(1, 0), c.colour, 0, true, nullptr, 0);
    const ZcPoint point(2, 0);
    image.FillPolygonAATyped(1, &point, c.colour, false, true, false, false, true, 0, 0.0f, nullptr, nullptr);
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Floats(image.Load(x, 0)), c.expected) << x;
    // A second drawing divides again: it does not restore.
    image.FillRectAliased(kPixel, c.colour, 1, 1, nullptr);
    if (c.expected[1] == 2.0f) {
      EXPECT_EQ(image.Load(0, 0).green, 8.0f);
    }
  }

  // Grey with alpha: (0.25, 1.0) by grey 0.5 and alpha 0.5 gives (0.5, 2.0).
  GrayA64Image greyAlpha(1, 1);
  greyAlpha.PutPixel(ZcGrayA64Pixel{0.25f, 1.0f}, 0, 0);
  greyAlpha.FillRectAliased(kPixel, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.5f), 1, 1, nullptr);
  EXPECT_EQ(WidePair(greyAlpha.Load(0, 0)), (std::vector<float>{0.5f, 2.0f}));
  // A colour alpha of 0 keeps the alpha.
  greyAlpha.FillRectAliased(kPixel, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 0.0f), 1, 1, nullptr);
  EXPECT_EQ(WidePair(greyAlpha.Load(0, 0)), (std::vector<float>{1.0f, 2.0f}));

  // Float grey: by its grey; black leaves it.
  Gray32Image grey(1, 1);
  grey.PutPixel(ZcGray32Pixel{0.25f}, 0, 0);
  grey.FillRectAliased(kPixel, ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f), 1, 1, nullptr);
  EXPECT_EQ(grey.Load(0, 0).grey, 0.5f);
  grey.FillRectAliased(kPixel, ZcRgbaFloats(0.0f, 0.0f, 0.0f, 1.0f), 1, 1, nullptr);
  EXPECT_EQ(grey.Load(0, 0).grey, 0.5f);
}

// The 16-bit grey with alpha flips its grey word only: twice restores, and
// the alpha is never touched.
TEST(WideExclusiveOrTest, SixteenBitGreyKeepsItsAlpha) {
  GrayA32Image image(1, 1);
  image.PutPixel(ZcGrayA32Pixel{0x1234, 0x8001}, 0, 0);
  image.FillRectAliased(kPixel, kWhite, 1, 1, nullptr);
  EXPECT_EQ(WidePair(image.Load(0, 0)), (std::vector<int>{0xEDCB, 0x8001}));
  image.DrawLineAliased(ZcPoint(0, 0), ZcPoint(0, 0), kWhite, 0, true, nullptr, 0);
  EXPECT_EQ(WidePair(image.Load(0, 0)), (std::vector<int>{0x1234, 0x8001}));
}

// A translucent colour filled in the composite mode into an image without
// alpha in use is laid over once, its alpha the opacity; at alpha 1 the
// type's own over rule applies.
TEST(WideTranslucentFillTest, TheColoursAlphaIsTheOpacity) {
  const ZcRgbaFloats halfWhite(1.0f, 1.0f, 1.0f, 0.5f);

  Rgb48Image rgb(1, 1);
  rgb.PutPixel(Rgb48(0, 1000, 65535), 0, 0);
  rgb.FillRectAliased(kPixel, halfWhite, 1, 2, nullptr);
  EXPECT_EQ(Words(rgb.Load(0, 0)), (std::vector<uint16_t>{32767, 33267, 65535}));

  // Floats mix; at alpha 1 the colour replaces.
  Gray32Image grey(2, 1);
  grey.PutPixel(ZcGray32Pixel{0.2f}, 0, 0);
  grey.PutPixel(ZcGray32Pixel{0.2f}, 1, 0);
  grey.FillRectAliased(kPixel, halfWhite, 1, 2, nullptr);
  grey.FillRectAliased(ZcRect(1, 0, 1, 0), ZcRgbaFloats(0.3f, 0.3f, 0.3f, 1.0f), 1, 2, nullptr);
  EXPECT_FLOAT_EQ(grey.Load(0, 0).grey, 0.6f);
  EXPECT_FLOAT_EQ(grey.Load(1, 0).grey, 0.3f);

  // The 1-bit image takes the union with the colour's bit.
  Gray1Image bits(2, 1);
  bits.Store(1, 0, ZcGray1Pixel{1});
  bits.FillRectAliased(kPixel, halfWhite, 1, 2, nullptr);
  bits.FillRectAliased(ZcRect(1, 0, 1, 0), ZcRgbaFloats(0.0f, 0.0f, 0.0f, 0.5f), 1, 2, nullptr);
  EXPECT_EQ(bits.pixels[0], 0xC0);

  // Grey with alpha, its alpha not in use: the opaque colour at 0.5, not the
  // half-transparent colour at 0.5 again (which gave a quarter).
  GrayA64Image greyAlpha(1, 1);
  greyAlpha.alphaInUse = false;
  greyAlpha.PutPixel(ZcGrayA64Pixel{0.0f, 1.0f}, 0, 0);
  greyAlpha.FillRectAliased(kPixel, halfWhite, 1, 2, nullptr);
  EXPECT_EQ(WidePair(greyAlpha.Load(0, 0)), (std::vector<float>{0.5f, 1.0f}));
  GrayA32Image wide(1, 1);
  wide.alphaInUse = false;
  wide.PutPixel(ZcGrayA32Pixel{0, 65535}, 0, 0);
  wide.FillRectAliased(kPixel, halfWhite, 1, 2, nullptr);
  EXPECT_EQ(WidePair(wide.Load(0, 0)), (std::vector<int>{32767, 65535}));
}

template <typename P>
class WidePolygonTest : public testing::Test {};
using WideAndDeepTypes = testing::Types<ZcGray1Pixel, ZcRgb48Pixel, ZcRgba64Pixel, ZcRgbaFloats, ZcGray32Pixel,
                                        ZcGrayA64Pixel, ZcGrayA32Pixel>;
TYPED_TEST_SUITE(WidePolygonTest, WideAndDeepTypes);

const std::vector<ZcPoint> kWideClosedSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// The hard fill stores the type's native colour, that of the region fill, on
// the square's pixels and nowhere else; XOR twice restores.
TYPED_TEST(WidePolygonTest, HardFillStoresTheNativeColour) {
  using Image = ZcTypedImage<TypeParam>;
  const ZcRgbaFloats colour(0.9f, 0.6f, 0.3f, 0.8f);
  Image native(1, 1);
  native.FillRegion(colour);
  Image image(12, 12);
  const Image blank(12, 12);
  image.FillPolygonAATyped(5, kWideClosedSquare.data(), colour, true, false, false, false, false, 0, 0.0f, nullptr,
                           nullptr);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = x <= 10 && y <= 9;
      EXPECT_TRUE(SameDrawn(image.Load(x, y), inside ? native.Load(0, 0) : blank.Load(x, y))) << x << "," << y;
    }
  }

  Image twice(12, 12);
  typed_image_test::Scramble(twice, 3);
  const std::vector<uint8_t> before(twice.pixels, twice.pixels + twice.bufferSize);
  for (int32_t k = 0; k < 2; ++k) {
    twice.FillPolygonAATyped(5, kWideClosedSquare.data(), kWhite, false, true, false, false, false, 0, 0.0f, nullptr,
                             nullptr);
  }
  if constexpr (!std::is_same<TypeParam, ZcRgbaFloats>::value && !std::is_same<TypeParam, ZcGray32Pixel>::value &&
                !std::is_same<TypeParam, ZcGrayA64Pixel>::value) {
    EXPECT_EQ(std::vector<uint8_t>(twice.pixels, twice.pixels + twice.bufferSize), before);
  }
}

// The soft fill with softness 2: one pixel inside the edge the colour is laid
// over at 0.5 by the type's rule, from two pixels in it is full, and the
// pixels on the edges keep their value.
TEST(WidePolygonSoftTest, EachTypeBlendsByItsOwnRule) {
  const auto soft = [](ZcImage& image) {
    image.FillPolygonAATyped(5, kWideClosedSquare.data(), kWhite, true, false, false, false, false, 0, 2.0f, nullptr,
                             nullptr);
  };
  Rgb48Image rgb(12, 12);
  soft(rgb);
  EXPECT_EQ(Words(rgb.Load(1, 5)), (std::vector<uint16_t>{32767, 32767, 32767}));
  EXPECT_EQ(Words(rgb.Load(5, 5)), (std::vector<uint16_t>{65535, 65535, 65535}));
  EXPECT_EQ(Words(rgb.Load(10, 5)), (std::vector<uint16_t>{0, 0, 0}));

  Rgba64Image rgba(12, 12);
  soft(rgba);
  EXPECT_EQ(Words(rgba.Load(1, 5)), (std::vector<uint16_t>{65535, 65535, 65535, 32767}));
  EXPECT_EQ(Words(rgba.Load(5, 5)), (std::vector<uint16_t>{65535, 65535, 65535, 65535}));
  EXPECT_EQ(Words(rgba.Load(5, 0)), (std::vector<uint16_t>{0, 0, 0, 0}));

  FloatImage floats(12, 12);
  soft(floats);
  EXPECT_EQ(Floats(floats.Load(1, 5)), (std::vector<float>{1.0f, 1.0f, 1.0f, 0.5f}));
  EXPECT_EQ(Floats(floats.Load(5, 5)), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));

  Gray32Image grey(12, 12);
  soft(grey);
  EXPECT_EQ(grey.Load(1, 5).grey, 0.5f);
  EXPECT_EQ(grey.Load(5, 5).grey, 1.0f);

  GrayA64Image greyAlpha(12, 12);
  soft(greyAlpha);
  EXPECT_EQ(WidePair(greyAlpha.Load(1, 5)), (std::vector<float>{1.0f, 0.5f}));

  GrayA32Image wide(12, 12);
  soft(wide);
  EXPECT_EQ(WidePair(wide.Load(1, 5)), (std::vector<int>{65535, 32767}));
  EXPECT_EQ(WidePair(wide.Load(5, 5)), (std::vector<int>{65535, 65535}));

  // A bit cannot be laid over in part: the soft fill is flat, on the same
  // pixels as a grey image's.
  Gray1Image bits(12, 12);
  soft(bits);
  ZcTypedImage<ZcGray8Pixel> flat(12, 12);
  soft(flat);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      EXPECT_EQ(bits.Load(x, y).bits, flat.Load(x, y).grey == 255 ? 1 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(bits.Load(1, 5).bits, 1);
}

}  // namespace
