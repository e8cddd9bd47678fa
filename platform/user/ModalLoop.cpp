// The modal loop of system boxes and dialogs: it dispatches what arrives,
// timers and painting included, until the box is answered. A WM_QUIT ends it
// early and stays pending, so the loops outside end in turn.

#include "platform/backend/DisplayInput.h"

bool ZuRunModalLoop(const std::function<bool()>& done) {
  while (!done()) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Looking for messages hands the display's input over, which may have
      // answered the box: never wait for more once it has.
      if (done()) break;
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Outside every window procedure the queue hands the quit over for
      // good: post it again for the loop that owns it.
      if (!ZuQuitPending(nullptr)) PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}
