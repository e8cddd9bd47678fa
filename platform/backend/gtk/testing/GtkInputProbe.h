#pragma once
// The user's input to the GTK display, for tests: real clicks, presses,
// moves, the wheel and keys through the X server's test extension, each
// sent only where the window meant for it shows on top, or holds the
// keyboard, so that a test waits for it (ZxDisplayWait); and the X
// keyboard focus as a window manager gives it. No GTK header is needed to
// use it.

#include <string>

#include "platform/win32/User32.h"

namespace ZxProbe {

// Real input through the X server's test extension, as a user's: a click
// of a mouse button (1 left, 3 right) at a point of the client area, and
// keys by their GDK names ("KP_Enter", "Control_R", "q"; below).
// Whether the screen shows the window on top at a point of its client area
// (not under a window still leaving the screen, nor before the window
// manager has put it there): the pointer's input at a point of the client
// area is sent only then, false and nothing sent until then, so that a test
// waits for it (ZxDisplayWait).
bool OnTop(HWND topLevel, int x, int y);
bool SimulateClick(HWND topLevel, int x, int y, int button);
// The pointer to a point of the client area, then only the press (or only
// the release) of a mouse button there: a drag is a press, moves and a
// release.
bool SimulateButton(HWND topLevel, int x, int y, int button, bool press);
// A left click at the centre of a rectangle of the client area (a window of
// the framework, in its top-level window's client coordinates), which lands
// where the frame's drawing area shows it on screen.
bool ClickAtCentre(HWND topLevel, const RECT& inClient);
// Moves the pointer to a point of the client area, or to a point of the
// screen (root coordinates, whatever window is there).
bool MovePointer(HWND topLevel, int x, int y);
bool MovePointerOnScreen(int x, int y);
// A click of a mouse button at a point of the screen (root coordinates),
// whatever window is there; or only its press or only its release.
bool SimulateClickOnScreen(int x, int y, int button);
bool ButtonOnScreen(int x, int y, int button, bool press);
// Keys go to the window that holds the X keyboard focus when they are sent,
// which the window manager may give or take at any time: each key probe is
// bound to the window meant to hold it, a top-level window of the layer or
// the innermost open box or dialog (a chooser, a print dialog), and sends a
// key only while that window holds the keyboard, looked at just before the
// key; false and nothing sent until then, so that a test waits for it
// (ZxDisplayWait), as for the pointer's input (OnTop).
struct KeyTarget {
  // A top-level window of the layer is a target as it stands.
  KeyTarget(HWND window) : topLevel(window) {}
  HWND topLevel = nullptr;
  bool openDialog = false;
};
KeyTarget OpenDialog();
// Whether the window holds the X keyboard focus now (the focus in it, or,
// where the keyboard follows the pointer, the pointer over it).
bool HoldsTheKeyboard(const KeyTarget& to);
// One key by its GDK name pressed and released, with Ctrl and Shift held
// around it as asked; and a UTF-8 text typed as key presses by GDK key
// name, Shift held where the keyboard needs it, and each character the
// keyboard has no key for entered through the input method as Ctrl+Shift+U,
// its code point in hex and a space. A text looks before each character:
// false as soon as the window has not the keyboard, or a key is missing
// from the keyboard, nothing typed after it (the characters before it
// typed: a caller waits for HoldsTheKeyboard first, then types the text).
bool PressKey(const KeyTarget& to, const char* gdkKeyName, bool withControl = false, bool withShift = false);
bool TypeText(const KeyTarget& to, const std::string& utf8);
// Only the press, or only the release, of one key by its GDK name: a key
// held while the focus moves, released to the window that holds it then.
// Held so, a key does not repeat unless `repeats` asks for it (its own
// repeat off on the X server from its press to its release; so does
// every key the probes press), as a typist's key comes up before its
// repeat would begin: a test holds a key across steps that a busy machine
// stretches past the server's repeat delay, and a repeat would go to
// whatever window took the keyboard next.
bool KeyAtFocus(const KeyTarget& to, const char* gdkKeyName, bool press, bool repeats = false);
// The same by the key's X code, whatever keysym it has now (a spare key
// mapped afresh while held).
bool KeyCodeAtFocus(const KeyTarget& to, int keycode, bool press);
// The top-level window given the X keyboard focus first (FocusFromDisplay),
// as the user's click on it would where no window manager does, then a
// key's press or release sent as KeyAtFocus sends it.
bool SimulateKey(HWND topLevel, const char* gdkKeyName, bool press);
// The top-level window that holds the X keyboard focus (null: none of ours),
// and giving it to one, as a window manager does for the window clicked.
HWND KeyboardFocusOnX();
// The X keyboard focus given to a top-level window, as a window manager
// gives it; false where the server refused it (the window not on the
// screen).
bool FocusFromDisplay(HWND topLevel);
// The X keyboard focus put back to following the pointer, as an X server
// without a window manager has it.
void FocusFollowsPointer();
// The innermost open dialog given the X keyboard focus (FocusOpenDialog),
// then a key (as PressKey presses it) or a text (as TypeText types it) sent
// to it; false, and nothing sent, while there is none on the screen or it
// does not hold the keyboard.
bool PressKeyInOpenDialog(const char* gdkKeyName, bool withControl = false);
bool TypeTextInOpenDialog(const std::string& utf8);

}  // namespace ZxProbe
