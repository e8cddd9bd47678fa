// Which signals a process that watches the stop signals takes over: each
// signal that would end it and that comes from outside is heard, and the
// process lives on, a fault signal another process sent among them; one
// ignored from its start stays ignored; the faults it makes itself end it
// as they would without the watch; the signals that stop it or do nothing,
// and those of its writes keep their own action.

#include "platform/kernel/StopSignals.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/CoreDumps.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/StopRequests.h"
#include "tests/support/TestSupport.h"

namespace {

// The mask `field` ("SigCgt", "SigIgn") of /proc/PID/status, bit N-1 for
// signal N.
uint64_t SignalMask(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
  }
  return 0;
}

bool InMask(uint64_t mask, int signal) { return ((mask >> (signal - 1)) & 1u) != 0; }

int g_heardPipe = -1;

void Heard() {
  const char byte = 'h';
  [[maybe_unused]] const ssize_t written = write(g_heardPipe, &byte, 1);
}

// Whether a byte comes on `fd` within 10 s.
bool ByteComes(int fd) {
  pollfd entry{fd, POLLIN, 0};
  char byte = 0;
  return ZhWaitFor([&] { return poll(&entry, 1, 0) == 1; }) && read(fd, &byte, 1) == 1;
}

TEST(KernelStopSignals, EverySignalFromOutsideThatWouldEndTheProcessIsHeardAndNothingElseIsTakenOver) {
  // What would end the process, sent from outside: a person's, other
  // programs', the system's on its behalf, the real-time ones, and the
  // faults' signals, which the process did not make (systemd's SIGABRT).
  std::vector<int> fromOutside = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPWR, SIGSTKFLT,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSEGV, SIGBUS, SIGFPE,
                                  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) fromOutside.push_back(signal);
  // Ignored from the start, as nohup leaves SIGHUP.
  constexpr int kIgnoredFromTheStart = SIGUSR2;
  const int keepTheirOwn[] = {
      SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGCONT, SIGURG, SIGWINCH,  // they stop it or do nothing
      SIGPIPE, SIGXFSZ,                                              // they come with its writes
  };

  int heard[2] = {-1, -1};
  int ready[2] = {-1, -1};
  ASSERT_EQ(pipe(heard), 0);
  ASSERT_EQ(pipe(ready), 0);
  ZkStopSignals();  // made before the fork: the child only sets dispositions
  // The child starts with these.
  const uint64_t caughtBefore = SignalMask(getpid(), "SigCgt");
  const uint64_t ignoredBefore = SignalMask(getpid(), "SigIgn");
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        // Those it is sent with their own action, whatever this test was
        // started with (a script's background job ignores SIGINT and SIGQUIT).
        for (const int signal : fromOutside) ::signal(signal, signal == kIgnoredFromTheStart ? SIG_IGN : SIG_DFL);
        g_heardPipe = heard[1];
        ZkWatchStopSignals(ZkLaterStops::kAskAgain, &Heard);
        [[maybe_unused]] const ssize_t told = write(ready[1], "r", 1);
        for (;;) pause();
      },
      childRefused);
  ASSERT_GT(child, 0) << childRefused;
  close(heard[1]);
  close(ready[1]);
  ASSERT_TRUE(ByteComes(ready[0]));

  const uint64_t caught = SignalMask(child, "SigCgt");
  const uint64_t ignored = SignalMask(child, "SigIgn");
  for (const int signal : fromOutside) {
    SCOPED_TRACE(strsignal(signal));
    if (signal == kIgnoredFromTheStart) {
      EXPECT_TRUE(InMask(ignored, signal));
      continue;
    }
    EXPECT_TRUE(InMask(caught, signal));
    ASSERT_EQ(kill(child, signal), 0);
    EXPECT_TRUE(ByteComes(heard[0])) << "not heard";
  }
  for (const int signal : keepTheirOwn) {
    EXPECT_EQ(InMask(caught, signal), InMask(caughtBefore, signal)) << strsignal(signal);
    EXPECT_EQ(InMask(ignored, signal), InMask(ignoredBefore, signal)) << strsignal(signal);
  }

  // It lived through them all.
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
  ASSERT_TRUE(childEnded);
  status = *childEnded;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  close(heard[0]);
  close(ready[0]);
}

