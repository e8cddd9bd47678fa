// Programs started detached: folder, session, streams, reaping, failures.

#include "platform/kernel/DetachedProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Kernel32.h"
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
  ASSERT_TRUE(ZcWaitFor([&] { return fs::exists(folder.File("done")); }));

  const std::vector<std::string> lines = Lines(folder.File("done"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], fs::canonical(folder.Path()).string());
  EXPECT_EQ(lines[1], "/dev/null");
  EXPECT_EQ(lines[2], "/dev/null");
  EXPECT_EQ(lines[3], "/dev/null");
  EXPECT_EQ(lines[5], lines[4]) << "leads a session of its own";
  EXPECT_NE(lines[5], std::to_string(getsid(0)));

  const std::string process = "/proc/" + lines[4];
  EXPECT_TRUE(ZcWaitFor([&] { return !fs::exists(process); })) << "reaped, no zombie left";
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
