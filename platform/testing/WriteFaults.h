#pragma once
// What can befall a write, for the tests of what it does then: each object
// is the installed file calls (Files.h) while it lives, and breaks one kind
// of call; every other call is the real one.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "platform/kernel/Files.h"

// A disk whose flushes fail: every flush of a finished file or of a folder's
// names (ZkFileCalls::Sync) of the kind it refuses answers `error`, as a
// failing disk answers fsync.
class ZhFlushFaults : public ZkFileCalls {
 public:
  enum class Refused { kFolders, kFiles };
  // With `only` (a folder's path, or a file's) only the flushes of what is
  // at that path as it is flushed are refused; of files, with a folder's
  // path, the flushes of the files made in that folder, named there yet or
  // not (a file replaced whole, as the record of write folders is, is
  // flushed before it has its name).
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
// its name `onto` (a name in its folder) over the old file, or at the
// exchange of the two names that does it for the save over a file read:
// what a kill or a power cut leaves between a write's two naming steps.
// Renames onto other names (the record of write folders replaced,
// WriteFolderRecord.h) are made.
class ZhKilledAtTheRename : public ZkFileCalls {
 public:
  explicit ZhKilledAtTheRename(std::string onto) : m_Onto(std::move(onto)), m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhKilledAtTheRename() override { ZkInstallFileCalls(m_Previous); }
  ZhKilledAtTheRename(const ZhKilledAtTheRename&) = delete;
  ZhKilledAtTheRename& operator=(const ZhKilledAtTheRename&) = delete;

  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;

 private:
  const std::string m_Onto;
  ZkFileCalls* m_Previous;
};

// Runs `write` in a child process (a fork of this one) killed at its first
// rename onto the name of `target` (a path); true once the child was killed
// there, false where it ended otherwise (it never reached that rename).
bool ZhKilledAtTheRenameOf(const std::string& target, const std::function<void()>& write);

// Another copy of the program stopped at the rename of a replacing write,
// between its look at what is at the name and the rename that replaces it:
// each rename (and each exchange of two names, which the save over a file
// read renames with) first waits until `held` returns (true: the other
// side waited meanwhile, as the tests of a lock want to see).
class ZhHeldAtTheRename : public ZkFileCalls {
 public:
  explicit ZhHeldAtTheRename(std::function<bool()> held)
      : m_Held(std::move(held)), m_Previous(ZkInstallFileCalls(this)) {}
  ~ZhHeldAtTheRename() override { ZkInstallFileCalls(m_Previous); }
  ZhHeldAtTheRename(const ZhHeldAtTheRename&) = delete;
  ZhHeldAtTheRename& operator=(const ZhHeldAtTheRename&) = delete;

  int Rename(int folder, const std::string& from, const std::string& to) override;
  int Exchange(int folder, const std::string& one, const std::string& other) override;
  // Whether `held` returned true at a rename.
  bool Waited() const { return m_Waited; }

 private:
  std::function<bool()> m_Held;
  ZkFileCalls* m_Previous;
  bool m_Waited = false;
};

// A folder on a share whose server stopped, for the start's sweep: its open
// (ZkFileCalls::OpenFolder of `path`) never returns while this object
// lives, and then fails (EIO). The object waits, as it goes, for the calls
// still in it to return.
class ZhHangingFolder : public ZkFileCalls {
 public:
  explicit ZhHangingFolder(std::string path);
  ~ZhHangingFolder() override;
  ZhHangingFolder(const ZhHangingFolder&) = delete;
  ZhHangingFolder& operator=(const ZhHangingFolder&) = delete;

  int OpenFolder(const std::string& path) override;
  // Whether a call waits in it now.
  bool Held() const;

 private:
  const std::string m_Path;
  ZkFileCalls* m_Previous = nullptr;
  mutable std::mutex m_Mutex;
  std::condition_variable m_Answered;
  bool m_Answer = false;
  int m_Inside = 0;
};
