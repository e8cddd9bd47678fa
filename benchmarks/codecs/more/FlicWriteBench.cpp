// The writer's work on 640 x 480 frames: the byte-run and word-delta
// encoders (a tenth of the pixels changed, in short runs), beside a plain
// compare-and-copy of the same frames as the floor; and one append of frame
// 10 to a file of 10 frames (its replay included), with the quantisation
// (ZcColorTable::Build) alone beside it, of that frame and of a small frame
// of three colours. No Debian library writes FLIC.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/more/flic/FlicEncoders.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcColorTable.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImage.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace flic_write_bench {

constexpr int32_t kFlicWriteWidth = 640;
constexpr int32_t kFlicWriteHeight = 480;

struct FlicBenchFrames {
  std::vector<uint8_t> previous;
  std::vector<uint8_t> current;
};

const FlicBenchFrames& FramesToPack() {
  static const FlicBenchFrames frames = [] {
    FlicBenchFrames f;
    const size_t pixels = static_cast<size_t>(kFlicWriteWidth) * kFlicWriteHeight;
    f.previous.resize(pixels);
    for (size_t k = 0; k < pixels; ++k) f.previous[k] = static_cast<uint8_t>(k / 7 % 64);
    f.current = f.previous;
    for (size_t k = 0; k < pixels; k += 40) {
      for (size_t j = k; j < k + 4 && j < pixels; ++j) f.current[j] = static_cast<uint8_t>(f.current[j] + 101);
    }
    return f;
  }();
  return frames;
}

void BM_FlicEncodeByteRun(benchmark::State& state) {
  const FlicBenchFrames& f = FramesToPack();
  for (auto _ : state) {
    FlicPackedBody body = EncodeFlicByteRun(f.current.data(), kFlicWriteWidth, kFlicWriteHeight);
    benchmark::DoNotOptimize(body.data);
  }
}
BENCHMARK(BM_FlicEncodeByteRun)->Unit(benchmark::kMicrosecond);

void BM_FlicEncodeDelta(benchmark::State& state) {
  const FlicBenchFrames& f = FramesToPack();
  for (auto _ : state) {
    FlicPackedBody body = EncodeFlicDelta(f.previous.data(), f.current.data(), kFlicWriteWidth, kFlicWriteHeight);
    benchmark::DoNotOptimize(body.data);
  }
}
BENCHMARK(BM_FlicEncodeDelta)->Unit(benchmark::kMicrosecond);

void BM_FlicCompareAndCopyFloor(benchmark::State& state) {
  const FlicBenchFrames& f = FramesToPack();
  std::vector<uint8_t> out(f.current.size());
  for (auto _ : state) {
    size_t written = 0;
    for (size_t k = 0; k < f.current.size(); ++k) {
      if (f.current[k] != f.previous[k]) out[written++] = f.current[k];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_FlicCompareAndCopyFloor)->Unit(benchmark::kMicrosecond);

ZcPtr<ZcImage> FlicBenchPicture(int32_t frame) {
  ZcPtr<ZcImage> image = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(kFlicWriteWidth, kFlicWriteHeight));
  for (int32_t y = 0; y < kFlicWriteHeight; ++y) {
    for (int32_t x = 0; x < kFlicWriteWidth; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = static_cast<uint8_t>((x + frame * 3) / 10 * 8);
      pixel.green = static_cast<uint8_t>(y / 10 * 5);
      pixel.blue = static_cast<uint8_t>((x + y) % 64 * 4);
      pixel.alpha = 255;
      image->PutPixelRgba32(pixel, x, y);
    }
  }
  return image;
}

void FlicBenchWrite(ZcMemoryStream& stream, ZcImage& image, int32_t frame) {
  stream.Seek(0);
  ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
  info->frameNumber = frame;
  info->frameCount = 100;
  ZcCodecFlc codec;
  codec.Write(stream, &image, info, nullptr);
}

void BM_FlicAppendFrame10(benchmark::State& state) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  ZcMemoryStream ten;
  for (int32_t k = 0; k < 10; ++k) FlicBenchWrite(ten, *FlicBenchPicture(k), k);
  const uint32_t size = ten.GetSize();
  std::vector<uint8_t> file(size);
  ten.Seek(0);
  ten.ReadBytes(file.data(), size);
  ZcPtr<ZcImage> picture = FlicBenchPicture(10);
  for (auto _ : state) {
    state.PauseTiming();
    ZcMemoryStream stream;
    stream.WriteBytes(file.data(), size);
    state.ResumeTiming();
    FlicBenchWrite(stream, *picture, 10);
    benchmark::DoNotOptimize(stream.GetSize());
  }
}
BENCHMARK(BM_FlicAppendFrame10)->Unit(benchmark::kMillisecond);

void BM_FlicColorTableBuild(benchmark::State& state) {
  RegisterTypedImageMakers();
  ZcPtr<ZcImage> picture = FlicBenchPicture(10);
  for (auto _ : state) {
    ZcColorTable table;
    benchmark::DoNotOptimize(table.Build(*picture, 0, 1, 0, 1, 256));
  }
}
BENCHMARK(BM_FlicColorTableBuild)->Unit(benchmark::kMillisecond);

// A new table over a picture of three colours in 8 x 8 pixels: what a write
// of a small frame pays for the table's setup (its cells, the exact map of
// few colours), beside which the mapping is nothing.
void BM_FlicColorTableBuildFewColours(benchmark::State& state) {
  RegisterTypedImageMakers();
  ZcPtr<ZcImage> picture = ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(8, 8));
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      ZcRgba32Pixel pixel;
      pixel.red = static_cast<uint8_t>((x + y) % 3 == 0 ? 200 : 40);
      pixel.green = static_cast<uint8_t>((x + y) % 3 == 1 ? 200 : 40);
      pixel.blue = static_cast<uint8_t>((x + y) % 3 == 2 ? 200 : 40);
      pixel.alpha = 255;
      picture->PutPixelRgba32(pixel, x, y);
    }
  }
  for (auto _ : state) {
    ZcColorTable table;
    benchmark::DoNotOptimize(table.Build(*picture, 0, 1, 0, 1, 256));
  }
}
BENCHMARK(BM_FlicColorTableBuildFewColours)->Unit(benchmark::kMicrosecond);

}  // namespace flic_write_bench
