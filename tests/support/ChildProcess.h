#pragma once
// A program a test starts as a process of its own, set up as a shell, a
// parent or nohup would set it up before it runs.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZcWriteGate;

struct ZcChildStart {
  std::vector<std::string> argv;  // argv[0]: the program's path
  // Descriptors that become its standard input, output and error (-1: the
  // test's own).
  int streams[3] = {-1, -1, -1};
  // Signals blocked from its start: sent early, they wait until it unblocks
  // them. All others are unblocked.
  std::vector<int> blocked;
  // Signals ignored from its start, as nohup leaves SIGHUP. All others have
  // their default action.
  std::vector<int> ignored;
  // Its file-size limit in bytes (ulimit -f).
  rlim_t fileSizeLimit = RLIM_INFINITY;
  // "NAME=value" entries of its environment in place of this process's
  // (DISPLAY=:5, say); the rest of this process's environment it has too.
  std::vector<std::string> environment;
  // Holds its writes past a point (and those of what it starts): the
  // gate's filter is set just before it runs its program, and the gate
  // takes its end once it is started (its Failure says where not).
  ZcWriteGate* writeGate = nullptr;
  // Its file systems have no unnamed files, as vfat, exFAT and several
  // FUSE and network file systems have none: every open with O_TMPFILE
  // answers EOPNOTSUPP, as theirs does (a seccomp filter, set just before
  // it runs its program, for it and what it starts).
  bool noUnnamedFiles = false;
};

// Starts it with this process's environment and `environment`, in a
// process group of its own (ZcOwnProcessGroup); its process id, or 0 when
// it could not be started.
pid_t ZcStartChild(const ZcChildStart& start);

// A program run to its end from an argument vector, never through a shell
// (a path with a space or a quote is one argument like any other).
struct ZcProgramRun {
  bool started = false;
  // Its exit status; -2 when a signal ended it; -1 when it had not ended by
  // the waits' limit (ZcExitOf), and was killed.
  int exitCode = -1;
  std::string output;  // its standard output, whole
  std::string errors;  // its standard error, whole
};
// Runs `argv` (argv[0] the program's path) as ZcStartChild starts it, with
// `input` as its whole standard input and `environment` as that of
// ZcChildStart, and waits for its end.
ZcProgramRun ZcRunProgram(const std::vector<std::string>& argv, const std::string& input = std::string(),
                          const std::vector<std::string>& environment = {});
// Runs `run` in a child process (forked alone, platform/testing/Forks.h)
// become the user `user`, in the group `group` and `otherGroup` beside it
// (ZcBecomeUser: root only); true once it ended with 0, as it does where
// `run` returns (it may _exit otherwise).
bool ZcRanAsUser(uint32_t user, uint32_t group, uint32_t otherGroup, const std::function<void()>& run);

// The lines of `output`, each ended by a line feed (what follows the last
// one is no line).
std::vector<std::string> ZcOutputLines(const std::string& output);

// What comes on `fd` (a child's standard output) until a line end, which
// it holds; or until the waits' limit passed, or the other end closed,
// without one.
std::string ZcLineFrom(int fd);

// In a child of a test's: from here on every call of the system call
// `number` (__NR_lgetxattr, say) by this process, and by what it starts,
// answers `error`, as a file system's that fails it would (a seccomp
// filter). False where the filter could not be set.
bool ZcFailSystemCall(long number, int error);

// Writes `text` whole to `fd`, a pipe a child reads (its password, its
// script), and closes it; false where it could not. A child that ended
// before it read (it could not be started) makes the write fail rather
// than end the test program by SIGPIPE.
bool ZcWriteToChild(int fd, const std::string& text);

// Whether `signal` was sent to process `pid` and waits for it there (the
// process's pending signals in /proc/PID/status).
bool ZcSignalPending(pid_t pid, int signal);

// Whether the child `pid` has a handler of its own for `signal` (neither
// its default action nor ignored).
bool ZcSignalCaught(pid_t pid, int signal);

// Whether process `pid` ignores `signal`.
bool ZcSignalIgnored(pid_t pid, int signal);

