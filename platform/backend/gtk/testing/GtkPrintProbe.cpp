/*
 * Reads and drives the print or page-setup dialog on top of the program's dialog stack in the
 * shared `ZxState()`. No widget is remembered between calls: each probe looks the dialog up anew,
 * and where that lookup finds none it answers with an empty, false or zero value. A chooser that
 * GTK opens itself is found by its parent window, so the print dialog still counts as the open one
 * beneath it. `KeepSettingsWritingTo` stands apart: it touches no dialog, only the print settings
 * held in the state.
 */
#include "platform/backend/gtk/testing/GtkPrintProbe.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/testing/GtkDialogOver.h"
#include "platform/backend/gtk/testing/GtkWait.h"

namespace {

GtkWidget* Innermost() {
  const auto& dialogs = ZxState().dialogs;
  // The last entry is the innermost. The emptiness test must come first, since `back()` on an
  // empty container is undefined.
  return dialogs.empty() ? nullptr : dialogs.back().dialog;
}

GtkPrintUnixDialog* OpenPrintDialog() {
  GtkWidget* dialog = Innermost();
  return dialog && GTK_IS_PRINT_UNIX_DIALOG(dialog) ? GTK_PRINT_UNIX_DIALOG(dialog) : nullptr;
}

GtkPageSetupUnixDialog* OpenPageSetup() {
  GtkWidget* dialog = Innermost();
  return dialog && GTK_IS_PAGE_SETUP_UNIX_DIALOG(dialog) ? GTK_PAGE_SETUP_UNIX_DIALOG(dialog) : nullptr;
}

// The setup is borrowed from the dialog, so callers read it and must not unref it.
GtkPageSetup* PageSetupShown() {
  if (GtkPrintUnixDialog* print = OpenPrintDialog()) return gtk_print_unix_dialog_get_page_setup(print);
  if (GtkPageSetupUnixDialog* setup = OpenPageSetup()) return gtk_page_setup_unix_dialog_get_page_setup(setup);
  return nullptr;
}

GtkTreeView* PrinterList() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  // Template children are looked up by the class that declares them, hence the type beside the
  // widget. An unknown name gives null, which the next line lets through as "no list".
  GObject* list = print ? gtk_widget_get_template_child(GTK_WIDGET(print), GTK_TYPE_PRINT_UNIX_DIALOG,
                                                         "printer_treeview")
                        : nullptr;
  return list && GTK_IS_TREE_VIEW(list) ? GTK_TREE_VIEW(list) : nullptr;
}

// Calls `each` with every row of the printer list and its printer until it
// answers true; whether one did.
bool ForEachPrinter(const std::function<bool(GtkTreeIter*, GtkPrinter*)>& each) {
  GtkTreeView* list = PrinterList();
  GtkTreeModel* model = list ? gtk_tree_view_get_model(list) : nullptr;
  if (model == nullptr) return false;
  GtkTreeIter row;
  for (gboolean more = gtk_tree_model_get_iter_first(model, &row); more; more = gtk_tree_model_iter_next(model, &row)) {
    // The printer's column: the only one holding a printer (its icon's
    // column holds objects too).
    GtkPrinter* printer = nullptr;
    for (int c = 0; c < gtk_tree_model_get_n_columns(model) && printer == nullptr; ++c) {
      // `gtk_tree_model_get` writes a value of the column's own type. Without this test a string
      // column would put a `char*` where a `GObject*` is expected.
      if (!g_type_is_a(gtk_tree_model_get_column_type(model, c), G_TYPE_OBJECT)) continue;
      GObject* object = nullptr;
      gtk_tree_model_get(model, &row, c, &object, -1);
      // The model hands out each object with a reference of its own. A printer's is kept until the
      // callback has run, any other object's is dropped here.
      if (object != nullptr && GTK_IS_PRINTER(object)) printer = GTK_PRINTER(object);
      else if (object != nullptr) g_object_unref(object);
    }
    // The callback runs before the printer is released, and `row` lives on this stack: neither may
    // be kept after it returns, unless the callback takes its own reference or copy.
    const bool done = printer != nullptr && each(&row, printer);
    if (printer != nullptr) g_object_unref(printer);
    if (done) return true;
  }
  return false;
}

// The button of a printer option that opens a file chooser: the only plain
// button among the options.
GtkWidget* FileButton(GtkWidget* widget) {
  // The type is compared by its name as a string. An option widget without a plain button falls
  // through to the general walk below.
  if (std::string(G_OBJECT_TYPE_NAME(widget)) == "GtkPrinterOptionWidget") {
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    // The exact type is asked for, not `GTK_IS_BUTTON`, so that subclasses such as toggle or check
    // buttons are passed over.
    for (GList* c = children; c; c = c->next)
      if (G_OBJECT_TYPE(c->data) == GTK_TYPE_BUTTON) found = GTK_WIDGET(c->data);
    g_list_free(children);
    if (found) return found;
  }
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  // Depth first, ending at the first hit. Freeing the list afterwards leaves the widgets alone, as
  // they belong to their container.
  for (GList* c = children; c && found == nullptr; c = c->next) found = FileButton(GTK_WIDGET(c->data));
  g_list_free(children);
  return found;
}

