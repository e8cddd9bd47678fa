// Programs started detached: folder, session, streams, reaping, failures.

#include "platform/kernel/DetachedProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/CoreDumps.h"
#include "platform/kernel/StopSignals.h"
#include "platform/testing/Waits.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/CoreDumpCheck.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(KernelDetachedProcess, RunsInItsFolderAndSessionWithNullStreamsAndIsReaped) {
  ZcTempFolder folder;
  // The program ("sh", found in PATH) tells where it ran, then ends.
  const std::string report =
      "i=$(readlink /proc/$$/fd/0); o=$(readlink /proc/$$/fd/1); e=$(readlink /proc/$$/fd/2); "
      "printf '%s\\n' \"$(pwd -P)\" \"$i\" \"$o\" \"$e\" $$ \"$(cut -d' ' -f6 /proc/$$/stat)\" > part; mv part done";
  ASSERT_TRUE(ZkGetProcessCalls().StartDetached({"sh", "-c", report}, folder.Path()));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(ZhWaitFor([&] { return fs::exists(folder.File("done")); }, std::chrono::milliseconds(10)));

  const std::vector<std::string> lines = Lines(folder.File("done"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], fs::canonical(folder.Path()).string());
  EXPECT_EQ(lines[1], "/dev/null");
  EXPECT_EQ(lines[2], "/dev/null");
  EXPECT_EQ(lines[3], "/dev/null");
  EXPECT_EQ(lines[5], lines[4]) << "leads a session of its own";
  EXPECT_NE(lines[5], std::to_string(getsid(0)));

  const std::string process = "/proc/" + lines[4];
  EXPECT_TRUE(ZhWaitFor([&] { return !fs::exists(process); }, std::chrono::milliseconds(10))) << "reaped, no zombie left";
}

// Whether process `pid` ignores `signal` (the "SigIgn" mask of
// /proc/PID/status); nullopt when that cannot be read.
std::optional<bool> IgnoresSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigIgn:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u) != 0;
  }
  return std::nullopt;
}

// A process that refused core dumps for itself (keys and decrypted content
// pass through it) gives the programs it starts for the user (an update
// script, the program that opens a file) their limit back: the limit would
// pass on through exec, and they hold none of its secrets. So with SIGPIPE
// and SIGXFSZ, which it ignores so that a write to a pipe without a reader,
// or past the file-size limit, fails instead of killing it: ignored, they
// would stay ignored through exec.
TEST(KernelDetachedProcess, AProgramStartedGetsBackTheCoreLimitAndTheWriteSignalsTheProcessTookFromItself) {
  rlimit before = {};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &before), 0);
  rlimit given = before;
  given.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t{4} << 20);
  ASSERT_NE(given.rlim_cur, 0u) << "the hard core-file limit is 0 here";
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &given), 0);
  constexpr int kWriteSignals[] = {SIGPIPE, SIGXFSZ};
  // As a process starts that was not told to ignore them.
  for (const int signal : kWriteSignals) ::signal(signal, SIG_DFL);
  ZkRefuseCoreDumps();
  ZkFailWritesInsteadOfEnding();
  const std::string ownLimit = ZcCoreLimitOf(getpid());
  const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
  std::vector<std::optional<bool>> ignoredHere;
  for (const int signal : kWriteSignals) ignoredHere.push_back(IgnoresSignal(getpid(), signal));
  ZcTempFolder folder;
  const bool started =
      ZkGetProcessCalls().StartDetached({"sh", "-c", "echo $$ > part; mv part done; exec sleep 60"}, folder.Path());
  // This process as it was, for the tests after this one.
  prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
  setrlimit(RLIMIT_CORE, &before);
  for (const int signal : kWriteSignals) ::signal(signal, SIG_DFL);
  EXPECT_EQ(ownLimit, "0");
  EXPECT_EQ(dumpable, 0);
  EXPECT_EQ(ignoredHere, (std::vector<std::optional<bool>>{true, true}));
  ASSERT_TRUE(started);
  ASSERT_TRUE(ZhWaitFor([&] { return fs::exists(folder.File("done")); }, std::chrono::milliseconds(10)));
  const std::vector<std::string> lines = Lines(folder.File("done"));
  ASSERT_EQ(lines.size(), 1u);
  const pid_t child = std::stoi(lines[0]);
  EXPECT_EQ(ZcCoreLimitOf(child), std::to_string(given.rlim_cur));
  for (const int signal : kWriteSignals) EXPECT_EQ(IgnoresSignal(child, signal), false) << strsignal(signal);
  kill(child, SIGTERM);
}

TEST(KernelDetachedProcess, WhatCannotStartFailsWithTheReason) {
  ZcTempFolder folder;
  struct Case {
    std::vector<std::string> argv;
    std::string folder;
    DWORD code;
  };
  const Case cases[] = {
      {{folder.File("missing-program")}, "", ERROR_FILE_NOT_FOUND},
      {{"zc-no-such-program-anywhere"}, "", ERROR_FILE_NOT_FOUND},
      {{"/bin/sh", "-c", "true"}, folder.File("missing-folder"), ERROR_FILE_NOT_FOUND},
      {{folder.Path()}, "", ERROR_ACCESS_DENIED},  // a folder is no program
      {{}, "", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? std::string("(nothing)") : c.argv[0]);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ZkGetProcessCalls().StartDetached(c.argv, c.folder));
    EXPECT_EQ(GetLastError(), c.code);
  }
}

}  // namespace
