// Printers and the print dialogs on the GTK display: the printers GTK's print
// backends list (CUPS printers, and Print to File, which writes a file), and
// GTK's own print and page-setup dialogs run from the layer's modal loop. The
// layer's choice (ZbPrintChoice, its DEVMODEA and DEVNAMES) seeds each dialog
// and takes back what the user confirmed; GTK's settings and page setup are
// kept beside it for the jobs.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/gdi/PaperSizes.h"

namespace {

// How long a look for printers may keep the program waiting: GTK asks each
// print backend (a CUPS server among them) for its printers.
constexpr guint kListingLimitMs = 5000;

// GTK gives a printer's hard margins in points.
constexpr double kPointsPerInch = 72.0;

// The paper codes a device mode names for GTK's papers; any other paper is
// DMPAPER_USER with its size.
struct NamedPaper {
  const char* name;
  SHORT code;
};
constexpr NamedPaper kNamedPapers[] = {
    {"na_letter", 1}, {"na_legal", 5}, {"iso_a3", 8}, {"iso_a4", 9}, {"iso_a5", 11},
};

// Sizes closer than this (millimetres) are the same paper.
constexpr double kSamePaperMm = 0.5;

ZxPrintState& Print() { return ZxState().print; }

// Keeps a printer GTK listed, replacing an older object of the same name.
void Remember(GtkPrinter* printer) {
  auto& printers = Print().printers;
  const std::string name = gtk_printer_get_name(printer);
  auto found = printers.find(name);
  if (found != printers.end()) {
    if (found->second == printer) return;
    g_object_unref(found->second);
    found->second = GTK_PRINTER(g_object_ref(printer));
    return;
  }
  printers.emplace(name, GTK_PRINTER(g_object_ref(printer)));
}

// Runs GTK's loop alone (nothing of the layer runs meanwhile) until `done`
// holds or `limitMs` passed; whether `done` holds.
bool WaitInGtk(const std::function<bool()>& done, guint limitMs) {
  bool late = false;
  const guint timer = ZxRaiseAfter(limitMs, late);
  while (!done() && !late) g_main_context_iteration(nullptr, TRUE);
  if (!late) g_source_remove(timer);
  return done();
}

// One look for printers. GTK may call back after the look has given up
// waiting: the look then lives on until GTK lets it go.
struct Listing {
  std::string wanted;  // a printer's name; empty: the default printer
  std::set<std::string> listed;
  GtkPrinter* found = nullptr;  // not a reference: the cache holds one
  bool finished = false;
};

gboolean OnPrinterListed(GtkPrinter* printer, gpointer data) {
  auto& listing = *static_cast<std::shared_ptr<Listing>*>(data);
  Remember(printer);
  listing->listed.insert(gtk_printer_get_name(printer));
  const bool match = listing->wanted.empty() ? gtk_printer_is_default(printer)
                                             : listing->wanted == gtk_printer_get_name(printer);
  if (match) listing->found = Print().printers[gtk_printer_get_name(printer)];
  return match ? TRUE : FALSE;  // TRUE ends the look
}

void OnListingOver(gpointer data) {
  auto* listing = static_cast<std::shared_ptr<Listing>*>(data);
  (*listing)->finished = true;
  delete listing;
}

// Asks GTK's print backends for their printers until the wanted one comes
// (by name, or the default printer when `name` is empty), all are listed or
// the time is up. Without a default printer, the first printer that writes
// files (Print to File) stands for it.
GtkPrinter* ListPrinters(const std::string& name) {
  auto listing = std::make_shared<Listing>();
  listing->wanted = name;
  gtk_enumerate_printers(&OnPrinterListed, new std::shared_ptr<Listing>(listing), &OnListingOver, FALSE);
  WaitInGtk([&listing] { return listing->finished || listing->found != nullptr; }, kListingLimitMs);
  if (listing->found != nullptr || !name.empty()) return listing->found;
  for (const std::string& listed : listing->listed) {
    GtkPrinter* printer = Print().printers[listed];
    if (gtk_printer_is_virtual(printer) && gtk_printer_accepts_pdf(printer)) return printer;
  }
  return nullptr;
}

// The code and size a device mode gives GTK's paper.
void PaperToChoice(GtkPaperSize* paper, ZbPrintChoice& choice) {
  const char* name = gtk_paper_size_get_name(paper);
  choice.paper = DMPAPER_USER;
  for (const NamedPaper& named : kNamedPapers)
    if (name != nullptr && std::strcmp(name, named.name) == 0) choice.paper = named.code;
  choice.paperWidth = static_cast<SHORT>(std::lround(gtk_paper_size_get_width(paper, GTK_UNIT_MM) * 10));
  choice.paperLength = static_cast<SHORT>(std::lround(gtk_paper_size_get_height(paper, GTK_UNIT_MM) * 10));
}

// GTK's paper for the choice: its size, else its code's.
GtkPaperSize* PaperOfChoice(const ZbPrintChoice& choice) {
  SHORT width = choice.paperWidth, length = choice.paperLength;
  if (width <= 0 || length <= 0) {
    if (!ZgPaperTenthsOfMm(choice.paper, width, length)) ZgPaperTenthsOfMm(DMPAPER_LETTER, width, length);
  }
  return ZxPaperOfSize(width / 10.0, length / 10.0);
}

bool IsLandscape(GtkPageOrientation orientation) {
  return orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
}

GtkPageOrientation OrientationOf(const ZbPrintChoice& choice) {
  return choice.orientation == DMORIENT_LANDSCAPE ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
}

// The settings a dialog opens with: the printer's kept settings with the
// choice's paper, orientation, copies, collation and output file.
GtkPrintSettings* SeedSettings(const ZbPrintChoice& choice) {
  GtkPrintSettings* settings = ZxSettingsFor(choice.printer);
  GtkPaperSize* paper = PaperOfChoice(choice);
  gtk_print_settings_set_paper_size(settings, paper);
  gtk_paper_size_free(paper);
  gtk_print_settings_set_orientation(settings, OrientationOf(choice));
  gtk_print_settings_set_n_copies(settings, std::max<int>(choice.copies, 1));
  gtk_print_settings_set_collate(settings, choice.collate ? TRUE : FALSE);
  if (!choice.output.empty()) ZxSetOutputFile(settings, choice.output);
  return settings;
}

GtkPageSetup* SeedPageSetup(const ZbPrintChoice& choice) {
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = PaperOfChoice(choice);
  gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, OrientationOf(choice));
  return setup;
}

