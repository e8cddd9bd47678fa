/*
 * Splits a menu item's text at its first tab into a GTK mnemonic label and a shortcut text, and
 * breaks the shortcut into modifiers and a key name. The functions share no state; what the second
 * returns is the form the third parses.
 */
#include "platform/backend/gtk/GtkText.h"

#include <cctype>

namespace {

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // Both must end together, so "Ct" does not match "Ctrl".
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string ZxMnemonicLabel(const std::string& menuText) {
  const std::string label = menuText.substr(0, menuText.find('\t'));
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    if (c == '_') {
      out += "__";
    } else if (c == '&' && i + 1 < label.size() && label[i + 1] == '&') {
      out += '&';
      // Steps over the second '&', so "&&&File" gives "&_File".
      ++i;
    } else if (c == '&') {
      out += '_';
    } else {
      out += c;
    }
  }
  return out;
}

std::string ZxShortcutText(const std::string& menuText) {
  const size_t tab = menuText.find('\t');
  return tab == std::string::npos ? std::string() : menuText.substr(tab + 1);
}

bool ZxParseShortcut(const std::string& text, ZxShortcut& shortcut) {
  shortcut = ZxShortcut{};
  size_t start = 0;
  for (;;) {
    const size_t plus = text.find('+', start);
    // A '+' at the very end is the key itself ("Ctrl++").
    if (plus == std::string::npos || plus + 1 == text.size()) break;
    const std::string part = text.substr(start, plus - start);
    if (SameIgnoringCase(part, "Ctrl")) {
      shortcut.control = true;
    } else if (SameIgnoringCase(part, "Shift")) {
      shortcut.shift = true;
    } else if (SameIgnoringCase(part, "Alt")) {
      shortcut.alt = true;
    } else {
      return false;
    }
    start = plus + 1;
  }
  // For "Ctrl++" the loop stops with start at 5, so the key is "+"; an empty text leaves no key
  // and fails.
  shortcut.key = text.substr(start);
  return !shortcut.key.empty();
}
