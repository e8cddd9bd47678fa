#include "platform/testing/Waits.h"

#include <dirent.h>
#include <fcntl.h>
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

// The environment's fixed scale (ZC_TEST_TIME_SCALE): the number the value
// starts with, 1 where there is none or it is less.
double EnvironmentScale() {
  const char* set = std::getenv("ZC_TEST_TIME_SCALE");
  const double asked = set != nullptr ? std::strtod(set, nullptr) : 1.0;
  return asked > 1.0 ? asked : 1.0;
}

// The file of the entry's clock, in one of two places so that a test of
// the clock can name another while other threads read the first: the
// count of the changes picks the place (0: ZC_TEST_CLOCK not looked at
// yet). No lock, which a forked child could find held.
constexpr size_t kClockPathBytes = 512;
char g_ClockPaths[2][kClockPathBytes];
std::atomic<uint32_t> g_ClockChanges{0};

void NameTheClockFile(const char* path) {
  const uint32_t next = g_ClockChanges.load() + 1;
  char* place = g_ClockPaths[next % 2];
  const size_t length = path != nullptr ? std::strlen(path) : 0;
  if (length >= kClockPathBytes) {
    place[0] = '\0';
  } else {
    if (length != 0) std::memcpy(place, path, length);
    place[length] = '\0';
  }
  g_ClockChanges.store(next);
}

// The count of the changes of the clock's file, looking at ZC_TEST_CLOCK
// first where nothing looked at it yet.
uint32_t ClockChanges() {
  uint32_t changes = g_ClockChanges.load();
  if (changes == 0) {
    NameTheClockFile(std::getenv("ZC_TEST_CLOCK"));
    changes = g_ClockChanges.load();
  }
  return changes;
}

// How long a thread goes on from what it read of the clock before it
// reads the file again.
constexpr uint64_t kClockReadEveryNs = 50'000'000;

// The entry's clock as a thread last read it: the machine's time at a time
// of the monotonic clock, the scale it runs at from there and the scale
// for a limit counted on the clock, in millionths (0: none read, the
// environment's scale counts).
struct EntryClock {
  uint32_t changes = 0;
  uint64_t readAt = 0;
  uint64_t machineNs = 0;
  uint64_t at = 0;
  uint64_t scaleMillionths = 0;
  uint64_t limitsMillionths = 0;
};
thread_local EntryClock t_Clock;

// The digits at `p` as a number, then the spaces after them.
bool ReadNumber(const char*& p, uint64_t& out) {
  if (*p < '0' || *p > '9') return false;
  out = 0;
  while (*p >= '0' && *p <= '9') out = out * 10 + static_cast<uint64_t>(*p++ - '0');
  while (*p == ' ' || *p == '\n') ++p;
  return true;
}

// The clock's file read into `clock`: false, `clock` left as it was, where
// it cannot be read or does not hold four numbers, the scales not 0.
bool ReadTheClockFile(const char* path, EntryClock& clock) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  const char* p = text;
  uint64_t machine = 0, at = 0, scale = 0, limits = 0;
  if (!ReadNumber(p, machine) || !ReadNumber(p, at) || !ReadNumber(p, scale) || !ReadNumber(p, limits) ||
      scale == 0 || limits == 0)
    return false;
  clock.machineNs = machine;
  clock.at = at;
  clock.scaleMillionths = scale;
  clock.limitsMillionths = limits;
  return true;
}

// The calling thread's clock at `now`, read again from its file where the
// file changed or the time to read it again came.
const EntryClock& ClockAt(uint64_t now) {
  EntryClock& clock = t_Clock;
  const uint32_t changes = ClockChanges();
  const char* path = g_ClockPaths[changes % 2];
  if (changes != clock.changes) {
    clock = EntryClock();
    clock.changes = changes;
  }
  if (path[0] != '\0' && (clock.readAt == 0 || now - clock.readAt >= kClockReadEveryNs)) {
    ReadTheClockFile(path, clock);
    clock.readAt = now;
  }
  return clock;
}

}  // namespace

uint64_t ZhMachineTimeNs() {
  const uint64_t now = ClockNs(CLOCK_MONOTONIC);
  const EntryClock& clock = ClockAt(now);
  if (clock.scaleMillionths == 0) return static_cast<uint64_t>(static_cast<double>(now) / EnvironmentScale());
  const double since = now > clock.at ? static_cast<double>(now - clock.at) : 0.0;
  return clock.machineNs + static_cast<uint64_t>(since * 1e6 / static_cast<double>(clock.scaleMillionths));
}

double ZhTimeScale() {
  const EntryClock& clock = ClockAt(ClockNs(CLOCK_MONOTONIC));
  if (clock.scaleMillionths == 0) return EnvironmentScale();
  const double scale = static_cast<double>(clock.limitsMillionths) / 1e6;
  return scale > 1.0 ? scale : 1.0;
}

uint64_t ZhScaledMs(uint64_t ms) { return static_cast<uint64_t>(static_cast<double>(ms) * ZhTimeScale()); }

std::string ZhEntryClockFile() { return g_ClockPaths[ClockChanges() % 2]; }

void ZhUseEntryClockFile(const char* path) {
  ClockChanges();
  NameTheClockFile(path);
}

ZhDeadline::ZhDeadline(uint64_t ms) : m_EndNs(ZhMachineTimeNs() + ms * 1'000'000u) {}

bool ZhDeadline::Passed() const { return ZhMachineTimeNs() >= m_EndNs; }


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
