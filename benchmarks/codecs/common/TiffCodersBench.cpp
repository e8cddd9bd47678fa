// The TIFF strip coders and the writer beside libtiff, on the benchmark
// picture: LZW strips (predictor 1 and 2) and PackBits strips written by
// libtiff, decoded strip by strip by our decoders and by libtiff's
// TIFFReadEncodedStrip; the picture written as an LZW file by our writer and
// by libtiff. Everything stays in memory.

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "benchmarks/codecs/common/LibTiffMemory.h"
#include "codecs/common/TiffLzw.h"
#include "codecs/common/TiffPackBits.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"

namespace tiff_coders_bench {

constexpr int32_t kWidth = BenchmarkPicture::kWidth;
constexpr int32_t kHeight = BenchmarkPicture::kHeight;
// Three bytes a pixel with no padding between rows, so row y starts at kRowBytes * y in both the
// picture and the decoded image.
constexpr size_t kRowBytes = static_cast<size_t>(kWidth) * 3;
// LibTiffFile cuts the strips with this and DecodeOurs works out each strip's row count from it
// again, so both must use the same value.
constexpr uint32_t kRowsPerStrip = 16;

// The picture as a libtiff file with `compression` and `predictor` in strips
// of `rowsPerStrip` rows.
std::string LibTiffFile(uint16_t compression, uint16_t predictor, uint32_t rowsPerStrip) {
  LibTiffMemoryFile file;
  // Twice the raw size leaves room for noise, which LZW can make larger than it was.
  file.written.reserve(2 * kRowBytes * kHeight);
  TIFF* tiff = LibTiffOpenMemory(file, "w");
  LibTiffSetPicture(tiff, kWidth, kHeight, 8, 3, compression, predictor, rowsPerStrip);
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  std::vector<uint8_t> strip(kRowBytes * rowsPerStrip);
  for (uint32_t first = 0, index = 0; first < static_cast<uint32_t>(kHeight); first += rowsPerStrip, ++index) {
    // The last strip holds only the rows that are left: a 40-row picture in strips of 16 would end
    // with first = 32 and min(16, 8) = 8 rows.
    const size_t size = kRowBytes * std::min<uint32_t>(rowsPerStrip, kHeight - first);
    // TIFFWriteEncodedStrip takes a non-const buffer, so each strip goes through a copy and the
    // shared picture stays untouched.
    std::memcpy(strip.data(), rgb.data() + kRowBytes * first, size);
    TIFFWriteEncodedStrip(tiff, index, strip.data(), static_cast<tmsize_t>(size));
  }
  // Closing flushes the strip tables and the directory into the file, so it has to come before
  // written is returned.
  TIFFClose(tiff);
  return file.written;
}

// Where each strip's packed bytes lie in the file; both vectors are indexed by strip number.
struct StripTable {
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> counts;
};

StripTable Strips(const std::string& bytes) {
  StripTable table;
  LibTiffMemoryFile file;
  file.bytes = &bytes;
  TIFF* tiff = LibTiffOpenMemory(file, "r");
  // libtiff hands back pointers to arrays that belong to the open handle, so the values are copied
  // out before TIFFClose.
  uint64_t* offsets = nullptr;
  uint64_t* counts = nullptr;
  TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets);
  TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts);
  for (uint32_t k = 0; k < TIFFNumberOfStrips(tiff); ++k) {
    // Narrowed to 32 bits, which holds as long as the file stays below 4 GB.
    table.offsets.push_back(static_cast<uint32_t>(offsets[k]));
    table.counts.push_back(static_cast<uint32_t>(counts[k]));
  }
  TIFFClose(tiff);
  return table;
}

// 8-bit horizontal differencing undone, as libtiff does on reading.
void UndoPredictor(uint8_t* rows, size_t count) {
  // Differencing starts afresh on each row; count must be a whole number of rows.
  for (size_t start = 0; start < count; start += kRowBytes) {
    uint8_t* row = rows + start;
    // The first pixel is stored as it is. Each later byte adds the restored byte of the same
    // channel one pixel to the left, so the order must be left to right. Sums wrap at 256: 250
    // followed by a difference of 10 gives 4.
    for (size_t k = 3; k < kRowBytes; ++k) row[k] = static_cast<uint8_t>(row[k] + row[k - 3]);
  }
}

