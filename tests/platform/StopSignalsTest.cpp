// Which signals a process that watches the stop signals takes over: each
// signal that would end it and that comes from outside is heard, and the
// process lives on; one ignored from its start stays ignored; the faults it
// makes itself, the signals that stop it or do nothing, and those of its
// writes keep their own action.

#include "platform/kernel/StopSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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
  return poll(&entry, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

TEST(KernelStopSignals, EverySignalFromOutsideThatWouldEndTheProcessIsHeardAndNothingElseIsTakenOver) {
  // What would end the process, sent from outside: a person's, other
  // programs', the system's on its behalf, the real-time ones.
  std::vector<int> fromOutside = {SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPWR, SIGSTKFLT,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO};
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) fromOutside.push_back(signal);
  // Ignored from the start, as nohup leaves SIGHUP.
  constexpr int kIgnoredFromTheStart = SIGUSR2;
  const int keepTheirOwn[] = {
      SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGTRAP, SIGSYS,  // faults of the process
      SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGCONT, SIGURG, SIGWINCH,  // they stop it or do nothing
      SIGPIPE, SIGXFSZ,                                              // they come with its writes
  };

  int heard[2] = {-1, -1};
  int ready[2] = {-1, -1};
  ASSERT_EQ(pipe(heard), 0);
  ASSERT_EQ(pipe(ready), 0);
  ZkStopSignals();  // made before the fork: the child only sets dispositions
  // The child starts with these (the sanitizers catch some faults).
  const uint64_t caughtBefore = SignalMask(getpid(), "SigCgt");
  const uint64_t ignoredBefore = SignalMask(getpid(), "SigIgn");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(kIgnoredFromTheStart, SIG_IGN);
    g_heardPipe = heard[1];
    ZkWatchStopSignals(ZkLaterStops::kAskAgain, &Heard);
    [[maybe_unused]] const ssize_t told = write(ready[1], "r", 1);
    for (;;) pause();
  }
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
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  close(heard[0]);
  close(ready[0]);
}

}  // namespace
