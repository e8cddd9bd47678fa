#pragma once
// Children a test holds stopped, kept out of the test program's own process
// group: where that group is orphaned (the suite started as a job of a shell
// with job control that then exits: a script's `ctest &`, a closed
// terminal) while a process of it stands stopped, the kernel sends SIGHUP
// and SIGCONT to every process of it. A child stopped there would be
// continued in the middle of its test, or ended by the SIGHUP.

#include <sys/types.h>

#include <functional>

// Makes the child `pid` the leader of a process group of its own, whose
// parent (the test program) stands in another group of the same session,
// so that the orphaning of the test's group does not reach it. Called on
// both sides of the fork, with fork's answer (0 in the child), so that the
// group is set whichever side runs first: before the child stops itself or
// runs another program, and before the test stops it. Async-signal-safe.
void ZcOwnProcessGroup(pid_t pid);

// What became of a stopped child as the group it was started from was
// orphaned.
enum class ZcOrphaning {
  kStayedStopped,
  kContinued,    // continued, or ended by the SIGHUP
  kNotOrphaned,  // the group was sent nothing: nothing was tested
  kNeverStopped,
};
const char* ZcOrphaningName(ZcOrphaning orphaning);

// Orphans a group that holds a stopped child of a test, as a shell's end
// orphans the test program's: a child of this process makes a session of
// its own and in it a job (a group of its own, as a shell with job control
// starts one), where `stopOne` starts the child (its process id; 0 where it
// could not), which it or the child itself stops. The job starts another
// child that stops itself, so that its group holds a stopped process
// wherever the first stands, and the session's leader ends: once the job
// has SIGCONT waiting (it holds both signals back, to see them come), they
// were sent, and what became of the first child is told. It is killed
// then. Runs in a forked child: what `stopOne` makes is the job's copy.
ZcOrphaning ZcStoppedThroughOrphaning(const std::function<pid_t()>& stopOne);
