// The program as a whole, started as a process of its own without a display
// and with its home folder in a temporary folder: a termination signal (a
// desktop logout, Ctrl+C) reaches it as a close request of its frame, so it
// ends in order, writing its preferences file, with exit code 0; settings
// that cannot be written are told on standard error and fail the run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Whether the process has a handler of its own for `signal` (the "SigCgt"
// mask of /proc/<pid>/status).
bool CatchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (signal - 1)) & 1u;
  }
  return false;
}

// Waits for the process to end; -1 (after killing it) when it does not
// within the limit, -2 when a signal ended it.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  int status = 0;
  while (Clock::now() < deadline) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the program without a display, its standard output and error going
// to `output`; once it listens for `signal`, sends it and answers the exit
// code (as WaitForExit does).
int RunUntilSignalled(const std::string& output, int signal) {
  const std::string program = ZC_PROGRAM_PATH;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--headless"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "the program did not start";
    return -1;
  }

  // Once the program listens for the signal, a request is never lost: one
  // that comes before the frame exists waits for it.
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!CatchesSignal(pid, signal) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(CatchesSignal(pid, signal)) << ReadText(output);
  kill(pid, signal);
  return WaitForExit(pid, std::chrono::seconds(60));
}

class ProgramRunTest : public testing::TestWithParam<int> {
 protected:
  ZcTestHome home;
};

TEST_P(ProgramRunTest, ATerminationSignalClosesTheFrameAndTheProgramSavesItsPreferences) {
  const std::string output = home.Path() + "/output.txt";
  EXPECT_EQ(RunUntilSignalled(output, GetParam()), 0) << ReadText(output);

  const std::string prefs = ReadText(home.Path() + "/.config/Pellory/PellorySafePrefs.zst");
  EXPECT_EQ(prefs.substr(0, 4), "ZSTT") << ReadText(output);
  EXPECT_NE(prefs.find("ZcPrefs"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramRunTest, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : "Interrupt");
                         });

class ProgramExitTest : public testing::Test {
 protected:
  ZcTestHome home;
};

TEST_F(ProgramExitTest, SettingsThatCannotBeWrittenAreToldOnStandardErrorAndFailTheRun) {
  // A file stands where the settings folder belongs.
  ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  std::ofstream(home.Path() + "/.config/Pellory") << "not a folder";
  const std::string output = home.Path() + "/output.txt";
  EXPECT_EQ(RunUntilSignalled(output, SIGTERM), 1) << ReadText(output);
  const std::string told = "Could not create file. It may be locked.\n" + home.Path() +
                           "/.config/Pellory/PellorySafePrefs.zst";
  EXPECT_NE(ReadText(output).find(told), std::string::npos) << ReadText(output);
}

TEST_F(ProgramExitTest, AnUnreadablePreferencesFileIsKeptBesideAndToldOnStandardError) {
  const std::string folder = home.Path() + "/.config/Pellory";
  ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::ofstream(folder + "/PellorySafePrefs.zst") << "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tIt";
  const std::string output = home.Path() + "/output.txt";
  EXPECT_EQ(RunUntilSignalled(output, SIGTERM), 0) << ReadText(output);
  EXPECT_EQ(ReadText(folder + "/PellorySafePrefs.zst.unreadable").substr(0, 4), "ZSTT");
  EXPECT_NE(ReadText(folder + "/PellorySafePrefs.zst").find("ZcPrefs"), std::string::npos);
  const std::string told = "Could not read the preferences file\nit is damaged or cut short; it was kept as " +
                           folder + "/PellorySafePrefs.zst.unreadable";
  EXPECT_NE(ReadText(output).find(told), std::string::npos) << ReadText(output);
}

}  // namespace
