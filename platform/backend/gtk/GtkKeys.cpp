// GDK keys to the layer's virtual keys. Every key the keyboard sends has
// one, whatever the layout, so that every release reaches the layer (a text
// box takes in what was typed at a key's release):
// - a symbol of the table below has its own: letters and digits go by the
//   letter or digit they print (a French keyboard's A is VK_A), modifiers
//   keep their side (VK_LSHIFT, VK_RCONTROL ...), from which the layer
//   derives scan code and extended bit;
// - any other symbol of a key that types (a letter of a Russian, Greek or
//   French keyboard, é, ü, ß, a symbol with Shift) goes by the key's place:
//   the virtual key of the US keyboard's key there (я is VK_Z, é VK_2), as
//   Windows gives them, so Ctrl+V pastes on a Russian keyboard too;
// - a key with no place there (a symbol put on a spare key) goes on to GDK
//   alone; the layer hears its release as that of a key the input method
//   took (VK_PROCESSKEY), after whatever its press typed.
// A key's release is heard as its press was, paired by the X key code: a
// program that types for the user maps a spare code to a letter the layout
// lacks, and maps it back or to its next letter, with the key down.
// AltGr is Ctrl and the right Alt to the layer, as Windows has it: with Alt
// alone the keys typed with it would be system keys, whose release a text
// box does not read. Whether Shift, Ctrl and Alt are held is taken from
// GDK's state with each key, and again when the keyboard comes back from
// another program or an open menu.

#include "platform/backend/gtk/GtkInternal.h"

#include <gdk/gdkkeysyms.h>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

struct KeyMapping {
  guint keyval;
  UINT vk;
  bool extended;  // forced: the keypad's Enter shares VK_RETURN with the main one
};

