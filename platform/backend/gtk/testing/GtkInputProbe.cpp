// The user's input as the X server's test extension sends it: clicks,
// presses, moves and the wheel at a point of a window that the screen shows
// on top there, and keys sent only while the window meant for them holds
// the keyboard (GtkInputProbe.h).

#include "platform/backend/gtk/testing/GtkInputProbe.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/backend/gtk/testing/GtkProbe.h"

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include "platform/backend/gtk/testing/GtkProbeParts.h"

namespace {

// One key through the test extension: its keycode going down or up. A key
// pressed does not repeat unless `repeats` asks for it: its own repeat is off
// on the X server from its press to its release, set on the same connection
// just before the press, so that the server has it first. (With its repeat
// on, a key pressed and released at once would repeat too: an X server held
// from the processor between the two, on a busy machine, fires the key's
// repeat before it reads the release.)
void FakeKey(Display* display, KeyCode code, bool press, bool repeats = false) {
  ZxProbeParts::SetKeyRepeats(display, code, !press || repeats);
  XTestFakeKeyEvent(display, code, press ? 1 : 0, CurrentTime);
}

// The keycode of a keysym and whether Shift must be held for it; 0 when the
// keyboard has it on no key, or only on a level beyond Shift.
KeyCode KeyFor(Display* display, KeySym keysym, bool& shifted) {
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return 0;
  int perCode = 0;
  KeySym* levels = XGetKeyboardMapping(display, code, 1, &perCode);
  if (levels == nullptr) return 0;
  // A letter may be listed once, in lower case, for both of its levels.
  KeySym lower = 0, upper = 0;
  XConvertCase(keysym, &lower, &upper);
  const bool plain = perCode > 0 && levels[0] == keysym;
  const bool withShift =
      !plain && perCode > 1 &&
      (levels[1] == keysym || (levels[1] == NoSymbol && lower != upper && keysym == upper && levels[0] == lower));
  XFree(levels);
  shifted = withShift;
  return plain || withShift ? code : 0;
}

// Presses and releases a key, with Ctrl and Shift held around it as asked.
bool Stroke(Display* display, KeySym keysym, bool withControl, bool withShift) {
  bool shifted = false;
  const KeyCode code = KeyFor(display, keysym, shifted);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (code == 0 || control == 0 || shift == 0) return false;
  const bool holdShift = withShift || shifted;
  if (withControl) FakeKey(display, control, true);
  if (holdShift) FakeKey(display, shift, true);
  FakeKey(display, code, true);
  FakeKey(display, code, false);
  if (holdShift) FakeKey(display, shift, false);
  if (withControl) FakeKey(display, control, false);
  return true;
}

// A character the keyboard has no key for, through the input method: GTK's
// simple one (and the desktop's usual ones) take Ctrl+Shift+U, the code
// point in hex, and a space that ends it.
bool StrokeByCodePoint(Display* display, uint32_t codePoint) {
  if (!Stroke(display, XK_u, true, true)) return false;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%x", codePoint);
  for (const char* digit = hex; *digit; ++digit)
    if (!Stroke(display, static_cast<KeySym>(*digit), false, false)) return false;
  return Stroke(display, XK_space, false, false);
}

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool CodePoints(const std::string& utf8, std::vector<uint32_t>& out) {
  if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) return false;
  for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) out.push_back(g_utf8_get_char(p));
  return true;
}

// Whether the screen shows the window (or the window manager's frame
// around it) on top at a point of the root: a click there reaches it, not
// a window above it (one leaving the screen, say).
bool OnTopAt(Display* display, Window window, int x, int y) {
  const Window root = DefaultRootWindow(display);
  Window top = 0;
  int onRootX = 0, onRootY = 0;
  XTranslateCoordinates(display, root, root, x, y, &onRootX, &onRootY, &top);
  return top != 0 && top == ZxProbeParts::OnTheRoot(display, window);
}

// The window that takes the keys now: the X keyboard focus, or, where the
// keyboard follows the pointer (the focus on the pointer's root, as without
// a window manager), the innermost window under the pointer; 0 for none.
Window KeyboardWindow(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus != PointerRoot) return focus;
  Window under = DefaultRootWindow(display);
  const bool refused = ZxTrapXErrors(gdk_x11_lookup_xdisplay(display), [&] {
                         for (;;) {
                           Window root = 0, child = 0;
                           int rootX = 0, rootY = 0, x = 0, y = 0;
                           unsigned buttons = 0;
                           if (!XQueryPointer(display, under, &root, &child, &rootX, &rootY, &x, &y, &buttons) ||
                               child == 0)
                             break;
                           under = child;
                         }
                       }) != 0;
  return refused || under == DefaultRootWindow(display) ? 0 : under;
}