// How a child that does `fault` ended, having refused core files as the
// programs do, with the stop signals watched or not: its wait status (or
// SIGKILL's, from this test, when it did not end within 30 s), and the
// sanitizers' report of the fault, where they made one: the line that
// names the fault, from "ERROR: " on (after the process number).
struct FaultEnd {
  int status;
  std::string report;
};

FaultEnd EndOfAChildThat(void (*fault)(), bool watched) {
  ZcTempFolder folder;
  const std::string said = folder.File("stderr");
  const int errors = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        dup2(errors, STDERR_FILENO);
        ZkRefuseCoreDumps();
        if (watched) ZkWatchStopSignals(ZkLaterStops::kAskAgain);
        fault();
        _exit(0);
      },
      childRefused);
  close(errors);
  if (child < 0) return FaultEnd{-1, childRefused};
  FaultEnd end{0, ""};
  if (!ZhWaitFor([&] { return waitpid(child, &end.status, WNOHANG) != 0; })) {
    kill(child, SIGKILL);
    waitpid(child, &end.status, 0);
  }
  std::ifstream report(said);
  for (std::string line; end.report.empty() && std::getline(report, line);) {
    const size_t error = line.find("ERROR: ");
    if (error != std::string::npos) end.report = line.substr(error);
  }
  return end;
}

// A fault of the process itself, whatever made it, keeps the action it had
// before the watch: the default one, which ends the process by the signal
// and leaves no core file, or, in the sanitizers' build, their report of
// it. The process ends as it would without the watch.
TEST(KernelStopSignals, AFaultOfTheProcessItselfEndsItAsItWouldWithoutTheWatch) {
  struct Fault {
    const char* name;
    void (*make)();
  };
  // Made by instructions, not by C++ the undefined-behaviour sanitizer
  // would stop first.
  const Fault faults[] = {
      {"a bad address: SIGSEGV", [] { *reinterpret_cast<volatile int*>(uintptr_t{16}) = 1; }},
      {"a mapped file's page past its end: SIGBUS",
       [] {
         const int file = memfd_create("empty", 0);
         auto* page = static_cast<volatile uint8_t*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0));
         if (page != MAP_FAILED) static_cast<void>(page[0]);
       }},
      {"a division by zero: SIGFPE",
       [] {
         int quotient = 1;
         const int zero = 0;
         asm volatile("cltd; idivl %1" : "+a"(quotient) : "r"(zero) : "edx");
       }},
      {"an undefined instruction: SIGILL", [] { asm volatile("ud2"); }},
      {"a breakpoint: SIGTRAP", [] { asm volatile("int3"); }},
      {"its own abort: SIGABRT", [] { abort(); }},
      {"its own raise: SIGSYS", [] { raise(SIGSYS); }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    const FaultEnd unwatched = EndOfAChildThat(fault.make, false);
    const FaultEnd watched = EndOfAChildThat(fault.make, true);
    EXPECT_FALSE(WIFEXITED(unwatched.status) && WEXITSTATUS(unwatched.status) == 0) << "no fault was made";
    EXPECT_EQ(watched.status, unwatched.status);
    EXPECT_FALSE(WIFSIGNALED(watched.status) && WCOREDUMP(watched.status));
    // The same fault, at the same address and instruction.
    EXPECT_EQ(watched.report, unwatched.report);
  }
}

// Set in a child that stops itself (SIGSTOP) as it hears its first signal.
bool g_stopAtFirst = false;

// Writes a byte to `g_heardPipe`; the first time, where the child stops at
// its first, stops it then: inside the key watch's handler, before the
// watch counts one round of its wait.
void HeardAndStopAtFirst() {
  Heard();
  if (g_stopAtFirst) {
    g_stopAtFirst = false;
    kill(getpid(), SIGSTOP);
  }
}

// A child that watches the stop signals as zcx-tool does (a person's second
// request ends it) and writes a byte to `heard` for each it hears, stopping
// itself at the first where `stopAtFirst`; its process id once it watches.
pid_t KeyWatchingChild(int heard, bool stopAtFirst) {
  int ready[2] = {-1, -1};
  if (pipe(ready) != 0) return -1;
  // A process group of its own (ZcOwnProcessGroup): stopped at its first,
  // it would hear the orphaning of the test's group (SIGHUP) as a second
  // request, and end.
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
          ZcOwnProcessGroup(0);
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT}) ::signal(signal, SIG_DFL);
        g_heardPipe = heard;
        g_stopAtFirst = stopAtFirst;
        ZkWatchStopSignals(ZkLaterStops::kEndTheProcess, &HeardAndStopAtFirst);
        [[maybe_unused]] const ssize_t told = write(ready[1], "r", 1);
        for (;;) pause();
      },
      childRefused);
  ZcOwnProcessGroup(child);
  close(ready[1]);
  const bool watching = ByteComes(ready[0]);
  close(ready[0]);
  return watching ? child : -1;
}

