#include "platform/kernel/LockWait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/kernel/Clock.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/WinErrors.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<uint32_t> g_waitMs{kZkLockWaitMs};
std::atomic<ZkLockWaitWatch> g_watch{nullptr};
thread_local ZkAnsweringLockWaits* t_answering = nullptr;
thread_local std::string t_lastHolder;

// When the waits of this process give up, once a stop signal came: the
// grace after the moment the first of them saw it; none while none came.
ZkDeadline GiveUpAt(uint32_t graceMs) {
  const Clock::time_point seen = ZkStopFirstSeen(Clock::now());
  if (seen == Clock::time_point()) return ZkDeadline(Clock::time_point::max());
  return ZkDeadline(seen + std::chrono::milliseconds(graceMs));
}

// One look for the lock: true where it is had; false with errno
// EWOULDBLOCK where another holds it, or another errno where it cannot be
// had at all.
bool Look(int fd) {
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// Why a wait ends now without the lock (a stop signal's grace over, or the
// wait's limit); nothing while it goes on. Both are kept on the clock
// itself (ZkDeadline), not in whole milliseconds.
std::optional<ZkLockOutcome> WhyTheWaitEndsNow(uint32_t graceMs, const ZkDeadline& limit) {
  if (GiveUpAt(graceMs).Passed()) return ZkLockOutcome::kGaveUp;
  if (limit.Passed()) return ZkLockOutcome::kBusy;
  return std::nullopt;
}

// The watch told of a wait for as long as it lives.
class Watched {
 public:
  Watched() : m_Watch(g_watch.load()) {
    if (m_Watch != nullptr) m_Watch(true);
  }
  ~Watched() {
    if (m_Watch != nullptr) m_Watch(false);
  }
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 private:
  const ZkLockWaitWatch m_Watch;
};

// Looks for the lock on `fd`, which another held at the first look, until
// the wait ends (above): kHeld once had, kNoLocks where it can no longer be
// had at all.
ZkLockOutcome LookUntilHeld(int fd, uint32_t graceMs) {
  const Watched watched;
  ZkAnsweringLockWaits* answering = ZkAnsweringLockWaits::Current();
  const ZkDeadline limit(ZkLockWaitMs());
  for (;;) {
    if (const std::optional<ZkLockOutcome> end = WhyTheWaitEndsNow(graceMs, limit)) return *end;
    // The window answers between the looks: what it does may take a while,
    // and the holder may let go meanwhile.
    if (answering != nullptr && answering->Meanwhile()) return ZkLockOutcome::kCancelled;
    std::this_thread::sleep_for(std::chrono::milliseconds(kZkLockLookMs));
    if (Look(fd)) return ZkLockOutcome::kHeld;
    if (errno != EWOULDBLOCK) return ZkLockOutcome::kNoLocks;
  }
}

}  // namespace

uint32_t ZkLockWaitMs() { return g_waitMs; }

uint32_t ZkSetLockWaitMs(uint32_t waitMs) { return g_waitMs.exchange(waitMs); }

ZkAnsweringLockWaits::ZkAnsweringLockWaits(std::function<bool()> meanwhile)
    : m_Meanwhile(std::move(meanwhile)), m_Outer(t_answering) {
  t_answering = this;
}

ZkAnsweringLockWaits::~ZkAnsweringLockWaits() { t_answering = m_Outer; }

ZkAnsweringLockWaits* ZkAnsweringLockWaits::Current() { return t_answering; }

bool ZkAnsweringLockWaits::Meanwhile() {
  if (m_Inside || !m_Meanwhile) return false;
  m_Inside = true;
  const bool end = m_Meanwhile();
  m_Inside = false;
  return end;
}

uint32_t ZkLockRefusal(ZkLockOutcome outcome) {
  switch (outcome) {
    case ZkLockOutcome::kHeld:
    case ZkLockOutcome::kNoLocks: return 0;
    case ZkLockOutcome::kBusy: return ERROR_LOCK_VIOLATION;
    case ZkLockOutcome::kGaveUp:
    case ZkLockOutcome::kCancelled: break;
  }
  return ERROR_CANCELLED;
}

ZkLockTaking ZkTakeLock(int fd, uint32_t graceAfterStopMs, ZkLockWait wait) {
  ZkLockTaking taking;
  if (Look(fd)) {
    taking.outcome = ZkLockOutcome::kHeld;
    return taking;
  }
  if (errno != EWOULDBLOCK) {
    ::close(fd);
    return taking;
  }
  taking.waited = wait == ZkLockWait::kBounded;
  taking.outcome = taking.waited ? LookUntilHeld(fd, graceAfterStopMs) : ZkLockOutcome::kBusy;
  if (taking.outcome == ZkLockOutcome::kHeld) return taking;
  if (taking.outcome != ZkLockOutcome::kNoLocks) {
    struct stat file {};
    if (::fstat(fd, &file) == 0) taking.holder = ZkLockHolder(file.st_dev, file.st_ino);
    t_lastHolder = taking.holder;
  }
  ::close(fd);
  return taking;
}

void ZkWatchLockWaits(ZkLockWaitWatch watch) { g_watch = watch; }

const std::string& ZkLastLockHolder() { return t_lastHolder; }

std::string ZkLockHolder(dev_t device, ino_t inode) {
  // A holder's line: "7: FLOCK  ADVISORY  WRITE 1234 fe:00:1093 0 EOF"; a
  // waiter's has "->" after the number. The device is the file system's
  // (major and minor, in hex), which a file system with volumes of its own
  // (btrfs) does not give a file's status: the inode alone names it there.
  std::ifstream locks("/proc/locks");
  std::string line;
  long exact = 0;
  long byInode = 0;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, where;
    long pid = 0;
    if (!(fields >> number >> kind) || kind == "->") continue;
    if (!(fields >> mode >> access >> pid >> where) || pid <= 0) continue;
    unsigned high = 0;
    unsigned low = 0;
    unsigned long long listed = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &high, &low, &listed) != 3 || listed != inode) continue;
    if (high == major(device) && low == minor(device)) {
      exact = pid;
      break;
    }
    if (byInode == 0) byInode = pid;
  }
  const long pid = exact != 0 ? exact : byInode;
  if (pid == 0) return std::string();
  std::string name;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::getline(comm, name);
  std::string holder = "process " + std::to_string(pid);
  if (!name.empty()) holder += " (" + name + ")";
  return holder;
}
