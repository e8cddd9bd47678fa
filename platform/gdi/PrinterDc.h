#pragma once
// Printer device contexts. One logical unit is one printer dot, and every
// printer prints at kZgPrinterDpi; logical (0, 0) is the corner of the
// printable area (the sheet less the printer's hard margins) and drawing is
// clipped to that area. The context prints one document at a time:
// StartDocA, then pages (StartPage ... EndPage) whose drawing is recorded as
// vectors through cairo (PrintDocument.h), then EndDoc, which hands the
// document over to the print service the context was made with and reports
// its answer; AbortDoc and DeleteDC discard it.
//
// On a page the context takes text (the font and text calls, with the same
// measuring as on the screen: glyphs stand at the layer's rounded advances,
// so a PDF made from the page has text that matches GetTextExtentPoint32A),
// solid rectangles (FillRect, FrameRect), and StretchBlt/BitBlt with SRCCOPY
// from a memory context's bitmap (the nearest source pixel; the fourth byte
// of a 32-bit pixel ignored; the source clipped to its bitmap). Drawing while no page is open draws nothing.
//
// A call on a context that is not a live printer context fails with
// ERROR_INVALID_HANDLE. A call out of order (a page with no document, the
// end of a page that is not open) has nothing to do and fails without a
// cause (last error 0), so a job whose document never started reports only
// the failure that stopped it.

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrintDocument.h"
#include "platform/win32/Gdi32.h"

class ZgSizedFont;
struct ZgPixels;

constexpr int kZgPrinterDpi = 600;

// The printer a context prints on.
struct ZgPrinterSetup {
  std::string printer;  // its name
  std::string output;   // where documents go; empty: the printer's own output
  SIZE sheet{0, 0};     // the sheet in dots, in the printing orientation
  RECT hardMargins{0, 0, 0, 0};  // the dots at each edge the printer cannot print on
};

// Hands a finished document over for printing on `printer` (its output
// `output`): 0, or the Win32 code of the failure (ERROR_DISK_FULL for a full
// disk, the system's code where the output file could not be written,
// ERROR_GEN_FAILURE for a failure without a cause).
using ZgPrintSubmit =
    std::function<DWORD(const ZgPrintDocument& document, const std::string& printer, const std::string& output)>;

// A printer context; null when the setup has no printable area.
HDC ZgCreatePrinterDC(const ZgPrinterSetup& setup, ZgPrintSubmit submit);
// True for a live printer context.
bool ZgIsPrinterDC(HDC dc);
// The file a printer context's documents go to (the open document's output,
// else its setup's), so that a failure can name it; empty for a printer's
// own output and for a handle that is no printer context. Sets no error.
std::string ZgPrinterOutput(HDC dc);

// The text and blit calls hand a printer context's drawing here. `origin` is
// the top-left of the text's cell in logical units, `width` its width.
BOOL ZgPrinterText(ZgDC& dc, ZgSizedFont& font, POINT origin, int32_t width, UINT options, const RECT* rect,
                   const char* text, UINT count, const INT* dx);
// FillRect and FrameRect hand a printer context's solid rectangles (logical
// units) here; with no page open they draw nothing.
void ZgPrinterFill(ZgDC& dc, const RECT& rect, COLORREF color);
BOOL ZgPrinterBlit(ZgDC& dc, int x, int y, int width, int height, const ZgPixels& source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, DWORD rop);

// ---------------------------------------------------------------------------
// For tests (zc_platform_testing wraps these).

enum class ZgPrinterCall : uint8_t { StartDoc, StartPage, EndPage, EndDoc, AbortDoc, TextOut, StretchBlt };

// One call on a printer context: the document's name for StartDoc, the text
// and its cell (logical units) for text, the destination for a blit. The
// text is cleared when the entry goes (it can be decrypted text).
struct ZgPrinterLogEntry {
  ZgPrinterCall call = ZgPrinterCall::StartDoc;
  RECT rect{0, 0, 0, 0};
  std::string text;

  ZgPrinterLogEntry() = default;
  ZgPrinterLogEntry(ZgPrinterCall c, const RECT& r, std::string t) : call(c), rect(r), text(std::move(t)) {}
  ZgPrinterLogEntry(const ZgPrinterLogEntry&) = default;
  ZgPrinterLogEntry(ZgPrinterLogEntry&&) noexcept = default;
  ZgPrinterLogEntry& operator=(const ZgPrinterLogEntry&) = default;
  ZgPrinterLogEntry& operator=(ZgPrinterLogEntry&&) noexcept = default;
  ~ZgPrinterLogEntry();
};

// Turns the call log on (emptied) or off (emptied, and nothing is kept).
void ZgSetPrinterLogging(bool on);
const std::vector<ZgPrinterLogEntry>& ZgPrinterLog();

// Asked at each StartDoc, StartPage, EndPage, EndDoc and blit of a printer
// context: true makes the call fail with `error` as the last error. A failed
// StartDoc, StartPage, EndPage or blit has done its work all the same (so a
// test sees what its caller does next); a failed EndDoc hands nothing over.
using ZgPrinterFault = std::function<bool(ZgPrinterCall call, DWORD& error)>;
// Installs `fault` (empty: none); returns the one installed before.
ZgPrinterFault ZgSetPrinterFault(ZgPrinterFault fault);
