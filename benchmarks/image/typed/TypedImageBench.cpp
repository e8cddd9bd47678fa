// Pixel loops of the typed images: the quarter turn of a large photo (the
// image viewer's turn buttons) beside a plain transposing loop, and the
// cubic sampler over a full-HD enlargement (resampling, blending, printing).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace typed_image_bench {

constexpr int32_t kPhotoWidth = 4000;
constexpr int32_t kPhotoHeight = 3000;

// The baseline: a clockwise turn of 32-bit pixels with two plain arrays,
// new (x, y) = old (y, height - 1 - x), into a buffer made beforehand.
void BM_TransposeLoopBaseline(benchmark::State& state) {
  int32_t width = kPhotoWidth;
  int32_t height = kPhotoHeight;
  std::vector<uint32_t> source(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint32_t> target(source.size());
  for (auto _ : state) {
    for (int32_t y = 0; y < width; ++y) {
      uint32_t* row = target.data() + static_cast<size_t>(y) * height;
      for (int32_t x = 0; x < height; ++x) row[x] = source[static_cast<size_t>(height - 1 - x) * width + y];
    }
    source.swap(target);
    std::swap(width, height);
    benchmark::DoNotOptimize(source.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_TransposeLoopBaseline)->Unit(benchmark::kMillisecond);

// The same loop into a new zero-filled buffer each time, as the turn makes one.
void BM_TransposeLoopNewBuffer(benchmark::State& state) {
  int32_t width = kPhotoWidth;
  int32_t height = kPhotoHeight;
  std::vector<uint32_t> source(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint32_t>(i * 2654435761u);
  for (auto _ : state) {
    std::vector<uint32_t> target(source.size());
    for (int32_t y = 0; y < width; ++y) {
      uint32_t* row = target.data() + static_cast<size_t>(y) * height;
      for (int32_t x = 0; x < height; ++x) row[x] = source[static_cast<size_t>(height - 1 - x) * width + y];
    }
    source.swap(target);
    std::swap(width, height);
    benchmark::DoNotOptimize(source.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_TransposeLoopNewBuffer)->Unit(benchmark::kMillisecond);

// The image's own turn: a new buffer of its own each time, the old one freed.
void BM_RotateQuarterRight(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kPhotoWidth, kPhotoHeight);
  for (int32_t y = 0; y < kPhotoHeight; ++y) {
    for (int32_t x = 0; x < kPhotoWidth; ++x) {
      ZcRgba32Pixel p;
      p.blue = static_cast<uint8_t>(x);
      p.green = static_cast<uint8_t>(y);
      p.red = static_cast<uint8_t>(x ^ y);
      p.alpha = 255;
      image.Store(x, y, p);
    }
  }
  for (auto _ : state) {
    image.RotateQuarter('r');
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPhotoWidth) * kPhotoHeight);
}
BENCHMARK(BM_RotateQuarterRight)->Unit(benchmark::kMillisecond);

// Every pixel of a 1920 x 1080 enlargement of a 960 x 540 image sampled by
// the cubic (a = -0.5): about four samples share each neighbourhood.
void BM_SampleInterpolatedCubicEnlargement(benchmark::State& state) {
  constexpr int32_t kSourceWidth = 960;
  constexpr int32_t kSourceHeight = 540;
  constexpr int32_t kTargetWidth = 1920;
  constexpr int32_t kTargetHeight = 1080;
  ZcTypedImage<ZcRgba32Pixel> image(kSourceWidth, kSourceHeight);
  for (int32_t y = 0; y < kSourceHeight; ++y) {
    for (int32_t x = 0; x < kSourceWidth; ++x) {
      ZcRgba32Pixel p;
      p.blue = static_cast<uint8_t>(x * 3);
      p.green = static_cast<uint8_t>(y * 5);
      p.red = static_cast<uint8_t>(x + y);
      p.alpha = 255;
      image.Store(x, y, p);
    }
  }
  const double stepX = (kSourceWidth - 1.0) / (kTargetWidth - 1.0);
  const double stepY = (kSourceHeight - 1.0) / (kTargetHeight - 1.0);
  uint32_t sum = 0;
  for (auto _ : state) {
    for (int32_t y = 0; y < kTargetHeight; ++y) {
      for (int32_t x = 0; x < kTargetWidth; ++x) {
        ZcRgba32Pixel out;
        image.SampleInterpolated(out, x * stepX, y * stepY, 3);
        sum += out.red;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kTargetWidth) * kTargetHeight);
}
BENCHMARK(BM_SampleInterpolatedCubicEnlargement)->Unit(benchmark::kMillisecond);

}  // namespace typed_image_bench
