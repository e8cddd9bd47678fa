// What a cancelled write waits for before it ends (a cancelled "Decrypt
// file", and so the program's end on SIGTERM): ZkNewFile::Abandon writes
// zeros over every byte written and flushes them to the disk. A file of
// 1 GiB is written as the file engine writes its output (in 256 KiB pieces,
// flushed behind the writer as it grows) and abandoned; only the abandon is
// timed. The file lies in $TMPDIR (default /tmp): a tmpfs there leaves the
// disk out of the figure.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"

namespace file_io_benchmark {

constexpr uint64_t kFileSize = uint64_t{1} << 30;
constexpr size_t kPiece = size_t{256} << 10;

void AbandonedWriteIsCleared(benchmark::State& state) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zk-bench-XXXXXX";
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::vector<uint8_t> piece(kPiece, 0x5A);
  for (auto _ : state) {
    ZkNewFile file;
    bool written = file.Open(folder + "/out") == ZkFileResult::kOk;
    for (uint64_t done = 0; written && done < kFileSize; done += kPiece) {
      written = file.Write(piece.data(), piece.size()) == ZkFileResult::kOk;
    }
    if (!written) {
      state.SkipWithError("the write failed");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    file.Abandon();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  ::rmdir(folder.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(AbandonedWriteIsCleared)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace file_io_benchmark