// Whether the child heard a signal (a byte on `heard`) rather than ended,
// or did neither within the waits' limit (ZhWaitFor).
bool HeardNotEnded(pid_t child, int heard) {
  bool byte = false;
  ZhWaitFor([&] {
    pollfd entry{heard, POLLIN, 0};
    char read = 0;
    byte = poll(&entry, 1, 0) == 1 && ::read(heard, &read, 1) == 1;
    return byte || ZcChildEnded(child);
  });
  return byte;
}

// Presses Ctrl+C again and again, a tenth of a second apart, until the
// child ends (SIGKILL once the waits' limit passed): its wait status.
int EndedByKeys(pid_t child, int heard) {
  int status = 0;
  const bool ended = ZhWaitFor(
      [&] {
        kill(child, SIGINT);
        return !HeardNotEnded(child, heard) || waitpid(child, &status, WNOHANG) == child;
      },
      std::chrono::milliseconds(100));
  if (!ended) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return status;
}

// A child stopped at its first key stays stopped when the test's process
// group is orphaned (the suite started as a job of a shell that exits),
// where the kernel sends SIGHUP and SIGCONT to a group with a stopped
// process: in the test's group it heard the SIGHUP as a second request and
// ended.
TEST(KernelStopSignals, AChildStoppedAtItsFirstKeyStaysSoWhenTheTestsGroupIsOrphaned) {
  const ZcOrphaning orphaning = ZcStoppedThroughOrphaning([] {
    int heard[2] = {-1, -1};
    if (pipe(heard) != 0) return pid_t{0};
    const pid_t child = KeyWatchingChild(heard[1], true);
    kill(child, SIGINT);
    return child > 0 && HeardNotEnded(child, heard[0]) ? child : pid_t{0};
  });
  EXPECT_EQ(orphaning, ZcOrphaning::kStayedStopped) << ZcOrphaningName(orphaning);
}

// A person's second request is a key of the terminal pressed again, its
// signal sent half a second or more after the first key's; nothing else.
// A closed terminal's SIGHUP well after a key is no second request, and
// neither is a key sent while the process stood still from its first key
// on (stopped, or starved of processor time) and taken only well after: it
// is timed from when it was sent, not from when it was taken, and nothing
// shows it was sent later than the first. In both the process lives on,
// heard, and the next key ends it. The child that stands still stops
// itself as it takes the first key, so that the second finds it still
// however long a busy machine holds this test back before sending it.
TEST(KernelStopSignals, OnlyAKeyPressedAgainWellAfterTheFirstEndsTheProcessAtOnce) {
  struct Case {
    const char* name;
    int second;
    bool standsStill;  // from the first key on, until well after the second
  };
  for (const Case& c : {Case{"a key, and a closed terminal's SIGHUP well after", SIGHUP, false},
                        Case{"a key pressed again while it stood still, taken well after", SIGINT, true}}) {
    SCOPED_TRACE(c.name);
    int heard[2] = {-1, -1};
    ASSERT_EQ(pipe(heard), 0);
    const pid_t child = KeyWatchingChild(heard[1], c.standsStill);
    close(heard[1]);
    ASSERT_GT(child, 0);
    kill(child, SIGINT);
    ASSERT_TRUE(HeardNotEnded(child, heard[0]));
    // Heard in its handler, once the key was taken.
    const auto taken = std::chrono::steady_clock::now();
    if (c.standsStill) {
      ASSERT_TRUE(ZhWaitFor([child] { return ZcChildStopped(child); }))
          << "it did not stop at its first key: its threads " << ZcThreadsNow(child);
    } else {
      // A key sent now would be a second request.
      ASSERT_TRUE(ZcAwaitSecondRequestTime(child));
    }
    kill(child, c.second);
    if (c.standsStill) {
      ZcWaitUntilWellAfter(taken);
      kill(child, SIGCONT);
    }
    EXPECT_TRUE(HeardNotEnded(child, heard[0])) << "ended by the second signal";
    const int status = EndedByKeys(child, heard[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
    close(heard[0]);
  }
}

// A stop signal stays heard for the rest of the process, and the first wait
// that sees it fixes when the waits give up; a test that sends its own
// process one forgets both (ZkForgetStopSignal, after each test), so that a
// wait of a later test has its whole grace again. (Were the moment a wait
// first saw it kept, a lock wait of the next test would give up at once, as
// if asked to stop.)
TEST(KernelStopSignals, AStopSignalForgottenIsForgottenByTheWaitsToo) {
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        ::signal(SIGTERM, SIG_DFL);
        ZkWatchStopSignals(ZkLaterStops::kAskAgain);
        int failed = 0;
        const auto expect = [&failed](bool held, int step) {
          if (!held && failed == 0) failed = step;
        };
        using Clock = std::chrono::steady_clock;
        const auto at = [](int64_t ms) { return Clock::time_point(std::chrono::milliseconds(ms)); };
        expect(!ZkStopSignalled() && ZkStopFirstSeen(at(50)) == Clock::time_point(), 1);
        ::raise(SIGTERM);
        expect(ZkStopSignalled(), 2);
        expect(ZkStopFirstSeen(at(100)) == at(100) && ZkStopFirstSeen(at(200)) == at(100), 3);
        ZkForgetStopSignal();
        expect(!ZkStopSignalled() && ZkStopFirstSeen(at(300)) == Clock::time_point(), 4);
        ::raise(SIGTERM);
        expect(ZkStopFirstSeen(at(400)) == at(400), 5);
        _exit(failed);
      },
      childRefused);
  ASSERT_GT(child, 0) << childRefused;
  int status = 0;
  const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
  ASSERT_TRUE(childEnded);
  status = *childEnded;
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed";
}

