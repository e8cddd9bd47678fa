// The wide typed images where codecs move their pixels: whole rows of a
// large 64-bit image in and out (16-bit PNG and TIFF rows), beside memcpy
// of the same bytes; and 48-bit pixels written one at a time from bytes
// (the readers that fill deep images pixel by pixel), beside a plain loop
// with the same conversion.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "benchmarks/image/typed/ImageRowsBench.h"
#include "image/typed/ZcTypedImage.h"

namespace {

constexpr int32_t kRowsWidth = 4096;
constexpr int32_t kRowsHeight = 3072;
constexpr size_t kRowBytes = static_cast<size_t>(kRowsWidth) * 8;

void BM_Rgba64RowsMemcpyBaseline(benchmark::State& state) { BenchmarkRowsMemcpy(state, kRowBytes, kRowsHeight); }
BENCHMARK(BM_Rgba64RowsMemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_Rgba64GetRow(benchmark::State& state) {
  ZcTypedImage<ZcRgba64Pixel> image(kRowsWidth, kRowsHeight);
  std::memset(image.pixels, 0x5A, static_cast<size_t>(image.bufferSize));
  BenchmarkGetRows(state, image, kRowBytes);
}
BENCHMARK(BM_Rgba64GetRow)->Unit(benchmark::kMillisecond);

void BM_Rgba64PutRow(benchmark::State& state) {
  ZcTypedImage<ZcRgba64Pixel> image(kRowsWidth, kRowsHeight);
  BenchmarkPutRows(state, image, kRowBytes);
}
BENCHMARK(BM_Rgba64PutRow)->Unit(benchmark::kMillisecond);

constexpr int32_t kPixelsWidth = 1920;
constexpr int32_t kPixelsHeight = 1080;

ZcRgba32Pixel ColourAt(int32_t x, int32_t y) {
  ZcRgba32Pixel p;
  p.blue = static_cast<uint8_t>(x);
  p.green = static_cast<uint8_t>(y);
  p.red = static_cast<uint8_t>(x ^ y);
  p.alpha = 255;
  return p;
}

// The baseline: red, green and blue words of byte x 257 stored into a plain
// array of the 48-bit layout.
void BM_Rgb48PlainLoopBaseline(benchmark::State& state) {
  const size_t rowWords = static_cast<size_t>(kPixelsWidth) * 3 + 1;  // rows padded to 4 bytes
  std::vector<uint16_t> words(rowWords * kPixelsHeight);
  for (auto _ : state) {
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      uint16_t* row = words.data() + y * rowWords;
      for (int32_t x = 0; x < kPixelsWidth; ++x) {
        const ZcRgba32Pixel p = ColourAt(x, y);
        row[3 * x] = static_cast<uint16_t>(p.red * 257u);
        row[3 * x + 1] = static_cast<uint16_t>(p.green * 257u);
        row[3 * x + 2] = static_cast<uint16_t>(p.blue * 257u);
      }
    }
    benchmark::DoNotOptimize(words.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_Rgb48PlainLoopBaseline)->Unit(benchmark::kMillisecond);

// The image's own accessor, called on the typed image as a reader that made
// it does.
void BM_Rgb48PutPixelRgba32(benchmark::State& state) {
  ZcTypedImage<ZcRgb48Pixel> image(kPixelsWidth, kPixelsHeight);
  image.Clear();
  for (auto _ : state) {
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      for (int32_t x = 0; x < kPixelsWidth; ++x) image.PutPixelRgba32(ColourAt(x, y), x, y);
    }
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_Rgb48PutPixelRgba32)->Unit(benchmark::kMillisecond);

// The same through the image interface, as code that holds any image calls it.
void BM_Rgb48PutPixelRgba32Virtual(benchmark::State& state) {
  ZcTypedImage<ZcRgb48Pixel> image(kPixelsWidth, kPixelsHeight);
  image.Clear();
  ZcImage& any = image;
  benchmark::DoNotOptimize(&any);
  for (auto _ : state) {
    for (int32_t y = 0; y < kPixelsHeight; ++y) {
      for (int32_t x = 0; x < kPixelsWidth; ++x) any.PutPixelRgba32(ColourAt(x, y), x, y);
    }
    benchmark::DoNotOptimize(image.pixels);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kPixelsWidth) * kPixelsHeight);
}
BENCHMARK(BM_Rgb48PutPixelRgba32Virtual)->Unit(benchmark::kMillisecond);

}  // namespace
