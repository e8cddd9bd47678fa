// The pumps, the user pause, timed waits and WM_QUIT, over a headless frame
// window: the virtual clock makes every wait instant.

#include "app/ZcMessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcQuitSequence.h"
#include "platform/backend/DisplayInput.h"
#include "tests/app/HeadlessShellTest.h"

namespace {

constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kThird = WM_USER + 3;
constexpr UINT_PTR kUserTimer = 7;

void SendCode(const char* code) {
  ZcEventQue::Get()->Send(ProbeRecipient::ToCode(code), nullptr, ZcPtr<ZcEventData>(), false);
}

class PumpTest : public HeadlessShellTest {
 protected:
  void SetUp() override {
    HeadlessShellTest::SetUp();
    ZcApp::Get();
    frame = CreateFrame();
    log.clear();
  }
  void TearDown() override {
    EXPECT_EQ(gPumpDepth, 0);
    EXPECT_FALSE(gInPauseLoop);
    HeadlessShellTest::TearDown();
  }
  void Post(UINT message) { PostMessage(frame, message, 0, 0); }
  // Runs `action` when the user timer fires `ms` from now.
  void AtTimer(uint64_t ms, std::function<void()> action) {
    timerAction = std::move(action);
    SetTimer(frame, kUserTimer, static_cast<UINT>(ms), nullptr);
  }
  void HandleUserTimer() {
    KillTimer(frame, kUserTimer);
    if (timerAction) timerAction();
  }

  HWND frame = nullptr;
  std::vector<std::string> log;
  std::function<void()> timerAction;
};

TEST_F(PumpTest, PumpsNestedThreeDeepDispatchOnlyInTheFirstTwo) {
  bool thirdResult = false;
  SetFrameHandler([&](UINT message, WPARAM, LPARAM) {
    if (message == kFirst) {
      log.push_back("first at " + std::to_string(gPumpDepth));
      Post(kSecond);
      EXPECT_FALSE(PumpWaitMessages(false));
      return true;
    }
    if (message == kSecond) {
      log.push_back("second at " + std::to_string(gPumpDepth));
      Post(kThird);
      gCancelRequested = true;
      thirdResult = PumpWaitMessages(true);
      log.push_back("third pump returned");
      return true;
    }
    if (message == kThird) {
      log.push_back("third at " + std::to_string(gPumpDepth));
      return true;
    }
    return false;
  });
  Post(kFirst);
  EXPECT_FALSE(PumpWaitMessages(false));
  // The third pump dispatched nothing, but reported and cleared the cancel.
  EXPECT_TRUE(thirdResult);
  EXPECT_FALSE(gCancelRequested);
  EXPECT_EQ(log, (std::vector<std::string>{"first at 1", "second at 2", "third pump returned", "third at 2"}));
}

TEST_F(PumpTest, ACancelAskedForDuringWorkIsReportedOnce) {
  ZcProgress* report = StartProgress(ZcString("Encrypting"), 6, 100);
  SetFrameHandler([&](UINT message, WPARAM, LPARAM) {
    if (message != kFirst) return false;
    SendCode("PGca");  // the status bar's cancel button
    return true;
  });
  Post(kFirst);
  EXPECT_TRUE(report->Step(1));
  EXPECT_FALSE(report->Step(2));
  // Elsewhere: the next pump of any kind reports it.
  SendCode("PGca");
  EXPECT_TRUE(ZcWaitTimed(0.05f));
  EXPECT_FALSE(report->Step(3));
  report->End(false);
}

TEST_F(PumpTest, APauseHoldsTheStepUntilResumed) {
  SetFrameHandler([&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_TIMER || wParam != kUserTimer) return false;
    HandleUserTimer();
    return true;
  });
  ZcProgress* report = StartProgress(ZcString("Encrypting"), 6, 100);
  SendCode("PGpa");
  AtTimer(500, [] { SendCode("PGun"); });
  const uint64_t start = driver->Now();
  EXPECT_FALSE(report->Step(1));
  EXPECT_EQ(driver->Now() - start, 500u);
  EXPECT_FALSE(gUserPaused);

  // A cancel during the pause ends it and is reported.
  SendCode("PGpa");
  AtTimer(200, [] { SendCode("PGca"); });
  EXPECT_TRUE(report->Step(2));
  EXPECT_FALSE(gUserPaused);
  EXPECT_FALSE(gWaitPending);
  report->End(false);
}

TEST_F(PumpTest, APumpThatMayNotPauseNeverBlocks) {
  ZcProgress* report = StartProgress(ZcString("Printing"), 6, 100);
  gUserPaused = true;
  const uint64_t start = driver->Now();
  EXPECT_FALSE(report->StepNext());
  report->SetPausable(false);
  EXPECT_FALSE(report->Step(3));
  EXPECT_EQ(driver->Now(), start);
  // The pause stays in force for the next pump that may pause.
  EXPECT_TRUE(gUserPaused);
  gUserPaused = false;
  report->End(false);
}