constexpr KeyMapping kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK, false},      {GDK_KEY_Tab, VK_TAB, false},
    {GDK_KEY_ISO_Left_Tab, VK_TAB, false},    {GDK_KEY_Return, VK_RETURN, false},
    {GDK_KEY_KP_Enter, VK_RETURN, true},      {GDK_KEY_Escape, VK_ESCAPE, false},
    {GDK_KEY_space, VK_SPACE, false},         {GDK_KEY_Shift_L, VK_LSHIFT, false},
    {GDK_KEY_Shift_R, VK_RSHIFT, false},      {GDK_KEY_Control_L, VK_LCONTROL, false},
    {GDK_KEY_Control_R, VK_RCONTROL, false},  {GDK_KEY_Alt_L, VK_LMENU, false},
    {GDK_KEY_Alt_R, VK_RMENU, false},         {GDK_KEY_ISO_Level3_Shift, VK_RMENU, false},
    {GDK_KEY_Meta_L, VK_LMENU, false},        {GDK_KEY_Super_L, VK_LWIN, false},
    {GDK_KEY_Super_R, VK_RWIN, false},        {GDK_KEY_Menu, VK_APPS, false},
    {GDK_KEY_Pause, VK_PAUSE, false},         {GDK_KEY_Caps_Lock, VK_CAPITAL, false},
    {GDK_KEY_Num_Lock, VK_NUMLOCK, false},    {GDK_KEY_Scroll_Lock, VK_SCROLL, false},
    {GDK_KEY_Print, VK_SNAPSHOT, false},      {GDK_KEY_Page_Up, VK_PRIOR, false},
    {GDK_KEY_Page_Down, VK_NEXT, false},      {GDK_KEY_End, VK_END, false},
    {GDK_KEY_Home, VK_HOME, false},           {GDK_KEY_Left, VK_LEFT, false},
    {GDK_KEY_Up, VK_UP, false},               {GDK_KEY_Right, VK_RIGHT, false},
    {GDK_KEY_Down, VK_DOWN, false},           {GDK_KEY_Insert, VK_INSERT, false},
    {GDK_KEY_Delete, VK_DELETE, false},       {GDK_KEY_Help, VK_HELP, false},
    {GDK_KEY_KP_0, VK_NUMPAD0, false},        {GDK_KEY_KP_1, VK_NUMPAD1, false},
    {GDK_KEY_KP_2, VK_NUMPAD2, false},        {GDK_KEY_KP_3, VK_NUMPAD3, false},
    {GDK_KEY_KP_4, VK_NUMPAD4, false},        {GDK_KEY_KP_5, VK_NUMPAD5, false},
    {GDK_KEY_KP_6, VK_NUMPAD6, false},        {GDK_KEY_KP_7, VK_NUMPAD7, false},
    {GDK_KEY_KP_8, VK_NUMPAD8, false},        {GDK_KEY_KP_9, VK_NUMPAD9, false},
    {GDK_KEY_KP_Insert, VK_INSERT, false},    {GDK_KEY_KP_End, VK_END, false},
    {GDK_KEY_KP_Down, VK_DOWN, false},        {GDK_KEY_KP_Page_Down, VK_NEXT, false},
    {GDK_KEY_KP_Left, VK_LEFT, false},        {GDK_KEY_KP_Begin, VK_CLEAR, false},
    {GDK_KEY_KP_Right, VK_RIGHT, false},      {GDK_KEY_KP_Home, VK_HOME, false},
    {GDK_KEY_KP_Up, VK_UP, false},            {GDK_KEY_KP_Page_Up, VK_PRIOR, false},
    {GDK_KEY_KP_Delete, VK_DELETE, false},    {GDK_KEY_KP_Decimal, VK_DECIMAL, false},
    {GDK_KEY_KP_Multiply, VK_MULTIPLY, false}, {GDK_KEY_KP_Add, VK_ADD, false},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT, false}, {GDK_KEY_KP_Divide, VK_DIVIDE, false},
    {GDK_KEY_semicolon, VK_OEM_1, false},     {GDK_KEY_colon, VK_OEM_1, false},
    {GDK_KEY_equal, VK_OEM_PLUS, false},      {GDK_KEY_plus, VK_OEM_PLUS, false},
    {GDK_KEY_comma, VK_OEM_COMMA, false},     {GDK_KEY_less, VK_OEM_COMMA, false},
    {GDK_KEY_minus, VK_OEM_MINUS, false},     {GDK_KEY_underscore, VK_OEM_MINUS, false},
    {GDK_KEY_period, VK_OEM_PERIOD, false},   {GDK_KEY_greater, VK_OEM_PERIOD, false},
    {GDK_KEY_slash, VK_OEM_2, false},         {GDK_KEY_question, VK_OEM_2, false},
    {GDK_KEY_grave, VK_OEM_3, false},         {GDK_KEY_asciitilde, VK_OEM_3, false},
    {GDK_KEY_bracketleft, VK_OEM_4, false},   {GDK_KEY_braceleft, VK_OEM_4, false},
    {GDK_KEY_backslash, VK_OEM_5, false},     {GDK_KEY_bar, VK_OEM_5, false},
    {GDK_KEY_bracketright, VK_OEM_6, false},  {GDK_KEY_braceright, VK_OEM_6, false},
    {GDK_KEY_apostrophe, VK_OEM_7, false},    {GDK_KEY_quotedbl, VK_OEM_7, false},
};

// The layer's modifiers by the GDK mask that says they are held. AltGr
// (level 3: Ctrl and the right Alt to the layer) holds Mod5 rather than
// Mod1 and Control.
struct ModifierMapping {
  guint mask;
  UINT generic;
  UINT left;
  UINT right;
};

constexpr ModifierMapping kModifiers[] = {
    {GDK_SHIFT_MASK, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {GDK_CONTROL_MASK | GDK_MOD5_MASK, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {GDK_MOD1_MASK | GDK_MOD5_MASK, VK_MENU, VK_LMENU, VK_RMENU},
};

// X numbers a PC keyboard's keys by their set-1 scan codes plus 8 (the
// evdev driver's codes and the older keyboard driver's agree on the keys up
// to F12, the last of them); keys beyond, and the ones with an E0 prefix,
// have other numbers.
constexpr guint kScanCodeOffset = 8;
constexpr UINT kLastPlainScanCode = 0x58;

// The virtual key of the US keyboard's key at the place of X key `keycode`,
// where that key types a character (a letter, digit, punctuation, space or
// keypad key): the keys a layout gives other symbols.
bool VirtualKeyOfPlace(guint16 keycode, UINT& vk) {
  if (keycode <= kScanCodeOffset || keycode - kScanCodeOffset > kLastPlainScanCode) return false;
  const UINT placed = MapVirtualKeyA(keycode - kScanCodeOffset, MAPVK_VSC_TO_VK);
  if (placed == 0 || MapVirtualKeyA(placed, MAPVK_VK_TO_CHAR) == 0) return false;
  vk = placed;
  return true;
}

bool LayerHolds(UINT vk) { return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

}  // namespace

void ZxSyncModifiers(guint state) {
  for (const ModifierMapping& m : kModifiers) {
    const bool held = (state & m.mask) != 0;
    if (held == LayerHolds(m.generic)) continue;
    if (held) {
      ZuInputKey(m.left, true);
      continue;
    }
    for (const UINT side : {m.left, m.right})
      if (LayerHolds(side)) ZuInputKey(side, false);
  }
}

guint ZxKeyboardModifiers() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)) : 0;
}

