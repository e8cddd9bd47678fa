#pragma once
// A busy machine's timing, held still for a test: the window manager acts
// between two of the program's requests to the X server. The program's
// reading of a window's attributes from the server (its size, whether the
// server still has it) is held, once read and before the program has what
// it read, until the window manager has resized that window, as a window
// manager the machine schedules just then would. No GTK header is needed
// to use it.

#include "platform/win32/User32.h"

namespace ZxReadHold {

// From now on the `nth` reading the program makes of the top-level
// window's attributes is held until the window manager has made the window
// `wider` of the X server's pixels wider (narrower where negative: another
// client asks it, as the program's own resize of its window would, and
// waits until the server has the new width); false where the window has no
// X window.
bool ResizeAfterRead(HWND topLevel, int wider, int nth);
// Whether that reading came and was held, the window resized; and none
// held from now on.
bool ReadHeld();
void LetGo();

}  // namespace ZxReadHold
