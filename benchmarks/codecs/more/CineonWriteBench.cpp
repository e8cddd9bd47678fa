// Writing the codec benchmarks' 4096 x 3072 picture as a Cineon file into
// memory from a float image: the codec's write beside ImageMagick's
// MagickCore writing the same picture as Cineon (ImageToBlob), and a bare
// loop packing the same floats from a plain buffer through the same code
// table as the floor.

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "codecs/more/CineonHeader.h"
#include "codecs/more/CineonTables.h"
#include "codecs/more/ZcCodecCineon.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"
#include "image/core/ZcImageFactory.h"

namespace cineon_write_bench {

// The cast comes before the product, so the count is worked out in size_t: 4096 x 3072 is
// 12,582,912 pixels.
constexpr size_t kPixels = static_cast<size_t>(BenchmarkPicture::kWidth) * BenchmarkPicture::kHeight;

// The picture as float RGBA, alpha 1.
const std::vector<float>& PictureFloats() {
  // The lambda runs on the first call alone. Later calls return the same vector, so pointers into
  // it stay good for the whole run.
  static const std::vector<float> floats = [] {
    const BenchmarkPicture& picture = GetBenchmarkPicture();
    std::vector<float> out(4 * kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
      // Three packed bytes become the first three of four floats, scaled so that 0 gives 0.0, 51
      // gives 0.2 and 255 gives 1.0.
      for (size_t c = 0; c < 3; ++c) out[4 * i + c] = static_cast<float>(picture.rgb[3 * i + c]) / 255.0f;
      out[4 * i + 3] = 1.0f;
    }
    return out;
  }();
  return floats;
}

void BM_CineonCodecWrite(benchmark::State& state) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(CreateImageOfType(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight,
                                                                 0, ZcFourCC("RgaF"), false, 0, nullptr));
  if (!image) {
    state.SkipWithError("no float image");
    return;
  }
  const std::vector<float>& floats = PictureFloats();
  for (int32_t y = 0; y < BenchmarkPicture::kHeight; ++y) {
    // Rows are copied one at a time through GetRowPointer, so nothing here depends on how far
    // apart the image's rows lie. The source offset counts floats, 16,384 a row, while the length
    // counts bytes, 65,536 a row.
    std::memcpy(image->GetRowPointer(y), floats.data() + 4 * static_cast<size_t>(BenchmarkPicture::kWidth) * y,
                16 * static_cast<size_t>(BenchmarkPicture::kWidth));
  }
  ZcCodecCineon codec;
  // Four bytes a pixel and 1024 more make 50,332,672 bytes. The block is allocated once, ahead of
  // the loop, so its allocation is not timed.
  std::vector<uint8_t> block(1024 + 4 * kPixels);
  for (auto _ : state) {
    ZcMemoryStream stream(block.data(), static_cast<uint32_t>(block.size()), false);
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, image.Get(), info, nullptr)) state.SkipWithError("the frame was not written");
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}

void BM_CineonMagickWrite(benchmark::State& state) {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the static makes the MagickCore setup run just once.
  static const bool started = [] {
    MagickCoreGenesis(nullptr, MagickFalse);
    SetMagickResourceLimit(ThreadResource, 1);  // one thread, as the codec writes
    return true;
  }();
  (void)started;
  ExceptionInfo* exception = AcquireExceptionInfo();
  // "RGBA" with FloatPixel matches the layout of PictureFloats, four floats a pixel from 0 to 1.
  // The conversion to Magick's own pixels happens here, outside the timed loop.
  Image* image = ConstituteImage(BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, "RGBA", FloatPixel,
                                 PictureFloats().data(), exception);
  ImageInfo* info = AcquireImageInfo();
  // ImageToBlob has no file name to go by and picks its encoder from this format name; "CIN" is
  // ImageMagick's name for Cineon.
  std::strcpy(info->magick, "CIN");
  std::strcpy(image->magick, "CIN");
  SetImageDepth(image, 10);
  for (auto _ : state) {
    size_t length = 0;
    void* blob = ImageToBlob(info, image, &length, exception);
    if (blob == nullptr) state.SkipWithError("MagickCore did not write the frame");
    benchmark::DoNotOptimize(blob);
    // ImageToBlob allocates a new blob on each pass and the caller owns it. Allocation and release
    // are both inside the timing, unlike the codec's reused block.
    RelinquishMagickMemory(blob);
  }
  // The rate uses the same byte count as the codec's benchmark, not the returned length, so the
  // two figures compare directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(1024 + 4 * kPixels));
  DestroyImageInfo(info);
  DestroyImage(image);
  DestroyExceptionInfo(exception);
}

// The floor: floats from a plain buffer, packed through the same table.
void BM_CineonBareLoopWrite(benchmark::State& state) {
  auto header = std::make_unique<CineonHeader>();
  header->elements[0].maxData = 1023.0f;
  header->elements[0].maxQuantity = 2.046f;
  // The table has to be built before the loop calls CineonFloatToCode. The two values set above
  // span 1023 codes over 2.046, which is 0.002 a code.
  BuildCineonWriteTable(*header, kCineonBlackMargin, kCineonWhiteMargin);
  const std::vector<float>& floats = PictureFloats();
  std::vector<uint8_t> out(4 * kPixels);
  for (auto _ : state) {
    uint8_t* word = out.data();
    for (size_t i = 0; i < kPixels; ++i, word += 4) {
      const auto red = static_cast<uint32_t>(CineonFloatToCode(floats[4 * i]));
      const auto green = static_cast<uint32_t>(CineonFloatToCode(floats[4 * i + 1]));
      const auto blue = static_cast<uint32_t>(CineonFloatToCode(floats[4 * i + 2]));
      // Red takes bits 22 to 31, green 12 to 21 and blue 2 to 11, with the two lowest bits zero.
      // Codes 1023, 0 and 1 give 0xFFC00004. Each code must stay within 1023: a green of 1024
      // would set red's lowest bit.
      const uint32_t value = red << 22 | green << 12 | blue << 2;
      // Shifting the bytes out highest first gives the same order on any host.
      word[0] = static_cast<uint8_t>(value >> 24);
      word[1] = static_cast<uint8_t>(value >> 16);
      word[2] = static_cast<uint8_t>(value >> 8);
      word[3] = static_cast<uint8_t>(value);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
}

BENCHMARK(BM_CineonCodecWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonMagickWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CineonBareLoopWrite)->Unit(benchmark::kMillisecond);

}  // namespace cineon_write_bench
