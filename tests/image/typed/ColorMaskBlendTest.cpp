// Painting a colour into a typed image through a coverage mask: BlendAtPoint,
// BlendAtSubpixel and BlendRectOpacity on every path (Rgba32 with an alpha
// or a 24-bit mask, 8-bit types through their colour form, deep types
// through floats).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Floats;
using typed_image_test::Gray16Image;
using typed_image_test::Gray8Image;
using typed_image_test::Grey;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgb24Image;
using typed_image_test::Rgb48;
using typed_image_test::Rgba32Image;
using typed_image_test::Rgba64;
using typed_image_test::Words;

using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;
using GrayA16Image = ZcTypedImage<ZcGrayA16Pixel>;
using Gray1Image = ZcTypedImage<ZcGray1Pixel>;
using Rgb48Image = ZcTypedImage<ZcRgb48Pixel>;
using Rgba64Image = ZcTypedImage<ZcRgba64Pixel>;
using FloatImage = ZcTypedImage<ZcRgbaFloats>;
using Gray32Image = ZcTypedImage<ZcGray32Pixel>;
using GrayA64Image = ZcTypedImage<ZcGrayA64Pixel>;
using GrayA32Image = ZcTypedImage<ZcGrayA32Pixel>;

using typed_image_test::kBlack;
using typed_image_test::kWhite;

enum class Op { kPoint, kSubpixel, kRectOpacity };
constexpr Op kOps[] = {Op::kPoint, Op::kSubpixel, Op::kRectOpacity};

const char* Name(Op op) {
  return op == Op::kPoint ? "BlendAtPoint" : (op == Op::kSubpixel ? "BlendAtSubpixel" : "BlendRectOpacity");
}

// The operation at an integral point (BlendAtSubpixel there paints what
// BlendAtPoint paints with an alpha mask).
void Blend(ZcImage& image, Op op, const ZcRgbaFloats& colour, ZcImage* mask, const ZcRect& rect, ZcPoint at,
           float opacity, const ZcRect* clip = nullptr) {
  switch (op) {
    case Op::kPoint:
      image.BlendAtPoint(colour, mask, rect, at, opacity, clip);
      break;
    case Op::kSubpixel:
      image.BlendAtSubpixel(colour, mask, rect, ZcDPoint2d(at.x, at.y), opacity, clip);
      break;
    case Op::kRectOpacity:
      image.BlendRectOpacity(colour, mask, rect, at, opacity, clip);
      break;
  }
}

void FillAlpha(Alpha8Image& mask, uint8_t value) {
  int32_t width = 0;
  int32_t height = 0;
  mask.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) mask.PutPixel(ZcAlpha8Pixel{value}, x, y);
  }
}

// One image of every type whose path differs: Rgba32 (its own paths), grey
// 8 bits (through bytes), grey 16 bits (through floats), and the wide and
// deep types (1 bit through bytes, the rest through floats).
struct EveryType {
  explicit EveryType(int32_t width, int32_t height)
      : rgba(width, height),
        grey(width, height),
        wide(width, height),
        bits(width, height),
        rgb48(width, height),
        rgba64(width, height),
        floats(width, height),
        grey32(width, height),
        greyA64(width, height),
        greyA32(width, height) {}
  Rgba32Image rgba;
  Gray8Image grey;
  Gray16Image wide;
  Gray1Image bits;
  Rgb48Image rgb48;
  Rgba64Image rgba64;
  FloatImage floats;
  Gray32Image grey32;
  GrayA64Image greyA64;
  GrayA32Image greyA32;
  std::vector<ZcImage*> All() {
    return {&rgba, &grey, &wide, &bits, &rgb48, &rgba64, &floats, &grey32, &greyA64, &greyA32};
  }
};

// An Alpha8 mask read only through the pixel interface, counting its reads.
class InterfaceAlpha8 : public Alpha8Image {
 public:
  using Alpha8Image::Alpha8Image;
  uint8_t GetPixelAlpha8(int32_t x, int32_t y) override {
    ++reads;
    return Alpha8Image::GetPixelAlpha8(x, y);
  }
  int reads = 0;
};

