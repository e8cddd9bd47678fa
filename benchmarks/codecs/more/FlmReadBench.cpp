// Reading a 30-frame 1280 x 720 filmstrip from memory without a frame
// receiver (every frame read and converted, the last one kept), beside a
// bare loop that copies the same frames out of memory and interleaves their
// planes into a byte buffer of the image's rows, as the floor. Each frame
// must stay well inside the 0.1 s between two shown frames.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/more/ZcCodecFlm.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcTypedImage.h"

namespace flm_read_bench {

constexpr int32_t kFilmWidth = 1280;
constexpr int32_t kFilmHeight = 720;
constexpr int32_t kFilmFrames = 30;
constexpr size_t kFilmFrameBytes = 3 * static_cast<size_t>(kFilmWidth) * kFilmHeight;

const std::string& Film() {
  static const std::string film = [] {
    std::string out = "MFLM";
    for (const uint32_t field : {uint32_t{kFilmWidth}, uint32_t{kFilmHeight}, uint32_t{kFilmFrames}}) {
      for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(field >> shift);
    }
    out.resize(16 + kFilmFrames * kFilmFrameBytes);
    for (size_t i = 16; i < out.size(); ++i) out[i] = static_cast<char>((i * 7) ^ (i >> 11));
    return out;
  }();
  return film;
}

void BM_FlmCodecRead(benchmark::State& state) {
  std::string copy = Film();
  ZcCodecFlm codec;
  for (auto _ : state) {
    ZcMemoryStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->frameNumber = kFilmFrames - 1;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the film did not read whole");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}

void BM_FlmPlainInterleave(benchmark::State& state) {
  const std::string& film = Film();
  const size_t rowBytes = static_cast<size_t>(ZcTypedImage<ZcRgb24Pixel>::DefaultRowBytes(kFilmWidth));
  std::vector<uint8_t> frame(kFilmFrameBytes);
  std::vector<uint8_t> pixels(rowBytes * kFilmHeight);
  const size_t plane = static_cast<size_t>(kFilmWidth) * kFilmHeight;
  for (auto _ : state) {
    for (int32_t k = 0; k < kFilmFrames; ++k) {
      std::memcpy(frame.data(), film.data() + 16 + k * kFilmFrameBytes, kFilmFrameBytes);
      const uint8_t* red = frame.data();
      const uint8_t* green = red + plane;
      const uint8_t* blue = green + plane;
      for (int32_t y = 0; y < kFilmHeight; ++y) {
        uint8_t* out = pixels.data() + y * rowBytes;
        for (int32_t x = 0; x < kFilmWidth; ++x, out += 3) {
          out[0] = *blue++;
          out[1] = *green++;
          out[2] = *red++;
        }
      }
      benchmark::DoNotOptimize(pixels.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(film.size()));
}


BENCHMARK(BM_FlmCodecRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlmPlainInterleave)->Unit(benchmark::kMillisecond);

}  // namespace flm_read_bench
