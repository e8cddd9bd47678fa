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
//
// A wait for the lock ends on a stop signal (StopSignals.h) as everything
// else of a run does, even where the holder never lets go (stopped by
// Ctrl+Z in the middle of its save): from the first wait that sees the
// signal, the process waits a short grace more, long enough for a holder
// that is writing (every copy saves at once when a desktop logout ends them
// all), and then goes on without the lock, as where the file system has
// none. Later waits of the process give up at once once the grace is over.

#include <cstdint>
#include <string>

// How long, after a stop signal, a process still waits for a folder lock.
inline constexpr uint32_t kZkLockGraceAfterStopMs = 2000;

enum class ZkLockOutcome : uint8_t {
  kHeld,     // the lock is held
  kNoLocks,  // the file could not be opened for writing, or its file system has no locks
  kGaveUp,   // a stop signal came, and the holder kept the lock through the grace
};

class ZkFolderLock {
 public:
  // Locks the folder at `folder` (native) through its file `lockFileName`,
  // made empty and the owner's only where it is missing and left there
  // afterwards (removing it would let two copies lock two files of one
  // name). It waits for as long as another process holds the lock, unless
  // a stop signal came (see above; `graceAfterStopMs` is the grace): the
  // lock goes with its holder's descriptor, so a holder that ends or is
  // killed lets it go. Where the file cannot be opened for writing or its
  // file system refuses locks (an NFS mount whose lock service is not
  // running), it stays unlocked and the caller goes on without. One
  // process holds one lock of a folder at a time: a second would wait for
  // the first for ever.
  ZkFolderLock(const std::string& folder, const std::string& lockFileName,
               uint32_t graceAfterStopMs = kZkLockGraceAfterStopMs);
  // Locks the folder open at `folder` itself, through a description of its
  // own, waiting as above: for a step short enough that no file need be
  // left in a folder of the user's (the look at a name and the rename that
  // replaces what is there, WritePlace.h). Where the folder cannot be
  // opened for reading (a bare handle of a folder the process may not
  // list), or its file system refuses the lock (NFS makes flock a lock on
  // the whole file, whose exclusive form needs a file open for writing,
  // which a folder never is), it stays unlocked.
  explicit ZkFolderLock(int folder, uint32_t graceAfterStopMs = kZkLockGraceAfterStopMs);
  // Unlocks.
  ~ZkFolderLock();
  ZkFolderLock(const ZkFolderLock&) = delete;
  ZkFolderLock& operator=(const ZkFolderLock&) = delete;

  ZkLockOutcome Outcome() const { return m_Outcome; }
  // Whether another process held the lock as it was asked for: what the
  // caller looked at before may have changed while it waited.
  bool Waited() const { return m_Waited; }

 private:
  // Takes the lock through `fd`, which it owns from then on (see above).
  void Take(int fd, uint32_t graceAfterStopMs);

  int m_Fd = -1;
  bool m_Waited = false;
  ZkLockOutcome m_Outcome = ZkLockOutcome::kNoLocks;
};
