#pragma once
// Where the open dialog of the display (a box, a chooser, a print or
// page-setup dialog) stands on the X server, for the tests that hold every
// window the program opens inside the work area: its window manager's
// frame and the buttons that answer it, in root coordinates of the X
// server's own pixels (which a display scale multiplies). No GTK header is
// needed to use it.

#include "platform/win32/User32.h"

namespace ZxPlaceProbe {

// Which open dialog: the innermost one the program runs, or one GTK opened
// over it by itself (the chooser of the file Print to File writes).
enum class Which { Innermost, GtksOwnOverIt };
// Whether that dialog is on the screen: the X server shows it (mapped, in a
// window manager's frame that is mapped too where one holds it) and it has
// been drawn.
bool OpenDialogOnTheScreen(Which which = Which::Innermost);
// The window manager's frame around that dialog (the dialog's own window
// where none holds it); empty while it is not on the server.
RECT OpenDialogFrameOnX(Which which = Which::Innermost);
// The part of that dialog that holds the buttons answering it (its action
// area); empty while it is not open or shows none.
RECT OpenDialogButtonsOnX(Which which = Which::Innermost);
// Asks GTK's own dialog over the innermost one to close, as the window
// manager's close button does; false while there is none.
bool CloseGtksOwnDialog();

// The work area the window manager gives (the root window's _NET_WORKAREA,
// for the first desktop), in the X server's pixels: where a display scale
// divides a screen of an odd size, the display's own units leave out its
// last pixel. The whole screen where none is given.
RECT WorkAreaOnX();
// What the display takes the desktop's decorations around a window to be
// until the window manager has framed it (the largest it has given a
// window so far), in the display's units: a window with a caption comes on
// the screen at a size and place that leave room for them.
SIZE DecorationsExpected();
// Whether the display has put a top-level window of the layer where the
// program last placed it: on the screen, nothing the program changed left
// to hand to GTK, no move of its own on its way to the window manager, and
// nothing the display told left unheard.
bool PlacedAsAsked(HWND topLevel);

}  // namespace ZxPlaceProbe
