// Resizing a full-HD Rgba32 picture to half its size keeping the content
// (bilinear and box mean), beside the resampling alone into a ready image;
// resizing a 4096 x 3072 picture into new memory, which clears the old
// memory as it goes (and the working copy when the content is kept); and a
// bilinear turn by pi / 6, beside a plain loop with the same mapping and
// samples into a ready buffer (no working copy), and of a float colour
// picture.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace resize_rotate_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

void FillPattern(ZcTypedImage<ZcRgba32Pixel>& image) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      ZcRgba32Pixel p;
      p.blue = static_cast<uint8_t>(x * 3);
      p.green = static_cast<uint8_t>(y * 5);
      p.red = static_cast<uint8_t>(x ^ y);
      p.alpha = 255;
      image.Store(x, y, p);
    }
  }
}

void BM_ResizeHalf(benchmark::State& state) {
  const auto method = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
    FillPattern(image);
    state.ResumeTiming();
    image.Resize(kWidth / 2, kHeight / 2, true, method, ZcRgbaFloats());
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ResizeHalf)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// The resampling alone, into an image that is ready.
void BM_ResampleHalfBaseline(benchmark::State& state) {
  const auto method = static_cast<uint8_t>(state.range(0));
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  FillPattern(source);
  ZcTypedImage<ZcRgba32Pixel> target(kWidth / 2, kHeight / 2);
  for (auto _ : state) {
    target.ResampleRect(source, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(0, 0, kWidth / 2 - 1, kHeight / 2 - 1),
                        method, nullptr);
    benchmark::DoNotOptimize(target.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ResampleHalfBaseline)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// One row more than the picture has: new memory, the old given up.
// Argument 1 keeps the content (a working copy, mode 9).
void BM_ResizeLarge(benchmark::State& state) {
  constexpr int32_t kLargeWidth = 4096;
  constexpr int32_t kLargeHeight = 3072;
  const bool keep = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto image = std::make_unique<ZcTypedImage<ZcRgba32Pixel>>(kLargeWidth, kLargeHeight);
    std::memset(image->pixels, 0x5A, static_cast<size_t>(image->bufferSize));
    state.ResumeTiming();
    image->Resize(kLargeWidth, kLargeHeight + 1, keep, 9, ZcRgbaFloats());
    benchmark::DoNotOptimize(image->pixels);
    state.PauseTiming();
    image.reset();  // its own release is not part of the resize
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLargeWidth * kLargeHeight);
}
BENCHMARK(BM_ResizeLarge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RotateBilinear(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  FillPattern(image);
  for (auto _ : state) {
    image.RotateByAngle(M_PI / 6, true, false, ZcRgbaFloats(1, 1, 1, 0));
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RotateBilinear)->Unit(benchmark::kMillisecond);

// The same turn of a float colour picture (the deep edits' working form).
void BM_RotateBilinearFloats(benchmark::State& state) {
  ZcTypedImage<ZcRgbaFloats> image(kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      image.Store(x, y, ZcRgbaFloats((x % 256) / 255.0f, (y % 256) / 255.0f, ((x ^ y) % 256) / 255.0f, 1.0f));
    }
  }
  for (auto _ : state) {
    image.RotateByAngle(M_PI / 6, true, false, ZcRgbaFloats(1, 1, 1, 0));
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RotateBilinearFloats)->Unit(benchmark::kMillisecond);

// The same mapping and samples from a fixed source into a ready buffer.
void BM_RotateBilinearBaseline(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  FillPattern(source);
  std::vector<ZcRgba32Pixel> target(static_cast<size_t>(kWidth) * kHeight);
  const double c = std::cos(M_PI / 6);
  const double s = std::sin(M_PI / 6);
  ZcRgba32Pixel background;
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      const double dy = y - kHeight * 0.5;
      for (int32_t x = 0; x < kWidth; ++x) {
        const double dx = x - kWidth * 0.5;
        const double sx = c * dx + s * dy + kWidth * 0.5;
        const double sy = c * dy - s * dx + kHeight * 0.5;
        ZcRgba32Pixel p = background;
        if (sx >= 0 && sy >= 0 && sx <= kWidth - 1 && sy <= kHeight - 1)
          source.SampleBilinear(p, static_cast<float>(sx), static_cast<float>(sy));
        target[static_cast<size_t>(y) * kWidth + x] = p;
      }
    }
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RotateBilinearBaseline)->Unit(benchmark::kMillisecond);

}  // namespace resize_rotate_bench
