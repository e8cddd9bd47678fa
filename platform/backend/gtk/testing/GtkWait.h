#pragma once
// Waiting on the display for a state, never for a time: the display tests'
// one way to wait. A busy machine stretches how long the X server, GTK, a
// window manager or the program take to reach a state, not whether they
// reach it; so a wait ends as soon as its state holds, and gives up after
// the tests' plain limit (kZhGiveUpMs of the machine's time).
// No GTK header is needed to use it.

#include <functional>
#include <string>

#include "platform/testing/Waits.h"
#include "platform/win32/User32.h"

namespace ZxDisplayWait {

// How long a wait looks for its state before it gives up (of the machine's
// time).
constexpr uint32_t kGiveUpMs = kZhGiveUpMs;

// Runs the layer's messages until `done` answers true; false once the limit
// has passed without it. A loop that runs inside the wait (a modal dialog
// a message opened) is ended there with a quit at the limit, as Ends does.
// A WM_QUIT ends a round of messages: with `quitSeen` it is taken and noted
// there, without it it is left for the caller's own loop.
bool Until(const std::function<bool()>& done, bool* quitSeen = nullptr);

// Whether the program has caught up with all that was asked of it, looked
// at once from the display's thread: the X server has done all the program
// asked (a round trip), no event of the server's waits unread, GDK has no
// event and GTK's main loop no source ready to run, no timer of the open
// dialog's own is still to come (a chooser reads its name box anew a
// moment after each change), no button of the open dialog is shown pressed
// (a key that activates one shows it pressed a moment before it clicks),
// the layer's queue is empty, and every other thread of the process
// sleeps (GLib's workers, a chooser's look at a folder, have nothing left
// to do). What must have happened, or must not happen, once the program
// has reacted to an action is judged then (CaughtUp, which lets GTK's
// frame clock run a frame too).
bool CaughtUpNow();
// A wait's look, from the display's thread, that holds once the program
// has caught up with what was asked of it before the first look, step by
// step: CaughtUpNow; a frame of every window on the screen run (GTK's frame
// clock lays out and draws, in one frame, all that was asked of it before:
// a resize, a paint); where the test started a window manager, its answer
// to a request made then (ZxProbe::AskTheWindowManager: it has done all it
// was to do for what the program asked before), then CaughtUpNow and a
// frame again for what that brought; CaughtUpNow last. A window animating
// keeps none of the steps from holding.
std::function<bool()> CatchingUp();
// Runs the layer's messages (a WM_QUIT as Until does) until CatchingUp
// holds; false at the limit, with what was left (WhyNotCaughtUp) on
// standard error.
bool CaughtUp(bool* quitSeen = nullptr);
// What kept a wait for CaughtUp from ending, looked at now: the first thing
// CaughtUpNow finds still to do, or a frame or the window manager's answer
// still to come.
std::string WhyNotCaughtUp();

// Runs the layer's messages until the screen shows all the top-level
// window drew (ZxProbe::ShowsAllItDrew): for a screenshot or a look at the
// pixels; false at the limit.
bool Drawn(HWND topLevel, bool* quitSeen = nullptr);

// Makes `call`, which runs a message loop until something ends it (a modal
// dialog, the program's run), and ends that loop with a quit once the limit
// has passed: a call that would wait for good fails its test here rather
// than run into the watchdog. True when the call returned by itself; the
// quit of a call that did not is left pending for the loops outside.
bool Ends(const std::function<void()>& call);

// From a thread beside the display's, which runs its own loop: polls
// `askDone` (which asks the display's thread whether the state holds) until
// it does; false once the limit has passed without it.
bool UntilFromBeside(const std::function<bool()>& askDone);

}  // namespace ZxDisplayWait