// Whether the keys go to `target` now: the window that takes them is
// `target` or lies inside it. A window gone meanwhile holds nothing.
bool HoldsTheKeyboardOnX(Display* display, Window target) {
  for (Window window = KeyboardWindow(display); window != 0 && window != PointerRoot;
       window = ZxProbeParts::ParentOnX(display, window))
    if (window == target) return true;
  return false;
}

// The X window a key probe is bound to; 0 while it has none on the screen.
Window KeyWindowOf(const ZxProbe::KeyTarget& to) {
  if (!ZxState().started) return 0;
  ZxSurface* s = to.openDialog ? nullptr : ZxFindSurface(to.topLevel);
  GtkWidget* widget = to.openDialog ? ZxProbeParts::InnermostDialog() : s ? s->window : nullptr;
  GdkWindow* window = widget && gtk_widget_get_mapped(widget) ? gtk_widget_get_window(widget) : nullptr;
  return window ? GDK_WINDOW_XID(window) : 0;
}

// Sends keys (`send` answers whether it found them on the keyboard) only
// while the target holds the keyboard.
bool WhileHoldingTheKeyboard(const ZxProbe::KeyTarget& to, const std::function<bool(Display*)>& send) {
  const Window target = KeyWindowOf(to);
  if (target == 0) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  const bool sent = HoldsTheKeyboardOnX(display, target) && send(display);
  XSync(display, 0);
  return sent;
}

// Presses and releases of a button at a point of the client area: the
// pointer moved there first; `states` lists 1 (press) and 0 (release).
// Nothing is sent, and the answer is false, while the screen does not show
// the window on top there.
bool ButtonAt(HWND topLevel, int x, int y, int button, std::initializer_list<int> states) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* target = s ? gtk_widget_get_window(s->area) : nullptr;
  if (target == nullptr || !ZxProbe::OnTop(topLevel, x, y)) return false;
  int originX = 0, originY = 0;
  gdk_window_get_origin(target, &originX, &originY);
  // The X server counts its own pixels, a display scale of them to ours.
  const int scale = gdk_window_get_scale_factor(target);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(target));
  XTestFakeMotionEvent(display, -1, (originX + x) * scale, (originY + y) * scale, CurrentTime);
  for (const int state : states) XTestFakeButtonEvent(display, static_cast<unsigned>(button), state, CurrentTime);
  XSync(display, 0);
  return true;
}

}  // namespace

void ZxProbeParts::SetKeyRepeats(Display* display, KeyCode code, bool repeats) {
  XKeyboardControl control{};
  control.key = code;
  control.auto_repeat_mode = repeats ? AutoRepeatModeDefault : AutoRepeatModeOff;
  XChangeKeyboardControl(display, KBKey | KBAutoRepeatMode, &control);
}

namespace ZxProbe {

bool OnTop(HWND topLevel, int x, int y) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* target = s ? gtk_widget_get_window(s->area) : nullptr;
  if (target == nullptr) return false;
  int originX = 0, originY = 0;
  gdk_window_get_origin(target, &originX, &originY);
  const int scale = gdk_window_get_scale_factor(target);
  return OnTopAt(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(target)), ZxProbeParts::XWindowOf(s), (originX + x) * scale,
                 (originY + y) * scale);
}

bool SimulateClick(HWND topLevel, int x, int y, int button) { return ButtonAt(topLevel, x, y, button, {1, 0}); }

bool SimulateButton(HWND topLevel, int x, int y, int button, bool press) {
  return ButtonAt(topLevel, x, y, button, {press ? 1 : 0});
}

bool ClickAtCentre(HWND topLevel, const RECT& inClient) {
  return SimulateClick(topLevel, (inClient.left + inClient.right) / 2, (inClient.top + inClient.bottom) / 2, 1);
}

bool MovePointer(HWND topLevel, int x, int y) { return ButtonAt(topLevel, x, y, 1, {}); }

bool MovePointerOnScreen(int x, int y) {
  if (!ZxState().started) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XSync(display, 0);
  return true;
}

bool SimulateClickOnScreen(int x, int y, int button) {
  if (!ZxState().started) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), 1, CurrentTime);
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), 0, CurrentTime);
  XSync(display, 0);
  return true;
}

