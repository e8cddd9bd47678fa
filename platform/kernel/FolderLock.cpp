#include "platform/kernel/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/kernel/StopSignals.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether a stop signal came: the signal's handler
// may run on any thread, so the wait cannot count on being woken by it.
constexpr auto kStopCheckInterval = std::chrono::milliseconds(20);

// When a wait of this process first saw a stop signal (0: none has).
std::atomic<int64_t> g_stopSeenAt{0};

int64_t Now() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count(); }

// The moment the waits of this process give up, once a stop signal came;
// the largest value while none has.
int64_t GiveUpAt(uint32_t graceMs) {
  if (!ZkStopSignalled()) return INT64_MAX;
  int64_t seen = 0;
  const int64_t now = Now();
  if (g_stopSeenAt.compare_exchange_strong(seen, now)) seen = now;
  return seen + graceMs;
}

bool LockAndRetry(int fd, int how) {
  int locked;
  do {
    locked = ::flock(fd, how);
  } while (locked != 0 && errno == EINTR);
  return locked == 0;
}

// A blocking flock, made on a thread of its own, which a waiter may leave
// to it: the kernel restarts a flock interrupted by a signal whose handler
// asks for that (as the stop signals' does), so only a wait beside it can
// end early. A lock it takes after its waiter left is let go at once.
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
    if (left) ::close(fd);
    done.notify_one();
  }
};

}  // namespace

ZkFolderLock::ZkFolderLock(const std::string& folder, const std::string& lockFileName, uint32_t graceAfterStopMs) {
  const std::string path = folder + "/" + lockFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd >= 0) Take(fd, graceAfterStopMs);
}

ZkFolderLock::ZkFolderLock(int folder, uint32_t graceAfterStopMs) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) Take(fd, graceAfterStopMs);
}

void ZkFolderLock::Take(int fd, uint32_t graceAfterStopMs) {
  if (LockAndRetry(fd, LOCK_EX | LOCK_NB)) {
    m_Fd = fd;
    m_Outcome = ZkLockOutcome::kHeld;
    return;
  }
  const int refusal = errno;
  m_Waited = refusal == EWOULDBLOCK;
  if (refusal != EWOULDBLOCK || Now() >= GiveUpAt(graceAfterStopMs)) {
    if (refusal == EWOULDBLOCK) m_Outcome = ZkLockOutcome::kGaveUp;
    ::close(fd);
    return;
  }
  auto taker = std::make_shared<LockTaker>(fd);
  try {
    std::thread([taker] { taker->Run(); }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the wait cannot end early.
    taker->Run();
  }
  std::unique_lock<std::mutex> hold(taker->mutex);
  while (!taker->finished && Now() < GiveUpAt(graceAfterStopMs)) taker->done.wait_for(hold, kStopCheckInterval);
  if (!taker->finished) {
    // The taker closes the descriptor once the holder lets go.
    taker->left = true;
    m_Outcome = ZkLockOutcome::kGaveUp;
    return;
  }
  if (!taker->locked) {
    ::close(fd);
    return;
  }
  m_Fd = fd;
  m_Outcome = ZkLockOutcome::kHeld;
}

// Closing the descriptor drops the lock.
ZkFolderLock::~ZkFolderLock() {
  if (m_Fd >= 0) ::close(m_Fd);
}
