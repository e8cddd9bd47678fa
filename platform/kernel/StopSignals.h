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
// among them).

#include <signal.h>

#include <vector>

// The stop signals named above, in the order of their numbers (the
// real-time ones are known only once the process runs); not the faults.
const std::vector<int>& ZkStopSignals();

// The faults named above, stop signals only when another process sends one.
const std::vector<int>& ZkFaultSignals();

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
  // A later SIGINT, SIGQUIT, SIGTERM or SIGHUP ends the process at once,
  // with the signal's own action, when it comes as a second request: the
  // signals a person sends, and sends again when not willing to wait for
  // the cleaning up (a second Ctrl+C). It is a second request only when it
  // comes kPersonsSecondRequestMs or more after the first of them, as a
  // person's second key press comes: signals that come together are one
  // request (a closed terminal's SIGHUP from the shell and from the system
  // as the session ends, a logout's SIGTERM and SIGHUP, `timeout`'s SIGTERM
  // to the process and to its group). Only a person's signal starts that
  // count: the others (and the faults sent from outside) ask to stop again,
  // as the first did, and the system repeats some of them by itself
  // (SIGXCPU every second of processor time past the soft limit, an
  // interval timer's SIGALRM), which must not end a cleaning up under way.
  kEndTheProcess,
  // Every one asks to stop again, as the first did (a run that ends its
  // session once).
  kAskAgain,
};

// How long after a person's first stop signal one of theirs is a second
// request (kEndTheProcess).
constexpr int kPersonsSecondRequestMs = 500;

// Begins the watch, or renews it with new `later` and `heard`. `heard`,
// when given, is called for each stop signal, inside the signal handler: it
// may only do what a handler may (set a flag, write to a descriptor). The
// stop signals are unblocked in the calling thread, so that one sent while
// the process had them blocked (from its start) is heard now.
void ZkWatchStopSignals(ZkLaterStops later, void (*heard)() = nullptr);

// Whether a stop signal came since the watch began. Async-signal-safe, and
// safe from any thread: a wait of its own (on a lock, say) looks at it to
// end when the run is asked to stop.
bool ZkStopSignalled();

// Ignores SIGPIPE and SIGXFSZ from now on (see above); once a process,
// before it writes. One of them ignored already (by the parent) stays so.
void ZkFailWritesInsteadOfEnding();

// The signals this process ignores only because it asked to (above): the
// programs it starts for the user get their default action back, which
// they would otherwise inherit ignored.
sigset_t ZkSignalsIgnoredForThisProcess();
