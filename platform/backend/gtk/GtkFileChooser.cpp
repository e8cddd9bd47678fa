// File and folder choosers as GTK file chooser dialogs, run from the layer's
// modal loop as message boxes are (timers fire, windows paint meanwhile).

#include <string>

#include "platform/backend/gtk/GtkInternal.h"

namespace {

constexpr int kPending = 0;  // no GTK response is 0

struct ChooserAnswer {
  int response = kPending;
};

void OnChooserResponse(GtkDialog*, gint response, gpointer data) {
  static_cast<ChooserAnswer*>(data)->response = response;
}

GtkWindow* OwnerWindow(HWND owner) {
  ZxSurface* surface = ZxFindSurface(GetAncestor(owner, GA_ROOT));
  return surface ? GTK_WINDOW(surface->window) : nullptr;
}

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

// Runs the dialog until it is answered; true with the chosen path after
// Open/Select. A quit ends it as a cancel and stays pending for the loops
// outside.
bool RunChooser(GtkWidget* dialog, std::string& chosen) {
  ZxGtkState& state = ZxState();
  ChooserAnswer answer;
  g_signal_connect(dialog, "response", G_CALLBACK(OnChooserResponse), &answer);
  const uintptr_t token = state.nextToken++;
  state.dialogs.push_back(ZxOpenDialog{token, GTK_WIDGET(g_object_ref(dialog))});
  gtk_widget_show_all(dialog);
  const bool answered = ZuRunModalLoop([&answer] { return answer.response != kPending; });
  g_signal_handlers_disconnect_by_data(dialog, &answer);
  bool ok = false;
  if (answered && answer.response == GTK_RESPONSE_ACCEPT) {
    if (gchar* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = path;
      ok = true;
      g_free(path);
    }
  }
  for (auto it = state.dialogs.begin(); it != state.dialogs.end(); ++it) {
    if (it->token != token) continue;
    state.dialogs.erase(it);
    break;
  }
  gtk_widget_destroy(dialog);
  g_object_unref(dialog);
  return ok;
}

GtkWidget* NewChooser(HWND owner, const std::string& title, GtkFileChooserAction action, const char* accept) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), OwnerWindow(owner), action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  return dialog;
}

}  // namespace

bool ZxGtkBackend::ChooseFile(HWND owner, const ZbFileChooser& request, std::string& chosen) {
  if (!ZxState().started) return false;
  GtkWidget* dialog = NewChooser(owner, request.title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  for (size_t i = 0; i < request.filters.size(); ++i) {
    GtkFileFilter* filter = FilterOf(request.filters[i]);
    gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes the floating reference
    if (i == request.selectedFilter) gtk_file_chooser_set_filter(chooser, filter);
  }
  if (IsFolder(request.folder)) {
    const std::string file = request.folder + "/" + request.name;
    // An open chooser has no name box of its own: an existing file is
    // selected, otherwise it only opens in the folder.
    if (!request.name.empty() && g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR))
      gtk_file_chooser_select_filename(chooser, file.c_str());
    else
      gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
  }
  return RunChooser(dialog, chosen);
}

bool ZxGtkBackend::ChooseFolder(HWND owner, const std::string& title, const std::string& folder,
                                std::string& chosen) {
  if (!ZxState().started) return false;
  GtkWidget* dialog = NewChooser(owner, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  if (IsFolder(folder)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  return RunChooser(dialog, chosen);
}
