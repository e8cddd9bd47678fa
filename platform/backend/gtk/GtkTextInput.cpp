// Typing through the desktop's input method. While an edit control of a
// window has the layer's focus, that window's key events go through a GTK
// input method context first (the one the user chose; GTK's simple one has
// dead keys and Ctrl+Shift+U). What it commits reaches the layer as WM_CHAR
// bytes, so any character can be typed, whatever the keyboard.
//
// The layer hears, in order:
// - a press the input method takes: WM_KEYDOWN VK_PROCESSKEY (the key
//   itself held down, ZuInputKeyTaken), then the text it committed for that
//   press;
// - text committed without a press (a sequence ended by a release, a
//   candidate picked with the mouse): the text, then WM_KEYUP VK_PROCESSKEY,
//   so that a key release follows every commit;
// - every release, and every press the input method leaves alone, as the
//   key itself (GtkKeys.cpp: a key of any layout has a virtual key, and
//   one of none is released as VK_PROCESSKEY).
// Pre-edit text is shown by the input method's own window, never inline.

#include "platform/backend/gtk/GtkInternal.h"

#include <string>

#include <gdk/gdkkeysyms.h>

namespace {

// Typed text may be a password: our copies are overwritten once handed on.
void Wipe(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}

// The text, then the release that lets a text box read it.
void DeferCommitWithoutPress(std::string committed) {
  ZxDefer([committed]() mutable {
    ZuInputText(committed.data(), committed.size());
    ZuInputKey(VK_PROCESSKEY, false);
    Wipe(committed);
  });
}

void OnCommit(GtkIMContext*, const gchar* text, gpointer) {
  if (text == nullptr || *text == '\0') return;
  ZxGtkState& state = ZxState();
  if (state.filteringPress) {
    state.committedByPress += text;
    return;
  }
  DeferCommitWithoutPress(text);
}

// A key the layer moves the keyboard on with, or hands to the menus,
// whatever box has it: Tab (with Shift too), and keys with Alt, a menu's
// letters. A window hands those to its mnemonics and its focus chain before
// its focus widget (and its input method) sees them.
bool MovesTheKeyboard(const GdkEventKey* event) {
  return event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab || event->keyval == GDK_KEY_KP_Tab ||
         (event->state & GDK_MOD1_MASK) != 0;
}

// The caret in the GTK window's coordinates, where the input method's own
// window goes.
GdkRectangle CaretInWindow(const ZxSurface& surface, const RECT& caret) {
  int x = caret.left, y = caret.top;
  gtk_widget_translate_coordinates(surface.area, surface.window, caret.left, caret.top, &x, &y);
  return GdkRectangle{x, y, caret.right - caret.left, caret.bottom - caret.top};
}

}  // namespace

void ZxCreateTextInput(ZxSurface& surface) {
  surface.im = gtk_im_multicontext_new();
  gtk_im_context_set_use_preedit(surface.im, FALSE);
  g_signal_connect(surface.im, "commit", G_CALLBACK(OnCommit), nullptr);
}

void ZxDestroyTextInput(ZxSurface& surface) {
  if (surface.im == nullptr) return;
  if (surface.imFocused) gtk_im_context_focus_out(surface.im);
  gtk_im_context_set_client_window(surface.im, nullptr);
  g_object_unref(surface.im);
  surface.im = nullptr;
  surface.imFocused = false;
  surface.imBox = nullptr;
}

void ZxEndTextInput(ZxSurface& surface) {
  if (surface.imFocused) gtk_im_context_reset(surface.im);
}

void ZxSyncTextInput() {
  ZuTextInputTarget target;
  const bool typing = ZuTextInputCaret(target);
  for (auto& entry : ZxState().surfaces) {
    ZxSurface& surface = *entry.second;
    if (surface.im == nullptr) continue;
    const bool focused =
        typing && surface.hwnd == target.topLevel && surface.onScreen.Shown() && gtk_widget_get_realized(surface.window);
    if (focused) {
      // A password is neither learnt nor completed by the input method.
      const GtkInputPurpose purpose = target.password ? GTK_INPUT_PURPOSE_PASSWORD : GTK_INPUT_PURPOSE_FREE_FORM;
      const GtkInputHints hints = target.password ? GTK_INPUT_HINT_NO_SPELLCHECK : GTK_INPUT_HINT_NONE;
      g_object_set(surface.im, "input-purpose", purpose, "input-hints", hints, nullptr);
    }
    // Each box has an input method of its own, as each GTK entry has: what
    // the method holds (a dead key, a compose sequence, a pre-edit, a
    // candidate list) ends with the box it began in, as the box loses the
    // keyboard, whatever takes it (another box of the window, another
    // window, a question), before another box hears a key.
    const HWND box = focused ? target.box : nullptr;
    if (focused != surface.imFocused || box != surface.imBox) {
      if (surface.imFocused) gtk_im_context_focus_out(surface.im);
      ZxEndTextInput(surface);
      surface.imFocused = focused;
      surface.imBox = box;
      if (focused) {
        gtk_im_context_set_client_window(surface.im, gtk_widget_get_window(surface.window));
        gtk_im_context_focus_in(surface.im);
      }
      surface.imCaret = GdkRectangle{-1, -1, -1, -1};
    }
    if (!focused) continue;
    const GdkRectangle where = CaretInWindow(surface, target.caret);
    if (where.x == surface.imCaret.x && where.y == surface.imCaret.y && where.height == surface.imCaret.height) continue;
    surface.imCaret = where;
    gtk_im_context_set_cursor_location(surface.im, &where);
  }
}

bool ZxTextInputKey(ZxSurface& surface, GdkEventKey* event, const ZxKeyDown& key) {
  if (!surface.imFocused || surface.im == nullptr) return false;
  ZxGtkState& state = ZxState();
  const bool press = event->type == GDK_KEY_PRESS;
  if (press && MovesTheKeyboard(event)) {
    // What the input method holds ends with the box, unfinished: it never
    // takes the key that moves the keyboard on as part of it.
    ZxEndTextInput(surface);
    return false;
  }
  state.filteringPress = press;
  state.committedByPress.clear();
  const bool taken = gtk_im_context_filter_keypress(surface.im, event) != FALSE;
  state.filteringPress = false;
  std::string committed;
  committed.swap(state.committedByPress);
  if (!press || !taken) {
    // A release goes on to the layer as the key; text committed with it was
    // handed over in OnCommit, before the release.
    if (!committed.empty()) DeferCommitWithoutPress(committed);
    Wipe(committed);
    return false;
  }
  const guint modifiers = event->state;
  ZxDefer([modifiers, committed, key]() mutable {
    ZxSyncModifiers(modifiers);
    ZuInputKeyTaken(key.vk, key.extended);
    ZuInputText(committed.data(), committed.size());
    Wipe(committed);
  });
  Wipe(committed);
  return true;
}
