// Composition of typed images: stamping by alpha, compositing with an
// opacity, mixing through a mask, scaled blending and the whole-image copy.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "tests/image/typed/TypedImageTestSupport.h"

namespace {

using typed_image_test::Bgr;
using typed_image_test::Bgra;
using typed_image_test::Gray16Image;
using typed_image_test::Gray8Image;
using typed_image_test::Grey;
using typed_image_test::Number;
using typed_image_test::Packed;
using typed_image_test::Pixels;
using typed_image_test::Rgb24Image;
using typed_image_test::Rgba32Image;

using Alpha8Image = ZcTypedImage<ZcAlpha8Pixel>;

// Distinct colours with varied alpha (some 0, some 255).
void Number(Rgba32Image& image, int32_t salt) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The casts wrap at 256. For x = 1, y = 0 and salt 1, n is 8, which gives blue 24, green 41,
      // red 88 and, as 8 % 5 is 3, alpha 296 - 256 = 40. Different salts make source and target
      // differ; equal salts give equal images.
      const int32_t n = x * 7 + y * 13 + salt;
      image.PutPixel(Bgra(static_cast<uint8_t>(n * 3), static_cast<uint8_t>(n * 5 + 1), static_cast<uint8_t>(n * 11),
                          static_cast<uint8_t>(n % 5 == 0 ? 0 : (n % 5 == 1 ? 255 : n * 37))),
                     x, y);
    }
  }
}

void Fill(Gray8Image& image, uint8_t grey) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.PutPixel(ZcGray8Pixel{grey}, x, y);
  }
}

// --- CompositeRect ---------------------------------------------------------

// A source pixel of alpha 0 keeps the destination, alpha 1 replaces it
// outright, in every destination type's own form.
TEST(CompositeRectTest, StampsWhereAlphaIsNotZero) {
  Rgba32Image source(2, 1);
  source.PutPixel(Bgra(10, 20, 30, 0), 0, 0);
  source.PutPixel(Bgra(10, 20, 60, 1), 1, 0);
  const ZcRect all(0, 0, 1, 0);

  Rgba32Image rgba(2, 1);
  rgba.PutPixel(Bgra(5, 5, 5, 255), 0, 0);
  rgba.PutPixel(Bgra(5, 5, 5, 255), 1, 0);
  // No weighing takes place: alpha 1 already replaces the whole pixel, and the 32-bit target
  // stores that alpha of 1 as well.
  rgba.CompositeRect(source, all, ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Packed(rgba.GetPixelRgba32(0, 0)), Packed(Bgra(5, 5, 5, 255)));
  EXPECT_EQ(Packed(rgba.GetPixelRgba32(1, 0)), Packed(Bgra(10, 20, 60, 1)));

  Rgb24Image rgb(2, 1);
  rgb.PutPixel(Bgr(5, 5, 5), 0, 0);
  rgb.PutPixel(Bgr(5, 5, 5), 1, 0);
  rgb.CompositeRect(source, all, ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Packed(rgb.GetPixelRgba32(0, 0)), Packed(Bgra(5, 5, 5, 255)));
  // This type has no alpha to store, so its 32-bit view reports 255 in place of the source's 1.
  EXPECT_EQ(Packed(rgb.GetPixelRgba32(1, 0)), Packed(Bgra(10, 20, 60, 255)));

  Gray8Image grey(2, 1);
  Fill(grey, 5);
  grey.CompositeRect(source, all, ZcPoint(0, 0), nullptr);
  EXPECT_EQ(Grey(grey, 0, 0), 5);
  EXPECT_EQ(Grey(grey, 1, 0), (10 + 20 + 60) / 3);
}

TEST(CompositeRectTest, PlacesAndClipsLikeACopy) {
  Gray8Image source(10, 10);
  Number(source);
  Gray8Image target(8, 8);
  const ZcRect clip(0, 0, 5, 7);
  // Source column 2 goes to -1 and row 3 to 1, so target (x, y) shows source (x + 3, y + 2).
  // Column -1 falls off the target, and the last source column would land on 6 but the clip ends
  // at 5. A grey source has no alpha of its own and is stamped everywhere.
  target.CompositeRect(source, ZcRect(2, 3, 9, 9), ZcPoint(-1, 1), &clip);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const bool drawn = x <= 5 && y >= 1 && y <= 7;
      EXPECT_EQ(Grey(target, x, y), drawn ? Grey(source, x + 3, y + 2) : 0) << x << "," << y;
    }
  }
}

