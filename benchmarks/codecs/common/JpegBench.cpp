// The JPEG codec on the benchmark picture, beside bare libjpeg in the same
// run: the picture written by libjpeg at quality 90 (4:2:0) decoded as RGB,
// the same in grey decoded as grey, and the picture encoded at qualities 90
// and 100. The bare library decodes into a plain buffer and encodes from
// the picture's own RGB bytes; both sides get their memory the same way
// (the plain buffer zero-filled, as image memory is).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "benchmarks/codecs/common/LibjpegBaseline.h"
#include "codecs/common/ZcCodecJpeg.h"
#include "image/core/ZcImage.h"

namespace jpeg_bench {

constexpr int32_t kFileQuality = 90;

std::vector<uint8_t> GreyPicture() {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::vector<uint8_t> grey(picture.rgb.size() / 3);
  for (size_t i = 0; i < grey.size(); ++i) {
    const uint8_t* rgb = picture.rgb.data() + 3 * i;
    grey[i] = static_cast<uint8_t>((rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8);
  }
  return grey;
}

const std::string& ColourFile() {
  static const std::string file = LibjpegEncode(GetBenchmarkPicture().rgb.data(), 3, kFileQuality, 64 << 20);
  return file;
}

const std::string& GreyFile() {
  static const std::string file = LibjpegEncode(GreyPicture().data(), 1, kFileQuality, 64 << 20);
  return file;
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  ZcCodecJpeg codec;
  BenchmarkCodecRead(state, codec, file);
}

void ReadLibjpeg(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    const std::vector<uint8_t> pixels =
        LibjpegDecode(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_JpegReadRgbOurs(benchmark::State& state) { ReadOurs(state, ColourFile()); }
void BM_JpegReadRgbLibjpegBaseline(benchmark::State& state) { ReadLibjpeg(state, ColourFile()); }
void BM_JpegReadGreyOurs(benchmark::State& state) { ReadOurs(state, GreyFile()); }
void BM_JpegReadGreyLibjpegBaseline(benchmark::State& state) { ReadLibjpeg(state, GreyFile()); }
BENCHMARK(BM_JpegReadRgbOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadRgbLibjpegBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadGreyOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegReadGreyLibjpegBaseline)->Unit(benchmark::kMillisecond);

// Both encoders get room for the whole file first.
constexpr size_t kEncodeRoom = 64 << 20;

void BM_JpegWriteOurs(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  ZcCodecJpeg codec;
  codec.SetQuality(static_cast<int32_t>(state.range(0)));
  BenchmarkCodecWrite(state, codec, *image, kEncodeRoom);
}

void BM_JpegWriteLibjpegBaseline(benchmark::State& state) {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  for (auto _ : state) {
    const std::string file = LibjpegEncode(picture.rgb.data(), 3, static_cast<int32_t>(state.range(0)), kEncodeRoom);
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.rgb.size()));
}
BENCHMARK(BM_JpegWriteOurs)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegWriteLibjpegBaseline)->Arg(90)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace jpeg_bench