// The file chooser that stands over the print dialog; null when none does.
GtkWidget* ChooserOver(GtkPrintUnixDialog* print) {
  return ZxDialogShownOver(GTK_WIDGET(print), GTK_TYPE_FILE_CHOOSER_DIALOG);
}

}  // namespace

namespace ZxPrintProbe {

bool PrintDialogOpen() { return OpenPrintDialog() != nullptr; }

bool PageSetupOpen() { return OpenPageSetup() != nullptr; }

std::string Title() {
  // Another kind of dialog on top, a message box say, gives an empty title, not its own.
  GtkWidget* dialog = PrintDialogOpen() || PageSetupOpen() ? Innermost() : nullptr;
  const char* title = dialog ? gtk_window_get_title(GTK_WINDOW(dialog)) : nullptr;
  return title ? title : "";
}

bool OffersPageChoice() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  if (print == nullptr) return false;
  for (const char* name : {"page_range_radio", "current_page_radio", "selection_radio"}) {
    GObject* choice = gtk_widget_get_template_child(GTK_WIDGET(print), GTK_TYPE_PRINT_UNIX_DIALOG, name);
    // `gtk_widget_is_visible` looks at the ancestors too, so a choice inside a hidden page or box
    // does not count. One visible choice of the three is enough.
    if (choice && GTK_IS_WIDGET(choice) && gtk_widget_is_visible(GTK_WIDGET(choice))) return true;
  }
  return false;
}

std::vector<std::string> Printers() {
  std::vector<std::string> names;
  ForEachPrinter([&names](GtkTreeIter*, GtkPrinter* printer) {
    names.emplace_back(gtk_printer_get_name(printer));
    // False keeps the walk going to the last row.
    return false;
  });
  return names;
}

std::string SelectedPrinter() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  GtkPrinter* printer = print ? gtk_print_unix_dialog_get_selected_printer(print) : nullptr;
  return printer ? gtk_printer_get_name(printer) : "";
}

bool SelectPrinter(const std::string& name) {
  // The first row with exactly this name wins. False means no such row, or no print dialog.
  return ForEachPrinter([&name](GtkTreeIter* row, GtkPrinter* printer) {
    if (name != gtk_printer_get_name(printer)) return false;
    // As a click: the row selected and the list holding the keyboard focus
    // (where Enter prints).
    GtkTreeView* list = PrinterList();
    GtkTreeModel* model = gtk_tree_view_get_model(list);
    GtkTreePath* path = gtk_tree_model_get_path(model, row);
    gtk_widget_grab_focus(GTK_WIDGET(list));
    // Moving the cursor also selects the row. No column is named and FALSE starts no editing.
    gtk_tree_view_set_cursor(list, path, nullptr, FALSE);
    gtk_tree_path_free(path);
    return true;
  });
}

bool OpenOutputFileChooser() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  GtkWidget* button = print ? FileButton(GTK_WIDGET(print)) : nullptr;
  if (button == nullptr || !gtk_widget_is_visible(button)) return false;
  // A click is made only when no chooser is up yet. The second look tells whether the click
  // brought one up before it returned.
  if (ChooserOver(print) == nullptr) gtk_button_clicked(GTK_BUTTON(button));
  return ChooserOver(print) != nullptr;
}

bool SetOutputFile(const std::string& path) {
  // The button's chooser stands over the print dialog at once; one opened
  // by an earlier try is taken as it is.
  if (!OpenOutputFileChooser()) return false;
  GtkWidget* chooser = ChooserOver(OpenPrintDialog());
  const size_t slash = path.rfind('/');
  // For "/tmp/out.pdf" the slash is at 4: folder "/tmp", name "out.pdf". For "/out.pdf" it is at
  // 0, where `substr` would give an empty folder, so the root is named outright.
  const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), path.substr(slash + 1).c_str());
  // As Enter in its name box: the chooser checks the name in the
  // background, then answers and goes (OutputFile names the file then).
  GtkWidget* nameBox = gtk_window_get_focus(GTK_WINDOW(chooser));
  // Relies on the chooser's focus being in its name box. On this false the chooser stays open with
  // the folder and name already set.
  if (nameBox == nullptr || !GTK_IS_ENTRY(nameBox)) return false;
  gtk_widget_activate(nameBox);
  // True says the name was submitted, not that the chooser accepted it.
  return true;
}

std::string OutputFile() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  GtkPrinter* printer = print ? gtk_print_unix_dialog_get_selected_printer(print) : nullptr;
  if (printer == nullptr) return "";
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
  const std::string file = ZxOutputFileOf(printer, settings);
  // The settings are a new object owned by the caller, unlike the borrowed printer, and are
  // released once the file name has been taken from them.
  g_object_unref(settings);
  return file;
}

