// Pixel access and sampling of the tiled images: the exchange forms, channel
// values, grey at a point and the samplers, against the typed image of the
// same pixel type where the two must agree.

#include <gtest/gtest.h>

#include <random>

#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using tiled_test::Channels;
using tiled_test::RandomPixel;
using tiled_test::StoredBytes;

TEST(TiledPixelAccessTest, FloatsBecomeBytesAndWordsAsTheTypedImageConverts) {
  ZcImageTiled<ZcRgbaFloats> image(4, 4);
  image.PutPixelRgbaFloats(ZcRgbaFloats(0.999f, 0.5f, 0.0f, 1.0f), 2, 3);
  const ZcRgba32Pixel bytes = image.GetPixelRgba32(2, 3);
  EXPECT_EQ(bytes.red, 254);
  EXPECT_EQ(bytes.green, 127);
  EXPECT_EQ(bytes.blue, 0);
  EXPECT_EQ(bytes.alpha, 255);
  const ZcRgba64Pixel words = image.GetPixelRgba64(2, 3);
  EXPECT_EQ(words.red, 65469);
  EXPECT_EQ(words.green, 32768);
  EXPECT_EQ(words.blue, 0);
  EXPECT_EQ(words.alpha, 65535);
}

TEST(TiledPixelAccessTest, GreyWritesPerForm) {
  ZcImageTiled<ZcGray8Pixel> image(8, 1);
  ZcRgba32Pixel colour;
  colour.blue = 30;
  colour.green = 60;
  colour.red = 90;
  image.PutPixelRgba32(colour, 0, 0);
  image.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 1.0f, 0.0f, 1.0f), 1, 0);
  image.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 2, 0);
  // The typed grey image is the reference for every form.
  ZcTypedImage<ZcGray8Pixel> typed(8, 1);
  typed.PutPixelRgba32(colour, 0, 0);
  typed.PutPixelRgbaFloats(ZcRgbaFloats(1.0f, 1.0f, 0.0f, 1.0f), 1, 0);
  typed.PutPixelRgb24(ZcRgb24Pixel{255, 255, 255}, 2, 0);
  for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(Channels(image, x, 0), Channels(typed, x, 0)) << x;
  EXPECT_EQ(image.GetTiledPixel(0, 0).grey, 60);
  EXPECT_EQ(image.GetTiledPixel(2, 0).grey, 255);
  EXPECT_EQ(image.GetPixelAlpha8(0, 0), 255);
}

TEST(TiledPixelAccessTest, WritesAnywhereMakeTheirTile) {
  ZcImageTiled<ZcRgba32Pixel> image(10, 10);
  ZcRgba32Pixel value;
  value.green = 7;
  image.PutPixelRgba32(value, -5, 1000);
  EXPECT_EQ(image.Tiles().SlotCount(), 213u);
  EXPECT_NE(image.TileIndex(-5, 1000), nullptr);
  EXPECT_EQ(image.GetPixelRgba32(-5, 1000).green, 7);
}

TEST(TiledPixelAccessTest, AChannelPutIntoAnAbsentCmykTileKeepsTheBlack) {
  ZcImageTiled<ZcCmyk32Pixel> image(4, 4);
  const uint8_t cyan = 40;
  image.PutChannelValue(&cyan, 1, 1, 0);
  EXPECT_EQ(StoredBytes(image.GetTiledPixel(1, 1)), (std::vector<uint8_t>{40, 0, 0, 255}));
  uint8_t black = 0;
  image.GetChannelValue(&black, 1, 1, 3);
  EXPECT_EQ(black, 255);
  // 16-bit channels move as words.
  ZcImageTiled<ZcRgba64Pixel> wide(4, 4);
  const uint16_t word = 0xBEEF;
  wide.PutChannelValue(&word, 3, 2, 2);
  uint16_t back = 0;
  wide.GetChannelValue(&back, 3, 2, 2);
  EXPECT_EQ(back, 0xBEEF);
  EXPECT_EQ(wide.GetPixelRgba64(3, 2).blue, 0xBEEF);
}

