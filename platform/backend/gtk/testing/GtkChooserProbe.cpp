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

// Sends one key to the chooser, with Shift around it when `shifted`.
bool SendKey(GtkWidget* chooser, guint keyval, bool shifted) {
  if (!gtk_widget_get_realized(chooser)) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(chooser));
  const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keyval));
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  if (code == 0 || (shifted && shift == 0)) return false;
  // Keys go to the window with the keyboard focus (there may be no window
  // manager to give it).
  XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(chooser)), RevertToParent, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display, shift, 1, CurrentTime);
  XTestFakeKeyEvent(display, code, 1, CurrentTime);
  XTestFakeKeyEvent(display, code, 0, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display, shift, 0, CurrentTime);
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
    if (!SendKey(chooser, gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(c))), shifted))
      return false;
  }
  return true;
}

bool Press(const char* gdkKeyName) {
  GtkWidget* chooser = OpenChooser();
  const guint keyval = gdkKeyName ? gdk_keyval_from_name(gdkKeyName) : GDK_KEY_VoidSymbol;
  return chooser != nullptr && keyval != GDK_KEY_VoidSymbol && SendKey(chooser, keyval, false);
}

}  // namespace ZxChooserProbe
