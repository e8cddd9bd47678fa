// Composition of full-HD Rgba32 pictures (window painting, skin tiles), each
// beside a plain loop over arrays with the same arithmetic: CompositeImage at
// full opacity over random alpha (and pixman's OVER, for scale), BlendRect's
// nearest mode between images of one class enlarging 960 x 540 to the full
// picture, and the box mode reducing to 640 x 360.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace typed_image_compose_bench {

// Times whole-picture blends of 32-bit pixels. Each benchmark fills its source from RandomPixels
// before the timed loop, repeats one blend per iteration and ends in SetPixels, which turns the
// iteration count into throughput. Runs meant to be compared use the same seeds, so they start
// from the same pixels; changing a seed in one breaks the comparison. Targets are not refilled
// between iterations, so each pass blends onto the result of the pass before.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Colours and alpha from a fixed random sequence; alpha 0 and 255 turn up
// as often as any other value.
std::vector<ZcRgba32Pixel> RandomPixels(int32_t width, int32_t height, uint32_t seed) {
  // The standard fixes the output of mt19937 for a given seed, so a seed names the same picture in
  // each benchmark and run.
  std::mt19937 random(seed);
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(width) * height);
  for (ZcRgba32Pixel& p : pixels) {
    // One 32-bit draw supplies all four channels: 0x80112233 gives blue 0x33, green 0x22, red 0x11
    // and alpha 0x80.
    const uint32_t v = random();
    p.blue = static_cast<uint8_t>(v);
    p.green = static_cast<uint8_t>(v >> 8);
    p.red = static_cast<uint8_t>(v >> 16);
    p.alpha = static_cast<uint8_t>(v >> 24);
  }
  return pixels;
}

// The image's own size drives the loops and the index, so `pixels` must hold at least width x
// height entries, row after row without padding.
void Load(ZcTypedImage<ZcRgba32Pixel>& image, const std::vector<ZcRgba32Pixel>& pixels) {
  int32_t width = 0;
  int32_t height = 0;
  image.GetSize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image.Store(x, y, pixels[static_cast<size_t>(y) * width + x]);
  }
}

// `pixels` is the number of target pixels written per iteration, at 4 bytes each: a full picture
// counts 2,073,600 pixels and 8,294,400 bytes. Called after the timed loop, when the iteration
// count is final.
void SetPixels(benchmark::State& state, int64_t pixels) {
  state.SetBytesProcessed(state.iterations() * pixels * 4);
  state.SetItemsProcessed(state.iterations() * pixels);
}

// ------------------------------------------------------------ composite

void BM_CompositeOverLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> source = RandomPixels(kWidth, kHeight, 1);
  std::vector<ZcRgba32Pixel> target = RandomPixels(kWidth, kHeight, 2);
  for (auto _ : state) {
    for (size_t i = 0; i < target.size(); ++i) target[i].CompositeOver(source[i]);
    benchmark::DoNotOptimize(target.data());
    // Makes the compiler treat the pixel writes as observed, so it can't drop or defer them across
    // iterations.
    benchmark::ClobberMemory();
  }
  SetPixels(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_CompositeOverLoopBaseline)->Unit(benchmark::kMicrosecond);

void BM_CompositeImageFull(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  Load(source, RandomPixels(kWidth, kHeight, 1));
  ZcTypedImage<ZcRgba32Pixel> target(kWidth, kHeight);
  Load(target, RandomPixels(kWidth, kHeight, 2));
  // Corners are inclusive, hence the minus one: the rectangle ends at column 1919 and row 1079.
  const ZcRect rect(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    target.CompositeImage(&source, rect, ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  SetPixels(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_CompositeImageFull)->Unit(benchmark::kMicrosecond);

// pixman's OVER works on premultiplied colour, so its values differ; it is
// here for scale only.
void BM_PixmanOver(benchmark::State& state) {
  std::vector<uint32_t> source(static_cast<size_t>(kWidth) * kHeight);
  // Copies 4 bytes per pixel, so ZcRgba32Pixel must stay exactly that wide. The temporary vector
  // lives until the end of the statement, long enough for the copy.
  std::memcpy(source.data(), RandomPixels(kWidth, kHeight, 1).data(), source.size() * 4);
  std::vector<uint32_t> target(source.size());
  std::memcpy(target.data(), RandomPixels(kWidth, kHeight, 2).data(), target.size() * 4);
  // The image wraps the vector's memory without owning it, so the vector must neither be resized
  // nor destroyed while the image is in use. The last argument is the row stride in bytes.
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, target.data(), kWidth * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, to, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(to);
  pixman_image_unref(from);
  SetPixels(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_PixmanOver)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------- nearest blending

constexpr int32_t kTileWidth = 960;
constexpr int32_t kTileHeight = 540;

// The baseline: a column table of trunc(sw x / dw), then each pixel
// composited over by its tabled source pixel.
void BM_NearestOverLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> source = RandomPixels(kTileWidth, kTileHeight, 3);
  std::vector<ZcRgba32Pixel> target = RandomPixels(kWidth, kHeight, 2);
  for (auto _ : state) {
    // Built inside the timed loop, so the cost of the table counts in the baseline.
    std::vector<int32_t> table(kWidth);
    for (int32_t x = 0; x < kWidth; ++x) {
      // Last column maps to last column: x = 1919 gives 959. Columns 0 to 2 all give 0, since 959
      // x 2 / 1919 is below 1, and column 3 gives 1.
      table[x] = static_cast<int32_t>(static_cast<int64_t>(kTileWidth - 1) * x / (kWidth - 1));
    }
    for (int32_t y = 0; y < kHeight; ++y) {
      // The same mapping for rows, needed once per row: y = 1079 gives 539.
      const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(kTileHeight - 1) * y / (kHeight - 1));
      const ZcRgba32Pixel* from = source.data() + static_cast<size_t>(sy) * kTileWidth;
      ZcRgba32Pixel* to = target.data() + static_cast<size_t>(y) * kWidth;
      for (int32_t x = 0; x < kWidth; ++x) to[x].CompositeOver(from[table[x]]);
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetPixels(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_NearestOverLoopBaseline)->Unit(benchmark::kMicrosecond);

void BM_BlendRectNearest(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kTileWidth, kTileHeight);
  Load(source, RandomPixels(kTileWidth, kTileHeight, 3));
  ZcTypedImage<ZcRgba32Pixel> target(kWidth, kHeight);
  Load(target, RandomPixels(kWidth, kHeight, 2));
  for (auto _ : state) {
    // The fifth argument picks the mode, 0 being nearest; both rectangles have inclusive corners
    // and cover their whole images.
    target.BlendRect(&source, ZcRect(0, 0, kTileWidth - 1, kTileHeight - 1), ZcRect(0, 0, kWidth - 1, kHeight - 1),
                     1.0f, 0, nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  SetPixels(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_BlendRectNearest)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- box mean

void BM_BlendRectBoxReduce(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  Load(source, RandomPixels(kWidth, kHeight, 1));
  ZcTypedImage<ZcRgba32Pixel> target(640, 360);
  for (auto _ : state) {
    // Mode 5 is the box mean. The reduction is 3 to 1 each way, so an output pixel stands for 9
    // source pixels.
    target.BlendRect(&source, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(0, 0, 639, 359), 1.0f, 5, nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  // Counts output pixels, 230,400 per iteration, not the 2,073,600 source pixels, so this rate
  // doesn't compare directly with the full-size benchmarks.
  SetPixels(state, 640 * 360);
}
BENCHMARK(BM_BlendRectBoxReduce)->Unit(benchmark::kMillisecond);

}  // namespace typed_image_compose_bench
