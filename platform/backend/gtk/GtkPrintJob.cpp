// A finished document printed on the GTK display, on the chosen printer
// with the settings its print dialog confirmed. A printer that writes files
// (Print to File) has the program's own writer write the file (FileIo.h):
// GTK's would write it through GIO's replacing stream, the whole document
// first at a hidden name of its own in the file's folder
// (".goutputstream-XXXXXX"), which a run killed before its rename leaves,
// printed text and all, where no record names it for a later start. Any
// other printer gets a GTK print job: the recorded pages are written as one
// document (PDF where the printer takes it) into a sealed memory file that
// the job sends to CUPS while the layer's modal loop runs, until GTK says
// it is sent or a time limit passes. GTK's own way, a cairo surface the job
// hands out, spools the document to a file in the temporary folder:
// printed text can be decrypted text, which must reach no disk on the way.
//
// The job goes through GtkPrintJob rather than GtkPrintOperation: the
// operation, run without its own dialog, looks its printer up again by name
// and never finds a printer that writes files, so Print to File could not
// print. GtkPrintJob is what the operation drives underneath; like it, the
// program does the copies, collation, reversal, page set and scale that the
// printer leaves to it, for a file it writes too.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/gdi/PrintDocument.h"
#include "platform/kernel/MemoryFile.h"

namespace {

// How long the program waits for a job to be sent.
constexpr guint kSendingLimitMs = 120000;

constexpr double kMmPerPoint = 25.4 / 72.0;

// One job on its way: the document it sends, and GTK's answer. GTK reads the
// document until it answers, maybe after the wait gave up: the document is
// cleared at the answer, or else with the last of GTK's and the program's
// holds.
struct Sending {
  ZkMemoryFile document;
  bool sent = false;
  DWORD result = ERROR_GEN_FAILURE;
};

void OnSent(GtkPrintJob*, gpointer data, const GError* error) {
  Sending& sending = **static_cast<std::shared_ptr<Sending>*>(data);
  sending.result = error == nullptr ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  sending.sent = true;
  // GTK has read what it sends; the descriptor stays the program's.
  sending.document.Close();
}

void FreeSending(gpointer data) { delete static_cast<std::shared_ptr<Sending>*>(data); }

// The page setup the job asks the printer for: the sheet of the first page,
// as the kept page setup names it when that is the same sheet.
GtkPageSetup* JobPageSetup(const ZgPrintDocument& document) {
  const double width = document.PageWidth(0), height = document.PageHeight(0);
  const bool landscape = width > height;
  const double paperWidth = std::min(width, height) * kMmPerPoint;
  const double paperHeight = std::max(width, height) * kMmPerPoint;
  GtkPageSetup* kept = ZxState().print.pageSetup;
  if (kept != nullptr) {
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(kept);
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(kept);
    const bool keptLandscape =
        orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE;
    if (keptLandscape == landscape && std::fabs(gtk_paper_size_get_width(paper, GTK_UNIT_MM) - paperWidth) < 0.5 &&
        std::fabs(gtk_paper_size_get_height(paper, GTK_UNIT_MM) - paperHeight) < 0.5)
      return gtk_page_setup_copy(kept);
  }
  GtkPageSetup* setup = gtk_page_setup_new();
  GtkPaperSize* paper = ZxPaperOfSize(paperWidth, paperHeight);
  gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
  gtk_paper_size_free(paper);
  gtk_page_setup_set_orientation(setup, landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT);
  return setup;
}

// The pages in the order the job prints them: the page set, reversal,
// copies and collation the printer leaves to the program.
std::vector<size_t> PageOrder(GtkPrintJob* job, size_t pages) {
  std::vector<size_t> chosen;
  const GtkPageSet set = gtk_print_job_get_page_set(job);
  for (size_t page = 0; page < pages; ++page) {
    const bool even = (page + 1) % 2 == 0;
    if ((set == GTK_PAGE_SET_EVEN && !even) || (set == GTK_PAGE_SET_ODD && even)) continue;
    chosen.push_back(page);
  }
  if (gtk_print_job_get_reverse(job)) std::reverse(chosen.begin(), chosen.end());
  const int copies = std::max(gtk_print_job_get_num_copies(job), 1);
  std::vector<size_t> order;
  if (gtk_print_job_get_collate(job)) {
    for (int copy = 0; copy < copies; ++copy) order.insert(order.end(), chosen.begin(), chosen.end());
  } else {
    for (const size_t page : chosen) order.insert(order.end(), static_cast<size_t>(copies), page);
  }
  return order;
}

// The form the printer takes the document in. A printer that writes files
// writes what its settings name: SVG, else PDF (its PostScript, assembled by
// cairo in a temporary file in /tmp, is not offered). Others: PDF where they
// take it, else PostScript. False when the printer takes neither.
bool FormatFor(GtkPrinter* printer, GtkPrintSettings* settings, ZgPrintFormat& format) {
  if (!ZxOutputFileOf(printer, settings).empty()) {
    const char* named = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    format = named != nullptr && std::strcmp(named, "svg") == 0 ? ZgPrintFormat::kSvg : ZgPrintFormat::kPdf;
    return true;
  }
  if (gtk_printer_accepts_pdf(printer)) {
    format = ZgPrintFormat::kPdf;
    return true;
  }
  format = ZgPrintFormat::kPostScript;
  return gtk_printer_accepts_ps(printer) != FALSE;
}

// Whether `printer` writes files to a place that is no file of this
// machine's (a URI of GIO's own, a share's "smb://"): GIO alone would write
// there, its own way.
bool WritesElsewhere(GtkPrinter* printer, GtkPrintSettings* settings) {
  const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  return gtk_printer_is_virtual(printer) && uri != nullptr && ZxOutputFileOf(printer, settings).empty();
}

}  // namespace

