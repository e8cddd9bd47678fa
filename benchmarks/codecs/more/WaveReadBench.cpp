// Reading a minute of 16-bit stereo sound at 44.1 kHz from memory: the WAVE
// codec's whole read beside libsndfile reading the same bytes into two
// channel arrays, a bare split of the data chunk into two arrays as the
// floor, and the picture's drawing alone. Then a file of 1 MB in one data
// chunk beside one of 1 MB in data chunks of one frame each: the reading time
// follows the file's size, not its number of chunks.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/more/WavePreview.h"
#include "codecs/more/ZcCodecWave.h"
#include "codecs/more/ZcWaveData.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcStreamingInfo.h"
#include "image/core/ZcImage.h"
#include "image/typed/ZcTypedImage.h"
#include "text/ZcRichText.h"

namespace wave_read_bench {

// The header fields, both tones and the expected frame count derive from this rate. A minute gives
// 2,646,000 frames, so at 4 bytes a frame the sound file has 10,584,000 data bytes and 10,584,044
// in all.
constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrames = 60 * kRate;
constexpr size_t kHeaderBytes = 44;

// The last argument 0 keeps a FONTCONFIG_FILE already set in the environment. Callers run this
// before they use the codec or draw, because Fontconfig reads the variable when it loads its
// configuration.
void UsePinnedFonts() { setenv("FONTCONFIG_FILE", ZC_SOURCE_DIR "/tests/platform/fonts.conf", 0); }

// Appends the lowest `bytes` bytes of `value`, low byte first, whatever the host's byte order:
// 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. `bytes` may be at most 4, or the shift would
// reach the width of the value.
void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// A canonical 44-byte header and a minute of two tones with a 60 Hz hum.
const std::string& SoundFile() {
  // Built once, on the first call, then shared by the benchmarks, so nothing may write to it.
  static const std::string file = [] {
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36 header bytes plus the data.
    PutLe(out, 36 + kFrames * 4, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 2, 2);
    PutLe(out, kRate, 4);
    // Bytes per second, 176,400, then bytes per frame, 4 (two channels of 2 bytes), then bits per
    // sample. These must agree with the samples written below.
    PutLe(out, kRate * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, kFrames * 4, 4);
    for (uint32_t i = 0; i < kFrames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double hum = 3000.0 * std::sin(2 * M_PI * 60 * t);
      // The two sines peak at 3000 + 9000 = 12000 at most, well inside 16 bits, so the cast never
      // overflows. A negative sample goes out as two's complement: -2 is written FE FF.
      PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(hum + 9000.0 * std::sin(2 * M_PI * 440 * t))), 2);
      PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(hum + 9000.0 * std::sin(2 * M_PI * 663 * t))), 2);
    }
    return out;
  }();
  return file;
}

// The rate is taken over the whole file, header included, for each benchmark that calls this, so
// their bytes per second compare directly.
void SetSoundBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(SoundFile().size()));
}

void BM_WaveReadOurs(benchmark::State& state) {
  UsePinnedFonts();
  const std::string& file = SoundFile();
  ZcCodecWave codec;
  for (auto _ : state) {
    ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    // `sampleCount` is compared with frames, not with the 5,292,000 single values of both
    // channels.
    if (!codec.Read(stream, result, info, nullptr) || codec.Sound().sampleCount != kFrames) {
      state.SkipWithError("the sound was not read whole");
    }
    benchmark::DoNotOptimize(result.Get());
  }
  SetSoundBytes(state);
}

// libsndfile over the same bytes in memory.
struct MemoryFile {
  const std::string* bytes;
  sf_count_t at;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size()); }

// The clamp keeps `at` between 0 and the file's size. MemoryRead relies on this: its remaining
// count can't turn negative before it is cast to size_t. An offset of -8 from the end lands on
// 10,584,036.
sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
  MemoryFile& file = *static_cast<MemoryFile*>(user);
  const sf_count_t size = static_cast<sf_count_t>(file.bytes->size());
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.at : size;
  file.at = std::clamp<sf_count_t>(base + offset, 0, size);
  return file.at;
}

