// The main of every test program: the whole run sees a temporary HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME, so no test can reach the user's own
// folders.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/kernel/StopSignals.h"
#include "platform/testing/Waits.h"
#include "tests/support/LockingChild.h"
#include "tests/support/QuietFork.h"
#include "tests/support/TestShards.h"
#include "tests/support/TestSupport.h"

namespace {

// The processor time (user and system) of this process and of the children
// it has waited for (the tools a test runs), in seconds.
double ProcessorSeconds() {
  double seconds = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& time : {usage.ru_utime, usage.ru_stime}) seconds += time.tv_sec + time.tv_usec / 1e6;
  }
  return seconds;
}

// The time on the monotonic clock, in seconds.
double ClockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// With ZC_TEST_CPU_TIMES naming a file, each test's processor time is added
// to it as a line "program Suite.Test seconds", and what a test suite's own
// set-up and tear-down took beside its tests (a fixture's shared corpus, say)
// as "program Suite.* seconds": processor time, unlike the time on the clock,
// hardly depends on what else the machine runs, so shards can be set from it
// on a busy machine (docs/testing.md). ZC_TEST_CLOCK_TIMES does the same
// with the time on the clock: a display test's time is mostly the display's
// (the X server's, the window manager's, the waits for them),
// which its processor time leaves out.
class TimePerTest : public testing::EmptyTestEventListener {
 public:
  TimePerTest(std::string path, std::string program, double (*seconds)())
      : m_Path(std::move(path)), m_Program(std::move(program)), m_Seconds(seconds) {}

  void OnTestSuiteStart(const testing::TestSuite&) override {
    m_SuiteStart = m_Seconds();
    m_InTests = 0;
  }
  void OnTestStart(const testing::TestInfo&) override { m_TestStart = m_Seconds(); }
  void OnTestEnd(const testing::TestInfo& test) override {
    const double spent = m_Seconds() - m_TestStart;
    m_InTests += spent;
    Write(std::string(test.test_suite_name()) + "." + test.name(), spent);
  }
  void OnTestSuiteEnd(const testing::TestSuite& suite) override {
    Write(std::string(suite.name()) + ".*", m_Seconds() - m_SuiteStart - m_InTests);
  }

 private:
  void Write(const std::string& name, double seconds) const {
    FILE* out = std::fopen(m_Path.c_str(), "a");
    if (out == nullptr) return;
    std::fprintf(out, "%s %s %.3f\n", m_Program.c_str(), name.c_str(), seconds);
    std::fclose(out);
  }

  std::string m_Path;
  std::string m_Program;
  double (*m_Seconds)();
  double m_SuiteStart = 0;
  double m_TestStart = 0;
  double m_InTests = 0;
};

// A test that sends its own process a stop signal (a terminal's, a
// logout's) leaves the process asked to stop for good, as a run ends on
// it: the tests after it run as in a process of their own, never asked.
class StopSignalForgottenAfterEachTest : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo&) override { ZkForgetStopSignal(); }
};

// A test that removes the run's home (a death test's child, which runs in
// its parent's, removing it as a home of its own) leaves every later test
// of the process without it: that test fails the run, named, and the home
// is made again for the tests after it.
class HomeKeptByEachTest : public testing::EmptyTestEventListener {
 public:
  explicit HomeKeptByEachTest(std::string home) : m_Home(std::move(home)) {}

  void OnTestEnd(const testing::TestInfo& test) override {
    std::error_code error;
    if (std::filesystem::is_directory(m_Home, error)) return;
    std::fprintf(stderr, "%s.%s removed the run's home %s\n", test.test_suite_name(), test.name(), m_Home.c_str());
    std::filesystem::create_directories(m_Home, error);
    std::filesystem::permissions(m_Home, std::filesystem::perms::owner_all, error);
    m_Failed = true;
  }
  bool Failed() const { return m_Failed; }

 private:
  std::string m_Home;
  bool m_Failed = false;
};

// A child of a test's that could not be forked alone, or hung
// (platform/testing/Forks.h), or a wait that gave up (ZhFailTheTest),
// fails the test that met it.
void FailTheTest(const std::string& what) { ADD_FAILURE() << what; }

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  if (!ZcShareOutTheTests(program)) return 1;
  testing::UnitTest::GetInstance()->listeners().Append(new StopSignalForgottenAfterEachTest);
  // Before any test forks another copy of the program.
  ZcCountLockWaits();
  ZcForkOnlyWhenTheOtherThreadsRest();
  ZhSetFailureReport(&FailTheTest);
  if (const char* path = std::getenv("ZC_TEST_CPU_TIMES"))
    testing::UnitTest::GetInstance()->listeners().Append(new TimePerTest(path, program, &ProcessorSeconds));
  if (const char* path = std::getenv("ZC_TEST_CLOCK_TIMES"))
    testing::UnitTest::GetInstance()->listeners().Append(new TimePerTest(path, program, &ClockSeconds));
  // A death test's child, the program started again for one test (the
  // "threadsafe" style), runs in the home its parent made: it ends by exit()
  // or _Exit(), past this frame's end, and a home of its own would stay in
  // the temporary folder after every such test.
  std::optional<ZcTestHome> home;
  HomeKeptByEachTest* kept = nullptr;
  if (GTEST_FLAG_GET(internal_run_death_test).empty()) {
    home.emplace();
    kept = new HomeKeptByEachTest(home->Path());
    testing::UnitTest::GetInstance()->listeners().Append(kept);
  }
  const int result = RUN_ALL_TESTS();
  const bool homeKept = kept == nullptr || !kept->Failed();
  home.reset();
  ZcRemoveTheTempFoldersMade();
  return homeKept ? result : 1;
}
