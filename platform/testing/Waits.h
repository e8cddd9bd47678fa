#pragma once
// Waiting for another thread or process to reach a state, never for a time:
// a busy machine stretches how long a child process, a worker thread or an
// X server takes to reach it, not whether it does. So a wait ends when its
// state has come, and gives up only once what it waits on has stood still
// (ZhStandstill) for a while: nothing more is on its way, so the state will
// not come. The display tests' waits (ZxDisplayWait) stand on the same
// measure.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

// How long what a wait waits on stands still before the wait gives up: far
// longer than any pause of its own between two steps of work.
constexpr uint32_t kZhGiveUpMs = 10000;

// The calling thread's own time, in nanoseconds from a fixed point: the
// time that passed less the time it waited on a run queue for a processor
// (a busy machine's, in which it could not have run). What a step takes in
// it depends on what the step waits for, not on the machine's load.
uint64_t ZhOwnTimeNs();
// The processor time the calling thread has used, in nanoseconds.
uint64_t ZhThreadCpuNs();
// The same and the time it waited on a run queue for a processor: the time
// it was working or wanted to.
uint64_t ZhThreadBusyNs();
// The processor time the whole process has used, in nanoseconds.
uint64_t ZhProcessCpuNs();

// One task's scheduling figures at a measure: its time on a processor, its
// time waiting on a run queue for one (as far as the scheduler has added
// it: a wait shows once it ends), and whether it is runnable now, on a
// processor or waiting on a run queue.
struct ZhTaskTimes {
  uint64_t cpuNs = 0;
  uint64_t queuedNs = 0;
  bool runnable = false;
};

// The figures of the tasks a wait watches, by task.
using ZhTaskFigures = std::map<pid_t, ZhTaskTimes>;

// Whether the tasks moved between two measures of them, `windowNs` of the
// waiting thread's own time and `wallNs` on the clock apart: together they
// used more than a tenth of the window on a processor (a task that began in
// it with all it used), or one of them wanted a processor through most of
// it, whatever it was given: it ran or waited on a run queue for at least
// half of the `wallNs`, or it is runnable now and its figures did not change
// (held on a run queue through all of them). Such a task has work, however
// little of a busy machine's processors it gets. Its waits on a run queue
// count for nothing else: the thread that answers the waiting thread's
// looks (the X server, the program's thread that runs a scenario's looks)
// and every loop that looks every few milliseconds wait there at each wake
// on a busy machine, for longer than their turn takes, which would count as
// movement for as long as the looks go on.
bool ZhMovedInWindow(const ZhTaskFigures& before, const ZhTaskFigures& now, uint64_t windowNs, uint64_t wallNs);

// Whether what a test waits on still moves. The thread that makes one is
// the waiting one: its own looks at the state are not movement. Movement is
// processor time used by another thread of this process, by a process this
// one started (and theirs: a tool, a window manager, the program under
// test) or by the process `beside` names (the X server), or one of those
// tasks wanting a processor through most of a window (ZhMovedInWindow);
// and a count `beside` gives that grew (the display's events). The
// stillness is counted in the waiting thread's own time: the time it spent
// waiting for a processor of a busy machine does not count, and a task that
// waited for one through most of a window moved, or waits for one still, so
// a machine too busy to run anything stands nothing still.
class ZhStandstill {
 public:
  // Whether the waiting thread only looks (its own loop runs the work it
  // waits on and tells its share, StillMs), or the work runs on it too
  // (looked at from inside a loop the wait does not run: a timer's callback
  // in a modal dialog's loop), where the share of its processor time beyond
  // a look's counts as movement.
  enum Waiting { kLooksOnly, kThreadWorksToo };
  // What moves beside this process's threads and the processes it started;
  // both asked at each measure, either may be empty.
  struct Beside {
    std::function<uint64_t()> events;  // a count that grows with every event
    std::function<pid_t()> process;    // one more process whose threads count
  };
  explicit ZhStandstill(Waiting waiting = kLooksOnly, Beside beside = {});

  // After a look at the state: the stillness so far, in milliseconds of
  // the waiting thread's own time (0 where something moved). `ownWorkNs`:
  // processor time the waiting thread itself spent on the work waited on
  // since the last call (dispatching events and messages), which counts as
  // movement beyond a look's share.
  uint32_t StillMs(uint64_t ownWorkNs = 0);

  // Once what is waited on is known to stand still after `stillMs`, it has.
  bool StoodStill(uint32_t stillMs, uint64_t ownWorkNs = 0) { return StillMs(ownWorkNs) >= stillMs; }

 private:
  void Measure(ZhTaskFigures& tasks);
  // Ends the window of `windowNs` (something moved in it or not).
  void Judge(uint64_t events, uint64_t windowNs);

  Beside m_Beside;
  bool m_ThreadWorks = false;
  uint64_t m_LastThreadCpuNs = 0;
  pid_t m_Thread = 0;
  uint64_t m_Events = 0;
  uint64_t m_WindowStartNs = 0;  // own time where the current window began
  uint64_t m_WindowWallNs = 0;   // the monotonic clock there
  uint64_t m_OwnNs = 0;          // the waiting thread's own time (ZhOwnTimeNs)
  uint64_t m_OwnWorkNs = 0;      // its work for what it waits on in the window
  uint64_t m_StillNs = 0;
  ZhTaskFigures m_Window;
};

// For as long as it lives, the thread that made it only watches (a
// watchdog's thread): what it spends on its measures and looks, and on a
// busy machine's run queue for them, is no movement of what any wait of
// this process waits on. Two watches each counting the other's measures as
// movement would never see anything stand still on a busy machine.
class ZhOnlyWatching {
 public:
  ZhOnlyWatching();
  ~ZhOnlyWatching();
  ZhOnlyWatching(const ZhOnlyWatching&) = delete;
  ZhOnlyWatching& operator=(const ZhOnlyWatching&) = delete;

 private:
  pid_t m_Thread;
};

// Looks at `done` every `every` until it holds: true then; false once the
// other threads of this process and the processes it started have stood
// still for kZhGiveUpMs without it.
bool ZhWaitFor(const std::function<bool()>& done,
               std::chrono::microseconds every = std::chrono::milliseconds(1));
