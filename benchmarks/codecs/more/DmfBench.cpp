// Depth map files of a 4096 x 3072 map (smooth ramps, one pixel in sixteen
// disturbed by seeded noise) written and read by the codec, beside the same
// floats written and read raw through the same kind of stream.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "codecs/more/ZcCodecDmf.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/typed/ZcDepthMap.h"

namespace dmf_bench {

constexpr int32_t kWidth = 4096;
constexpr int32_t kHeight = 3072;
// One four-byte float a pixel comes to 50,331,648 bytes, which still fits the uint32_t that the
// stream calls take.
constexpr int64_t kBytes = static_cast<int64_t>(kWidth) * kHeight * 4;

const ZcPtr<ZcDepthMap>& Map() {
  static const ZcPtr<ZcDepthMap> map = [] {
    ZcPtr<ZcDepthMap> made = ZcMake<ZcDepthMap>(kWidth, kHeight);
    // The fixed seed gives the same map on every run with the same standard library, so file sizes
    // and times can be compared between runs.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    std::uniform_int_distribution<int32_t> sixteenth(0, 15);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // The ramp along x starts again every 1024 pixels, and both steps are powers of two, so
        // undisturbed depths are exact floats. Pixel (1025, 8) gets 1 + 0.0625 + 1 = 2.0625.
        float depth = 1.0f + 0.0625f * static_cast<float>(x % 1024) + 0.125f * static_cast<float>(y);
        // The draw covers 0 to 15 inclusive, so zero comes up about once in sixteen. Noise of at
        // most 0.01 stays below the 0.0625 step, so depth still rises along x between restarts.
        if (sixteenth(random) == 0) depth += noise(random);
        made->PutPixel(ZcDepthFloat{depth}, x, y);
      }
    }
    return made;
  }();
  return map;
}

// Copies out everything in the stream. The seek is needed because writing leaves the position at
// the end, and the stream is left at its end again afterwards.
std::string Bytes(ZcMemoryStream& stream) {
  std::string bytes(stream.GetSize(), '\0');
  stream.Seek(0);
  stream.ReadRaw(&bytes[0], static_cast<uint32_t>(bytes.size()));
  return bytes;
}

const std::string& File() {
  static const std::string file = [] {
    ZcMemoryStream stream;
    stream.Open();
    ZcCodecDmf codec;
    ZcPtr<ZcStreamingInfo> info;
    codec.Write(stream, Map().Get(), info, nullptr);
    return Bytes(stream);
  }();
  return file;
}

const std::string& RawFloats() {
  // Takes the pixels as one block of kBytes, which relies on the map's rows following each other
  // without gaps.
  static const std::string raw(reinterpret_cast<const char*>(Map()->pixels), static_cast<size_t>(kBytes));
  return raw;
}

void BM_DmfCodecWrite(benchmark::State& state) {
  ZcCodecDmf codec;
  for (auto _ : state) {
    // Each pass starts with an empty stream, so the growth of its memory is timed here and in the
    // raw write alike.
    ZcMemoryStream stream;
    stream.Open();
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, Map().Get(), info, nullptr)) state.SkipWithError("the map was not written");
    benchmark::DoNotOptimize(stream.GetSize());
  }
  // File() encodes the map on its first call, so it is called after the timed loop.
  state.counters["file MB"] = static_cast<double>(File().size()) / 1e6;
  // All four benchmarks count the plain float bytes, not the file's size, so their rates share one
  // scale.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_DmfRawWrite(benchmark::State& state) {
  for (auto _ : state) {
    ZcMemoryStream stream;
    stream.Open();
    if (stream.WriteRaw(Map()->pixels, static_cast<uint32_t>(kBytes)) != kBytes) state.SkipWithError("short write");
    benchmark::DoNotOptimize(stream.GetSize());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_DmfCodecRead(benchmark::State& state) {
  ZcCodecDmf codec;
  // The stream takes a writable pointer, and File() returns a const string, hence the copy.
  std::string file = File();
  for (auto _ : state) {
    ZcMemoryStream stream(&file[0], static_cast<uint32_t>(file.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr)) state.SkipWithError("the map did not read");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_DmfRawRead(benchmark::State& state) {
  std::string raw = RawFloats();
  for (auto _ : state) {
    ZcMemoryStream stream(&raw[0], static_cast<uint32_t>(raw.size()), false);
    stream.Open();
    // The map is made inside the loop because the codec's read also starts from an empty pointer
    // on each pass.
    ZcPtr<ZcDepthMap> map = ZcMake<ZcDepthMap>(kWidth, kHeight);
    if (stream.ReadRaw(map->pixels, static_cast<uint32_t>(kBytes)) != kBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(map.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

BENCHMARK(BM_DmfCodecWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DmfRawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DmfCodecRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DmfRawRead)->Unit(benchmark::kMillisecond);

}  // namespace dmf_bench
