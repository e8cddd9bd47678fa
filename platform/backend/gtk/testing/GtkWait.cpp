#include "platform/backend/gtk/testing/GtkWait.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/testing/GtkChooserProbe.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/user/DispatchRound.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

// A look at the state every so often, where nothing else wakes the wait.
constexpr UINT kLookMs = 20;

// One wait's limit: a layer timer whose ticks, where a loop inside the
// wait dispatches them (a modal dialog's, the program's run), end that loop
// with a quit once the limit has passed; the wait's own loop looks at it
// between its rounds.
class Watch {
 public:
  Watch() {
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
  // Whether a loop inside the wait was ended at the limit.
  bool Late() const { return m_Late; }
  bool Passed() const { return m_Limit.Passed(); }

 private:
  static std::map<UINT_PTR, Watch*>& Watches() {
    static std::map<UINT_PTR, Watch*> watches;
    return watches;
  }
  static void CALLBACK LookInside(HWND, UINT, UINT_PTR id, DWORD) {
    const auto found = Watches().find(id);
    if (found == Watches().end()) return;
    Watch& watch = *found->second;
    if (watch.m_Late || !watch.Passed()) return;
    watch.m_Late = true;
    PostQuitMessage(0);
  }

  const ZhDeadline m_Limit;
  UINT_PTR m_Timer = 0;
  bool m_Late = false;
};

// Dispatches the messages that wait, but the ticks of `ownTimer` (the
// wait's own look follows the round). A WM_QUIT ends the round: with
// `quitSeen` it is taken and noted there; without it, it stays for the
// caller's own loop, and the answer is that it is pending. Each timer and
// each window's paint goes once a round (DispatchRound.h), so that the
// wait comes back to look at what it waits for.
bool DispatchPending(bool* quitSeen, UINT_PTR ownTimer) {
  ZuDispatchRound round;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT && quitSeen == nullptr) return true;
    if (round.ComesAgain(msg)) return false;
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (msg.message == WM_QUIT) {
      *quitSeen = true;
      return false;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == ownTimer) continue;
    round.Took(msg);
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

// Whether a button in the widget is shown pressed: a key that activates a
// button (Enter on a dialog's default one) shows it pressed for a moment
// first, and only then clicks it.
bool ButtonShownPressed(GtkWidget* widget) {
  if (widget == nullptr || !gtk_widget_get_mapped(widget)) return false;
  if (GTK_IS_BUTTON(widget) && (gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_ACTIVE) != 0) return true;
  if (!GTK_IS_CONTAINER(widget)) return false;
  bool pressed = false;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer found) {
        if (!*static_cast<bool*>(found)) *static_cast<bool*>(found) = ButtonShownPressed(child);
      },
      &pressed);
  return pressed;
}

// The window of a top-level window of the layer, and of an open dialog, by
// its HWND or its token; null once it has gone.
GtkWidget* SurfaceWindow(uintptr_t hwnd) {
  const ZxSurface* surface = ZxFindSurface(reinterpret_cast<HWND>(hwnd));
  return surface ? surface->window : nullptr;
}
GtkWidget* DialogWindow(uintptr_t token) {
  for (const ZxOpenDialog& open : ZxState().dialogs)
    if (open.token == token) return open.dialog;
  return nullptr;
}

GdkFrameClock* ClockOf(GtkWidget* widget) {
  return widget != nullptr && gtk_widget_get_mapped(widget) ? gtk_widget_get_frame_clock(widget) : nullptr;
}

// A frame asked of the frame clock of every window on the screen: how to
// find the window again, and its clock's count of frames when asked.
using FramesAsked = std::vector<std::pair<GtkWidget* (*)(uintptr_t), std::pair<uintptr_t, gint64>>>;

FramesAsked AskForFrames() {
  FramesAsked frames;
  if (!ZxDisplayUsable()) return frames;
  const auto ask = [&frames](GtkWidget* (*find)(uintptr_t), uintptr_t key) {
    if (GdkFrameClock* clock = ClockOf(find(key))) {
      frames.push_back({find, {key, gdk_frame_clock_get_frame_counter(clock)}});
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
    }
  };
  for (const auto& entry : ZxState().surfaces) ask(&SurfaceWindow, reinterpret_cast<uintptr_t>(entry.first));
  for (const ZxOpenDialog& open : ZxState().dialogs) ask(&DialogWindow, open.token);
  return frames;
}

// Whether each frame asked for has run (or its window has gone).
bool FramesRan(const FramesAsked& frames) {
  if (!ZxDisplayUsable()) return true;
  for (const auto& [find, asked] : frames) {
    GdkFrameClock* clock = ClockOf(find(asked.first));
    if (clock != nullptr && gdk_frame_clock_get_frame_counter(clock) == asked.second) {
      // A frame in progress at the ask (held by a freeze of GDK's between
      // its phases, then let go) ends with the phase asked for, which
      // clears the ask without a frame of its own: asked again until a
      // frame begins.
      gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_AFTER_PAINT);
      return false;
    }
  }
  return true;
}

// Whether the layer's queue holds nothing the program is to handle: no
// posted message, input or painting (which the queue hands out before a
// timer's tick). A timer's tick that has come due is the time's, not an
// action's; a quit pending is for the loops outside.
bool NothingQueued() {
  MSG msg;
  return !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message == WM_TIMER || msg.message == WM_QUIT;
}

