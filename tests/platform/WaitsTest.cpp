// The tests' waits and watchdogs: their plain limit, of the machine's time
// (the entry's clock, which the environment's fixed scale stands for
// without one), and a thread's own time, which leaves out what a busy
// machine kept it waiting for a processor.

#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace {

// The last processor the process may run on; -1 where none is known.
int LastProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
    if (CPU_ISSET(cpu, &allowed)) return cpu;
  return -1;
}

// Keeps the calling thread on `cpu`.
bool PinTo(int cpu) {
  cpu_set_t only;
  CPU_ZERO(&only);
  CPU_SET(cpu, &only);
  return sched_setaffinity(0, sizeof only, &only) == 0;
}

// The entry's clock for as long as it lives: a file of its own, written as
// the entry's script writes it, in place of the one the waits read.
class PlantedClock {
 public:
  PlantedClock() : m_Was(ZhEntryClockFile()), m_File(m_Folder.File("clock")) {}
  ~PlantedClock() { ZhUseEntryClockFile(m_Was.empty() ? nullptr : m_Was.c_str()); }
  PlantedClock(const PlantedClock&) = delete;
  PlantedClock& operator=(const PlantedClock&) = delete;

  // From now on the machine's time runs at 1 / `scale` of the clock's, on
  // from where it stands, and limits on the clock take `limits`.
  void RunsAt(double scale, double limits) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t at = static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
    ZcWriteTestFile(m_File + ".new", std::to_string(ZhMachineTimeNs()) + " " + std::to_string(at) + " " +
                                         std::to_string(static_cast<uint64_t>(scale * 1e6)) + " " +
                                         std::to_string(static_cast<uint64_t>(limits * 1e6)) + "\n");
    std::filesystem::rename(m_File + ".new", m_File);
    ZhUseEntryClockFile(m_File.c_str());
  }
  // No clock: the environment's scale alone.
  void None() { ZhUseEntryClockFile(nullptr); }
  // A file that holds no clock.
  void Unreadable() {
    ZcWriteTestFile(m_File, "not a clock\n");
    ZhUseEntryClockFile(m_File.c_str());
  }

 private:
  std::string m_Was;
  ZcTempFolder m_Folder;
  std::string m_File;
};

// Milliseconds on the clock from `from` to now.
double MsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// A deadline counts the entry's clock: a wait's limit at a scale of 3 lasts
// three times its milliseconds on the clock, and a scale that rises in the
// middle of it (the machine got busy) draws the rest out, as the entry's
// script counts it; limits handed on to be counted on the clock take the
// clock's scale for them. A file that cannot be read leaves the
// environment's scale.
TEST(TestWaits, DeadlinesFollowTheEntrysClockAsItsScaleChanges) {
  PlantedClock clock;
  clock.RunsAt(3, 5);
  EXPECT_EQ(ZhScaledMs(1000), 5000u);
  auto from = std::chrono::steady_clock::now();
  const ZhDeadline atThree(40);
  while (!atThree.Passed()) std::this_thread::yield();
  EXPECT_GE(MsSince(from), 115) << "40 ms at a scale of 3";

  clock.RunsAt(1, 1);
  from = std::chrono::steady_clock::now();
  const ZhDeadline rising(200);
  while (MsSince(from) < 100) std::this_thread::yield();
  EXPECT_FALSE(rising.Passed());
  clock.RunsAt(4, 4);
  while (!rising.Passed()) std::this_thread::yield();
  // 100 ms at 1, the other 100 at 4: 500 ms, less what the waits read of
  // the old scale before they read the file again (50 ms at most).
  EXPECT_GE(MsSince(from), 440) << "200 ms, the scale rising from 1 to 4 half way";

  const ZcEnvironmentSet scale("ZC_TEST_TIME_SCALE", "2");
  clock.Unreadable();
  EXPECT_EQ(ZhScaledMs(1000), 2000u) << "a file that holds no clock";
}

// The environment's scale of every limit, as set, and where it is not a
// number above 1, where no entry's clock is read.
TEST(TestWaits, TheEnvironmentScalesEveryLimit) {
  PlantedClock clock;
  clock.None();
  const struct {
    const char* set;  // null: unset
    uint64_t scaledMs;
  } cases[] = {{nullptr, 1000}, {"3", 3000}, {"2.5", 2500}, {"0.5", 1000}, {"0", 1000}, {"-2", 1000}, {"many", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set ? c.set : "unset");
    const ZcEnvironmentSet scale("ZC_TEST_TIME_SCALE", c.set);
    EXPECT_EQ(ZhScaledMs(1000), c.scaledMs);
  }
}

