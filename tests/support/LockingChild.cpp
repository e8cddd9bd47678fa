#include "tests/support/LockingChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"

namespace {

// How often the child looks at the kernel's list of locks.
constexpr int kLockListPollMilliseconds = 2;

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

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
  m_Pid = ::fork();
  if (m_Pid == 0) {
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
    // _exit: the test's own state (its files, its output) stays the test's.
    ::_exit(body(heldUntilWaited) ? 0 : 1);
  }
  ::close(held[1]);
  ::close(going[0]);
  m_Going = going[1];
  // The child's word that it holds the lock, or its end.
  char word = 0;
  while (m_Pid > 0 && ::read(held[0], &word, 1) < 0 && errno == EINTR) {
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
  int status = 0;
  pid_t ended;
  do {
    ended = ::waitpid(m_Pid, &status, 0);
  } while (ended < 0 && errno == EINTR);
  m_Pid = -1;
  return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

ZcNameLocksKept::ZcNameLocksKept() { ZkKeepNameLocks(Path()); }

ZcNameLocksKept::~ZcNameLocksKept() { ZkKeepNameLocks(std::string()); }

ZcStoppedLockHolder::ZcStoppedLockHolder(const std::function<void(const Stop&)>& take) {
  m_Pid = ::fork();
  if (m_Pid == 0) {
    take([] { ::raise(SIGSTOP); });
    // _exit: the test's own state stays the test's.
    ::_exit(0);
  }
  if (m_Pid < 0) return;
  const pid_t holder = m_Pid;
  m_Watch = ::fork();
  if (m_Watch == 0) {
    // Ended by the test as the holder goes; else it ends the holder.
    static_cast<void>(::poll(nullptr, 0, static_cast<int>(ZhScaledMs(kZhGiveUpMs))));
    ::kill(holder, SIGKILL);
    ::_exit(0);
  }
  m_Stopped = ZhWaitFor([this] { return ZcChildStopped(m_Pid) || ZcChildEnded(m_Pid); }) && ZcChildStopped(m_Pid);
}

ZcStoppedLockHolder::~ZcStoppedLockHolder() {
  for (const pid_t child : {m_Watch, m_Pid}) {
    if (child <= 0) continue;
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // A wait that gave up left its thread asking for the locks: it takes
  // them and lets them go as the holder ends, before a later test locks or
  // looks at this process's waits.
  static_cast<void>(ZhWaitFor([] { return ZkWaitsLeftToTheirThreads() == 0; }));
}

std::string ZcStoppedLockHolder::Name() const {
  std::ifstream comm("/proc/" + std::to_string(m_Pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}
