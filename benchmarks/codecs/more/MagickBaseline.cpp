/*
 * Times MagickCore decoding an in-memory file into a reused buffer of interleaved 8-bit RGB,
 * starting the library first and giving each iteration its own exception, info and image, which
 * are destroyed whether or not the read succeeded.
 */
#include "benchmarks/codecs/more/MagickBaseline.h"

#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"

void StartMagickCore() {
  static const bool started = [] {
    MagickCoreGenesis(nullptr, MagickFalse);
    // The resource limit is set after genesis, which fills in the library's own limits.
    SetMagickResourceLimit(ThreadResource, 1);
    return true;
  }();
  (void)started;
}

void BenchmarkMagickRead(benchmark::State& state, const std::string& file, const char* magick) {
  StartMagickCore();
  const size_t bytes = static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight * 3;
  std::vector<uint8_t> pixels(bytes);
  for (auto _ : state) {
    ExceptionInfo* exception = AcquireExceptionInfo();
    ImageInfo* info = AcquireImageInfo();
    // AcquireImageInfo zeroes the structure, so copying at most one character less than the array
    // leaves the name terminated.
    std::strncpy(info->magick, magick, sizeof info->magick - 1);
    Image* image = BlobToImage(info, file.data(), file.size(), exception);
    if (image == nullptr || ExportImagePixels(image, 0, 0, BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, "RGB",
                                              CharPixel, pixels.data(), exception) == MagickFalse) {
      state.SkipWithError("MagickCore did not read the picture");
    }
    benchmark::DoNotOptimize(pixels.data());
    if (image != nullptr) DestroyImage(image);
    DestroyImageInfo(info);
    DestroyExceptionInfo(exception);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
