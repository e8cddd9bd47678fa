// The camera-raw stage of the TIFF reader on a 2012 x 1324 frame of 12-bit
// samples (a smooth field with seeded noise, built here): the unpacking of
// the packed rows into the mosaic, the cubic demosaic, the gain curves, and
// the three in a row. No library develops raw frames this way, so nothing
// runs beside them. Each step starts from the same image: the input is
// restored outside the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/common/TiffNefRaw.h"
#include "codecs/common/ZcCodecTiff.h"
#include "foundation/ZcMemoryStream.h"

namespace tiff_nef_raw_bench {

constexpr int32_t kWidth = 2012;
constexpr int32_t kHeight = 1324;

// The packed frame: rows of (3 x width) / 2 bytes.
const std::string& PackedFrame() {
  static const std::string bytes = [] {
    std::mt19937 random(71);
    std::uniform_int_distribution<int32_t> noise(-64, 64);
    std::string out;
    out.reserve(static_cast<size_t>(kWidth) * kHeight * 3 / 2);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; x += 2) {
        uint32_t pair[2];
        for (int32_t k = 0; k < 2; ++k) {
          const int32_t v = (x + k) * 4000 / kWidth + y * 50 / kHeight + noise(random);
          pair[k] = static_cast<uint32_t>(std::min(std::max(v, 0), 4095));
        }
        out.push_back(static_cast<char>(pair[0] >> 4));
        out.push_back(static_cast<char>(((pair[0] & 15) << 4) | (pair[1] >> 8)));
        out.push_back(static_cast<char>(pair[1] & 0xFF));
      }
    }
    return out;
  }();
  return bytes;
}

struct Frame {
  Frame() : bytes(PackedFrame()) {
    stream = ZcMake<ZcMemoryStream>(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
    stream->Open();
    frame.image = ZcMake<NefRawImage>(kWidth, kHeight, 0, nullptr);
    frame.image->Clear();
    frame.image->SetResolution(300.0f, 300.0f);
    frame.row.assign(static_cast<size_t>(kWidth) * 3 / 2, 0);
    frame.width = kWidth;
    frame.height = kHeight;
  }
  void Unpack() {
    stream->Seek(0);
    ZcCodecTiff::UnpackNef12(*stream, frame);
  }
  std::vector<uint8_t> Pixels() const {
    const NefRawImage& image = *frame.image;
    return std::vector<uint8_t>(image.pixels, image.pixels + image.bufferSize);
  }
  void Restore(const std::vector<uint8_t>& pixels) { std::memcpy(frame.image->pixels, pixels.data(), pixels.size()); }

  std::string bytes;
  ZcPtr<ZcMemoryStream> stream;
  NefFrame frame;
};

void SetPixels(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kWidth) * kHeight);
}

void BM_NefUnpack12(benchmark::State& state) {
  Frame raw;
  for (auto _ : state) {
    raw.Unpack();
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_NefDemosaicBayerCubic(benchmark::State& state) {
  Frame raw;
  raw.Unpack();
  const std::vector<uint8_t> mosaic = raw.Pixels();
  for (auto _ : state) {
    state.PauseTiming();
    raw.Restore(mosaic);
    state.ResumeTiming();
    ZcCodecTiff::DemosaicBayerCubic(*raw.frame.image);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_NefGainCurves(benchmark::State& state) {
  Frame raw;
  raw.Unpack();
  ZcCodecTiff::DemosaicBayerCubic(*raw.frame.image);
  const std::vector<uint8_t> demosaiced = raw.Pixels();
  ZcPtr<ZcStreamable> result;
  for (auto _ : state) {
    state.PauseTiming();
    raw.Restore(demosaiced);
    state.ResumeTiming();
    ZcCodecTiff::ApplyNefGainCurves(raw.frame.image, result);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

void BM_NefUnpackDemosaicCurves(benchmark::State& state) {
  Frame raw;
  ZcPtr<ZcStreamable> result;
  for (auto _ : state) {
    raw.Unpack();
    ZcCodecTiff::DemosaicBayerCubic(*raw.frame.image);
    ZcCodecTiff::ApplyNefGainCurves(raw.frame.image, result);
    benchmark::ClobberMemory();
  }
  SetPixels(state);
}

BENCHMARK(BM_NefUnpack12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NefDemosaicBayerCubic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NefGainCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NefUnpackDemosaicCurves)->Unit(benchmark::kMillisecond);

}  // namespace tiff_nef_raw_bench
