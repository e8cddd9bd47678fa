#include "platform/gdi/PrintDocument.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/MemoryFile.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Kernel32.h"

namespace {

// The document as cairo writes it, into the new file in large pieces (cairo
// hands over a few bytes at a time); the first failure is kept and stops the
// writing. The buffer holds printed content: it is cleared when it goes.
class DocumentSink {
 public:
  DocumentSink() { m_Buffer.reserve(kBufferSize); }
  ~DocumentSink() { ZkClearHeld(m_Buffer); }
  DocumentSink(const DocumentSink&) = delete;
  DocumentSink& operator=(const DocumentSink&) = delete;

  ZkNewFile& File() { return m_File; }
  bool HasFailed() const { return m_Failed; }
  DWORD Error() const { return m_Error; }

  // Keeps the system's code of the first failure (a FIFO at the name, a
  // folder without write permission, a full disk), so that the alert can
  // give its reason.
  void Failed() {
    if (m_Failed) return;
    m_Failed = true;
    const DWORD cause = GetLastError();
    m_Error = cause != ERROR_SUCCESS ? cause : ERROR_GEN_FAILURE;
  }
  bool Append(const unsigned char* data, size_t length) {
    if (m_Failed) return false;
    if (m_Buffer.size() + length > kBufferSize && !Flush()) return false;
    if (length > kBufferSize) return Write(data, length);
    m_Buffer.insert(m_Buffer.end(), data, data + length);
    return true;
  }
  bool Flush() {
    if (m_Failed) return false;
    const bool written = m_Buffer.empty() || Write(m_Buffer.data(), m_Buffer.size());
    ZkClearHeld(m_Buffer);
    return written;
  }

 private:
  static constexpr size_t kBufferSize = size_t{1} << 20;

  bool Write(const void* data, size_t length) {
    if (m_File.Write(data, length) == ZkFileResult::kOk) return true;
    Failed();
    return false;
  }

