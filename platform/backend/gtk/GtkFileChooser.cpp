// File and folder choosers as GTK file chooser dialogs, run from the layer's
// modal loop as message boxes are (timers fire, windows paint meanwhile).
// A filter the user selects is reported to the layer while the chooser is
// open, so that the layer's hook can rename the file in the name box.

#include <optional>
#include <string>

#include "platform/backend/gtk/GtkInternal.h"

namespace {

bool IsFolder(const std::string& path) { return !path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// A filter of ';'-separated patterns. "*.*" means every file, as it does in
// the system's dialogs, also names without a dot.
GtkFileFilter* FilterOf(const ZbFileFilter& spec) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, spec.name.c_str());
  size_t start = 0;
  while (start <= spec.patterns.size()) {
    size_t end = spec.patterns.find(';', start);
    if (end == std::string::npos) end = spec.patterns.size();
    const std::string pattern = spec.patterns.substr(start, end - start);
    if (!pattern.empty()) gtk_file_filter_add_pattern(filter, pattern == "*.*" ? "*" : pattern.c_str());
    start = end + 1;
  }
  return filter;
}

// The chooser as the layer's filter-change callback sees it. A chooser of
// the save action has a name box; the open action has none.
class GtkChooserControl : public ZbChooserControl {
 public:
  GtkChooserControl(GtkFileChooser* chooser, const ZbFileChooser& request) : m_Chooser(chooser), m_Request(request) {}

  std::string CurrentPath() override {
    if (!HasNameBox()) return TakeString(gtk_file_chooser_get_filename(m_Chooser));
    const std::string name = TakeString(gtk_file_chooser_get_current_name(m_Chooser));
    if (name.empty() || name.front() == '/') return name;
    const std::string folder = TakeString(gtk_file_chooser_get_current_folder(m_Chooser));
    if (folder.empty()) return name;
    return folder == "/" ? folder + name : folder + "/" + name;
  }

  void SetName(const std::string& name) override {
    if (HasNameBox()) gtk_file_chooser_set_current_name(m_Chooser, name.c_str());
  }

  // The user selected another filter: the layer hears its index.
  static void OnFilterNotify(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<GtkChooserControl*>(data);
    if (!self->m_Request.filterChanged) return;
    GtkFileFilter* current = gtk_file_chooser_get_filter(self->m_Chooser);
    GSList* filters = gtk_file_chooser_list_filters(self->m_Chooser);
    const gint index = g_slist_index(filters, current);
    g_slist_free(filters);
    if (index >= 0) self->m_Request.filterChanged(static_cast<size_t>(index), *self);
  }

 private:
  bool HasNameBox() const { return gtk_file_chooser_get_action(m_Chooser) == GTK_FILE_CHOOSER_ACTION_SAVE; }

  static std::string TakeString(gchar* text) {
    const std::string result = text ? text : "";
    g_free(text);
    return result;
  }

  GtkFileChooser* m_Chooser;
  const ZbFileChooser& m_Request;
};

// Runs the dialog until it is answered; true with the chosen path after
// Open/Select. A quit ends it as a cancel. Handlers connected with
// `handlerData` are cut before the dialog goes.
bool RunChooser(GtkWidget* dialog, std::string& chosen, gpointer handlerData = nullptr) {
  const std::optional<gint> response = ZxRunDialog(dialog, true);
  if (handlerData != nullptr) g_signal_handlers_disconnect_by_data(dialog, handlerData);
  bool ok = false;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = path;
      ok = true;
      g_free(path);
    }
  }
  ZxCloseDialog(dialog);
  return ok;
}

// Opens an open chooser in `folder` with no file selected. Asked for a
// folder alone, GTK's open chooser selects the first file it lists there
// (a large file, say), and Enter picks it: a file the user never named. A
// chooser asked to select a file shows that folder and selects only that
// file, found in its list, so it is asked for a name of nothing there,
// which it finds nowhere and selects nothing for.
void OpenInFolderSelectingNone(GtkFileChooser* chooser, const std::string& folder) {
  const std::string prefix = (folder == "/" ? folder : folder + "/") + ".no file selected";
  std::string nothing = prefix;
  for (int n = 2; n < 100 && g_file_test(nothing.c_str(), G_FILE_TEST_EXISTS); ++n)
    nothing = prefix + " " + std::to_string(n);
  if (g_file_test(nothing.c_str(), G_FILE_TEST_EXISTS) || !gtk_file_chooser_select_filename(chooser, nothing.c_str()))
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
}

GtkWidget* NewChooser(HWND owner, const std::string& title, GtkFileChooserAction action, const char* accept) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), ZxOwnerWindow(owner), action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  return dialog;
}

// The entries whose input method is composing a letter (a dead key, or
// Ctrl+Shift+U and the digits of its code point) hold this mark.
constexpr char kComposing[] = "zc-composing";

gboolean NoteComposing(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count >= 2 && G_VALUE_HOLDS_OBJECT(&values[0])) {
    const gchar* preedit = G_VALUE_HOLDS_STRING(&values[1]) ? g_value_get_string(&values[1]) : nullptr;
    g_object_set_data(static_cast<GObject*>(g_value_get_object(&values[0])), kComposing,
                      GINT_TO_POINTER(preedit != nullptr && *preedit != '\0'));
  }
  return TRUE;  // the hook stays
}

