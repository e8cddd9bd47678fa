#include "platform/backend/gtk/testing/GtkChooserProbe.h"

#include "platform/backend/gtk/GtkInternal.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

GtkWidget* OpenChooser() {
  const auto& dialogs = ZxState().dialogs;
  if (dialogs.empty() || !GTK_IS_FILE_CHOOSER(dialogs.back().dialog)) return nullptr;
  return dialogs.back().dialog;
}

// Sends one key to the chooser, with `modifier` (a keysym, 0 for none)
// held around it.
bool SendKey(GtkWidget* chooser, guint keyval, KeySym modifier) {
  if (!gtk_widget_get_realized(chooser)) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(chooser));
  const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keyval));
  const KeyCode held = modifier != 0 ? XKeysymToKeycode(display, modifier) : 0;
  if (code == 0 || (modifier != 0 && held == 0)) return false;
  // Keys go to the window with the keyboard focus (there may be no window
  // manager to give it).
  XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(chooser)), RevertToParent, CurrentTime);
  if (held != 0) XTestFakeKeyEvent(display, held, 1, CurrentTime);
  XTestFakeKeyEvent(display, code, 1, CurrentTime);
  XTestFakeKeyEvent(display, code, 0, CurrentTime);
  if (held != 0) XTestFakeKeyEvent(display, held, 0, CurrentTime);
  XSync(display, 0);
  return true;
}

}  // namespace

namespace ZxChooserProbe {

bool IsOpen() { return OpenChooser() != nullptr; }

std::string Title() {
  GtkWidget* chooser = OpenChooser();
  const char* title = chooser ? gtk_window_get_title(GTK_WINDOW(chooser)) : nullptr;
  return title ? title : "";
}

std::string CurrentFolder() {
  GtkWidget* chooser = OpenChooser();
  gchar* folder = chooser ? gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)) : nullptr;
  const std::string result = folder ? folder : "";
  g_free(folder);
  return result;
}

bool FilterShows(const std::string& fileName) {
  GtkWidget* chooser = OpenChooser();
  GtkFileFilter* filter = chooser ? gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser)) : nullptr;
  if (filter == nullptr) return false;
  GtkFileFilterInfo info{};
  info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
  info.display_name = fileName.c_str();
  info.filename = fileName.c_str();
  return gtk_file_filter_filter(filter, &info);
}

bool Type(const std::string& text) {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return false;
  for (const char c : text) {
    const bool shifted = c == '_' || (c >= 'A' && c <= 'Z');
    if (!SendKey(chooser, gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c))),
                 shifted ? XK_Shift_L : 0))
      return false;
  }
  return true;
}

bool Press(const char* gdkKeyName, bool withControl) {
  GtkWidget* chooser = OpenChooser();
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  return chooser != nullptr && keyval != GDK_KEY_VoidSymbol &&
         SendKey(chooser, keyval, withControl ? XK_Control_L : 0);
}

std::vector<std::string> FilterNames() {
  std::vector<std::string> names;
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return names;
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  for (GSList* item = filters; item != nullptr; item = item->next) {
    const char* name = gtk_file_filter_get_name(GTK_FILE_FILTER(item->data));
    names.emplace_back(name ? name : "");
  }
  g_slist_free(filters);
  return names;
}

bool SelectFilter(size_t index) {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return false;
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  gpointer filter = g_slist_nth_data(filters, static_cast<guint>(index));
  if (filter != nullptr) gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), GTK_FILE_FILTER(filter));
  g_slist_free(filters);
  return filter != nullptr;
}

std::string CurrentName() {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr || gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) != GTK_FILE_CHOOSER_ACTION_SAVE)
    return "";
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  const std::string result = name ? name : "";
  g_free(name);
  return result;
}

}  // namespace ZxChooserProbe
