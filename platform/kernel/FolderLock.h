#pragma once
// An exclusive lock (flock) on a folder, held while the object lives.
// Copies of the program that run at the same time take it around reading a
// file of the folder and writing it again, so that neither writes over what
// the other wrote between its read and its write. It holds back only those
// that take it.
//
// The lock is taken on a file inside the folder, opened for writing: over
// NFS the kernel makes flock a lock on the whole file, whose exclusive form
// needs a descriptor open for writing, so a lock on the folder itself (open
// only for reading) would never be taken there.

#include <string>

class ZkFolderLock {
 public:
  // Locks the folder at `folder` (native) through its file `lockFileName`,
  // made empty and the owner's only where it is missing and left there
  // afterwards (removing it would let two copies lock two files of one
  // name). It waits for as long as another process holds the lock: the
  // lock goes with its holder's descriptor, so a holder that ends or is
  // killed lets it go. Where the file cannot be opened for writing or its
  // file system refuses locks (an NFS mount whose lock service is not
  // running), it stays unlocked and the caller goes on without. One
  // process holds one lock of a folder at a time: a second would wait for
  // the first for ever.
  ZkFolderLock(const std::string& folder, const std::string& lockFileName);
  // Unlocks.
  ~ZkFolderLock();
  ZkFolderLock(const ZkFolderLock&) = delete;
  ZkFolderLock& operator=(const ZkFolderLock&) = delete;

 private:
  int m_Fd = -1;
};