// A deadline passes only once its milliseconds, scaled, have passed on the
// clock, and so does the limit of every wait made with one (the display
// tests' waits, the watchdogs): a machine that needs a larger scale gets it
// from every limit, not from the figures alone.
TEST(TestWaits, ADeadlineAndTheWaitsItBoundsAreScaled) {
  PlantedClock clock;
  clock.None();
  constexpr uint64_t kMs = 30;
  for (const char* set : {static_cast<const char*>(nullptr), "4"}) {
    SCOPED_TRACE(set ? set : "unset");
    const ZcEnvironmentSet scale("ZC_TEST_TIME_SCALE", set);
    const auto scaled = std::chrono::milliseconds(ZhScaledMs(kMs));
    auto from = std::chrono::steady_clock::now();
    const ZhDeadline deadline(kMs);
    while (!deadline.Passed()) std::this_thread::yield();
    EXPECT_GE(std::chrono::steady_clock::now() - from, scaled) << "the deadline";
    from = std::chrono::steady_clock::now();
    EXPECT_FALSE(ZhWaitFor([] { return false; }, std::chrono::milliseconds(1), kMs));
    EXPECT_GE(std::chrono::steady_clock::now() - from, scaled) << "a wait's limit";
  }
}

// A wait ends as soon as its state holds, and one whose state never comes
// gives up once its limit, scaled, has passed on the clock (the watchdog
// ends a wait that never would).
TEST(TestWaits, AWaitEndsWithItsStateAndGivesUpAtItsLimit) {
  const ZcTestWatchdog watchdog(60, "a wait past its limit");
  std::atomic<bool> set{false};
  std::thread setter([&] { set = true; });
  EXPECT_TRUE(ZhWaitFor([&] { return set.load(); }));
  setter.join();

  // 50 ms of the machine's time, however the scale moved meanwhile (the
  // scale for limits afterwards is the greatest of the last seconds').
  const uint64_t from = ZhMachineTimeNs();
  EXPECT_FALSE(ZhWaitFor([] { return false; }, std::chrono::milliseconds(1), 50));
  EXPECT_GE(ZhMachineTimeNs() - from, 50'000'000u);
}

// A thread's own time leaves out its waits on a run queue: beside another
// thread that keeps their one processor busy, a thread that works through
// a stretch of time has had at most about half of it. (A test that holds
// the program to a time measures it so, however busy the machine.)
TEST(TestWaits, AThreadsOwnTimeLeavesOutItsWaitsForAProcessor) {
  const int cpu = LastProcessor();
  ASSERT_GE(cpu, 0);
  std::atomic<bool> taking{false}, stop{false};
  std::thread taker([&] {
    if (PinTo(cpu)) taking = true;
    while (!stop) {
    }
  });
  std::thread measured([&] {
    ASSERT_TRUE(PinTo(cpu));
    while (!taking) std::this_thread::yield();
    const auto wallFrom = std::chrono::steady_clock::now();
    const uint64_t ownFrom = ZhOwnTimeNs();
    while (std::chrono::steady_clock::now() - wallFrom < std::chrono::milliseconds(300)) {
    }
    const uint64_t ownNs = ZhOwnTimeNs() - ownFrom;
    const auto wallNs = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallFrom).count());
    EXPECT_LT(ownNs * 10, wallNs * 8) << "own " << ownNs / 1'000'000 << " ms of " << wallNs / 1'000'000 << " ms";
  });
  measured.join();
  stop = true;
  taker.join();
}

// What a hung test waits in, down to its own function, which the watchdog
// writes out as it ends the test.
[[gnu::noinline]] void HangsInAStepThatNeverEnds() { std::this_thread::sleep_for(std::chrono::seconds(100)); }