bool OutputFileInSight() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  GtkWidget* button = print ? FileButton(GTK_WIDGET(print)) : nullptr;
  if (button == nullptr || !gtk_widget_is_drawable(button)) return false;
  GtkAllocation own{};
  gtk_widget_get_allocation(button, &own);
  // Every ancestor is checked, because a scrolled part can cut off a button that its inner box
  // holds whole. A button 30 high at y 190 in a part 200 high ends at 220 and fails; at y 170 it
  // ends at 200 and passes. Scrolled off the top, its y is negative.
  for (GtkWidget* outer = gtk_widget_get_parent(button); outer != nullptr; outer = gtk_widget_get_parent(outer)) {
    int x = 0, y = 0;
    GtkAllocation around{};
    gtk_widget_get_allocation(outer, &around);
    if (!gtk_widget_translate_coordinates(button, outer, 0, 0, &x, &y) || x < 0 || y < 0 ||
        x + own.width > around.width || y + own.height > around.height)
      return false;
  }
  return true;
}

std::string WhyTheOutputFileIsOutOfSight() {
  const auto drawn = [] {
    GtkPrintUnixDialog* print = OpenPrintDialog();
    GtkWidget* button = print ? FileButton(GTK_WIDGET(print)) : nullptr;
    return button != nullptr && gtk_widget_is_drawable(button);
  };
  // The order matters: first the button is drawn, then the layout settles, then one judgement is
  // made. Judging earlier could measure a layout still changing.
  if (!ZxDisplayWait::Until(drawn)) return "the print dialog never drew the file the printer writes";
  if (!ZxDisplayWait::CaughtUp())
    return "the print dialog did not catch up once it drew the file the printer writes (" +
           ZxDisplayWait::WhyNotCaughtUp() + ")";
  if (OutputFileInSight()) return "";
  GtkWidget* button = FileButton(GTK_WIDGET(OpenPrintDialog()));
  GtkAllocation own{};
  if (button != nullptr) gtk_widget_get_allocation(button, &own);
  return "the file the printer writes is out of sight in the print dialog (its button at " + std::to_string(own.x) +
         "," + std::to_string(own.y) + ", " + std::to_string(own.width) + " x " + std::to_string(own.height) +
         ", past a part that holds it)";
}

bool CanPrint() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  // The Print button is the one answering `GTK_RESPONSE_OK`.
  GtkWidget* button = print ? gtk_dialog_get_widget_for_response(GTK_DIALOG(print), GTK_RESPONSE_OK) : nullptr;
  return button != nullptr && gtk_widget_is_sensitive(button);
}

std::string PaperShown() {
  GtkPageSetup* setup = PageSetupShown();
  return setup ? gtk_paper_size_get_name(gtk_page_setup_get_paper_size(setup)) : "";
}

bool LandscapeShown() {
  GtkPageSetup* setup = PageSetupShown();
  // Portrait stands in when no dialog is open, so false means either portrait or nothing shown.
  const GtkPageOrientation orientation = setup ? gtk_page_setup_get_orientation(setup) : GTK_PAGE_ORIENTATION_PORTRAIT;
  return orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
}

int CopiesShown() {
  GtkPrintUnixDialog* print = OpenPrintDialog();
  // 0 means no print dialog; settings that name no count give 1.
  if (print == nullptr) return 0;
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
  const int copies = gtk_print_settings_get_n_copies(settings);
  g_object_unref(settings);
  return copies;
}

bool ChoosePaper(const std::string& paperName, bool landscape) {
  GtkPageSetupUnixDialog* dialog = OpenPageSetup();
  if (dialog == nullptr) return false;
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = gtk_paper_size_new(paperName.c_str());
  gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
  // The setup holds its own copy of the paper size, so this one can go.
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_unix_dialog_set_page_setup(dialog, setup);
  g_object_unref(setup);
  // The keyboard focus left on Apply, as a Tab out of the last list leaves
  // it: a key that opened a list there would open it.
  GtkWidget* apply = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // False here comes after the paper and orientation were already set in the dialog; only the
  // focus was not moved.
  if (apply == nullptr) return false;
  gtk_widget_grab_focus(apply);
  return true;
}

void KeepSettingsWritingTo(const std::string& printer, const std::string& uri) {
  // A reference to the pointer in the shared state, so that the assignments below change the state
  // itself.
  GtkPrintSettings*& kept = ZxState().print.settings;
  if (kept != nullptr) g_object_unref(kept);
  // Cleared before the early return, or an empty `uri` would leave the state pointing at released
  // settings.
  kept = nullptr;
  if (uri.empty()) return;
  // The state owns this reference; the next call here releases it.
  kept = gtk_print_settings_new();
  gtk_print_settings_set_printer(kept, printer.c_str());
  gtk_print_settings_set(kept, GTK_PRINT_SETTINGS_OUTPUT_URI, uri.c_str());
}

}  // namespace ZxPrintProbe