// GTK's completion of a chooser's name box: once the box's folder is listed
// while the box has the keyboard, GTK fills in the start that every name
// there shares (a folder's one file: its whole name), and it does so also
// where the box completes nothing as the user types, a save chooser's. A
// save chooser given no name, or the start of one ("holi" beside
// holiday.png.zcx), then names a file that is there, which its Save would
// write over; whether the listing ended before the window manager gave the
// chooser the keyboard (a quiet machine) or after (a busy one) decided it.
// Such a box is left as the program and the user made it. Nor is a box
// filled in while its input method composes a letter: GTK's selection of
// what it fills in ends the composing, and its keys are then typed as
// they are ("É" by its code point became "c9 ").
gboolean InsertPrefixOnlyInline(GtkEntryCompletion* completion, const gchar* prefix) {
  if (!gtk_entry_completion_get_inline_completion(completion)) return TRUE;  // taken: nothing inserted
  GtkWidget* entry = gtk_entry_completion_get_entry(completion);
  if (entry != nullptr && g_object_get_data(G_OBJECT(entry), kComposing) != nullptr) return TRUE;
  gboolean taken = FALSE;
  g_signal_chain_from_overridden_handler(completion, prefix, &taken);
  return taken;
}

// A chooser's location entry that finds the folder its text names is not
// there (a name mistyped, a folder of another user's) lets its list of
// names go and yet completes inline, with no names: GTK's completion of
// each letter typed after then looks for names in no list, a critical of
// GTK's. Before the completion hears a letter, such an entry completes
// inline no longer, until GTK has the names of a folder again.
gboolean NoInlineCompletionWithoutNames(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  GObject* instance = nullptr;
  if (count >= 1 && G_VALUE_HOLDS_OBJECT(&values[0])) instance = static_cast<GObject*>(g_value_get_object(&values[0]));
  GtkEntryCompletion* completion = nullptr;
  if (instance != nullptr && GTK_IS_ENTRY(instance)) completion = gtk_entry_get_completion(GTK_ENTRY(instance));
  if (completion != nullptr && gtk_entry_completion_get_model(completion) == nullptr &&
      gtk_entry_completion_get_inline_completion(completion))
    gtk_entry_completion_set_inline_completion(completion, FALSE);
  return TRUE;  // the hook stays
}

}  // namespace

void ZxCompleteNamesOnlyInline() {
  g_type_class_ref(GTK_TYPE_ENTRY_COMPLETION);  // its signals, kept for good
  g_type_class_ref(GTK_TYPE_ENTRY);
  g_signal_override_class_handler("insert-prefix", GTK_TYPE_ENTRY_COMPLETION, G_CALLBACK(&InsertPrefixOnlyInline));
  // Emission hooks run before every handler of the signal: the
  // completion's own of "insert-text" among them.
  g_signal_add_emission_hook(g_signal_lookup("preedit-changed", GTK_TYPE_ENTRY), 0, &NoteComposing, nullptr, nullptr);
  g_signal_add_emission_hook(g_signal_lookup("insert-text", GTK_TYPE_EDITABLE), 0, &NoInlineCompletionWithoutNames,
                             nullptr, nullptr);
}

bool ZxGtkBackend::ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) {
  if (!ZxDisplayUsable()) return false;
  // Only an open chooser for existing files uses GTK's open action; the
  // others take a typed name in the save action's name box.
  const bool existingOnly = request.mode == ZbChooserMode::OpenExisting;
  GtkWidget* dialog =
      NewChooser(owner, request.title, existingOnly ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE,
                 request.mode == ZbChooserMode::Save ? "_Save" : "_Open");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (!existingOnly) gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
  for (size_t i = 0; i < request.filters.size(); ++i) {
    GtkFileFilter* filter = FilterOf(request.filters[i]);
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
    if (i == request.selectedFilter) gtk_file_chooser_set_filter(chooser, filter);
  }
  const std::string file = request.folder + "/" + request.name;
  if (!existingOnly) {
    if (IsFolder(request.folder)) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    if (!request.name.empty()) gtk_file_chooser_set_current_name(chooser, request.name.c_str());
  } else if (IsFolder(request.folder)) {
    // An open chooser has no name box of its own: an existing file is
    // selected, otherwise it opens in the folder with none selected.
    if (!request.name.empty() && g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR))
      gtk_file_chooser_select_filename(chooser, file.c_str());
    else
      OpenInFolderSelectingNone(chooser, request.folder);
  } else {
    // Without a folder of its own it opens in the home folder, not in GTK's
    // recently used files, which this program never adds to (and where a
    // key pressed as the list came up met a part GTK had not made yet).
    OpenInFolderSelectingNone(chooser, g_get_home_dir());
  }
  GtkChooserControl control(chooser, request);
  g_signal_connect(dialog, "notify::filter", G_CALLBACK(&GtkChooserControl::OnFilterNotify), &control);
  return RunChooser(dialog, chosen, &control);
}

bool ZxGtkBackend::ChooseFolder(HWND owner, const std::string& title, const std::string& folder,
                                std::string& chosen) {
  if (!ZxDisplayUsable()) return false;
  GtkWidget* dialog = NewChooser(owner, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  if (IsFolder(folder)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  return RunChooser(dialog, chosen);
}