// A watchdog that ends a hung test first writes where each thread stood, a
// hang seen once being one that may not come again: each thread's state
// and system call, and, where gdb is installed, every thread's stack.
TEST(TestWaitsDeathTest, AWatchdogWritesWhereEachThreadStoodAsItEndsATest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool gdb = ZcRunTool({"gdb", "--version"}).status == 0;
  EXPECT_EXIT(
      {
        const ZcTestWatchdog watchdog(1, "a hung test");
        HangsInAStepThatNeverEnds();
        std::_Exit(0);
      },
      testing::ExitedWithCode(3),
      std::string("a hung test hung for 1 s.*thread [0-9]+ .*: S \\(sleeping\\), system call ") +
          (gdb ? ".*in .*HangsInAStepThatNeverEnds" : ".*no gdb"));
}

// A test's watchdog ends the run where the test hangs: blocked for good,
// or spinning on the processor, once its seconds have passed.
TEST(TestWaitsDeathTest, ATestsWatchdogEndsATestThatHangsOrSpins) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const ZcTestWatchdog watchdog(1, "a blocked test");
        std::this_thread::sleep_for(std::chrono::seconds(100));
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "a blocked test hung for 1 s");
  EXPECT_EXIT(
      {
        const ZcTestWatchdog watchdog(1, "a spinning test");
        // A hundred times what the watchdog allows, then it ends by itself.
        for (const auto from = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - from < std::chrono::seconds(100);) {
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "a spinning test hung for 1 s");
}

// A watchdog's end runs no destructor: the temporary folders of the test
// it ends (and the run's home) are removed by the watchdog itself, those of
// its own process only; one the test's process made before it forked stays
// the test's.
TEST(TestWaits, AWatchdogThatEndsATestRemovesTheTestsTemporaryFolders) {
  const ZcTempFolder parent;
  const ZcTempFolder before(parent.Path());
  int made[2];
  ASSERT_EQ(::pipe(made), 0);
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        ::close(made[0]);
        const ZcTempFolder own(parent.Path());
        ZcWriteTestFile(own.File("written"), "x");
        const ZcTempFolder nested(own.Path());
        const std::string said = own.Path() + "\n";
        if (::write(made[1], said.data(), said.size()) != static_cast<ssize_t>(said.size())) std::_Exit(1);
        const ZcTestWatchdog watchdog(0, "a test with temporary folders");
        for (;;) ::pause();
      },
      childRefused);
  ASSERT_GT(child, 0);
  ::close(made[1]);
  std::string own;
  char letter = 0;
  while (::read(made[0], &letter, 1) == 1 && letter != '\n') own += letter;
  ::close(made[0]);
  int status = 0;
  const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
  ASSERT_TRUE(childEnded);
  status = *childEnded;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
  ASSERT_FALSE(own.empty());
  EXPECT_FALSE(std::filesystem::exists(own)) << own;
  EXPECT_EQ(ZcFolderNames(parent.Path()),
            std::vector<std::string>{std::filesystem::path(before.Path()).filename().string()});
}

// A temporary folder made again after its removal (GLib writes under the
// folders it found at its first look for the rest of a run: the display
// tests' homes) is removed again as the run ends, with those still in use;
// one the test's process made before it forked stays the test's.
TEST(TestWaits, TheRunsEndRemovesItsTemporaryFoldersMadeAgainAfterTheirRemoval) {
  const ZcTempFolder parent;
  int made[2];
  ASSERT_EQ(::pipe(made), 0);
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        ::close(made[0]);
        std::string removed;
        {
          const ZcTempFolder first(parent.Path());
          removed = first.Path();
        }
        std::error_code error;
        std::filesystem::create_directories(removed + "/.config/gtk-3.0", error);
        const ZcTempFolder inUse(parent.Path());
        const std::string said = removed + "\n" + inUse.Path() + "\n";
        ZcRemoveTheTempFoldersMade();
        const bool told = ::write(made[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(error || !told ? 1 : 0);
      },
      childRefused);
  ASSERT_GT(child, 0);
  ::close(made[1]);
  std::vector<std::string> paths(1);
  char letter = 0;
  while (::read(made[0], &letter, 1) == 1) {
    if (letter == '\n') {
      paths.emplace_back();
    } else {
      paths.back() += letter;
    }
  }
  ::close(made[0]);
  int status = 0;
  const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
  ASSERT_TRUE(childEnded);
  status = *childEnded;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(paths[0])) << "made again: " << paths[0];
  EXPECT_FALSE(std::filesystem::exists(paths[1])) << "in use: " << paths[1];
  EXPECT_TRUE(std::filesystem::is_directory(parent.Path()));
}

}  // namespace
