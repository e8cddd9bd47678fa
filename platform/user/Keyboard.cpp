// The keyboard layout: a US keyboard's virtual-key codes with their set-1
// scan codes, the key names Windows gives them, and the characters they type.

#include <cstring>

#include "platform/user/KeyTables.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

// Walks the table in order, so the first entry wins if a code is listed twice. Entries without a
// name are found too, unlike in FindByScan.
const ZuKeyEntry* FindByKey(UINT vk) {
  for (const ZuKeyEntry& entry : ZuKeyTable())
    if (entry.vk == vk) return &entry;
  return nullptr;
}

// The scan code alone is ambiguous: in set 1 both Enter keys send 0x1C, and only the extended flag
// tells them apart. Skipping nameless entries lets GetKeyNameTextA copy the name without a null
// check.
const ZuKeyEntry* FindByScan(BYTE scan, bool extended) {
  for (const ZuKeyEntry& entry : ZuKeyTable())
    if (entry.scan == scan && entry.extended == extended && entry.name != nullptr) return &entry;
  return nullptr;
}

// Characters of the keys that type one, without and with Shift.
struct TypedKey {
  UINT vk;
  char plain;
  char shifted;
};
// Keys that Shift doesn't change carry the same character twice, so ToAscii needs no special case
// for them.
constexpr TypedKey kTypedKeys[] = {
    {'0', '0', ')'},           {'1', '1', '!'},          {'2', '2', '@'},         {'3', '3', '#'},
    {'4', '4', '$'},           {'5', '5', '%'},          {'6', '6', '^'},         {'7', '7', '&'},
    {'8', '8', '*'},           {'9', '9', '('},          {VK_OEM_1, ';', ':'},    {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'},  {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},   {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},     {VK_OEM_102, '\\', '|'},  {VK_SPACE, ' ', ' '},    {VK_NUMPAD0, '0', '0'},
    {VK_NUMPAD1, '1', '1'},    {VK_NUMPAD2, '2', '2'},   {VK_NUMPAD3, '3', '3'},  {VK_NUMPAD4, '4', '4'},
    {VK_NUMPAD5, '5', '5'},    {VK_NUMPAD6, '6', '6'},   {VK_NUMPAD7, '7', '7'},  {VK_NUMPAD8, '8', '8'},
    {VK_NUMPAD9, '9', '9'},    {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},
    {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},
};

// Control characters typed with Ctrl held.
int ControlCharacter(UINT vk, bool shift, WORD& out) {
  // Shift plays no part for letters: 'A' gives 1 and 'Z' gives 26.
  if (vk >= 'A' && vk <= 'Z') {
    out = static_cast<WORD>(vk - 'A' + 1);
    return 1;
  }
  switch (vk) {
    case VK_OEM_4: if (!shift) { out = 0x1B; return 1; } return 0;
    case VK_OEM_5: if (!shift) { out = 0x1C; return 1; } return 0;
    case VK_OEM_6: if (!shift) { out = 0x1D; return 1; } return 0;
    // The character here is zero, so callers must go by the returned count, not by the value
    // stored.
    case '2': if (shift) { out = 0x00; return 1; } return 0;
    case '6': if (shift) { out = 0x1E; return 1; } return 0;
    case VK_OEM_MINUS: if (shift) { out = 0x1F; return 1; } return 0;
    case VK_SPACE: out = ' '; return 1;
    // Ctrl changes what these keys type: Enter gives a line feed instead of ToAscii's carriage
    // return, and Backspace 0x7F instead of 0x08.
    case VK_RETURN: out = '\n'; return 1;
    case VK_BACK: out = 0x7F; return 1;
    case VK_CANCEL: out = 0x03; return 1;
    case VK_ESCAPE: out = 0x1B; return 1;
    default: return 0;
  }
}

}  // namespace

