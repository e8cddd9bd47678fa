// The wide typed images where codecs move their pixels: whole rows of a
// large 64-bit image in and out (16-bit PNG and TIFF rows), beside memcpy
// of the same bytes; and 48-bit pixels written one at a time from bytes
// (the readers that fill deep images pixel by pixel), beside a plain loop
// with the same conversion. And where the viewer and the edits move them:
// the bilinear zoom of a 48-bit picture into a screen-sized Rgba32 image,
// beside the same zoom of an Rgba32 picture; a rectangle copied between two
// 64-bit images, beside memcpy of its rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "benchmarks/image/typed/ImageRowsBench.h"
#include "foundation/ZcReferenceCounted.h"
#include "image/typed/ZcTypedImage.h"

namespace wide_image_bench {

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

// The viewer's zoom: a 4096 x 3072 source into 1280 x 720 by the bilinear
// mode. Argument 0: an Rgba32 source (the baseline); 1: a 48-bit one.
void BM_ZoomIntoRgba32(benchmark::State& state) {
  constexpr int32_t kTargetWidth = 1280;
  constexpr int32_t kTargetHeight = 720;
  ZcPtr<ZcImage> source = state.range(0) == 0
                              ? ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgba32Pixel>(kRowsWidth, kRowsHeight))
                              : ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb48Pixel>(kRowsWidth, kRowsHeight));
  auto* bytes = static_cast<uint8_t*>(source->GetPixelBase());
  for (int32_t y = 0; y < kRowsHeight; ++y) {
    uint8_t* row = bytes + static_cast<int64_t>(y) * source->GetRowBytes();
    for (int32_t i = 0; i < source->GetRowBytes(); ++i) row[i] = static_cast<uint8_t>(i * 7 + y);
  }
  ZcTypedImage<ZcRgba32Pixel> target(kTargetWidth, kTargetHeight);
  for (auto _ : state) {
    target.ResampleRect(*source, ZcRect(0, 0, kRowsWidth - 1, kRowsHeight - 1),
                        ZcRect(0, 0, kTargetWidth - 1, kTargetHeight - 1), 1, nullptr);
    benchmark::DoNotOptimize(target.pixels);
  }
  state.SetItemsProcessed(state.iterations() * kTargetWidth * kTargetHeight);
}
BENCHMARK(BM_ZoomIntoRgba32)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A rectangle of 4000 x 3000 pixels one column in, between two 64-bit images
// (rows copied), beside memcpy of the same rows.
constexpr int32_t kCopyWidth = 4000;
constexpr int32_t kCopyHeight = 3000;

void BM_Rgba64CopyRectMemcpyBaseline(benchmark::State& state) {
  std::vector<uint8_t> from(kRowBytes * kRowsHeight, 0x5A);
  std::vector<uint8_t> to(kRowBytes * kRowsHeight);
  for (auto _ : state) {
    for (int32_t y = 0; y < kCopyHeight; ++y)
      std::memcpy(to.data() + y * kRowBytes + 16, from.data() + y * kRowBytes + 8, static_cast<size_t>(kCopyWidth) * 8);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kCopyWidth) * 8 * kCopyHeight);
}
BENCHMARK(BM_Rgba64CopyRectMemcpyBaseline)->Unit(benchmark::kMillisecond);

void BM_Rgba64CopyRect(benchmark::State& state) {
  ZcTypedImage<ZcRgba64Pixel> from(kRowsWidth, kRowsHeight);
  std::memset(from.pixels, 0x5A, static_cast<size_t>(from.bufferSize));
  ZcTypedImage<ZcRgba64Pixel> to(kRowsWidth, kRowsHeight);
  std::memset(to.pixels, 0, static_cast<size_t>(to.bufferSize));
  ZcImage& any = to;
  for (auto _ : state) {
    any.CopyRect(from, ZcRect(1, 0, kCopyWidth, kCopyHeight - 1), ZcPoint(2, 0), nullptr);
    benchmark::DoNotOptimize(to.pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kCopyWidth) * 8 * kCopyHeight);
}
BENCHMARK(BM_Rgba64CopyRect)->Unit(benchmark::kMillisecond);

}  // namespace wide_image_bench
