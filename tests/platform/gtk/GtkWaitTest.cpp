// The display tests' one way to wait (GtkWait.h), held to what it promises
// where no other test of the display shows it.

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"
#include "platform/testing/Waits.h"
#include "platform/win32/User32.h"
#include "tests/platform/gtk/GtkTestSupport.h"
#include "tests/platform/gtk/OwnedWindowPlace.h"
#include "tests/platform/gtk/WindowManagerOn.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/TestSupport.h"

namespace {

class GtkWaitTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_available = StartGtkDisplayForTests(); }

  void SetUp() override {
    ZC_FAIL_WITHOUT_DISPLAY(s_available, "the GTK display is not tested here");
    m_Watchdog = std::make_unique<ZcTestWatchdog>(150, "GTK wait test");
  }
  void TearDown() override {
    ZxProbe::LetTheFrameGo();
    if (IsWindow(window)) DestroyWindow(window);
    m_Watchdog.reset();
  }

  static inline bool s_available = false;
  HWND window = nullptr;

 private:
  std::unique_ptr<ZcTestWatchdog> m_Watchdog;
};

// The calling thread's processor time, in nanoseconds.
long long ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The program has caught up only once every other thread of the process
// sleeps: a worker of GLib's still at work (a chooser's look at a folder)
// has nothing in GTK's main loop or the layer's queue yet, and what it
// hands back when done comes after. Its work here is 200 ms of its own
// processor time, however long a busy machine stretches them; the wait
// ends with what it handed back.
TEST_F(GtkWaitTest, CaughtUpWaitsForAWorkerAtWorkAndWhatItHandsBack) {
  // Shared with the worker and its hand-back, which outlive a test that
  // fails early.
  const auto working = std::make_shared<std::atomic<bool>>(false);
  const auto handedBack = std::make_shared<bool>(false);
  ZxProbe::WorkOnAGLibWorker(
      [working] {
        *working = true;
        for (const long long from = ThreadCpuNs(); ThreadCpuNs() - from < 200'000'000;) {
        }
      },
      [handedBack] { *handedBack = true; });
  ASSERT_TRUE(ZhWaitFor([working] { return working->load(); })) << "the worker never began";
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  EXPECT_TRUE(*handedBack) << "caught up while GLib's worker was still at work";
  // What it handed back is done with before the next test.
  EXPECT_TRUE(ZxDisplayWait::Until([handedBack] { return *handedBack; }));
}

// A timer whose tick takes as long as its period is due again before the
// queue is empty, as the caret's blink is with an editor whose paint takes
// longer on a busy machine: the wait's round dispatches it once, and the wait
// looks at what it waits for. (A round that ran until the queue was empty
// would run for ever; this timer stops itself after 50 ticks.)
int s_ticks = 0;
UINT_PTR s_tickTimer = 0;
void CALLBACK TickAsLongAsThePeriod(HWND, UINT, UINT_PTR, DWORD) {
  ++s_ticks;
  // Until the timer is due again: its period passed by the clock the queue reads.
  for (const DWORD from = GetTickCount(); GetTickCount() - from <= USER_TIMER_MINIMUM;) {
  }
  if (s_ticks >= 50) KillTimer(nullptr, s_tickTimer);
}

TEST_F(GtkWaitTest, ARoundDispatchesATimerDueAgainAsItTicksOnce) {
  s_ticks = 0;
  s_tickTimer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &TickAsLongAsThePeriod);
  ASSERT_NE(s_tickTimer, 0u);
  EXPECT_TRUE(ZxDisplayWait::Until([] { return s_ticks > 0; }));
  KillTimer(nullptr, s_tickTimer);
  EXPECT_EQ(s_ticks, 1) << "the round went on dispatching the timer due again";
}