// --- CompositeImage --------------------------------------------------------

struct RgbOverCase {
  float opacity;
  ZcRgba32Pixel expected;
};

TEST(CompositeImageTest, RgbaOntoRgb24WeighsByTruncatedAlpha) {
  for (const RgbOverCase& c : {RgbOverCase{1.0f, Bgra(100, 50, 0, 255)}, RgbOverCase{0.5f, Bgra(50, 25, 0, 255)}}) {
    Rgba32Image source(1, 1);
    source.PutPixel(Bgra(200, 100, 0, 128), 0, 0);
    Rgb24Image target(1, 1);
    // Over black, alpha 128 weighs blue as 200 * 128 / 255 = 100. Half opacity brings the weight
    // down to 64, and 200 * 64 / 255 = 50. Fractions are dropped.
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.expected)) << c.opacity;
  }
}

// An Rgb24 source onto Rgba32: an opaque copy at full opacity, the opacity
// rule of the colour pixel below it.
TEST(CompositeImageTest, Rgb24OntoRgba32) {
  for (const RgbOverCase& c : {RgbOverCase{1.0f, Bgra(200, 100, 0, 255)}, RgbOverCase{0.5f, Bgra(100, 50, 0, 255)}}) {
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(200, 100, 0), 0, 0);
    Rgba32Image target(1, 1);
    // The target starts as opaque black, so its alpha has to stay 255 in both cases while the
    // colour follows the opacity.
    target.PutPixel(Bgra(0, 0, 0, 255), 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.expected)) << c.opacity;
  }
}

struct SameClassCase {
  float opacity;
  uint8_t expected;
};

// Two Rgb24 images: at 0.99 or more a copy; below, k = trunc(255 opacity)
// and (k s + (255 - k) d + 127) / 255.
TEST(CompositeImageTest, Rgb24SameClassCopiesAtThresholdAndMixesBelow) {
  // At 0.98 k is 249 and (249 * 200 + 6 * 100 + 127) / 255 gives 198; at 0.989 k is 252 and gives
  // 199. The same formula would give 199 at 0.99 too, so the 200 expected there shows that the
  // copy has taken over.
  for (const SameClassCase& c : {SameClassCase{1.0f, 200}, SameClassCase{0.99f, 200}, SameClassCase{0.98f, 198},
                                 SameClassCase{0.989f, 199}}) {
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(200, 200, 200), 0, 0);
    Rgb24Image target(1, 1);
    target.PutPixel(Bgr(100, 100, 100), 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(target.GetPixelRgb24(0, 0).blue, c.expected) << c.opacity;
  }
}

struct RgbaOverCase {
  ZcRgba32Pixel under;
  ZcRgba32Pixel over;
  float opacity;
  ZcRgba32Pixel expected;
};

// The alphas add and saturate at full opacity; below 0.99 the opacity rule.
TEST(CompositeImageTest, Rgba32SameClassRules) {
  // In the first case the alphas add up to 200, half of it from the source, so red is 255 * 100 /
  // 200 rounded to 128. In the second 100 + 200 is held at 255 and red is 255 * 200 / 255 = 200. A
  // source alpha of 0 leaves the whole pixel alone, its alpha of 77 included.
  const RgbaOverCase cases[] = {
      {Bgra(0, 0, 0, 100), Bgra(0, 0, 255, 100), 1.0f, Bgra(0, 0, 128, 200)},
      {Bgra(0, 0, 0, 100), Bgra(0, 0, 255, 200), 1.0f, Bgra(0, 0, 200, 255)},
      {Bgra(0, 0, 0, 255), Bgra(0, 0, 255, 255), 0.99f, Bgra(0, 0, 255, 255)},
      {Bgra(0, 0, 0, 255), Bgra(0, 0, 255, 255), 0.989f, Bgra(0, 0, 252, 255)},
      {Bgra(9, 9, 9, 77), Bgra(1, 2, 3, 0), 1.0f, Bgra(9, 9, 9, 77)},
  };
  for (const RgbaOverCase& c : cases) {
    Rgba32Image source(1, 1);
    source.PutPixel(c.over, 0, 0);
    Rgba32Image target(1, 1);
    target.PutPixel(c.under, 0, 0);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.expected)) << c.opacity;
  }
}

struct GreyOverCase {
  ZcRgba32Pixel over;
  uint8_t under;
  float opacity;
  uint8_t expected;
};

