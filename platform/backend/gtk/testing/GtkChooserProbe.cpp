/*
 * Reads and drives the file chooser that is open, from inside the process that shows it. The
 * queries find the chooser afresh through the layer's list of open dialogs, so no widget pointer
 * goes stale between calls, and with no chooser open they answer false, empty, zero or null. Some
 * reach into GTK's own widgets by template name or type name and so depend on how GTK builds its
 * chooser. The one widget kept between calls is the held inner chooser, which must be taken while
 * the dialog is open so that TimersLeft can still ask about it after the dialog has closed.
 */
#include "platform/backend/gtk/testing/GtkChooserProbe.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/backend/gtk/testing/GtkDialogOver.h"
#include "platform/backend/gtk/testing/GtkProbe.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

// The innermost open dialog where it is a chooser, else the chooser GTK
// shows over it by itself (the one of the file Print to File writes).
GtkWidget* OpenChooser() {
  const auto& dialogs = ZxState().dialogs;
  if (dialogs.empty()) return nullptr;
  GtkWidget* innermost = dialogs.back().dialog;
  return GTK_IS_FILE_CHOOSER(innermost) ? innermost : ZxDialogShownOver(innermost, GTK_TYPE_FILE_CHOOSER_DIALOG);
}

// The open chooser's list of files; null when none is open.
GtkTreeView* FileListView() {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr || !GTK_IS_FILE_CHOOSER_DIALOG(chooser)) return nullptr;
  // The dialog wraps a chooser widget, and that widget holds the list, so two template lookups are
  // needed. Both names are internal to GTK; the type checks turn a child that is absent or of
  // another kind into null.
  GObject* widget = gtk_widget_get_template_child(chooser, GTK_TYPE_FILE_CHOOSER_DIALOG, "widget");
  GObject* list = widget && GTK_IS_FILE_CHOOSER_WIDGET(widget)
                      ? gtk_widget_get_template_child(GTK_WIDGET(widget), GTK_TYPE_FILE_CHOOSER_WIDGET,
                                                      "browse_files_tree_view")
                      : nullptr;
  return list && GTK_IS_TREE_VIEW(list) ? GTK_TREE_VIEW(list) : nullptr;
}

// GTK's location entry: the chooser's one text entry of its own kind (the
// search box is another kind).
GtkWidget* LocationEntry(GtkWidget* widget) {
  // Compared by name because GTK keeps this type out of its public headers, so there is no cast
  // macro to test it with.
  if (std::string(G_OBJECT_TYPE_NAME(widget)) == "GtkFileChooserEntry") return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // Searches depth first and stops at the first match. The list's nodes are ours to free, the
  // widgets in it are not.
  for (GList* c = children; c && found == nullptr; c = c->next) found = LocationEntry(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// Its model; null while it has none.
GtkTreeModel* FileList() {
  GtkTreeView* list = FileListView();
  return list ? gtk_tree_view_get_model(list) : nullptr;
}

// Whether the folder the chooser shows holds, on the disk, an entry its
// list would show: a folder, or a file its filter shows, neither hidden
// (unless it shows hidden ones). A folder that holds none (an empty one, as
// a chooser opened in an empty working folder shows) is listed as soon as
// GTK has handed its list to the view; rows would never come.
bool HoldsAnythingToList(GtkFileChooser* chooser) {
  gchar* shown = gtk_file_chooser_get_current_folder(chooser);
  if (shown == nullptr) return true;  // no folder known: wait for rows
  const std::string folder = shown;
  g_free(shown);
  GDir* entries = g_dir_open(folder.c_str(), 0, nullptr);
  // A folder that can't be read counts as holding something, so FolderListed does not call an
  // empty list finished on its account.
  if (entries == nullptr) return true;
  const bool hiddenShown = gtk_file_chooser_get_show_hidden(chooser);
  GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
  bool any = false;
  while (const gchar* name = g_dir_read_name(entries)) {
    const std::string entry = name;
    // GLib leaves out "." and ".." and gives no empty names, so front and back are valid here.
    // With hidden files off, ".cache" and "notes.txt~" are both passed over.
    if (!hiddenShown && (entry.front() == '.' || entry.back() == '~')) continue;
    const std::string path = folder + "/" + entry;
    GtkFileFilterInfo info{};
    // Tells the filter which fields are filled in; a rule that needs another one, such as a MIME
    // type, does not match.
    info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
    info.display_name = entry.c_str();
    info.filename = path.c_str();
    // A folder counts whatever the filter says, and without a filter any entry does. One hit
    // settles the answer, so the scan ends there.
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) || filter == nullptr || gtk_file_filter_filter(filter, &info)) {
      any = true;
      break;
    }
  }
  g_dir_close(entries);
  return any;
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
  // The copy is made first, and g_free accepts the null left when there is no chooser or no
  // folder.
  g_free(folder);
  return result;
}

