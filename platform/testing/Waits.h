#pragma once
// Waiting for another thread or process to reach a state, never for a time:
// a busy machine stretches how long a child process, a worker thread or an
// X server takes to reach it, not whether it does. So a wait ends as soon
// as its state holds, and gives up only after a plain limit, far longer
// than the state takes on a loaded machine, counted in the machine's time
// (ZhMachineTimeNs): the time on the clock divided by how much slower than
// the costs' machine this one runs the test now, as the entry's script
// (tools/test-entry.py) measures it through the run. The display tests'
// waits (ZxDisplayWait) keep the same limit.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel/Clock.h"

// How long a wait looks for its state before it gives up, in milliseconds
// of the machine's time.
constexpr uint32_t kZhGiveUpMs = 60000;

// The machine's time, in nanoseconds from a fixed point: under the entry's
// script, its clock (the file ZC_TEST_CLOCK names, "machine-nanoseconds
// clock-nanoseconds scale-millionths limits-scale-millionths": the
// machine's time at a time of the monotonic clock, the scale it runs at
// from there and the scale for a limit counted on the clock, rewritten at
// every look of the script), read again every 50 ms; elsewhere (a test
// program run by hand) the monotonic clock over the environment's fixed
// scale, ZC_TEST_TIME_SCALE. Each thread reads the file for itself, taking
// no lock (a child forked from a threaded test reads it too).
uint64_t ZhMachineTimeNs();
// The scale for a limit a test hands to the code under test, which counts
// it on the clock, never below 1: the clock's (the greatest of its last
// seconds), else ZC_TEST_TIME_SCALE's (a number, 1 where unset).
double ZhTimeScale();
// A limit of `ms` milliseconds of the machine's time on the clock as it
// runs now.
uint64_t ZhScaledMs(uint64_t ms);
// The file of the entry's clock the waits read (as the process found
// ZC_TEST_CLOCK), and another one in its place (null: none), for a test of
// the clock.
std::string ZhEntryClockFile();
void ZhUseEntryClockFile(const char* path);

// A plain limit from its making: `ms` milliseconds of the machine's time.
class ZhDeadline {
 public:
  explicit ZhDeadline(uint64_t ms = kZhGiveUpMs);
  bool Passed() const;

 private:
  uint64_t m_EndNs;
};

// Says `what` (a child that hung, a wait given up at its limit) on
// standard error and, where the test programs' main set a report
// (ZhSetFailureReport), as a failure of the test that met it, whatever
// its caller does with the answer.
void ZhFailTheTest(const std::string& what);
void ZhSetFailureReport(void (*report)(const std::string& what));

// Looks at `done` every `every` until it holds: true then; false once
// `limitMs` (kZhGiveUpMs unless a caller needs less) of the machine's time
// have passed without it.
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
// after 30 s of the machine's time). For a watchdog about to end a test that hung, so
// that one hang seen once leaves what it hung in.
void ZhWriteEveryStack();
// The same of the process `process`: this one, or a child of it that hung.
void ZhWriteStacksOf(pid_t process);
