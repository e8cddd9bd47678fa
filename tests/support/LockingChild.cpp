#include "tests/support/LockingChild.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <utility>

#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessGroups.h"

namespace {

// How often the child looks whether the test's process waits.
constexpr int kLockListPollMilliseconds = 2;

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The waits for a lock under way in the processes of the test program, in
// memory they all share (ZcCountLockWaits): each slot a process's id (high
// half) and how many waits of its are under way (low half), changed in one
// step. A process takes a slot of none's waits for its first, and leaves it
// as its last ends, for any other to take; so is the slot of a process
// that is gone (a copy killed while it waited).
constexpr size_t kWaitSlots = 64;

// errno as it was, put back as the object goes.
class ErrnoKept {
 public:
  ErrnoKept() : m_Errno(errno) {}
  ~ErrnoKept() { errno = m_Errno; }
  ErrnoKept(const ErrnoKept&) = delete;
  ErrnoKept& operator=(const ErrnoKept&) = delete;

 private:
  const int m_Errno;
};
std::atomic<uint64_t>* g_waitSlots = nullptr;

constexpr uint64_t SlotOf(pid_t pid, uint32_t waits) { return static_cast<uint64_t>(pid) << 32 | waits; }
pid_t PidIn(uint64_t slot) { return static_cast<pid_t>(slot >> 32); }
uint32_t WaitsIn(uint64_t slot) { return static_cast<uint32_t>(slot); }

void CountWait(bool waiting) {
  if (g_waitSlots == nullptr) return;
  // The wait's own errno is the wait's.
  const ErrnoKept kept;
  const pid_t self = ::getpid();
  // A slot of this process's: one more wait, or one fewer.
  for (size_t at = 0; at < kWaitSlots; ++at) {
    uint64_t slot = g_waitSlots[at].load();
    while (PidIn(slot) == self && WaitsIn(slot) > 0) {
      const uint64_t changed = waiting ? slot + 1 : slot - 1;
      if (g_waitSlots[at].compare_exchange_weak(slot, changed)) return;
    }
  }
  if (!waiting) return;
  // Its first: a slot of none's waits.
  const auto free = [](uint64_t slot) {
    return WaitsIn(slot) == 0 || (::kill(PidIn(slot), 0) != 0 && errno == ESRCH);
  };
  for (size_t at = 0; at < kWaitSlots; ++at) {
    uint64_t slot = g_waitSlots[at].load();
    while (free(slot)) {
      if (g_waitSlots[at].compare_exchange_weak(slot, SlotOf(self, 1))) return;
    }
  }
}

// Whether a wait of `pid`'s is counted under way.
bool CountedWaiting(pid_t pid) {
  if (g_waitSlots == nullptr) return false;
  for (size_t at = 0; at < kWaitSlots; ++at) {
    const uint64_t slot = g_waitSlots[at].load();
    if (PidIn(slot) == pid && WaitsIn(slot) > 0) return true;
  }
  return false;
}

}  // namespace

void ZcCountLockWaits() {
  if (g_waitSlots != nullptr) return;
  static_assert(std::atomic<uint64_t>::is_always_lock_free, "a count shared between processes");
  void* page = ::mmap(nullptr, kWaitSlots * sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  g_waitSlots = static_cast<std::atomic<uint64_t>*>(page);
  for (size_t at = 0; at < kWaitSlots; ++at) new (&g_waitSlots[at]) std::atomic<uint64_t>(0);
  ZkWatchLockWaits(&CountWait);
}

bool ZcHasOpen(pid_t pid, const std::string& path) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return false;
  bool open = false;
  while (const dirent* entry = ::readdir(listing)) {
    char target[PATH_MAX];
    const std::string link = folder + "/" + entry->d_name;
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length > 0 && path == std::string(target, static_cast<size_t>(length))) open = true;
  }
  ::closedir(listing);
  return open;
}

const char* ZcLockOutcomeName(ZkLockOutcome outcome) {
  switch (outcome) {
    case ZkLockOutcome::kHeld: return "held";
    case ZkLockOutcome::kNoLocks: return "no locks";
    case ZkLockOutcome::kGaveUp: return "gave up";
    case ZkLockOutcome::kBusy: return "busy";
    case ZkLockOutcome::kCancelled: return "cancelled";
  }
  return "?";
}

bool ZcWaitsForALock(pid_t pid) {
  if (CountedWaiting(pid)) return true;
  // A waiter's line: "7: -> FLOCK  ADVISORY  WRITE 1234 fe:00:1093 0 EOF".
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, arrow, kind, mode, access;
    pid_t waiter = 0;
    if (fields >> number >> arrow >> kind >> mode >> access >> waiter && arrow == "->" && waiter == pid) return true;
  }
  return false;
}

