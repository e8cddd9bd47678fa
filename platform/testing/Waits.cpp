#include "platform/testing/Waits.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

namespace {

uint64_t ClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

double ZhTimeScale() {
  const char* set = std::getenv("ZC_TEST_TIME_SCALE");
  const double asked = set != nullptr ? std::strtod(set, nullptr) : 1.0;
  return asked > 1.0 ? asked : 1.0;
}

uint64_t ZhScaledMs(uint64_t ms) { return static_cast<uint64_t>(static_cast<double>(ms) * ZhTimeScale()); }

namespace {
std::atomic<void (*)(const std::string&)> g_failureReport{nullptr};
}  // namespace

void ZhSetFailureReport(void (*report)(const std::string& what)) { g_failureReport = report; }

void ZhFailTheTest(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::fflush(stderr);
  if (void (*report)(const std::string&) = g_failureReport.load()) report(what);
}

bool ZhWaitFor(const std::function<bool()>& done, std::chrono::microseconds every, uint64_t limitMs) {
  const ZhDeadline limit(limitMs);
  for (;;) {
    if (done()) return true;
    if (limit.Passed()) return false;
    std::this_thread::sleep_for(every);
  }
}

uint64_t ZhOwnTimeNs() {
  // The second field of the thread's scheduling figures: the nanoseconds it
  // waited on a run queue.
  unsigned long long cpu = 0, queued = 0;
  if (FILE* file = std::fopen("/proc/thread-self/schedstat", "re")) {
    if (std::fscanf(file, "%llu %llu", &cpu, &queued) != 2) queued = 0;
    std::fclose(file);
  }
  const uint64_t wall = ClockNs(CLOCK_MONOTONIC);
  return wall - std::min<uint64_t>(wall, queued);
}

double ZhSteadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double ZhSpinIntoAMillisecond(double fromMs, double toMs) {
  for (;;) {
    const double now = ZhSteadyMs();
    const double millisecond = std::floor(now);
    if (now - millisecond >= fromMs && now - millisecond <= toMs) return millisecond;
  }
}

std::string ZhProcStatFields(const std::string& path) {
  // One line; read by getline, which a process or thread that ended since
  // (the read fails with ESRCH) leaves empty where a streambuf iterator
  // would throw.
  std::ifstream stat(path);
  std::string text;
  std::getline(stat, text);
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() ? text.substr(close + 2) : std::string();
}

std::string ZhThreadAwake() {
  const std::string own = std::to_string(static_cast<pid_t>(syscall(SYS_gettid)));
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return {};
  std::string awake;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.' || own == entry->d_name) continue;
    FILE* file = std::fopen(("/proc/self/task/" + std::string(entry->d_name) + "/stat").c_str(), "re");
    if (file == nullptr) continue;  // ended meanwhile
    char line[512];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The state follows the command's name, in brackets up to the last ')'.
    const char* name = read ? std::strchr(line, '(') : nullptr;
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    if (name != nullptr && end != nullptr && end[1] == ' ' && end[2] != 'S') {
      awake = std::string(name + 1, end) + " (" + end[2] + ")";
      break;
    }
  }
  closedir(tasks);
  return awake;
}