bool ZuKeyInfoOf(UINT vk, ZuKeyInfo& info) {
  const ZuKeyEntry* entry = FindByKey(vk);
  if (entry == nullptr) return false;
  info = ZuKeyInfo{entry->vk, entry->scan, entry->extended};
  return true;
}

int GetKeyNameTextA(LONG keyData, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Bits 16 to 23 hold the scan code and bit 24 the extended flag: 0x011C0000 is scan code 0x1C,
  // extended.
  const auto scan = static_cast<BYTE>((keyData >> 16) & 0xFF);
  const bool extended = (keyData & (1 << 24)) != 0;
  const ZuKeyEntry* entry = FindByScan(scan, extended);
  lstrcpynA(buffer, entry ? entry->name : "", size);
  // Measured after the copy, so a name cut to fit reports its shortened length.
  return static_cast<int>(std::strlen(buffer));
}

int ToAscii(UINT vk, UINT, const BYTE* keyState, LPWORD out, UINT) {
  if (out == nullptr) return 0;
  // A null key state counts as no key held and Caps Lock off; MapVirtualKeyA relies on this.
  static const BYTE kNoKeys[256] = {};
  const BYTE* keys = keyState ? keyState : kNoKeys;
  // The high bit means held down; for Caps Lock the low bit means switched on.
  const bool shift = (keys[VK_SHIFT] & 0x80) != 0;
  const bool ctrl = (keys[VK_CONTROL] & 0x80) != 0;
  const bool alt = (keys[VK_MENU] & 0x80) != 0;
  const bool caps = (keys[VK_CAPITAL] & 0x01) != 0;
  vk &= 0xFF;
  if (ctrl && alt) return 0;  // the US layout has no AltGr characters
  // Must come before the letter test, or Ctrl+A would type 'a' instead of 1.
  if (ctrl) return ControlCharacter(vk, shift, *out);
  // Shift and Caps Lock cancel out: with both, 'A' types 'a'. Caps Lock affects only letters.
  if (vk >= 'A' && vk <= 'Z') {
    *out = static_cast<WORD>((shift != caps) ? vk : vk - 'A' + 'a');
    return 1;
  }
  switch (vk) {
    case VK_RETURN: *out = '\r'; return 1;
    case VK_BACK: *out = 0x08; return 1;
    case VK_TAB: *out = '\t'; return 1;
    case VK_ESCAPE: *out = 0x1B; return 1;
    case VK_CANCEL: *out = 0x03; return 1;
    default: break;
  }
  for (const TypedKey& key : kTypedKeys) {
    if (key.vk != vk) continue;
    *out = static_cast<WORD>(static_cast<unsigned char>(shift ? key.shifted : key.plain));
    return 1;
  }
  return 0;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC: {
      const ZuKeyEntry* entry = FindByKey(code);
      return entry ? entry->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
      // The E0 prefix arrives in the high byte: 0xE01D looks up scan code 0x1D with the extended
      // flag set.
      const ZuKeyEntry* entry = FindByScan(static_cast<BYTE>(code & 0xFF), (code & 0xE000) == 0xE000);
      if (entry == nullptr) return 0;
      // The plain mapping folds left and right modifiers into one code; the EX mapping keeps the
      // side.
      if (mapType == MAPVK_VSC_TO_VK) {
        if (entry->vk == VK_LSHIFT || entry->vk == VK_RSHIFT) return VK_SHIFT;
        if (entry->vk == VK_LCONTROL || entry->vk == VK_RCONTROL) return VK_CONTROL;
        if (entry->vk == VK_LMENU || entry->vk == VK_RMENU) return VK_MENU;
      }
      return entry->vk;
    }
    case MAPVK_VK_TO_CHAR: {
      WORD character = 0;
      // Letters answer in upper case; ToAscii with no Shift would turn 'A' into 'a'.
      if (code >= 'A' && code <= 'Z') return code;
      return ToAscii(code, 0, nullptr, &character, 0) == 1 ? character : 0;
    }
    default:
      return 0;
  }
}
