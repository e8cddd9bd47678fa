// Region fills and filled rectangles of a full-HD 32-bit image (window and
// codec backgrounds) beside a plain store loop, and an 8-bit alpha mask
// applied through the pixel interface.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace aliased_drawing_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
const ZcRgbaFloats kColour(0.2f, 0.4f, 0.6f, 1.0f);

// The baseline: one 32-bit value stored into every pixel of a plain array.
void BM_PlainStoreLoopBaseline(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  const uint32_t value = 0xFF996633u;
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      uint32_t* row = pixels.data() + static_cast<size_t>(y) * kWidth;
      for (int32_t x = 0; x < kWidth; ++x) row[x] = value;
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainStoreLoopBaseline)->Unit(benchmark::kMicrosecond);

void BM_FillRegion(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  for (auto _ : state) {
    image.FillRegion(kColour);
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRegion)->Unit(benchmark::kMicrosecond);

void BM_FillRectAliasedFilled(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  const ZcRect all(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    image.FillRectAliased(all, kColour, 1, 0, nullptr);
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FillRectAliasedFilled)->Unit(benchmark::kMicrosecond);

// A half-transparent 8-bit mask over the whole image: at a whole-pixel
// offset (the rows of both images), and shifted by half a pixel so that
// every position is sampled between four mask pixels (the pixel interface).
void BM_ApplyAlphaMaskAt8Bit(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> image(kWidth, kHeight);
  ZcTypedImage<ZcAlpha8Pixel> mask(kWidth, kHeight);
  std::memset(mask.pixels, 200, static_cast<size_t>(mask.bufferSize));
  const double shift = state.range(0) == 0 ? 0.0 : 0.5;
  const ZcDPoint2d offset(shift, shift);
  for (auto _ : state) {
    std::memset(image.pixels, 255, static_cast<size_t>(image.bufferSize));
    image.ApplyAlphaMaskAt(mask, offset, nullptr);
    benchmark::DoNotOptimize(image.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ApplyAlphaMaskAt8Bit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace aliased_drawing_bench