// Asks the chosen filter about a name alone; no such file need exist. With no filter set the
// answer is false, unlike in HoldsAnythingToList, where no filter lets every name through.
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

// The check for a chooser comes first, so nothing is typed when the open dialog is of another
// kind.
bool Type(const std::string& text) { return IsOpen() && ZxProbe::TypeTextInOpenDialog(text); }

bool Press(const char* gdkKeyName, bool withControl) {
  return IsOpen() && ZxProbe::PressKeyInOpenDialog(gdkKeyName, withControl);
}

std::vector<std::string> FilterNames() {
  std::vector<std::string> names;
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return names;
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  for (GSList* item = filters; item != nullptr; item = item->next) {
    const char* name = gtk_file_filter_get_name(GTK_FILE_FILTER(item->data));
    // A filter without a name still takes its place as an empty string, so positions here match
    // the index SelectFilter takes.
    names.emplace_back(name ? name : "");
  }
  g_slist_free(filters);
  return names;
}

bool SelectFilter(size_t index) {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return false;
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
  // An index past the end gives null, which leaves the current filter as it was and makes the call
  // return false.
  gpointer filter = g_slist_nth_data(filters, static_cast<guint>(index));
  if (filter != nullptr) gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), GTK_FILE_FILTER(filter));
  g_slist_free(filters);
  return filter != nullptr;
}

bool NameBoxHasKeyboard() {
  GtkWidget* chooser = OpenChooser();
  // A GTK window remembers its focus widget even while another window has the keyboard, so the
  // window must be active too.
  if (chooser == nullptr || !gtk_window_is_active(GTK_WINDOW(chooser))) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(chooser));
  return focus != nullptr && GTK_IS_ENTRY(focus) && gtk_widget_is_visible(focus);
}

std::string CurrentName() {
  GtkWidget* chooser = OpenChooser();
  // A typed name belongs to saving; a chooser opened for anything else answers empty without being
  // asked.
  if (chooser == nullptr || gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) != GTK_FILE_CHOOSER_ACTION_SAVE)
    return "";
  gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
  const std::string result = name ? name : "";
  g_free(name);
  return result;
}

bool HasKeyboard() {
  GtkWidget* chooser = OpenChooser();
  return chooser != nullptr && gtk_window_is_active(GTK_WINDOW(chooser));
}

bool FolderListed() {
  GtkWidget* chooser = OpenChooser();
  GtkTreeModel* files = FileList();
  GtkTreeIter first;
  // The dialog must be on screen and its view must have a model before rows mean anything.
  if (chooser == nullptr || !gtk_widget_get_mapped(chooser) || files == nullptr) return false;
  // A model without rows may still be loading or may have nothing to show, and the disk decides.
  // With hidden files off, a folder holding only ".cache" counts as listed at once.
  return gtk_tree_model_get_iter_first(files, &first) || !HoldsAnythingToList(GTK_FILE_CHOOSER(chooser));
}