// A Gray8 destination composites its Rgba32 view and keeps (r + g + b) / 3.
TEST(CompositeImageTest, Gray8FromColourThroughItsRgbaView) {
  // An opaque colour is simply averaged, (30 + 60 + 90) / 3 = 60. Black at alpha 128 leaves 127 /
  // 255 of the 200 below it, which rounds to 100. Opacity 0 keeps the grey that was there.
  const GreyOverCase cases[] = {
      {Bgra(30, 60, 90, 255), 0, 1.0f, 60},
      {Bgra(0, 0, 0, 128), 200, 1.0f, 100},
      {Bgra(255, 255, 255, 255), 0, 0.5f, 127},  // weight trunc(255 * 0.5) = 127
      {Bgra(255, 255, 255, 255), 40, 0.0f, 40},
  };
  for (const GreyOverCase& c : cases) {
    Rgba32Image source(1, 1);
    source.PutPixel(c.over, 0, 0);
    Gray8Image target(1, 1);
    Fill(target, c.under);
    target.CompositeImage(&source, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Grey(target, 0, 0), c.expected);
  }
}

TEST(CompositeImageTest, GreySameClassCopiesAtAnyOpacity) {
  Gray8Image source(3, 3);
  Number(source);
  Gray8Image target(3, 3);
  Fill(target, 250);
  // At a quarter opacity a mix would let the 250 of the target show through. Two grey images of
  // the same type are copied instead, whatever the opacity.
  target.CompositeImage(&source, ZcRect(0, 0, 2, 2), ZcPoint(0, 0), 0.25f, nullptr);
  EXPECT_EQ(Pixels(target), Pixels(source));
}

TEST(CompositeImageTest, Gray8IntoGray16WidensBy257) {
  Gray8Image source(4, 1);
  const uint8_t values[] = {0, 1, 100, 255};
  for (int32_t x = 0; x < 4; ++x) source.PutPixel(ZcGray8Pixel{values[x]}, x, 0);
  Gray16Image target(4, 1);
  target.CompositeImage(&source, ZcRect(0, 0, 3, 0), ZcPoint(0, 0), 1.0f, nullptr);
  for (int32_t x = 0; x < 4; ++x) {
    ZcGray16Pixel p;
    target.GetPixel(p, x, 0);
    // The factor maps full range to full range, 255 * 257 = 65535, and repeats the byte in both
    // halves of the result.
    EXPECT_EQ(p.grey, values[x] * 257) << x;
  }
}

struct PlacementCase {
  ZcRect sourceRect;
  ZcPoint point;
  // The cases keep a pointer to their clip, so the rectangles it refers to are static and outlive
  // the table.
  const ZcRect* clip;
  int32_t dx;  // destination minus source
  int32_t dy;
  // An empty result is written as (0, 0, -1, -1): no x can be at least 0 and at most -1.
  ZcRect drawn;  // the destination pixels that change
};

// Destination pixel (x, y) takes source pixel (x - dx, y - dy) inside the
// target, the moved source image and rectangle, and the clip.
TEST(CompositeImageTest, Placement) {
  static const ZcRect kMiss(30, 30, 40, 40);
  static const ZcRect kClip(2, 2, 3, 3);
  // The shift runs from the rectangle's corner to the point even where that corner lies outside
  // the source: a left edge of -3 placed at 0 puts source column 0 on target column 3. A reversed
  // rectangle, 5 to 4, is empty here and draws nothing; BlendRect mirrors one instead.
  const PlacementCase cases[] = {
      {ZcRect(0, 0, 29, 19), ZcPoint(-10, -5), nullptr, -10, -5, ZcRect(0, 0, 19, 14)},
      {ZcRect(-3, 0, 9, 9), ZcPoint(0, 0), nullptr, 3, 0, ZcRect(3, 0, 12, 9)},
      {ZcRect(0, 0, 9, 9), ZcPoint(0, 0), &kMiss, 0, 0, ZcRect(0, 0, -1, -1)},
      {ZcRect(0, 0, 9, 9), ZcPoint(0, 0), &kClip, 0, 0, kClip},
      {ZcRect(5, 5, 4, 9), ZcPoint(0, 0), nullptr, -5, -5, ZcRect(0, 0, -1, -1)},
  };
  for (const PlacementCase& c : cases) {
    Gray8Image source(30, 20);
    Number(source);
    Gray8Image target(20, 20);
    Fill(target, 0);
    target.CompositeImage(&source, c.sourceRect, c.point, 1.0f, c.clip);
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const bool drawn = x >= c.drawn.left && x <= c.drawn.right && y >= c.drawn.top && y <= c.drawn.bottom;
        // The source is read only where a pixel is expected to be drawn, so x - dx and y - dy stay
        // inside it. The assertion stops at the first mismatch, as one wrong shift would otherwise
        // report hundreds of pixels.
        ASSERT_EQ(Grey(target, x, y), drawn ? Grey(source, x - c.dx, y - c.dy) : 0)
            << c.point.x << "," << c.point.y << " at " << x << "," << y;
      }
    }
  }
}