TEST(ColorMaskBlendTest, Rgb24WeighsTheColourByCoverageTimesOpacity) {
  const struct {
    uint8_t coverage;
    float opacity;
    uint8_t start;
    uint8_t expected;
  } cases[] = {
      {128, 1.0f, 0, 128},  // (255 * 128 + 127) / 255
      {128, 0.5f, 0, 64},   // weight 64
      {0, 1.0f, 40, 40},    // no coverage: untouched
      {1, 0.5f, 40, 40},    // weight truncated to 0: untouched
      {255, 0.0f, 40, 40},  // opacity 0
  };
  for (Op op : kOps) {
    for (const auto& c : cases) {
      Rgb24Image image(3, 1);
      for (int32_t x = 0; x < 3; ++x) image.PutPixel(Bgr(c.start, c.start, c.start), x, 0);
      Alpha8Image mask(1, 1);
      mask.PutPixel(ZcAlpha8Pixel{c.coverage}, 0, 0);
      Blend(image, op, kWhite, &mask, ZcRect(0, 0, 0, 0), ZcPoint(1, 0), c.opacity);
      EXPECT_EQ(image.GetPixelRgb24(1, 0).red, c.expected) << Name(op) << " coverage " << int(c.coverage);
      EXPECT_EQ(image.GetPixelRgb24(1, 0).blue, c.expected);
      EXPECT_EQ(image.GetPixelRgb24(0, 0).red, c.start);
      EXPECT_EQ(image.GetPixelRgb24(2, 0).red, c.start);
    }
  }
}

// Which destination pixels change, for every path and operation: the mask
// rectangle placed at the point, cut to the image, the mask and the clip.
TEST(ColorMaskBlendTest, PlacementCutsToImageMaskAndClip) {
  const ZcRect clipRect(2, 2, 3, 3);
  const struct {
    ZcPoint point;
    ZcRect rect;
    int32_t maskSize;
    const ZcRect* clip;
    ZcRect painted;
  } cases[] = {
      {{3, 4}, {2, 2, 5, 5}, 8, nullptr, {3, 4, 6, 7}},     // ends at (6, 7)
      {{-5, 0}, {0, 0, 9, 9}, 10, nullptr, {0, 0, 4, 9}},   // columns 0..4 only
      {{1, 1}, {0, 0, 9, 9}, 4, nullptr, {1, 1, 4, 4}},     // rectangle past the mask
      {{-2, -3}, {1, 1, 6, 6}, 8, nullptr, {0, 0, 3, 2}},   // cut at the left and top, not lengthened
      {{0, 0}, {0, 0, 9, 9}, 10, &clipRect, {2, 2, 3, 3}},  // the clip
      {{10, 0}, {0, 0, 3, 3}, 4, nullptr, {0, 0, -1, -1}},  // wholly outside
      {{0, 0}, {-3, -3, 2, 2}, 4, nullptr, {3, 3, 5, 5}},   // a rectangle before the mask's origin
      {{-3, 0}, {0, 0, 9, 9}, 10, nullptr, {0, 0, 6, 9}},   // mask columns 3..9
      {{-3, 0}, {0, 0, 4, 9}, 10, nullptr, {0, 0, 1, 9}},   // mask columns 3..4: the far edge stays
  };
  for (Op op : kOps) {
    for (const auto& c : cases) {
      Alpha8Image mask(c.maskSize, c.maskSize);
      FillAlpha(mask, 255);
      EveryType images(10, 10);
      for (ZcImage* image : images.All()) {
        Blend(*image, op, kWhite, &mask, c.rect, c.point, 1.0f, c.clip);
        for (int32_t y = 0; y < 10; ++y) {
          for (int32_t x = 0; x < 10; ++x) {
            const bool inside = c.painted.Contains(ZcPoint(x, y));
            EXPECT_EQ(image->GetPixelRgba32(x, y).red, inside ? 255 : 0)
                << Name(op) << " " << image->GetPixelType() << " at " << x << "," << y << " point " << c.point.x;
          }
        }
      }
    }
  }
}

