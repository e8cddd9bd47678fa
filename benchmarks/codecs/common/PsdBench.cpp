// The Photoshop reader on the benchmark picture as an 8-bit RGBA document
// (raw planes and PackBits planes), beside stb_image in the same run; and
// the throughput of PsdUnpackBits on the picture's packed rows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/codecs/common/BenchmarkPicture.h"
#include "benchmarks/codecs/common/CodecBench.h"
#include "codecs/common/PsdPackBits.h"
#include "codecs/common/ZcCodecPsd.h"

namespace psd_bench {

constexpr int32_t kWidth = BenchmarkPicture::kWidth;
constexpr int32_t kHeight = BenchmarkPicture::kHeight;
constexpr int32_t kChannels = 4;

void Put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v);
}

// Plane c of the picture (red, green, blue, then an alpha that falls from top
// to bottom in steps of 12 rows), row r.
std::vector<uint8_t> PlaneRow(int32_t channel, int32_t row) {
  std::vector<uint8_t> out(static_cast<size_t>(kWidth));
  const uint8_t* rgb = GetBenchmarkPicture().rgb.data() + static_cast<size_t>(row) * kWidth * 3;
  for (int32_t x = 0; x < kWidth; ++x) {
    out[x] = channel < 3 ? rgb[x * 3 + channel] : static_cast<uint8_t>(255 - row / 12);
  }
  return out;
}

// PackBits as the usual writers make it: runs of three or more equal bytes
// repeated, everything else in literals, at most 128 bytes a packet.
std::string Pack(const std::vector<uint8_t>& row) {
  std::string out;
  size_t i = 0;
  while (i < row.size()) {
    size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<char>(257 - run));
      out.push_back(static_cast<char>(row[i]));
      i += run;
      continue;
    }
    size_t end = i;
    while (end < row.size() && end - i < 128) {
      if (end + 2 < row.size() && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
      ++end;
    }
    out.push_back(static_cast<char>(end - i - 1));
    out.append(reinterpret_cast<const char*>(row.data() + i), end - i);
    i = end;
  }
  return out;
}

std::string Document(bool packed) {
  std::string out = "8BPS";
  Put16(out, 1);
  out.append(6, '\0');
  Put16(out, kChannels);
  Put32(out, kHeight);
  Put32(out, kWidth);
  Put16(out, 8);
  Put16(out, 3);
  Put32(out, 0);  // colour-mode data
  Put32(out, 0);  // image resources
  Put32(out, 0);  // layers
  Put16(out, packed ? 1 : 0);
  std::string rows;
  for (int32_t channel = 0; channel < kChannels; ++channel) {
    for (int32_t row = 0; row < kHeight; ++row) {
      const std::vector<uint8_t> plain = PlaneRow(channel, row);
      if (!packed) {
        rows.append(reinterpret_cast<const char*>(plain.data()), plain.size());
        continue;
      }
      const std::string data = Pack(plain);
      Put16(out, static_cast<uint32_t>(data.size()));
      rows += data;
    }
  }
  return out + rows;
}

const std::string& RawDocument() {
  static const std::string file = Document(false);
  return file;
}

const std::string& PackedDocument() {
  static const std::string file = Document(true);
  return file;
}

void ReadOurs(benchmark::State& state, const std::string& file) {
  ZcCodecPsd codec;
  BenchmarkCodecRead(state, codec, file);
}

void BM_PsdReadRawOurs(benchmark::State& state) { ReadOurs(state, RawDocument()); }
void BM_PsdReadRawStbBaseline(benchmark::State& state) { BenchmarkStbRead(state, RawDocument()); }
void BM_PsdReadPackBitsOurs(benchmark::State& state) { ReadOurs(state, PackedDocument()); }
void BM_PsdReadPackBitsStbBaseline(benchmark::State& state) { BenchmarkStbRead(state, PackedDocument()); }
BENCHMARK(BM_PsdReadRawOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdReadRawStbBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdReadPackBitsOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PsdReadPackBitsStbBaseline)->Unit(benchmark::kMillisecond);

// Every packed row of the picture's four planes, decoded; bytes are the
// decoded bytes.
void BM_PsdUnpackBits(benchmark::State& state) {
  std::vector<std::string> rows;
  for (int32_t channel = 0; channel < kChannels; ++channel)
    for (int32_t row = 0; row < kHeight; ++row) rows.push_back(Pack(PlaneRow(channel, row)));
  std::vector<uint8_t> out(static_cast<size_t>(kWidth));
  for (auto _ : state) {
    for (const std::string& row : rows) {
      const int32_t n = PsdUnpackBits(out.data(), reinterpret_cast<const uint8_t*>(row.data()), kWidth,
                                      static_cast<int32_t>(row.size()));
      benchmark::DoNotOptimize(n);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * kChannels);
}
BENCHMARK(BM_PsdUnpackBits)->Unit(benchmark::kMillisecond);

}  // namespace psd_bench