bool ButtonOnScreen(int x, int y, int button, bool press) {
  if (!ZxState().started) return false;
  Display* display = ZxProbeParts::DefaultXDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, static_cast<unsigned>(button), press ? 1 : 0, CurrentTime);
  XSync(display, 0);
  return true;
}

KeyTarget OpenDialog() {
  KeyTarget dialog(nullptr);
  dialog.openDialog = true;
  return dialog;
}

bool HoldsTheKeyboard(const KeyTarget& to) {
  const Window target = KeyWindowOf(to);
  return target != 0 && HoldsTheKeyboardOnX(ZxProbeParts::DefaultXDisplay(), target);
}

bool PressKey(const KeyTarget& to, const char* gdkKeyName, bool withControl, bool withShift) {
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  if (keyval == GDK_KEY_VoidSymbol) return false;
  return WhileHoldingTheKeyboard(
      to, [&](Display* display) { return Stroke(display, static_cast<KeySym>(keyval), withControl, withShift); });
}

bool KeyAtFocus(const KeyTarget& to, const char* gdkKeyName, bool press, bool repeats) {
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  if (keyval == GDK_KEY_VoidSymbol) return false;
  return WhileHoldingTheKeyboard(to, [&](Display* display) {
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keyval));
    if (code == 0) return false;
    FakeKey(display, code, press, repeats);
    return true;
  });
}

bool KeyCodeAtFocus(const KeyTarget& to, int keycode, bool press) {
  if (keycode <= 0 || keycode > 255) return false;
  // Sent as it is, not through FakeKey: the spare key's repeat was set with
  // its mapping (SetSpareKey), and a change of the keyboard's controls
  // between that mapping and the press has GTK read the keyboard's map
  // again as it takes the press in, after the test has mapped the key back.
  return WhileHoldingTheKeyboard(to, [&](Display* display) {
    XTestFakeKeyEvent(display, static_cast<KeyCode>(keycode), press ? 1 : 0, CurrentTime);
    return true;
  });
}

bool SimulateKey(HWND topLevel, const char* gdkKeyName, bool press) {
  return FocusFromDisplay(topLevel) && KeyAtFocus(topLevel, gdkKeyName, press);
}

bool TypeText(const KeyTarget& to, const std::string& utf8) {
  std::vector<uint32_t> codePoints;
  if (!CodePoints(utf8, codePoints)) return false;
  for (const uint32_t c : codePoints) {
    // By its key where the keyboard has one for it, with or without Shift
    // (ASCII on every Latin keyboard; "ç" and "à" on a French one), as a user
    // types it; else through the input method. (Typed by its code point where
    // the keyboard's digits need Shift, a French keyboard's, the release of
    // Shift after a digit would end the sequence, and the space meant to end
    // it would be typed after the character.)
    const bool sent = WhileHoldingTheKeyboard(to, [c](Display* display) {
      const KeySym keysym = static_cast<KeySym>(gdk_unicode_to_keyval(c));
      bool shifted = false;
      const bool onAKey = c >= 0x20 && KeyFor(display, keysym, shifted) != 0;
      return onAKey ? Stroke(display, keysym, false, false) : StrokeByCodePoint(display, c);
    });
    if (!sent) return false;
  }
  return true;
}

HWND KeyboardFocusOnX() {
  if (!ZxState().started) return nullptr;
  return TopLevelHolding(KeyboardWindow(ZxProbeParts::DefaultXDisplay()));
}

bool FocusFromDisplay(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  const Window window = ZxProbeParts::XWindowOf(s);
  if (window == 0) return false;
  // The server refuses the focus to a window it does not show (taken off
  // the screen meanwhile, by another program or the window manager): the
  // refusal is trapped, where GDK's own handler would end the process.
  return ZxTrapXErrors(gtk_widget_get_display(s->window), [&] {
           XSetInputFocus(ZxProbeParts::XDisplayOf(s->window), window, RevertToParent, CurrentTime);
         }) == 0;
}

void FocusFollowsPointer() {
  if (!ZxState().started) return;
  Display* display = ZxProbeParts::DefaultXDisplay();
  XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
  XSync(display, 0);
}

bool PressKeyInOpenDialog(const char* gdkKeyName, bool withControl) {
  return FocusOpenDialog() && PressKey(OpenDialog(), gdkKeyName, withControl);
}

bool TypeTextInOpenDialog(const std::string& utf8) { return FocusOpenDialog() && TypeText(OpenDialog(), utf8); }

}  // namespace ZxProbe
