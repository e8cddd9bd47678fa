#pragma once
// Where the open dialog of the display (a box, a chooser, a print or
// page-setup dialog) stands on the X server, for the tests that hold every
// window the program opens inside the work area: its window manager's
// frame and the buttons that answer it, in root coordinates of the X
// server's own pixels (which a display scale multiplies). No GTK header is
// needed to use it.

#include "platform/win32/User32.h"

namespace ZxPlaceProbe {

// Whether the innermost open dialog is on the screen: the X server shows it
// (mapped, in a window manager's frame that is mapped too where one holds
// it) and it has been drawn.
bool OpenDialogOnTheScreen();
// The window manager's frame around the innermost open dialog (the dialog's
// own window where none holds it); empty while none is on the server.
RECT OpenDialogFrameOnX();
// The part of the innermost open dialog that holds the buttons answering it
// (its action area); empty while none is open or it shows none.
RECT OpenDialogButtonsOnX();

// Whether the display has put a top-level window of the layer where the
// program last placed it: on the screen, nothing the program changed left
// to hand to GTK, no move of its own on its way to the window manager, and
// nothing the display told left unheard.
bool PlacedAsAsked(HWND topLevel);

}  // namespace ZxPlaceProbe
