#include "platform/kernel/CopyLease.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/kernel/CopyRecordFile.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr int64_t kNsPerMs = 1000000;

std::atomic<uint64_t> g_lapses{0};

uint32_t RenewMs() {
  const uint32_t set = ZkLeaseTimesInForce().renewMs.load();
  return set != 0 ? set : kLeaseRenewMs;
}

uint32_t LeaseMs() {
  const uint32_t set = ZkLeaseTimesInForce().leaseMs.load();
  return set != 0 ? set : kLeaseMs;
}

uint32_t SlackMs() {
  const uint32_t set = ZkLeaseTimesInForce().slackMs.load();
  return set != 0 ? set : kShareClockSlackMs;
}

// The time the file open at `fd` was last written, as its file system says
// it now (statx, made to ask afresh: a FUSE node and a network file
// system's client keep the times they cached): nanoseconds of the clock
// of whatever keeps the file. False where it cannot be had.
bool FreshModified(int fd, int64_t& ns) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_MTIME, &info) == 0 &&
      (info.stx_mask & STATX_MTIME) != 0) {
    ns = static_cast<int64_t>(info.stx_mtime.tv_sec) * 1000000000 + info.stx_mtime.tv_nsec;
    return true;
  }
  // A kernel without statx: what fstat gives.
  struct stat old {};
  if (errno != ENOSYS || ::fstat(fd, &old) != 0) return false;
  ns = static_cast<int64_t>(old.st_mtim.tv_sec) * 1000000000 + old.st_mtim.tv_nsec;
  return true;
}

// Writes the byte `byte` at the start of the file open at `fd` (what it
// holds there already), flushes it and reads the time its file system gave
// that write: the share's clock, through the share's own stamp. Direct
// calls, not the installed file calls (Files.h): a renewal runs on a
// thread of its own, beside whatever a test's calls wait for.
bool Stamped(int fd, char byte, int64_t& ns) {
  return ::pwrite(fd, &byte, 1, 0) == 1 && ::fdatasync(fd) == 0 && FreshModified(fd, ns);
}

// The renewal of this copy's lease: the record it follows, and what its
// renewals found.
struct Renewal {
  std::mutex mutex;
  std::condition_variable wake;
  int fd = -1;          // its own descriptor of the record followed
  uint64_t serial = 0;  // counts the records followed
  int64_t renewed = 0;  // the share's time of the last renewal (or of the record's making); 0 none known
  Steady::time_point renewedHere;  // this machine's time of it
  bool lapsed = false;             // the lease lapsed since the record was followed
  bool thread = false;             // a renewing thread runs in this process
};

// What a renewal of the record at serial `serial` found (with the mutex
// held): done at the share's time `at`, or not done.
void Noted(Renewal& renewal, uint64_t serial, bool done, int64_t at) {
  if (serial != renewal.serial) return;  // another record meanwhile
  const Steady::time_point here = Steady::now();
  // A renewal later than the lease after the one before, as the share
  // tells time (whatever held the copy: a machine suspended, which this
  // machine's clock does not count, a process stopped, a share that did
  // not answer, the share's own clock put forward); or, while renewals
  // fail (the share gone), none done for as long as the lease by this
  // machine's clock: a sweep may have taken the copy for ended meanwhile.
  const bool late = done ? renewal.renewed != 0 && at - renewal.renewed > static_cast<int64_t>(LeaseMs()) * kNsPerMs
                         : here - renewal.renewedHere > std::chrono::milliseconds(LeaseMs());
  if (late && !renewal.lapsed) {
    renewal.lapsed = true;
    g_lapses.fetch_add(1);
  }
  if (done) {
    renewal.renewed = std::max(renewal.renewed, at);
    renewal.renewedHere = here;
  }
}

// Renews the record followed, with the mutex held by `hold` (let go while
// the share is written to, so that no other thread waits on the share).
void RenewHeld(Renewal& renewal, std::unique_lock<std::mutex>& hold) {
  if (renewal.fd < 0) return;
  const uint64_t serial = renewal.serial;
  const int own = ::fcntl(renewal.fd, F_DUPFD_CLOEXEC, 0);
  hold.unlock();
  int64_t at = 0;
  // A record begins with its process line, whose first byte is '#'.
  const bool done = own >= 0 && Stamped(own, '#', at);
  if (own >= 0) ::close(own);
  hold.lock();
  Noted(renewal, serial, done, at);
}