TEST(TiledPixelAccessTest, GreyAtAPointKeepsToTheImage) {
  ZcImageTiled<ZcRgb24Pixel> colour(4, 4);
  colour.PutPixelRgb24(ZcRgb24Pixel{30, 60, 90}, 1, 1);
  colour.PutPixelRgb24(ZcRgb24Pixel{30, 60, 90}, -1, 1);
  EXPECT_EQ(colour.GetGray8At(1, 1), 60);
  EXPECT_EQ(colour.GetGray16At(1, 1), (30 * 257 + 60 * 257 + 90 * 257) / 3);
  EXPECT_FLOAT_EQ(colour.GetGrayFloatAt(1, 1), (60 * 257) / 65535.0f);
  EXPECT_EQ(colour.GetGray8At(-1, 1), 0);
  EXPECT_EQ(colour.GetGray8At(4, 0), 0);
  EXPECT_EQ(colour.GetGrayFloatAt(0, 4), 0.0f);
  // Types with alpha answer it.
  ZcImageTiled<ZcRgba32Pixel> withAlpha(4, 4);
  withAlpha.PutPixelAlpha8(200, 2, 2);
  EXPECT_EQ(withAlpha.GetGray8At(2, 2), 200);
  EXPECT_EQ(withAlpha.GetGray16At(2, 2), 200 * 257);
}

TEST(TiledPixelAccessTest, GreySamplesMixNeighbours) {
  ZcImageTiled<ZcGray8Pixel> image(2, 1);
  image.PutPixelRgb24(ZcRgb24Pixel{50, 50, 50}, 0, 0);
  image.PutPixelRgb24(ZcRgb24Pixel{150, 150, 150}, 1, 0);
  EXPECT_EQ(image.SampleRgba32(0.5f, 0.0f).red, 100);
  EXPECT_EQ(image.SampleAlpha8(0.5f, 0.0f), 255);
}

// Every reader of every type answers as the typed image of its pixel type
// over the same pixels, at positions inside, on and past the edges.
template <typename P>
class TiledAccessPerTypeTest : public testing::Test {};
TYPED_TEST_SUITE(TiledAccessPerTypeTest, tiled_test::TiledPixelTypes);

TYPED_TEST(TiledAccessPerTypeTest, ReadersAndSamplersMatchTheTypedImage) {
  using P = TypeParam;
  constexpr int32_t kWidth = 131;
  constexpr int32_t kHeight = 130;
  std::mt19937 random(126);
  ZcImageTiled<P> tiled(kWidth, kHeight);
  ZcTypedImage<P> typed(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // Part of the image stays in absent tiles: reads give the background,
      // which is the typed image's cleared pixel for every type but CMYK.
      if (x >= 128 && y >= 128) continue;
      const P pixel = RandomPixel<P>(random);
      tiled.SetTiledPixel(pixel, x, y);
      typed.PutPixel(pixel, x, y);
    }
  }
  // The CMYK types' background is black; the typed image gets it too.
  for (int32_t y = 128; y < kHeight; ++y) {
    for (int32_t x = 128; x < kWidth; ++x) typed.PutPixel(tiled.Background(), x, y);
  }
  ZcImage& a = typed;
  ZcImage& b = tiled;
  for (int32_t y = 0; y < kHeight; y += 3) {
    for (int32_t x = 0; x < kWidth; x += 3) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      ASSERT_EQ(Channels(a, x, y), Channels(b, x, y));
      EXPECT_EQ(tiled_test::StoredBytes(a.GetPixelRgba32(x, y)), tiled_test::StoredBytes(b.GetPixelRgba32(x, y)));
      EXPECT_EQ(a.GetPixelAlpha16(x, y), b.GetPixelAlpha16(x, y));
      EXPECT_EQ(a.GetGray16At(x, y), b.GetGray16At(x, y));
    }
  }
  const float points[][2] = {{0.5f, 0.5f}, {127.25f, 3.75f}, {-4.0f, 10.5f}, {130.0f, 129.0f}, {200.5f, -1.0f},
                             {129.5f, 127.5f}, {60.1f, 127.9f}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::to_string(p[0]) + ", " + std::to_string(p[1]));
    const ZcRgba64Pixel wa = a.SampleRgba64(p[0], p[1]);
    const ZcRgba64Pixel wb = b.SampleRgba64(p[0], p[1]);
    EXPECT_EQ(StoredBytes(wa), StoredBytes(wb));
    EXPECT_EQ(StoredBytes(a.SampleRgba32(p[0], p[1])), StoredBytes(b.SampleRgba32(p[0], p[1])));
    EXPECT_EQ(a.SampleAlpha8(p[0], p[1]), b.SampleAlpha8(p[0], p[1]));
    EXPECT_EQ(a.SampleGrayFloat(p[0], p[1]), b.SampleGrayFloat(p[0], p[1]));
    const ZcRgbaFloats fa = a.SampleRgbaFloats(p[0], p[1]);
    const ZcRgbaFloats fb = b.SampleRgbaFloats(p[0], p[1]);
    EXPECT_EQ(fa.red, fb.red);
    EXPECT_EQ(fa.alpha, fb.alpha);
  }
}

}  // namespace
