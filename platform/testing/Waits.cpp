#include "platform/testing/Standstill.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Movement is judged over windows of the waiting thread's own time, long
// enough that its share of a look's cost stays far below the share that
// counts.
constexpr uint64_t kWindowNs = 100'000'000;
// Processor time beside the waiting thread's looks, as a share of a
// window, that counts as movement: far above what its looks and its idle
// turns cost (2% in the sanitizer build), far below what work costs.
constexpr uint64_t kMovingPercent = 10;
// How often the processes this one started are looked for anew (wall time).
constexpr uint64_t kFindStartedNs = 1'000'000'000;

uint64_t ClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// A task's scheduling figures: nanoseconds on a processor and nanoseconds
// runnable on a run queue; false where the kernel does not keep them.
bool ReadSchedstat(const std::string& path, uint64_t& onCpu, uint64_t& onQueue) {
  FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return false;
  unsigned long long cpu = 0, queue = 0;
  const bool read = std::fscanf(file, "%llu %llu", &cpu, &queue) == 2;
  std::fclose(file);
  onCpu = cpu;
  onQueue = queue;
  return read;
}

// The fields of a task's stat file after its command's name; empty when the
// task is gone.
std::string StatFields(const std::string& folder) {
  FILE* file = std::fopen((folder + "/stat").c_str(), "re");
  if (file == nullptr) return {};
  char line[1024];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* fields = read ? std::strrchr(line, ')') : nullptr;
  return fields == nullptr ? std::string() : std::string(fields + 1);
}

// One task's figures (ZhTaskTimes): the scheduler's, else its user and
// system ticks (no run-queue time then); false when the task is gone.
bool TaskTimesOf(const std::string& folder, ZhTaskTimes& times) {
  times = ZhTaskTimes{};
  const std::string fields = StatFields(folder);
  char state = 0;
  unsigned long long user = 0, system = 0;
  // State, then ten fields, then utime and stime.
  if (std::sscanf(fields.c_str(), " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &user,
                  &system) != 3)
    return false;
  // The scheduler adds a task's wait on the queue to its figures only once
  // the wait ends: a task that a busy machine keeps waiting through a whole
  // window shows no change in it, and its state is what tells it from one
  // that sleeps.
  times.runnable = state == 'R';
  if (!ReadSchedstat(folder + "/schedstat", times.cpuNs, times.queuedNs))
    times.cpuNs = (user + system) * (1'000'000'000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK)));
  return true;
}

// The numeric names in a folder of /proc (its processes or a process's
// threads).
std::vector<pid_t> Numbered(const std::string& folder) {
  std::vector<pid_t> ids;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return ids;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long id = std::strtol(entry->d_name, &end, 10);
    if (end != entry->d_name && *end == '\0') ids.push_back(static_cast<pid_t>(id));
  }
  closedir(dir);
  return ids;
}

// The parent of a process; 0 when it is gone.
pid_t ParentOf(pid_t pid) {
  int parent = 0;
  if (std::sscanf(StatFields("/proc/" + std::to_string(pid)).c_str(), " %*c %d", &parent) != 1) return 0;
  return static_cast<pid_t>(parent);
}

// The processes this one started, and those they started in turn.
std::vector<pid_t> FindStartedProcesses() {
  std::map<pid_t, std::vector<pid_t>> children;
  for (const pid_t pid : Numbered("/proc")) children[ParentOf(pid)].push_back(pid);
  std::vector<pid_t> found{getpid()};
  for (size_t next = 0; next < found.size(); ++next) {
    const auto own = children.find(found[next]);
    if (own != children.end()) found.insert(found.end(), own->second.begin(), own->second.end());
  }
  found.erase(found.begin());
  return found;
}

// The same, found anew once the last finding is older than kFindStartedNs:
// a look through every process of the machine is the costliest part of a
// measure, and waits follow each other closely.
std::vector<pid_t> StartedProcesses() {
  static std::mutex mutex;
  static std::vector<pid_t> found;
  static uint64_t foundAt = 0;
  std::lock_guard<std::mutex> lock(mutex);
  const uint64_t now = ClockNs(CLOCK_MONOTONIC);
  if (foundAt == 0 || now - foundAt >= kFindStartedNs) {
    found = FindStartedProcesses();
    foundAt = now;
  }
  return found;
}

// The threads of this process that only watch (ZhOnlyWatching).
std::mutex g_WatchingMutex;
std::set<pid_t> g_Watching;

// Every thread of process `pid` into `tasks`.
void MeasureThreadsOf(pid_t pid, ZhTaskFigures& tasks) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/task";
  ZhTaskTimes times;
  for (const pid_t thread : Numbered(folder)) {
    if (TaskTimesOf(folder + "/" + std::to_string(thread), times)) tasks[thread] = times;
  }
}

// Whether one task wanted a processor through most of a window
// (ZhMovedInWindow).
bool WantedTheProcessor(const ZhTaskTimes& before, const ZhTaskTimes& now, uint64_t wallNs) {
  if (now.runnable && now.cpuNs == before.cpuNs && now.queuedNs == before.queuedNs) return true;
  const uint64_t ran = now.cpuNs - std::min(now.cpuNs, before.cpuNs);
  const uint64_t queued = now.queuedNs - std::min(now.queuedNs, before.queuedNs);
  return (ran + queued) * 2 >= wallNs;
}

}  // namespace

