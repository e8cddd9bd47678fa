// A top-level window's menu bar, built from the layer's menu model. The bar
// is rebuilt when the menu's structure changes; check marks and greyed
// states are set in place, so an open menu stays open when they change.
// Choosing an item hands its command id to the layer, which decides the
// check mark: a check item GTK flipped by itself is set back to the model.

#include <cctype>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkText.h"

namespace {

// One entry of a menu as read just now. An item with a popup keeps id 0, as submenus send no
// command.
struct ModelItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup = nullptr;
  std::string text;
};

// Reads one level of the menu by position; callers recurse into popup themselves. A failed count
// of -1 skips the loop and gives an empty list.
std::vector<ModelItem> ReadMenu(HMENU menu) {
  std::vector<ModelItem> items;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    ModelItem item;
    const UINT position = static_cast<UINT>(i);
    item.flags = GetMenuState(menu, position, MF_BYPOSITION);
    item.popup = GetSubMenu(menu, i);
    if (item.popup == nullptr) item.id = GetMenuItemID(menu, i);
    // The first call only measures, the second copies. The buffer has room for the terminating
    // null, which the resize cuts off again: "Open" measures 4, is read into 5 bytes and ends as
    // 4.
    const int length = GetMenuStringA(menu, position, nullptr, 0, MF_BYPOSITION);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetMenuStringA(menu, position, text.data(), length + 1, MF_BYPOSITION)));
    item.text = text;
    items.push_back(item);
  }
  return items;
}

// popup is tested first because GetMenuState, as Windows defines it, puts a submenu's item count
// in the high byte: 8 items give 0x800, the very bit of MF_SEPARATOR.
bool IsSeparator(const ModelItem& item) { return item.popup == nullptr && (item.flags & MF_SEPARATOR); }

// The structure of a menu as text: changes here need a new bar. An item that
// has ever been checked is a check item from then on.
void Describe(HMENU menu, ZxSurface& surface, std::string& out) {
  for (const ModelItem& item : ReadMenu(menu)) {
    if (item.popup) {
      // The braces keep nesting in the signature: a "&File" menu with command 1 "&Open" and a
      // separator reads "P&File{I1:&Open;S}".
      out += "P" + item.text + "{";
      Describe(item.popup, surface, out);
      out += "}";
    } else if (IsSeparator(item)) {
      out += "S";
    } else {
      // Recorded before the next line reads the set, so an item's first check mark turns its "I"
      // into "C" and the changed signature brings a rebuild, in which Fill gives it a check
      // widget.
      if (item.flags & MF_CHECKED) surface.everChecked.insert(item.id);
      out += (surface.everChecked.count(item.id) ? "C" : "I") + std::to_string(item.id) + ":" + item.text + ";";
    }
  }
}

// A single character is lowered, as Shift travels in the modifier mask. Other names go through the
// table or, like "F5", straight to GDK, which answers GDK_KEY_VoidSymbol for a name it does not
// know.
guint KeyvalOf(const std::string& key) {
  if (key.size() == 1) return gdk_unicode_to_keyval(static_cast<guint32>(std::tolower(static_cast<unsigned char>(key[0]))));
  static const struct {
    const char* shown;
    const char* gdk;
  } kNames[] = {{"Del", "Delete"}, {"Ins", "Insert"}, {"Esc", "Escape"}, {"PgUp", "Page_Up"},
                {"PgDn", "Page_Down"}, {"Enter", "Return"}, {"Space", "space"}, {"Backspace", "BackSpace"}};
  for (const auto& n : kNames)
    if (key == n.shown) return gdk_keyval_from_name(n.gdk);
  return gdk_keyval_from_name(key.c_str());
}

// Shows the shortcut text beside the label without binding the key: the
// layer's key bindings handle the keys themselves.
void ShowShortcut(GtkWidget* item, const std::string& menuText) {
  const std::string text = ZxShortcutText(menuText);
  if (text.empty()) return;
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
  ZxShortcut shortcut;
  const guint keyval = ZxParseShortcut(text, shortcut) ? KeyvalOf(shortcut.key) : GDK_KEY_VoidSymbol;
  // Without a usable key the item simply keeps its label.
  if (keyval == GDK_KEY_VoidSymbol || keyval == 0 || !GTK_IS_ACCEL_LABEL(label)) return;
  const auto mods = static_cast<GdkModifierType>((shortcut.control ? GDK_CONTROL_MASK : 0) |
                                                 (shortcut.shift ? GDK_SHIFT_MASK : 0) |
                                                 (shortcut.alt ? GDK_MOD1_MASK : 0));
  gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), keyval, mods);
}