void ReadPageSetup(GtkPageSetup* setup, ZbPrintChoice& choice) {
  PaperToChoice(gtk_page_setup_get_paper_size(setup), choice);
  choice.orientation = IsLandscape(gtk_page_setup_get_orientation(setup)) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

void Keep(GtkPrintSettings*& kept, GtkPrintSettings* settings) {
  if (kept != nullptr) g_object_unref(kept);
  kept = settings;
}

void Keep(GtkPageSetup*& kept, GtkPageSetup* setup) {
  if (kept != nullptr) g_object_unref(kept);
  kept = setup;
}

ZbPrinter PrinterInfo(GtkPrinter* printer) {
  ZbPrinter info;
  info.name = gtk_printer_get_name(printer);
  gdouble top = 0, bottom = 0, left = 0, right = 0;
  if (gtk_printer_has_details(printer) && gtk_printer_get_hard_margins(printer, &top, &bottom, &left, &right)) {
    const auto thousandths = [](gdouble points) { return static_cast<LONG>(std::lround(points / kPointsPerInch * 1000)); };
    info.hardMargins = RECT{thousandths(left), thousandths(top), thousandths(right), thousandths(bottom)};
  }
  GtkPageSetup* ownPage = gtk_printer_has_details(printer) ? gtk_printer_get_default_page_size(printer) : nullptr;
  GtkPaperSize* paper = ownPage != nullptr ? gtk_paper_size_copy(gtk_page_setup_get_paper_size(ownPage))
                                           : gtk_paper_size_new(nullptr);  // the locale's paper
  if (ownPage != nullptr) g_object_unref(ownPage);
  ZbPrintChoice sheet;
  PaperToChoice(paper, sheet);
  gtk_paper_size_free(paper);
  info.paper = sheet.paper;
  info.paperWidth = sheet.paperWidth;
  info.paperLength = sheet.paperLength;
  return info;
}

// The widget of the dialog's layout named `name`, or null.
GtkWidget* NamedInside(GtkWidget* widget, const char* name) {
  const char* own = GTK_IS_BUILDABLE(widget) ? gtk_buildable_get_name(GTK_BUILDABLE(widget)) : nullptr;
  if (own != nullptr && std::strcmp(own, name) == 0) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
    found = NamedInside(GTK_WIDGET(item->data), name);
  g_list_free(children);
  return found;
}

// Held inside a work area too small for it, the dialog's content scrolls
// (ZxHoldDialogsInsideTheWorkArea), and the list of printers, which grows
// to the height of the page of settings beside it, would push the file a
// printer writes ("File:", below the list) past the part shown: the user
// would press Print without seeing where the document goes. There the list
// keeps its least height, and the file stands in sight below it.
void KeepTheOutputFileInSight(GtkWidget* dialog, gpointer) {
  GtkWidget* notebook = NamedInside(dialog, "notebook");
  GtkWidget* list = NamedInside(dialog, "printer_swin");
  GtkWidget* box = list != nullptr ? gtk_widget_get_parent(list) : nullptr;
  if (notebook == nullptr || box == nullptr || !GTK_IS_BOX(box) ||
      gtk_widget_get_ancestor(notebook, GTK_TYPE_VIEWPORT) == nullptr)
    return;
  gtk_widget_set_vexpand(list, FALSE);
  gboolean expand = FALSE, fill = FALSE;
  guint padding = 0;
  GtkPackType pack = GTK_PACK_START;
  gtk_box_query_child_packing(GTK_BOX(box), list, &expand, &fill, &padding, &pack);
  gtk_box_set_child_packing(GTK_BOX(box), list, FALSE, fill, padding, pack);
}

// The print dialog's choice of pages is left out: documents print whole.
void HidePageRanges(GtkWidget* dialog) {
  GObject* ranges = gtk_widget_get_template_child(dialog, GTK_TYPE_PRINT_UNIX_DIALOG, "range_table");
  if (ranges == nullptr || !GTK_IS_WIDGET(ranges)) return;
  // The range's grid and its heading.
  GtkWidget* section = gtk_widget_get_parent(GTK_WIDGET(ranges));
  gtk_widget_hide(section != nullptr ? section : GTK_WIDGET(ranges));
}

}  // namespace