DWORD ZxGtkBackend::PrintDocument(const ZgPrintDocument& document, const std::string& printerName,
                                  const std::string& output) {
  if (!ZxDisplayUsable() || document.PageCount() == 0) return ERROR_GEN_FAILURE;
  GtkPrinter* printer = ZxFindPrinter(printerName);
  if (printer == nullptr) return ERROR_GEN_FAILURE;
  GtkPrintSettings* settings = ZxSettingsFor(printerName);
  if (!output.empty()) ZxSetOutputFile(settings, output);
  GtkPageSetup* setup = JobPageSetup(document);
  const std::string title = document.Utf8Name();
  GtkPrintJob* job = gtk_print_job_new(title.c_str(), printer, settings, setup);
  g_object_unref(settings);
  g_object_unref(setup);
  const auto fail = [job](DWORD code) {
    g_object_unref(job);
    return code;
  };

  GtkPrintSettings* jobSettings = gtk_print_job_get_settings(job);  // the job's
  if (WritesElsewhere(printer, jobSettings)) return fail(ERROR_NOT_SUPPORTED);
  const std::string outputFile = ZxOutputFileOf(printer, jobSettings);
  ZgPrintFormat format = ZgPrintFormat::kPdf;
  if (!FormatFor(printer, jobSettings, format)) return fail(ERROR_GEN_FAILURE);
  const ZgSheetLayout layout{gtk_print_job_get_rotate(job) != FALSE, gtk_print_job_get_scale(job)};
  const std::vector<size_t> order = PageOrder(job, document.PageCount());
  // Owner-only, in place once complete and flushed, its names recorded for
  // a later start where a run killed on its way leaves them.
  if (!outputFile.empty()) return fail(document.WriteFile(outputFile, format, order, layout));
  auto sending = std::make_shared<Sending>();
  const DWORD made = document.WriteToMemory(format, order, layout, sending->document);
  if (made != ERROR_SUCCESS) return fail(made);
  GError* error = nullptr;
  if (!gtk_print_job_set_source_fd(job, sending->document.Fd(), &error)) {
    g_clear_error(&error);
    return fail(ERROR_GEN_FAILURE);
  }
  gtk_print_job_send(job, &OnSent, new std::shared_ptr<Sending>(sending), &FreeSending);
  bool late = false;
  const guint timer = ZxRaiseAfter(kSendingLimitMs, late);
  const auto over = [&] { return sending->sent || late; };
  // Timers fire and windows paint meanwhile; after a quit, GTK's loop alone
  // finishes the sending.
  if (!ZuRunModalLoop(over)) {
    while (!over()) g_main_context_iteration(nullptr, TRUE);
  }
  if (!late) g_source_remove(timer);
  g_object_unref(job);
  return sending->sent ? sending->result : ERROR_GEN_FAILURE;
}
