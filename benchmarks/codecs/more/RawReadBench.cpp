// Decoding a 4096 x 3072 headerless RGB raw file (the codec benchmarks'
// picture) from memory, by pixel, by line and by plane at 8 and 16 bits: the
// raw codec's decoder beside ImageMagick's MagickCore reading the same bytes
// with the same size, depth and interlace (BlobToImage) and exporting the
// pixels (ExportImagePixels).

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/ZcCodecRaw.h"
#include "codecs/more/ZcRawSpec.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace raw_read_bench {

// The size is fixed here for both decoders, since a headerless file cannot state it.
constexpr int32_t kRawWidth = BenchmarkPicture::kWidth;
constexpr int32_t kRawHeight = BenchmarkPicture::kHeight;

// The picture laid out in `order` at `depth` bits, 16-bit samples low byte
// first (each 8-bit value times 257).
std::string RawPictureFile(uint8_t order, int32_t depth) {
  const std::vector<uint8_t>& rgb = GetBenchmarkPicture().rgb;
  // Either 1 or 2, from a depth of 8 or 16; the file size and `put` both depend on it.
  const size_t bytesPerSample = depth / 8;
  const size_t pixels = static_cast<size_t>(kRawWidth) * kRawHeight;
  std::string out(pixels * 3 * bytesPerSample, '\0');
  size_t at = 0;
  // Writing the byte twice multiplies it by 257: 0x12 becomes 0x1212, and 255 becomes 65535, so
  // the full range is kept. `at` only moves forward, so the loops below must visit the samples in
  // file order.
  const auto put = [&](uint8_t value) {
    out[at++] = static_cast<char>(value);
    if (bytesPerSample == 2) out[at++] = static_cast<char>(value);
  };
  // Finds channel `c` of a pixel in the picture's interleaved bytes. The row is widened to size_t
  // before the multiplication.
  const auto sample = [&](int32_t x, int32_t y, int32_t c) {
    return rgb[(static_cast<size_t>(y) * kRawWidth + x) * 3 + c];
  };
  // The picture is already stored pixel by pixel, so it is copied straight through.
  if (order == RawInterleaved) {
    for (size_t i = 0; i < pixels * 3; ++i) put(rgb[i]);
  } else if (order == RawLineInterleaved) {
    // A whole line of red, then of green, then of blue. At 8 bits and a width of 4096, the green
    // of pixel (1, 0) is byte 4097, against byte 4 in pixel order.
    for (int32_t y = 0; y < kRawHeight; ++y) {
      for (int32_t c = 0; c < 3; ++c) {
        for (int32_t x = 0; x < kRawWidth; ++x) put(sample(x, y, c));
      }
    }
  } else {
    // Any other order is written as planes: all of red, then green, then blue. The green of pixel
    // (1, 0) then lies at byte 12,582,913 for 4096 x 3072 at 8 bits.
    for (int32_t c = 0; c < 3; ++c) {
      for (int32_t y = 0; y < kRawHeight; ++y) {
        for (int32_t x = 0; x < kRawWidth; ++x) put(sample(x, y, c));
      }
    }
  }
  return out;
}