guint ZxRaiseAfter(guint ms, bool& flag) {
  return g_timeout_add(
      ms,
      [](gpointer raised) -> gboolean {
        *static_cast<bool*>(raised) = true;
        return G_SOURCE_REMOVE;
      },
      &flag);
}

GtkPrinter* ZxFindPrinter(const std::string& name) {
  if (!ZxDisplayUsable() || name.empty()) return nullptr;
  const auto found = Print().printers.find(name);
  if (found != Print().printers.end()) return found->second;
  return ListPrinters(name);
}

GtkPrintSettings* ZxSettingsFor(const std::string& printer) {
  GtkPrintSettings* kept = Print().settings;
  const char* keptPrinter = kept ? gtk_print_settings_get_printer(kept) : nullptr;
  if (keptPrinter != nullptr && printer == keptPrinter) return gtk_print_settings_copy(kept);
  GtkPrintSettings* settings = gtk_print_settings_new();
  gtk_print_settings_set_printer(settings, printer.c_str());
  return settings;
}

std::string ZxOutputFileOf(GtkPrinter* printer, GtkPrintSettings* settings) {
  if (!gtk_printer_is_virtual(printer)) return std::string();
  const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  gchar* path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  const std::string file = path ? path : "";
  g_free(path);
  return file;
}

void ZxSetOutputFile(GtkPrintSettings* settings, const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) return;  // not an absolute path
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
  g_free(uri);
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, extension == "svg" ? "svg" : "pdf");
}

GtkPaperSize* ZxPaperOfSize(double widthMm, double heightMm) {
  GtkPaperSize* match = nullptr;
  GList* papers = gtk_paper_size_get_paper_sizes(FALSE);
  for (GList* item = papers; item != nullptr; item = item->next) {
    auto* paper = static_cast<GtkPaperSize*>(item->data);
    const bool same = std::fabs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - widthMm) < kSamePaperMm &&
                      std::fabs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - heightMm) < kSamePaperMm;
    // The papers a device mode names come first among those of one size.
    bool named = false;
    for (const NamedPaper& n : kNamedPapers) named = named || std::strcmp(gtk_paper_size_get_name(paper), n.name) == 0;
    if (same && (match == nullptr || named)) match = paper;
  }
  GtkPaperSize* result = match ? gtk_paper_size_copy(match)
                               : gtk_paper_size_new_custom("custom", "Custom", widthMm, heightMm, GTK_UNIT_MM);
  g_list_free_full(papers, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
  return result;
}

bool ZxGtkBackend::DefaultPrinter(ZbPrinter& printer) {
  if (!ZxDisplayUsable()) return false;
  GtkPrinter* found = ListPrinters(std::string());
  if (found == nullptr) return false;
  printer = PrinterInfo(found);
  return true;
}

