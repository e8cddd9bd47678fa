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
// its only key: false where the keyboard has no such key. Taken off again
// by TakeOffTheSpareKey, which also a later PutOnASpareKey does first.
bool PutOnASpareKey(const char* gdkKeyName);
void TakeOffTheSpareKey();
// The text committed by the input method of the top-level window with no
// key pressed, as a candidate picked with the mouse is: false where the
// window's input method does not hear the keyboard now.
bool CommitFromTheInputMethod(HWND topLevel, const std::string& utf8);

}  // namespace ZxProbe
