#pragma once
// Another copy of the program for the tests of a lock that copies take: a
// child process forked from the test's, which takes the lock, lets the test
// go on, and holds the lock until the test's process waits for it (as the
// kernel lists it among a lock's waiters), however long that takes; then it
// does its work, still holding the lock, and ends. A lock that gives up
// waiting, or that was never taken, leaves the child waiting until Finish.

#include <sys/types.h>

#include <functional>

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

// Whether the process `pid` waits for a lock (flock, fcntl or a lease) that
// another holds: the kernel lists it in /proc/locks behind "->".
bool ZcWaitsForALock(pid_t pid);
