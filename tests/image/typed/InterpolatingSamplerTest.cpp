// The interpolating samplers of every image: the methods, the cubic weight
// table, clamping, and the neighbourhood caches (reuse, reload after a
// change, one cache per sampler).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace {

// Samples small images at chosen positions and compares the results with values worked out from
// the weights. Rows of grey levels, repeated downwards, keep the arithmetic to one axis, and a
// subclass that counts pixel reads shows when a sampler reuses its 4 x 4 neighbourhood and when it
// loads it again. Methods are plain numbers: 0 is nearest, 1 bilinear and 2 the cubic with the
// weight table; 3, 4 and 7 also give a sample, and the other numbers tried leave the output as it
// was.
ZcRgba32Pixel Grey(uint8_t v, uint8_t alpha = 255) {
  ZcRgba32Pixel p;
  p.blue = p.green = p.red = v;
  p.alpha = alpha;
  return p;
}

std::string Text(const ZcRgba32Pixel& p) {
  return testing::PrintToString(std::vector<int>{p.blue, p.green, p.red, p.alpha});
}

// An Rgba32 image that counts the pixel reads of the samplers.
class CountingImage : public ZcTypedImage<ZcRgba32Pixel> {
 public:
  CountingImage(int32_t width, int32_t height) : ZcTypedImage<ZcRgba32Pixel>(width, height) {}
  // Counts each call, the test's own included, then forwards to the real read. The counts mean
  // something only while the samplers fetch their pixels through these virtual methods.
  ZcRgba32Pixel GetPixelRgba32(int32_t x, int32_t y) override {
    ++reads8;
    return ZcTypedImage<ZcRgba32Pixel>::GetPixelRgba32(x, y);
  }
  ZcRgbaFloats GetPixelRgbaFloats(int32_t x, int32_t y) override {
    ++readsFloat;
    return ZcTypedImage<ZcRgba32Pixel>::GetPixelRgbaFloats(x, y);
  }
  int reads8 = 0;
  int readsFloat = 0;
};

// A row of grey levels, as tall as `height` (every row the same).
void FillColumns(ZcImage& image, const std::vector<uint8_t>& levels, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    for (size_t x = 0; x < levels.size(); ++x) image.PutPixelRgba32(Grey(levels[x]), static_cast<int32_t>(x), y);
  }
}

TEST(InterpolatingSamplerTest, NearestRoundsHalfUp) {
  ZcTypedImage<ZcRgba32Pixel> image(5, 1);
  FillColumns(image, {0, 10, 20, 30, 40}, 1);
  ZcRgba32Pixel out;
  // 2.5 + 0.5 reaches column 3, while 2.49 + 0.5 stays in column 2. Rounding halves to even would
  // give column 2 for both.
  image.SampleInterpolated(out, 2.5, 0, 0);
  EXPECT_EQ(out.red, 30);
  image.SampleInterpolated(out, 2.49, 0, 0);
  EXPECT_EQ(out.red, 20);
}

TEST(InterpolatingSamplerTest, CubicTableRows) {
  // Four columns of distinct levels in a one-row image: the vertical pass
  // gives every level its row-0 gain of 65536 / 65535, the horizontal pass
  // the weights of one table row (n / 65535, outer two subtracted).
  const std::vector<uint8_t> levels = {204, 51, 153, 102};
  ZcTypedImage<ZcRgba32Pixel> image(4, 1);
  FillColumns(image, levels, 1);
  const double gain = 65536.0 / 65535.0;
  // The fraction times 256, rounded, picks the row: 0.5 gives 128, and 0.999 gives 255.7, so 256,
  // which puts the full weight on offset +1. Each row nets 65536 once the outer two are
  // subtracted, as in 65534 + 257 - 254 - 1, hence the gain over the divisor 65535.
  const struct {
    double x;
    double n[4];  // the weights of offsets -1, 0, +1, +2
  } cases[] = {
      {1.0, {0, 65536, 0, 0}},                         // row 0
      {1.0 + 1.0 / 256.0, {254, 65534, 257, 1}},       // row 1
      {1.5, {8192, 40960, 40960, 8192}},               // row 128
      {1.999, {0, 0, 65536, 0}},                       // row 0 read backwards
      {1.0 + 255.0 / 256.0, {1, 257, 65534, 254}},     // row 1 read backwards
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    double level[4];
    for (int k = 0; k < 4; ++k) level[k] = static_cast<float>(levels[k] * kInv255) * gain;
    // At x = 1.5 this is 40960 x (51 + 153) - 8192 x (204 + 102) = 5849088, which over 65535 is
    // about 89.25 of 255 before the vertical gain.
    const double expected =
        (c.n[1] * level[1] + c.n[2] * level[2] - c.n[0] * level[0] - c.n[3] * level[3]) / 65535.0;
    ZcRgbaFloats out;
    image.SampleInterpolatedFloat(out, c.x, 0, 2);
    EXPECT_NEAR(out.red, expected, 2e-6);
    EXPECT_EQ(out.red, out.blue);
  }
}

