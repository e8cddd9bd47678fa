#pragma once
// An exclusive lock (flock) on a folder, held while the object lives.
// Copies of the program that run at the same time take it around reading a
// file of the folder and writing it again, so that neither writes over what
// the other wrote between its read and its write. It holds back only those
// that take it.

#include <cstdint>
#include <string>

class ZkFolderLock {
 public:
  // Locks the folder at `path` (native) for this object, waiting at most
  // `waitMilliseconds` for another holder to let it go: a holder kept
  // longer (a question it shows, a stuck disk) is no reason to hang. When
  // the wait runs out, the folder cannot be opened or its file system has
  // no locks (several network and FUSE ones), it stays unlocked and the
  // caller goes on without. One process holds one lock of a folder at a
  // time: a second waits for the first.
  ZkFolderLock(const std::string& path, uint32_t waitMilliseconds);
  // Unlocks.
  ~ZkFolderLock();
  ZkFolderLock(const ZkFolderLock&) = delete;
  ZkFolderLock& operator=(const ZkFolderLock&) = delete;

 private:
  int m_Fd = -1;
};
