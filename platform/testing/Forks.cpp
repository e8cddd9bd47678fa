#include "platform/testing/Forks.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace {

std::string ProcLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// A descriptor that becomes readable as the child `pid` ends (pidfd; -1
// where the kernel has none, before 5.3).
int EndOf(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

std::mutex& IdleMutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}
std::set<pid_t>& IdleThreads() {
  static std::set<pid_t>* const threads = new std::set<pid_t>;
  return *threads;
}

// The toolkit's own threads, by the names GLib gives them (a display
// test's process has them from its first window on): they run GLib's code
// alone, none of the program's or the test's, which is all a child forked
// beside them runs; the allocator they share keeps itself whole across a
// fork (the C library's fork handlers, and under the sanitizers the fork's
// wait until no other thread runs, tests/support/QuietFork.h).
bool TheToolkits(const std::string& name) {
  return name == "gmain" || name == "gdbus" || name == "dconf worker" || name.rfind("pool-", 0) == 0;
}

// The program's own threads that stay for good and keep themselves whole
// across a fork by fork handlers of their own: the lease's renewal
// (platform/kernel/CopyLease.cpp), which holds its lock across the fork
// and makes the child's renewal anew.
bool KeptWholeAcrossAFork(const std::string& name) { return name == "zk-lease"; }

}  // namespace

ZhIdleBesideForks::ZhIdleBesideForks() : m_Thread(static_cast<pid_t>(::syscall(SYS_gettid))) {
  const std::lock_guard<std::mutex> hold(IdleMutex());
  IdleThreads().insert(m_Thread);
}

ZhIdleBesideForks::~ZhIdleBesideForks() {
  const std::lock_guard<std::mutex> hold(IdleMutex());
  IdleThreads().erase(m_Thread);
}

std::string ZhOtherThreads() {
  const std::string own = std::to_string(static_cast<pid_t>(::syscall(SYS_gettid)));
  std::set<pid_t> idle;
  {
    const std::lock_guard<std::mutex> hold(IdleMutex());
    idle = IdleThreads();
  }
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return "(no /proc/self/task)";
  std::string others;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.' || own == entry->d_name) continue;
    if (idle.count(static_cast<pid_t>(std::atoi(entry->d_name))) != 0) continue;
    const std::string folder = "/proc/self/task/" + std::string(entry->d_name);
    const std::string fields = ZhProcStatFields(folder + "/stat");
    if (fields.empty()) continue;  // ended meanwhile
    const std::string name = ProcLine(folder + "/comm");
    if (TheToolkits(name) || KeptWholeAcrossAFork(name)) continue;
    others += (others.empty() ? "" : ", ") + name + " (" + fields.substr(0, 1) + ", waits in " +
              ProcLine(folder + "/wchan") + ")";
  }
  ::closedir(tasks);
  return others;
}

pid_t ZhForkTied() {
  const pid_t self = ::getpid();
  const bool first = static_cast<pid_t>(::syscall(SYS_gettid)) == self;
  // The parent's end seen through a descriptor: a child in a process
  // namespace of its own sees its parent's number as 0.
  const int parent = first ? EndOf(self) : -1;
  const pid_t child = ::fork();
  if (child == 0 && first) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended between the fork and the prctl sends nothing.
    pollfd ended = {parent, POLLIN, 0};
    const pid_t above = ::getppid();
    if (parent >= 0 ? ::poll(&ended, 1, 0) != 0 : above != self && above != 0) ::_exit(126);
  }
  const int error = errno;
  if (parent >= 0) ::close(parent);
  errno = error;
  return child;
}