TEST(CompositeImageTest, NullSourceChangesNothingAndCopyImageCopies) {
  Gray8Image target(4, 4);
  Fill(target, 9);
  target.CompositeImage(nullptr, ZcRect(0, 0, 3, 3), ZcPoint(0, 0), 1.0f, nullptr);
  target.CopyImage(nullptr);
  EXPECT_EQ(Grey(target, 2, 2), 9);

  Gray8Image source(3, 5);
  Number(source);
  // The copy covers what both images share, columns 0 to 2 and rows 0 to 3. Column 3 keeps the 9
  // from the fill, and the source's fifth row has no place to go.
  target.CopyImage(&source);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(Grey(target, x, y), x < 3 ? Grey(source, x, y) : 9);
  }
}

// --- CompositeImageMasked --------------------------------------------------

TEST(CompositeImageMaskedTest, NullMaskIsCompositeImage) {
  Rgba32Image source(6, 5);
  Number(source, 1);
  Rgba32Image masked(7, 7);
  Number(masked, 4);
  Rgba32Image plain(7, 7);
  // Both targets start from the same salt, so any difference at the end comes from the two calls
  // and not from the pixels below them.
  Number(plain, 4);
  const ZcRect clip(1, 0, 5, 5);
  masked.CompositeImageMasked(&source, nullptr, ZcRect(1, 1, 5, 4), ZcPoint(-1, 2), 0.7f, &clip);
  plain.CompositeImage(&source, ZcRect(1, 1, 5, 4), ZcPoint(-1, 2), 0.7f, &clip);
  EXPECT_EQ(Pixels(masked), Pixels(plain));
}

struct MaskCase {
  uint8_t mask;
  float opacity;
  ZcRgba32Pixel expected;
};

// General path: the mask times the opacity in 257 steps moves every channel,
// alpha included, towards the source; the source's alpha plays no part.
TEST(CompositeImageMaskedTest, Rgba32MixesByMaskAndOpacity) {
  const ZcRgba32Pixel under = Bgra(100, 100, 100, 100);
  // The source has alpha 0, which CompositeImage would treat as nothing to draw. Here it is mixed
  // in like a colour: at half weight the alpha goes from 100 to 50, and under a full mask it
  // becomes 0.
  const ZcRgba32Pixel over = Bgra(200, 0, 50, 0);
  const MaskCase cases[] = {
      {0, 1.0f, under},
      {128, 1.0f, Bgra(150, 50, 75, 50)},    // (s 128 + d 128 + 127) >> 8
      {255, 1.0f, over},                     // k = 256
      {255, 0.5f, Bgra(150, 50, 75, 50)},    // k = 128
  };
  for (const MaskCase& c : cases) {
    Rgba32Image source(1, 1);
    source.PutPixel(over, 0, 0);
    Alpha8Image mask(1, 1);
    mask.PutPixel(ZcAlpha8Pixel{c.mask}, 0, 0);
    Rgba32Image target(1, 1);
    target.PutPixel(under, 0, 0);
    target.CompositeImageMasked(&source, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.expected)) << int(c.mask) << " " << c.opacity;
  }
}