// Making the file, finding its strips and opening the stream all happen before the timed loop,
// which covers just the decoding. Any compression other than LZW is decoded as PackBits.
void DecodeOurs(benchmark::State& state, uint16_t compression, uint16_t predictor) {
  std::string file = LibTiffFile(compression, predictor, kRowsPerStrip);
  const StripTable strips = Strips(file);
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(file.data(), static_cast<uint32_t>(file.size()), false);
  stream->Open();
  std::vector<uint8_t> image(kRowBytes * kHeight);
  for (auto _ : state) {
    // One state serves all strips of a pass and is made anew for the next pass.
    TiffLzwState lzw;
    size_t at = 0;
    for (size_t k = 0; k < strips.offsets.size(); ++k) {
      const TiffStrip strip{stream.Get(), strips.offsets[k], strips.counts[k]};
      const int32_t rows = static_cast<int32_t>(std::min<size_t>(kRowsPerStrip, kHeight - k * kRowsPerStrip));
      const size_t size = kRowBytes * static_cast<size_t>(rows);
      if (compression == COMPRESSION_LZW) {
        // The LZW decoder is offered all the room left in the image, so the strip's own data
        // decides how much it writes; PackBits is told the row count instead.
        at += TiffLzwDecode(strip, image.data() + at, image.size() - at, lzw).written;
      } else {
        at += TiffPackBitsDecode(strip, image.data() + at, rows, kRowBytes, kRowBytes).written;
      }
      // at has already moved past this strip, so its rows begin at at - size; this relies on the
      // strip having decoded to exactly size bytes.
      if (predictor == 2) UndoPredictor(image.data() + at - size, size);
    }
    if (at != image.size()) state.SkipWithError("decoded short");
    benchmark::DoNotOptimize(image.data());
  }
  // The pixels are compared once, after timing, and so for the last pass; within the loop only the
  // length is checked.
  if (image != GetBenchmarkPicture().rgb) state.SkipWithError("decoded wrong");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

// Unlike DecodeOurs, each pass here also opens the file, reads its directory and closes it.
void DecodeLibTiff(benchmark::State& state, uint16_t compression, uint16_t predictor) {
  const std::string bytes = LibTiffFile(compression, predictor, kRowsPerStrip);
  std::vector<uint8_t> image(kRowBytes * kHeight);
  for (auto _ : state) {
    LibTiffMemoryFile file;
    file.bytes = &bytes;
    TIFF* tiff = LibTiffOpenMemory(file, "r");
    size_t at = 0;
    for (uint32_t k = 0; k < TIFFNumberOfStrips(tiff); ++k) {
      // A size of -1 asks for the whole strip. libtiff undoes the predictor itself, so no
      // UndoPredictor follows.
      at += static_cast<size_t>(TIFFReadEncodedStrip(tiff, k, image.data() + at, -1));
    }
    TIFFClose(tiff);
    if (at != image.size()) state.SkipWithError("decoded wrong");
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}

// Predictor 1 means no differencing, 2 means horizontal differencing.
void BM_TiffLzwDecodeOurs(benchmark::State& state) { DecodeOurs(state, COMPRESSION_LZW, 1); }
void BM_TiffLzwDecodeLibTiffBaseline(benchmark::State& state) { DecodeLibTiff(state, COMPRESSION_LZW, 1); }
void BM_TiffLzwPredictorDecodeOurs(benchmark::State& state) { DecodeOurs(state, COMPRESSION_LZW, 2); }
void BM_TiffLzwPredictorDecodeLibTiffBaseline(benchmark::State& state) { DecodeLibTiff(state, COMPRESSION_LZW, 2); }
void BM_TiffPackBitsDecodeOurs(benchmark::State& state) { DecodeOurs(state, COMPRESSION_PACKBITS, 1); }
void BM_TiffPackBitsDecodeLibTiff(benchmark::State& state) { DecodeLibTiff(state, COMPRESSION_PACKBITS, 1); }

void BM_TiffWriteOurs(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  ZcCodecTiff codec;
  BenchmarkCodecWrite(state, codec, *image, 2 * kRowBytes * kHeight);  // noise grows under LZW
}

// libtiff writing the same strips (one row each, as ours) with LZW.
void BM_TiffWriteLibTiffBaseline(benchmark::State& state) {
  for (auto _ : state) {
    // The time includes LibTiffFile's own buffers and its copy of each row into the strip.
    const std::string file = LibTiffFile(COMPRESSION_LZW, 1, 1);
    benchmark::DoNotOptimize(file.data());
  }
  // Counts the raw picture bytes, not the size of the LZW file.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kRowBytes * kHeight));
}

BENCHMARK(BM_TiffLzwDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLzwDecodeLibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLzwPredictorDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffLzwPredictorDecodeLibTiffBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffPackBitsDecodeOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffPackBitsDecodeLibTiff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffWriteOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffWriteLibTiffBaseline)->Unit(benchmark::kMillisecond);

}  // namespace tiff_coders_bench
