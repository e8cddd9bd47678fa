#pragma once
// The wait for a lock (flock) that another process holds, as every lock of
// the program takes it (FolderLock.h, NameLock.h): how long it lasts, what
// the window does meanwhile, and who holds a lock that was not had.
//
// Every wait is bounded: it looks for the lock (LOCK_NB) every
// kZkLockLookMs until it has it, or ZkLockWaitMs has passed (kBusy): a
// holder holds a lock for a look and a write, and one that keeps it longer
// is stopped (Ctrl+Z, SIGSTOP) or hung, and may keep it for good. The
// waiting thread makes the looks itself, so nothing of a wait outlives it:
// no thread is left asking for the lock, nor a descriptor open for it.
//
// A wait ends on a stop signal (StopSignals.h) as everything else of a run
// does: from the first wait that sees the signal, the process waits a short
// grace more, long enough for a holder that is writing (every copy saves at
// once when a desktop logout ends them all), and then gives up (kGaveUp).
// Later waits of the process give up at once once the grace is over.
//
// A wait of a step the user waits for answers: while a ZkAnsweringLockWaits
// lives on a thread (the program's, under a step's report), every wait of
// that thread calls its `meanwhile` between its looks, which pumps the
// window messages (the window draws and hears Cancel, a lost display, a
// stop signal) and ends the wait at once when it answers true
// (kCancelled). So a holder that never lets go makes the step say so
// within seconds, the window answering all along.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

enum class ZkLockOutcome : uint8_t {
  kHeld,       // the lock is held
  kNoLocks,    // there is no lock to take: no file for it, or its file system has no locks
  kGaveUp,     // a stop signal came, and the holder kept the lock through the grace
  kBusy,       // the holder kept the lock for as long as a wait may last
  kCancelled,  // the user cancelled while the wait answered (ZkAnsweringLockWaits)
};

// How long, after a stop signal, a process still waits for a lock.
inline constexpr uint32_t kZkLockGraceAfterStopMs = 2000;
// How long a wait lasts: a holder holds a lock for a look and a write
// (milliseconds, seconds on a slow share); one that keeps it longer is
// stopped or hung.
inline constexpr uint32_t kZkLockWaitMs = 5000;
// How often a wait looks for the lock and whether to end (a stop signal,
// the limit), and calls the `meanwhile` of an answering wait.
inline constexpr uint32_t kZkLockLookMs = 20;

// The limit of waits: kZkLockWaitMs, unless a test sets another, so that a
// test of a refusal does not wait it out. ZkSetLockWaitMs returns the limit
// it replaces.
uint32_t ZkLockWaitMs();
uint32_t ZkSetLockWaitMs(uint32_t waitMs);

// While it lives, every wait of this thread for a lock answers (see
// above): `meanwhile` is called between its looks, and its true ends the
// wait as cancelled. A wait that starts inside `meanwhile` (a message it
// dispatched) calls nothing. The innermost one of a thread holds.
class ZkAnsweringLockWaits {
 public:
  explicit ZkAnsweringLockWaits(std::function<bool()> meanwhile);
  ~ZkAnsweringLockWaits();
  ZkAnsweringLockWaits(const ZkAnsweringLockWaits&) = delete;
  ZkAnsweringLockWaits& operator=(const ZkAnsweringLockWaits&) = delete;

  // The innermost of this thread, or null.
  static ZkAnsweringLockWaits* Current();
  // Calls `meanwhile`, once at a time: true when it asked to end the wait.
  bool Meanwhile();

 private:
  std::function<bool()> m_Meanwhile;
  ZkAnsweringLockWaits* m_Outer;
  bool m_Inside = false;
};

// What a wait for a lock came to.
struct ZkLockTaking {
  ZkLockOutcome outcome = ZkLockOutcome::kNoLocks;
  // Another process held the lock as it was asked for: what the caller
  // looked at before may have changed while it waited.
  bool waited = false;
  // Who held it where the lock was not had (kBusy, kGaveUp, kCancelled):
  // "process 1234 (pellorysafe)", as ZkLockHolder names it.
  std::string holder;
};

// Why a step that must not go on without its lock stops, as a Win32 code:
// ERROR_LOCK_VIOLATION where another kept it (kBusy), ERROR_CANCELLED
// where the wait was cancelled or ended by a stop signal (kCancelled,
// kGaveUp); 0 where it is held, or there is none to take (kNoLocks).
uint32_t ZkLockRefusal(ZkLockOutcome outcome);

// Whether a taking of a lock waits for another holder (above), or does not
// wait at all: a step made before the window shows, which would hold the
// start with nothing on the screen, and leaves its step for later where
// another holds the lock (kBusy at once, `waited` false).
enum class ZkLockWait : uint8_t { kBounded, kNone };

// Takes the exclusive flock of the file open at `fd`, waiting as above
// (`graceAfterStopMs` the grace), or not at all (kNone). The descriptor is
// this call's: it stays open for the caller where the lock is held
// (closing it lets the lock go), and is closed otherwise.
ZkLockTaking ZkTakeLock(int fd, uint32_t graceAfterStopMs = kZkLockGraceAfterStopMs,
                        ZkLockWait wait = ZkLockWait::kBounded);

// For the tests of what waits for a lock (another copy that holds one until
// this process waits for it): while one is set, it is called as each wait
// of the process finds the lock held and begins to look again and again
// (`waiting` true), and as that wait ends (false), on the waiting thread.
// Null sets none.
using ZkLockWaitWatch = void (*)(bool waiting);
void ZkWatchLockWaits(ZkLockWaitWatch watch);

// Who kept the lock that the last wait of this thread did not have
// (kBusy, kGaveUp, kCancelled), as ZkLockTaking::holder names it: what a
// step that failed for a lock (ERROR_LOCK_VIOLATION) says. Empty where it
// is not known.
const std::string& ZkLastLockHolder();

// Who holds a lock on the file `device` and `inode` name, as the kernel
// lists its locks (/proc/locks): "process 1234 (name)", the process's name
// as it gives it; empty where no holder is listed (it let go meanwhile, or
// the list is not there).
std::string ZkLockHolder(dev_t device, ino_t inode);