TEST(ColorMaskBlendTest, NegativePointPaintsTheMasksLaterColumns) {
  Alpha8Image mask(6, 1);
  mask.PutPixel(ZcAlpha8Pixel{255}, 3, 0);
  Rgb24Image image(8, 1);
  image.BlendAtPoint(kWhite, &mask, ZcRect(0, 0, 5, 0), ZcPoint(-3, 0), 1.0f, nullptr);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(image.GetPixelRgb24(x, 0).red, x == 0 ? 255 : 0) << x;
}

// Sample positions off the mask give no coverage on every path.
TEST(ColorMaskBlendTest, SubpixelLeavesPositionsOffTheMask) {
  Alpha8Image mask(2, 1);
  FillAlpha(mask, 255);
  Rgb24Image rgb(20, 1);
  GrayA16Image greyAlpha(20, 1);
  EveryType every(20, 1);
  std::vector<ZcImage*> images = every.All();
  images.push_back(&rgb);
  images.push_back(&greyAlpha);
  for (ZcImage* image : images) {
    image->BlendAtSubpixel(kWhite, &mask, ZcRect(0, 0, 1, 0), ZcDPoint2d(10.5, 0.0), 1.0f, nullptr);
    for (int32_t x = 0; x < 20; ++x) {
      EXPECT_EQ(image->GetPixelRgba32(x, 0).red, x == 11 ? 255 : 0) << image->GetPixelType() << " column " << x;
    }
  }
}

// The far edge on the mask rounds the offset plus 0.999 down: at offset
// -1.5 the run of a 24-bit mask (filled without reading it) ends at column 2,
// whose sample position 3.5 still lies within the mask's width.
TEST(ColorMaskBlendTest, SubpixelFarEdgeRoundsDown) {
  Rgb24Image mask(4, 1);
  Rgba32Image image(10, 1);
  image.BlendAtSubpixel(kWhite, &mask, ZcRect(1, 0, 9, 0), ZcDPoint2d(-0.5, 0.0), 1.0f, nullptr);
  for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(image.GetPixelRgba32(x, 0).red, x <= 2 ? 255 : 0) << x;
}

TEST(ColorMaskBlendTest, SubpixelRunsAndSamples) {
  // Columns 2..5 are visited; column 2 samples at -0.5 and stays.
  Alpha8Image row(4, 1);
  FillAlpha(row, 200);
  GrayA16Image greyAlpha(10, 1);
  greyAlpha.BlendAtSubpixel(kWhite, &row, ZcRect(0, 0, 3, 0), ZcDPoint2d(2.5, 0.0), 1.0f, nullptr);
  for (int32_t x = 0; x < 10; ++x) {
    const ZcGrayA16Pixel pixel = greyAlpha.Load(x, 0);
    EXPECT_EQ(pixel.alpha, x >= 3 && x <= 5 ? 200 : 0) << x;
  }
  // Row 0 and column 0 stay; the rest samples at 0.5, 1.5 and 2.5.
  Alpha8Image square(4, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) square.PutPixel(ZcAlpha8Pixel{static_cast<uint8_t>(40 * x + 60 * y)}, x, y);
  }
  Gray8Image grey(8, 8);
  grey.BlendAtSubpixel(kWhite, &square, ZcRect(0, 0, 3, 3), ZcDPoint2d(0.5, 0.5), 1.0f, nullptr);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const bool painted = x >= 1 && x <= 3 && y >= 1 && y <= 3;
      const uint8_t sample = square.SampleAlpha8(x - 0.5f, y - 0.5f);
      // Over grey 0 with white, a weight w gives (255 w + 127) / 255.
      EXPECT_EQ(Grey(grey, x, y), painted ? (255 * sample + 127) / 255 : 0) << x << "," << y;
    }
  }
}

