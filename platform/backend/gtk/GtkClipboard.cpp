// The desktop's clipboard: what the program copies is offered to other
// programs while it runs, in the desktop's form (valid UTF-8 with LF line
// ends, whatever the note it came from holds), and text they copied is read
// back; and the primary selection, which another program's selection fills
// and a middle click pastes (the program fills it with none of its own).

#include <cstring>
#include <string>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/Utf8.h"

namespace {

// What a copy is offered as: the text in each of GTK's text forms, and the
// mark that asks clipboard managers to keep it out of their history.
constexpr guint kTextInfo = 0;
constexpr guint kSecretMarkInfo = 1;
constexpr char kPasswordManagerHint[] = "x-kde-passwordManagerHint";
constexpr char kSecret[] = "secret";

// Answers another program's request for the copy, `owner` its text.
void GiveCopy(GtkClipboard* /*clipboard*/, GtkSelectionData* data, guint info, gpointer owner) {
  const auto* text = static_cast<const std::string*>(owner);
  if (info == kSecretMarkInfo) {
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8, reinterpret_cast<const guchar*>(kSecret),
                           static_cast<gint>(sizeof kSecret - 1));
  } else {
    gtk_selection_data_set_text(data, text->data(), static_cast<gint>(text->size()));
  }
}

// The copy let go (another copy replaced it, or the clipboard was emptied):
// its text is cleared, its buffer's spare room too.
void DropCopy(GtkClipboard* /*clipboard*/, gpointer owner) {
  auto* text = static_cast<std::string*>(owner);
  ZkClearHeld(*text);
  delete text;
}

}  // namespace

void ZxGtkBackend::ClipboardChanged(const std::string* text) {
  if (!ZxDisplayUsable()) return;
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (text == nullptr) {
    gtk_clipboard_clear(clipboard);
    return;
  }
  // A copy may be decrypted text, a salt or a digest that is a file's key:
  // it is offered only while the program runs, never handed to the desktop
  // to keep after it ends (no gtk_clipboard_set_can_store), and it is
  // marked a secret, which clipboard managers that honour the mark keep out
  // of their history.
  GtkTargetList* forms = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(forms, kTextInfo);
  gtk_target_list_add(forms, gdk_atom_intern_static_string(kPasswordManagerHint), 0, kSecretMarkInfo);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(forms, &count);
  auto* copy = new std::string();
  ZkDesktopText(*text, *copy);
  if (!gtk_clipboard_set_with_data(clipboard, targets, static_cast<guint>(count), &GiveCopy, &DropCopy, copy)) {
    DropCopy(clipboard, copy);
  }
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(forms);
}

namespace {

// The text of a selection, read from its owner: waits for the owner's
// answer (running GTK's loop, whose callbacks only record); our own copy
// answers at once. What GTK hands back is cleared before it is freed.
bool SelectionText(GdkAtom selection, std::string& text) {
  if (!ZxDisplayUsable()) return false;
  gchar* desktop = gtk_clipboard_wait_for_text(gtk_clipboard_get(selection));
  if (desktop == nullptr) return false;
  const size_t size = std::strlen(desktop);
  text.reserve(size);
  text.assign(desktop, size);
  ZkSecureZero(desktop, size);
  g_free(desktop);
  return true;
}

}  // namespace

bool ZxGtkBackend::DesktopClipboardText(std::string& text) { return SelectionText(GDK_SELECTION_CLIPBOARD, text); }

bool ZxGtkBackend::DesktopPrimaryText(std::string& text) { return SelectionText(GDK_SELECTION_PRIMARY, text); }
