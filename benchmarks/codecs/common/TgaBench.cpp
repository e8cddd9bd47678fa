// The Targa codec on the benchmark picture, beside stb_image and
// stb_image_write in the same run: run-length 24- and 32-bit files decoded,
// and the picture written as a run-length 24-bit file.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "benchmarks/codecs/common/StbLibrary.h"
#include "codecs/common/ZcCodecTga.h"
#include "image/core/ZcImage.h"

namespace tga_bench {

// The picture with an alpha that falls from top to bottom, in steps of 12
// rows, so that runs of equal pixels stay as long as in the colour.
std::vector<uint8_t> PictureWithAlpha() {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::vector<uint8_t> out;
  out.reserve(picture.rgb.size() / 3 * 4);
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    const uint8_t alpha = static_cast<uint8_t>(255 - y / 12);
    const uint8_t* p = picture.rgb.data() + static_cast<size_t>(y) * BenchmarkPicture::kWidth * 3;
    for (int32_t x = 0; x < BenchmarkPicture::kWidth; ++x, p += 3) out.insert(out.end(), {p[0], p[1], p[2], alpha});
  }
  return out;
}

std::string StbRleFile(int channels) {
  stbi_write_tga_with_rle = 1;
  if (channels == 3) return StbPictureFile(&stbi_write_tga_to_func);
  const std::vector<uint8_t> rgba = PictureWithAlpha();
  return StbPictureFile(&stbi_write_tga_to_func, 4, rgba.data());
}

const std::string& StbFile24() {
  static const std::string file = StbRleFile(3);
  return file;
}

const std::string& StbFile32() {
  static const std::string file = StbRleFile(4);
  return file;
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  ZcCodecTga codec;
  BenchmarkCodecRead(state, codec, file);
}

void BM_TgaReadRle24Ours(benchmark::State& state) { ReadOurs(state, StbFile24()); }
void BM_TgaReadRle24StbBaseline(benchmark::State& state) { BenchmarkStbRead(state, StbFile24()); }
void BM_TgaReadRle32Ours(benchmark::State& state) { ReadOurs(state, StbFile32()); }
void BM_TgaReadRle32StbBaseline(benchmark::State& state) { BenchmarkStbRead(state, StbFile32()); }
BENCHMARK(BM_TgaReadRle24Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaReadRle24StbBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaReadRle32Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaReadRle32StbBaseline)->Unit(benchmark::kMillisecond);

// Both writers get room for the whole file first, so that the growth of the
// two kinds of memory block is not what is measured.
void BM_TgaWriteRle24Ours(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  ZcCodecTga codec;
  BenchmarkCodecWrite(state, codec, *image, StbFile24().size() + 64 * 1024);
}

void BM_TgaWriteRle24StbBaseline(benchmark::State& state) {
  stbi_write_tga_with_rle = 1;
  BenchmarkStbWrite(state, &stbi_write_tga_to_func, StbFile24().size() + 64 * 1024);
}
BENCHMARK(BM_TgaWriteRle24Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaWriteRle24StbBaseline)->Unit(benchmark::kMillisecond);

}  // namespace tga_bench