std::vector<std::string> Selected() {
  std::vector<std::string> paths;
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr) return paths;
  // Unlike the list of filters, this one hands over its strings as well as its nodes, so both are
  // freed.
  GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(chooser));
  for (GSList* name = names; name != nullptr; name = name->next) {
    paths.emplace_back(static_cast<const char*>(name->data));
    g_free(name->data);
  }
  g_slist_free(names);
  return paths;
}

size_t RowsSelected() {
  GtkTreeView* list = FileListView();
  return list ? static_cast<size_t>(gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(list))) : 0;
}

bool ListShowsOnly(const std::string& fileName) {
  GtkTreeModel* files = FileList();
  GtkTreeIter row;
  if (files == nullptr || !gtk_tree_model_get_iter_first(files, &row)) return false;
  bool named = false;
  // The file's name is the row's one text that is its name.
  for (int c = 0; c < gtk_tree_model_get_n_columns(files) && !named; ++c) {
    // Which column holds the name is GTK's own affair, so the string columns are tried in turn.
    // The type check also keeps gtk_tree_model_get from writing another type into the char
    // pointer.
    if (gtk_tree_model_get_column_type(files, c) != G_TYPE_STRING) continue;
    gchar* text = nullptr;
    gtk_tree_model_get(files, &row, c, &text, -1);
    named = text != nullptr && fileName == text;
    g_free(text);
  }
  // The iterator still stands on the first row, so failing to move on proves it is the only one.
  // With "a.txt" and "b.txt" listed, the answer is false for either name.
  return named && !gtk_tree_model_iter_next(files, &row);
}

// Reads whichever entry has the focus in the chooser, while ChooserLocationText reads the location
// entry whether it has the focus or not.
std::string TypedText() {
  GtkWidget* chooser = OpenChooser();
  GtkWidget* focus = chooser ? gtk_window_get_focus(GTK_WINDOW(chooser)) : nullptr;
  return focus != nullptr && GTK_IS_ENTRY(focus) ? gtk_entry_get_text(GTK_ENTRY(focus)) : "";
}

bool LocationFolderLooked() {
  GtkWidget* chooser = OpenChooser();
  GtkWidget* entry = chooser ? LocationEntry(chooser) : nullptr;
  GtkEntryCompletion* completion = entry ? gtk_entry_get_completion(GTK_ENTRY(entry)) : nullptr;
  // GTK completes inline once it has looked, and only then.
  return completion != nullptr && gtk_entry_completion_get_inline_completion(completion);
}

std::string AcceptLabel() {
  GtkWidget* chooser = OpenChooser();
  GtkWidget* button =
      chooser ? gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT) : nullptr;
  const char* label = button && GTK_IS_BUTTON(button) ? gtk_button_get_label(GTK_BUTTON(button)) : nullptr;
  return label ? label : "";
}

namespace {

// A reference of our own, or null when nothing is held. It keeps the widget's memory valid after
// its dialog is destroyed.
GObject* g_heldChooser = nullptr;

}  // namespace

bool HoldTheChooser() {
  GtkWidget* chooser = OpenChooser();
  if (chooser == nullptr || !GTK_IS_FILE_CHOOSER_DIALOG(chooser)) return false;
  // Drops an earlier hold first, so that at most one reference is ever owned.
  LetTheChooserGo();
  g_heldChooser = gtk_widget_get_template_child(chooser, GTK_TYPE_FILE_CHOOSER_DIALOG, "widget");
  // The template lookup lends its result without a reference, so one is added here.
  if (g_heldChooser != nullptr) g_object_ref(g_heldChooser);
  return g_heldChooser != nullptr;
}

namespace {

GSettings* ChooserSettings() {
  // Made on first use and kept for the life of the process. GLib ends the process if this schema
  // is not installed.
  static GSettings* settings = g_settings_new("org.gtk.Settings.FileChooser");
  return settings;
}

}  // namespace

