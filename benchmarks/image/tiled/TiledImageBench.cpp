// The tiled image beside the typed image of the same pixel type, on the two
// bulk paths that the codecs and the image model use most: a same-class
// CopyRect of a whole 4096 x 3072 Rgba32 picture, and every row of it
// written with PutRow and read with GetRow; and the shared operation code
// (composition, resampling, the quarter turn, the aliased fill) over tiles
// against the one-block image.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image/tiled/ZcImageTiled.h"
#include "image/typed/ZcTypedImage.h"

namespace tiled_image_bench {

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 3072;
constexpr size_t kRowBytes = static_cast<size_t>(kWidth) * 4;

std::vector<uint8_t> Rows() {
  std::vector<uint8_t> rows(kRowBytes * kHeight);
  uint32_t seed = 126;
  for (uint8_t& byte : rows) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return rows;
}

void Fill(ZcImage& image, const std::vector<uint8_t>& rows) {
  for (int32_t y = 0; y < kHeight; ++y) image.PutRow(rows.data() + y * kRowBytes, 0, y, kWidth);
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRowBytes) * kHeight);
}

template <typename Image>
void BM_CopyRectSameClass(benchmark::State& state) {
  const std::vector<uint8_t> rows = Rows();
  Image source(kWidth, kHeight);
  Image target(kWidth, kHeight);
  Fill(source, rows);
  // The target's memory is touched once before timing, as a reused image's is.
  Fill(target, rows);
  const ZcRect all(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    target.CopyRect(source, all, ZcPoint(0, 0), nullptr);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_CopyRectSameClass, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CopyRectSameClass, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

template <typename Image>
void BM_PutRows(benchmark::State& state) {
  const std::vector<uint8_t> rows = Rows();
  Image image(kWidth, kHeight);
  Fill(image, rows);
  for (auto _ : state) {
    Fill(image, rows);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_PutRows, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PutRows, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

template <typename Image>
void BM_GetRows(benchmark::State& state) {
  std::vector<uint8_t> rows = Rows();
  Image image(kWidth, kHeight);
  Fill(image, rows);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) image.GetRow(rows.data() + y * kRowBytes, 0, y, kWidth);
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_GetRows, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_GetRows, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

// Every row read into one row buffer, as a writer encoding row by row reads
// an image: the buffer stays in the caches, so this measures the image's
// side of GetRow alone (above, 48 MB of distinct rows also pay for reading
// each destination line before it is overwritten, which one large copy per
// row avoids and 32 tile-row copies do not).
template <typename Image>
void BM_GetRowsIntoOneBuffer(benchmark::State& state) {
  const std::vector<uint8_t> rows = Rows();
  Image image(kWidth, kHeight);
  Fill(image, rows);
  std::vector<uint8_t> row(kRowBytes);
  for (auto _ : state) {
    for (int32_t y = 0; y < kHeight; ++y) {
      image.GetRow(row.data(), 0, y, kWidth);
      benchmark::DoNotOptimize(row.data());
      benchmark::ClobberMemory();
    }
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_GetRowsIntoOneBuffer, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_GetRowsIntoOneBuffer, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

// CompositeImage of an Rgba32 picture with random alpha into an image of
// its own class, tiled and typed (the typed one is the baseline): the
// operation code is shared, so the difference is the tile walk.
template <typename Image>
void BM_CompositeImageInto(benchmark::State& state) {
  const std::vector<uint8_t> rows = Rows();
  Image source(kWidth, kHeight);
  Fill(source, rows);
  Image target(kWidth, kHeight);
  const ZcRect all(0, 0, kWidth - 1, kHeight - 1);
  for (auto _ : state) {
    state.PauseTiming();
    Fill(target, rows);
    state.ResumeTiming();
    target.CompositeImage(&source, all, ZcPoint(0, 0), 1.0f, nullptr);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_CompositeImageInto, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CompositeImageInto, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

// ResampleRect mode 1 (bilinear) of a whole 4096 x 3072 picture into a
// 1280 x 720 typed Rgba32 image, from a typed and from a tiled source.
template <typename Image>
void BM_ResampleBilinearFrom(benchmark::State& state) {
  const std::vector<uint8_t> rows = Rows();
  Image source(kWidth, kHeight);
  Fill(source, rows);
  ZcTypedImage<ZcRgba32Pixel> target(1280, 720);
  for (auto _ : state) {
    target.ResampleRect(source, ZcRect(0, 0, kWidth - 1, kHeight - 1), ZcRect(0, 0, 1279, 719), 1, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1280 * 720);
}
BENCHMARK_TEMPLATE(BM_ResampleBilinearFrom, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ResampleBilinearFrom, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

// The quarter turn of a 4000 x 3000 picture: the typed image turns into a
// new block, the tiled one into new tiles. Each iteration turns the last
// result again (the same work: every pixel moves once).
template <typename Image>
void BM_RotateQuarterRight(benchmark::State& state) {
  constexpr int32_t kTurnWidth = 4000;
  constexpr int32_t kTurnHeight = 3000;
  const std::vector<uint8_t> rows = Rows();
  Image image(kTurnWidth, kTurnHeight);
  for (int32_t y = 0; y < kTurnHeight; ++y) image.PutRow(rows.data() + y * kRowBytes, 0, y, kTurnWidth);
  for (auto _ : state) {
    image.RotateQuarter('r');
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kTurnWidth} * kTurnHeight * 4);
}
BENCHMARK_TEMPLATE(BM_RotateQuarterRight, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RotateQuarterRight, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

// FillRectAliased over the whole 4096 x 3072 picture, every tile present.
template <typename Image>
void BM_FillRectAliasedWhole(benchmark::State& state) {
  Image image(kWidth, kHeight);
  const ZcRect all(0, 0, kWidth - 1, kHeight - 1);
  image.FillRectAliased(all, ZcRgbaFloats(0.1f, 0.2f, 0.3f, 1.0f), 1, 0, nullptr);
  for (auto _ : state) {
    image.FillRectAliased(all, ZcRgbaFloats(0.4f, 0.5f, 0.6f, 1.0f), 1, 0, nullptr);
    benchmark::ClobberMemory();
  }
  SetBytes(state);
}
BENCHMARK_TEMPLATE(BM_FillRectAliasedWhole, ZcTypedImage<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FillRectAliasedWhole, ZcImageTiled<ZcRgba32Pixel>)->Unit(benchmark::kMillisecond);

}  // namespace tiled_image_bench
