#pragma once
// A document as a printer device context recorded it: its name and its pages,
// each a cairo recording of one sheet whose user space is the sheet in points
// (1/72 inch, top-left origin). The display's print service prints it: as a
// PDF file (the headless printer) or as a document in a memory file that a
// print job sends.
//
// Printed text can be decrypted text, and printed pixels decrypted images:
// the pixel copies the document holds are cleared when it goes, and cairo's
// own copies of the drawing are released with the recordings, first.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class ZkMemoryFile;

// The forms a document is written in for a printer.
enum class ZgPrintFormat : int32_t { kPdf, kPostScript, kSvg };

// How a print job lays the pages on its sheets: whether a landscape page goes
// onto portrait paper turned (PostScript pages always are), and the scale.
struct ZgSheetLayout {
  bool turnLandscape = false;
  double scale = 1.0;
};

class ZgPrintDocument {
 public:
  explicit ZgPrintDocument(std::string name);
  ~ZgPrintDocument();
  ZgPrintDocument(const ZgPrintDocument&) = delete;
  ZgPrintDocument& operator=(const ZgPrintDocument&) = delete;

  const std::string& Name() const { return m_Name; }
  // The name as valid UTF-8 (a title for cairo and the print system), each
  // byte that starts no sequence taken as its Windows-1252 character.
  std::string Utf8Name() const;
  size_t PageCount() const { return m_Pages.size(); }
  // The sheet of a page, in points.
  double PageWidth(size_t page) const { return m_Pages[page].width; }
  double PageHeight(size_t page) const { return m_Pages[page].height; }

  // Writes the document as a PDF file at `path`, its name as the file's
  // title: into a new owner-only file in the same folder that replaces
  // whatever is at `path` only once it is complete and flushed. 0, or the
  // system's code of the failure (ERROR_DISK_FULL for a full disk,
  // ERROR_BAD_FILE_TYPE for a FIFO, a socket or a device at `path`,
  // ERROR_ACCESS_DENIED for a folder that may not be written, ...;
  // ERROR_GEN_FAILURE when it gave none); nothing is then left at `path` (an
  // older file there stays).
  DWORD WritePdf(const std::string& path) const;
  // The same, of the pages `order` names (a page may come more than once:
  // copies) in `format` laid out as `layout` says, as a printer that writes
  // files writes them (PDF or SVG: cairo assembles PostScript in a
  // temporary file in /tmp).
  DWORD WriteFile(const std::string& path, ZgPrintFormat format, const std::vector<size_t>& order,
                  const ZgSheetLayout& layout) const;
  // Writes the pages `order` names (a page may come more than once: copies)
  // as one document in `format` into `file`, made here and sealed when
  // complete, for a print job to send: nothing of it is written to a disk,
  // but for PostScript, which cairo assembles in an unnamed temporary file
  // in /tmp. 0, ERROR_NOT_ENOUGH_MEMORY or ERROR_GEN_FAILURE; on failure the
  // file is closed (cleared).
  DWORD WriteToMemory(ZgPrintFormat format, const std::vector<size_t>& order, const ZgSheetLayout& layout,
                      ZkMemoryFile& file) const;
  // Draws one page onto `cr`, whose user space is the page's sheet in points.
  void ReplayPage(size_t page, cairo_t* cr) const;

  // Recording. A new page of the given sheet (points); the context draws
  // onto it until EndPage, which keeps it.
  cairo_t* BeginPage(double width, double height);
  void EndPage();
  bool PageOpen() const { return m_Drawing != nullptr; }
  // Pixel memory a page draws from (through `surface`, made over it): kept
  // until the document goes, then cleared.
  void KeepPixels(std::unique_ptr<uint8_t[]> pixels, size_t bytes, cairo_surface_t* surface);

 private:
  struct Page {
    cairo_surface_t* recording = nullptr;
    double width = 0;
    double height = 0;
  };
  struct Pixels {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    cairo_surface_t* surface = nullptr;
  };

  std::string m_Name;
  std::vector<Page> m_Pages;
  std::vector<Pixels> m_Pixels;
  cairo_t* m_Drawing = nullptr;  // the open page's context
};
