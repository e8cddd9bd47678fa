#pragma once
// What can befall a write, for the tests of what it does then: each object
// is the installed file calls (Files.h) while it lives, and breaks one kind
// of call; every other call is the real one.

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/kernel/Files.h"

// A disk whose flushes fail: every flush of a finished file or of a folder's
// names (ZkFileCalls::Sync) of the kind it refuses answers `error`, as a
// failing disk answers fsync.
class ZhFlushFaults : public ZkFileCalls {
 public:
  enum class Refused { kFolders, kFiles };
  // With `only` (a folder's path, or a file's) only the flushes of what is
  // at that path as it is flushed are refused.
  explicit ZhFlushFaults(Refused refused, int error = EIO, std::string only = std::string());
  ~ZhFlushFaults() override;
  ZhFlushFaults(const ZhFlushFaults&) = delete;
  ZhFlushFaults& operator=(const ZhFlushFaults&) = delete;

  int Sync(int fd) override;
  // The flushes refused so far.
  int RefusedCount() const { return m_Refused; }

 private:
  ZkFileCalls* m_Previous = nullptr;
  const Refused m_Kind;
  const int m_Error;
  const std::string m_Only;
  std::atomic<int> m_Refused{0};
};

// A run killed (SIGKILL) at the rename that gives a replacing write's file
// its name over the old file: what a kill or a power cut leaves between a
// write's two naming steps.
class ZhKilledAtTheRename : public ZkFileCalls {
 public:
  ZhKilledAtTheRename() : m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhKilledAtTheRename() override { ZkInstallFileCalls(m_Previous); }
  ZhKilledAtTheRename(const ZhKilledAtTheRename&) = delete;
  ZhKilledAtTheRename& operator=(const ZhKilledAtTheRename&) = delete;

  int Rename(int folder, const std::string& from, const std::string& to) override;

 private:
  ZkFileCalls* m_Previous;
};
