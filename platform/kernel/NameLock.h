#pragma once
// The lock a replacing write holds over its look at what is at its name and
// the rename that replaces it (WritePlace.h: RenameOver, and the rename over
// a placeholder): every copy of the program of one user takes the same lock
// for the same name, so that a save another copy makes between the two
// waits for it and then finds the file changed; and no one else can take
// it, so that no one else can hold a save back.
//
// It is an flock on an empty file of the user's own (mode 0600) in a folder
// of the user's own that no one else may write (ZkKeepNameLocks: the
// settings folder's, made 0700). A lock on the note's folder itself, or on
// any file another user may open, is one every such user can hold (flock
// needs only a descriptor open for reading), for as long as they like. The
// file is named by the identity of the name's folder (its device and inode)
// and the name, so every spelling of the path takes one lock. It goes with
// its holder's descriptor: a copy killed holding it lets it go. The holder
// removes the file as it lets go, holding it still, so none is left but
// those of a killed copy, which the next lock of the name takes over and
// removes, and so does each start (ZkKeepNameLocks) with every one no copy
// holds; a copy that got the lock of a file removed meanwhile takes the
// file now at the name instead, so that one file at the name is the lock
// whoever removed the one before.
//
// A wait for it is always bounded (LockWait.h: ZkLockWaitMs), and answers
// inside an answering wait: a holder held back (another copy stopped in
// the middle of its save) makes the write fail, named (kBusy, Holder),
// never hold the program for good.
//
// Copies of other users (a note in a shared folder), or that keep their
// settings elsewhere, take another lock: between those, the save over a
// file read still sees another's rename that came between its look and its
// own, by what its rename replaced (RenameOver).

#include <string>

#include "platform/kernel/LockWait.h"

// Where the lock files are kept: the folder `folder`, made (0700) when
// first needed; a folder that is not the user's own alone, or that is
// reached through a folder or link another may change, is not used
// (OwnFolder.h). The files killed copies left there are removed now,
// each under its lock, taken without a wait (one a living copy holds
// stays).
// Empty, as a process starts, keeps none: names are then renamed over
// unlocked, as on a file system with no locks.
void ZkKeepNameLocks(const std::string& folder);

class ZkNameLock {
 public:
  // Locks the name `name` in the folder open at `folder`, waiting as above.
  // Where no lock can be had (none kept, a folder for them that cannot be
  // made or is not the user's own, a file system with no locks) the caller
  // goes on without (kNoLocks).
  ZkNameLock(int folder, const std::string& name);
  // Removes the lock's file and lets the lock go.
  ~ZkNameLock();
  ZkNameLock(const ZkNameLock&) = delete;
  ZkNameLock& operator=(const ZkNameLock&) = delete;

  ZkLockOutcome Outcome() const { return m_Taking.outcome; }
  // Who kept the lock, where it was not had.
  const std::string& Holder() const { return m_Taking.holder; }
  // The lock file's name in the folder of the locks, for the tests of it.
  static std::string FileName(int folder, const std::string& name);

 private:
  int m_Locks = -1;  // the folder of the locks, while the lock is held
  int m_Fd = -1;
  std::string m_File;
  ZkLockTaking m_Taking;
};
