// Sequential reads and writes of a 32 MB file through ZcFileStream, in
// blocks of 16 bytes (typed fields), 4 KB, 64 KB and 1 MB, beside the
// system's read and write of the same blocks. Bytes per second are the
// figures to compare; the file stays in the page cache.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ZcFileStream.h"

namespace zc_file_stream_bench {

// 33,554,432 bytes, a whole multiple of every block size registered below. The loops advance by
// the block size and not by the count a call returns, so a size that does not divide this would
// write past the total or end on a short read.
constexpr int64_t kFileBytes = 32 * 1024 * 1024;

std::string BenchPath() { return (std::filesystem::temp_directory_path() / "zc-file-stream-bench.bin").string(); }

// The file the read benchmarks read, written once.
const std::string& ReadFilePath() {
  // The lambda runs on the first call only; both read benchmarks then share the one path and file.
  // They call this ahead of their timed loops, so creating the file is not measured.
  static const std::string path = [] {
    // The suffix keeps this file apart from the one the write benchmarks delete when they finish.
    const std::string name = BenchPath() + ".read";
    std::vector<char> block(1 << 20, 'x');
    const int fd = ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    for (int64_t done = 0; done < kFileBytes; done += static_cast<int64_t>(block.size())) {
      if (::write(fd, block.data(), block.size()) < 0) break;
    }
    ::close(fd);
    return name;
  }();
  return path;
}

void BM_FileStreamWrite(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> block(chunk, 7);
  const std::string path = BenchPath();
  for (auto _ : state) {
    // The stream is built, opened and closed inside the timed loop, so each pass carries that cost
    // as well as the transfer, as the system version does with its descriptor.
    ZcFileStream stream{ZcString(path)};
    stream.Open(ZcFileStream::kModeCreate, true);
    for (int64_t done = 0; done < kFileBytes; done += static_cast<int64_t>(chunk)) {
      stream.WriteBytes(block.data(), static_cast<uint32_t>(chunk));
    }
    stream.Close();
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  std::filesystem::remove(path);
}

void BM_SystemWrite(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> block(chunk, 7);
  const std::string path = BenchPath();
  for (auto _ : state) {
    // O_TRUNC empties the file left by the previous pass, so every pass starts from length zero.
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    for (int64_t done = 0; done < kFileBytes; done += static_cast<int64_t>(chunk)) {
      // Handing over the result counts as using it, without adding a branch to the measured loop.
      benchmark::DoNotOptimize(::write(fd, block.data(), chunk));
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
  std::filesystem::remove(path);
}

void BM_FileStreamRead(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> block(chunk);
  const std::string& path = ReadFilePath();
  for (auto _ : state) {
    ZcFileStream stream{ZcString(path)};
    stream.Open(ZcFileStream::kModeRead, true);
    for (int64_t done = 0; done < kFileBytes; done += static_cast<int64_t>(chunk)) {
      stream.ReadBytes(block.data(), static_cast<uint32_t>(chunk));
    }
    benchmark::DoNotOptimize(block.data());
    stream.Close();
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

void BM_SystemRead(benchmark::State& state) {
  const size_t chunk = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> block(chunk);
  const std::string& path = ReadFilePath();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    for (int64_t done = 0; done < kFileBytes; done += static_cast<int64_t>(chunk)) {
      benchmark::DoNotOptimize(::read(fd, block.data(), chunk));
    }
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * kFileBytes);
}

// BENCHMARK ends in a pointer to the registered benchmark, so these calls chain onto it and the
// semicolon comes from the line using the macro. Each Arg arrives as state.range(0); one pass then
// makes 2,097,152, 8,192, 512 or 32 calls.
#define ZC_FILE_BLOCKS ->Arg(16)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FileStreamWrite) ZC_FILE_BLOCKS;
BENCHMARK(BM_SystemWrite) ZC_FILE_BLOCKS;
BENCHMARK(BM_FileStreamRead) ZC_FILE_BLOCKS;
BENCHMARK(BM_SystemRead) ZC_FILE_BLOCKS;

}  // namespace zc_file_stream_bench