// A copy of a watching process that fork made, and that runs on without
// another program (a test's child, a library's child before its exec), shares
// the descriptors the watcher's `heard` writes to: a signal sent to the copy
// would reach the watcher's loop as its own (a test's orphaned child, sent
// SIGHUP by the kernel, would end the next test's session before its own
// signal came). The copy ends by the signal, and the watcher hears nothing.
TEST(KernelStopSignals, ACopyMadeByForkEndsByTheSignalAndTheWatcherHearsNothing) {
  // The copy's end, as the watcher saw it.
  enum Outcome { kEndedByIt = 0, kLived = 1, kWatcherHeard = 2, kNotStarted = 3 };
  for (const int signal : {SIGHUP, SIGTERM, SIGUSR1, SIGRTMIN + 1, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal));
    std::string watcherRefused;
    const pid_t watcher = ZhForkAlone(
        [&]() -> int {
          int heard[2] = {-1, -1};
          int ready[2] = {-1, -1};
          if (pipe(heard) != 0 || pipe(ready) != 0) _exit(kNotStarted);
          ZkRefuseCoreDumps();
          ::signal(signal, SIG_DFL);
          g_heardPipe = heard[1];
          ZkWatchStopSignals(ZkLaterStops::kAskAgain, &Heard);
          const pid_t copy = ZhForkTied();
          if (copy < 0) _exit(kNotStarted);
          if (copy == 0) {
            [[maybe_unused]] const ssize_t told = write(ready[1], "r", 1);
            pause();
            _exit(0);
          }
          if (!ByteComes(ready[0]) || kill(copy, signal) != 0) _exit(kNotStarted);
          int status = 0;
          if (!ZhWaitFor([&] { return waitpid(copy, &status, WNOHANG) == copy; })) {
            kill(copy, SIGKILL);
            waitpid(copy, &status, 0);
            _exit(kLived);
          }
          pollfd entry{heard[0], POLLIN, 0};
          if (poll(&entry, 1, 0) == 1 || ZkStopSignalled()) _exit(kWatcherHeard);
          _exit(WIFSIGNALED(status) && WTERMSIG(status) == signal ? kEndedByIt : kLived);
        },
        watcherRefused);
    ASSERT_GT(watcher, 0) << watcherRefused;
    int status = 0;
    const std::optional<int> watcherEnded = ZhWaitForChild(watcher, "the test's child");
    ASSERT_TRUE(watcherEnded);
    status = *watcherEnded;
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kEndedByIt) << "1: the copy lived on, 2: the watcher heard it, 3: not started";
  }
}

}  // namespace
