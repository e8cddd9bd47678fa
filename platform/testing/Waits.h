#pragma once
// Waiting for another thread or process to reach a state, never for a time:
// a busy machine stretches how long a child process, a worker thread or an
// X server takes to reach it, not whether it does. So a wait ends as soon
// as its state holds, and gives up only after a plain limit on the clock,
// far longer than the state takes to come on a loaded machine, which the
// environment scales for a slower one (ZC_TEST_TIME_SCALE). The display
// tests' waits (ZxDisplayWait) keep the same limit.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/Clock.h"

// How long a wait looks for its state before it gives up, in milliseconds
// on the clock, before the environment's scale (ZhScaledMs).
constexpr uint32_t kZhGiveUpMs = 60000;

// The factor ZC_TEST_TIME_SCALE sets for every limit of the tests' waits
// and watchdogs (a number, 1 where unset, never below 1): a machine slower
// or busier than the limits were chosen for raises it.
double ZhTimeScale();
// A limit of `ms` milliseconds, scaled.
uint64_t ZhScaledMs(uint64_t ms);

// A plain limit on the clock, from its making: `ms` milliseconds, scaled.
class ZhDeadline : public ZkDeadline {
 public:
  explicit ZhDeadline(uint64_t ms = kZhGiveUpMs) : ZkDeadline(ZhScaledMs(ms)) {}
};

// Says `what` (a child that hung, a wait given up at its limit) on
// standard error and, where the test programs' main set a report
// (ZhSetFailureReport), as a failure of the test that met it, whatever
// its caller does with the answer.
void ZhFailTheTest(const std::string& what);
void ZhSetFailureReport(void (*report)(const std::string& what));

// Looks at `done` every `every` until it holds: true then; false once
// `limitMs` (kZhGiveUpMs unless a caller needs less), scaled, have passed
// without it.
bool ZhWaitFor(const std::function<bool()>& done, std::chrono::microseconds every = std::chrono::milliseconds(1),
               uint64_t limitMs = kZhGiveUpMs);

// The calling thread's own time, in nanoseconds from a fixed point: the
// time that passed less the time it waited on a run queue for a processor
// (a busy machine's, in which it could not have run). What a step takes in
// it depends on what the step waits for, not on the machine's load.
uint64_t ZhOwnTimeNs();

// Milliseconds of the steady clock, with their fractions.
double ZhSteadyMs();
// Spins until the steady clock stands `fromMs` to `toMs` (0 to 1) into a
// millisecond, for a test of a wait begun there (a limit kept in whole
// milliseconds ends early for a wait begun late in one); that
// millisecond's start, in ZhSteadyMs.
double ZhSpinIntoAMillisecond(double fromMs, double toMs);

// The fields of a /proc stat file (a process's or a thread's) after its
// command name, which may hold spaces and ')': the state first. Empty once
// the process or thread has ended.
std::string ZhProcStatFields(const std::string& path);

// The name and state of a thread of this process other than the calling
// one that does not sleep (runs, waits for a processor or for the disk, is
// stopped), as "name (R)"; empty when none.
std::string ZhThreadAwake();

// Where each thread of this process stands, written to standard error: its
// name, state and system call from /proc, then every thread's stack as gdb
// reads it, attached for a moment (where gdb is installed; given up on
// after 30 s, scaled). For a watchdog about to end a test that hung, so
// that one hang seen once leaves what it hung in.
void ZhWriteEveryStack();
// The same of the process `process`: this one, or a child of it that hung.
void ZhWriteStacksOf(pid_t process);