uint64_t ZhOwnTimeNs() {
  uint64_t cpu = 0, queued = 0;
  ReadSchedstat("/proc/thread-self/schedstat", cpu, queued);
  const uint64_t wall = ClockNs(CLOCK_MONOTONIC);
  return wall - std::min(wall, queued);
}

uint64_t ZhThreadCpuNs() { return ClockNs(CLOCK_THREAD_CPUTIME_ID); }

uint64_t ZhThreadBusyNs() {
  uint64_t cpu = 0, queued = 0;
  ReadSchedstat("/proc/thread-self/schedstat", cpu, queued);
  return ZhThreadCpuNs() + queued;
}

uint64_t ZhProcessCpuNs() { return ClockNs(CLOCK_PROCESS_CPUTIME_ID); }

bool ZhMovedInWindow(const ZhTaskFigures& before, const ZhTaskFigures& now, uint64_t windowNs, uint64_t wallNs) {
  uint64_t used = 0;
  for (const auto& [task, times] : now) {
    const auto earlier = before.find(task);
    if (earlier == before.end()) {
      used += times.cpuNs;
      continue;
    }
    used += times.cpuNs - std::min(times.cpuNs, earlier->second.cpuNs);
    if (WantedTheProcessor(earlier->second, times, wallNs)) return true;
  }
  return used * 100 > windowNs * kMovingPercent;
}

ZhStandstill::ZhStandstill(Waiting waiting, Beside beside)
    : m_Beside(std::move(beside)),
      m_ThreadWorks(waiting == kThreadWorksToo),
      m_LastThreadCpuNs(ZhThreadCpuNs()),
      m_Thread(ThisThread()) {
  m_Events = m_Beside.events ? m_Beside.events() : 0;
  m_OwnNs = ZhOwnTimeNs();
  m_WindowStartNs = m_OwnNs;
  m_WindowWallNs = ClockNs(CLOCK_MONOTONIC);
  Measure(m_Window);
}

void ZhStandstill::Measure(ZhTaskFigures& tasks) {
  tasks.clear();
  MeasureThreadsOf(getpid(), tasks);
  tasks.erase(m_Thread);
  {
    std::lock_guard<std::mutex> lock(g_WatchingMutex);
    for (const pid_t watching : g_Watching) tasks.erase(watching);
  }
  // Known once the display is watched, which may come after this measure
  // was made (a watchdog's).
  if (const pid_t pid = m_Beside.process ? m_Beside.process() : 0; pid > 0) MeasureThreadsOf(pid, tasks);
  for (const pid_t process : StartedProcesses()) MeasureThreadsOf(process, tasks);
}

uint32_t ZhStandstill::StillMs(uint64_t ownWorkNs) {
  // The waiting thread's own time, in which it could have looked.
  m_OwnNs = std::max(m_OwnNs, ZhOwnTimeNs());
  m_OwnWorkNs += ownWorkNs;
  if (m_ThreadWorks) m_OwnWorkNs += ZhThreadCpuNs() - m_LastThreadCpuNs;

  const uint64_t events = m_Beside.events ? m_Beside.events() : 0;
  const uint64_t windowNs = m_OwnNs - m_WindowStartNs;
  if (events != m_Events || windowNs >= kWindowNs) Judge(events, windowNs);
  // The measure itself is no work of what is waited on.
  m_LastThreadCpuNs = ZhThreadCpuNs();
  return static_cast<uint32_t>(m_StillNs / 1'000'000);
}

void ZhStandstill::Judge(uint64_t events, uint64_t windowNs) {
  ZhTaskFigures now;
  Measure(now);
  const uint64_t wall = ClockNs(CLOCK_MONOTONIC);
  const bool moved = events != m_Events || m_OwnWorkNs * 100 > windowNs * kMovingPercent ||
                     ZhMovedInWindow(m_Window, now, windowNs, wall - m_WindowWallNs);
  m_StillNs = moved ? 0 : m_StillNs + windowNs;
  m_Events = events;
  m_Window = std::move(now);
  m_WindowStartNs = m_OwnNs;
  m_WindowWallNs = wall;
  m_OwnWorkNs = 0;
}

ZhOnlyWatching::ZhOnlyWatching() : m_Thread(ThisThread()) {
  std::lock_guard<std::mutex> lock(g_WatchingMutex);
  g_Watching.insert(m_Thread);
}

ZhOnlyWatching::~ZhOnlyWatching() {
  std::lock_guard<std::mutex> lock(g_WatchingMutex);
  g_Watching.erase(m_Thread);
}

bool ZhWaitFor(const std::function<bool()>& done, std::chrono::microseconds every) {
  // Most waits find their state at once: no measure for them.
  if (done()) return true;
  ZhStandstill watched;
  for (;;) {
    std::this_thread::sleep_for(every);
    if (done()) return true;
    if (watched.StoodStill(kZhGiveUpMs)) return false;
  }
}
