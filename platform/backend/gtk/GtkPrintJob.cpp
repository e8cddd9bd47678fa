// A finished document printed on the GTK display: a GTK print job on the
// chosen printer, with the settings its print dialog confirmed, each recorded
// page replayed onto the job's cairo surface, then sent (to CUPS, or written
// to the file Print to File names) while the layer's modal loop runs, until
// GTK says it is sent or a time limit passes.
//
// The job goes through GtkPrintJob rather than GtkPrintOperation: the
// operation, run without its own dialog, looks its printer up again by name
// and never finds a printer that writes files, so Print to File could not
// print. GtkPrintJob is what the operation drives underneath; like it, the
// program does the copies, collation, reversal, page set and scale that the
// printer leaves to it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/backend/gtk/GtkInternal.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include "platform/gdi/PrintDocument.h"

namespace {

// How long the program waits for a job to be sent.
constexpr guint kSendingLimitMs = 120000;

constexpr double kMmPerPoint = 25.4 / 72.0;

struct Sending {
  bool sent = false;
  DWORD result = ERROR_GEN_FAILURE;
};

DWORD CodeOf(const GError* error) {
  if (error == nullptr) return ERROR_SUCCESS;
  const bool full = (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_NO_SPACE) ||
                    (error->domain == G_FILE_ERROR && error->code == G_FILE_ERROR_NOSPC);
  return full ? ERROR_DISK_FULL : ERROR_GEN_FAILURE;
}

void OnSent(GtkPrintJob*, gpointer data, const GError* error) {
  Sending& sending = **static_cast<std::shared_ptr<Sending>*>(data);
  sending.result = CodeOf(error);
  sending.sent = true;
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

// One page onto the job's surface. A PDF or PostScript sheet takes the page's
// size; a landscape page goes onto portrait paper turned, as GTK turns it,
// where the job asks for that (and always for PostScript, whose pages are
// portrait paper with an orientation comment).
void DrawPage(const ZgPrintDocument& document, size_t page, GtkPrintJob* job, cairo_surface_t* surface, cairo_t* cr) {
  const double width = document.PageWidth(page), height = document.PageHeight(page);
  const bool landscape = width > height;
  const cairo_surface_type_t type = cairo_surface_get_type(surface);
  const bool turn = landscape && (type == CAIRO_SURFACE_TYPE_PS || gtk_print_job_get_rotate(job));
  const double sheetWidth = turn ? height : width, sheetHeight = turn ? width : height;
  if (type == CAIRO_SURFACE_TYPE_PDF) {
    cairo_pdf_surface_set_size(surface, sheetWidth, sheetHeight);
  } else if (type == CAIRO_SURFACE_TYPE_PS) {
    cairo_ps_surface_set_size(surface, sheetWidth, sheetHeight);
    cairo_ps_surface_dsc_begin_page_setup(surface);
    cairo_ps_surface_dsc_comment(surface, landscape ? "%%PageOrientation: Landscape" : "%%PageOrientation: Portrait");
  }
  cairo_save(cr);
  if (turn) {
    cairo_translate(cr, 0, sheetHeight);
    cairo_rotate(cr, -M_PI / 2);
  }
  const double scale = gtk_print_job_get_scale(job);
  if (scale > 0 && scale != 1.0) cairo_scale(cr, scale, scale);
  document.ReplayPage(page, cr);
  cairo_restore(cr);
  cairo_show_page(cr);
}

}  // namespace

DWORD ZxGtkBackend::PrintDocument(const ZgPrintDocument& document, const std::string& printerName,
                                  const std::string& output) {
  if (!m_State->started || document.PageCount() == 0) return ERROR_GEN_FAILURE;
  GtkPrinter* printer = ZxFindPrinter(printerName);
  if (printer == nullptr) return ERROR_GEN_FAILURE;
  GtkPrintSettings* settings = ZxSettingsFor(printerName);
  if (!output.empty()) ZxSetOutputFile(settings, output);
  GtkPageSetup* setup = JobPageSetup(document);
  const std::string title = document.Utf8Name();
  GtkPrintJob* job = gtk_print_job_new(title.c_str(), printer, settings, setup);
  g_object_unref(settings);
  g_object_unref(setup);

  GError* error = nullptr;
  cairo_surface_t* surface = gtk_print_job_get_surface(job, &error);  // the job's
  if (surface == nullptr) {
    const DWORD code = error ? CodeOf(error) : ERROR_GEN_FAILURE;
    g_clear_error(&error);
    g_object_unref(job);
    return code;
  }
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_PDF)
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_t* cr = cairo_create(surface);
  for (const size_t page : PageOrder(job, document.PageCount())) DrawPage(document, page, job, surface, cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    g_object_unref(job);
    return ERROR_GEN_FAILURE;
  }

  // GTK may answer after the wait gave up: the answer's place lives as long
  // as GTK holds it.
  auto sending = std::make_shared<Sending>();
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