ZcLockingChild::ZcLockingChild(const std::function<bool(const HeldUntilWaited&)>& body) {
  int held[2];
  int going[2];
  if (::pipe2(held, O_CLOEXEC) != 0) return;
  if (::pipe2(going, O_CLOEXEC) != 0) {
    ::close(held[0]);
    ::close(held[1]);
    return;
  }
  const pid_t test = ::getpid();
  std::string refused;
  // It ends by _exit: the test's own state (its files, its output) stays
  // the test's.
  m_Pid = ZhForkAlone(
      [&] {
        ::close(held[0]);
        ::close(going[1]);
        const HeldUntilWaited heldUntilWaited = [&]() {
          if (::write(held[1], "h", 1) != 1) return false;
          ::close(held[1]);
          for (;;) {
            if (ZcWaitsForALock(test)) return true;
            pollfd finish{going[0], POLLIN, 0};
            if (::poll(&finish, 1, kLockListPollMilliseconds) != 0) return false;
          }
        };
        return body(heldUntilWaited) ? 0 : 1;
      },
      refused);
  ::close(held[1]);
  ::close(going[0]);
  m_Going = going[1];
  // The child's word that it holds the lock, or its end, within the waits'
  // limit.
  for (const ZhDeadline limit; m_Pid > 0 && !limit.Passed();) {
    pollfd word{held[0], POLLIN, 0};
    if (::poll(&word, 1, 100) > 0) break;
  }
  ::close(held[0]);
}

ZcLockingChild::~ZcLockingChild() {
  if (m_Pid > 0) static_cast<void>(Finish());
  CloseIfOpen(m_Going);
}

bool ZcLockingChild::Finish() {
  CloseIfOpen(m_Going);
  if (m_Pid <= 0) return false;
  const std::optional<int> status = ZhWaitForChild(m_Pid, "a child that holds a lock for its test");
  m_Pid = -1;
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

ZcNameLocksKept::ZcNameLocksKept() { ZkKeepNameLocks(Path()); }

ZcNameLocksKept::ZcNameLocksKept(const ZcReachableBy& who) : m_Folder(who) { ZkKeepNameLocks(Path()); }

ZcNameLocksKept::~ZcNameLocksKept() { ZkKeepNameLocks(std::string()); }

ZcStoppedLockHolder::ZcStoppedLockHolder(const std::function<void(const Stop&)>& take) {
  // The holder and its watch are a process group of their own
  // (ZcOwnProcessGroup): continued by the orphaning of the test's group,
  // the holder would run on to its end and let its locks go in the middle
  // of a test.
  // It ends by _exit: the test's own state stays the test's.
  std::string refused;
  m_Pid = ZhForkAlone(
      [&] {
        ZcOwnProcessGroup(0);
        take([] { ::raise(SIGSTOP); });
        return 0;
      },
      refused);
  ZcOwnProcessGroup(m_Pid);
  if (m_Pid < 0) return;
  m_Holder = ZcProcessDescriptor(m_Pid);
  // The test's process, seen by the watch: a test ended by its watchdog,
  // by ctest's limit or by a kill ends its holder too, whichever thread
  // made it (a parent's death signal follows the thread that forked,
  // which may end long before its test does).
  int test = ZcProcessDescriptor(::getpid());
  const pid_t holder = m_Pid;
  m_Watch = ::fork();
  if (m_Watch == 0) {
    ::setpgid(0, holder);
    // Until the holder has ended (the test ended it, or whatever reaped it
    // did), the test has ended, or the limit has passed: the holder is
    // killed through its descriptor, never by a number another process
    // may have taken by then.
    // (Without descriptors, a kernel before 5.3: by its number, at the
    // limit.)
    pollfd ends[2] = {{m_Holder, POLLIN, 0}, {test, POLLIN, 0}};
    static_cast<void>(::poll(ends, 2, static_cast<int>(ZhScaledMs(kZhGiveUpMs))));
    if (m_Holder >= 0) {
      ZcSignalThrough(m_Holder, SIGKILL);
    } else {
      ::kill(holder, SIGKILL);
    }
    ::_exit(0);
  }
  CloseIfOpen(test);
  if (m_Watch > 0) {
    ::setpgid(m_Watch, holder);
    m_WatchDescriptor = ZcProcessDescriptor(m_Watch);
  }
  m_Stopped = ZhWaitFor([this] { return ZcChildStopped(m_Pid) || ZcChildEnded(m_Pid); }) && ZcChildStopped(m_Pid);
}

ZcStoppedLockHolder::~ZcStoppedLockHolder() {
  // Through their descriptors: a child reaped by another wait of the test
  // (for any child) may have left its number to another process.
  const std::pair<pid_t, int> children[] = {{m_Watch, m_WatchDescriptor}, {m_Pid, m_Holder}};
  for (const auto& [child, descriptor] : children) {
    if (child <= 0) continue;
    if (descriptor >= 0) {
      ZcSignalThrough(descriptor, SIGKILL);
    } else {
      ::kill(child, SIGKILL);
    }
    ZhWaitForChild(child, "a stopped lock holder or its watch, killed");
  }
  CloseIfOpen(m_WatchDescriptor);
  CloseIfOpen(m_Holder);
}

std::string ZcStoppedLockHolder::Name() const {
  std::ifstream comm("/proc/" + std::to_string(m_Pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}