void RememberChooserSize(int width, int height) {
  // The value outlives the call: it goes to the settings GTK's choosers read, as a pair of
  // integers.
  g_settings_set(ChooserSettings(), "window-size", "(ii)", width, height);
}

void RememberChooserStart(const char* mode) { g_settings_set_string(ChooserSettings(), "startup-mode", mode); }

// Looks in the default main context for a source whose user data is the innermost dialog, its
// inner chooser widget or the held one. Once the dialogs are closed only the held one is left to
// ask about. Any kind of source counts, an idle callback as much as a timer.
bool TimersLeft() {
  const auto& dialogs = ZxState().dialogs;
  GtkWidget* dialog = dialogs.empty() ? nullptr : dialogs.back().dialog;
  GObject* widget = dialog != nullptr && GTK_IS_FILE_CHOOSER_DIALOG(dialog)
                        ? gtk_widget_get_template_child(dialog, GTK_TYPE_FILE_CHOOSER_DIALOG, "widget")
                        : nullptr;
  for (gpointer owner : {static_cast<gpointer>(dialog), static_cast<gpointer>(widget),
                         static_cast<gpointer>(g_heldChooser)})
    if (owner != nullptr && g_main_context_find_source_by_user_data(nullptr, owner) != nullptr) return true;
  return false;
}

void LetTheChooserGo() {
  if (g_heldChooser != nullptr) g_object_unref(g_heldChooser);
  // Cleared so that a second call does nothing and TimersLeft does not search for a released
  // widget.
  g_heldChooser = nullptr;
}

}  // namespace ZxChooserProbe

namespace ZxProbe {

namespace {

bool FocusDialog(GtkWidget* dialog) {
  if (dialog == nullptr || !gtk_widget_get_mapped(dialog)) return false;
  // Keys go to the window with the keyboard focus, and without a window
  // manager nothing gives it to a new window.
  GdkDisplay* shown = gtk_widget_get_display(dialog);
  Display* display = GDK_DISPLAY_XDISPLAY(shown);
  // The server refuses the focus to a window it does not yet show, even if GTK already counts it
  // as mapped. The trap's default end waits for the server's answer, so true means the request
  // drew no error.
  return ZxTrapXErrors(shown, [&] {
           XSetInputFocus(display, GDK_WINDOW_XID(gtk_widget_get_window(dialog)), RevertToParent, CurrentTime);
         }) == 0;
}

}  // namespace

bool FocusOpenDialog() {
  const auto& dialogs = ZxState().dialogs;
  // Takes the innermost dialog of any kind, whereas FocusOpenChooser may pick a chooser that GTK
  // shows over it.
  return FocusDialog(dialogs.empty() ? nullptr : dialogs.back().dialog);
}

bool FocusOpenChooser() { return FocusDialog(OpenChooser()); }

std::string ChooserLocationText() {
  GtkWidget* chooser = OpenChooser();
  GtkWidget* entry = chooser ? LocationEntry(chooser) : nullptr;
  const char* text = entry ? gtk_entry_get_text(GTK_ENTRY(entry)) : nullptr;
  return text ? text : "";
}

HWND OpenDialogOwner() {
  const auto& dialogs = ZxState().dialogs;
  GtkWidget* dialog = dialogs.empty() ? nullptr : dialogs.back().dialog;
  GtkWindow* owner = dialog ? gtk_window_get_transient_for(GTK_WINDOW(dialog)) : nullptr;
  if (owner == nullptr) return nullptr;
  // Turns the GTK parent back into the layer's handle. A parent that is not one of the layer's
  // surfaces, such as another dialog, gives null.
  for (const auto& entry : ZxState().surfaces)
    if (entry.second->window == GTK_WIDGET(owner)) return entry.first;
  return nullptr;
}

// The owner is that of the innermost dialog in the layer's list, even where the chooser is one GTK
// put over that dialog.
HWND OpenChooserOwner() { return OpenChooser() != nullptr ? OpenDialogOwner() : nullptr; }

}  // namespace ZxProbe
