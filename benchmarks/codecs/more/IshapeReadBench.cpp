// Reading 1 MB of Ishape points onto the default 800 x 600 canvas: random
// points (about 134,000 long segments criss-crossing the whole canvas, the
// worst a file of that size can ask), and the same bytes as one outline of
// short segments that winds round the canvas (a detailed shape). The read is
// the text scan, the fit and the anti-aliased drawing of outline and fill.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "codecs/more/ZcCodecIsh.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace ishape_read_bench {

constexpr size_t kFileBytes = 1 << 20;

std::string Head() { return "ISHAPE\nbenchmark\n"; }

// Points with coordinates 0 to 999 from a fixed generator.
const std::string& RandomPoints() {
  static const std::string file = [] {
    std::string out = Head();
    uint32_t state = 12345;
    const auto next = [&state] {
      state = state * 1103515245u + 12345u;
      return (state >> 16) % 1000;
    };
    while (out.size() < kFileBytes) {
      const uint32_t x = next();
      out += std::to_string(x) + " " + std::to_string(next()) + "\n";
    }
    return out;
  }();
  return file;
}

// A closed outline whose radius wavers, a point every few hundredths of a
// turn's step, so that each segment spans a pixel or less once fitted.
const std::string& Outline() {
  static const std::string file = [] {
    std::string out = Head();
    const double pi = std::acos(-1.0);
    for (int32_t k = 0; out.size() < kFileBytes; ++k) {
      const double angle = k * 2.0 * pi / 100000.0;
      const double radius = 400.0 + 60.0 * std::sin(37.0 * angle) + 25.0 * std::sin(211.0 * angle);
      out += std::to_string(static_cast<int32_t>(500.0 + radius * std::cos(angle))) + " " +
             std::to_string(static_cast<int32_t>(500.0 + radius * std::sin(angle))) + "\n";
    }
    return out;
  }();
  return file;
}

void ReadIshape(benchmark::State& state, const std::string& file) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  std::string copy = file;
  ZcCodecIsh codec;
  for (auto _ : state) {
    ZcMemoryStream stream(&copy[0], static_cast<uint32_t>(copy.size()), false);
    stream.Open();
    ZcPtr<ZcStreamable> object;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, object, info, nullptr) || !object) state.SkipWithError("no drawing");
    benchmark::DoNotOptimize(object.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(copy.size()));
}

void BM_IshapeReadRandomPoints(benchmark::State& state) { ReadIshape(state, RandomPoints()); }
void BM_IshapeReadOutline(benchmark::State& state) { ReadIshape(state, Outline()); }

BENCHMARK(BM_IshapeReadRandomPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IshapeReadOutline)->Unit(benchmark::kMillisecond);

}  // namespace ishape_read_bench
