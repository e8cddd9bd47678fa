// The bitmap codec on the benchmark picture, beside stb_image and
// stb_image_write in the same run: a 24-bit file and an 8-bit palette file
// decoded, an 8-bit run-length file decoded, and the picture written as a
// 24-bit file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "benchmarks/codecs/common/StbLibrary.h"
#include "codecs/common/ZcCodecBmp.h"
#include "image/core/ZcImage.h"

namespace bmp_bench {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

const std::string& Stb24BitFile() {
  static const std::string file = StbPictureFile(&stbi_write_bmp_to_func);
  return file;
}

// The picture at 3-3-2 bits per channel as palette indices, bottom row first.
std::vector<uint8_t> IndexRows() {
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  std::vector<uint8_t> rows;
  rows.reserve(picture.rgb.size() / 3);
  for (int32_t k = 0; k < BenchmarkPicture::kHeight; ++k) {
    const size_t y = static_cast<size_t>(BenchmarkPicture::kHeight - 1 - k);
    const uint8_t* p = picture.rgb.data() + y * BenchmarkPicture::kWidth * 3;
    for (int32_t x = 0; x < BenchmarkPicture::kWidth; ++x, p += 3) {
      rows.push_back(static_cast<uint8_t>((p[0] & 0xE0) | ((p[1] >> 3) & 0x1C) | (p[2] >> 6)));
    }
  }
  return rows;
}

// stb_image_write has no palette files, so the 8-bit files are laid out
// here: the 3-3-2 colour cube and the index rows, plain or run-length coded
// (runs of equal indices, literals for the rest).
std::string PaletteFile(bool runLength) {
  const std::vector<uint8_t> rows = IndexRows();
  const size_t width = BenchmarkPicture::kWidth;
  std::string pixels;
  if (!runLength) {
    pixels.assign(rows.begin(), rows.end());
  } else {
    for (size_t y = 0; y < rows.size() / width; ++y) {
      const uint8_t* row = rows.data() + y * width;
      size_t x = 0;
      while (x < width) {
        size_t run = 1;
        while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 3 || width - x < 3) {
          pixels.push_back(static_cast<char>(run));
          pixels.push_back(static_cast<char>(row[x]));
          x += run;
          continue;
        }
        size_t literal = 0;
        while (x + literal < width && literal < 255 &&
               !(x + literal + 2 < width && row[x + literal] == row[x + literal + 1] &&
                 row[x + literal] == row[x + literal + 2])) {
          ++literal;
        }
        if (literal < 3) literal = std::min<size_t>(3, width - x);
        pixels.push_back(0);
        pixels.push_back(static_cast<char>(literal));
        pixels.append(reinterpret_cast<const char*>(row + x), literal);
        if (literal % 2 == 1) pixels.push_back(0);
        x += literal;
      }
      pixels.push_back(0);
      pixels.push_back(0);
    }
    pixels.push_back(0);
    pixels.push_back(1);
  }
  const uint32_t offset = 14 + 40 + 256 * 4;
  std::string file = "BM";
  PutLe(file, offset + static_cast<uint32_t>(pixels.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, offset, 4);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(BenchmarkPicture::kHeight)}) {
    PutLe(file, v, 4);
  }
  PutLe(file, 1, 2);
  PutLe(file, 8, 2);
  for (uint32_t v : {runLength ? 1u : 0u, static_cast<uint32_t>(pixels.size()), 2835u, 2835u, 256u, 0u}) {
    PutLe(file, v, 4);
  }
  for (uint32_t i = 0; i < 256; ++i) {
    file.push_back(static_cast<char>((i & 3) * 85));
    file.push_back(static_cast<char>(((i >> 2) & 7) * 36));
    file.push_back(static_cast<char>((i >> 5) * 36));
    file.push_back(0);
  }
  return file + pixels;
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  ZcCodecBmp codec;
  BenchmarkCodecRead(state, codec, file);
}

void BM_BmpRead24Ours(benchmark::State& state) { ReadOurs(state, Stb24BitFile()); }
void BM_BmpRead24StbBaseline(benchmark::State& state) { BenchmarkStbRead(state, Stb24BitFile()); }
void BM_BmpRead8Ours(benchmark::State& state) {
  static const std::string file = PaletteFile(false);
  ReadOurs(state, file);
}
void BM_BmpRead8StbBaseline(benchmark::State& state) {
  static const std::string file = PaletteFile(false);
  BenchmarkStbRead(state, file);
}
void BM_BmpReadRle8Ours(benchmark::State& state) {
  static const std::string file = PaletteFile(true);
  ReadOurs(state, file);
}
BENCHMARK(BM_BmpRead24Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRead24StbBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRead8Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpRead8StbBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpReadRle8Ours)->Unit(benchmark::kMillisecond);

// Both writers get their whole file's room first, so that the growth of
// the two kinds of memory block is not what is measured.
size_t FileSize24() { return 54 + static_cast<size_t>(BenchmarkPicture::kWidth) * 3 * BenchmarkPicture::kHeight; }

void BM_BmpWrite24Ours(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  ZcCodecBmp codec;
  BenchmarkCodecWrite(state, codec, *image, FileSize24());
}

void BM_BmpWrite24StbBaseline(benchmark::State& state) {
  BenchmarkStbWrite(state, &stbi_write_bmp_to_func, FileSize24());
}
BENCHMARK(BM_BmpWrite24Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpWrite24StbBaseline)->Unit(benchmark::kMillisecond);

}  // namespace bmp_bench