// Copies what is left when `count` asks for more, and returns 0 at the end of the bytes, which
// libsndfile takes as the end of the file.
sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
  MemoryFile& file = *static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min(count, static_cast<sf_count_t>(file.bytes->size()) - file.at);
  std::memcpy(out, file.bytes->data() + file.at, static_cast<size_t>(n));
  file.at += n;
  return n;
}

// Fills the write slot of the callback table; the sound is opened with SFM_READ.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

void BM_WaveReadLibsndfileBaseline(benchmark::State& state) {
  // The initializer is positional: length, seek, read, write, tell, in the order SF_VIRTUAL_IO
  // declares them.
  SF_VIRTUAL_IO io{&MemoryLength, &MemorySeek, &MemoryRead, &MemoryWrite, &MemoryTell};
  constexpr sf_count_t kBlock = 16384;
  std::vector<int16_t> interleaved(2 * kBlock);
  for (auto _ : state) {
    // A new position for each run. libsndfile keeps the pointer to it, so it must outlive `sound`
    // until sf_close.
    MemoryFile memory{&SoundFile(), 0};
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (sound == nullptr || info.channels != 2) {
      state.SkipWithError("libsndfile refused the file");
      break;
    }
    std::vector<int16_t> left(static_cast<size_t>(info.frames));
    std::vector<int16_t> right(static_cast<size_t>(info.frames));
    sf_count_t done = 0;
    while (done < info.frames) {
      // Counts here are frames, not single samples, hence a buffer of 2 * kBlock values. The
      // minute takes 162 full calls, the last one for 8,176 frames.
      const sf_count_t got = sf_readf_short(sound, interleaved.data(), std::min(kBlock, info.frames - done));
      if (got <= 0) break;
      for (sf_count_t i = 0; i < got; ++i) {
        left[static_cast<size_t>(done + i)] = interleaved[static_cast<size_t>(2 * i)];
        right[static_cast<size_t>(done + i)] = interleaved[static_cast<size_t>(2 * i + 1)];
      }
      done += got;
    }
    sf_close(sound);
    if (done != kFrames) state.SkipWithError("libsndfile read short");
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  SetSoundBytes(state);
}

// The least any reader does: the data chunk's bytes split into two arrays.
void BM_WaveSplitFloor(benchmark::State& state) {
  const std::string& file = SoundFile();
  for (auto _ : state) {
    std::vector<int16_t> left(kFrames);
    std::vector<int16_t> right(kFrames);
    // The fixed offset holds only because SoundFile puts its data chunk straight after a 44-byte
    // header; no chunk is parsed here.
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data()) + kHeaderBytes;
    for (uint32_t i = 0; i < kFrames; ++i, bytes += 4) {
      // The bytes join as an int and the cast restores the sign: FE FF gives 65534, then -2.
      left[i] = static_cast<int16_t>(bytes[0] | bytes[1] << 8);
      right[i] = static_cast<int16_t>(bytes[2] | bytes[3] << 8);
    }
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
  }
  SetSoundBytes(state);
}

// The picture alone: the eight info lines, the plot and the period average
// of the sound read above, on a white picture.
void BM_WavePictureOnly(benchmark::State& state) {
  UsePinnedFonts();
  const std::string& file = SoundFile();
  ZcCodecWave codec;
  ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
  ZcPtr<ZcStreamable> result;
  ZcPtr<ZcStreamingInfo> info;
  // Read once, outside the timed loop. `sound` refers into `codec`, which must therefore stay
  // alive and read nothing else while the pictures are drawn.
  codec.Read(stream, result, info, nullptr);
  const ZcWaveData& sound = codec.Sound();
  for (auto _ : state) {
    // Each run draws on a fresh picture, so its allocation and white fill count in the time.
    ZcPtr<ZcImage> picture =
        ZcPtr<ZcImage>::Adopt(new ZcTypedImage<ZcRgb24Pixel>(kWavePictureWidth, kWavePictureHeight));
    picture->FillRegion(ZcRgbaFloats(1.0f, 1.0f, 1.0f, 1.0f));
    ZcRichText text;
    for (const WaveInfoLine& line : WaveFormatLines(sound, ZcString("bench.wav")))
      DrawWaveInfoLine(text, *picture, line);
    DrawWaveInfoLine(text, *picture, WaveSamplesLine(sound.sampleCount));
    DrawWavePlot(*picture, sound.firstChannel.Data(), sound.sampleCount);
    DrawWavePeriodAverage(*picture, WavePeriodAverage(sound.sampleRate, sound.firstChannel.Data(), sound.sampleCount));
    benchmark::DoNotOptimize(picture.Get());
  }
}

