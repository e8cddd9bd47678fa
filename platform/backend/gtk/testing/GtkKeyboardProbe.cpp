// The keyboard a user of another country has, for tests (GtkKeyboardProbe.h).

#include "platform/backend/gtk/testing/GtkKeyboardProbe.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/testing/GtkXClient.h"
#include "platform/testing/Waits.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

#include "platform/backend/gtk/testing/GtkProbeParts.h"

extern char** environ;

namespace {

// The keycode the spare key's keysym was put on; 0 for none.
KeyCode g_SpareKey = 0;
// The other program that grabs the keyboard.
ZxXClient g_Grabber;
// How many changes of the keyboard GDK has heard of, and how many it had
// when the keyboard was last changed here.
int g_KeysChanged = 0;
int g_KeysChangedBefore = 0;

void OnKeysChanged(GdkKeymap*, gpointer) { ++g_KeysChanged; }

// The keyboard is about to change: GDK's notices are counted from here.
void ChangingTheKeyboard() {
  static bool heard = false;
  if (!heard) {
    g_signal_connect(gdk_keymap_get_for_display(gdk_display_get_default()), "keys-changed",
                     G_CALLBACK(OnKeysChanged), nullptr);
    heard = true;
  }
  g_KeysChangedBefore = g_KeysChanged;
}

// Runs a program (looked up on PATH) to its end within the waits' limit:
// whether it ended with status 0. One that does not end is killed.
bool RunToTheEnd(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  const ZhDeadline limit;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (limit.Passed()) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A key of the first group has the keysym without a modifier or with Shift,
// as the test extension's keys type it (PressKey).
bool GdkHasOnAKey(GdkKeymap* keymap, guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  bool found = false;
  if (gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count)) {
    for (gint i = 0; i < count; ++i) found = found || (keys[i].group == 0 && keys[i].level <= 1);
  }
  g_free(keys);
  return found;
}

// The spare key's keysym, and whether it repeats while held (`repeat`: X's
// AutoRepeatModeOff, On, or Default for the key's own, which a key without
// a keysym at the server's start does not): a program typing through a
// spare key presses and releases it at once, and a test that holds it
// across its waits must not see it repeat on a slow machine unless it asks.
bool SetSpareKey(Display* display, KeyCode code, KeySym keysym, int repeat) {
  ChangingTheKeyboard();
  KeySym levels[1] = {keysym};
  XChangeKeyboardMapping(display, code, 1, levels, 1);
  XKeyboardControl control{};
  control.key = code;
  control.auto_repeat_mode = repeat;
  XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
  XSync(display, False);
  return true;
}

}  // namespace

namespace ZxProbe {

bool SetKeyboardLayout(const std::string& layout, const std::string& option) {
  if (!ZxState().started) return false;
  std::vector<std::string> words{"setxkbmap", "-display", gdk_display_get_name(gdk_display_get_default()),
                                 "-layout", layout, "-option", ""};
  if (!option.empty()) words.insert(words.end(), {"-option", option});
  ChangingTheKeyboard();
  return RunToTheEnd(words);
}

bool KeyboardTakenIn() { return ZxState().started && g_KeysChanged > g_KeysChangedBefore; }

bool KeyboardHas(const char* gdkKeyName) {
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  if (!ZxState().started || keyval == GDK_KEY_VoidSymbol) return false;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  if (!GdkHasOnAKey(keymap, keyval)) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keyval));
  if (code == 0) return false;
  int perCode = 0;
  KeySym* levels = XGetKeyboardMapping(display, code, 1, &perCode);
  const bool shown = levels != nullptr && perCode > 0 && (levels[0] == keyval || (perCode > 1 && levels[1] == keyval));
  XFree(levels);
  return shown;
}

bool PutOnASpareKey(const char* gdkKeyName, bool repeats) {
  TakeOffTheSpareKey();
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  if (!ZxState().started || keyval == GDK_KEY_VoidSymbol) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  if (XKeysymToKeycode(display, static_cast<KeySym>(keyval)) != 0) return false;  // a key has it already
  int lowest = 0, highest = 0;
  XDisplayKeycodes(display, &lowest, &highest);
  int perCode = 0;
  KeySym* all = XGetKeyboardMapping(display, static_cast<KeyCode>(lowest), highest - lowest + 1, &perCode);
  if (all == nullptr) return false;
  // The highest key without a keysym, as xdotool takes.
  KeyCode spare = 0;
  for (int code = highest; code >= lowest && spare == 0; --code) {
    const KeySym* levels = all + static_cast<size_t>(code - lowest) * static_cast<size_t>(perCode);
    bool empty = true;
    for (int level = 0; level < perCode; ++level) empty = empty && levels[level] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(all);
  if (spare == 0) return false;
  g_SpareKey = spare;
  return SetSpareKey(display, spare, static_cast<KeySym>(keyval), repeats ? AutoRepeatModeOn : AutoRepeatModeOff);
}

void TakeOffTheSpareKey() {
  if (g_SpareKey == 0 || !ZxState().started) return;
  SetSpareKey(ZxProbeParts::DefaultXDisplay(), g_SpareKey, NoSymbol, AutoRepeatModeDefault);
  g_SpareKey = 0;
}

int SpareKeyCode() { return g_SpareKey; }

bool MapTheSpareKeyAfresh(const char* gdkKeyName) {
  if (g_SpareKey == 0 || !ZxState().started) return false;
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  if (gdkKeyName != nullptr && keyval == GDK_KEY_VoidSymbol) return false;
  return SetSpareKey(ZxProbeParts::DefaultXDisplay(), g_SpareKey,
                     gdkKeyName ? static_cast<KeySym>(keyval) : static_cast<KeySym>(NoSymbol), AutoRepeatModeOff);
}

bool GrabTheKeyboardAsAnotherProgram() {
  if (!g_Grabber.IsOpen() && !g_Grabber.Open()) return false;
  Display* display = g_Grabber.Connection();
  const int answer =
      XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XSync(display, False);
  return answer == GrabSuccess;
}

void LetGoTheKeyboardGrab() {
  if (!g_Grabber.IsOpen()) return;
  XUngrabKeyboard(g_Grabber.Connection(), CurrentTime);
  XSync(g_Grabber.Connection(), False);
}

bool CommitFromTheInputMethod(HWND topLevel, const std::string& utf8) {
  ZxSurface* s = ZxState().started ? ZxFindSurface(topLevel) : nullptr;
  if (s == nullptr || s->im == nullptr || !s->imFocused) return false;
  g_signal_emit_by_name(s->im, "commit", utf8.c_str());
  return true;
}

}  // namespace ZxProbe
