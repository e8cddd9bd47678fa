// Anti-aliased shapes and polygon fills on a full-HD Rgba32 image (the
// drawing buffers of the windows): a large circle through the pixel
// interface beside the same arithmetic on a plain array, a soft fill of a
// 100-vertex polygon and the hard typed fill of that polygon, also into a
// 64-bit image.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace polygon_draw_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
const ZcRgbaFloats kFill{0.2f, 0.4f, 0.8f, 1.0f};
const ZcRgbaFloats kOutline{1.0f, 1.0f, 1.0f, 1.0f};

// A star of 100 vertices round the image's centre, radii 450 and 300 in turn.
std::vector<ZcDPoint2d> Star() {
  std::vector<ZcDPoint2d> points;
  const double pi = std::acos(-1.0);
  for (int32_t k = 0; k < 100; ++k) {
    const double radius = k % 2 == 0 ? 450.0 : 300.0;
    const double angle = 2.0 * pi * k / 100.0;
    points.emplace_back(960.0 + radius * std::cos(angle), 540.0 + radius * std::sin(angle));
  }
  points.push_back(points.front());
  return points;
}

// The baseline: the circle's coverage and composite on a plain array of
// pixels, no interface calls.
void BM_CircleAAPlainArrayBaseline(benchmark::State& state) {
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
  ZcRgba32Pixel fill;
  fill.FromRgbaFloatsTruncated(kFill);
  ZcRgba32Pixel outline;
  outline.FromRgbaFloatsTruncated(kOutline);
  for (auto _ : state) {
    for (int32_t y = 138; y <= 943; ++y) {
      for (int32_t x = 558; x <= 1363; ++x) {
        const double d = std::sqrt((y - 540.0) * (y - 540.0) + (x - 960.0) * (x - 960.0));
        const double e = std::fabs(d - 400.0);
        const double o = e < 2.0 ? std::min(2.0 - e, 1.0) : 0.0;
        const double f = d < 400.0 ? std::min(400.0 - d, 1.0) : 0.0;
        if (!(o > 0.0) && !(f > 0.0)) continue;
        const double total = std::min(o + f, 1.0);
        ZcRgba32Pixel colour = fill;
        colour.Lerp(outline, static_cast<float>(o / total));
        pixels[static_cast<size_t>(y) * kWidth + x].CompositeOverOpacity(colour, static_cast<float>(total));
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_CircleAAPlainArrayBaseline)->Unit(benchmark::kMillisecond);

void BM_DrawCircleAAFilledAndOutlined(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  for (auto _ : state) {
    image.DrawCircleAA(ZcDPoint2d(960.0, 540.0), 400.0, true, kOutline, 4.0, true, kFill, 1.0f, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
}
BENCHMARK(BM_DrawCircleAAFilledAndOutlined)->Unit(benchmark::kMillisecond);

void BM_FillPolygonAASoft100Vertices(benchmark::State& state) {
  RegisterTypedImageMakers();
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  const std::vector<ZcDPoint2d> star = Star();
  for (auto _ : state) {
    image.FillPolygonAA(star, kFill, true, false, false, false, false, 0, 2.0f, nullptr, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
}
BENCHMARK(BM_FillPolygonAASoft100Vertices)->Unit(benchmark::kMillisecond);

// The hard typed fill, into an Rgba32 image and into a 64-bit one.
template <typename P>
void FillStarHard(benchmark::State& state) {
  ZcTypedImage<P> image(kWidth, kHeight);
  std::vector<ZcPoint> star;
  for (const ZcDPoint2d& p : Star()) star.emplace_back(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
  for (auto _ : state) {
    image.FillPolygonAATyped(static_cast<uint32_t>(star.size()), star.data(), kFill, true, false, false, false, false,
                             0, 0.0f, nullptr, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
}
void BM_FillPolygonAATypedHard100Vertices(benchmark::State& state) { FillStarHard<ZcRgba32Pixel>(state); }
BENCHMARK(BM_FillPolygonAATypedHard100Vertices)->Unit(benchmark::kMillisecond);
void BM_FillPolygonAATypedHard100VerticesRgba64(benchmark::State& state) { FillStarHard<ZcRgba64Pixel>(state); }
BENCHMARK(BM_FillPolygonAATypedHard100VerticesRgba64)->Unit(benchmark::kMillisecond);

}  // namespace polygon_draw_bench
