#pragma once
// Another copy of the program for the tests of a lock that copies take: a
// child process forked from the test's, which takes the lock, lets the test
// go on, and holds the lock until the test's process waits for it
// (ZcWaitsForALock), however long that takes; then it
// does its work, still holding the lock, and ends. A lock that gives up
// waiting, or that was never taken, leaves the child waiting until Finish.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/LockWait.h"
#include "tests/support/TestSupport.h"

class ZcLockingChild {
 public:
  // Until the test waits: called in the child while it holds the lock,
  // returns true once the test's process waits for a lock, false when the
  // test called Finish first.
  using HeldUntilWaited = std::function<bool()>;
  // Forks; the child runs `body`, which takes the lock, calls its argument
  // and, when that answers true, does its work; what `body` answers is the
  // child's success. Returns once the child called its argument (or ended).
  explicit ZcLockingChild(const std::function<bool(const HeldUntilWaited&)>& body);
  ~ZcLockingChild();
  ZcLockingChild(const ZcLockingChild&) = delete;
  ZcLockingChild& operator=(const ZcLockingChild&) = delete;

  // Tells the child that the test goes on and waits for its end: true when
  // it saw the test's process wait for a lock and its body succeeded.
  bool Finish();

 private:
  pid_t m_Pid = -1;
  int m_Going = -1;  // the test's end of the pipe the child watches
};

// The limit of the waits for a lock (ZkSetLockWaitMs) made `ms` while the
// object lives, so that a test of a refusal does not wait out the 5 s.
class ZcLockWaitLimit {
 public:
  explicit ZcLockWaitLimit(uint32_t ms) : m_Previous(ZkSetLockWaitMs(ms)) {}
  ~ZcLockWaitLimit() { ZkSetLockWaitMs(m_Previous); }
  ZcLockWaitLimit(const ZcLockWaitLimit&) = delete;
  ZcLockWaitLimit& operator=(const ZcLockWaitLimit&) = delete;

 private:
  uint32_t m_Previous;
};

// A lock's outcome in words, for a test's expectations.
const char* ZcLockOutcomeName(ZkLockOutcome outcome);

// Counts the waits for a lock of this test program's process, and of every
// child forked from it (another copy), where each of them can see them: a
// page of memory they share, and the watch of the waits (ZkWatchLockWaits).
// Made once, by the tests' main, before any test forks.
void ZcCountLockWaits();

// Whether the process `pid`, this one or a child forked from it, waits for
// a lock another holds (a wait of the program's, which looks for the lock
// again and again: ZcCountLockWaits), or one the kernel lists among a
// lock's waiters (a blocking flock, fcntl or a lease: "->" in /proc/locks).
bool ZcWaitsForALock(pid_t pid);

// Whether the process `pid` has the file `path` open: for a program started
// anew (whose waits no count of this process sees), that it is inside its
// wait for the lock of that file, while another holds it.
bool ZcHasOpen(pid_t pid, const std::string& path);

// The locks of the renames over a name (NameLock.h) kept in a folder of
// their own ("locks" in a temporary folder, made at the first lock) while
// the object lives, as the program keeps them beside its settings; a child
// forked meanwhile (another copy) takes the same locks.
class ZcNameLocksKept {
 public:
  ZcNameLocksKept();
  // Kept in a folder that `who` passes through, for a test of what that
  // user may do with them (ZcTempFolder of a ZcReachableBy).
  explicit ZcNameLocksKept(const ZcReachableBy& who);
  ~ZcNameLocksKept();
  ZcNameLocksKept(const ZcNameLocksKept&) = delete;
  ZcNameLocksKept& operator=(const ZcNameLocksKept&) = delete;
  std::string Path() const { return m_Folder.File("locks"); }

 private:
  ZcTempFolder m_Folder;
};

// Another copy of the program of this user, stopped (SIGSTOP) while it
// holds locks, as a copy stopped by Ctrl+Z just after its rename: a child
// forked from the test's, which runs `take` (given the call that stops it,
// which `take` makes while its locks are held) and stays stopped. It is
// killed as the object goes, or by a watch of its own (another child, not
// a thread: a child forked later, another copy, must find no thread of
// this process in the middle of a call) once the waits' limit has passed
// (kZhGiveUpMs, scaled), so that a wait for it that is not bounded ends in
// a failure, not in a test that never ends, or at once where the test's
// process ends first (killed), so that no holder outlives its test. The
// watch ends with the holder.
class ZcStoppedLockHolder {
 public:
  using Stop = std::function<void()>;
  explicit ZcStoppedLockHolder(const std::function<void(const Stop&)>& take);
  ~ZcStoppedLockHolder();
  ZcStoppedLockHolder(const ZcStoppedLockHolder&) = delete;
  ZcStoppedLockHolder& operator=(const ZcStoppedLockHolder&) = delete;

  // Whether it stopped holding its locks (false: it ended first).
  bool Stopped() const { return m_Stopped; }
  pid_t Pid() const { return m_Pid; }
  // Its watch's process.
  pid_t WatchPid() const { return m_Watch; }
  // Its name, as the kernel gives it (/proc/PID/comm).
  std::string Name() const;

 private:
  pid_t m_Pid = -1;
  pid_t m_Watch = -1;  // the child that kills it once the limit has passed
  int m_Holder = -1;  // descriptors of the two processes (pidfd)
  int m_WatchDescriptor = -1;
  bool m_Stopped = false;
};
