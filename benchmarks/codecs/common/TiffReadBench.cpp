// The TIFF reader's uncompressed strips on the benchmark picture, beside
// libtiff in the same run: 8-bit and 16-bit RGB files written by libtiff in
// one strip and in strips of 16 rows. The baseline reads every strip with
// TIFFReadEncodedStrip and makes the same pixels in a new plain buffer
// (blue, green, red bytes; red, green, blue words in host order), as our
// reader makes a new image; TIFFReadRGBAImage is reported beside it.
// Compressed strips the same way: the picture with LZW in strips of every
// height the writers people use give (PIL's strips of about 64 KB, 3 rows of
// a 20-megapixel picture; ImageMagick's 64 rows, with Predictor 2), without
// the predictor and with it, each read by ours and by libtiff side by side;
// and a 1728 x 2200 bilevel page with Compression 2, whose baseline places
// the bits as black and white pixels of four bytes.

#include <benchmark/benchmark.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "benchmarks/codecs/common/LibTiffMemory.h"
#include "codecs/common/ZcCodecTiff.h"

namespace tiff_read_bench {

constexpr uint32_t kWidth = BenchmarkPicture::kWidth;
constexpr uint32_t kHeight = BenchmarkPicture::kHeight;

// The picture written by libtiff with `bits` bits per sample (16-bit
// samples are the picture's bytes times 257), `rowsPerStrip` rows a strip,
// uncompressed or with `compression` and `predictor`.
std::string LibTiffFile(int bits, uint32_t rowsPerStrip, uint16_t compression = COMPRESSION_NONE,
                        uint16_t predictor = 1) {
  LibTiffMemoryFile file;
  TIFF* tiff = LibTiffOpenMemory(file, "w");
  if (tiff == nullptr) return {};
  LibTiffSetPicture(tiff, kWidth, kHeight, bits, 3, compression, predictor, rowsPerStrip);
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  std::vector<uint8_t> narrow(kWidth * 3);  // libtiff may code a row in place
  std::vector<uint16_t> wide(kWidth * 3);
  for (uint32_t y = 0; y < kHeight; ++y) {
    const uint8_t* row = rgb.data() + static_cast<size_t>(y) * kWidth * 3;
    if (bits == 8) {
      std::copy(row, row + narrow.size(), narrow.begin());
      TIFFWriteScanline(tiff, narrow.data(), y, 0);
    } else {
      for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint16_t>(row[i] * 257);
      TIFFWriteScanline(tiff, wide.data(), y, 0);
    }
  }
  TIFFClose(tiff);
  return file.written;
}

constexpr uint32_t kFaxWidth = 1728;
constexpr uint32_t kFaxHeight = 2200;

// A fax-size page: the picture's green above 128 is white, coded by libtiff
// as modified Huffman in strips of 550 rows.
std::string LibTiffFaxFile() {
  LibTiffMemoryFile file;
  TIFF* tiff = LibTiffOpenMemory(file, "w");
  if (tiff == nullptr) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kFaxWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kFaxHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kFaxHeight / 4);
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  std::vector<uint8_t> row((kFaxWidth + 7) / 8);
  for (uint32_t y = 0; y < kFaxHeight; ++y) {
    std::fill(row.begin(), row.end(), 0);
    for (uint32_t x = 0; x < kFaxWidth; ++x) {
      if (rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + 1] <= 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    TIFFWriteScanline(tiff, row.data(), y, 0);
  }
  TIFFClose(tiff);
  return file.written;
}

// The LZW shapes read: strips of one row, of PIL's 3, 16, ImageMagick's 64
// and one strip of the whole picture, each without a predictor and with
// horizontal differencing.
constexpr uint32_t kLzwRowsPerStrip[] = {1, 3, 16, 64, kHeight};
constexpr uint16_t kLzwPredictors[] = {1, 2};

const std::string& LzwFile(uint32_t rowsPerStrip, uint16_t predictor) {
  static std::map<std::pair<uint32_t, uint16_t>, std::string> files;
  std::string& file = files[{rowsPerStrip, predictor}];
  if (file.empty()) file = LibTiffFile(8, rowsPerStrip, COMPRESSION_LZW, predictor);
  return file;
}

const std::string& FaxFile() {
  static const std::string file = LibTiffFaxFile();
  return file;
}

const std::string& File(int bits, uint32_t rowsPerStrip) {
  static const std::string files[4] = {LibTiffFile(8, kHeight), LibTiffFile(8, 16), LibTiffFile(16, kHeight),
                                       LibTiffFile(16, 16)};
  return files[(bits == 16 ? 2 : 0) + (rowsPerStrip == 16 ? 1 : 0)];
}

// libtiff over a file in memory, read through its read calls (not mapped).
TIFF* OpenInMemory(LibTiffMemoryFile& file, const std::string& bytes) {
  file.bytes = &bytes;
  return LibTiffOpenMemory(file, "r");
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  ZcCodecTiff codec;
  BenchmarkCodecRead(state, codec, file);
}

void ReadOurs(benchmark::State& state, int bits, uint32_t rowsPerStrip) { ReadOurs(state, File(bits, rowsPerStrip)); }

// Every strip decoded by libtiff, then blue, green, red bytes (8 bits) or
// red, green, blue words (16 bits, which libtiff has put in host order) in a
// new buffer.
void ReadLibTiffStrips(benchmark::State& state, const std::string& file, int bits) {
  const size_t rowBytes = static_cast<size_t>(kWidth) * 3 * (bits / 8);
  for (auto _ : state) {
    LibTiffMemoryFile memory;
    TIFF* tiff = OpenInMemory(memory, file);
    if (tiff == nullptr) {
      state.SkipWithError("libtiff refused the file");
      break;
    }
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * kHeight]);
    std::unique_ptr<uint8_t[]> strip(new uint8_t[TIFFStripSize(tiff)]);
    uint8_t* out = pixels.get();
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
      const tmsize_t got = TIFFReadEncodedStrip(tiff, s, strip.get(), -1);
      if (got <= 0) break;
      if (bits == 16) {
        std::memcpy(out, strip.get(), static_cast<size_t>(got));
        out += got;
        continue;
      }
      const uint8_t* in = strip.get();
      for (tmsize_t i = 0; i < got; i += 3, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    }
    benchmark::DoNotOptimize(pixels.get());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void ReadLibTiffStrips(benchmark::State& state, int bits, uint32_t rowsPerStrip) {
  ReadLibTiffStrips(state, File(bits, rowsPerStrip), bits);
}

// The fax page's strips decoded by libtiff, every bit placed as a black or
// white pixel of four bytes in a new buffer.
void ReadLibTiffFax(benchmark::State& state) {
  const std::string& file = FaxFile();
  const size_t rowBytes = (kFaxWidth + 7) / 8;
  for (auto _ : state) {
    LibTiffMemoryFile memory;
    TIFF* tiff = OpenInMemory(memory, file);
    if (tiff == nullptr) {
      state.SkipWithError("libtiff refused the file");
      break;
    }
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[static_cast<size_t>(kFaxWidth) * kFaxHeight]);
    std::unique_ptr<uint8_t[]> strip(new uint8_t[TIFFStripSize(tiff)]);
    uint32_t* out = pixels.get();
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
      const tmsize_t got = TIFFReadEncodedStrip(tiff, s, strip.get(), -1);
      if (got <= 0) break;
      for (const uint8_t* row = strip.get(); row < strip.get() + got; row += rowBytes) {
        for (uint32_t x = 0; x < kFaxWidth; ++x) {
          *out++ = (row[x >> 3] >> (7 - (x & 7)) & 1) != 0 ? 0xFF000000u : 0xFFFFFFFFu;
        }
      }
    }
    benchmark::DoNotOptimize(pixels.get());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void ReadLibTiffRgba(benchmark::State& state, int bits, uint32_t rowsPerStrip) {
  const std::string& file = File(bits, rowsPerStrip);
  for (auto _ : state) {
    LibTiffMemoryFile memory;
    TIFF* tiff = OpenInMemory(memory, file);
    if (tiff == nullptr) {
      state.SkipWithError("libtiff refused the file");
      break;
    }
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[static_cast<size_t>(kWidth) * kHeight]);
    if (TIFFReadRGBAImage(tiff, kWidth, kHeight, pixels.get(), 0) == 0) state.SkipWithError("no RGBA image");
    benchmark::DoNotOptimize(pixels.get());
    TIFFClose(tiff);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BM_TiffRead8OneStripOurs(benchmark::State& state) { ReadOurs(state, 8, kHeight); }
void BM_TiffRead8OneStripLibTiffBaseline(benchmark::State& state) { ReadLibTiffStrips(state, 8, kHeight); }
void BM_TiffRead8OneStripLibTiffRgba(benchmark::State& state) { ReadLibTiffRgba(state, 8, kHeight); }
void BM_TiffRead8Strips16Ours(benchmark::State& state) { ReadOurs(state, 8, 16); }
void BM_TiffRead8Strips16LibTiffBaseline(benchmark::State& state) { ReadLibTiffStrips(state, 8, 16); }
void BM_TiffRead8Strips16LibTiffRgba(benchmark::State& state) { ReadLibTiffRgba(state, 8, 16); }
void BM_TiffRead16OneStripOurs(benchmark::State& state) { ReadOurs(state, 16, kHeight); }
void BM_TiffRead16OneStripLibTiffBaseline(benchmark::State& state) { ReadLibTiffStrips(state, 16, kHeight); }
void BM_TiffRead16OneStripLibTiffRgba(benchmark::State& state) { ReadLibTiffRgba(state, 16, kHeight); }
void BM_TiffRead16Strips16Ours(benchmark::State& state) { ReadOurs(state, 16, 16); }
void BM_TiffRead16Strips16LibTiffBaseline(benchmark::State& state) { ReadLibTiffStrips(state, 16, 16); }
void BM_TiffRead16Strips16LibTiffRgba(benchmark::State& state) { ReadLibTiffRgba(state, 16, 16); }
void BM_TiffReadFaxPageOurs(benchmark::State& state) { ReadOurs(state, FaxFile()); }
void BM_TiffReadFaxPageLibTiffBaseline(benchmark::State& state) { ReadLibTiffFax(state); }

// Each LZW shape's two readings stand next to each other, ours first, so
// that a drift of the machine's speed touches both alike.
const bool kLzwShapesRegistered = [] {
  for (const uint16_t predictor : kLzwPredictors) {
    for (const uint32_t rows : kLzwRowsPerStrip) {
      const std::string shape = "/rows:" + std::to_string(rows) + "/predictor:" + std::to_string(predictor);
      benchmark::RegisterBenchmark(("BM_TiffReadLzwOurs" + shape).c_str(), [rows, predictor](benchmark::State& state) {
        ReadOurs(state, LzwFile(rows, predictor));
      })->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_TiffReadLzwLibTiffBaseline" + shape).c_str(),
                                   [rows, predictor](benchmark::State& state) {
                                     ReadLibTiffStrips(state, LzwFile(rows, predictor), 8);
                                   })
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

BENCHMARK(BM_TiffReadFaxPageOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffReadFaxPageLibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8OneStripOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8OneStripLibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8OneStripLibTiffRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8Strips16Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8Strips16LibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead8Strips16LibTiffRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16OneStripOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16OneStripLibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16OneStripLibTiffRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16Strips16Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16Strips16LibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffRead16Strips16LibTiffRgba)->Unit(benchmark::kMillisecond);

}  // namespace tiff_read_bench
