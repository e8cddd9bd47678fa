// The PCX codec on the codec benchmarks' 4096 x 3072 picture, beside
// ImageMagick's MagickCore on the same bytes and pixels: decoding the picture
// written as 24-bit PCX (by our writer) and as 256-colour PCX (its colours
// cut to 3-3-2 bits), and encoding it as 24-bit PCX.

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/PcxRunLength.h"
#include "codecs/more/ZcCodecPcx.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace pcx_bench {

// Bytes processed are counted from these pixels at three bytes each, for 24-bit and 256-colour
// files alike, so the rates compare by picture and not by file size.
constexpr size_t kPcxBenchPixels = static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight;

// Copies out everything the stream holds. The rewind is needed because writing leaves the position
// at the end.
std::string PcxBenchBytes(ZcMemoryStream& stream) {
  std::string bytes(stream.GetSize(), '\0');
  stream.Seek(0);
  stream.ReadBytes(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// Encoded once by the codec under test and then shared, so our reader and MagickCore decode
// identical bytes.
const std::string& PcxTrueColourFile() {
  static const std::string file = [] {
    ZcPtr<ZcImage> image = MakeBenchmarkImage();
    ZcMemoryStream stream;
    stream.Open();
    ZcCodecPcx codec;
    ZcPtr<ZcStreamingInfo> info;
    codec.Write(stream, image.Get(), info, nullptr);
    return PcxBenchBytes(stream);
  }();
  return file;
}

// The picture's colours cut to 3 bits of red and green and 2 of blue, as
// indices; the palette at the end gives each index's colour.
const std::string& PcxPaletteFile() {
  static const std::string file = [] {
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    const int32_t width = BenchmarkPicture::kWidth;
    const int32_t height = BenchmarkPicture::kHeight;
    // The PCX header is a fixed 128 bytes; fields not set below stay zero, among them the left and
    // top edges of the picture.
    std::string out(128, '\0');
    // The PCX signature, version 5 (which allows a 256-colour palette), run-length encoding, and 8
    // bits a sample.
    const uint8_t header[] = {10, 5, 1, 8};
    std::memcpy(&out[0], header, 4);
    // The header stores the last column and row, not the size, low byte first: a width of 4096 is
    // written as 4095, FF 0F.
    out[8] = static_cast<char>((width - 1) & 0xFF);
    out[9] = static_cast<char>((width - 1) >> 8);
    out[10] = static_cast<char>((height - 1) & 0xFF);
    out[11] = static_cast<char>((height - 1) >> 8);
    // One plane of indices, whose lines take `width` bytes each: 4096 is written 00 10.
    out[65] = 1;
    out[66] = static_cast<char>(width & 0xFF);
    out[67] = static_cast<char>(width >> 8);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    // Run-length coding can at worst double a line, when each sample is a lone value of 0xC0 or
    // more and needs a count byte before it.
    std::vector<uint8_t> encoded(2 * row.size());
    const uint8_t* rgb = picture.rgb.data();
    for (int32_t y = 0; y < height; ++y) {
      for (size_t x = 0; x < row.size(); ++x, rgb += 3) {
        // Red keeps bits 7 to 5, green moves to bits 4 to 2 and blue to bits 1 and 0. The colour
        // (200, 100, 50) gives 0xC0 | 0x0C | 0 = 0xCC.
        row[x] = static_cast<uint8_t>((rgb[0] & 0xE0) | (rgb[1] & 0xE0) >> 3 | rgb[2] >> 6);
      }
      // Each line is encoded by itself, so no run crosses from one line into the next.
      const size_t length = EncodePcxPlane(row.data(), row.size(), encoded.data());
      out.append(reinterpret_cast<const char*>(encoded.data()), length);
    }
    // The byte 12 announces the palette, which must be the last 768 bytes of the file because
    // readers look for it from the end.
    out += '\x0C';
    // Undoes the packing, with the dropped low bits as zero: index 0xCC gives red 192, green 96
    // and blue 0.
    for (int i = 0; i < 256; ++i) {
      out += static_cast<char>(i & 0xE0);
      out += static_cast<char>((i & 0x1C) << 3);
      out += static_cast<char>((i & 0x03) << 6);
    }
    return out;
  }();
  return file;
}

// The codec object is shared by all iterations, while the stream and the image are new in each.
// The makers are registered before the loop, so that the setup is not timed.
void PcxCodecRead(benchmark::State& state, const std::string& file) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  std::string copy = file;
  ZcCodecPcx codec;
  for (auto _ : state) {
    ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the picture did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPcxBenchPixels * 3));
}

void BM_PcxCodecRead24(benchmark::State& state) { PcxCodecRead(state, PcxTrueColourFile()); }
void BM_PcxCodecRead8(benchmark::State& state) { PcxCodecRead(state, PcxPaletteFile()); }

void BM_PcxMagickRead24(benchmark::State& state) { BenchmarkMagickRead(state, PcxTrueColourFile(), "PCX"); }
void BM_PcxMagickRead8(benchmark::State& state) { BenchmarkMagickRead(state, PcxPaletteFile(), "PCX"); }

// The source image is built once outside the loop; each iteration writes into a new, empty stream,
// so the growth of its buffer is part of the time.
void BM_PcxCodecWrite24(benchmark::State& state) {
  ZcPtr<ZcImage> image = MakeBenchmarkImage();
  ZcCodecPcx codec;
  for (auto _ : state) {
    ZcMemoryStream stream;
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, image.Get(), info, nullptr)) state.SkipWithError("the picture was not written");
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPcxBenchPixels * 3));
}

// Each iteration also turns the picture's bytes into a MagickCore image before encoding it, so
// that conversion is part of the measured time.
void BM_PcxMagickWrite24(benchmark::State& state) {
  StartMagickCore();
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, "RGB", CharPixel,
                                   picture.rgb.data(), exception);
    ImageInfo* info = AcquireImageInfo();
    size_t length = 0;
    void* blob = nullptr;
    // A failed ConstituteImage leaves `blob` null, so both kinds of failure are reported by the
    // one test below.
    if (image != nullptr) {
      std::strcpy(image->magick, "PCX");
      std::strcpy(info->magick, "PCX");
      blob = ImageToBlob(info, image, &length, exception);
    }
    if (blob == nullptr) state.SkipWithError("MagickCore did not write the picture");
    benchmark::DoNotOptimize(length);
    // The blob belongs to the caller and is released apart from the image that it was encoded
    // from.
    if (blob != nullptr) RelinquishMagickMemory(blob);
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPcxBenchPixels * 3));
}


// Each codec run is registered next to its baseline, so the report lists the pairs together.
BENCHMARK(BM_PcxCodecRead24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxMagickRead24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxCodecRead8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxMagickRead8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxCodecWrite24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxMagickWrite24)->Unit(benchmark::kMillisecond);

}  // namespace pcx_bench