pid_t ZhForkAlone(const std::function<int()>& run, std::string& refused, uint64_t aloneMs) {
  // Once the calling thread is the only one, none can start another
  // before the fork.
  const ZhDeadline limit(aloneMs);
  for (std::string others; !(others = ZhOtherThreads()).empty();) {
    if (limit.Passed()) {
      refused = "no child forked: the test's process has other threads, which may hold what a child would wait on "
                "for good: " + others;
      ZhWriteEveryStack();
      ZhFailTheTest(refused);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const pid_t child = ZhForkTied();
  if (child < 0) {
    refused = std::string("no child forked: ") + std::strerror(errno);
    ZhFailTheTest(refused);
    return -1;
  }
  if (child == 0) {
    int code = 125;
    try {
      code = run();
    } catch (...) {
    }
    ::_exit(code);
  }
  return child;
}

std::optional<int> ZhWaitForChild(pid_t pid, const std::string& step, uint64_t limitMs) {
  if (pid <= 0) return std::nullopt;  // no child: -1 would wait for any, and kill every process
  const ZhDeadline limit(limitMs);
  const int end = EndOf(pid);
  int status = 0;
  for (;;) {
    const pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == pid) break;
    if (waited < 0 && errno != EINTR) {
      if (end >= 0) ::close(end);
      return std::nullopt;  // no child of this process
    }
    if (limit.Passed()) {
      ZhWriteStacksOf(pid);
      ZhFailTheTest(step + ": its child " + std::to_string(pid) + " had not ended after " +
             std::to_string(ZhScaledMs(limitMs) / 1000) + " s, and was killed (its threads above)");
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (end >= 0) ::close(end);
      return std::nullopt;
    }
    if (end >= 0) {
      pollfd ended = {end, POLLIN, 0};
      static_cast<void>(::poll(&ended, 1, 100));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (end >= 0) ::close(end);
  return status;
}

std::optional<std::string> ZhTextOfChild(const std::function<std::string()>& run, const std::string& step) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    ZhFailTheTest(step + ": no pipe for its child: " + std::strerror(errno));
    return std::nullopt;
  }
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        ::close(ends[0]);
        const std::string text = run();
        for (size_t done = 0; done < text.size();) {
          const ssize_t wrote = ::write(ends[1], text.data() + done, text.size() - done);
          if (wrote < 0 && errno == EINTR) continue;
          if (wrote <= 0) return 1;
          done += static_cast<size_t>(wrote);
        }
        return 0;
      },
      refused);
  ::close(ends[1]);
  if (child < 0) {
    ::close(ends[0]);
    return std::nullopt;
  }
  std::string told;
  bool ended = false;
  for (const ZhDeadline limit; !ended && !limit.Passed();) {
    pollfd look = {ends[0], POLLIN, 0};
    if (::poll(&look, 1, 100) <= 0) continue;
    char bytes[4096];
    const ssize_t got = ::read(ends[0], bytes, sizeof bytes);
    if (got < 0 && errno == EINTR) continue;
    ended = got <= 0;
    if (got > 0) told.append(bytes, static_cast<size_t>(got));
  }
  ::close(ends[0]);
  const std::optional<int> status = ZhWaitForChild(child, step, ended ? kZhGiveUpMs : 0);
  if (!status) return std::nullopt;
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    ZhFailTheTest(step + ": its child ended without its whole answer (wait status " + std::to_string(*status) + "): " + told);
    return std::nullopt;
  }
  return told;
}

ssize_t ZhReadSomeWithin(int fd, void* bytes, size_t size, const std::string& step) {
  for (const ZhDeadline limit; !limit.Passed();) {
    pollfd look = {fd, POLLIN, 0};
    if (::poll(&look, 1, 100) <= 0) continue;
    const ssize_t read = ::read(fd, bytes, size);
    if (read < 0 && errno == EINTR) continue;
    return read < 0 ? 0 : read;
  }
  ZhFailTheTest(step + ": its word had not come after " + std::to_string(ZhScaledMs(kZhGiveUpMs) / 1000) + " s");
  return -1;
}

bool ZhReadWithin(int fd, void* bytes, size_t size, const std::string& step) {
  for (size_t got = 0; got < size;) {
    const ssize_t read = ZhReadSomeWithin(fd, static_cast<char*>(bytes) + got, size - got, step);
    if (read <= 0) return false;
    got += static_cast<size_t>(read);
  }
  return true;
}
