#pragma once
// Conversions between the layer's texts and keys and GTK's, kept apart from
// GTK's headers so that tests can hold them against tables.

#include <cstdint>
#include <string>

#include "platform/win32/WinTypes.h"

// A menu item's label as GTK shows it: "&File" becomes "_File" ('&&' a plain
// '&', '_' doubled), and the shortcut after a tab is left out.
std::string ZxMnemonicLabel(const std::string& menuText);
// The shortcut text after a menu item's tab ("Ctrl+Q"), empty when none.
std::string ZxShortcutText(const std::string& menuText);

// A shortcut text split into its modifiers and key name ("Ctrl+Shift+F1":
// control, shift, "F1"). False when the text names no key.
struct ZxShortcut {
  bool control = false;
  bool shift = false;
  bool alt = false;
  std::string key;
};
bool ZxParseShortcut(const std::string& text, ZxShortcut& shortcut);

// The virtual key of a key named as GDK names it ("a", "Return", "KP_Enter",
// "Control_R"), with the extended bit; false for a key the layer does not
// know. The second form is a key event's (ZxVirtualKeyOfKey): a symbol so
// named on the key of X keycode `keycode`, which gives the symbols no
// virtual key of their own their key's place.
bool ZxVirtualKeyOfName(const char* gdkKeyName, UINT& vk, bool& extended);
bool ZxVirtualKeyOfName(const char* gdkKeyName, uint16_t keycode, UINT& vk, bool& extended);
