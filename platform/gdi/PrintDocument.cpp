#include "platform/gdi/PrintDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Kernel32.h"

namespace {

// The PDF as cairo writes it, into the new file in large pieces (cairo
// hands over a few bytes at a time); the first failure is kept and stops the
// writing. The buffer holds printed content: it is cleared when it goes.
class PdfSink {
 public:
  PdfSink() { m_Buffer.reserve(kBufferSize); }
  ~PdfSink() { ZkSecureZero(m_Buffer.data(), m_Buffer.capacity()); }
  PdfSink(const PdfSink&) = delete;
  PdfSink& operator=(const PdfSink&) = delete;

  ZkNewFile& File() { return m_File; }
  bool HasFailed() const { return m_Failed; }
  DWORD Error() const { return m_Error; }

  void Failed() {
    if (m_Failed) return;
    m_Failed = true;
    m_Error = GetLastError() == ERROR_DISK_FULL ? ERROR_DISK_FULL : ERROR_GEN_FAILURE;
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
    ZkSecureZero(m_Buffer.data(), m_Buffer.size());
    m_Buffer.clear();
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
  return static_cast<PdfSink*>(closure)->Append(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// A title cairo takes: valid UTF-8, each byte that starts no sequence taken
// as the Latin-1 character it is.
std::string Utf8Title(const std::string& name) {
  std::string title;
  const char* p = name.data();
  const char* end = p + name.size();
  while (p < end) ZgAppendUtf8(title, ZgNextCodepoint(p, end));
  return title;
}

}  // namespace

ZgPrintDocument::ZgPrintDocument(std::string name) : m_Name(std::move(name)) {}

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
  PdfSink sink;
  if (path.empty() || sink.File().Open(path, true) != ZkFileResult::kOk) {
    sink.Failed();
    return sink.Error();
  }
  const double firstWidth = m_Pages.empty() ? 612 : m_Pages.front().width;
  const double firstHeight = m_Pages.empty() ? 792 : m_Pages.front().height;
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(&WriteToSink, &sink, firstWidth, firstHeight);
  cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, Utf8Title(m_Name).c_str());
  cairo_t* cr = cairo_create(pdf);
  for (size_t i = 0; i < m_Pages.size() && !sink.HasFailed(); ++i) {
    cairo_pdf_surface_set_size(pdf, m_Pages[i].width, m_Pages[i].height);
    ReplayPage(i, cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  if (!sink.HasFailed() && status != CAIRO_STATUS_SUCCESS) {
    SetLastError(status == CAIRO_STATUS_NO_MEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_GEN_FAILURE);
    sink.Failed();
  }
  if (!sink.Flush()) {
    sink.File().Abandon();
    return sink.Error();
  }
  if (sink.File().Commit() != ZkFileResult::kOk) sink.Failed();
  return sink.HasFailed() ? sink.Error() : ERROR_SUCCESS;
}
