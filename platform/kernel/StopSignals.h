#pragma once
// The signals that would end a run in its middle, with the plaintext it had
// written left on the disk, taken over so that the run ends in order.
//
// The stop signals: SIGINT (Ctrl+C), SIGTERM (kill, a logout), SIGHUP (its
// terminal closed, an SSH connection dropped) and SIGQUIT (Ctrl+\). Once
// they are watched, the first of them no longer ends the process: it asks
// the run to stop, and the run answers by cleaning up after itself (the
// command-line tool cancels and clears what it wrote; the program ends its
// session, which cancels what is under way and saves its settings). A
// signal the process ignores when the watch begins (nohup's SIGHUP) stays
// ignored.
//
// SIGXFSZ (a write past the file-size limit, `ulimit -f`) kills by default
// with no word. Ignored, the write fails with EFBIG instead, and the writer
// clears what it wrote and reports it, as after any failed write.
//
// A handler catches the stop signals (SA_RESTART, so that the calls of the
// run carry on), whatever threads the process has or starts later (GTK's
// among them).

#include <csignal>

// The stop signals named above.
inline constexpr int kZkStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the stop signals after the first do.
enum class ZkLaterStops {
  // End the process at once, with the signal's own action: for a user who
  // will not wait for the cleaning up (a second Ctrl+C).
  kEndTheProcess,
  // Ask to stop again, as the first did (a run that ends its session once).
  kAskAgain,
};

// Begins the watch, or renews it with new `later` and `heard`. `heard`,
// when given, is called for each stop signal, inside the signal handler: it
// may only do what a handler may (set a flag, write to a descriptor). The
// stop signals are unblocked in the calling thread, so that one sent while
// the process had them blocked (from its start) is heard now.
void ZkWatchStopSignals(ZkLaterStops later, void (*heard)() = nullptr);

// Whether a stop signal came since the watch began.
bool ZkStopSignalled();

// Ignores SIGXFSZ from now on (see above); once a process, before it writes.
void ZkFailWritesPastTheFileSizeLimit();

// Whether SIGXFSZ is ignored only because this process asked it to be: the
// programs it starts for the user then get the signal's default action
// back, which they would otherwise inherit ignored.
bool ZkFileSizeSignalTakenOver();
