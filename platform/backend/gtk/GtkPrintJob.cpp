// A finished document printed on the GTK display: a GTK print job on the
// chosen printer, with the settings its print dialog confirmed. The recorded
// pages are written as one document (PDF where the printer takes it) into a
// sealed memory file that the job sends (to CUPS, or into the file Print to
// File names) while the layer's modal loop runs, until GTK says it is sent
// or a time limit passes. GTK's own way, a cairo surface the job hands out,
// spools the document to a file in the temporary folder: printed text can be
// decrypted text, which must reach no disk on the way.
//
// The job goes through GtkPrintJob rather than GtkPrintOperation: the
// operation, run without its own dialog, looks its printer up again by name
// and never finds a printer that writes files, so Print to File could not
// print. GtkPrintJob is what the operation drives underneath; like it, the
// program does the copies, collation, reversal, page set and scale that the
// printer leaves to it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/gdi/PrintDocument.h"
#include "platform/kernel/Folders.h"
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

// The Win32 codes of the errors a job that writes a file answers (GIO's
// for the system's errno, GLib's for a full disk), so that the alert gives
// the system's reason; any other is ERROR_GEN_FAILURE.
struct SendingErrorRow {
  bool io;  // G_IO_ERROR, else G_FILE_ERROR
  int code;
  DWORD win32;
};
constexpr SendingErrorRow kSendingErrors[] = {
    {true, G_IO_ERROR_NO_SPACE, ERROR_DISK_FULL},
    {false, G_FILE_ERROR_NOSPC, ERROR_DISK_FULL},
    {true, G_IO_ERROR_PERMISSION_DENIED, ERROR_ACCESS_DENIED},
    {true, G_IO_ERROR_NOT_FOUND, ERROR_PATH_NOT_FOUND},
    {true, G_IO_ERROR_NOT_DIRECTORY, ERROR_NOT_A_FOLDER},
    {true, G_IO_ERROR_IS_DIRECTORY, ERROR_DIRECTORY},
    {true, G_IO_ERROR_READ_ONLY, ERROR_WRITE_PROTECT},
};

DWORD CodeOf(const GError* error) {
  if (error == nullptr) return ERROR_SUCCESS;
  for (const SendingErrorRow& row : kSendingErrors) {
    if (error->domain == (row.io ? G_IO_ERROR : G_FILE_ERROR) && error->code == row.code) return row.win32;
  }
  return ERROR_GEN_FAILURE;
}

void OnSent(GtkPrintJob*, gpointer data, const GError* error) {
  Sending& sending = **static_cast<std::shared_ptr<Sending>*>(data);
  sending.result = CodeOf(error);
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

// True when something is at `path` that a printer writing files must not
// write into: a FIFO, a socket or a device (the end of a link's chain
// counts). The program's every replacing writer keeps these as they are,
// and GIO would open a FIFO and wait, with the whole program, for a reader.
bool NoFileToReplace(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// The file a printer that writes files is to write, made owner-only before
// the job writes into it (GTK's own file keeps the mode of the file it
// replaces, and would otherwise be readable by all). A file made here that
// the job never wrote goes again.
class PrivateOutput {
 public:
  explicit PrivateOutput(std::string path) : m_Path(std::move(path)) {
    if (m_Path.empty()) return;
    const int fd = ::open(m_Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      struct stat info {};
      if (::fstat(fd, &info) == 0) m_Made = info.st_ino;
      ::close(fd);
      return;
    }
    // The file the user chose to replace.
    struct stat info {};
    if (::lstat(m_Path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::chmod(m_Path.c_str(), 0600);
  }
  PrivateOutput(const PrivateOutput&) = delete;
  PrivateOutput& operator=(const PrivateOutput&) = delete;

  void Failed() {
    struct stat info {};
    if (m_Made != 0 && ::lstat(m_Path.c_str(), &info) == 0 && info.st_ino == m_Made && info.st_size == 0) {
      ::unlink(m_Path.c_str());
    }
  }

 private:
  std::string m_Path;
  ino_t m_Made = 0;  // the empty file made here
};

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
  const std::string outputFile = ZxOutputFileOf(printer, jobSettings);
  if (NoFileToReplace(outputFile)) return fail(ERROR_BAD_FILE_TYPE);
  ZgPrintFormat format = ZgPrintFormat::kPdf;
  if (!FormatFor(printer, jobSettings, format)) return fail(ERROR_GEN_FAILURE);
  const ZgSheetLayout layout{gtk_print_job_get_rotate(job) != FALSE, gtk_print_job_get_scale(job)};
  auto sending = std::make_shared<Sending>();
  const DWORD made = document.WriteToMemory(format, PageOrder(job, document.PageCount()), layout, sending->document);
  if (made != ERROR_SUCCESS) return fail(made);
  GError* error = nullptr;
  if (!gtk_print_job_set_source_fd(job, sending->document.Fd(), &error)) {
    g_clear_error(&error);
    return fail(ERROR_GEN_FAILURE);
  }

  PrivateOutput file(outputFile);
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
  DWORD result = sending->sent ? sending->result : ERROR_GEN_FAILURE;
  // GTK writes the file its own way, flushing neither it nor its name: the
  // print is done once the disk holds both, and a file it may not hold goes.
  if (result == ERROR_SUCCESS && !outputFile.empty() && !ZkSyncWrittenFile(outputFile)) result = GetLastError();
  if (result != ERROR_SUCCESS) file.Failed();
  return result;
}
