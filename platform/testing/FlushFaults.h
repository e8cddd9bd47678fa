#pragma once
// A disk whose flushes fail, for the tests of what a write does then: while
// the object lives it is the installed file calls (Files.h), and every flush
// of a finished file or of a folder's names (ZkFileCalls::Sync) of the kind
// it refuses answers `error`, as a failing disk answers fsync. Every other
// call is the real one.

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/kernel/Files.h"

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
