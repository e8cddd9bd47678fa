// Reading the Photo CD test pack (tests/codecs/more/corpus, a Base-level
// image pack ImageMagick wrote) from memory: the codec's whole read into a
// 48-bit image, beside ImageMagick's MagickCore reading the same bytes
// (BlobToImage) and exporting its pixels as 16-bit RGB.

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "benchmarks/codecs/more/MagickBaseline.h"
#include "codecs/more/ZcCodecPCD.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace pcd_read_bench {

const std::string& PackFile() {
  static const std::string file = [] {
    std::ifstream in(ZC_SOURCE_DIR "/tests/codecs/more/corpus/pcd-base-portrait.pcd", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return file;
}

void BM_PcdCodecBase(benchmark::State& state) {
  std::string copy = PackFile();
  RegisterTypedImageMakers();
  for (auto _ : state) {
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    auto codec = ZcPtr<ZcCodecPCD>::Adopt(new ZcCodecPCD());
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcPtr<ZcStreamingInfo>::Adopt(new ZcStreamingInfo());
    if (!codec->Read(stream, object, info, nullptr)) state.SkipWithError("the pack did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}

// One thread, as the codec reads.
void BM_PcdMagickBase(benchmark::State& state) {
  StartMagickCore();
  const std::string& file = PackFile();
  std::vector<uint16_t> pixels(768 * 512 * 3);
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    std::strcpy(info->magick, "PCD");
    Image* image = BlobToImage(info, file.data(), file.size(), exception);
    if (image == nullptr || image->columns * image->rows != 768 * 512 ||
        ExportImagePixels(image, 0, 0, image->columns, image->rows, "RGB", ShortPixel, pixels.data(), exception) ==
            MagickFalse) {
      state.SkipWithError("MagickCore did not read the pack");
    }
    benchmark::DoNotOptimize(pixels.data());
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

BENCHMARK(BM_PcdCodecBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcdMagickBase)->Unit(benchmark::kMillisecond);

}  // namespace pcd_read_bench
