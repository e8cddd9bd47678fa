#pragma once
// The signals that would end a run in its middle, with the plaintext it had
// written left on the disk, taken over so that the run ends in order.
//
// The stop signals: every signal whose default action ends the process and
// that comes from outside it. A person sends SIGINT (Ctrl+C), SIGQUIT
// (Ctrl+\), SIGTERM (kill, a logout) and SIGHUP (a closed terminal, a
// dropped SSH connection); other programs SIGUSR1, SIGUSR2, SIGPWR (a UPS
// daemon), SIGSTKFLT and the real-time signals; the system SIGALRM,
// SIGVTALRM and SIGPROF (a timer), SIGXCPU (the soft processor-time limit
// passed: `prlimit --cpu`, systemd's LimitCPU=) and SIGIO (a descriptor set
// to signal). Once they are watched, the first of them no longer ends the
// process: it asks the run to stop, and the run answers by cleaning up after
// itself (the command-line tool cancels and clears what it wrote; the
// program ends its session, which cancels what is under way and saves its
// settings). A signal the process ignores when the watch begins (nohup's
// SIGHUP) stays ignored.
//
// The faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) are
// stop signals too when another process sends one (kill, sigqueue, tgkill:
// systemd's SIGABRT at a watchdog or a stop timeout, a person's `kill
// -SEGV`): the process made no fault, and the run can end in order. Those
// the process makes itself (a bad address, a division by zero, its own
// abort) keep the action they had before the watch, the default one or a
// sanitizer's, and come to it as they came: the process is in no state to
// clean up, and no core file keeps its secrets (CoreDumps.h).
//
// Not among them: SIGKILL and SIGSTOP, which nothing can catch, and the
// signals whose default is to stop the process or to do nothing.
//
// Two signals that end the process by default come from its own writes:
// SIGPIPE (a write to a pipe whose reader has gone) and SIGXFSZ (a write
// past the file-size limit, `ulimit -f`). They kill with no word. Ignored,
// the write fails instead (EPIPE, EFBIG), and the writer takes its error
// path: it clears what it wrote and reports it, as after any failed write.
//
// A handler catches the stop signals (SA_RESTART, so that the calls of the
// run carry on), whatever threads the process has or starts later (GTK's
// among them). A copy of the process that fork made, and that has not run
// another program, is not the run: a stop signal ends it by the signal's
// own action, as it would a process that never watched them, and the
// watcher hears nothing of it.

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

// The stop signals named above, in the order of their numbers (the
// real-time ones are known only once the process runs); not the faults.
const std::vector<int>& ZkStopSignals();

// The faults named above, stop signals only when another process sends one:
// a constant table, which a signal handler may read at any time.
constexpr int kZkFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// Whether `signal` is one of `table`'s. Async-signal-safe.
template <size_t N>
constexpr bool ZkSignalAmong(int signal, const int (&table)[N]) {
  for (const int member : table) {
    if (signal == member) return true;
  }
  return false;
}

// Whether the signal `info` describes came from another process: sent with
// kill, sigqueue or tgkill by a process other than this one. Not a fault
// the system raised, nor one this process raised itself (abort, raise).
// Async-signal-safe.
bool ZkSentByAnotherProcess(const siginfo_t& info);

// Inside the handler of `signal`: gives the signal the action `action` and
// hands it on to that action as it came (`info`, with a fault's address).
// Blocked while the handler runs, it waits, and comes to that action as
// the handler returns, before the interrupted instruction runs again.
// Async-signal-safe.
void ZkPassSignalOn(int signal, siginfo_t* info, const struct sigaction& action);

// What the stop signals after the first do.
enum class ZkLaterStops {
  // A person's second request ends the process at once, with the signal's
  // own action: a key of the terminal pressed again (Ctrl+C's SIGINT,
  // Ctrl+\'s SIGQUIT) by one not willing to wait for the cleaning up. It
  // is a second request only when it was sent kPersonsSecondRequestMs or
  // more after the first key's signal, as a second key press comes:
  // signals that come together are one request (`timeout -s INT` sends to
  // the process and to its group; a double tap). No other signal is ever a
  // second request, nor starts the count: a closed terminal's SIGHUP comes
  // from the shell and again from the system once the shell has ended,
  // which may be seconds later; a logout sends SIGTERM and SIGHUP, and
  // `timeout` SIGTERM twice; the system repeats some by itself (SIGXCPU
  // every second of processor time past the soft limit, an interval
  // timer's SIGALRM). Each of those asks to stop again, as the first did.
  //
  // When a signal was sent the system does not say; the moment its handler
  // runs is no stand-in for it: a process that stands still (stopped,
  // starved of processor time by a quota or a busy machine) takes a signal
  // sent long before only as it runs again, so two sent together would
  // look apart. The key signals are therefore taken by a thread of their
  // own (the key watch), which all other threads leave them to, and which
  // takes them only while it waits in short rounds: a round that ended
  // with none proves that none had been sent by the round's start, and a
  // key is timed from the start of the last such round before it. So a key
  // is never judged later than it was sent (it may be judged up to a round
  // earlier): one that came while the process stood still counts from when
  // it last ran.
  kEndTheProcess,
  // Every one asks to stop again, as the first did (a run that ends its
  // session once).
  kAskAgain,
};

// How long after a person's first key signal another key signal is a
// second request (kEndTheProcess).
constexpr int kPersonsSecondRequestMs = 500;

// The key watch's name, as its thread shows in /proc/PID/task/TID/comm,
// and the length of each of its rounds once it counts them (after the first
// key): each round it waits is at least this long.
constexpr char kZkKeyWatchName[] = "key-watch";
constexpr int kZkKeyRoundMs = 10;

// Begins the watch, or renews it with new `later` and `heard`. `heard`,
// when given, is called for each stop signal, inside the signal handler: it
// may only do what a handler may (set a flag, write to a descriptor). The
// stop signals are unblocked in the calling thread, so that one sent while
// the process had them blocked (from its start) is heard now; with
// kEndTheProcess, the key signals are left to the key watch instead, which
// this starts (once): the calling thread blocks them, and so do the threads
// it starts after. Where no thread can be started, the keys are taken as
// the others are, and none is ever a second request.
void ZkWatchStopSignals(ZkLaterStops later, void (*heard)() = nullptr);

// Whether a stop signal came since the watch began. Async-signal-safe, and
// safe from any thread: a wait of its own (on a lock, say) looks at it to
// end when the run is asked to stop.
bool ZkStopSignalled();

// When a wait of this process first saw the stop signal ZkStopSignalled
// tells of, a point of the steady clock: `now` for the first to ask (it
// sets it), the moment it asked for every later one; the clock's epoch
// while no stop signal came. The waits give up a grace after it
// (LockWait.h): kept in whole milliseconds, the grace of a wait that saw
// the signal late in a millisecond ended up to a millisecond early.
std::chrono::steady_clock::time_point ZkStopFirstSeen(std::chrono::steady_clock::time_point now);

// Forgets a stop signal the process had, as one started anew would not
// have it: ZkStopSignalled is false and no wait has seen one. For tests
// that send their own process a stop signal, so that the tests after them
// run as in a process of their own (the test main calls it after each
// test).
void ZkForgetStopSignal();

// Ignores SIGPIPE and SIGXFSZ from now on (see above); once a process,
// before it writes. One of them ignored already (by the parent) stays so.
void ZkFailWritesInsteadOfEnding();

// The signals this process ignores only because it asked to (above): the
// programs it starts for the user get their default action back, which
// they would otherwise inherit ignored.
sigset_t ZkSignalsIgnoredForThisProcess();
