#pragma once
// Conversions between the layer's menu texts and GTK's, kept apart from
// GTK's headers so that tests can hold them against tables.

#include <string>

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
