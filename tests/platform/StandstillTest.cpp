// What a wait for another thread counts as movement: a thread that works,
// however much a busy machine holds it back, and not a thread that only
// watches (a watchdog's).

#include "platform/testing/Standstill.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <thread>

#include "tests/support/TestSupport.h"

namespace {

// A thread that keeps a processor busy until told to stop; its processor
// time, counted by itself, tells how far it has gone.
class Spinner {
 public:
  explicit Spinner(bool onlyWatching)
      : m_Thread([this, onlyWatching] {
          std::optional<ZhOnlyWatching> watching;
          if (onlyWatching) watching.emplace();
          m_Started = true;
          const uint64_t from = ZhThreadCpuNs();
          while (!m_Stop) m_SpentNs = ZhThreadCpuNs() - from;
        }) {
    while (!m_Started) std::this_thread::yield();
  }
  ~Spinner() {
    m_Stop = true;
    m_Thread.join();
  }
  uint64_t SpentMs() const { return m_SpentNs / 1'000'000; }

 private:
  std::atomic<bool> m_Started{false};
  std::atomic<bool> m_Stop{false};
  std::atomic<uint64_t> m_SpentNs{0};
  std::thread m_Thread;
};

// A busy thread is movement for as long as it works; a busy thread that
// only watches is none: the wait sees the test stand still beside it. Each
// case ends once the wait's state is known, or the spinner has spent far
// more than the wait needs (its own progress, not a time).
TEST(Standstill, AThreadThatWorksMovesAndOneThatOnlyWatchesDoesNot) {
  constexpr uint32_t kStillMs = 300;
  for (const bool onlyWatching : {false, true}) {
    SCOPED_TRACE(onlyWatching ? "only watching" : "working");
    const Spinner spinner(onlyWatching);
    ZhStandstill watched;
    const uint64_t enoughMs = onlyWatching ? 20000 : 1000;
    bool stood = false;
    while (!stood && spinner.SpentMs() < enoughMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stood = watched.StoodStill(kStillMs);
    }
    EXPECT_EQ(stood, onlyWatching) << "after " << spinner.SpentMs() << " ms of the spinner's processor time";
  }
}

// A test's watchdog ends the run where the test hangs: stands still (blocked
// for good), or spins on the processor, which no measure of stillness sees.
TEST(StandstillDeathTest, ATestsWatchdogEndsATestThatStandsStillOrSpins) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const ZcTestWatchdog watchdog(1, "a blocked test");
        std::this_thread::sleep_for(std::chrono::seconds(100));
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "a blocked test hung for 1 s, standing still");
  EXPECT_EXIT(
      {
        const ZcTestWatchdog watchdog(1, "a spinning test");
        // Ten times what the watchdog allows, then it ends by itself.
        for (const uint64_t from = ZhThreadCpuNs(); ZhThreadCpuNs() - from < 10'000'000'000u;) {
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "a spinning test hung for 1 s, spinning on the processor");
}

}  // namespace
