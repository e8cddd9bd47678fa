/*
 * Drives the Win32-style message queue over a headless display whose clock moves only when a test
 * or the queue moves it. A test hooks the window procedure with SetHandler, where true means the
 * message is answered and false leaves it to the usual handling. It then posts, sends or injects
 * work through the driver and reads back the order from a trace, from Recorded() or from the MSG
 * itself. Most tests call RunUntilIdle after creating a window, so that messages left from
 * creation do not mix with their own. The later tests cover quitting, the session's end and
 * waiting on another thread.
 */
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "platform/backend/DisplayInput.h"
#include "platform/testing/Waits.h"
#include "tests/platform/WindowTestSupport.h"

namespace {

using MessageQueueTest = WindowTest;

// Private messages that make a handler re-enter the queue from inside a window procedure. They
// start at WM_USER + 1 because the tests post WM_USER itself as an ordinary message.
constexpr UINT kNested = WM_USER + 1;
constexpr UINT kPump = WM_USER + 2;
constexpr UINT kPauseLoop = WM_USER + 3;

// The pump of a long operation: take and dispatch what waits, never block.
void DrainPump() {
  MSG msg;
  // The peek guarantees that GetMessageA has something to take. Its result is not looked at, so a
  // WM_QUIT does not leave the loop; only an empty queue does. QuitSurvivesANestedPump relies on
  // that.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    GetMessageA(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

TEST_F(MessageQueueTest, SendMessageIsSynchronousAndReentrant) {
  std::vector<std::string> trace;
  SetHandler([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message != kNested) return false;
    trace.push_back("enter " + std::to_string(wParam));
    // Each level adds 10 to the answer of the level below: 3 answers 100, 2 answers 110 and 1
    // answers 120, which is what the outer SendMessageA returns.
    result = wParam < 3 ? SendMessageA(hwnd, kNested, wParam + 1, 0) + 10 : 100;
    trace.push_back("leave " + std::to_string(wParam));
    return true;
  });
  const HWND hwnd = CreateTopLevel();
  EXPECT_EQ(SendMessageA(hwnd, kNested, 1, 0), 120);
  // The leaves run backwards because each call is still on the stack while the next one runs. A
  // send that only queued the message would record its leave before the next enter.
  const std::vector<std::string> expected = {"enter 1", "enter 2", "enter 3", "leave 3", "leave 2", "leave 1"};
  EXPECT_EQ(trace, expected);
}

TEST_F(MessageQueueTest, PeekWithAndWithoutRemovalAndFilters) {
  const HWND a = CreateTopLevel();
  const HWND b = CreateTopLevel();
  driver->RunUntilIdle();
  PostMessageA(a, WM_USER + 10, 1, 0);
  PostMessageA(b, WM_USER + 20, 2, 0);
  PostMessageA(a, WM_USER + 30, 3, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 10);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 10);  // still there
  // Filtering by window b passes over the older message for a, which must keep its place in the
  // queue.
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 20);
  // Only WM_USER + 30 lies in the range 25 to 35. WM_USER + 10 is still the oldest, and the next
  // unfiltered peek has to find it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 25, WM_USER + 35, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 30);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 10);
  EXPECT_EQ(msg.hwnd, a);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostedThenInputThenPaintThenTimer) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  SetTimer(hwnd, 9, 50, nullptr);
  // The clock passes the 50 ms timer without anything being dispatched, so the timer is due before
  // the other three kinds of work are added. They are added in the reverse of the order expected.
  driver->Backend().SetNow(driver->Now() + 60);
  InvalidateRect(hwnd, nullptr, TRUE);
  driver->KeyDown('A');
  PostMessageA(hwnd, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG msg;
  // The dispatch lets the window procedure validate the window; otherwise WM_PAINT would stay due
  // and keep the timer back. TranslateMessage is left out, so the key adds no WM_CHAR.
  while (order.size() < 4 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  const std::vector<UINT> expected = {WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER};
  EXPECT_EQ(order, expected);
}

TEST_F(MessageQueueTest, ATimerFiresOnlyWhenTheQueueIsEmptyAndOncePerPeriod) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  EXPECT_EQ(SetTimer(hwnd, 5, 100, nullptr), 5u);
  // At 150 the 100 ms timer is already due when WM_USER is posted, yet the posted message must
  // come out first.
  driver->Backend().SetNow(150);
  PostMessageA(hwnd, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 5u);

  // Ten periods pass unnoticed: still only one WM_TIMER waits.
  driver->Backend().SetNow(1150);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

  // The same id replaces the timer and starts its period again.
  SetTimer(hwnd, 5, 500, nullptr);
  // Set again at 1150 with 500 ms, the timer is due at 1650. At 1600 the old period of 100 would
  // have fired long before.
  driver->Backend().SetNow(1600);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  driver->Backend().SetNow(1650);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);

  EXPECT_TRUE(KillTimer(hwnd, 5));
  // The id is free after the first call, so the second has nothing to kill and says so.
  EXPECT_FALSE(KillTimer(hwnd, 5));
  driver->Backend().SetNow(5000);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, AdvancingTheClockFiresEachPeriodAndTimerProcsRun) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  static int procCalls = 0;
  // The timer procedure is a plain function pointer and cannot capture, hence the static counter.
  // It is reset here because a static outlives one run of the test.
  procCalls = 0;
  SetTimer(hwnd, 1, 100, nullptr);
  // Without a window the id passed in is not used; the system picks one and returns it.
  const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
  EXPECT_NE(threadTimer, 0u);
  Recorded().clear();
  // Unlike a jump with SetNow, Advance stops at each period: 1000 / 100 gives 10 ticks and 1000 /
  // 250 gives 4 calls.
  driver->Advance(1000);
  size_t ticks = 0;
  for (const RecordedMessage& m : Recorded()) ticks += (m.message == WM_TIMER && m.wParam == 1) ? 1 : 0;
  EXPECT_EQ(ticks, 10u);
  EXPECT_EQ(procCalls, 4);
  EXPECT_EQ(driver->Now(), 1000u);
}

