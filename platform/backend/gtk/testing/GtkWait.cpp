#include "platform/backend/gtk/testing/GtkWait.h"

#include "platform/backend/gtk/GtkInternal.h"

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

// A look at the state every so often, where nothing else wakes the wait.
constexpr UINT kLookMs = 20;

std::atomic<uint64_t> g_Events{0};
std::atomic<pid_t> g_Server{0};

GdkFilterReturn CountEvent(GdkXEvent*, GdkEvent*, gpointer) {
  g_Events.fetch_add(1, std::memory_order_relaxed);
  return GDK_FILTER_CONTINUE;
}

// The process at the other end of the display's connection: the X server.
pid_t ServerOf(Display* display) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(ConnectionNumber(display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return 0;
  return peer.pid;
}

}  // namespace

ZxStandstill::ZxStandstill(Waiting waiting)
    : ZhStandstill(waiting, Beside{[] { return g_Events.load(); }, [] { return g_Server.load(); }}) {}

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
    const uint64_t spent = ZhThreadCpuNs() - m_LastCpu;
    const bool still = m_Display.StoodStill(m_GiveUpMs, spent - std::min(spent, looksNs));
    m_LastCpu = ZhThreadCpuNs();  // the measure itself is no work of the display's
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
  uint64_t m_LastCpu = ZhThreadCpuNs();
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
    const uint64_t start = ZhThreadCpuNs();
    if (done()) return true;
    if (watch.Late() || watch.StoodStill(ZhThreadCpuNs() - start)) return false;
    WaitForTheNextRound(quitPending);
  }
}

void Settle(bool* quitSeen) {
  WatchTheDisplay();
  ZxStandstill display;
  uint64_t lastCpu = ZhThreadCpuNs();
  const UINT_PTR tick = SetTimer(nullptr, 0, kLookMs, nullptr);
  for (;;) {
    const bool quitPending = DispatchPending(quitSeen, tick);
    // Whatever the server had still to do for the program, it has done:
    // its events are read in the next round.
    if (ZxDisplayUsable()) gdk_display_sync(gdk_display_get_default());
    const uint64_t work = ZhThreadCpuNs() - lastCpu;
    if (display.StoodStill(kSettledMs, work)) break;
    lastCpu = ZhThreadCpuNs();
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
