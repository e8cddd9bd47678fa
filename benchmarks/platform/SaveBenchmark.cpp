// What a save over a file costs, each flush and look included: the note's
// encrypted text (4 KiB) saved over the file it was read from
// (ZkWriteFileOver: the new file written and flushed, the look at the name
// and the exchange of the names under the name's lock, whose file is made
// and removed in a settings folder as the program keeps it, the folder
// flushed), without a record of write folders (/0) and with one (/1), which
// then holds the save's private name with what it may find there from
// before it is made until the save is done, as the program keeps it; and a
// printed document (64 KiB) written over an older one in pieces (ZkNewFile
// replacing, which records its private name first, and renames under the
// same lock). The files lie in $TMPDIR (default /tmp): a tmpfs there leaves
// the disk out of the figures.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/WriteFolderRecord.h"

namespace save_benchmark {

// A folder of its own under $TMPDIR, gone with its files at the end.
class BenchFolder {
 public:
  BenchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    m_Path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zk-bench-XXXXXX";
    if (::mkdtemp(m_Path.data()) == nullptr) m_Path.clear();
  }
  ~BenchFolder() {
    std::error_code ignored;
    if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ignored);
  }
  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};

void NoteSavedOverItsFile(benchmark::State& state) {
  const BenchFolder folder;
  const BenchFolder settings;
  ZkKeepNameLocks(settings.Path() + "/PellorySafeLocks");
  if (state.range(0) != 0) ZkKeepWriteFolderRecord(settings.Path() + "/PellorySafeWriteFolders");
  const std::string note = folder.Path() + "/note.zcx";
  const std::vector<uint8_t> text(4096, 0x5A);
  if (folder.Path().empty() || ZkWriteFileReplacing(note, text.data(), text.size(), false) != ZkFileResult::kOk) {
    state.SkipWithError("no note");
    return;
  }
  ZkFileIdentity present = ZkIdentityAt(note, true);
  for (auto _ : state) {
    ZkFileIdentity written;
    if (ZkWriteFileOver(note, text.data(), text.size(), present, &written) != ZkFileResult::kOk) {
      state.SkipWithError("the save failed");
      break;
    }
    present = written;
  }
  ZkKeepWriteFolderRecord(std::string());
  ZkKeepNameLocks(std::string());
}
BENCHMARK(NoteSavedOverItsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PrintOverAnOlderFile(benchmark::State& state) {
  const BenchFolder folder;
  const BenchFolder settings;
  const std::string printed = folder.Path() + "/printed.pdf";
  const std::vector<uint8_t> piece(16384, 0x25);
  ZkKeepWriteFolderRecord(settings.Path() + "/PellorySafeWriteFolders");
  ZkKeepNameLocks(settings.Path() + "/PellorySafeLocks");
  for (auto _ : state) {
    ZkNewFile file;
    bool written = file.Open(printed, true) == ZkFileResult::kOk;
    for (int i = 0; written && i < 4; ++i) written = file.Write(piece.data(), piece.size()) == ZkFileResult::kOk;
    if (!written || file.Commit() != ZkFileResult::kOk) {
      state.SkipWithError("the print failed");
      break;
    }
  }
  ZkKeepWriteFolderRecord(std::string());
  ZkKeepNameLocks(std::string());
}
BENCHMARK(PrintOverAnOlderFile)->Unit(benchmark::kMicrosecond);

}  // namespace save_benchmark