TEST_F(MessageQueueTest, GetMessageWithNothingToDoMovesTheClockToTheNextTimer) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  SetTimer(hwnd, 3, 31412, nullptr);
  MSG msg;
  // The timer is the only work to come, so the virtual clock jumps to 31412 and no real time is
  // spent waiting.
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(driver->Now(), 31412u);
  // Elapses below the minimum are raised to it, as Windows does.
  KillTimer(hwnd, 3);
  SetTimer(hwnd, 4, 4, nullptr);
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(driver->Now(), 31412u + USER_TIMER_MINIMUM);
}

TEST_F(MessageQueueTest, QuitSurvivesANestedPump) {
  std::vector<std::string> trace;
  SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message == kPump) {
      trace.push_back("pump");
      DrainPump();  // sees WM_QUIT once, must not swallow it
      trace.push_back("pump done");
      result = 0;
      return true;
    }
    if (message == WM_USER) trace.push_back("later message");
    return false;
  });
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  PostMessageA(hwnd, kPump, 0, 0);
  // WM_QUIT is held back until the posted messages are gone. WM_USER, though posted after it, is
  // therefore delivered first, and by the nested pump: "later message" stands between "pump" and
  // "pump done".
  PostQuitMessage(3);
  PostMessageA(hwnd, WM_USER, 0, 0);

  // The program's main loop.
  MSG msg;
  int loops = 0;
  while (GetMessageA(&msg, nullptr, 0, 0) && loops++ < 100) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  const std::vector<std::string> expected = {"pump", "later message", "pump done"};
  EXPECT_EQ(trace, expected);
  // The main loop's GetMessageA returned FALSE for the quit and used it up.
  EXPECT_FALSE(driver->QuitPending());
}