bool ZxVirtualKeyOf(guint keyval, UINT& vk, bool& extended) {
  extended = false;
  // Letters of either case and digits are their own virtual keys.
  const guint lower = gdk_keyval_to_lower(keyval);
  if (lower >= GDK_KEY_a && lower <= GDK_KEY_z) {
    vk = 'A' + (lower - GDK_KEY_a);
    return true;
  }
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) {
    vk = '0' + (keyval - GDK_KEY_0);
    return true;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
    vk = VK_F1 + (keyval - GDK_KEY_F1);
    return true;
  }
  for (const KeyMapping& m : kKeys) {
    if (m.keyval != keyval) continue;
    vk = m.vk;
    extended = m.extended;
    return true;
  }
  return false;
}

bool ZxVirtualKeyOfKey(guint keyval, guint16 keycode, UINT& vk, bool& extended) {
  if (ZxVirtualKeyOf(keyval, vk, extended)) return true;
  extended = false;
  return VirtualKeyOfPlace(keycode, vk);
}

void ZxInputKeyEvent(UINT vk, bool down, bool extended, bool altGr, guint modifiers) {
  ZxSyncModifiers(modifiers);
  // AltGr's Ctrl, unless Ctrl itself is held: pressed before its right Alt,
  // released after it.
  const bool ownControl = altGr && (modifiers & GDK_CONTROL_MASK) == 0;
  if (ownControl && down && !LayerHolds(VK_CONTROL)) ZuInputKey(VK_LCONTROL, true);
  ZuInputKey(vk, down, extended);
  if (ownControl && !down) ZuInputKey(VK_LCONTROL, false);
}

namespace {

// The key a key event is as its symbol (or its place) gives it now.
ZxKeyDown KeyAsItComes(guint keyval, guint16 keycode) {
  ZxKeyDown key;
  key.known = ZxVirtualKeyOfKey(keyval, keycode, key.vk, key.extended);
  if (!key.known) key.vk = VK_PROCESSKEY;
  key.altGr = keyval == GDK_KEY_ISO_Level3_Shift;
  return key;
}

}  // namespace

ZxKeyDown ZxKeyPressed(guint keyval, guint16 keycode) {
  ZxGtkState& state = ZxState();
  state.releasedAhead.erase(keycode);
  const auto held = state.keysDown.find(keycode);
  if (held != state.keysDown.end()) return held->second;
  return state.keysDown[keycode] = KeyAsItComes(keyval, keycode);
}

ZxKeyDown ZxKeyReleased(guint keyval, guint16 keycode) {
  ZxGtkState& state = ZxState();
  const auto held = state.keysDown.find(keycode);
  if (held == state.keysDown.end()) return KeyAsItComes(keyval, keycode);
  const ZxKeyDown key = held->second;
  state.keysDown.erase(held);
  return key;
}

bool ZxKeyReleasedAhead(guint16 keycode) { return ZxState().releasedAhead.erase(keycode) != 0; }

void ZxLetGoKeysTheServerLetGo() {
  ZxGtkState& state = ZxState();
  GdkDisplay* display = state.started ? gdk_display_get_default() : nullptr;
  if (state.keysDown.empty() || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  char down[32] = {};
  XQueryKeymap(GDK_DISPLAY_XDISPLAY(display), down);
  const guint modifiers = ZxKeyboardModifiers();
  for (auto it = state.keysDown.begin(); it != state.keysDown.end();) {
    const guint16 code = it->first;
    if (code < 256 && (down[code / 8] & (1 << (code % 8))) != 0) {
      ++it;
      continue;
    }
    const ZxKeyDown key = it->second;
    it = state.keysDown.erase(it);
    state.releasedAhead.insert(code);
    ZxDefer([key, modifiers] { ZxInputKeyEvent(key.vk, false, key.extended, key.altGr, modifiers); });
  }
}