  ZkNewFile m_File;
  std::vector<unsigned char> m_Buffer;
  bool m_Failed = false;
  DWORD m_Error = ERROR_SUCCESS;
};

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<DocumentSink*>(closure)->Append(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t WriteToMemoryFile(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<ZkMemoryFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_surface_t* StreamSurface(ZgPrintFormat format, cairo_write_func_t write, void* closure, double width,
                               double height) {
  switch (format) {
    case ZgPrintFormat::kPostScript: return cairo_ps_surface_create_for_stream(write, closure, width, height);
    case ZgPrintFormat::kSvg: return cairo_svg_surface_create_for_stream(write, closure, width, height);
    case ZgPrintFormat::kPdf: break;
  }
  return cairo_pdf_surface_create_for_stream(write, closure, width, height);
}

// One page onto the document's surface. A PDF or PostScript sheet takes the
// page's size; a landscape page goes onto portrait paper turned where the
// layout asks for that (and always for PostScript, whose pages are portrait
// paper with an orientation comment).
void RenderPage(const ZgPrintDocument& document, size_t page, ZgPrintFormat format, const ZgSheetLayout& layout,
                cairo_surface_t* surface, cairo_t* cr) {
  const double width = document.PageWidth(page), height = document.PageHeight(page);
  const bool landscape = width > height;
  const bool turn = landscape && (format == ZgPrintFormat::kPostScript || layout.turnLandscape);
  const double sheetWidth = turn ? height : width, sheetHeight = turn ? width : height;
  if (format == ZgPrintFormat::kPdf) {
    cairo_pdf_surface_set_size(surface, sheetWidth, sheetHeight);
  } else if (format == ZgPrintFormat::kPostScript) {
    cairo_ps_surface_set_size(surface, sheetWidth, sheetHeight);
    cairo_ps_surface_dsc_begin_page_setup(surface);
    cairo_ps_surface_dsc_comment(surface, landscape ? "%%PageOrientation: Landscape" : "%%PageOrientation: Portrait");
  }
  cairo_save(cr);
  if (turn) {
    cairo_translate(cr, 0, sheetHeight);
    cairo_rotate(cr, -M_PI / 2);
  }
  if (layout.scale > 0 && layout.scale != 1.0) cairo_scale(cr, layout.scale, layout.scale);
  document.ReplayPage(page, cr);
  cairo_restore(cr);
  cairo_show_page(cr);
}

// The pages of `order` as one `format` document written through `write`,
// the document's name as its title; the first failure (a write refused, no
// memory) ends it. cairo's status at the end.
cairo_status_t RenderDocument(const ZgPrintDocument& document, ZgPrintFormat format, const std::vector<size_t>& order,
                      const ZgSheetLayout& layout, cairo_write_func_t write, void* closure) {
  const bool any = !order.empty() && order.front() < document.PageCount();
  const double firstWidth = any ? document.PageWidth(order.front()) : 612;
  const double firstHeight = any ? document.PageHeight(order.front()) : 792;
  cairo_surface_t* surface = StreamSurface(format, write, closure, firstWidth, firstHeight);
  if (format == ZgPrintFormat::kPdf) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, document.Utf8Name().c_str());
  }
  cairo_t* cr = cairo_create(surface);
  for (const size_t page : order) {
    if (page >= document.PageCount() || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) break;
    RenderPage(document, page, format, layout, surface, cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  return status;
}

DWORD ErrorOf(cairo_status_t status) {
  return status == CAIRO_STATUS_NO_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_GEN_FAILURE;
}

}  // namespace

ZgPrintDocument::ZgPrintDocument(std::string name) : m_Name(std::move(name)) {}

std::string ZgPrintDocument::Utf8Name() const {
  std::string title;
  const char* p = m_Name.data();
  const char* end = p + m_Name.size();
  while (p < end) ZgAppendUtf8(title, ZgNextCodepoint(p, end));
  return title;
}

ZgPrintDocument::~ZgPrintDocument() {
  if (m_Drawing) cairo_destroy(m_Drawing);
  // The recordings first: while they hold the pixel surfaces, destroying
  // those would make cairo copy the pixels out.
  for (Page& page : m_Pages) cairo_surface_destroy(page.recording);
  for (Pixels& pixels : m_Pixels) {
    ZkSecureZero(pixels.bytes.get(), pixels.size);
    cairo_surface_destroy(pixels.surface);
  }
}

cairo_t* ZgPrintDocument::BeginPage(double width, double height) {
  if (m_Drawing) EndPage();
  const cairo_rectangle_t sheet{0, 0, width, height};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &sheet);
  m_Pages.push_back(Page{recording, width, height});
  m_Drawing = cairo_create(recording);
  return m_Drawing;
}

void ZgPrintDocument::EndPage() {
  if (m_Drawing == nullptr) return;
  cairo_destroy(m_Drawing);
  m_Drawing = nullptr;
  cairo_surface_flush(m_Pages.back().recording);
}

void ZgPrintDocument::KeepPixels(std::unique_ptr<uint8_t[]> pixels, size_t bytes, cairo_surface_t* surface) {
  m_Pixels.push_back(Pixels{std::move(pixels), bytes, surface});
}

void ZgPrintDocument::ReplayPage(size_t page, cairo_t* cr) const {
  if (page >= m_Pages.size() || cr == nullptr) return;
  cairo_save(cr);
  cairo_set_source_surface(cr, m_Pages[page].recording, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

DWORD ZgPrintDocument::WritePdf(const std::string& path) const {
  std::vector<size_t> every(m_Pages.size());
  for (size_t i = 0; i < every.size(); ++i) every[i] = i;
  return WriteFile(path, ZgPrintFormat::kPdf, every, ZgSheetLayout());
}

DWORD ZgPrintDocument::WriteFile(const std::string& path, ZgPrintFormat format, const std::vector<size_t>& order,
                                 const ZgSheetLayout& layout) const {
  if (path.empty()) return ERROR_GEN_FAILURE;
  DocumentSink sink;
  if (sink.File().Open(path, true) != ZkFileResult::kOk) {
    sink.Failed();
    return sink.Error();
  }
  const cairo_status_t status = RenderDocument(*this, format, order, layout, &WriteToSink, &sink);
  if (!sink.HasFailed() && status != CAIRO_STATUS_SUCCESS) {
    SetLastError(ErrorOf(status));
    sink.Failed();
  }
  if (!sink.Flush()) {
    sink.File().Abandon();
    return sink.Error();
  }
  if (sink.File().Commit() != ZkFileResult::kOk) sink.Failed();
  return sink.HasFailed() ? sink.Error() : ERROR_SUCCESS;
}

DWORD ZgPrintDocument::WriteToMemory(ZgPrintFormat format, const std::vector<size_t>& order,
                                     const ZgSheetLayout& layout, ZkMemoryFile& file) const {
  if (!file.Create("print job")) return ERROR_NOT_ENOUGH_MEMORY;
  const cairo_status_t status = RenderDocument(*this, format, order, layout, &WriteToMemoryFile, &file);
  if (status != CAIRO_STATUS_SUCCESS || !file.Seal()) {
    file.Close();
    return ErrorOf(status);
  }
  return ERROR_SUCCESS;
}
