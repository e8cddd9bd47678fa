// The floor under every decode benchmark: handing the picture's rows to an
// image through PutRow, as the readers do, beside a plain copy of the same
// bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "image/core/ZcImage.h"

namespace picture_rows_bench {

// The rows in the image's own order (blue, green, red), as a reader has them
// after its library delivered them.
std::vector<uint8_t> BgrRows() {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::vector<uint8_t> bgr(picture.rgb.size());
  for (size_t i = 0; i < bgr.size(); i += 3) {
    bgr[i] = picture.rgb[i + 2];
    bgr[i + 1] = picture.rgb[i + 1];
    bgr[i + 2] = picture.rgb[i];
  }
  return bgr;
}

void BM_PutRowsIntoImage(benchmark::State& state) {
  const std::vector<uint8_t> rows = BgrRows();
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  const size_t rowBytes = static_cast<size_t>(BenchmarkPicture::kWidth) * 3;
  for (auto _ : state) {
    for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
      image->PutRow(rows.data() + static_cast<size_t>(y) * rowBytes, 0, y, BenchmarkPicture::kWidth);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_PutRowsIntoImage)->Unit(benchmark::kMillisecond);

void BM_PlainCopyBaseline(benchmark::State& state) {
  const std::vector<uint8_t> rows = BgrRows();
  std::vector<uint8_t> target(rows.size());
  for (auto _ : state) {
    std::memcpy(target.data(), rows.data(), rows.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_PlainCopyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace picture_rows_bench