TEST(ColorMaskBlendTest, Rgba32AlphaMaskUsesCoverageUnscaledFromThreshold) {
  const struct {
    uint8_t coverage;
    float opacity;
    uint8_t rgba;
    uint8_t rgb;
  } cases[] = {
      {255, 0.5f, 127, 127},
      {128, 0.995f, 128, 127},  // Rgba32 unscaled; Rgb24 truncates 127.36
      {128, 0.99f, 128, 126},
      {128, 0.98f, 125, 125},
  };
  for (Op op : kOps) {
    for (const auto& c : cases) {
      Alpha8Image mask(1, 1);
      mask.PutPixel(ZcAlpha8Pixel{c.coverage}, 0, 0);
      Rgba32Image rgba(1, 1);
      rgba.PutPixel(Bgra(0, 0, 0, 255), 0, 0);
      Rgb24Image rgb(1, 1);
      Blend(rgba, op, kWhite, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity);
      Blend(rgb, op, kWhite, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity);
      EXPECT_EQ(rgba.GetPixelRgba32(0, 0).red, c.rgba) << Name(op) << " " << c.opacity;
      EXPECT_EQ(rgb.GetPixelRgb24(0, 0).red, c.rgb) << Name(op) << " " << c.opacity;
    }
  }
}

// The coverage replaces the colour's alpha on the alpha-mask and 8-bit
// paths; a 24-bit mask on Rgba32 fills at the colour's alpha times the
// opacity without reading the mask (BlendAtPoint, BlendAtSubpixel).
TEST(ColorMaskBlendTest, ColourAlphaCountsOnlyWhereTheMaskIsNotRead) {
  const ZcRgbaFloats clear{1.0f, 1.0f, 1.0f, 0.0f};
  Alpha8Image alpha(1, 1);
  alpha.PutPixel(ZcAlpha8Pixel{255}, 0, 0);
  Rgb24Image black(1, 1);
  for (Op op : kOps) {
    Rgba32Image rgba(1, 1);
    rgba.PutPixel(Bgra(0, 0, 0, 255), 0, 0);
    Gray8Image grey(1, 1);
    Blend(rgba, op, clear, &alpha, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f);
    Blend(grey, op, clear, &alpha, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f);
    EXPECT_EQ(rgba.GetPixelRgba32(0, 0).red, 255) << Name(op);
    EXPECT_EQ(Grey(grey, 0, 0), 255) << Name(op);
  }
  for (Op op : {Op::kPoint, Op::kSubpixel}) {
    Rgba32Image rgba(1, 1);
    rgba.PutPixel(Bgra(0, 0, 0, 255), 0, 0);
    Blend(rgba, op, clear, &black, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f);
    EXPECT_EQ(Packed(rgba.GetPixelRgba32(0, 0)), Packed(Bgra(0, 0, 0, 255))) << Name(op);
    // A half-opaque colour at opacity 0.5 over black, the black mask notwithstanding.
    Blend(rgba, op, ZcRgbaFloats{1.0f, 1.0f, 1.0f, 0.5f}, &black, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.5f);
    EXPECT_EQ(rgba.GetPixelRgba32(0, 0).red, 64) << Name(op);  // alpha 128 * 0.5
  }
}

TEST(ColorMaskBlendTest, RectOpacityReadsA24BitMasksBytes) {
  Rgb24Image mask(2, 1);
  mask.PutPixel(Bgr(255, 0, 0), 0, 0);  // blue only
  mask.PutPixel(Bgr(0, 0, 200), 1, 0);  // red only
  const ZcRgbaFloats colour{1.0f, 0.0f, 0.0f, 0.25f};
  const struct {
    float opacity;
    uint32_t first;
    uint8_t secondRed;
  } cases[] = {
      {1.0f, Packed(Bgra(0, 0, 255, 255)), 0},  // the direct path: the blue byte, full colour, opaque
      {0.5f, Packed(Bgra(0, 0, 0, 255)), 100},  // the red byte halved
  };
  for (const auto& c : cases) {
    Rgba32Image image(2, 1);
    image.PutPixel(Bgra(0, 0, 0, 255), 0, 0);
    image.PutPixel(Bgra(0, 0, 0, 255), 1, 0);
    image.BlendRectOpacity(colour, &mask, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(image.GetPixelRgba32(0, 0)), c.first) << c.opacity;
    EXPECT_EQ(image.GetPixelRgba32(1, 0).red, c.secondRed) << c.opacity;
  }
}

