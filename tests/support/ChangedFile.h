#pragma once
// Another program changing a file while the program reads or writes it, for
// the tests of the actions that take place only while a name still names the
// file read (FileIdentity.h): file calls (Files.h) that make a change once,
// at the call the test picks, and then do what the real calls do.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/Files.h"

class ZcChangeAtFileCall : public ZkFileCalls {
 public:
  enum class At {
    kRead,       // the n-th read of a reader or a copy (the record of write folders' reads not counted)
    kReadAtEnd,  // the one-byte read by which a reader looks for its end
    kWrite,      // the n-th write of a new file
  };
  // Installed until destroyed; `change` runs once, before the call.
  ZcChangeAtFileCall(At at, int nth, std::function<void()> change);
  ~ZcChangeAtFileCall() override;
  ZcChangeAtFileCall(const ZcChangeAtFileCall&) = delete;
  ZcChangeAtFileCall& operator=(const ZcChangeAtFileCall&) = delete;

  int64_t ReadSome(int fd, void* buffer, size_t count) override;
  int64_t WriteSome(int fd, const void* buffer, size_t count) override;

 private:
  void Reached(bool counted);

  ZkFileCalls* m_Previous;
  At m_At;
  int m_Nth;
  std::atomic<int> m_Seen{0};  // the calls may come from several threads
  std::function<void()> m_Change;
};

// Writes `bytes` over the file at `path` from `offset` (its start by
// default), in place: the file stays the same file, its size kept where it
// is long enough, its times changed.
void ZcWriteInPlace(const std::string& path, const std::string& bytes, uint64_t offset = 0);

// Writes `bytes` over the file at `path` from `offset`, in place, and sets
// its modification time back to what it was: under ZcNoStatusChangeTime,
// a change that leaves no sign in the file's identity, as a write in place
// leaves none on a file system that keeps no times (FAT through FUSE).
void ZcWriteInPlaceUnseen(const std::string& path, const std::string& bytes, uint64_t offset = 0);

// While it lives, identities are taken as on a file system that keeps no
// status change time (ZkSetStatusChangeTimeKept).
class ZcNoStatusChangeTime {
 public:
  ZcNoStatusChangeTime();
  ~ZcNoStatusChangeTime();
  ZcNoStatusChangeTime(const ZcNoStatusChangeTime&) = delete;
  ZcNoStatusChangeTime& operator=(const ZcNoStatusChangeTime&) = delete;

 private:
  bool m_Previous;
};

// Gives the file at `path` times long past, so that any write now changes
// them however coarse the file system's clock.
void ZcAgeFile(const std::string& path);

// Moves the folder `folder` to `movedTo` and puts a symbolic link to
// `target` at its name, as another program may while a file is written
// into the folder.
void ZcSwapFolderForLink(const std::string& folder, const std::string& movedTo, const std::string& target);
