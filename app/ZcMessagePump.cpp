#include "app/ZcMessagePump.h"

#include <cmath>

#include "app/ZcControlRegistry.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcQuitSequence.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/user/DispatchRound.h"
#include "platform/user/PartShown.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/User32.h"

// Constant-initialised: valid before any static initialiser runs.
int32_t gPumpDepth = 0;
bool gInPauseLoop = false;
bool gUserPaused = false;
bool gWaitPending = false;
bool gCancelRequested = false;
bool gQuitPending = false;

namespace {

enum class NextMessage { None, Taken, Quit };

// Takes the next waiting message, except WM_QUIT, which stays pending for
// the main loop.
NextMessage TakeNextMessage(MSG& msg) {
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) return NextMessage::None;
  if (msg.message == WM_QUIT) return NextMessage::Quit;
  if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return NextMessage::None;
  if (msg.message == WM_QUIT) {
    // Posted between the two looks: put it back.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return NextMessage::Quit;
  }
  return NextMessage::Taken;
}

void Dispatch(const MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessage(&msg);
}

// Dispatches what is waiting now, each timer and each window's paint once
// (DispatchRound.h); false when WM_QUIT was met.
bool Drain() {
  ZuDispatchRound round;
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && round.ComesAgain(msg)) return true;
    switch (TakeNextMessage(msg)) {
      case NextMessage::None: return true;
      case NextMessage::Quit: return false;
      case NextMessage::Taken:
        round.Took(msg);
        Dispatch(msg);
        break;
    }
  }
}

bool Holding() { return (gUserPaused || gWaitPending) && !gCancelRequested && FrameWindowHandle != nullptr; }

// When the pending timed wait is over by the clock. The frame's timer ends it
// through OnWaitTimer; a frame window that keeps its timers to itself would
// otherwise hold the wait while the clock runs on.
DWORD g_WaitDeadline = 0;

bool WaitOverByClock() { return static_cast<int32_t>(GetTickCount() - g_WaitDeadline) >= 0; }

// Dispatches, blocking for each next message, while the pause or the wait
// holds; false when WM_QUIT was met.
bool PauseLoop() {
  bool quitMet = false;
  gInPauseLoop = true;
  MSG msg;
  while (Holding()) {
    const NextMessage next = TakeNextMessage(msg);
    if (next == NextMessage::Quit) {
      quitMet = true;
      break;
    }
    if (next == NextMessage::None) {
      // With nothing left to dispatch, not even the timer, a wait whose
      // time is over ends.
      if (gWaitPending && !gUserPaused && WaitOverByClock()) break;
      WaitMessage();
      continue;
    }
    Dispatch(msg);
  }
  gInPauseLoop = false;
  return !quitMet;
}

void ClearQuitPending() { gQuitPending = false; }

}  // namespace

bool PumpWaitMessages(bool allowPause) {
  ++gPumpDepth;
  bool quitMet = false;
  if (gPumpDepth <= kDispatchingPumpDepth) {
    quitMet = !Drain();
    if (!quitMet && !gInPauseLoop && allowPause && Holding()) quitMet = !PauseLoop();
    // What the messages drew is on the screen before the work goes on: the
    // step after a pump may block the program (otherwise "Cancelling" would
    // never show while a cancelled run clears its file, the screen keeping
    // "Encryption" and a frozen bar). A quit met paints nothing more: the
    // program ends.
    if (!quitMet) ZuShowDrawnNow();
  }
  --gPumpDepth;

  const bool cancelled = gCancelRequested || quitMet;
  if (cancelled) {
    gUserPaused = false;
    gWaitPending = false;
  }
  gCancelRequested = false;
  return cancelled;
}

bool PumpMessagesAndQuit(bool allowPause) {
  const bool cancelled = PumpWaitMessages(allowPause);
  if (gQuitPending) QuitApplication();
  return cancelled;
}

uint32_t WaitElapseMs(float seconds) {
  const double ms = 1000.0 * static_cast<double>(seconds);
  // Also false for not-a-number.
  if (!(ms > 0.0)) return 0;
  if (ms >= static_cast<double>(INT32_MAX)) return static_cast<uint32_t>(INT32_MAX);
  return static_cast<uint32_t>(static_cast<int32_t>(ms));
}

bool ZcWaitTimed(float seconds) {
  HWND frame = FrameWindowHandle;
  if (!frame) return false;
  // Without its timer nothing would end the wait.
  const uint32_t elapse = WaitElapseMs(seconds);
  if (SetTimer(frame, kWaitTimerId, elapse, nullptr) == 0) return false;
  FlushControlValues();

  g_WaitDeadline = GetTickCount() + elapse;
  gWaitPending = true;
  const bool cancelled = PumpWaitMessages(true);
  // Over by the clock with the timer kept from us: it ends as the timer
  // would have ended it.
  if (gWaitPending && WaitOverByClock()) OnWaitTimer(kWaitTimerId);
  KillTimer(frame, kWaitTimerId);
  // A wait that returned before its timer fired (inside another pump's pause
  // loop) leaves no wait behind: its timer is gone, so nothing would end it.
  // A wait it interrupted has lost the shared timer too and ends with it.
  gWaitPending = false;
  return cancelled;
}

void OnWaitTimer(UINT_PTR timerId) {
  if (timerId != kWaitTimerId) return;
  gWaitPending = false;
  ZcEventQue::Get()->Send(ZcFourCC("PGew"), nullptr, ZcPtr<ZcEventData>::Adopt(new ZcBoolEventData(false)), false);
}

bool ClearPause(bool alsoWait) {
  if (alsoWait) gWaitPending = false;
  gUserPaused = false;
  ZcEventQue::Get()->Send(ZcFourCC("PGsh"), nullptr, ZcPtr<ZcEventData>(), false);
  return false;
}

void RequestQuit(bool workRuns) {
  if (workRuns) gCancelRequested = true;
  gQuitPending = true;
  SetQuitRefusedHandler(&ClearQuitPending);
  QuitApplication();
}