TEST(ColorMaskBlendTest, Gray8ComposesThroughItsColourForm) {
  const struct {
    ZcRgbaFloats colour;
    uint8_t coverage;
    uint8_t start;
    uint8_t expected;
  } cases[] = {
      {kBlack, 128, 200, 100},                         // (200 * 127 + 127) / 255
      {kWhite, 255, 200, 255},                         // full coverage takes the colour
      {ZcRgbaFloats{1, 1, 1, 0.5f}, 128, 0, 128},      // the colour's alpha plays no part
      {ZcRgbaFloats{1, 0, 0, 1}, 255, 0, 85},          // (255 + 0 + 0) / 3
  };
  for (Op op : kOps) {
    for (const auto& c : cases) {
      Alpha8Image mask(1, 1);
      mask.PutPixel(ZcAlpha8Pixel{c.coverage}, 0, 0);
      Gray8Image image(1, 1);
      image.PutPixel(ZcGray8Pixel{c.start}, 0, 0);
      Blend(image, op, c.colour, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f);
      EXPECT_EQ(Grey(image, 0, 0), c.expected) << Name(op) << " " << int(c.coverage);
    }
  }
  // A mask without alpha covers fully: weight 255 * opacity.
  Gray8Image mask(2, 2);
  Gray8Image image(2, 2);
  image.BlendAtPoint(kWhite, &mask, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), 0.5f, nullptr);
  EXPECT_EQ(Grey(image, 1, 1), 127);
}

// Deep images compose in floats: the point forms weigh by 16-bit coverage
// times opacity and keep the colour's alpha; BlendRectOpacity sets the
// colour's alpha to the 8-bit weight / 255.
TEST(ColorMaskBlendTest, Gray16ComposesThroughFloats) {
  const struct {
    Op op;
    float colourAlpha;
    uint16_t expected;
  } cases[] = {
      {Op::kPoint, 1.0f, 32896},        // 128 * 257 / 65535 of white
      {Op::kSubpixel, 1.0f, 32896},
      {Op::kRectOpacity, 1.0f, 32896},  // 128 / 255
      {Op::kPoint, 0.5f, 16448},
      {Op::kSubpixel, 0.5f, 16448},
      {Op::kRectOpacity, 0.5f, 32896},
  };
  for (const auto& c : cases) {
    Alpha8Image mask(1, 1);
    mask.PutPixel(ZcAlpha8Pixel{128}, 0, 0);
    Gray16Image image(1, 1);
    Blend(image, c.op, ZcRgbaFloats{1, 1, 1, c.colourAlpha}, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f);
    ZcGray16Pixel pixel;
    image.GetPixel(pixel, 0, 0);
    EXPECT_NEAR(pixel.grey, c.expected, 2) << Name(c.op) << " alpha " << c.colourAlpha;
  }
}

