#pragma once
// The keyboard a user of another country has, for tests: the X server's
// layout set as `setxkbmap` sets it (a French, Russian, German or Greek
// keyboard, a compose key), a keysym no key of the layout has put on a key
// that has none (as xdotool types such a keysym), and text the input
// method commits with no key behind it (a candidate picked with the
// mouse). No GTK header is needed to use it.

#include <string>

#include "platform/win32/User32.h"

namespace ZxProbe {

// Runs `setxkbmap` on the program's display with the layout and, where
// given, one option (the options set before dropped): false where it could
// not be run, failed, or did not end within the waits' limit. The X server
// has the layout at once; GDK and the test extension's keysyms take it in
// from the server's notice (KeyboardTakenIn).
bool SetKeyboardLayout(const std::string& layout, const std::string& option = std::string());
// Whether GDK, and with it the keysyms the test extension types by
// (PressKey, KeyAtFocus), has heard of the keyboard's last change made
// here (a layout set, a spare key's keysym put on or taken off).
bool KeyboardTakenIn();
// Whether both GDK's keymap and the keysyms the test extension types by
// have a key for the keysym of that GDK name, without a modifier or with
// Shift.
bool KeyboardHas(const char* gdkKeyName);
// The keysym of that GDK name put on a key of the keyboard that has none,
// its only key, which does not repeat while held unless `repeats` asks for
// it (the X server's own repeat, which a key has from its press on, after
// the server's delay, however the key is mapped afresh meanwhile): false
// where the keyboard has no such key. Taken off again by
// TakeOffTheSpareKey, which also a later PutOnASpareKey does first.
bool PutOnASpareKey(const char* gdkKeyName, bool repeats = false);
void TakeOffTheSpareKey();
// The key code the spare key's keysym is on (0 for none), and another
// keysym put on that code in its place (none for null), as a program that
// types through a spare key maps it afresh for its next letter or back
// after its last: false where there is no spare key. The code stays the
// spare key's either way.
int SpareKeyCode();
bool MapTheSpareKeyAfresh(const char* gdkKeyName);
// Another program takes the whole keyboard (XGrabKeyboard on the root
// window, from a connection of its own), as a screen locker, a window
// manager's switcher or a password manager's global key does, and lets it
// go again: the keys meanwhile go to it alone. False where the server
// refused the grab.
bool GrabTheKeyboardAsAnotherProgram();
void LetGoTheKeyboardGrab();
// The text committed by the input method of the top-level window with no
// key pressed, as a candidate picked with the mouse is: false where the
// window's input method does not hear the keyboard now.
bool CommitFromTheInputMethod(HWND topLevel, const std::string& utf8);

}  // namespace ZxProbe
