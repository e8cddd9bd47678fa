#pragma once
// Message pumping and timed waits.
//
// Long operations run on the one UI thread and stay interruptible because
// every progress step pumps the window messages that are waiting: the user
// can cancel, pause and resume, or quit, and the windows keep painting. The
// pump state below connects those requests with the running operation; the
// progress manager's control events set it, the pumps read it.
//
// - A cancel is reported once, by the first pump that ends after it was
//   asked for; that pump also ends any pause and any pending timed wait.
// - A user pause holds the next pump that allows pausing in a message loop
//   until the user resumes or cancels.
// - A timed wait is a pause that a window timer (kWaitTimerId on the frame)
//   ends, or the clock (GetTickCount) when the frame keeps its timer.
// - Only the first two nested pumps dispatch messages; a third one only
//   reports a pending cancel.
// - WM_QUIT is never taken: a pump that meets it leaves it pending for the
//   main loop, dispatches nothing more and reports it as a cancel, so the
//   operation stops and the main loop then ends.
//
// Before the frame window exists a pump drains messages but never pauses,
// and a timed wait returns at once.

#include <cstdint>

#include "platform/win32/WinTypes.h"

// The pump state: process-wide, touched only on the UI thread.
extern int32_t gPumpDepth;      // pumps running now, nested through dispatched messages
extern bool gInPauseLoop;       // a pump is inside its pause loop
extern bool gUserPaused;        // the user asked to pause
extern bool gWaitPending;       // a timed wait runs and its timer has not fired
extern bool gCancelRequested;   // a cancel was asked for and not yet reported
extern bool gQuitPending;       // the user asked to quit while work may be running

// The window timer of timed waits, on the frame window.
constexpr UINT_PTR kWaitTimerId = 31412;
// Pumps nested deeper than this dispatch nothing.
constexpr int32_t kDispatchingPumpDepth = 2;

// Drains the waiting messages and, when pausing is allowed and the user
// pause or a timed wait is in force, keeps dispatching until it ends.
// Returns true when a cancel was pending (or WM_QUIT was met).
bool PumpWaitMessages(bool allowPause);
// The same, then runs the quit sequence again while a quit is pending.
bool PumpMessagesAndQuit(bool allowPause);

// The timer elapse of a wait: 1000 × seconds in double precision, truncated
// toward zero; a negative or not-a-number wait gives 0, a longer one than
// the timer can hold its largest elapse.
uint32_t WaitElapseMs(float seconds);
// Waits the given time with messages pumped; true when a cancel was pending
// when the wait ended. Without the frame window returns false at once.
bool ZcWaitTimed(float seconds);
// The frame's timer handler calls this for every timer it receives.
void OnWaitTimer(UINT_PTR timerId);
// Ends the user pause and, with `alsoWait`, a pending timed wait; announces
// the change under 'PGsh'. Returns false.
bool ClearPause(bool alsoWait);
// The user's request to quit: cancels the running work (with `workRuns`),
// marks the quit as pending and runs the quit sequence at once. A refused
// quit clears the pending mark again.
void RequestQuit(bool workRuns);