// Two Rgb24 images and an alpha mask: the weight divides by 256.
TEST(CompositeImageMaskedTest, Rgb24FastPathShiftsByEight) {
  // The weight m is trunc(255 * 0.5) = 127 at half opacity, and 200 * 127 >> 8 = 99. A full weight
  // has to be a plain copy, since 200 * 255 >> 8 would give 199.
  const MaskCase cases[] = {
      {255, 1.0f, Bgra(200, 200, 200, 255)},
      {255, 0.5f, Bgra(99, 99, 99, 255)},  // m = 127, (200 * 127) >> 8
      {128, 1.0f, Bgra(100, 100, 100, 255)},
      {0, 1.0f, Bgra(0, 0, 0, 255)},
  };
  for (const MaskCase& c : cases) {
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(200, 200, 200), 0, 0);
    Alpha8Image mask(1, 1);
    mask.PutPixel(ZcAlpha8Pixel{c.mask}, 0, 0);
    Rgb24Image target(1, 1);
    target.CompositeImageMasked(&source, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), c.opacity, nullptr);
    EXPECT_EQ(Packed(target.GetPixelRgba32(0, 0)), Packed(c.expected)) << int(c.mask) << " " << c.opacity;
  }
  // White over white below a full mask loses a level; a mask of 0 darkens.
  struct Level {
    uint8_t level;
    uint8_t mask;
    uint8_t expected;
  };
  // The two weights add up to 255 but the shift divides by 256, so equal colours come out slightly
  // darker: 255 * 255 >> 8 = 254 and 100 * 255 >> 8 = 99. The second case shows it for a mask of
  // 0, where the source has no weight at all.
  for (const Level& c : {Level{255, 250, 254}, Level{100, 0, 99}}) {
    Rgb24Image source(1, 1);
    source.PutPixel(Bgr(c.level, c.level, c.level), 0, 0);
    Alpha8Image mask(1, 1);
    mask.PutPixel(ZcAlpha8Pixel{c.mask}, 0, 0);
    Rgb24Image target(1, 1);
    target.PutPixel(Bgr(c.level, c.level, c.level), 0, 0);
    target.CompositeImageMasked(&source, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
    EXPECT_EQ(target.GetPixelRgb24(0, 0).green, c.expected) << int(c.mask);
  }
}

TEST(CompositeImageMaskedTest, GreyDestinations) {
  Alpha8Image mask(1, 1);
  mask.PutPixel(ZcAlpha8Pixel{128}, 0, 0);
  Gray8Image source8(1, 1);
  Fill(source8, 200);
  Gray8Image target8(1, 1);
  Fill(target8, 100);
  // The grey image takes the general path: (200 * 128 + 100 * 128 + 127) >> 8 = 150.
  target8.CompositeImageMasked(&source8, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Grey(target8, 0, 0), 150);

  struct Case {
    uint16_t over;
    uint16_t under;
    uint8_t mask;
    uint16_t expected;
  };
  // The source arrives through its float view, three channels times 21845
  // truncated: a value of 1 lands just below 1 and gives 0, others the
  // value or one lower.
  for (const Case& c : {Case{0, 1000, 128, 500}, Case{1, 1000, 255, 0}, Case{40000, 0, 255, 39999}}) {
    Gray16Image source(1, 1);
    source.PutPixel(ZcGray16Pixel{c.over}, 0, 0);
    Gray16Image target(1, 1);
    target.PutPixel(ZcGray16Pixel{c.under}, 0, 0);
    // One mask image serves the whole test and is rewritten for each case, so this has to come
    // before the call.
    mask.PutPixel(ZcAlpha8Pixel{c.mask}, 0, 0);
    target.CompositeImageMasked(&source, &mask, ZcRect(0, 0, 0, 0), ZcPoint(0, 0), 1.0f, nullptr);
    ZcGray16Pixel p;
    target.GetPixel(p, 0, 0);
    EXPECT_EQ(p.grey, c.expected) << c.over;
  }
}

// A mask smaller than the source is never read outside: those pixels stay,
// on the general and the Rgb24 path alike; placement clips as
// CompositeImage does.
TEST(CompositeImageMaskedTest, SmallMaskAndNegativePoint) {
  Alpha8Image mask(1, 1);
  mask.PutPixel(ZcAlpha8Pixel{255}, 0, 0);
  Gray8Image source8(3, 1);
  Fill(source8, 200);
  Gray8Image target8(3, 1);
  Fill(target8, 100);
  // The mask covers the first pixel only. The missing part counts as not selected, so pixels 1 and
  // 2 keep their 100 even though the source rectangle includes them.
  target8.CompositeImageMasked(&source8, &mask, ZcRect(0, 0, 2, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(Grey(target8, 0, 0), 200);
  EXPECT_EQ(Grey(target8, 1, 0), 100);
  EXPECT_EQ(Grey(target8, 2, 0), 100);

  Rgb24Image source24(3, 1);
  Rgb24Image target24(3, 1);
  for (int32_t x = 0; x < 3; ++x) {
    source24.PutPixel(Bgr(200, 200, 200), x, 0);
    target24.PutPixel(Bgr(100, 100, 100), x, 0);
  }
  target24.CompositeImageMasked(&source24, &mask, ZcRect(0, 0, 2, 0), ZcPoint(0, 0), 1.0f, nullptr);
  EXPECT_EQ(target24.GetPixelRgb24(0, 0).red, 200);
  EXPECT_EQ(target24.GetPixelRgb24(2, 0).red, 100);

  Alpha8Image full(5, 5);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) full.PutPixel(ZcAlpha8Pixel{255}, x, y);
  }
  Gray8Image source(5, 5);
  Number(source);
  Gray8Image target(5, 5);
  // Target (x, y) shows source (x + 2, y + 1). The last source column 4 lands on 2 and the last
  // row 4 on 3, so everything right of or below that stays 0.
  target.CompositeImageMasked(&source, &full, ZcRect(0, 0, 4, 4), ZcPoint(-2, -1), 1.0f, nullptr);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(Grey(target, x, y), x <= 2 && y <= 3 ? Grey(source, x + 2, y + 1) : 0) << x << "," << y;
    }
  }
}