bool ZxGtkBackend::FindPrinter(const std::string& name, ZbPrinter& printer) {
  GtkPrinter* found = ZxFindPrinter(name);
  if (found == nullptr) return false;
  printer = PrinterInfo(found);
  return true;
}

bool ZxGtkBackend::ShowPrintDialog(HWND owner, uint32_t /*flags*/, ZbPrintChoice& choice) {
  if (!ZxDisplayUsable()) return false;
  GtkWidget* dialog = gtk_print_unix_dialog_new("Print", ZxOwnerWindow(owner));
  GtkPrintUnixDialog* print = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkPrintSettings* seed = SeedSettings(choice);
  gtk_print_unix_dialog_set_settings(print, seed);
  g_object_unref(seed);
  GtkPageSetup* setup = SeedPageSetup(choice);
  gtk_print_unix_dialog_set_page_setup(print, setup);
  g_object_unref(setup);
  gtk_print_unix_dialog_set_embed_page_setup(print, TRUE);
  // What the jobs do themselves where a printer does not; GTK offers the
  // rest only where the printer does it. Print to File writes PDF or SVG:
  // cairo assembles PostScript in a temporary file in /tmp.
  gtk_print_unix_dialog_set_manual_capabilities(
      print, static_cast<GtkPrintCapabilities>(GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
                                               GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_PAGE_SET |
                                               GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_GENERATE_PDF));
  gtk_print_unix_dialog_set_support_selection(print, FALSE);
  gtk_print_unix_dialog_set_has_selection(print, FALSE);
  HidePageRanges(dialog);
  g_signal_connect_after(dialog, "realize", G_CALLBACK(KeepTheOutputFileInSight), nullptr);

  const std::optional<gint> response = ZxRunDialog(dialog, false);
  GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(print);
  const bool confirmed = response == GTK_RESPONSE_OK && printer != nullptr;
  if (confirmed) {
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(print);
    Remember(printer);
    choice.printer = gtk_printer_get_name(printer);
    choice.output = ZxOutputFileOf(printer, settings);
    ReadPageSetup(gtk_print_unix_dialog_get_page_setup(print), choice);
    choice.copies = static_cast<SHORT>(std::clamp(gtk_print_settings_get_n_copies(settings), 1, SHRT_MAX));
    choice.collate = gtk_print_settings_get_collate(settings) != FALSE;
    Keep(Print().settings, settings);
    Keep(Print().pageSetup, gtk_page_setup_copy(gtk_print_unix_dialog_get_page_setup(print)));
  }
  ZxCloseDialog(dialog);
  return confirmed;
}

bool ZxGtkBackend::ShowPageSetupDialog(HWND owner, uint32_t /*flags*/, ZbPrintChoice& choice) {
  if (!ZxDisplayUsable()) return false;
  GtkWidget* dialog = gtk_page_setup_unix_dialog_new("Page Setup", ZxOwnerWindow(owner));
  GtkPageSetupUnixDialog* pageSetup = GTK_PAGE_SETUP_UNIX_DIALOG(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  GtkPrintSettings* seed = SeedSettings(choice);
  gtk_page_setup_unix_dialog_set_print_settings(pageSetup, seed);
  g_object_unref(seed);
  GtkPageSetup* setup = SeedPageSetup(choice);
  gtk_page_setup_unix_dialog_set_page_setup(pageSetup, setup);
  g_object_unref(setup);

  const std::optional<gint> response = ZxRunDialog(dialog, false);
  const bool confirmed = response == GTK_RESPONSE_OK;
  if (confirmed) {
    GtkPageSetup* chosen = gtk_page_setup_unix_dialog_get_page_setup(pageSetup);
    ReadPageSetup(chosen, choice);
    const auto thousandths = [](gdouble inches) { return static_cast<LONG>(std::lround(inches * 1000)); };
    choice.margins = RECT{thousandths(gtk_page_setup_get_left_margin(chosen, GTK_UNIT_INCH)),
                          thousandths(gtk_page_setup_get_top_margin(chosen, GTK_UNIT_INCH)),
                          thousandths(gtk_page_setup_get_right_margin(chosen, GTK_UNIT_INCH)),
                          thousandths(gtk_page_setup_get_bottom_margin(chosen, GTK_UNIT_INCH))};
    Keep(Print().pageSetup, gtk_page_setup_copy(chosen));
  }
  ZxCloseDialog(dialog);
  return confirmed;
}