TEST(InterpolatingSamplerTest, IntegralPositionsKeepThePixel) {
  ZcTypedImage<ZcRgba32Pixel> image(4, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      ZcRgba32Pixel p;
      p.blue = static_cast<uint8_t>(255 - 60 * x);
      p.green = static_cast<uint8_t>(85 * y);
      p.red = static_cast<uint8_t>(17 * (x + y));
      p.alpha = static_cast<uint8_t>(x == 1 ? 255 : 128);
      image.PutPixel(p, x, y);
    }
  }
  for (uint8_t method : {0, 1, 2, 3, 4, 7}) {
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        ZcRgba32Pixel out;
        image.SampleInterpolated(out, x, y, method);
        const ZcRgba32Pixel pixel = image.GetPixelRgba32(x, y);
        // Method 4 weighs the neighbours even at a pixel; the others return it.
        if (method != 4) {
          EXPECT_EQ(Text(out), Text(pixel)) << int(method) << " at " << x << "," << y;
        }
        ZcRgbaFloats floats;
        image.SampleInterpolatedFloat(floats, x, y, method);
        const ZcRgbaFloats exact = image.GetPixelRgbaFloats(x, y);
        if (method == 2) {
          // The table's gain, squared, clamped to 1.
          const double gain = 65536.0 / 65535.0;
          // Both passes use row 0 at a pixel, so the gain counts twice. At red 85 / 255 it adds
          // about 1e-5, ten times the tolerance, but too little to change a byte.
          EXPECT_NEAR(floats.red, std::min(1.0, exact.red * gain * gain), 1e-6) << x << "," << y;
        } else if (method != 4) {
          EXPECT_NEAR(floats.red, exact.red, 1e-6) << int(method) << " at " << x << "," << y;
          EXPECT_NEAR(floats.alpha, exact.alpha, 1e-6) << int(method) << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(InterpolatingSamplerTest, OvershootIsClamped) {
  // Beside a step the cubic kernel overshoots: above 255 and below 0.
  const struct {
    std::vector<uint8_t> levels;
    uint8_t byte;
    float unit;
  } cases[] = {
      {{0, 255, 255, 255}, 255, 1.0f},
      {{0, 0, 0, 255}, 0, 0.0f},
  };
  for (const auto& c : cases) {
    ZcTypedImage<ZcRgba32Pixel> image(4, 1);
    FillColumns(image, c.levels, 1);
    for (uint8_t method : {2, 3}) {
      SCOPED_TRACE(testing::PrintToString(c.levels) + " method " + std::to_string(method));
      ZcRgba32Pixel out;
      // Halfway, method 2 weighs the levels by -1/8, 5/8, 5/8 and -1/8. The first case comes to
      // 9/8 of 255, about 287, and the second to about -32; neither fits a byte, so both must stop
      // at the limit.
      image.SampleInterpolated(out, 1.5, 0, method);
      EXPECT_EQ(out.red, c.byte);
      ZcRgbaFloats floats;
      image.SampleInterpolatedFloat(floats, 1.5, 0, method);
      EXPECT_EQ(floats.red, c.unit);
    }
  }
}

TEST(InterpolatingSamplerTest, BilinearEdgesAndOneColour) {
  ZcTypedImage<ZcRgba32Pixel> image(3, 2);
  FillColumns(image, {0, 100, 200}, 2);
  ZcRgba32Pixel out;
  image.SampleInterpolated(out, 0.5, 0, 1);
  EXPECT_EQ(out.red, 50);
  // The right and lower neighbours would be column 3 and row 2, which do not exist, so the sampler
  // must not depend on them.
  image.SampleInterpolated(out, 2.0, 1.0, 1);  // last column and row
  EXPECT_EQ(out.red, 200);
  ZcRgbaFloats floats;
  image.SampleInterpolatedFloat(floats, 1.75, 1.0, 1);
  EXPECT_NEAR(floats.red, 175 * kInv255, 1e-6);

  ZcTypedImage<ZcRgba32Pixel> flat(4, 4);
  FillColumns(flat, {77, 77, 77, 77}, 4);
  for (uint8_t method : {1, 2, 3, 4, 7}) {
    // Equal pixels come out unchanged only if the weights add up to 1, up to rounding, whatever
    // the fractions are.
    flat.SampleInterpolated(out, 1.3, 2.6, method);
    EXPECT_EQ(Text(out), Text(Grey(77))) << int(method);
  }
}

TEST(InterpolatingSamplerTest, MethodsWithoutASampleLeaveTheOutput) {
  ZcTypedImage<ZcRgba32Pixel> image(2, 2);
  for (uint8_t method : {5, 6, 8, 9, 200}) {
    // The preset values reveal any write. With these methods the output keeps what the caller put
    // there, so it needs a value beforehand.
    ZcRgba32Pixel out = Grey(42, 43);
    image.SampleInterpolated(out, 0.5, 0.5, method);
    EXPECT_EQ(Text(out), Text(Grey(42, 43))) << int(method);
    ZcRgbaFloats floats(0.1f, 0.2f, 0.3f, 0.4f);
    image.SampleInterpolatedFloat(floats, 0.5, 0.5, method);
    EXPECT_TRUE(floats.IsNear(ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.4f), 0.0f)) << int(method);
  }
}

TEST(InterpolatingSamplerTest, PositionsOutsideAreLimitedToTheImage) {
  ZcTypedImage<ZcRgba32Pixel> image(3, 3);
  FillColumns(image, {10, 120, 250}, 3);
  for (uint8_t method : {0, 1, 2, 3, 4, 7}) {
    ZcRgba32Pixel inside;
    ZcRgba32Pixel outside;
    image.SampleInterpolated(inside, 0, 1, method);
    // -0.8 counts as 0, and (2.9, 2.7) further down as (2, 2). Without the limit, nearest would
    // round to the missing columns -1 and 3.
    image.SampleInterpolated(outside, -0.8, 1, method);
    EXPECT_EQ(Text(outside), Text(inside)) << int(method);
    image.SampleInterpolated(inside, 2, 2, method);
    image.SampleInterpolated(outside, 2.9, 2.7, method);
    EXPECT_EQ(Text(outside), Text(inside)) << int(method);
  }
}

TEST(InterpolatingSamplerTest, NeighbourhoodIsReusedUntilTheBaseChanges) {
  CountingImage image(20, 10);
  ZcRgba32Pixel out;
  // A load is 4 x 4 = 16 reads and belongs to the whole part of the position. (10.2, 5.7) and
  // (10.9, 5.1) share base (10, 5), whereas 11.0 starts a new base and reads all 16 again, not
  // just the new column.
  image.SampleInterpolated(out, 10.2, 5.7, 3);
  EXPECT_EQ(image.reads8, 16);
  image.SampleInterpolated(out, 10.9, 5.1, 3);
  EXPECT_EQ(image.reads8, 16);
  image.SampleInterpolated(out, 11.0, 5.1, 3);
  EXPECT_EQ(image.reads8, 32);
  // Nearest and bilinear neither use nor disturb the cache.
  image.SampleInterpolated(out, 11.5, 5.5, 1);
  EXPECT_EQ(image.reads8, 36);
  // Method 2 finds the pixels method 3 loaded for base (11, 5), so the cache goes by position and
  // not by method.
  image.SampleInterpolated(out, 11.2, 5.2, 2);
  EXPECT_EQ(image.reads8, 36);

  // The float sampler has a cache of its own.
  ZcRgbaFloats floats;
  image.SampleInterpolatedFloat(floats, 11.2, 5.2, 7);
  EXPECT_EQ(image.readsFloat, 16);
  EXPECT_EQ(image.reads8, 36);
  image.SampleInterpolatedFloat(floats, 11.8, 5.9, 4);
  EXPECT_EQ(image.readsFloat, 16);
}

TEST(InterpolatingSamplerTest, ChangedPixelsAreReadAgain) {
  CountingImage image(8, 8);
  ZcRgba32Pixel out;
  // Fills the cache for base (3, 3). The later samples repeat this position, so only a change the
  // image has noticed can cause new reads.
  image.SampleInterpolated(out, 3.0, 3.0, 3);
  EXPECT_EQ(out.red, 0);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a pixel write", [&] { image.PutPixelRgba32(Grey(200), 3, 3); }},
      {"a native write", [&] { image.PutPixel(Grey(100), 3, 3); }},
      {"a row", [&] {
         const ZcRgba32Pixel row[2] = {Grey(50), Grey(60)};
         image.PutRow(row, 3, 3, 2);
       }},
      {"the negative", [&] { image.Invert(); }},
      {"a flip", [&] { image.Flip('h'); }},
      {"a write through the row pointer", [&] {
         // Byte 3 x 4 + 2 is the red of pixel 3. A write through a raw pointer passes through no
         // method of the image, so MarkPixelsChanged has to follow it, or the cached pixels could
         // be sampled again.
         static_cast<uint8_t*>(image.GetRowPointer(3))[3 * 4 + 2] = 33;
         image.MarkPixelsChanged();
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const int before = image.reads8;
    c.change();
    image.SampleInterpolated(out, 3.0, 3.0, 3);
    // The count is checked first because the next line's own GetPixelRgba32 call adds a read. For
    // the same reason each round takes a new starting count.
    EXPECT_EQ(image.reads8, before + 16);
    EXPECT_EQ(out.red, image.GetPixelRgba32(3, 3).red);
  }
}

}  // namespace