// --- BlendRect -------------------------------------------------------------

TEST(BlendRectTest, EqualSizesAreCompositeImageInEveryMode) {
  Rgba32Image source(6, 5);
  Number(source, 2);
  const ZcRect clip(1, 1, 6, 6);
  // Both rectangles are 4 by 4, and that decides before the mode does: even mode 6, which draws
  // nothing when the sizes differ, composites here.
  for (uint8_t mode : {0, 1, 2, 5, 6, 7, 9, 200}) {
    Rgba32Image blended(8, 8);
    Number(blended, 5);
    Rgba32Image composed(8, 8);
    Number(composed, 5);
    blended.BlendRect(&source, ZcRect(1, 0, 4, 3), ZcRect(2, 3, 5, 6), 0.6f, mode, &clip);
    composed.CompositeImage(&source, ZcRect(1, 0, 4, 3), ZcPoint(2, 3), 0.6f, &clip);
    EXPECT_EQ(Pixels(blended), Pixels(composed)) << int(mode);
  }
}

struct UnscaledCase {
  int32_t sourceSize;
  ZcRect destination;
  // The part is the smaller of source and destination on each axis by itself: a source of 10 into
  // 4 by 20 gives 4 by 10. It is placed at the destination's top left corner.
  ZcRect part;  // what CompositeImage draws
};

TEST(BlendRectTest, Mode9CompositesTheCommonPartUnscaled) {
  const UnscaledCase cases[] = {
      {100, ZcRect(0, 0, 49, 79), ZcRect(0, 0, 49, 79)},
      {10, ZcRect(0, 0, 3, 19), ZcRect(0, 0, 3, 9)},
      {10, ZcRect(5, 5, 24, 24), ZcRect(0, 0, 9, 9)},
  };
  for (const UnscaledCase& c : cases) {
    Gray8Image source(c.sourceSize, c.sourceSize);
    Number(source);
    Gray8Image blended(100, 100);
    Gray8Image composed(100, 100);
    blended.BlendRect(&source, ZcRect(0, 0, c.sourceSize - 1, c.sourceSize - 1), c.destination, 1.0f, 9, nullptr);
    composed.CompositeImage(&source, c.part, ZcPoint(c.destination.left, c.destination.top), 1.0f, nullptr);
    EXPECT_EQ(Pixels(blended), Pixels(composed)) << c.sourceSize;
  }
}

struct NearestCase {
  ZcRect sourceRect;
  ZcRect destination;
  int32_t column;        // a destination column
  int32_t sourceColumn;  // the source column it shows
};

// End-to-end integer mapping: 2 columns onto 4 give 0, 0, 0, 1; a reversed
// rectangle mirrors; a one-column destination shows the left column.
TEST(BlendRectTest, NearestMapping) {
  // The nearest column is x * (source span) / (destination span), with spans counted from first to
  // last pixel: 2 * 1 / 3 = 0 and 3 * 1 / 3 = 1. For 9 to 0 onto 0 to 19 the ends swap. A single
  // destination column has a span of 0, nothing to divide by, and takes the rectangle's left
  // column.
  const NearestCase cases[] = {
      {ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 2, 0}, {ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 3, 1},
      {ZcRect(9, 0, 0, 9), ZcRect(0, 0, 19, 19), 0, 9}, {ZcRect(9, 0, 0, 9), ZcRect(0, 0, 19, 19), 19, 0},
      {ZcRect(3, 0, 8, 9), ZcRect(4, 0, 4, 19), 4, 3},
  };
  for (const NearestCase& c : cases) {
    Gray8Image source(10, 10);
    Number(source);
    Gray8Image target(20, 20);
    target.BlendRect(&source, c.sourceRect, c.destination, 1.0f, 0, nullptr);
    EXPECT_EQ(Grey(target, c.column, 0), Grey(source, c.sourceColumn, c.sourceRect.top)) << c.column;
  }
}