// A timer whose dispatch takes as long as its period is due again before the
// queue is empty: as the caret's blink is, with an editor whose paint takes
// longer than the blink on a busy machine. The pump dispatches it once and
// returns; the next pump takes it again.
TEST_F(PumpTest, APumpEndsThoughATimerComesDueAgainWhileItDispatches) {
  constexpr UINT kPeriod = 10;
  constexpr int kGiveUp = 50;  // the stop of a pump that would never end
  const struct {
    const char* what;
    bool inPaint;  // the time goes in the paint the timer asks for, not in the timer
  } cases[] = {{"the timer's own work", false}, {"the paint the timer asks for", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int fired = 0;
    const auto spend = [&] {
      driver->Backend().SetNow(driver->Now() + kPeriod);  // nothing dispatched meanwhile
      if (fired >= kGiveUp) KillTimer(frame, kUserTimer);
    };
    SetFrameHandler([&](UINT message, WPARAM wParam, LPARAM) {
      if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        BeginPaint(frame, &paint);
        EndPaint(frame, &paint);
        if (c.inPaint) spend();
        return true;
      }
      if (message != WM_TIMER || wParam != kUserTimer) return false;
      ++fired;
      if (c.inPaint) {
        InvalidateRect(frame, nullptr, FALSE);
      } else {
        spend();
      }
      return true;
    });
    SetTimer(frame, kUserTimer, kPeriod, nullptr);
    driver->Backend().SetNow(driver->Now() + kPeriod);
    EXPECT_FALSE(PumpWaitMessages(false));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(PumpWaitMessages(false));
    EXPECT_EQ(fired, 2) << "the timer did not go on at the next pump";
    KillTimer(frame, kUserTimer);
  }
}

TEST_F(PumpTest, WaitElapseIsTruncatedMilliseconds) {
  struct Case {
    float seconds;
    uint32_t elapse;
  };
  const Case cases[] = {
      {0.05f, 50},
      {0.005f, 4},  // the float nearest 0.005 lies just below it
      {1.0f, 1000},
      {0.0f, 0},
      {-1.0f, 0},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {1e10f, 2147483647u},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitElapseMs(c.seconds), c.elapse) << c.seconds;
}

TEST_F(PumpTest, TimedWaitRunsItsTimerOnTheFrame) {
  ProbeRecipient ended({"PGew"});
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcWaitTimed(0.05f));
  EXPECT_EQ(driver->Now() - start, 50u);
  EXPECT_EQ(FrameTimers(), std::vector<UINT_PTR>{kWaitTimerId});
  EXPECT_EQ(ended.received, std::vector<std::string>{"PGew=false"});
  EXPECT_FALSE(gWaitPending);
  EXPECT_EQ(ZuNextTimerDue(), UINT64_MAX);  // killed
}

// A frame that does not hand its timer on (a window procedure of its own)
// held the wait for ever while the clock ran on; the wait ends by the clock.
TEST_F(PumpTest, TimedWaitEndsByTheClockWhenTheFrameKeepsItsTimer) {
  // Should the wait not end, this timer ends it instead of letting the test
  // hang.
  constexpr UINT_PTR kSafetyTimer = 8;
  int waitTimers = 0;
  SetFrameHandler([&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_TIMER) return false;
    if (wParam == kSafetyTimer) gWaitPending = false;
    if (wParam == kWaitTimerId) ++waitTimers;
    return true;
  });
  SetTimer(frame, kSafetyTimer, 10000, nullptr);
  ProbeRecipient ended({"PGew"});
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcWaitTimed(0.05f));
  EXPECT_EQ(driver->Now() - start, 50u);
  EXPECT_EQ(waitTimers, 1);
  EXPECT_EQ(ended.received, std::vector<std::string>{"PGew=false"});
  EXPECT_FALSE(gWaitPending);
  KillTimer(frame, kSafetyTimer);
}

TEST_F(PumpTest, TimedWaitBeforeTheFrameReturnsAtOnce) {
  FrameWindowHandle = nullptr;
  gCancelRequested = true;
  const uint64_t start = driver->Now();
  EXPECT_FALSE(ZcWaitTimed(1.0f));
  EXPECT_EQ(driver->Now(), start);
  EXPECT_TRUE(gCancelRequested);  // nothing pumped, nothing reported
}

