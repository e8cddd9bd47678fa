// What a wait for another thread counts as movement: a thread that works,
// however much a busy machine holds it back, and not a thread that only
// watches (a watchdog's).

#include "platform/testing/Standstill.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <thread>

#include "tests/support/TestSupport.h"

namespace {

// How a spinner stands to the wait: a thread that works; one that works
// but is held back on a run queue, as a busy machine holds a test's threads
// back (SCHED_IDLE, beside a thread that takes its processor and is no
// movement itself); one that only watches.
enum class Spinning { kWorking, kHeldBack, kOnlyWatching };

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

// A thread that keeps a processor busy until told to stop; its time busy
// or waiting on a run queue to be, counted by itself, tells how far it has
// gone.
class Spinner {
 public:
  explicit Spinner(Spinning spinning)
      : m_Processor(spinning == Spinning::kHeldBack ? LastProcessor() : -1),
        m_Taker(m_Processor >= 0 ? std::thread([this] { TakeTheProcessor(); }) : std::thread()),
        m_Thread([this, spinning] {
          std::optional<ZhOnlyWatching> watching;
          if (spinning == Spinning::kOnlyWatching) watching.emplace();
          if (m_Processor >= 0) {
            const sched_param none{};
            if (!PinTo(m_Processor) || sched_setscheduler(0, SCHED_IDLE, &none) != 0) m_Failed = true;
          }
          ++m_Ready;
          const uint64_t from = ZhThreadBusyNs();
          while (!m_Stop) m_SpentNs = ZhThreadBusyNs() - from;
        }) {
    if (spinning == Spinning::kHeldBack && m_Processor < 0) m_Failed = true;
    const int threads = m_Taker.joinable() ? 2 : 1;
    while (m_Ready < threads) std::this_thread::yield();
  }
  ~Spinner() {
    m_Stop = true;
    m_Thread.join();
    if (m_Taker.joinable()) m_Taker.join();
  }
  // Whether it spins as asked (held back where it was to be).
  bool Set() const { return !m_Failed; }
  uint64_t SpentMs() const { return m_SpentNs / 1'000'000; }

 private:
  // Busy on the held-back spinner's processor at the usual priority, and
  // no movement of what the wait waits on.
  void TakeTheProcessor() {
    const ZhOnlyWatching watching;
    if (!PinTo(m_Processor)) m_Failed = true;
    ++m_Ready;
    while (!m_Stop) {
    }
  }

  const int m_Processor;
  std::atomic<bool> m_Failed{false};
  std::atomic<int> m_Ready{0};
  std::atomic<bool> m_Stop{false};
  std::atomic<uint64_t> m_SpentNs{0};
  std::thread m_Taker;
  std::thread m_Thread;
};

// A busy thread is movement for as long as it works, and held back on a run
// queue for as long as it waits there, though the scheduler adds that wait
// to its figures only once it ends; a busy thread that only watches is
// none: the wait sees the test stand still beside it. Each case ends once
// the wait's state is known, or the spinner has been at work, or waiting to
// be, far longer than the wait needs (its own progress, not a time).
TEST(Standstill, AThreadThatWorksMovesAndOneThatOnlyWatchesDoesNot) {
  constexpr uint32_t kStillMs = 300;
  const struct {
    Spinning spinning;
    const char* name;
    uint64_t enoughMs;
  } cases[] = {
      {Spinning::kWorking, "working", 1000},
      {Spinning::kHeldBack, "working, held back on a run queue", 1500},
      {Spinning::kOnlyWatching, "only watching", 20000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Spinner spinner(c.spinning);
    ASSERT_TRUE(spinner.Set()) << "the spinner could not be held back";
    ZhStandstill watched;
    bool stood = false;
    while (!stood && spinner.SpentMs() < c.enoughMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      stood = watched.StoodStill(kStillMs);
    }
    EXPECT_EQ(stood, c.spinning == Spinning::kOnlyWatching)
        << "after " << spinner.SpentMs() << " ms of the spinner's time at work or waiting for it";
  }
}

// What the figures of the tasks a wait watches say of a window of 100 ms:
// they moved where one wanted a processor, however little of one a busy
// machine gave it, or where together they worked more than a tenth of it;
// not where their turns were short and they waited on a run queue only as
// they woke. The loop's figures are those of the program's thread that runs
// a scenario's looks (its timers every 15 ms), beside the X server that
// answers them, read at a load of 56 on 8 cores, where each wake waited on
// a run queue: a wait for the display counted that as movement and never
// ended.
TEST(Standstill, TasksMovedWhereTheyWorkedOrWantedAProcessorThroughMostOfAWindow) {
  constexpr uint64_t kMs = 1'000'000;
  constexpr pid_t kLoop = 1, kServer = 2, kOther = 3;
  const struct {
    const char* name;
    ZhTaskFigures before, now;
    bool moved;
  } cases[] = {
      {"a loop that looks every 15 ms, held back at each wake, and the X server",
       {{kLoop, {0, 0, false}}, {kServer, {0, 0, false}}},
       {{kLoop, {1'400'000, 11'200'000, false}}, {kServer, {800'000, 3 * kMs, false}}},
       false},
      {"the same loop, woken as it is measured",
       {{kLoop, {0, 0, false}}},
       {{kLoop, {1'400'000, 11'200'000, true}}},
       false},
      {"a worker given a seventh of a processor",
       {{kLoop, {5 * kMs, 9 * kMs, true}}},
       {{kLoop, {19 * kMs, 95 * kMs, true}}},
       true},
      {"a worker held on a run queue through the window",
       {{kLoop, {5 * kMs, 9 * kMs, true}}},
       {{kLoop, {5 * kMs, 9 * kMs, true}}},
       true},
      {"a thread asleep through the window",
       {{kLoop, {5 * kMs, 9 * kMs, false}}},
       {{kLoop, {5 * kMs, 9 * kMs, false}}},
       false},
      {"a thread that ran or waited for half the window",
       {{kLoop, {0, 0, false}}},
       {{kLoop, {10 * kMs, 40 * kMs, false}}},
       true},
      {"three threads that worked 4 ms each",
       {{kLoop, {0, 0, false}}, {kServer, {0, 0, false}}, {kOther, {0, 0, false}}},
       {{kLoop, {4 * kMs, 0, false}}, {kServer, {4 * kMs, 0, false}}, {kOther, {4 * kMs, 0, false}}},
       true},
      {"a process started in the window that worked 11 ms",
       {{kLoop, {0, 0, false}}},
       {{kLoop, {0, 0, false}}, {kOther, {11 * kMs, 0, false}}},
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(ZhMovedInWindow(c.before, c.now, 100 * kMs, 100 * kMs), c.moved) << c.name;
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
