#pragma once
// The program's one quit operation: asks the application object (the
// encryption tool) whether the program may quit, then the quit hooks of hook
// lists 4, 3, 2 and 1, and when nobody refuses destroys the frame window,
// which ends the message loop and leads to the host's shut-down.
//
// A refused quit leaves the program running as it was, except that the
// pending quit request is dropped (through the refusal handler), so later
// progress steps do not ask again. Once the frame is destroyed, further quit
// requests do nothing. It may run inside a nested message pump.

#include "foundation/ZcHookList.h"
#include "platform/win32/WinTypes.h"

// One step of the quit query over hook lists: true is a veto.
using ZcQuitStep = bool (ZcHookLists::*)();

// The hook-list steps in the order they are asked: list 4 (once per
// process), 3, 2, 1.
inline constexpr int kQuitStepCount = 4;
extern const ZcQuitStep kQuitSteps[kQuitStepCount];

// Called after every refused or vetoed quit. The progress manager installs
// one that clears its quit-pending flag.
using ZcQuitRefusedHandler = void (*)();

class ZcQuitSequence {
 public:
  explicit ZcQuitSequence(ZcHookLists& lists) : m_Lists(lists) {}

  // The program's sequence, over the global hook lists.
  static ZcQuitSequence& Global();

  // Runs the sequence; true when the program quits.
  bool Run();
  // True once this sequence has destroyed the frame window.
  bool FrameDestroyed() const { return m_DestroyedFrame != nullptr; }

  ZcQuitRefusedHandler SetRefusedHandler(ZcQuitRefusedHandler handler);

 private:
  bool Refused();
  bool AnyHookVetoes();
  bool FrameIsGone() const;

  ZcHookLists& m_Lists;
  ZcQuitRefusedHandler m_Refused = nullptr;
  // The frame window this sequence destroyed, null before.
  HWND m_DestroyedFrame = nullptr;
};

void QuitApplication();
// Sets the refusal handler of the program's sequence; returns the previous one.
ZcQuitRefusedHandler SetQuitRefusedHandler(ZcQuitRefusedHandler handler);
