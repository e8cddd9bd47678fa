// Decoding 100 frames of a 640 x 480 animation from memory: a byte-run first
// frame, then word-delta frames that change a tenth of the pixels each (a
// literal of 32 words in every line, at a column that moves from frame to
// frame). Beside it, the floor: copying the 100 frames' pixels as they
// stand; and the codec's whole read of the last frame, the conversion into
// the image included. No Debian library decodes FLIC to compare with.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/more/flic/FlicDecodeState.h"
#include "codecs/more/flic/ZcCodecFlc.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

namespace flic_decode_bench {

constexpr int32_t kFlicBenchWidth = 640;
constexpr int32_t kFlicBenchHeight = 480;
constexpr int32_t kFlicBenchFrames = 100;

void AppendLe16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void AppendLe32(std::string& out, uint32_t value) {
  AppendLe16(out, value & 0xFFFF);
  AppendLe16(out, value >> 16);
}

std::string FlicBenchFrame(const std::string& chunkBody, uint16_t chunkId) {
  std::string frame;
  AppendLe32(frame, static_cast<uint32_t>(16 + 6 + chunkBody.size()));
  AppendLe16(frame, kFlicFrameMagic);
  AppendLe16(frame, 1);
  frame.append(8, '\0');
  AppendLe32(frame, static_cast<uint32_t>(6 + chunkBody.size()));
  AppendLe16(frame, chunkId);
  return frame + chunkBody;
}

const std::string& FlicBenchFile() {
  static const std::string file = [] {
    std::string out;
    AppendLe32(out, 0);
    AppendLe16(out, kFlcMagic);
    AppendLe16(out, kFlicBenchFrames);
    AppendLe16(out, kFlicBenchWidth);
    AppendLe16(out, kFlicBenchHeight);
    AppendLe16(out, 8);
    out.resize(kFlicHeaderSize, '\0');
    // The first frame: every line a few runs of 127 and 2 pixels, and a
    // literal of 128 pixels.
    std::string runs;
    for (int32_t y = 0; y < kFlicBenchHeight; ++y) {
      runs += '\0';
      for (int32_t run = 0; run < 4; ++run) {
        runs += static_cast<char>(127);
        runs += static_cast<char>((y + run) % 200);
      }
      runs += static_cast<char>(4);
      runs += static_cast<char>(y % 7);
      runs += static_cast<char>(0x80);
      for (int32_t x = 0; x < 128; ++x) runs += static_cast<char>((x * 3 + y) % 256);
    }
    out += FlicBenchFrame(runs, kFlicByteRun);
    for (int32_t k = 1; k < kFlicBenchFrames; ++k) {
      std::string delta;
      AppendLe16(delta, kFlicBenchHeight);
      for (int32_t y = 0; y < kFlicBenchHeight; ++y) {
        AppendLe16(delta, 1);
        delta += static_cast<char>((k * 2 + y) % 250 & ~1);
        delta += static_cast<char>(32);
        for (int32_t w = 0; w < 64; ++w) delta += static_cast<char>((k + w + y) % 256);
      }
      out += FlicBenchFrame(delta, kFlicWordDelta);
    }
    return out;
  }();
  return file;
}

void BM_FlicDecode100Frames(benchmark::State& state) {
  std::string bytes = FlicBenchFile();
  for (auto _ : state) {
    ZcMemoryStream stream(&bytes[0], static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    FlicHeader header;
    ReadFlicHeader(header, stream);
    FlicDecodeState decode;
    decode.SetUp(header);
    for (int32_t k = 0; k < header.NFrames; ++k) {
      if (decode.ReadFlicFrame(stream) == 0) state.SkipWithError("a frame failed");
    }
    benchmark::DoNotOptimize(decode.frame.data());
  }
  state.SetItemsProcessed(state.iterations() * kFlicBenchFrames);
}
BENCHMARK(BM_FlicDecode100Frames)->Unit(benchmark::kMillisecond);

void BM_FlicRead100Frames(benchmark::State& state) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  std::string bytes = FlicBenchFile();
  for (auto _ : state) {
    ZcMemoryStream stream(&bytes[0], static_cast<uint32_t>(bytes.size()), false);
    stream.Open();
    ZcPtr<ZcStreamingInfo> info = ZcMake<ZcStreamingInfo>();
    info->frameNumber = kFlicBenchFrames - 1;
    ZcPtr<ZcStreamable> result;
    ZcCodecFlc codec;
    if (!codec.Read(stream, result, info, nullptr)) state.SkipWithError("the read failed");
    benchmark::DoNotOptimize(result.Get());
  }
  state.SetItemsProcessed(state.iterations() * kFlicBenchFrames);
}
BENCHMARK(BM_FlicRead100Frames)->Unit(benchmark::kMillisecond);

void BM_FlicCopy100FramesFloor(benchmark::State& state) {
  const size_t pixels = static_cast<size_t>(kFlicBenchWidth) * kFlicBenchHeight;
  std::vector<uint8_t> frames(pixels * kFlicBenchFrames, 7);
  std::vector<uint8_t> frame(pixels);
  for (auto _ : state) {
    for (int32_t k = 0; k < kFlicBenchFrames; ++k) {
      std::memcpy(frame.data(), frames.data() + pixels * static_cast<size_t>(k), pixels);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetItemsProcessed(state.iterations() * kFlicBenchFrames);
}
BENCHMARK(BM_FlicCopy100FramesFloor)->Unit(benchmark::kMillisecond);

}  // namespace flic_decode_bench
