#include "platform/backend/gtk/testing/GtkWait.h"

#include "platform/backend/gtk/GtkInternal.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

// A look at the state every so often, where nothing else wakes the wait.
constexpr UINT kLookMs = 20;
// Movement is judged over windows of the waiting thread's own time, long
// enough that its share of a look's cost (the X server answering it, the
// layer's timer that wakes it) stays far below the share that counts.
constexpr uint64_t kWindowNs = 100'000'000;
// Processor time beside the waiting thread's looks, as a share of a window,
// that counts as movement: far above what its looks and its idle turns cost
// (2% in the sanitizer build), far below what work costs.
constexpr uint64_t kMovingPercent = 10;
// How often the processes this one started are looked for anew (wall time).
constexpr uint64_t kFindStartedNs = 1'000'000'000;

std::atomic<uint64_t> g_Events{0};
std::atomic<pid_t> g_Server{0};

GdkFilterReturn CountEvent(GdkXEvent*, GdkEvent*, gpointer) {
  g_Events.fetch_add(1, std::memory_order_relaxed);
  return GDK_FILTER_CONTINUE;
}

uint64_t WallNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

uint64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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

// The processor time of one task, in nanoseconds: the scheduler's figure,
// else its user and system ticks; false when the task is gone.
bool TaskCpuNs(const std::string& folder, uint64_t& ns) {
  uint64_t queue = 0;
  if (ReadSchedstat(folder + "/schedstat", ns, queue)) return true;
  FILE* file = std::fopen((folder + "/stat").c_str(), "re");
  if (file == nullptr) return false;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* fields = read ? std::strrchr(line, ')') : nullptr;
  unsigned long long user = 0, system = 0;
  // After the command's name: state, then ten fields, then utime and stime.
  if (fields == nullptr ||
      std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user, &system) != 2)
    return false;
  ns = (user + system) * (1'000'000'000u / static_cast<uint64_t>(sysconf(_SC_CLK_TCK)));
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
  FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
  if (file == nullptr) return 0;
  char line[1024];
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* fields = read ? std::strrchr(line, ')') : nullptr;
  int parent = 0;
  if (fields == nullptr || std::sscanf(fields + 1, " %*c %d", &parent) != 1) return 0;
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
  const uint64_t now = WallNs();
  if (foundAt == 0 || now - foundAt >= kFindStartedNs) {
    found = FindStartedProcesses();
    foundAt = now;
  }
  return found;
}

// The process at the other end of the display's connection: the X server.
pid_t ServerOf(Display* display) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return 0;
  return peer.pid;
}

}  // namespace

uint64_t ZxOwnTimeNs() {
  uint64_t cpu = 0, queued = 0;
  ReadSchedstat("/proc/thread-self/schedstat", cpu, queued);
  const uint64_t wall = WallNs();
  return wall - std::min(wall, queued);
}

ZxStandstill::ZxStandstill(Waiting waiting)
    : m_ThreadWorks(waiting == kThreadWorksToo),
      m_LastThreadCpuNs(ThreadCpuNs()),
      m_Thread(ThisThread()) {
  m_Events = g_Events.load();
  m_OwnNs = ZxOwnTimeNs();
  m_WindowStartNs = m_OwnNs;
  Measure(m_Window);
}

void ZxStandstill::Measure(Times& busy) {
  busy.clear();
  uint64_t ns = 0;
  for (const pid_t thread : Numbered("/proc/self/task")) {
    if (thread != m_Thread && TaskCpuNs("/proc/self/task/" + std::to_string(thread), ns)) busy[thread] = ns;
  }
  // Known once the display is watched, which may come after this measure
  // was made (a watchdog's).
  if (const pid_t pid = g_Server.load(); pid > 0) {
    const std::string server = "/proc/" + std::to_string(pid) + "/task";
    for (const pid_t thread : Numbered(server)) {
      if (TaskCpuNs(server + "/" + std::to_string(thread), ns)) busy[thread] = ns;
    }
  }
  for (const pid_t process : StartedProcesses()) {
    if (TaskCpuNs("/proc/" + std::to_string(process), ns)) busy[process] = ns;
  }
}

bool ZxStandstill::Moved(const Times& before, const Times& now, uint64_t windowNs) const {
  uint64_t used = 0;
  for (const auto& [task, ns] : now) {
    const auto earlier = before.find(task);
    // A task that began in the window brings all it used.
    used += earlier == before.end() ? ns : ns - std::min(ns, earlier->second);
  }
  return used * 100 > windowNs * kMovingPercent;
}

uint32_t ZxStandstill::StillMs(uint64_t ownWorkNs) {
  // The waiting thread's own time, in which it could have looked.
  m_OwnNs = std::max(m_OwnNs, ZxOwnTimeNs());
  m_OwnWorkNs += ownWorkNs;
  if (m_ThreadWorks) m_OwnWorkNs += ThreadCpuNs() - m_LastThreadCpuNs;

  const uint64_t events = g_Events.load();
  const uint64_t windowNs = m_OwnNs - m_WindowStartNs;
  if (events != m_Events || windowNs >= kWindowNs) Judge(events, windowNs);
  // The measure itself is no work of the display's.
  m_LastThreadCpuNs = ThreadCpuNs();
  return static_cast<uint32_t>(m_StillNs / 1'000'000);
}