Renewal& TheRenewal();

void LockRenewal() { TheRenewal().mutex.lock(); }
void UnlockRenewal() { TheRenewal().mutex.unlock(); }
// A forked child is another copy: no thread renews there, and its parent's
// record is not its own (its copy of the descriptor goes; the lock stays
// its parent's). Its mutex and condition are made anew: its parent's
// thread may have been waiting on them.
void RenewalInAChild() {
  Renewal& renewal = TheRenewal();
  if (renewal.fd >= 0) ::close(renewal.fd);
  renewal.fd = -1;
  renewal.renewed = 0;
  renewal.lapsed = false;
  renewal.thread = false;
  new (&renewal.mutex) std::mutex;
  new (&renewal.wake) std::condition_variable;
}

Renewal& TheRenewal() {
  // Never destroyed: its thread may still run as the process ends.
  static Renewal* const renewal = new Renewal;
  static const bool forks = ::pthread_atfork(&LockRenewal, &UnlockRenewal, &RenewalInAChild) == 0;
  static_cast<void>(forks);
  return *renewal;
}

void RenewEvery(Renewal* renewal) {
  // Named, for those that fork beside it: its fork handlers keep it whole
  // across a fork (a test's copies of the program are forked so).
  ::pthread_setname_np(::pthread_self(), "zk-lease");
  std::unique_lock<std::mutex> hold(renewal->mutex);
  for (;;) {
    renewal->wake.wait_for(hold, std::chrono::milliseconds(RenewMs()));
    RenewHeld(*renewal, hold);
  }
}

}  // namespace

uint64_t ZkLeaseLapses() { return g_lapses.load(); }

ZkLeaseTimes& ZkLeaseTimesInForce() {
  static ZkLeaseTimes times;
  return times;
}

namespace zk_write {

uint32_t LeaseToKeep() { return LeaseMs(); }

bool ShareClock::Now(int64_t& ns) {
  if (!m_Asked) {
    m_Asked = true;
    const std::string path = m_Record + "-clock." + ThisMachine();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat info {};
    m_Had = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Stamped(fd, 'c', m_Now);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.c_str());
    }
  }
  ns = m_Now;
  return m_Had;
}

LeaseSeen LeaseOf(int fd, uint32_t leaseMs, ShareClock& clock, uint64_t* leftMs) {
  if (leftMs != nullptr) *leftMs = 0;
  if (leaseMs == 0) return LeaseSeen::kNone;
  // The share's time first, the record's after it: a renewal between the
  // two makes the record look newer, never older.
  int64_t now = 0, renewed = 0;
  if (!clock.Now(now) || !FreshModified(fd, renewed)) return LeaseSeen::kRunning;
  const int64_t past = now - renewed;
  const int64_t limit = (static_cast<int64_t>(leaseMs) + SlackMs()) * kNsPerMs;
  if (past > limit) return LeaseSeen::kRunOut;
  if (leftMs != nullptr) *leftMs = static_cast<uint64_t>((limit - past) / kNsPerMs + 1);
  return LeaseSeen::kRunning;
}

void FollowRecord(int fd) {
  int64_t at = 0;
  const bool stamped = fd >= 0 && FreshModified(fd, at);
  const int own = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  Renewal& renewal = TheRenewal();
  const std::lock_guard<std::mutex> hold(renewal.mutex);
  if (renewal.fd >= 0) ::close(renewal.fd);
  renewal.fd = own;
  ++renewal.serial;
  renewal.renewed = stamped ? at : 0;
  renewal.renewedHere = Steady::now();
  renewal.lapsed = false;
  if (own < 0 || renewal.thread) return;
  try {
    std::thread(&RenewEvery, &renewal).detach();
    renewal.thread = true;
  } catch (const std::system_error&) {
    // No thread to spare: the lease is renewed as the record changes
    // (LeaseKept), and a lapse found there.
  }
}

bool LeaseKept() {
  Renewal& renewal = TheRenewal();
  std::unique_lock<std::mutex> hold(renewal.mutex);
  if (renewal.fd < 0) return true;
  RenewHeld(renewal, hold);
  return !renewal.lapsed;
}

}  // namespace zk_write