// A frame its clock had begun when the wait asked for one, held between its
// phases (GDK freezes a window's updates so) and let go after the ask, ends
// with the phase asked for and answers the ask without a frame of its own:
// the wait then ends with a frame begun after it asked, not at its limit.
// (Pinned to two busy cores, a wait that ended only at its limit would hold
// the decorations test there 60 s in about 2 of 100 runs.)
TEST_F(GtkWaitTest, CaughtUpEndsWithAFrameBegunAfterItAskedForOne) {
  constexpr char kClass[] = "gtkWaitTest";
  ASSERT_TRUE(HaveTestWindowClass(kClass, &DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  window = CreateWindowExA(0, kClass, "Wait", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  ASSERT_TRUE(ZxDisplayWait::Until([this] { return OnTheScreen(window); }));
  ASSERT_TRUE(ZxDisplayWait::CaughtUp());
  ASSERT_TRUE(ZxProbe::HoldAFrameAfterItsLayout(window));
  ASSERT_TRUE(ZxDisplayWait::Until(&ZxProbe::FrameHeld)) << "the frame asked for never laid out";
  // The ask is made at the wait's first look, which finds it caught up.
  ASSERT_TRUE(ZxDisplayWait::Until(&ZxDisplayWait::CaughtUpNow)) << ZxDisplayWait::WhyNotCaughtUp();
  std::function<bool()> catchingUp = ZxDisplayWait::CatchingUp();
  EXPECT_FALSE(catchingUp()) << "caught up with a frame held";
  ZxProbe::LetTheFrameGo();
  EXPECT_TRUE(ZxDisplayWait::Until(catchingUp)) << ZxDisplayWait::WhyNotCaughtUp();
}

// A wait that gave up on the window manager's answer says what the manager's
// process stands in (so that, where an answer never comes under a heavy load,
// the message tells a manager left stopped from one gone): stopped while it
// is held, not so once let go, gone once ended.
TEST_F(GtkWaitTest, TheWindowManagersProcessIsToldAsItStands) {
  {
    WindowManagerOn manager;
    ASSERT_TRUE(manager.Started());
    EXPECT_NE(ZxProbe::WindowManagerProcessState(), "stopped");
    EXPECT_NE(ZxProbe::WindowManagerProcessState(), "gone");
    ASSERT_TRUE(ZxProbe::HoldWindowManager(true));
    // The stop reaches the manager as the kernel schedules it.
    EXPECT_TRUE(ZxDisplayWait::UntilFromBeside([] { return ZxProbe::WindowManagerProcessState() == "stopped"; }));
    ASSERT_TRUE(ZxProbe::HoldWindowManager(false));
    EXPECT_TRUE(ZxDisplayWait::UntilFromBeside([] { return ZxProbe::WindowManagerProcessState() != "stopped"; }));
  }
  EXPECT_EQ(ZxProbe::WindowManagerProcessState(), "none started");
}

// The window manager held still stays so when the test's process group is
// orphaned (the suite started as a job of a shell that exits), where the
// kernel sends SIGHUP and SIGCONT to a group with a stopped process: in the
// test's group the SIGHUP ended the manager in the middle of a test that
// held it.
TEST_F(GtkWaitTest, AHeldWindowManagerStaysHeldWhenTheTestsGroupIsOrphaned) {
  ZcTempFolder home;
  const ZcOrphaning orphaning = ZcStoppedThroughOrphaning([&] {
    // The job's own manager, on its own connections to the server.
    if (!ZxProbe::StartWindowManager(home.Path()) || !ZxProbe::HoldWindowManager(true)) return pid_t{0};
    return ZcAwaitChildRunning(getpid(), "/usr/bin/openbox");
  });
  EXPECT_EQ(orphaning, ZcOrphaning::kStayedStopped) << ZcOrphaningName(orphaning);
  // As the manager's end leaves it (WindowManagerOn).
  ZxProbe::FocusFollowsPointer();
}

// The wait for a closed dialog's frame to leave the screen lasts its whole
// limit wherever within a millisecond it begins. Kept in whole
// milliseconds, the limit was counted from the millisecond the wait began
// in: one begun late in it gave up up to a millisecond early, where a look
// (one every 2 ms or so) came just into the limit's last millisecond. Ten
// waits begun 0.9 ms into one: each such look ended one early.
TEST_F(GtkWaitTest, AFramesWaitLastsItsWholeLimitWhereverItBeginsInAMillisecond) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE(attempt);
    const ZxProbe::FrameWait wait = ZxProbe::AwaitAFrameThatStays(0.9);
    ASSERT_GE(wait.waitedMs, 0) << "no windows of the probe's own";
    EXPECT_GE(wait.waitedMs, wait.limitMs);
  }
}

}  // namespace
