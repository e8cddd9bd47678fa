#include "app/ZcQuitSequence.h"

#include "app/ZcApp.h"
#include "app/ZcProcessHandles.h"
#include "app/ZcSystemUi.h"

const ZcQuitStep kQuitSteps[kQuitStepCount] = {
    &ZcHookLists::QuitLateStartupOnce,
    &ZcHookLists::QuitStartup,
    &ZcHookLists::QuitClassRegistration,
    &ZcHookLists::QuitEarly,
};

ZcQuitSequence& ZcQuitSequence::Global() {
  static ZcQuitSequence sequence(ZcHookLists::Global());
  return sequence;
}

bool ZcQuitSequence::Run() {
  // The run is ending already: asking the user or the hooks again would
  // repeat questions whose answers no longer matter.
  if (FrameIsGone()) return false;
  if (!ZcApp::Get()->ConfirmQuit()) return Refused();
  if (AnyHookVetoes()) return Refused();

  if (FrameWindowHandle && GetSystemUi().IsLiveWindow(FrameWindowHandle)) {
    // Marked first: handlers that run while the frame goes down may ask to quit.
    m_DestroyedFrame = FrameWindowHandle;
    GetSystemUi().DestroyFrame(FrameWindowHandle);
  }
  return true;
}

bool ZcQuitSequence::AnyHookVetoes() {
  for (const ZcQuitStep step : kQuitSteps) {
    if ((m_Lists.*step)()) return true;
  }
  return false;
}

bool ZcQuitSequence::FrameIsGone() const {
  if (m_DestroyedFrame != nullptr && m_DestroyedFrame == FrameWindowHandle) return true;
  // Also when the frame went another way (its close box).
  return FrameWindowHandle && !GetSystemUi().IsLiveWindow(FrameWindowHandle);
}

bool ZcQuitSequence::Refused() {
  if (m_Refused) m_Refused();
  return false;
}

ZcQuitRefusedHandler ZcQuitSequence::SetRefusedHandler(ZcQuitRefusedHandler handler) {
  const ZcQuitRefusedHandler previous = m_Refused;
  m_Refused = handler;
  return previous;
}

void QuitApplication() { ZcQuitSequence::Global().Run(); }

ZcQuitRefusedHandler SetQuitRefusedHandler(ZcQuitRefusedHandler handler) {
  return ZcQuitSequence::Global().SetRefusedHandler(handler);
}
