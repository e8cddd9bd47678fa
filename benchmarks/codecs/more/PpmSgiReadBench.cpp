// Reading the codec benchmarks' 4096 x 3072 picture as a binary PPM file,
// by our reader beside netpbm's library (pnm_readpaminit and
// pnm_readpamrow over fmemopen), and as a run-length SGI file (written by
// MagickCore), by our reader beside MagickCore reading the same bytes and
// exporting the same pixels.

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>
#include <netpbm/pam.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/ZcCodecPPM.h"
#include "codecs/more/ZcCodecRGB.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"

namespace ppm_sgi_read_bench {

// Both formats report their rate from this count at three bytes a pixel, although the run-length
// SGI file has a different size from the picture.
constexpr size_t kPpmSgiBenchPixels = static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight;

// A text header followed by the picture's bytes unchanged. The maximum value of 255 means one byte
// a sample, and exactly one newline may stand between it and the first sample.
const std::string& PpmBenchFile() {
  static const std::string file = [] {
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    std::string out = "P6\n" + std::to_string(BenchmarkPicture::kWidth) + " " +
                      std::to_string(BenchmarkPicture::kHeight) + "\n255\n";
    out.append(reinterpret_cast<const char*>(picture.rgb.data()), picture.rgb.size());
    return out;
  }();
  return file;
}

// MagickCore has to be started here, since this may be the first use of it: the benchmark of our
// own reader asks for the file without calling StartMagickCore.
const std::string& SgiBenchFile() {
  static const std::string file = [] {
    StartMagickCore();
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    ExceptionInfo* exception = AcquireExceptionInfo();
    Image* image = ConstituteImage(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, "RGB", CharPixel,
                                   picture.rgb.data(), exception);
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(image->magick, "SGI");
    std::strcpy(info->magick, "SGI");
    // Run-length compression is requested on both the image and the info passed to the encoder.
    image->compression = RLECompression;
    info->compression = RLECompression;
    size_t length = 0;
    void* blob = ImageToBlob(info, image, &length, exception);
    // The bytes are copied with their length, as the blob contains zeros, and before the blob is
    // released.
    std::string out(static_cast<const char*>(blob), length);
    RelinquishMagickMemory(blob);
    DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
    return out;
  }();
  return file;
}

// The two codecs share only the shape of their Read call, so the loop is a template and the type
// is chosen where the benchmark is defined.
template <typename Codec>
void PpmSgiCodecRead(benchmark::State& state, const std::string& file) {
  std::string copy = file;
  Codec codec;
  for (auto _ : state) {
    ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the picture did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPpmSgiBenchPixels * 3));
}

void BM_PpmCodecRead(benchmark::State& state) { PpmSgiCodecRead<ZcCodecPPM>(state, PpmBenchFile()); }
void BM_SgiCodecRead(benchmark::State& state) { PpmSgiCodecRead<ZcCodecRGB>(state, SgiBenchFile()); }

void BM_PpmNetpbmRead(benchmark::State& state) {
  // The library must be initialised before its other calls, and a benchmark function may be
  // entered several times, so a static does it once.
  static const bool started = [] {
    pm_init("bench_codecs_more", 0);
    return true;
  }();
  (void)started;
  std::string copy = PpmBenchFile();
  std::vector<uint8_t> pixels(kPpmSgiBenchPixels * 3);
  for (auto _ : state) {
    // The stream reads straight from `copy`, which therefore has to outlive it. A new one is
    // opened on each iteration because reading uses up the position.
    FILE* file = fmemopen(&copy[0], copy.size(), "rb");
    struct pam header;
    // The size argument tells the library how much of the structure this program knows, up to and
    // including `tuple_type`.
    pnm_readpaminit(file, &header, PAM_STRUCT_SIZE(tuple_type));
    // One row is allocated from the header's width and depth and reused for all lines.
    tuple* row = pnm_allocpamrow(&header);
    uint8_t* out = pixels.data();
    for (int y = 0; y < header.height; ++y) {
      pnm_readpamrow(&header, row);
      for (int x = 0; x < header.width; ++x) {
        // Netpbm holds each sample in a wide integer. Narrowing it to a byte is exact because the
        // file's maximum is 255, and three planes are present because P6 is always RGB. The copy
        // gives the same packed layout as the other readers' pixels.
        for (unsigned plane = 0; plane < 3; ++plane) *out++ = static_cast<uint8_t>(row[x][plane]);
      }
    }
    benchmark::DoNotOptimize(pixels.data());
    pnm_freepamrow(row);
    fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPpmSgiBenchPixels * 3));
}

// The format name is passed because the data comes from memory, with no file name to suggest it.
void BM_SgiMagickRead(benchmark::State& state) { BenchmarkMagickRead(state, SgiBenchFile(), "SGI"); }


BENCHMARK(BM_PpmCodecRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PpmNetpbmRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SgiCodecRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SgiMagickRead)->Unit(benchmark::kMillisecond);

}  // namespace ppm_sgi_read_bench
