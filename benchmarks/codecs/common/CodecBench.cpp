/*
 * Times codec and stb calls, one per iteration, and reports throughput. Streams, strings and
 * decoded pixels are created and released inside the loops, so that work is part of the measured
 * time. Reads count the encoded file's bytes and writes the raw picture's, so a read rate and a
 * write rate do not compare with each other.
 */
#include "benchmarks/codecs/common/CodecBench.h"

#include <cstdint>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/StbLibrary.h"
#include "foundation/ZcCodec.h"
#include "foundation/ZcMemoryStream.h"
#include "image/core/ZcImage.h"
#include "image/tiled/ZcTiledImageStartup.h"
#include "image/typed/ZcTypedImageRegistry.h"

void BenchmarkCodecRead(benchmark::State& state, ZcCodec& codec, const std::string& file) {
  RegisterTypedImageMakers();
  RegisterTiledImageMakers();
  for (auto _ : state) {
    // A new stream per iteration, so that none inherits the read position the previous decode
    // left.
    ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, result, info, nullptr)) state.SkipWithError("no image");
    benchmark::DoNotOptimize(result.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

void BenchmarkCodecWrite(benchmark::State& state, ZcCodec& codec, ZcStreamable& object, size_t room) {
  for (auto _ : state) {
    ZcMemoryStream stream;
    stream.Reserve(static_cast<uint32_t>(room));
    // Puts the write at offset 0 whatever position Reserve leaves.
    stream.Seek(0);
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Write(stream, &object, info, nullptr)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(stream.GetSize());
  }
  // Counts 4096 x 3072 x 3 = 37,748,736 bytes per iteration whatever the object holds, the same
  // figure as BenchmarkStbWrite.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(GetBenchmarkPicture().rgb.size()));
}

void BenchmarkStbRead(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 0 asks for the file's own channel count, so no channel conversion is timed.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()),
                                            static_cast<int>(file.size()), &width, &height, &channels, 0);
    if (pixels == nullptr) state.SkipWithError("stb_image refused the file");
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

std::string StbPictureFile(StbWriter write, int channels, const uint8_t* pixels) {
  // The picture has three bytes per pixel, so another channel count needs pixels of its own.
  if (pixels == nullptr) pixels = GetBenchmarkPicture().rgb.data();
  std::string out;
  write(&AppendStbBytes, &out, BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, channels, pixels);
  return out;
}

void BenchmarkStbWrite(benchmark::State& state, StbWriter write, size_t room) {
  // Fetched ahead of the loop, so that building the picture on first use is not timed.
  const BenchmarkPicture& picture = GetBenchmarkPicture();
  for (auto _ : state) {
    std::string out;
    out.reserve(room);
    write(&AppendStbBytes, &out, BenchmarkPicture::kWidth, BenchmarkPicture::kHeight, 3, picture.rgb.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(picture.rgb.size()));
}
