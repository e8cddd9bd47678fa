#include "platform/testing/Forks.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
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

std::atomic<void (*)(const std::string&)> g_report{nullptr};

void Report(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::fflush(stderr);
  if (void (*report)(const std::string&) = g_report.load()) report(what);
}

}  // namespace

void ZhSetChildFailureReport(void (*report)(const std::string& what)) { g_report = report; }

std::string ZhOtherThreads() {
  const std::string own = std::to_string(static_cast<pid_t>(::syscall(SYS_gettid)));
  DIR* tasks = ::opendir("/proc/self/task");
  if (tasks == nullptr) return "(no /proc/self/task)";
  std::string others;
  while (const dirent* entry = ::readdir(tasks)) {
    if (entry->d_name[0] == '.' || own == entry->d_name) continue;
    const std::string folder = "/proc/self/task/" + std::string(entry->d_name);
    const std::string fields = ZhProcStatFields(folder + "/stat");
    if (fields.empty()) continue;  // ended meanwhile
    others += (others.empty() ? "" : ", ") + ProcLine(folder + "/comm") + " (" + fields.substr(0, 1) +
              ", waits in " + ProcLine(folder + "/wchan") + ")";
  }
  ::closedir(tasks);
  return others;
}

pid_t ZhForkAlone(const std::function<int()>& run, std::string& refused, uint64_t aloneMs) {
  // Once the calling thread is the only one, none can start another
  // before the fork.
  const ZhDeadline limit(aloneMs);
  for (std::string others; !(others = ZhOtherThreads()).empty();) {
    if (limit.Passed()) {
      refused = "no child forked: the test's process has other threads, which may hold what a child would wait on "
                "for good: " + others;
      Report(refused);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const pid_t child = ::fork();
  if (child < 0) {
    refused = std::string("no child forked: ") + std::strerror(errno);
    Report(refused);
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
      Report(step + ": its child " + std::to_string(pid) + " had not ended after " +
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
