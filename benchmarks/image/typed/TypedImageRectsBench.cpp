// Rectangle operations of the typed images on a full-HD Rgba32 picture (the
// offscreen drawing surfaces, the image viewer's zoom), each beside a plain
// loop over arrays that does the same work: CopyRect against memcpy, nearest
// and bilinear resampling to 1280 x 720 against a column-table loop and a
// loop with the same float arithmetic, and pixman's bilinear scaling.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "image/typed/ZcTypedImage.h"

namespace typed_image_rects_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kSmallWidth = 1280;
constexpr int32_t kSmallHeight = 720;

ZcRgba32Pixel PatternPixel(int32_t x, int32_t y) {
  ZcRgba32Pixel p;
  p.blue = static_cast<uint8_t>(x * 3);
  p.green = static_cast<uint8_t>(y * 5);
  p.red = static_cast<uint8_t>(x ^ y);
  p.alpha = static_cast<uint8_t>(255 - (x & 15));
  return p;
}

void FillPattern(ZcTypedImage<ZcRgba32Pixel>& image) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) image.Store(x, y, PatternPixel(x, y));
  }
}

std::vector<ZcRgba32Pixel> PatternArray() {
  std::vector<ZcRgba32Pixel> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y) * kWidth + x] = PatternPixel(x, y);
  }
  return pixels;
}

void SetBytes(benchmark::State& state, int64_t pixels) {
  state.SetBytesProcessed(state.iterations() * pixels * 4);
  state.SetItemsProcessed(state.iterations() * pixels);
}

// ------------------------------------------------------------------ copies

void BM_MemcpyBaseline(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(kWidth) * kHeight * 4;
  std::vector<uint8_t> source(bytes, 7);
  std::vector<uint8_t> target(bytes, 0);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_MemcpyBaseline)->Unit(benchmark::kMicrosecond);

// The whole picture between images of one class: one block copy.
void BM_CopyRectWhole(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  FillPattern(source);
  ZcTypedImage<ZcRgba32Pixel> target(kWidth, kHeight);
  const ZcRect rect(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    target.CopyRect(source, rect, ZcPoint(0, 0), nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_CopyRectWhole)->Unit(benchmark::kMicrosecond);

// The same pixels one column to the right in a wider image: row by row.
void BM_CopyRectRows(benchmark::State& state) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  FillPattern(source);
  ZcTypedImage<ZcRgba32Pixel> target(kWidth + 1, kHeight);
  const ZcRect rect(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    target.CopyRect(source, rect, ZcPoint(1, 0), nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kWidth) * kHeight);
}
BENCHMARK(BM_CopyRectRows)->Unit(benchmark::kMicrosecond);

// ----------------------------------------------------------------- nearest

// The baseline: a column table of trunc(sw x / dw), then each row copies the
// tabled pixels of its source row.
void BM_NearestTableLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> source = PatternArray();
  std::vector<ZcRgba32Pixel> target(static_cast<size_t>(kSmallWidth) * kSmallHeight);
  for (auto _ : state) {
    std::vector<int32_t> table(kSmallWidth);
    for (int32_t x = 0; x < kSmallWidth; ++x) {
      table[x] = static_cast<int32_t>(static_cast<int64_t>(kWidth - 1) * x / (kSmallWidth - 1));
    }
    for (int32_t y = 0; y < kSmallHeight; ++y) {
      const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(kHeight - 1) * y / (kSmallHeight - 1));
      const ZcRgba32Pixel* from = source.data() + static_cast<size_t>(sy) * kWidth;
      ZcRgba32Pixel* to = target.data() + static_cast<size_t>(y) * kSmallWidth;
      for (int32_t x = 0; x < kSmallWidth; ++x) to[x] = from[table[x]];
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kSmallWidth) * kSmallHeight);
}
BENCHMARK(BM_NearestTableLoopBaseline)->Unit(benchmark::kMicrosecond);

// The image's own resampling of the whole picture to the small size, by
// `mode` (0 nearest, 1 bilinear).
void ResampleRectLoop(benchmark::State& state, uint8_t mode) {
  ZcTypedImage<ZcRgba32Pixel> source(kWidth, kHeight);
  FillPattern(source);
  ZcTypedImage<ZcRgba32Pixel> target(kSmallWidth, kSmallHeight);
  for (auto _ : state) {
    target.ResampleRect(source, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(0, 0, kSmallWidth - 1, kSmallHeight - 1),
                        mode, nullptr);
    benchmark::DoNotOptimize(target.pixels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kSmallWidth) * kSmallHeight);
}

