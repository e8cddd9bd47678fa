// The tiled and the typed image of each pixel type, filled with the same
// seeded pixels, run every operation of one argument table; inside the
// image they must answer the same channel values afterwards. Later tiled
// operations add their rows here.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/image/tiled/TiledTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int32_t kWidth = 150;
constexpr int32_t kHeight = 140;

template <typename P>
void Fill(ZcImageTiled<P>& tiled, ZcTypedImage<P>& typed, uint32_t seed) {
  std::mt19937 random(seed);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const P pixel = tiled_test::RandomPixel<P>(random);
      tiled.SetTiledPixel(pixel, x, y);
      typed.PutPixel(pixel, x, y);
    }
  }
}

// One operation: what it does to an image, given a second image of the same
// storage and a foreign image shared by both runs.
struct Operation {
  std::string name;
  std::function<void(ZcImage& image, ZcImage& second, ZcImage& foreign)> run;
};

std::vector<Operation> Operations() {
  std::vector<Operation> out;
  const ZcRect rects[] = {ZcRect(-5, -5, 10, 10), ZcRect(100, 120, 400, 400), ZcRect(10, 10, 5, 5),
                          ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(127, 0, 128, kHeight + 20)};
  for (const ZcRect& r : rects) {
    const std::string at = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                           "," + std::to_string(r.bottom);
    out.push_back({"ClearRect " + at, [r](ZcImage& image, ZcImage&, ZcImage&) { image.ClearRect(r); }});
  }
  const ZcRect clip(20, 3, 135, 133);
  const struct {
    ZcRect source;
    ZcPoint destination;
    const ZcRect* clip;
  } copies[] = {
      {ZcRect(-10, -20, 60, 50), ZcPoint(5, 7), nullptr},     {ZcRect(0, 0, 149, 139), ZcPoint(3, -2), nullptr},
      {ZcRect(120, 100, 300, 300), ZcPoint(-4, 0), &clip},    {ZcRect(0, 0, 149, 139), ZcPoint(-3, 4), &clip},
      {ZcRect(5, 5, 100, 100), ZcPoint(130, 130), nullptr},   {ZcRect(0, 0, 149, 139), ZcPoint(200, 0), nullptr},
      {ZcRect(60, 60, 10, 90), ZcPoint(0, 0), nullptr},
  };
  for (const auto& c : copies) {
    const std::string at = std::to_string(c.source.left) + "," + std::to_string(c.source.top) + " to " +
                           std::to_string(c.destination.x) + "," + std::to_string(c.destination.y) +
                           (c.clip != nullptr ? " clipped" : "");
    out.push_back({"CopyRect self " + at, [c](ZcImage& image, ZcImage&, ZcImage&) {
                     image.CopyRect(image, c.source, c.destination, c.clip);
                   }});
    out.push_back({"CopyRect same class " + at, [c](ZcImage& image, ZcImage& second, ZcImage&) {
                     image.CopyRect(second, c.source, c.destination, c.clip);
                   }});
    out.push_back({"CopyRect foreign " + at, [c](ZcImage& image, ZcImage&, ZcImage& foreign) {
                     image.CopyRect(foreign, c.source, c.destination, c.clip);
                   }});
  }
  out.push_back({"PutRow", [](ZcImage& image, ZcImage& second, ZcImage&) {
                   std::unique_ptr<uint8_t[]> row = second.AllocRowBuffer(kWidth);
                   for (int32_t y = 0; y < kHeight; y += 7) {
                     second.GetRow(row.get(), 0, (y * 3) % kHeight, kWidth);
                     image.PutRow(row.get(), 0, y, kWidth);
                     image.PutRow(row.get(), 120, y + 1 < kHeight ? y + 1 : y, 30);
                   }
                 }});
  return out;
}

template <typename P>
class TiledDifferentialTest : public testing::Test {};
TYPED_TEST_SUITE(TiledDifferentialTest, tiled_test::TiledPixelTypes);

TYPED_TEST(TiledDifferentialTest, EveryOperationMatchesTheTypedImage) {
  using P = TypeParam;
  // The foreign source: another class for both images, read through the
  // form the type's depth chooses.
  ZcTypedImage<ZcRgba32Pixel> bytes(kWidth + 10, kHeight - 10);
  ZcTypedImage<ZcRgb48Pixel> words(kWidth + 10, kHeight - 10);
  ZcTypedImage<ZcRgba64Pixel> wide(kWidth + 10, kHeight - 10);
  {
    std::mt19937 random(3);
    for (int32_t y = 0; y < kHeight - 10; ++y) {
      for (int32_t x = 0; x < kWidth + 10; ++x) {
        bytes.PutPixel(tiled_test::RandomPixel<ZcRgba32Pixel>(random), x, y);
        words.PutPixel(tiled_test::RandomPixel<ZcRgb48Pixel>(random), x, y);
        wide.PutPixel(tiled_test::RandomPixel<ZcRgba64Pixel>(random), x, y);
      }
    }
  }
  ZcImage* foreign = &bytes;
  if (ZcPixelTraits<P>::kBitsPerChannel > 8) foreign = &words;
  if (std::is_same<P, ZcRgb48Pixel>::value) foreign = &wide;
  for (const Operation& operation : Operations()) {
    SCOPED_TRACE(operation.name);
    ZcImageTiled<P> tiled(kWidth, kHeight);
    ZcTypedImage<P> typed(kWidth, kHeight);
    ZcImageTiled<P> tiledSecond(kWidth, kHeight);
    ZcTypedImage<P> typedSecond(kWidth, kHeight);
    Fill(tiled, typed, 126);
    Fill(tiledSecond, typedSecond, 127);
    operation.run(typed, typedSecond, *foreign);
    operation.run(tiled, tiledSecond, *foreign);
    EXPECT_EQ(tiled_test::FirstDifference(typed, tiled), "");
    // The grey reads keep to the image in both.
    EXPECT_EQ(tiled.GetGray8At(-1, 5), typed.GetGray8At(-1, 5));
    EXPECT_EQ(tiled.GetGray16At(5, kHeight), typed.GetGray16At(5, kHeight));
  }
}

}  // namespace
