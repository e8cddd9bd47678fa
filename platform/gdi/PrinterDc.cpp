// Printer device contexts: the document and page calls, and text and
// pictures recorded through cairo.

#include "platform/gdi/PrinterDc.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/TextMemory.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Kernel32.h"

struct ZgPrinterState {
  ZgPrinterSetup setup;
  ZgPrintSubmit submit;
  std::unique_ptr<ZgPrintDocument> document;  // from StartDoc to EndDoc or AbortDoc
  std::string output;                          // where the open document goes
  cairo_t* page = nullptr;                     // the open page's drawing (the document's)
  // Where the open page may hold ink (logical units), while that is known:
  // an opaque white background laid where the page is still blank changes
  // nothing on paper and is left out, which keeps a page of text lines from
  // carrying a white box under every line.
  std::vector<RECT> inked;
  bool inkedUnknown = false;
};

namespace {

// Beyond this many drawings a page's ink is no longer followed.
constexpr size_t kMaxInked = 512;

void MarkInked(ZgPrinterState& printer, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (printer.inked.size() >= kMaxInked) {
    printer.inkedUnknown = true;
    return;
  }
  printer.inked.push_back(r);
}

bool MayBeInked(const ZgPrinterState& printer, const RECT& r) {
  if (printer.inkedUnknown) return true;
  for (const RECT& ink : printer.inked) {
    if (ink.left < r.right && r.left < ink.right && ink.top < r.bottom && r.top < ink.bottom) return true;
  }
  return false;
}

constexpr double kPointsPerDot = 72.0 / kZgPrinterDpi;

bool g_logging = false;

std::vector<ZgPrinterLogEntry>& Log() {
  static std::vector<ZgPrinterLogEntry> log;
  return log;
}

ZgPrinterFault& Fault() {
  static ZgPrinterFault fault;
  return fault;
}

void Record(ZgPrinterCall call, const RECT& rect, const char* text, size_t length) {
  if (g_logging) Log().emplace_back(call, rect, std::string(text ? text : "", text ? length : 0));
}

void Record(ZgPrinterCall call) { Record(call, RECT{0, 0, 0, 0}, nullptr, 0); }

// True when a test made this call fail; the last error is then set.
bool Injected(ZgPrinterCall call) {
  const ZgPrinterFault& fault = Fault();
  DWORD error = ERROR_SUCCESS;
  if (!fault || !fault(call, error)) return false;
  SetLastError(error);
  return true;
}

// The printer state of a live printer context; null (ERROR_INVALID_HANDLE)
// for anything else.
ZgPrinterState* PrinterOf(HDC handle) {
  ZgDC* dc = ZgFindDC(handle);
  if (dc == nullptr || dc->kind != ZgDCKind::Printer || !dc->printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc->printer.get();
}

int OutOfOrder() {
  SetLastError(ERROR_SUCCESS);
  return SP_ERROR;
}

void SetColor(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

void FillRect(ZgPrinterState& printer, const RECT& r, COLORREF color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (color == RGB(255, 255, 255) && !MayBeInked(printer, r)) return;  // white on blank paper
  MarkInked(printer, r);
  cairo_t* cr = printer.page;
  SetColor(cr, color);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

// The face of a font file as cairo draws it, one per file and index, kept
// for the life of the process.
cairo_font_face_t* CairoFace(const ZgSizedFont& font) {
  static auto* faces = new std::map<std::pair<std::string, int>, cairo_font_face_t*>();
  const auto key = std::make_pair(font.FacePath(), font.FaceIndex());
  const auto found = faces->find(key);
  if (found != faces->end()) return found->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(key.first.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, key.second);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  (*faces)[key] = face;
  return face;
}

// The runs of characters of one text, each drawn from one font: the
// characters as UTF-8, one glyph and one cluster each. Room for the whole
// text is reserved before any character goes in, so no block that held a
// part of it is outgrown and freed as it was; the room is cleared when the
// text is drawn.
class GlyphRun {
 public:
  // A byte of the text becomes at most three bytes of UTF-8 (a stray byte is
  // read as its Windows-1252 character, the euro sign's three), one glyph
  // and one cluster.
  explicit GlyphRun(size_t textBytes) {
    utf8.reserve(3 * textBytes);
    glyphs.reserve(textBytes);
    clusters.reserve(textBytes);
  }
  ~GlyphRun() {
    ZgClearTextBytes(&utf8[0], utf8.capacity());
    ZgClearTextBytes(glyphs.data(), glyphs.capacity() * sizeof(cairo_glyph_t));
    ZgClearTextBytes(clusters.data(), clusters.capacity() * sizeof(cairo_text_cluster_t));
  }
  GlyphRun(const GlyphRun&) = delete;
  GlyphRun& operator=(const GlyphRun&) = delete;

  // The next run starts in the same room; what the one before left there
  // goes with the rest when the text is drawn.
  void Restart() {
    utf8.clear();
    glyphs.clear();
    clusters.clear();
  }

  std::string utf8;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
};

void ShowRun(cairo_t* cr, const ZgSizedFont* source, GlyphRun& run) {
  if (source != nullptr && !run.glyphs.empty()) {
    cairo_set_font_face(cr, CairoFace(*source));
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, source->EmPixelsAcross(), source->EmPixelsDown());
    cairo_set_font_matrix(cr, &size);
    cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                           static_cast<int>(run.glyphs.size()), run.clusters.data(),
                           static_cast<int>(run.clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
  }
  run.Restart();
}

// The text's glyphs from the pen position at `left` on `baseline`, each
// font's characters as one run.
void ShowText(cairo_t* cr, ZgSizedFont& font, LONG left, LONG baseline, const char* text, UINT count,
              const INT* dx) {
  GlyphRun run(count);
  const ZgSizedFont* runSource = nullptr;
  double pen = left;
  const char* p = text;
  const char* end = text + count;
  for (UINT i = 0; p < end; ++i) {
    const uint32_t codepoint = ZgNextCodepoint(p, end);
    uint32_t index = 0;
    const ZgSizedFont* source = font.OutlineSource(codepoint, index);
    if (source != runSource) {
      ShowRun(cr, runSource, run);
      runSource = source;
    }
    const size_t before = run.utf8.size();
    ZgAppendUtf8(run.utf8, codepoint);
    run.glyphs.push_back(cairo_glyph_t{index, pen, static_cast<double>(baseline)});
    run.clusters.push_back(cairo_text_cluster_t{static_cast<int>(run.utf8.size() - before), 1});
    pen += dx ? dx[i] : font.Advance(codepoint);
  }
  ShowRun(cr, runSource, run);
}

// The source pixels [x0, x1) x [y0, y1) as cairo's RGB24 (B, G, R, X in
// memory, as the layer's 32-bit pixels), kept by the document.
cairo_surface_t* PixelCopy(ZgPrintDocument& document, const ZgPixels& source, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1) {
  const int32_t width = x1 - x0, height = y1 - y0;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  if (stride <= 0 || int64_t{stride} * height > kZgMaxBitmapBytes) return nullptr;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
  if (!pixels) return nullptr;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = source.Row(y0 + y);
    uint8_t* to = pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    if (source.bitsPerPixel == 32) {
      std::memcpy(to, from + x0 * 4, static_cast<size_t>(width) * 4);
      continue;
    }
    for (int32_t x = 0; x < width; ++x, to += 4) {
      const ZgBgr v = ZgReadPixel(source, from, x0 + x);
      to[0] = v.b;
      to[1] = v.g;
      to[2] = v.r;
      to[3] = 0;
    }
  }
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.get(), CAIRO_FORMAT_RGB24, width, height,
                                                                 stride);
  document.KeepPixels(std::move(pixels), bytes, surface);
  return surface;
}

}  // namespace

ZgPrinterLogEntry::~ZgPrinterLogEntry() { ZkClearHeld(text); }

HDC ZgCreatePrinterDC(const ZgPrinterSetup& setup, ZgPrintSubmit submit) {
  const LONG width = setup.sheet.cx - setup.hardMargins.left - setup.hardMargins.right;
  const LONG height = setup.sheet.cy - setup.hardMargins.top - setup.hardMargins.bottom;
  if (width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ZgDC* dc = ZgNewDC(ZgDCKind::Printer);
  if (dc == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  dc->printer = std::make_shared<ZgPrinterState>();
  dc->printer->setup = setup;
  dc->printer->submit = std::move(submit);
  dc->state.clip.assign(1, RECT{0, 0, width, height});
  return dc->handle;
}

bool ZgIsPrinterDC(HDC handle) {
  const ZgDC* dc = ZgFindDC(handle);
  return dc != nullptr && dc->kind == ZgDCKind::Printer && dc->printer;
}

std::string ZgPrinterOutput(HDC handle) {
  if (!ZgIsPrinterDC(handle)) return std::string();
  const ZgPrinterState& printer = *ZgFindDC(handle)->printer;
  return printer.document ? printer.output : printer.setup.output;
}

int StartDocA(HDC handle, const DOCINFOA* info) {
  ZgPrinterState* printer = PrinterOf(handle);
  if (printer == nullptr) return SP_ERROR;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  const std::string name = info->lpszDocName ? info->lpszDocName : "";
  Record(ZgPrinterCall::StartDoc, RECT{0, 0, 0, 0}, name.data(), name.size());
  if (printer->document) return OutOfOrder();
  printer->document = std::make_unique<ZgPrintDocument>(name);
  printer->output = info->lpszOutput && *info->lpszOutput ? info->lpszOutput : printer->setup.output;
  static int lastJob = 0;
  lastJob = lastJob == INT32_MAX ? 1 : lastJob + 1;
  if (Injected(ZgPrinterCall::StartDoc)) return SP_ERROR;
  return lastJob;
}

int StartPage(HDC handle) {
  ZgPrinterState* printer = PrinterOf(handle);
  if (printer == nullptr) return SP_ERROR;
  Record(ZgPrinterCall::StartPage);
  if (!printer->document || printer->page) return OutOfOrder();
  const ZgPrinterSetup& setup = printer->setup;
  cairo_t* cr = printer->document->BeginPage(setup.sheet.cx * kPointsPerDot, setup.sheet.cy * kPointsPerDot);
  printer->page = cr;
  printer->inked.clear();
  printer->inkedUnknown = false;
  // From here on user space is the printable area in dots.
  cairo_scale(cr, kPointsPerDot, kPointsPerDot);
  cairo_translate(cr, setup.hardMargins.left, setup.hardMargins.top);
  cairo_rectangle(cr, 0, 0, setup.sheet.cx - setup.hardMargins.left - setup.hardMargins.right,
                  setup.sheet.cy - setup.hardMargins.top - setup.hardMargins.bottom);
  cairo_clip(cr);
  // Outlines as they are: nothing snapped to a grid that is not the paper's.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  if (Injected(ZgPrinterCall::StartPage)) return SP_ERROR;
  return 1;
}

int EndPage(HDC handle) {
  ZgPrinterState* printer = PrinterOf(handle);
  if (printer == nullptr) return SP_ERROR;
  Record(ZgPrinterCall::EndPage);
  if (!printer->page) return OutOfOrder();
  printer->document->EndPage();
  printer->page = nullptr;
  if (Injected(ZgPrinterCall::EndPage)) return SP_ERROR;
  return 1;
}

int EndDoc(HDC handle) {
  ZgPrinterState* printer = PrinterOf(handle);
  if (printer == nullptr) return SP_ERROR;
  Record(ZgPrinterCall::EndDoc);
  if (!printer->document) return OutOfOrder();
  printer->document->EndPage();
  printer->page = nullptr;
  // The document goes right after it was handed over, whatever the answer.
  const std::unique_ptr<ZgPrintDocument> document = std::move(printer->document);
  if (Injected(ZgPrinterCall::EndDoc)) return SP_ERROR;
  if (document->PageCount() == 0) return 1;  // nothing to print
  const DWORD error = printer->submit ? printer->submit(*document, printer->setup.printer, printer->output)
                                      : ERROR_GEN_FAILURE;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC handle) {
  ZgPrinterState* printer = PrinterOf(handle);
  if (printer == nullptr) return SP_ERROR;
  Record(ZgPrinterCall::AbortDoc);
  if (!printer->document) return OutOfOrder();
  printer->page = nullptr;
  printer->document.reset();
  return 1;
}

BOOL ZgPrinterText(ZgDC& dc, ZgSizedFont& font, POINT origin, int32_t width, UINT options, const RECT* rect,
                   const char* text, UINT count, const INT* dx) {
  const RECT cell{origin.x, origin.y, origin.x + width, origin.y + font.height};
  Record(ZgPrinterCall::TextOut, cell, text, count);
  ZgPrinterState& printer = *dc.printer;
  cairo_t* cr = printer.page;
  if (cr == nullptr) return TRUE;
  cairo_save(cr);
  const bool opaqueRect = rect != nullptr && (options & ETO_OPAQUE);
  if (opaqueRect) FillRect(printer, *rect, dc.state.bkColor);
  if (rect != nullptr && (options & ETO_CLIPPED)) {
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  if (dc.state.bkMode == OPAQUE && !opaqueRect) FillRect(printer, cell, dc.state.bkColor);
  const LONG baseline = cell.top + font.ascent;
  SetColor(cr, dc.state.textColor);
  ShowText(cr, font, cell.left, baseline, text, count, dx);
  // Outlines keep within the cell's height; across, a glyph may reach past
  // its advance by a little.
  const LONG overhang = font.height / 2;
  MarkInked(printer, RECT{cell.left - overhang, cell.top, cell.right + overhang, cell.bottom});
  if (font.underline) {
    const LONG top = baseline + font.underlineOffset;
    FillRect(printer, RECT{cell.left, top, cell.right, top + font.underlineThickness}, dc.state.textColor);
  }
  if (font.strikeOut) {
    const LONG top = baseline - font.strikeoutOffset;
    FillRect(printer, RECT{cell.left, top, cell.right, top + font.strikeoutThickness}, dc.state.textColor);
  }
  cairo_restore(cr);
  return TRUE;
}

void ZgPrinterFill(ZgDC& dc, const RECT& rect, COLORREF color) {
  if (dc.printer && dc.printer->page != nullptr) FillRect(*dc.printer, rect, color);
}

BOOL ZgPrinterBlit(ZgDC& dc, int x, int y, int width, int height, const ZgPixels& source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, DWORD rop) {
  Record(ZgPrinterCall::StretchBlt, RECT{x, y, x + width, y + height}, nullptr, 0);
  if (rop != SRCCOPY) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  cairo_t* cr = dc.printer->page;
  // The part of the source rectangle that lies on the bitmap.
  const int64_t left = std::max<int64_t>(std::min<int64_t>(sourceX, int64_t{sourceX} + sourceWidth), 0);
  const int64_t right = std::min<int64_t>(std::max<int64_t>(sourceX, int64_t{sourceX} + sourceWidth), source.width);
  const int64_t top = std::max<int64_t>(std::min<int64_t>(sourceY, int64_t{sourceY} + sourceHeight), 0);
  const int64_t bottom =
      std::min<int64_t>(std::max<int64_t>(sourceY, int64_t{sourceY} + sourceHeight), source.height);
  const bool drawn = width != 0 && height != 0 && left < right && top < bottom;
  if (cr != nullptr && drawn) {
    cairo_surface_t* pixels = PixelCopy(*dc.printer->document, source, static_cast<int32_t>(left),
                                        static_cast<int32_t>(top), static_cast<int32_t>(right),
                                        static_cast<int32_t>(bottom));
    if (pixels == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    // Source coordinates onto the destination rectangle; negative extents
    // mirror, as on the screen.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / sourceWidth, static_cast<double>(height) / sourceHeight);
    cairo_translate(cr, -sourceX, -sourceY);
    cairo_set_source_surface(cr, pixels, static_cast<double>(left), static_cast<double>(top));
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
                    static_cast<double>(bottom - top));
    cairo_fill(cr);
    cairo_restore(cr);
    MarkInked(*dc.printer, RECT{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                                std::max(y, y + height)});
  }
  if (Injected(ZgPrinterCall::StretchBlt)) return FALSE;
  return TRUE;
}

void ZgSetPrinterLogging(bool on) {
  g_logging = on;
  Log().clear();
}

const std::vector<ZgPrinterLogEntry>& ZgPrinterLog() { return Log(); }

ZgPrinterFault ZgSetPrinterFault(ZgPrinterFault fault) {
  ZgPrinterFault previous = std::move(Fault());
  Fault() = std::move(fault);
  return previous;
}
