#pragma once
// The layer's virtual key of a key named as GDK names it, for tests that
// hold the display's key mapping (GtkKeys.cpp) against tables: the program
// itself meets keys as GDK's events, never by their names. No GTK header
// is needed to use it.

#include <cstdint>

#include "platform/win32/WinTypes.h"

// The virtual key of a key named as GDK names it ("a", "Return",
// "KP_Enter", "Control_R"), with the extended bit; false for a key the
// layer does not know. The second form is a key event's: a symbol so named
// on the key of X keycode `keycode`, which gives the symbols no virtual key
// of their own their key's place.
bool ZxVirtualKeyOfName(const char* gdkKeyName, UINT& vk, bool& extended);
bool ZxVirtualKeyOfName(const char* gdkKeyName, uint16_t keycode, UINT& vk, bool& extended);