// The typed Alpha8 mask's bytes give BlendAtPoint exactly what the same
// mask read through the interface gives.
TEST(ColorMaskBlendTest, TypedAlphaMaskBytesMatchTheInterface) {
  Alpha8Image direct(13, 9);
  InterfaceAlpha8 counted(13, 9);
  for (int32_t y = 0; y < 9; ++y) {
    for (int32_t x = 0; x < 13; ++x) {
      const ZcAlpha8Pixel value{static_cast<uint8_t>((x * 37 + y * 91) % 7 == 0 ? 0 : x * 29 + y * 53)};
      direct.PutPixel(value, x, y);
      counted.PutPixel(value, x, y);
    }
  }
  const ZcRgbaFloats colour{0.2f, 0.6f, 0.9f, 0.3f};
  const struct {
    ZcPoint point;
    ZcRect rect;
    float opacity;
  } cases[] = {{{2, 1}, {0, 0, 12, 8}, 1.0f}, {{-4, -2}, {1, 1, 11, 7}, 0.5f}, {{5, 3}, {3, 2, 20, 20}, 0.995f}};
  for (const auto& c : cases) {
    Rgba32Image a(16, 12);
    Rgba32Image b(16, 12);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const ZcRgba32Pixel start = Bgra(static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 20),
                                         static_cast<uint8_t>(x * y), static_cast<uint8_t>(x * 17 % 256));
        a.PutPixel(start, x, y);
        b.PutPixel(start, x, y);
      }
    }
    counted.reads = 0;
    a.BlendAtPoint(colour, &direct, c.rect, c.point, c.opacity, nullptr);
    b.BlendAtPoint(colour, &counted, c.rect, c.point, c.opacity, nullptr);
    EXPECT_EQ(Pixels(a), Pixels(b)) << c.point.x;
    EXPECT_GT(counted.reads, 0);
  }
}

