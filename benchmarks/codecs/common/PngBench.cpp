// The PNG codec on the benchmark picture, beside bare libpng in the same run:
// the picture as RGB and as RGBA (files written by libpng at its defaults)
// decoded by our reader and by libpng with the same transforms into a plain
// buffer; an interlaced copy decoded by our reader; and the picture encoded
// by our writer and by bare libpng at the same settings.

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "codecs/common/ZcCodecPng.h"
#include "image/core/ZcImage.h"

namespace png_bench {

constexpr int32_t kWidth = BenchmarkPicture::kWidth;
constexpr int32_t kHeight = BenchmarkPicture::kHeight;

void AppendToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp /*png*/) {}

struct MemoryReader {
  const std::string* file;
  size_t at;
};

void ReadFromString(png_structp png, png_bytep data, size_t length) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + length > reader->file->size()) png_error(png, "Read Error");
  std::copy_n(reader->file->data() + reader->at, length, data);
  reader->at += length;
}

// Bare libpng writes `rows` (channels samples a pixel) at its defaults; with
// `asOurWriter`, also the sBIT and pHYs chunks and the blue-first order our
// writer asks for. Nothing with a destructor lives in this frame.
bool LibpngWrite(png_structp png, png_infop info, std::string* out, png_bytepp rows, int channels,
                 bool interlaced, bool asOurWriter) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToString, NoFlush);
  png_set_IHDR(png, info, kWidth, kHeight, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  if (asOurWriter) {
    png_color_8 significant{8, 8, 8, 8, 8};
    png_set_sBIT(png, info, &significant);
    png_set_pHYs(png, info, 7874, 7874, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  if (asOurWriter) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

std::string WriteWithLibpng(const std::vector<uint8_t>& samples, int channels, bool interlaced, bool asOurWriter) {
  std::string out;
  std::vector<png_bytep> rows(kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    rows[y] = const_cast<png_bytep>(samples.data()) + static_cast<size_t>(y) * kWidth * channels;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool ok = LibpngWrite(png, info, &out, rows.data(), channels, interlaced, asOurWriter);
  png_destroy_write_struct(&png, &info);
  return ok ? out : std::string();
}

// The picture with an alpha plane of diagonal ramps.
const std::vector<uint8_t>& RgbaSamples() {
  static const std::vector<uint8_t> samples = [] {
    const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
    std::vector<uint8_t> out(static_cast<size_t>(kWidth) * kHeight * 4);
    for (size_t i = 0, n = static_cast<size_t>(kWidth) * kHeight; i < n; ++i) {
      out[4 * i] = rgb[3 * i];
      out[4 * i + 1] = rgb[3 * i + 1];
      out[4 * i + 2] = rgb[3 * i + 2];
      out[4 * i + 3] = static_cast<uint8_t>((i % kWidth + i / kWidth) * 3);
    }
    return out;
  }();
  return samples;
}

const std::string& RgbFile() {
  static const std::string file = WriteWithLibpng(GetBenchmarkPicture().rgb, 3, false, false);
  return file;
}
const std::string& RgbaFile() {
  static const std::string file = WriteWithLibpng(RgbaSamples(), 4, false, false);
  return file;
}
const std::string& InterlacedFile() {
  static const std::string file = WriteWithLibpng(GetBenchmarkPicture().rgb, 3, true, false);
  return file;
}

// The rows into a plain buffer, blue first, as our reader asks for them.
bool LibpngReadRows(png_structp png, png_infop info, MemoryReader* reader, uint8_t* pixels, size_t rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, reader, ReadFromString);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_bgr(png);
  png_read_update_info(png, info);
  for (int32_t y = 0; y < kHeight; ++y) png_read_row(png, pixels + rowBytes * y, nullptr);
  png_read_end(png, nullptr);
  return true;
}

void ReadLibpng(benchmark::State& state, const std::string& file, int channels) {
  const size_t rowBytes = static_cast<size_t>(kWidth) * channels;
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * kHeight]());
    MemoryReader reader{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = LibpngReadRows(png, info, &reader, pixels.get(), rowBytes);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) state.SkipWithError("libpng refused the file");
    benchmark::DoNotOptimize(pixels.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

ZcCodecPng& Codec() {
  static ZcCodecPng codec;
  return codec;
}

void BM_PngReadRgbOurs(benchmark::State& state) { BenchmarkCodecRead(state, Codec(), RgbFile()); }
void BM_PngReadRgbLibpngBaseline(benchmark::State& state) { ReadLibpng(state, RgbFile(), 3); }
void BM_PngReadRgbaOurs(benchmark::State& state) { BenchmarkCodecRead(state, Codec(), RgbaFile()); }
void BM_PngReadRgbaLibpngBaseline(benchmark::State& state) { ReadLibpng(state, RgbaFile(), 4); }
void BM_PngReadInterlacedOurs(benchmark::State& state) { BenchmarkCodecRead(state, Codec(), InterlacedFile()); }

BENCHMARK(BM_PngReadRgbOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngReadRgbLibpngBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngReadRgbaOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngReadRgbaLibpngBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngReadInterlacedOurs)->Unit(benchmark::kMillisecond);

// Both writers get an output block of the file's size first, so that the
// growth of a memory block is not what is measured.
void BM_PngWriteRgbOurs(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  BenchmarkCodecWrite(state, Codec(), *image, RgbFile().size() + 65536);
}

void BM_PngWriteRgbLibpngBaseline(benchmark::State& state) {
  // Blue first, as the image holds its rows.
  std::vector<uint8_t> bgr = GetBenchmarkPicture().rgb;
  for (size_t i = 0; i < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
  const size_t room = RgbFile().size() + 65536;
  for (auto _ : state) {
    std::string out;
    out.reserve(room);
    std::vector<png_bytep> rows(kHeight);
    for (int32_t y = 0; y < kHeight; ++y) rows[y] = bgr.data() + static_cast<size_t>(y) * kWidth * 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (!LibpngWrite(png, info, &out, rows.data(), 3, false, true)) state.SkipWithError("libpng failed");
    png_destroy_write_struct(&png, &info);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bgr.size()));
}

BENCHMARK(BM_PngWriteRgbOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngWriteRgbLibpngBaseline)->Unit(benchmark::kMillisecond);

}  // namespace png_bench
