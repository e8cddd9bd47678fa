#pragma once
// Waiting on the display for a state, never for a time: the display tests'
// one way to wait. A busy machine stretches how long the X server, GTK, a
// window manager or the program take to reach a state, not whether they
// reach it; so a wait ends when its state has come, and gives up only once
// the display has stood still (ZxStandstill) for a while: nothing more is
// on its way, so the state will not come. No GTK header is needed to use it.

#include <cstdint>
#include <functional>

#include "platform/testing/Standstill.h"

// Whether the display, and what works beside it, still moves
// (ZhStandstill): beside the threads of this process and the processes it
// started (a window manager, the program under test), an X event the
// display's connection receives, or processor time used by the X server.
// The waiting thread's own looks at the state (polling, round trips to the
// server) are not movement.
class ZxStandstill : public ZhStandstill {
 public:
  explicit ZxStandstill(Waiting waiting = kLooksOnly);
};

// For a display test's watchdog (ZcTestWatchdog): how long the display has
// stood still, measured on the thread that asks (made there at the first
// question).
std::function<uint32_t()> ZxDisplayStillness();

namespace ZxDisplayWait {

// How long the display stands still before a wait gives up on its state.
constexpr uint32_t kGiveUpMs = kZhGiveUpMs;
// How long it stands still once it has caught up with everything asked of
// it: longer than GTK's own short delays between a change and its effect
// (it writes its list of recently used files a quarter of a second after a
// change).
constexpr uint32_t kSettledMs = 300;

// Watches the display the process uses (GDK's): its events are counted and
// the X server that serves it is known. Called on the display's thread
// before a wait from another thread; the waits below call it themselves.
void WatchTheDisplay();

// Runs the layer's messages until `done` answers true; false when the
// display stood still for kGiveUpMs without it. A loop that runs inside the
// wait (a modal dialog a message opened) is ended there with a quit, as
// Ends does. A WM_QUIT ends a round of messages: with `quitSeen` it is taken
// and noted there, without it it is left for the caller's own loop.
bool Until(const std::function<bool()>& done, bool* quitSeen = nullptr);

// Runs the layer's messages (a WM_QUIT as Until does) until the display has
// caught up: the X server has answered all that was asked of it, and then
// nothing moved for kSettledMs. For what must have happened, or must not
// happen, once the display has reacted to an action.
void Settle(bool* quitSeen = nullptr);

// Makes `call`, which runs a message loop until something ends it (a modal
// dialog, the program's run), and ends that loop with a quit once the
// display has stood still for kGiveUpMs: a call that would wait for good
// fails its test here rather than run into the watchdog. True when the call
// returned by itself; the quit of a call that did not is left pending for
// the loops outside.
bool Ends(const std::function<void()>& call);

// From a thread beside the display's, which runs its own loop: polls
// `askDone` (which asks the display's thread whether the state holds) until
// it does; false when the display stood still for kGiveUpMs without it. And, likewise, waits there until the display has caught up
// (`sync` asks the display's thread to round-trip to the X server).
bool UntilFromBeside(const std::function<bool()>& askDone);
void SettleFromBeside(const std::function<void()>& sync);

}  // namespace ZxDisplayWait