// The file is laid out before the loop and only the decoding is timed. The decoder learns the
// layout from the spec alone, so its order, depth and size have to match what RawPictureFile
// wrote.
void RawCodecDecode(benchmark::State& state, uint8_t order, int32_t depth) {
  std::string file = RawPictureFile(order, depth);
  RegisterTypedImageMakers();
  ZcRawSpec spec;
  spec.Order = static_cast<ZcRgbOrder>(order);
  spec.Depth = depth;
  spec.Wid = kRawWidth;
  spec.Hgt = kRawHeight;
  for (auto _ : state) {
    // The codec keeps the decoded image, so a new one on each iteration starts without an earlier
    // result, and its release is timed too.
    ZcCodecRaw codec;
    ZcMemoryStream stream(file.data(), static_cast<uint32_t>(file.size()), false);
    stream.Open();
    if (!codec.ReadRaw(stream, spec)) state.SkipWithError("the file did not decode whole");
    benchmark::DoNotOptimize(codec.HeldImage().Get());
  }
  // The rate counts the file's bytes, so a 16-bit file has twice the bytes of an 8-bit one for the
  // same pixels. RawMagickDecode counts in the same way.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

// One thread, as the codec decodes.
void RawMagickDecode(benchmark::State& state, uint8_t order, int32_t depth) {
  StartMagickCore();
  const std::string file = RawPictureFile(order, depth);
  // Translates the order into MagickCore's terms. Anything but the first two becomes
  // PlaneInterlace, matching the last branch of RawPictureFile.
  const InterlaceType interlace =
      order == RawInterleaved ? NoInterlace : order == RawLineInterleaved ? LineInterlace : PlaneInterlace;
  // Three samples a pixel at the file's own depth; the export below picks CharPixel or ShortPixel
  // to agree with this size.
  std::vector<uint8_t> pixels(static_cast<size_t>(kRawWidth) * kRawHeight * 3 * (depth / 8));
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "RGB");
    // MagickCore takes the size of headerless data from this string. It repeats kRawWidth and
    // kRawHeight as text, so a change to the benchmark picture's size has to be made here as well.
    CloneString(&info->size, "4096x3072");
    info->depth = static_cast<size_t>(depth);
    info->interlace = interlace;
    // States that the low byte comes first. The samples written here have two equal bytes and read
    // the same either way.
    info->endian = LSBEndian;
    Image* image = BlobToImage(info, file.data(), file.size(), exception);
    // The null test comes first, so the export runs only on an image that was read.
    if (image == nullptr || ExportImagePixels(image, 0, 0, kRawWidth, kRawHeight, "RGB",
                                              depth == 8 ? CharPixel : ShortPixel, pixels.data(),
                                              exception) == MagickFalse) {
      state.SkipWithError("MagickCore did not read the file");
    }
    benchmark::DoNotOptimize(pixels.data());
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

// Each layout and depth has a pair of functions with the same arguments, so both decoders get
// identical bytes.
void BM_RawCodecPixel8(benchmark::State& state) { RawCodecDecode(state, RawInterleaved, 8); }
void BM_RawMagickPixel8(benchmark::State& state) { RawMagickDecode(state, RawInterleaved, 8); }
void BM_RawCodecLine8(benchmark::State& state) { RawCodecDecode(state, RawLineInterleaved, 8); }
void BM_RawMagickLine8(benchmark::State& state) { RawMagickDecode(state, RawLineInterleaved, 8); }
void BM_RawCodecPlane8(benchmark::State& state) { RawCodecDecode(state, RawPlanar, 8); }
void BM_RawMagickPlane8(benchmark::State& state) { RawMagickDecode(state, RawPlanar, 8); }
void BM_RawCodecPixel16(benchmark::State& state) { RawCodecDecode(state, RawInterleaved, 16); }
void BM_RawMagickPixel16(benchmark::State& state) { RawMagickDecode(state, RawInterleaved, 16); }
void BM_RawCodecLine16(benchmark::State& state) { RawCodecDecode(state, RawLineInterleaved, 16); }
void BM_RawMagickLine16(benchmark::State& state) { RawMagickDecode(state, RawLineInterleaved, 16); }
void BM_RawCodecPlane16(benchmark::State& state) { RawCodecDecode(state, RawPlanar, 16); }
void BM_RawMagickPlane16(benchmark::State& state) { RawMagickDecode(state, RawPlanar, 16); }


// Times are shown in milliseconds; the 8-bit pairs come before the 16-bit ones, in pixel, line and
// plane order.
BENCHMARK(BM_RawCodecPixel8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickPixel8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodecLine8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickLine8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodecPlane8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickPlane8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodecPixel16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickPixel16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodecLine16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickLine16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodecPlane16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawMagickPlane16)->Unit(benchmark::kMillisecond);

}  // namespace raw_read_bench