// What the program has still to do, as CaughtUpNow looks at it: the first
// thing found; empty when it has caught up.
std::string LeftToDo() {
  if (ZxDisplayUsable()) {
    GdkDisplay* display = gdk_display_get_default();
    // Whatever the server had still to do for the program, it has done:
    // its events, if any, are read in now.
    gdk_display_sync(display);
    if (XEventsQueued(GDK_DISPLAY_XDISPLAY(display), QueuedAfterReading) > 0 || gdk_events_pending())
      return "an event of the X server's unread";
    if (g_main_context_pending(nullptr)) return "GTK's main loop has a source ready to run";
    if (ZxChooserProbe::TimersLeft()) return "a timer of the open dialog's own is still to come";
    const auto& dialogs = ZxState().dialogs;
    if (ButtonShownPressed(dialogs.empty() ? nullptr : dialogs.back().dialog))
      return "a button of the open dialog is shown pressed, its click to come";
  }
  if (!NothingQueued()) return "a message waits in the layer's queue";
  const std::string awake = ZhThreadAwake();
  return awake.empty() ? std::string() : "the thread " + awake + " does not sleep";
}

// What the latest look of CatchingUp's waited for, where it did not hold:
// the frames and the window manager's answer are told apart, as what keeps
// a wait from ending under load is not the same for both.
const char* g_Awaited = nullptr;
// When that stage began: a wait held up elsewhere (a round of dispatch
// that ran to the limit) looks at its stage only at its end, and a stage
// begun then was not awaited for long.
std::chrono::steady_clock::time_point g_AwaitedSince;
// The longest round of dispatch of the latest wait, in seconds: one that
// took the whole limit (a message handled for that long) left the wait no
// time to look at what it waited for.
double g_LongestRound = 0;
const char* const kManagersAnswer =
    "nothing now but the window manager's answer, asked for once every window's frame had run";

}  // namespace

namespace ZxDisplayWait {

bool Until(const std::function<bool()>& done, bool* quitSeen) {
  Watch watch;
  g_LongestRound = 0;
  for (;;) {
    const auto roundBegan = std::chrono::steady_clock::now();
    const bool quitPending = DispatchPending(quitSeen, watch.Timer());
    g_LongestRound = std::max(
        g_LongestRound, std::chrono::duration<double>(std::chrono::steady_clock::now() - roundBegan).count());
    if (done()) return true;
    if (watch.Late() || watch.Passed()) return false;
    WaitForTheNextRound(quitPending);
  }
}

bool CaughtUpNow() { return LeftToDo().empty(); }

std::function<bool()> CatchingUp() {
  const auto frames = std::make_shared<FramesAsked>();
  const auto managerAsked = std::make_shared<bool>(false);
  const auto askFrames = [frames] { *frames = AskForFrames(); };
  const auto framesRan = [frames] { return FramesRan(*frames); };
  // Each stage starts once the one before holds, and holds in its turn:
  // caught up; a frame of every window run (GTK's frame clock lays out and
  // draws in one frame all that was asked of it before); the window
  // manager's answer, where one runs; caught up, a frame and caught up
  // again, for what its answer brought.
  struct Stage {
    std::function<void()> begin;
    std::function<bool()> holds;
    const char* awaited;  // what WhyNotCaughtUp says while it does not hold
  };
  const char* const now = "nothing now, though a look before found something still to do";
  const char* const frame = "nothing now but a frame of a window still to run";
  const std::vector<Stage> stages = {
      {[] {}, &CaughtUpNow, now},
      {askFrames, framesRan, frame},
      {[managerAsked] { *managerAsked = ZxProbe::AskTheWindowManager(); },
       [managerAsked] { return !*managerAsked || ZxProbe::WindowManagerAnswered(); },
       kManagersAnswer},
      {[] {}, &CaughtUpNow, now},
      {askFrames, framesRan, frame},
      {[] {}, &CaughtUpNow, now},
  };
  return [stages, next = size_t{0}, started = false]() mutable {
    for (; next < stages.size(); ++next, started = false) {
      if (!started) {
        stages[next].begin();
        g_AwaitedSince = std::chrono::steady_clock::now();
      }
      started = true;
      g_Awaited = stages[next].awaited;
      if (!stages[next].holds()) return false;
    }
    g_Awaited = nullptr;
    return true;
  };
}

bool CaughtUp(bool* quitSeen) {
  const bool caughtUp = Until(CatchingUp(), quitSeen);
  if (!caughtUp)
    std::fprintf(stderr, "not caught up: %s; its longest round of dispatch took %.1f s\n", WhyNotCaughtUp().c_str(),
                 g_LongestRound);
  return caughtUp;
}

std::string WhyNotCaughtUp() {
  const std::string left = LeftToDo();
  if (!left.empty()) return left;
  if (g_Awaited == nullptr) return "nothing now but a frame still to run, or the window manager's answer";
  char since[64];
  std::snprintf(since, sizeof since, "awaited for %.1f s",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - g_AwaitedSince).count());
  // Whether the manager could still answer: held stopped, or gone.
  const std::string manager =
      g_Awaited == kManagersAnswer ? "; its process " + ZxProbe::WindowManagerProcessState() : std::string();
  return std::string(g_Awaited) + " (" + since + manager + ")";
}

bool Drawn(HWND topLevel, bool* quitSeen) {
  return Until([topLevel] { return ZxProbe::ShowsAllItDrew(topLevel); }, quitSeen);
}

bool Ends(const std::function<void()>& call) {
  const Watch watch;
  call();
  return !watch.Late();
}

bool UntilFromBeside(const std::function<bool()>& askDone) {
  const ZhDeadline limit;
  for (;;) {
    if (askDone()) return true;
    if (limit.Passed()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLookMs));
  }
}

}  // namespace ZxDisplayWait