void BM_ResampleRectNearest(benchmark::State& state) { ResampleRectLoop(state, 0); }
BENCHMARK(BM_ResampleRectNearest)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- bilinear

// The baseline: the bilinear float arithmetic of the Rgba32 images over
// plain arrays. Positions from single-precision reciprocals, each limited
// to the picture; the four neighbours as floats, two mixes along the row and
// one across; the result rounded back to bytes.
void BM_BilinearFloatLoopBaseline(benchmark::State& state) {
  const std::vector<ZcRgba32Pixel> source = PatternArray();
  std::vector<ZcRgba32Pixel> target(static_cast<size_t>(kSmallWidth) * kSmallHeight);
  const double sw = kWidth - 1;
  const double sh = kHeight - 1;
  const double rx = 1.0f / static_cast<float>(kSmallWidth - 1);
  const double ry = 1.0f / static_cast<float>(kSmallHeight - 1);
  auto floats = [](const ZcRgba32Pixel& p) {
    ZcRgbaFloats out;
    p.ToRgbaFloats(out);
    return out;
  };
  for (auto _ : state) {
    for (int32_t y = 0; y < kSmallHeight; ++y) {
      const float fy = static_cast<float>(sh * y * ry);
      const double yd = zc_pixel::LimitPosition(fy, kHeight - 1);
      const int32_t iy = static_cast<int32_t>(yd);
      const float ty = static_cast<float>(yd - iy);
      const int32_t iy2 = iy < kHeight - 1 ? iy + 1 : iy;
      const ZcRgba32Pixel* upper = source.data() + static_cast<size_t>(iy) * kWidth;
      const ZcRgba32Pixel* lower = source.data() + static_cast<size_t>(iy2) * kWidth;
      ZcRgba32Pixel* to = target.data() + static_cast<size_t>(y) * kSmallWidth;
      for (int32_t x = 0; x < kSmallWidth; ++x) {
        const float fx = static_cast<float>(sw * x * rx);
        const double xd = zc_pixel::LimitPosition(fx, kWidth - 1);
        const int32_t ix = static_cast<int32_t>(xd);
        const float tx = static_cast<float>(xd - ix);
        const int32_t ix2 = ix < kWidth - 1 ? ix + 1 : ix;
        ZcRgbaFloats top = floats(upper[ix]);
        ZcRgbaFloats bottom = floats(lower[ix]);
        RgbaFloatsLerp(top, floats(upper[ix2]), tx);
        RgbaFloatsLerp(bottom, floats(lower[ix2]), tx);
        RgbaFloatsLerp(top, bottom, ty);
        to[x].FromRgbaFloats(top);
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, static_cast<int64_t>(kSmallWidth) * kSmallHeight);
}
BENCHMARK(BM_BilinearFloatLoopBaseline)->Unit(benchmark::kMicrosecond);

void BM_ResampleRectBilinear(benchmark::State& state) { ResampleRectLoop(state, 1); }
BENCHMARK(BM_ResampleRectBilinear)->Unit(benchmark::kMicrosecond);

// pixman's bilinear scaling of the same picture (8-bit integer weights, so
// not the same values), for scale.
void BM_PixmanBilinear(benchmark::State& state) {
  std::vector<uint32_t> source(static_cast<size_t>(kWidth) * kHeight);
  std::memcpy(source.data(), PatternArray().data(), source.size() * 4);
  std::vector<uint32_t> target(static_cast<size_t>(kSmallWidth) * kSmallHeight);
  pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, source.data(), kWidth * 4);
  pixman_image_t* to =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSmallWidth, kSmallHeight, target.data(), kSmallWidth * 4);
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(static_cast<double>(kWidth) / kSmallWidth),
                              pixman_double_to_fixed(static_cast<double>(kHeight) / kSmallHeight));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, kSmallWidth, kSmallHeight);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  pixman_image_unref(to);
  pixman_image_unref(from);
  SetBytes(state, static_cast<int64_t>(kSmallWidth) * kSmallHeight);
}
BENCHMARK(BM_PixmanBilinear)->Unit(benchmark::kMicrosecond);

}  // namespace typed_image_rects_bench
