/*
 * Times an image's rows going in through PutRow or out through GetRow, with a memcpy per row as
 * the yardstick. The plain buffers hold the rows packed, row y starting at y * rowBytes. Width and
 * height are read from the image, but rowBytes comes from the caller and must match what one full
 * row of that image takes. All three functions count their bytes through the same helper.
 */
#include "benchmarks/image/typed/ImageRowsBench.h"

#include <cstring>
#include <vector>

#include "image/core/ZcImage.h"

namespace {

constexpr uint8_t kRowByte = 0x5A;

void ReportBytes(benchmark::State& state, size_t rowBytes, int32_t height) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rowBytes) * height);
}

}  // namespace

void BenchmarkRowsMemcpy(benchmark::State& state, size_t rowBytes, int32_t height) {
  const std::vector<uint8_t> from(rowBytes * height, kRowByte);
  std::vector<uint8_t> to(rowBytes * height, 0);
  for (auto _ : state) {
    for (int32_t y = 0; y < height; ++y) std::memcpy(to.data() + y * rowBytes, from.data() + y * rowBytes, rowBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  ReportBytes(state, rowBytes, height);
}

void BenchmarkPutRows(benchmark::State& state, ZcImage& image, size_t rowBytes) {
  const int32_t width = image.GetSizePoint().x;
  const int32_t height = image.GetSizePoint().y;
  // New memory is mapped on first touch, slowly on this kind of machine.
  image.Clear();
  const std::vector<uint8_t> rows(rowBytes * height, kRowByte);
  for (auto _ : state) {
    for (int32_t y = 0; y < height; ++y) image.PutRow(rows.data() + y * rowBytes, 0, y, width);
    benchmark::DoNotOptimize(image.GetRowPointer(0));
    benchmark::ClobberMemory();
  }
  ReportBytes(state, rowBytes, height);
}

void BenchmarkGetRows(benchmark::State& state, ZcImage& image, size_t rowBytes) {
  const int32_t width = image.GetSizePoint().x;
  const int32_t height = image.GetSizePoint().y;
  // The vector fills itself with zeros, which touches its memory before the loop, so the first
  // timed pass doesn't pay for mapping it.
  std::vector<uint8_t> rows(rowBytes * height);
  for (auto _ : state) {
    for (int32_t y = 0; y < height; ++y) image.GetRow(rows.data() + y * rowBytes, 0, y, width);
    benchmark::DoNotOptimize(rows.data());
    benchmark::ClobberMemory();
  }
  ReportBytes(state, rowBytes, height);
}
