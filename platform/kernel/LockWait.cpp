#include "platform/kernel/LockWait.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/kernel/StopSignals.h"
#include "platform/win32/WinErrors.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<uint32_t> g_waitMs{kZkLockWaitMs};
std::atomic<uint32_t> g_leftWaits{0};
thread_local ZkAnsweringLockWaits* t_answering = nullptr;
thread_local std::string t_lastHolder;

int64_t Now() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count(); }

// The moment the waits of this process give up, once a stop signal came;
// the largest value while none has.
int64_t GiveUpAt(uint32_t graceMs) {
  const int64_t seen = ZkStopFirstSeenMs(Now());
  return seen == 0 ? INT64_MAX : seen + graceMs;
}

bool LockAndRetry(int fd, int how) {
  int locked;
  do {
    locked = ::flock(fd, how);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// The blocking flock, made on a thread of its own (LockWait.h).
struct LockTaker {
  explicit LockTaker(int descriptor) : fd(descriptor) {}
  std::mutex mutex;
  std::condition_variable done;
  int fd;
  bool finished = false;
  bool locked = false;
  bool left = false;

  void Run() {
    const bool taken = LockAndRetry(fd, LOCK_EX);
    const std::lock_guard<std::mutex> hold(mutex);
    finished = true;
    locked = taken;
    if (left) {
      ::close(fd);
      --g_leftWaits;
    }
    done.notify_one();
  }
};

// Why a wait ends before the taker is done, at this look; kHeld while it
// goes on.
ZkLockOutcome EndNow(uint32_t graceMs, bool limited, int64_t deadline) {
  const int64_t now = Now();
  if (now >= GiveUpAt(graceMs)) return ZkLockOutcome::kGaveUp;
  if (limited && now >= deadline) return ZkLockOutcome::kBusy;
  return ZkLockOutcome::kHeld;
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

ZkLockTaking ZkTakeLock(int fd, bool bounded, uint32_t graceAfterStopMs) {
  ZkLockTaking taking;
  if (LockAndRetry(fd, LOCK_EX | LOCK_NB)) {
    taking.outcome = ZkLockOutcome::kHeld;
    return taking;
  }
  if (errno != EWOULDBLOCK) {
    ::close(fd);
    return taking;
  }
  taking.waited = true;
  struct stat file {};
  static_cast<void>(::fstat(fd, &file));
  ZkAnsweringLockWaits* answering = ZkAnsweringLockWaits::Current();
  const bool limited = bounded || answering != nullptr;
  const int64_t deadline = Now() + ZkLockWaitMs();
  ZkLockOutcome end = EndNow(graceAfterStopMs, limited, deadline);
  if (end != ZkLockOutcome::kHeld) {
    taking.outcome = end;
    taking.holder = t_lastHolder = ZkLockHolder(file.st_dev, file.st_ino);
    ::close(fd);
    return taking;
  }
  auto taker = std::make_shared<LockTaker>(fd);
  try {
    std::thread([taker] { taker->Run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the wait cannot end early.
    taker->Run();
  }
  std::unique_lock<std::mutex> hold(taker->mutex);
  while (!taker->finished) {
    end = EndNow(graceAfterStopMs, limited, deadline);
    if (end != ZkLockOutcome::kHeld) break;
    if (answering != nullptr) {
      // The window answers with the mutex let go: what it does may take
      // a while, and the taker may finish meanwhile.
      hold.unlock();
      const bool cancelled = answering->Meanwhile();
      hold.lock();
      if (cancelled) {
        end = ZkLockOutcome::kCancelled;
        break;
      }
      if (taker->finished) break;
    }
    taker->done.wait_for(hold, std::chrono::milliseconds(kZkLockLookMs));
  }
  if (end != ZkLockOutcome::kHeld) {
    taking.outcome = end;
    if (taker->finished) {
      // Taken as the wait ended: let go at once.
      ::close(fd);
    } else {
      // The taker closes the descriptor once the holder lets go.
      taker->left = true;
      ++g_leftWaits;
    }
    hold.unlock();
    taking.holder = t_lastHolder = ZkLockHolder(file.st_dev, file.st_ino);
    return taking;
  }
  if (!taker->locked) {
    ::close(fd);
    return taking;
  }
  taking.outcome = ZkLockOutcome::kHeld;
  return taking;
}

uint32_t ZkWaitsLeftToTheirThreads() { return g_leftWaits; }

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