TEST_F(PumpTest, TimedWaitInsideAPauseReturnsAtOnceAndLeavesNoWaitBehind) {
  // Should a wait be left behind with no timer to end it, this timer cancels
  // it instead of letting the test hang.
  constexpr UINT_PTR kSafetyTimer = 8;
  bool innerResult = true;
  uint64_t innerTime = 1;
  SetFrameHandler([&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_TIMER) return false;
    if (wParam == kSafetyTimer) {
      SendCode("PGca");
      return true;
    }
    if (wParam != kUserTimer) return false;
    HandleUserTimer();
    return true;
  });
  SetTimer(frame, kSafetyTimer, 10000, nullptr);
  ZcProgress* report = StartProgress(ZcString("Reading"), 6, 100);
  gUserPaused = true;
  AtTimer(100, [&] {
    const uint64_t before = driver->Now();
    innerResult = ZcWaitTimed(0.05f);
    innerTime = driver->Now() - before;
    EXPECT_FALSE(gWaitPending);
    SendCode("PGun");
  });
  EXPECT_FALSE(report->Step(1));
  EXPECT_FALSE(innerResult);
  EXPECT_EQ(innerTime, 0u);
  // A later pump that may pause does not wait for the vanished timer.
  EXPECT_FALSE(report->Step(2));
  EXPECT_LT(driver->Now(), 10000u);
  report->End(false);
}

TEST_F(PumpTest, ClearPauseEndsThePauseAndOptionallyTheWait) {
  ProbeRecipient shown({"PGsh"});
  gUserPaused = true;
  gWaitPending = true;
  EXPECT_FALSE(ClearPause(false));
  EXPECT_FALSE(gUserPaused);
  EXPECT_TRUE(gWaitPending);
  gUserPaused = true;
  EXPECT_FALSE(ClearPause(true));
  EXPECT_FALSE(gUserPaused);
  EXPECT_FALSE(gWaitPending);
  EXPECT_EQ(shown.received, (std::vector<std::string>{"PGsh=-", "PGsh=-"}));
}

TEST_F(PumpTest, QuitPostedInsideAPumpStopsItAndEndsTheMainLoop) {
  ZcProgress* report = StartProgress(ZcString("Encrypting"), 6, 100);
  SetFrameHandler([&](UINT message, WPARAM, LPARAM) {
    if (message == kFirst) {
      PostQuitMessage(3);
      Post(kSecond);  // posted messages come before WM_QUIT
      InvalidateRect(frame, nullptr, FALSE);  // painting comes after it
      return true;
    }
    if (message == kSecond) {
      log.push_back("second");
      return true;
    }
    if (message == WM_PAINT) log.push_back("paint");
    return false;
  });
  Post(kFirst);
  EXPECT_TRUE(report->Step(1));
  EXPECT_EQ(log, std::vector<std::string>{"second"});
  EXPECT_TRUE(driver->QuitPending());
  // Every later pump stops the work as well, and leaves the quit pending.
  EXPECT_TRUE(report->Step(2));
  EXPECT_TRUE(ZcWaitTimed(0.05f));
  report->End(false);
  EXPECT_TRUE(driver->QuitPending());

  // The main loop takes it at once.
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
}

TEST_F(PumpTest, QuitMetInThePauseLoopEndsIt) {
  SetFrameHandler([&](UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_TIMER || wParam != kUserTimer) return false;
    HandleUserTimer();
    return true;
  });
  ZcProgress* report = StartProgress(ZcString("Reading"), 6, 100);
  gUserPaused = true;
  AtTimer(100, [] { PostQuitMessage(0); });
  EXPECT_TRUE(report->Step(1));
  EXPECT_FALSE(gUserPaused);
  EXPECT_TRUE(driver->QuitPending());
  report->End(false);
}

TEST_F(PumpTest, CloseDuringWorkQuitsAndTheMainLoopEnds) {
  ZcProgress* report = StartProgress(ZcString("Encrypting"), 6, 100);
  SetFrameHandler([&](UINT message, WPARAM, LPARAM) {
    if (message != kFirst) return false;
    SendCode("PGcl");  // Exit or Ctrl+Q
    return true;
  });
  Post(kFirst);
  EXPECT_TRUE(report->Step(1));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_TRUE(gQuitPending);
  EXPECT_TRUE(report->Step(2));
  report->End(false);
  // Asked once: the run is ending, later quit requests do nothing.
  EXPECT_EQ(tool.quitQuestions, 1);
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
}

TEST_F(PumpTest, OnlyTheProgressPumpRunsAPendingQuit) {
  tool.refuse = true;
  gQuitPending = true;
  PumpWaitMessages(false);
  EXPECT_EQ(tool.quitQuestions, 0);
  PumpMessagesAndQuit(false);
  EXPECT_EQ(tool.quitQuestions, 1);
  EXPECT_TRUE(IsWindow(frame));
}

}  // namespace
