#pragma once
// The program's choice of display.

#include "platform/backend/Backend.h"

// GTK when a display is available (DISPLAY or WAYLAND_DISPLAY set and GTK
// can open it); the headless display, keeping real time, with the option
// "--headless" or when there is none. Removes "--headless" (and GTK's own options, when GTK
// starts) from the arguments, installs the display chosen and returns it.
// A display that is named but cannot be opened is named on standard error.
ZbBackend& ChooseDisplay(int& argc, char** argv);

// Takes "--headless" out of the arguments; true when it was there.
bool TakeHeadlessOption(int& argc, char** argv);
