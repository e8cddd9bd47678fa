#pragma once
// Waiting on the display for a state, never for a time: the display tests'
// one way to wait. A busy machine stretches how long the X server, GTK, a
// window manager or the program take to reach a state, not whether they
// reach it; so a wait ends when its state has come, and gives up only once
// the display has stood still (ZxStandstill) for a while: nothing more is
// on its way, so the state will not come. No GTK header is needed to use it.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

// The calling thread's own time, in nanoseconds from a fixed point: the
// time that passed less the time it waited on a run queue for a processor
// (a busy machine's, in which it could not have run). What a step takes in
// it depends on what the step waits for, not on the machine's load.
uint64_t ZxOwnTimeNs();

// Whether the display, and what works beside it, still moves. The thread
// that makes one is the waiting one: its own looks at the state (polling,
// round trips to the server) are not movement. Movement is an X event the
// display's connection receives, or processor time used by the X server, by
// another thread of this process or by a process this one started (a window
// manager, the program under test). The stillness is counted in the waiting
// thread's own time: the time it spent waiting for a processor of a busy
// machine does not count, so a machine too busy to run anything stands
// nothing still.
class ZxStandstill {
 public:
  // Whether the waiting thread only looks (its own loop runs the display's
  // work and tells its share, StillMs), or the display's work runs on it
  // too (looked at from inside a loop the wait does not run: a timer's
  // callback in a modal dialog's loop), where the share of its processor
  // time beyond a look's counts as movement.
  enum Waiting { kLooksOnly, kThreadWorksToo };
  explicit ZxStandstill(Waiting waiting = kLooksOnly);
  // After a look at the state: the display's stillness so far, in
  // milliseconds of the waiting thread's own time (0 where it moved).
  // `ownWorkNs`: processor time the waiting thread itself spent on the
  // display's work since the last call (dispatching its events and
  // messages), which counts as movement beyond a look's share.
  uint32_t StillMs(uint64_t ownWorkNs = 0);

  // Once the display is known to stand still after `stillMs`, it has.
  bool StoodStill(uint32_t stillMs, uint64_t ownWorkNs = 0) { return StillMs(ownWorkNs) >= stillMs; }

 private:
  // Processor time of the tasks watched, by task.
  using Times = std::map<pid_t, uint64_t>;
  void Measure(Times& busy);
  // Ends the window of `windowNs` (the display moved or not in it).
  void Judge(uint64_t events, uint64_t windowNs);
  bool Moved(const Times& before, const Times& now, uint64_t windowNs) const;

  bool m_ThreadWorks = false;
  uint64_t m_LastThreadCpuNs = 0;
  pid_t m_Thread = 0;
  uint64_t m_Events = 0;
  uint64_t m_WindowStartNs = 0;  // own time where the current window began
  uint64_t m_OwnNs = 0;          // the waiting thread's own time (ZxOwnTimeNs)
  uint64_t m_OwnWorkNs = 0;      // its work for the display in the window
  uint64_t m_StillNs = 0;
  Times m_Window;
};

// For a display test's watchdog (ZcTestWatchdog): how long the display has
// stood still, measured on the thread that asks (made there at the first
// question).
std::function<uint32_t()> ZxDisplayStillness();

namespace ZxDisplayWait {

// How long the display stands still before a wait gives up on its state:
// far longer than any pause of its own between two steps of work.
constexpr uint32_t kGiveUpMs = 10000;
// How long it stands still once it has caught up with everything asked of
// it: longer than GTK's own short delays between a change and its effect
// (it writes its list of recently used files a quarter of a second after a
// change).
constexpr uint32_t kSettledMs = 300;

// Watches the display the process uses (GDK's): its events are counted and
// the X server that serves it is known. Called on the display's thread
// before a wait from another thread; the waits below call it themselves.
void WatchTheDisplay();

// Runs the layer's messages until `done` answers true; false when the
// display stood still for kGiveUpMs without it. A loop that runs inside the
// wait (a modal dialog a message opened) is ended there with a quit, as
// Ends does. A WM_QUIT ends a round of messages: with `quitSeen` it is taken
// and noted there, without it it is left for the caller's own loop.
bool Until(const std::function<bool()>& done, bool* quitSeen = nullptr);

// Runs the layer's messages (a WM_QUIT as Until does) until the display has
// caught up: the X server has answered all that was asked of it, and then
// nothing moved for kSettledMs. For what must have happened, or must not
// happen, once the display has reacted to an action.
void Settle(bool* quitSeen = nullptr);

// Makes `call`, which runs a message loop until something ends it (a modal
// dialog, the program's run), and ends that loop with a quit once the
// display has stood still for kGiveUpMs: a call that would wait for good
// fails its test here rather than run into the watchdog. True when the call
// returned by itself; the quit of a call that did not is left pending for
// the loops outside.
bool Ends(const std::function<void()>& call);

// From a thread beside the display's, which runs its own loop: polls
// `askDone` (which asks the display's thread whether the state holds) until
// it does; false when the display stood still for kGiveUpMs without it. And, likewise, waits there until the display has caught up
// (`sync` asks the display's thread to round-trip to the X server).
bool UntilFromBeside(const std::function<bool()>& askDone);
void SettleFromBeside(const std::function<void()>& sync);

}  // namespace ZxDisplayWait