// BlendRectOpacity on deep images: the 8-bit coverage times the opacity,
// truncated, replaces the colour's alpha.
TEST(ColorMaskBlendTest, DeepRectOpacityReplacesTheColoursAlpha) {
  const struct {
    uint8_t coverage;
    float opacity;
    ZcRgbaFloats colour;
    std::vector<float> expected;  // over transparent black
  } cases[] = {
      {255, 1.0f, ZcRgbaFloats{1, 0, 0, 0.25f}, {1, 0, 0, 1}},  // opaque red
      {1, 0.5f, kWhite, {0, 0, 0, 0}},                          // 0.5 truncates to 0
      {2, 0.5f, kWhite, {1, 1, 1, 1.0f / 255.0f}},
  };
  for (const auto& c : cases) {
    Alpha8Image mask(1, 1);
    mask.PutPixel(ZcAlpha8Pixel{c.coverage}, 0, 0);
    FloatImage image(1, 1);
    image.BlendRectOpacity(c.colour, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Floats(image.Load(0, 0)), c.expected) << int(c.coverage) << " at " << c.opacity;
  }

  Alpha8Image half(1, 1);
  half.PutPixel(ZcAlpha8Pixel{128}, 0, 0);
  Alpha8Image full(1, 1);
  full.PutPixel(ZcAlpha8Pixel{255}, 0, 0);
  Rgba64Image rgba(2, 1);
  rgba.BlendRectOpacity(kWhite, &half, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  rgba.BlendRectOpacity(kWhite, &full, ZcRect(0, 0, 0, 0), ZcPoint(1, 0), 0.003f, nullptr);
  EXPECT_EQ(Words(rgba.Load(0, 0)), (std::vector<uint16_t>{65535, 65535, 65535, 32896}));
  EXPECT_EQ(Words(rgba.Load(1, 0)), (std::vector<uint16_t>{0, 0, 0, 0}));

  // A grey with alpha takes the colour's mean and alpha 1.
  GrayA64Image greyAlpha(1, 1);
  greyAlpha.PutPixel(ZcGrayA64Pixel{0.9f, 0.2f}, 0, 0);
  greyAlpha.BlendRectOpacity(ZcRgbaFloats{0.25f, 0.5f, 0.75f, 0.3f}, &full, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f,
                             nullptr);
  EXPECT_EQ(greyAlpha.Load(0, 0).grey, 0.5f);
  EXPECT_EQ(greyAlpha.Load(0, 0).alpha, 1.0f);
}

// The point forms on deep images weigh the colour, its alpha included, by
// 16-bit coverage times the opacity; below 0.001 nothing is laid over and
// nothing is written.
TEST(ColorMaskBlendTest, DeepPointFormsWeighBySixteenBitCoverage) {
  GrayA32Image faint(2, 1);
  faint.PutPixel(ZcGrayA32Pixel{0, 65}, 0, 0);  // 65 / 65535 is below 0.001
  faint.PutPixel(ZcGrayA32Pixel{0, 66}, 1, 0);
  for (Op op : {Op::kPoint, Op::kSubpixel}) {
    FloatImage floats(2, 1);
    Rgb48Image rgb(2, 1);
    for (int32_t x = 0; x < 2; ++x) {
      floats.PutPixel(ZcRgbaFloats{0, 0, 0, 1}, x, 0);
      rgb.PutPixel(Rgb48(1001, 1001, 1001), x, 0);
    }
    Blend(floats, op, kWhite, &faint, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 1.0f);
    Blend(rgb, op, kWhite, &faint, ZcRect(0, 0, 1, 0), ZcPoint(0, 0), 1.0f);
    EXPECT_EQ(Floats(floats.Load(0, 0)), (std::vector<float>{0, 0, 0, 1})) << Name(op);
    EXPECT_GT(floats.Load(1, 0).red, 0.0f) << Name(op);
    EXPECT_EQ(Words(rgb.Load(0, 0)), (std::vector<uint16_t>{1001, 1001, 1001})) << Name(op);
    EXPECT_GT(rgb.Load(1, 0).red, 1001) << Name(op);
  }

  // A mask without alpha covers fully: white at 0.5 over black 48 bits is
  // 32767 (the write truncates), over transparent floats white at 0.5.
  Rgb48Image opaqueMask(1, 1);
  for (Op op : {Op::kPoint, Op::kSubpixel}) {
    Rgb48Image rgb(1, 1);
    FloatImage floats(1, 1);
    Blend(rgb, op, kWhite, &opaqueMask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.5f);
    Blend(floats, op, kWhite, &opaqueMask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 0.5f);
    EXPECT_EQ(Words(rgb.Load(0, 0)), (std::vector<uint16_t>{32767, 32767, 32767})) << Name(op);
    EXPECT_EQ(Floats(floats.Load(0, 0)), (std::vector<float>{1, 1, 1, 0.5f})) << Name(op);
  }

  // Half-transparent red: at 64 bits laid over at half; the 1-bit image
  // takes the colour through bytes with the coverage as alpha, so opaque
  // red, darker than half, clears its bit.
  const ZcRgbaFloats halfRed{1.0f, 0.0f, 0.0f, 0.5f};
  Rgba64Image rgba(1, 1);
  rgba.PutPixel(Rgba64(0, 0, 0, 65535), 0, 0);
  rgba.BlendAtPoint(halfRed, &opaqueMask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Words(rgba.Load(0, 0)), (std::vector<uint16_t>{32768, 0, 0, 65535}));
  Gray1Image bits(1, 1);
  bits.Store(0, 0, ZcGray1Pixel{1});
  bits.BlendAtPoint(halfRed, &opaqueMask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(bits.Load(0, 0).bits, 0);
}

// A fractional point (10.5, 3): the area runs from column 10, whose sample
// position -0.5 lies off the mask and gets no coverage, to column 19.
TEST(ColorMaskBlendTest, DeepSubpixelArea) {
  Alpha8Image mask(10, 10);
  FillAlpha(mask, 255);
  FloatImage floats(30, 20);
  GrayA64Image greyAlpha(30, 20);
  ZcImage* images[] = {&floats, &greyAlpha};
  for (ZcImage* image : images) {
    image->BlendAtSubpixel(kWhite, &mask, ZcRect(0, 0, 9, 9), ZcDPoint2d(10.5, 3.0), 1.0f, nullptr);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 30; ++x) {
        const bool painted = x >= 11 && x <= 19 && y >= 3 && y <= 12;
        EXPECT_EQ(image->GetPixelAlpha8(x, y), painted ? 255 : 0) << image->GetBitsPerPixel() << " " << x << "," << y;
      }
    }
  }
}

TEST(ColorMaskBlendTest, NullMaskPaintsNothing) {
  for (Op op : kOps) {
    Rgba32Image image(2, 2);
    Blend(image, op, kWhite, nullptr, ZcRect(0, 0, 1, 1), ZcPoint(0, 0), 1.0f);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(4, 0u)) << Name(op);
  }
}

}  // namespace