// The bytes process `pid` has written so far (wchar of /proc/PID/io: every
// write, to whichever file system; write_bytes counts only what goes
// towards a block device, never a write to a temporary folder in memory);
// -1 where that cannot be read (a process that asks not to be dumpable
// keeps the file from other users than root).
long long ZcBytesWritten(pid_t pid);

// Stops the child `pid` (SIGSTOP) and waits until every thread of it
// stands still; false where it ended first (it is not reaped: its exit code
// stays for ZcExitOf), or where it never stopped while everything stood
// still (ZhWaitFor).
bool ZcFreezeChild(pid_t pid);

// Waits until every thread of process `pid` sleeps (in the kernel, for
// something to come: none runs or waits for a processor): all it can do
// without what it waits for is done. False where that had not come by the
// waits' limit (ZhWaitFor), or the process is gone.
bool ZcAwaitAsleep(pid_t pid);

// What each thread of process `pid` does now, for a failure's message: its
// state and what it waits for in the kernel ("S poll_schedule_timeout",
// "D folio_wait_bit"), comma-separated; empty once the process is gone.
std::string ZcThreadsNow(pid_t pid);

// Lets the child `pid` run in slices of a millisecond, frozen between
// them, until `ready` holds, asked while it stands still: true with it
// frozen (the caller sends what it is to hear, then SIGCONT), false where
// it ended first, or had not got there by the waits' limit
// (kZhGiveUpMs, scaled: blocked for good, `ready` will not come). Nothing of it moves between a
// look and the signal; between looks only a slice runs (longer only while
// a busy machine holds this process's sleep past its millisecond).
bool ZcRunChildUntil(pid_t pid, const std::function<bool()>& ready);

// Ends the child `pid` (SIGKILL) and waits for it as it goes out of scope,
// unless it was waited for by then: a test that ends early (a failed
// assertion) leaves nothing it started behind, stopped or running, holding
// the test's output open for ctest to wait on. (What the child started in
// a process group of its own, stopped, the system continues with SIGHUP as
// the child's end orphans the group.)
class ZcChildOwned {
 public:
  explicit ZcChildOwned(pid_t pid) : m_Pid(pid) {}
  ~ZcChildOwned();
  ZcChildOwned(const ZcChildOwned&) = delete;
  ZcChildOwned& operator=(const ZcChildOwned&) = delete;

 private:
  pid_t m_Pid;
};

// Whether the child `pid` has ended, left unreaped: its exit code stays for
// ZcExitOf or waitpid.
bool ZcChildEnded(pid_t pid);

// Whether the child `pid` stopped, a stop not yet waited for (WUNTRACED).
bool ZcChildStopped(pid_t pid);

// A descriptor of the process `pid` (pidfd; -1 where it cannot be had),
// which names that process alone for as long as it is open: a signal sent
// through it (ZcSignalThrough) reaches no other that took its number
// since. Made while the process cannot have been reaped (a child not yet
// waited for, or this process). By the system call: the C library's
// wrappers are newer than some of the systems the tests run on.
int ZcProcessDescriptor(pid_t pid);
// Sends `signal` to the process of `descriptor`; nothing where it is -1.
void ZcSignalThrough(int descriptor, int signal);

// Whether `pid` is still a child of this process, not yet waited for:
// running, stopped or ended.
bool ZcStillAChild(pid_t pid);

// The child of `parent` (a process whose main thread started it) that runs
// `program`, once it runs it; 0 when none does by the waits' limit
// (ZhWaitFor).
pid_t ZcAwaitChildRunning(pid_t parent, const std::string& program);

// Waits for the child `pid` to end: its exit code; -2 when a signal ended
// it; -1 (after killing it) when it had not ended by the waits' limit
// (kZhGiveUpMs, scaled): it would never end.
int ZcExitOf(pid_t pid);
// The same, waiting as long as `keepWaiting` answers true (asked every
// hundredth of a second or so).
int ZcExitOf(pid_t pid, const std::function<bool()>& keepWaiting);