TEST_F(MessageQueueTest, ABlockingNestedLoopEndsOnQuitAndLeavesItPending) {
  bool nestedSawQuit = false;
  SetHandler([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == kPauseLoop) {
      // A modal loop that blocks in GetMessage until a timer asks to quit.
      SetTimer(hwnd, 77, 1000, nullptr);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
      // GetMessageA returns FALSE here for the quit posted by timer 77, which DispatchMessageA
      // delivered to this same handler one level deeper.
      nestedSawQuit = msg.message == WM_QUIT;
      KillTimer(hwnd, 77);
      result = 0;
      return true;
    }
    if (message == WM_TIMER && wParam == 77) {
      PostQuitMessage(0);
      result = 0;
      return true;
    }
    return false;
  });
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  SendMessageA(hwnd, kPauseLoop, 0, 0);
  EXPECT_TRUE(nestedSawQuit);
  // Only the timer was outstanding, so the clock went straight to its 1000 ms.
  EXPECT_EQ(driver->Now(), 1000u);
  // Back outside every window procedure: the main loop still gets WM_QUIT.
  EXPECT_TRUE(driver->QuitPending());
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_FALSE(driver->QuitPending());
}

// The session's end, heard while a window procedure runs one modal loop
// after another (a question, then a box about the answer): every top-level
// window hears WM_ENDSESSION at once, every loop ends, however many there
// are and however deep, no box waits (its text goes to standard error), and
// the main loop ends last. A second end changes nothing.
TEST_F(MessageQueueTest, TheSessionsEndEndsEveryLoopAndNoBoxWaits) {
  std::vector<std::string> trace;
  // Declared ahead of the handler, which captures it by reference and reads it only once
  // CreateTopLevel has filled it in.
  HWND owner = nullptr;
  SetHandler([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_ENDSESSION) trace.push_back(std::string("end session ") + (wParam ? "true" : "false"));
    if (message == WM_TIMER && wParam == 77) {
      // Killed first, or the timer would come due again every 500 ms in the loops that follow.
      KillTimer(hwnd, 77);
      ZuInputEndSession();
      ZuInputEndSession();
    }
    if (message != kPauseLoop) return false;
    SetTimer(hwnd, 77, 500, nullptr);
    for (const char* loop : {"first loop", "second loop"}) {
      // The condition never holds, so only the session's end can make this return, with false. The
      // first loop is running when the end comes; the second starts after it and has to end as
      // well.
      const bool answered = ZuRunModalLoop([] { return false; });
      trace.push_back(std::string(loop) + (answered ? " answered" : " ended"));
    }
    const int answer = MessageBoxA(owner, "Keep the changes?", "Note!", MB_YESNOCANCEL | MB_ICONQUESTION);
    trace.push_back("box " + std::to_string(answer));
    result = 0;
    return true;
  });
  owner = CreateTopLevel();
  const HWND other = CreateTopLevel();
  driver->RunUntilIdle();
  Recorded().clear();
  testing::internal::CaptureStderr();
  PostMessageA(owner, kPauseLoop, 0, 0);
  MSG msg;
  int loops = 0;
  while (GetMessageA(&msg, nullptr, 0, 0) && loops++ < 100) DispatchMessageA(&msg);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 0u);
  // Both windows hear of the end before the first loop returns, and the second ZuInputEndSession
  // adds no further entry.
  const std::vector<std::string> expected = {"end session true", "end session true", "first loop ended",
                                             "second loop ended", "box " + std::to_string(IDCANCEL)};
  EXPECT_EQ(trace, expected);
  for (HWND window : {owner, other}) {
    const std::vector<UINT> heard = RecordedMessages(window);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), WM_ENDSESSION), 1);
  }
  EXPECT_TRUE(driver->Boxes().empty());
  EXPECT_NE(said.find("Note!: Keep the changes?"), std::string::npos) << said;
}

// A box that nobody sees goes to standard error, shown by the display
// without a screen and, after the session's end, by the layer itself: by
// either, a caption that ends in ": " is said once.
TEST_F(MessageQueueTest, ABoxOnStandardErrorSaysItsCaptionOnce) {
  // The run without a screen has to come first, since the session's end stays in force for the
  // rest of the test.
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "after the session's end" : "without a screen");
    if (ended) ZuInputEndSession();
    testing::internal::CaptureStderr();
    MessageBoxA(nullptr, "Could not create file. The disk is full.", "Alert: ", MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Alert: Could not create file. The disk is full.\n");
  }
  // Only the first box reached the display; the one after the session's end was written out before
  // getting there.
  EXPECT_EQ(driver->Boxes().size(), 1u);
}