TEST(BlendRectTest, NearestGray8OpacityThreshold) {
  Gray8Image source(2, 2);
  Number(source);
  // The two opacities lie on either side of 0.99. Above it the pixel is copied; at 0.98 the weight
  // is trunc(249.9) = 249, which leaves 6 of 255 for the old 50.
  for (float opacity : {0.995f, 0.98f}) {
    Gray8Image target(4, 4);
    Fill(target, 50);
    target.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), opacity, 0, nullptr);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        // Dividing by 3 is the nearest mapping of 2 columns onto 4: 0, 0, 0, 1.
        const uint32_t v = Grey(source, x / 3, y / 3);
        const uint32_t expected = opacity > 0.99f ? v : (v * 249 + 50 * 6 + 127) / 255;
        EXPECT_EQ(Grey(target, x, y), expected) << opacity << " " << x << "," << y;
      }
    }
  }
}

// A source rectangle reaching past the source draws only what maps inside
// it, in the nearest and bilinear modes alike.
TEST(BlendRectTest, PositionsOutsideTheSourceLeaveTheirPixels) {
  Gray8Image source(10, 10);
  Fill(source, 200);
  for (uint8_t mode : {0, 1, 2}) {
    Gray8Image target(10, 10);
    Fill(target, 7);
    // Target column 4 maps to 4 * 19 / 9 = 8, inside the source, and column 5 to 5 * 19 / 9 = 10,
    // one past its last column. The rows behave the same, so only the 5 by 5 corner is drawn and
    // the edge pixels are not repeated.
    target.BlendRect(&source, ZcRect(0, 0, 19, 19), ZcRect(0, 0, 9, 9), 1.0f, mode, nullptr);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(Grey(target, x, y), x <= 4 && y <= 4 ? 200 : 7) << int(mode) << " " << x << "," << y;
      }
    }
  }
}

// Mode 1 accumulates coverage only in an alpha-only image; a grey image
// composites its colour view instead (its alpha writes would store black).
TEST(BlendRectTest, BilinearCoverageAndGreyDestination) {
  for (uint8_t sample : {255, 0}) {
    Alpha8Image source(2, 2);
    for (int32_t y = 0; y < 2; ++y) {
      for (int32_t x = 0; x < 2; ++x) source.PutPixel(ZcAlpha8Pixel{sample}, x, y);
    }
    Alpha8Image target(4, 4);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) target.PutPixel(ZcAlpha8Pixel{128}, x, y);
    }
    // All samples are equal, so interpolation cannot change them and only the storing rule is
    // tested: full coverage raises 128 to 255, and zero coverage leaves it alone instead of
    // erasing it.
    target.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 3, 3), 1.0f, 1, nullptr);
    EXPECT_EQ(target.GetPixelAlpha8(1, 2), sample == 255 ? 255 : 128);
  }

  Rgba32Image colour(3, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 3; ++x) colour.PutPixel(Bgra(30, 60, 90, 255), x, y);
  }
  Gray8Image grey(5, 5);
  // The colour is opaque and the same everywhere, so every pixel has to become (30 + 60 + 90) / 3
  // = 60, the edges included.
  grey.BlendRect(&colour, ZcRect(0, 0, 2, 2), ZcRect(0, 0, 4, 4), 1.0f, 1, nullptr);
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(Grey(grey, x, y), 60);
  }
}

