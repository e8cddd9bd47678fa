#pragma once
// An exclusive lock (flock) on a folder of the program's own (the settings
// folder, the record of write folders), held while the object lives.
// Copies of the program that run at the same time take it around reading a
// file of the folder and writing it again, so that neither writes over what
// the other wrote between its read and its write. It holds back only those
// that take it.
//
// The lock is taken on a file inside the folder, the owner's only and
// opened for writing: over NFS the kernel makes flock a lock on the whole
// file, whose exclusive form needs a descriptor open for writing; and a
// file no one else may open is a lock no one else can hold.
//
// A wait for the lock is bounded, ends on a stop signal after a short
// grace, and answers inside an answering wait (LockWait.h): a holder that
// keeps it (another copy stopped by Ctrl+Z while it held it) makes the
// caller's step fail within seconds, saying what kept it (Outcome,
// Holder); the caller never goes on without a lock that another holds.

#include <cstdint>
#include <string>

#include "platform/kernel/LockWait.h"

class ZkFolderLock;

// What the process that holds the lock of `folder`'s file `lockFileName`
// recorded in it (ZkFolderLock::Record), in `record`; false where no
// process holds it (what a holder that ended left there is no record), the
// file is missing (it is never made here) or cannot be read, or its file
// system has no locks. The lock itself is not taken: a holder is seen by a
// shared lock refused at once.
bool ZkHeldLockRecord(const std::string& folder, const std::string& lockFileName, std::string& record);

class ZkFolderLock {
 public:
  // Locks the folder at `folder` (native) through its file `lockFileName`,
  // made empty and the owner's only where it is missing and left there
  // afterwards (removing it would let two copies lock two files of one
  // name). It waits as above while another process holds the lock
  // (`graceAfterStopMs` is the grace after a stop signal): the lock goes
  // with its holder's descriptor, so a holder that ends or is killed lets
  // it go. Where the file cannot be opened for writing or its file system
  // refuses locks (an NFS mount whose lock service is not running), it
  // stays unlocked (kNoLocks) and the caller goes on without. One process
  // holds one lock of a folder at a time: a second waits for the first in
  // vain.
  // With `wait` kNone it does not wait at all: another holder makes it
  // kBusy at once.
  ZkFolderLock(const std::string& folder, const std::string& lockFileName,
               uint32_t graceAfterStopMs = kZkLockGraceAfterStopMs, ZkLockWait wait = ZkLockWait::kBounded);
  // Unlocks.
  ~ZkFolderLock();
  ZkFolderLock(const ZkFolderLock&) = delete;
  ZkFolderLock& operator=(const ZkFolderLock&) = delete;

  ZkLockOutcome Outcome() const { return m_Taking.outcome; }
  // Whether another process held the lock as it was asked for: what the
  // caller looked at before may have changed while it waited.
  bool Waited() const { return m_Taking.waited; }
  // Who kept the lock, where it was not had (LockWait.h).
  const std::string& Holder() const { return m_Taking.holder; }

  // Writes `record` as the whole content of the lock's file, for as long as
  // the lock is held (ZkHeldLockRecord reads it from another process): what
  // the holder holds the lock for, such as the place of a copy's window.
  // False where the lock is not held or the write failed.
  bool Record(const std::string& record);

 private:
  int m_Fd = -1;
  ZkLockTaking m_Taking;
};