TEST(UnansweredBoxTest, ABoxNobodyAnswersAnswersItsSafestWay) {
  // The answer follows the set of buttons and not the default one: MB_YESNO with its first button
  // as default still gives IDNO. Icon and help bits must not disturb it.
  const std::pair<UINT, int> cases[] = {{MB_OK, IDOK},         {MB_OKCANCEL, IDCANCEL},
                                        {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO | MB_DEFBUTTON1, IDNO},
                                        {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE},
                                        {MB_OK | MB_ICONEXCLAMATION | MB_HELP, IDOK}};
  for (const auto& [style, answer] : cases) EXPECT_EQ(ZuUnansweredBoxResult(style), answer) << style;
}

TEST_F(MessageQueueTest, ThePumpOfALongOperationDispatchesAndReturns) {
  int dispatched = 0;
  SetHandler([&](HWND, UINT message, WPARAM, LPARAM, LRESULT&) {
    if (message == WM_USER) ++dispatched;
    return false;
  });
  const HWND hwnd = CreateTopLevel();
  for (int i = 0; i < 5; ++i) PostMessageA(hwnd, WM_USER, 0, 0);
  DrainPump();
  EXPECT_EQ(dispatched, 5);
  MSG msg;
  // Nothing was drained after CreateTopLevel, so the pump had to clear what creation left as well
  // as the five posts.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, TranslateMessageTurnsKeysIntoCharacters) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  Recorded().clear();
  driver->Type("aB1!");
  driver->RunUntilIdle();
  std::string typed;
  for (const RecordedMessage& m : Recorded())
    if (m.message == WM_CHAR) typed.push_back(static_cast<char>(m.wParam));
  EXPECT_EQ(typed, "aB1!");
  EXPECT_EQ(GetFocus(), hwnd);
}

// Whether the thread `tid` of this process waits in poll: the display's
// wait for work, with nothing queued.
bool WaitsInPoll(pid_t tid) {
  // The first field of this Linux file is the number of the system call the thread is blocked in.
  // The space after the number keeps a longer one from matching: on x86-64 poll is 7, and 72 would
  // otherwise pass. A file that cannot be read leaves the string empty, which gives false.
  std::string call;
  std::getline(std::ifstream("/proc/self/task/" + std::to_string(tid) + "/syscall"), call);
  return call.rfind(std::to_string(SYS_poll) + " ", 0) == 0;
}

TEST_F(MessageQueueTest, WithNoTimerGetMessageWaitsForWorkFromAnotherThread) {
  const HWND hwnd = CreateTopLevel();
  driver->RunUntilIdle();
  // Taken here, on the thread that will wait; inside the lambda it would name the other thread.
  const auto self = static_cast<pid_t>(syscall(SYS_gettid));
  // The work comes once GetMessage waits for it.
  std::thread other([hwnd, self] {
    EXPECT_TRUE(ZhWaitFor([self] { return WaitsInPoll(self); })) << "GetMessage never waited";
    ZhHeadlessBackend::Instance().Post([hwnd] { PostMessageA(hwnd, WM_USER + 5, 0, 0); });
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(driver->Now(), 0u);  // the virtual clock did not move
  other.join();

  // A signal ends the session: the window hears of it and the loop ends.
  Recorded().clear();
  ZhHeadlessBackend::WakeFromSignal();
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  // WM_ENDSESSION is the only message allowed here: the session's end must not close or destroy
  // the window.
  EXPECT_EQ(RecordedMessages(hwnd), std::vector<UINT>{WM_ENDSESSION});
  EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(MessageQueueTest, MessagesForADestroyedWindowAreDropped) {
  const HWND hwnd = CreateTopLevel();
  PostMessageA(hwnd, WM_USER, 0, 0);
  DestroyWindow(hwnd);
  MSG msg;
  // The peek has no filter, so neither the posted message nor anything left from creation may
  // outlive the window.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