void ZxStandstill::Judge(uint64_t events, uint64_t windowNs) {
  Times now;
  Measure(now);
  const bool moved =
      events != m_Events || m_OwnWorkNs * 100 > windowNs * kMovingPercent || Moved(m_Window, now, windowNs);
  m_StillNs = moved ? 0 : m_StillNs + windowNs;
  m_Events = events;
  m_Window = std::move(now);
  m_WindowStartNs = m_OwnNs;
  m_OwnWorkNs = 0;
}

std::function<uint32_t()> ZxDisplayStillness() {
  return [display = std::shared_ptr<ZxStandstill>()]() mutable {
    if (!display) display = std::make_shared<ZxStandstill>();
    return display->StillMs();
  };
}

namespace {

// One wait's watch over the display: a layer timer whose ticks, where a
// loop inside the wait dispatches them (a modal dialog's, the program's
// run), look at the display there and end that loop with a quit once it
// has stood still; the wait's own loop looks at it between its rounds.
class Watch {
 public:
  explicit Watch(uint32_t giveUpMs) : m_GiveUpMs(giveUpMs) {
    m_Timer = SetTimer(nullptr, 0, kLookMs, &LookInside);
    Watches()[m_Timer] = this;
  }
  ~Watch() {
    KillTimer(nullptr, m_Timer);
    Watches().erase(m_Timer);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  UINT_PTR Timer() const { return m_Timer; }
  // Whether a loop inside the wait was ended for a display that stood still.
  bool Late() const { return m_Late; }
  // Whether the display has stood still; `looksNs` of the thread's time
  // since the last call went to looking at the state, the rest was the
  // display's work.
  bool StoodStill(uint64_t looksNs) {
    const uint64_t spent = ThreadCpuNs() - m_LastCpu;
    const bool still = m_Display.StoodStill(m_GiveUpMs, spent - std::min(spent, looksNs));
    m_LastCpu = ThreadCpuNs();  // the measure itself is no work of the display's
    return still;
  }

 private:
  static std::map<UINT_PTR, Watch*>& Watches() {
    static std::map<UINT_PTR, Watch*> watches;
    return watches;
  }
  static void CALLBACK LookInside(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Watches().find(id);
    if (found == Watches().end()) return;
    Watch& watch = *found->second;
    if (watch.m_Late || !watch.StoodStill(0)) return;
    watch.m_Late = true;
    PostQuitMessage(0);
  }

  ZxStandstill m_Display;
  uint32_t m_GiveUpMs;
  uint64_t m_LastCpu = ThreadCpuNs();
  UINT_PTR m_Timer = 0;
  bool m_Late = false;
};

// Dispatches the messages that wait, but the ticks of `ownTimer` (the
// wait's own look follows the round). A WM_QUIT ends the round: with
// `quitSeen` it is taken and noted there; without it, it stays for the
// caller's own loop, and the answer is that it is pending.
bool DispatchPending(bool* quitSeen, UINT_PTR ownTimer) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT && quitSeen == nullptr) return true;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (msg.message == WM_QUIT) {
      *quitSeen = true;
      return false;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == ownTimer) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

// Waits for the next round: for a message, or, with a quit pending (which
// would wake the wait at once, every time), for the display alone until the
// next look.
void WaitForTheNextRound(bool quitPending) {
  if (quitPending)
    ZxGtkBackend::Instance().WaitForEvents(ZxNowMs() + kLookMs);
  else
    WaitMessage();
}

}  // namespace

namespace ZxDisplayWait {

void WatchTheDisplay() {
  static bool watching = false;
  if (watching || !ZxDisplayUsable()) return;
  watching = true;
  gdk_window_add_filter(nullptr, &CountEvent, nullptr);
  g_Server = ServerOf(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
}

bool Until(const std::function<bool()>& done, bool* quitSeen) {
  WatchTheDisplay();
  Watch watch(kGiveUpMs);
  for (;;) {
    const bool quitPending = DispatchPending(quitSeen, watch.Timer());
    const uint64_t start = ThreadCpuNs();
    if (done()) return true;
    if (watch.Late() || watch.StoodStill(ThreadCpuNs() - start)) return false;
    WaitForTheNextRound(quitPending);
  }
}

void Settle(bool* quitSeen) {
  WatchTheDisplay();
  ZxStandstill display;
  uint64_t lastCpu = ThreadCpuNs();
  const UINT_PTR tick = SetTimer(nullptr, 0, kLookMs, nullptr);
  for (;;) {
    const bool quitPending = DispatchPending(quitSeen, tick);
    // Whatever the server had still to do for the program, it has done:
    // its events are read in the next round.
    if (ZxDisplayUsable()) gdk_display_sync(gdk_display_get_default());
    const uint64_t work = ThreadCpuNs() - lastCpu;
    if (display.StoodStill(kSettledMs, work)) break;
    lastCpu = ThreadCpuNs();
    WaitForTheNextRound(quitPending);
  }
  KillTimer(nullptr, tick);
}

bool Ends(const std::function<void()>& call) {
  WatchTheDisplay();
  Watch watch(kGiveUpMs);
  call();
  return !watch.Late();
}

bool UntilFromBeside(const std::function<bool()>& askDone) {
  ZxStandstill display;
  for (;;) {
    if (askDone()) return true;
    if (display.StoodStill(kGiveUpMs)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
}

void SettleFromBeside(const std::function<void()>& sync) {
  ZxStandstill display;
  for (;;) {
    sync();
    if (display.StoodStill(kSettledMs)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
}

}  // namespace ZxDisplayWait