// A file of about `fileBytes` bytes: the format chunk, then data chunks of
// `framesPerChunk` frames of a 440 Hz tone.
std::string ChunkedFile(size_t fileBytes, uint32_t framesPerChunk) {
  std::string chunks = "fmt ";
  PutLe(chunks, 16, 4);
  for (const uint32_t field : {1u, 2u}) PutLe(chunks, field, 2);
  PutLe(chunks, kRate, 4);
  PutLe(chunks, kRate * 4, 4);
  PutLe(chunks, 4, 2);
  PutLe(chunks, 16, 2);
  uint32_t frame = 0;
  // The 12 stands for "RIFF", its size and "WAVE", which are put in front only at the end.
  while (chunks.size() + 12 < fileBytes) {
    chunks += "data";
    // The 16 is those 12 bytes plus this chunk's size field, still to come. The extra frame
    // carries the file just past the target: for 1,048,576 bytes in one chunk, room is 262,134
    // frames and the file ends at 1,048,580.
    const size_t room = (fileBytes - chunks.size() - 16) / 4 + 1;
    const auto frames = static_cast<uint32_t>(std::min<size_t>(framesPerChunk, room));
    PutLe(chunks, frames * 4, 4);
    // `frame` runs on across chunks, so the tone doesn't restart at each one.
    for (uint32_t i = 0; i < frames; ++i, ++frame) {
      const auto value = static_cast<int16_t>(9000.0 * std::sin(2 * M_PI * 440 * frame / kRate));
      PutLe(chunks, static_cast<uint16_t>(value), 2);
      PutLe(chunks, static_cast<uint16_t>(value), 2);
    }
  }
  std::string out = "RIFF";
  PutLe(out, static_cast<uint32_t>(4 + chunks.size()), 4);
  return out + "WAVE" + chunks;
}

void ReadChunkedFile(benchmark::State& state, const std::string& file) {
  UsePinnedFonts();
  ZcCodecWave codec;
  for (auto _ : state) {
    ZcMemoryStream stream(const_cast<char*>(file.data()), static_cast<uint32_t>(file.size()), false);
    ZcPtr<ZcStreamable> result;
    ZcPtr<ZcStreamingInfo> info;
    if (!codec.Read(stream, result, info, nullptr)) state.SkipWithError("the sound was not read whole");
    benchmark::DoNotOptimize(result.Get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

constexpr size_t kChunkedFileBytes = 1 << 20;

void BM_WaveReadOneMegabyteInOneChunk(benchmark::State& state) {
  // The division by 4 keeps `frames * 4` within 32 bits; the room left in the file then sets the
  // chunk's length.
  static const std::string file = ChunkedFile(kChunkedFileBytes, UINT32_MAX / 4);
  ReadChunkedFile(state, file);
}

void BM_WaveReadOneMegabyteInChunksOfOneFrame(benchmark::State& state) {
  // Each frame costs 12 bytes, 8 of chunk header and 4 of sound, which makes 87,379 data chunks in
  // 1,048,584 bytes.
  static const std::string file = ChunkedFile(kChunkedFileBytes, 1);
  ReadChunkedFile(state, file);
}

BENCHMARK(BM_WaveReadOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveReadLibsndfileBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveSplitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WavePictureOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveReadOneMegabyteInOneChunk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveReadOneMegabyteInChunksOfOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace wave_read_bench
