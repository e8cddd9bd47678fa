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
#include "codecs/common/ZcCodecJpeg.h"
#include "image/core/ZcImage.h"

// Last: the library defines TRUE and FALSE as macros, which the platform
// layer's headers declare as constants.
#include <jpeglib.h>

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

// Bare libjpeg: the library's defaults (4:2:0 for colour), `quality` with
// baseline tables, into a block of `room` bytes.
std::string LibjpegEncode(const uint8_t* samples, int32_t components, int32_t quality, size_t room) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned long size = room;
  unsigned char* buffer = static_cast<unsigned char*>(std::malloc(room));
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = BenchmarkPicture::kWidth;
  cinfo.image_height = BenchmarkPicture::kHeight;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(BenchmarkPicture::kWidth) * static_cast<size_t>(components);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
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
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t stride = static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components);
    std::vector<uint8_t> pixels(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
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