void OnActivate(GtkMenuItem* item, gpointer) {
  // GTK emits "activate" also when ApplyStates changes a check mark from code; without this test
  // each such change would be sent as a user's command.
  if (ZxState().syncing) return;
  const auto id = static_cast<UINT>(GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "zc-id")));
  const auto hwnd = static_cast<HWND>(g_object_get_data(G_OBJECT(item), "zc-hwnd"));
  // Captures the handle and id by value, not the widget, which a rebuild may destroy. The surface
  // is looked up after the command, which may have closed the window. menuDirty is set even if the
  // command changed nothing, so GTK's own flip of a check mark is undone.
  ZxDefer([hwnd, id] {
    ZuInputMenuCommand(hwnd, id);
    if (ZxSurface* surface = ZxFindSurface(hwnd)) surface->dirty = surface->menuDirty = true;
  });
}

// Needs everChecked as Describe left it, since that decides between check and plain widgets. Fills
// items, through which ApplyStates later finds each command's widget.
void Fill(GtkWidget* shell, HMENU menu, ZxSurface& surface) {
  for (const ModelItem& item : ReadMenu(menu)) {
    GtkWidget* widget = nullptr;
    if (IsSeparator(item)) {
      widget = gtk_separator_menu_item_new();
    } else if (item.popup) {
      widget = gtk_menu_item_new_with_mnemonic(ZxMnemonicLabel(item.text).c_str());
      GtkWidget* sub = gtk_menu_new();
      Fill(sub, item.popup, surface);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
    } else {
      const std::string label = ZxMnemonicLabel(item.text);
      widget = surface.everChecked.count(item.id) ? gtk_check_menu_item_new_with_mnemonic(label.c_str())
                                                  : gtk_menu_item_new_with_mnemonic(label.c_str());
      ShowShortcut(widget, item.text);
      g_object_set_data(G_OBJECT(widget), "zc-id", GUINT_TO_POINTER(item.id));
      g_object_set_data(G_OBJECT(widget), "zc-hwnd", surface.hwnd);
      g_signal_connect(widget, "activate", G_CALLBACK(OnActivate), nullptr);
      surface.items[item.id] = widget;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
  }
}

// Runs on old and newly built bars alike, as Fill sets neither check marks nor greyed states. Must
// run with syncing set.
void ApplyStates(HMENU menu, ZxSurface& surface) {
  for (const ModelItem& item : ReadMenu(menu)) {
    if (item.popup) {
      ApplyStates(item.popup, surface);
      continue;
    }
    if (IsSeparator(item)) continue;
    const auto found = surface.items.find(item.id);
    if (found == surface.items.end()) continue;
    GtkWidget* widget = found->second;
    gtk_widget_set_sensitive(widget, (item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if (GTK_IS_CHECK_MENU_ITEM(widget))
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), (item.flags & MF_CHECKED) != 0);
  }
}

}  // namespace

void ZxSyncMenuBar(ZxSurface& surface) {
  surface.menuDirty = false;
  const HMENU bar = GetMenu(surface.hwnd);
  if (bar == nullptr) {
    gtk_widget_hide(surface.menuBar);
    // Forgetting the signature makes a menu that is attached later differ from it, so the bar is
    // built anew even if its text is the same as before.
    surface.menuSignature.clear();
    return;
  }
  std::string signature;
  Describe(bar, surface, signature);
  ZxGtkState& state = ZxState();
  // Covers the rebuild and the states, until the last check mark is set.
  state.syncing = true;
  if (signature != surface.menuSignature) {
    // The list is a copy owned by the caller, so destroying children while walking it is sound.
    GList* children = gtk_container_get_children(GTK_CONTAINER(surface.menuBar));
    for (GList* c = children; c; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    // The old widgets are gone, so their pointers must go before Fill enters the new ones.
    surface.items.clear();
    Fill(surface.menuBar, bar, surface);
    surface.menuSignature = signature;
  }
  ApplyStates(bar, surface);
  state.syncing = false;
  // GTK creates menu items hidden; this shows new ones and also a bar hidden earlier for want of a
  // menu.
  gtk_widget_show_all(surface.menuBar);
}