TEST(BlendRectTest, BoxMean) {
  Gray8Image row(4, 1);
  const uint8_t values[] = {10, 20, 30, 41};
  for (int32_t x = 0; x < 4; ++x) row.PutPixel(ZcGray8Pixel{values[x]}, x, 0);
  Gray8Image halved(2, 1);
  // Each target pixel averages the two source pixels it covers: (10 + 20) / 2 = 15, and (30 + 41)
  // / 2 = 35.5 is truncated to 35.
  halved.BlendRect(&row, ZcRect(0, 0, 3, 0), ZcRect(0, 0, 1, 0), 1.0f, 5, nullptr);
  EXPECT_EQ(Grey(halved, 0, 0), 15);
  EXPECT_EQ(Grey(halved, 1, 0), 35);

  Gray8Image square(2, 2);
  square.PutPixel(ZcGray8Pixel{10}, 0, 0);
  square.PutPixel(ZcGray8Pixel{20}, 1, 0);
  square.PutPixel(ZcGray8Pixel{30}, 0, 1);
  square.PutPixel(ZcGray8Pixel{40}, 1, 1);
  Gray8Image enlarged(8, 8);
  // When a 2 by 2 source is enlarged this far, every pixel becomes the mean of all four, 100 / 4 =
  // 25. No single source pixel shows through, unlike in the nearest mode.
  enlarged.BlendRect(&square, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 7, 7), 1.0f, 5, nullptr);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(Grey(enlarged, x, y), 25) << x << "," << y;
  }
}

// Opacity 0 and the modes without a sample change nothing; a 16-bit grey
// destination keeps its low byte where nothing is drawn.
TEST(BlendRectTest, NothingDrawnLeavesEveryPixel) {
  Rgba32Image source(4, 4);
  Number(source, 3);
  for (uint8_t mode : {0, 1, 2, 3, 4, 5, 7}) {
    Rgba32Image target(6, 6);
    Number(target, 8);
    const std::vector<uint32_t> before = Pixels(target);
    // Source and destination differ in size, 4 by 4 against 6 by 6. With equal sizes the call
    // would turn into CompositeImage and the modes would not be reached.
    target.BlendRect(&source, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 5, 5), 0.0f, mode, nullptr);
    EXPECT_EQ(Pixels(target), before) << int(mode);
  }
  for (uint8_t mode : {6, 8, 10, 255}) {
    Rgba32Image target(6, 6);
    Number(target, 8);
    const std::vector<uint32_t> before = Pixels(target);
    target.BlendRect(&source, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 5, 5), 1.0f, mode, nullptr);
    EXPECT_EQ(Pixels(target), before) << int(mode);
  }
  Gray16Image deep(3, 3);
  deep.PutPixel(ZcGray16Pixel{1000}, 1, 1);
  // 1000 is not a multiple of 257, so a trip through an 8-bit view and back could not restore it.
  // Seeing 1000 again means that the pixel was not written back.
  deep.BlendRect(&source, ZcRect(0, 0, 3, 3), ZcRect(0, 0, 2, 2), 0.0f, 1, nullptr);
  ZcGray16Pixel p;
  deep.GetPixel(p, 1, 1);
  EXPECT_EQ(p.grey, 1000);
}

TEST(BlendRectTest, ClipAndNullSource) {
  Gray8Image source(2, 2);
  Fill(source, 90);
  Gray8Image target(6, 6);
  const ZcRect clip(2, 2, 3, 3);
  target.BlendRect(&source, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 5, 5), 1.0f, 0, &clip);
  // The call without a source comes second, over pixels already drawn, so it would show both if it
  // cleared the image and if it drew outside the earlier clip.
  target.BlendRect(nullptr, ZcRect(0, 0, 1, 1), ZcRect(0, 0, 5, 5), 1.0f, 0, nullptr);
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(Grey(target, x, y), x >= 2 && x <= 3 && y >= 2 && y <= 3 ? 90 : 0);
  }
}

// Rectangles at the 32-bit limits map without overflow (checked by the
// sanitizers) and draw nothing outside the image.
TEST(BlendRectTest, ExtremeRectangles) {
  Gray8Image source(4, 4);
  Number(source);
  for (uint8_t mode : {0, 1, 2, 5, 9}) {
    Gray8Image target(4, 4);
    // The rectangle is 4294967296 pixels wide, one more than 32 unsigned bits hold, so widths,
    // offsets and products need 64 bits. The same limits are then used for the destination and,
    // reversed, for a mirrored source.
    target.BlendRect(&source, ZcRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), ZcRect(0, 0, 3, 2), 1.0f, mode,
                     nullptr);
    target.BlendRect(&source, ZcRect(0, 0, 3, 3), ZcRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 1.0f, mode,
                     nullptr);
    target.BlendRect(&source, ZcRect(INT32_MAX, 0, INT32_MIN, 3), ZcRect(0, 0, 3, 1), 0.5f, mode, nullptr);
  }
  SUCCEED();
}

}  // namespace
