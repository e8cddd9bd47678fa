// The text print: the entry that readies the print settings and runs the
// dialog, and the job that prints a text line by line in a fixed-pitch font
// under a header of date, title and page number.
//
// The text can be decrypted text: the job's copies of its lines are cleared
// when let go, on every way out.

#include <algorithm>
#include <cstring>

#include "app/ZcApp.h"
#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcSecureZero.h"
#include "foundation/ZcValueEventData.h"
#include "platform/gdi/FontEngine.h"
#include "platform/kernel/SecureZero.h"
#include "platform/win32/Gdi32.h"
#include "print/ZcPrint.h"
#include "print/ZcPrintJob.h"

namespace {

HFONT MakeFont(LONG height, LONG weight) {
  LOGFONTA font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfCharSet = TURKISH_CHARSET;
  font.lfOutPrecision = OUT_STROKE_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // The face name with its terminating NUL.
  ZcString("Courier New").CopyTo(font.lfFaceName);
  return CreateFontIndirectA(&font);
}

SIZE Measure(HDC dc, const char* text, size_t count) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(count), &size);
  return size;
}

// One run of the text job: the page state and the drawing.
class TextPages {
 public:
  TextPages(ZcPrint& module, ZcPrintJob& job, const ZcString& title, bool withDate, bool withPageNumbers)
      : m_Job(job), m_Dc(job.Dc()), m_Title(title), m_WithDate(withDate), m_WithPageNumbers(withPageNumbers) {
    m_HeaderOn = withDate || !title.IsEmpty() || withPageNumbers;
    m_X0 = static_cast<int32_t>(module.MarginTopLeft.x * module.PrinterDpi.x);
    m_Y0 = static_cast<int32_t>(module.MarginTopLeft.y * module.PrinterDpi.y);
    m_Width = module.PageDots.x;
    m_Height = module.PageDots.y;
    m_DpiX = module.PrinterDpi.x;
    m_DpiY = module.PrinterDpi.y;
    m_BodyFont = MakeFont(-82, 500);
    m_HeaderFont = MakeFont(-55, 700);
    SelectObject(m_Dc, m_BodyFont);
    SetBkMode(m_Dc, OPAQUE);
    SetTextColor(m_Dc, 0);
    if (withDate) {
      ZcDateAndTime now;
      now.SetToNow();
      m_Date = now.GetText(true, false, true);
    }
    m_Y = m_Y0;
    if (m_HeaderOn) DrawHeader();
  }
  // The fonts go once the job has deleted its context.
  void DeleteFonts() {
    DeleteObject(m_BodyFont);
    DeleteObject(m_HeaderFont);
  }

  // One line of the text, tabs expanded: printed whole when it fits the
  // printable width, else in pieces, each broken after its last blank that
  // fits, or after its last character that fits.
  void PrintLine(const ZcString& line) {
    const char* text = line.Std().c_str();
    const size_t length = static_cast<size_t>(line.Length());
    const LONG room = (m_Width - 2 * m_X0) - m_X0;
    if (length == 0 || Measure(m_Dc, text, length).cx <= room) {
      PrintPiece(text, length);
      return;
    }
    size_t start = 0;
    while (start < length) {
      LONG used = 0;
      size_t fits = start;
      size_t afterBlank = start;
      const char* p = text + start;
      const char* end = text + length;
      while (p < end) {
        const char* character = p;
        ZgNextCodepoint(p, end);
        const LONG width = Measure(m_Dc, character, static_cast<size_t>(p - character)).cx;
        // A first character wider than the room goes on its own.
        if (used + width > room && fits > start) break;
        used += width;
        fits = static_cast<size_t>(p - text);
        if (*character == ' ') afterBlank = fits;
        if (used > room) break;
      }
      const size_t cut = fits == length || afterBlank == start ? fits : afterBlank;
      PrintPiece(text + start, cut - start);
      start = cut;
    }
  }

 private:
  void PrintPiece(const char* text, size_t count) {
    // An empty line is as high as a line of text.
    const LONG height = count == 0 ? Measure(m_Dc, "I", 1).cy : Measure(m_Dc, text, count).cy;
    m_Advance = std::max(m_Advance, height);
    if (static_cast<double>(m_Y) > static_cast<double>(m_Height - height - 2 * m_Y0) - 0.4 * m_DpiY) {
      m_Y = m_Y0;
      m_Job.ChangePage();
      if (m_HeaderOn) DrawHeader();
    }
    if (count > 0) TextOutA(m_Dc, m_X0, m_Y, text, static_cast<int>(count));
    m_Y += m_Advance;
  }

  void DrawHeader() {
    const HGDIOBJ kept = SelectObject(m_Dc, m_HeaderFont);
    LONG lastHeight = 0;
    if (m_WithDate) {
      lastHeight = Measure(m_Dc, m_Date.Std().c_str(), static_cast<size_t>(m_Date.Length())).cy;
      TextOutA(m_Dc, m_X0, m_Y0, m_Date.Std().c_str(), m_Date.Length());
    }
    if (!m_Title.IsEmpty()) {
      const SIZE size = Measure(m_Dc, m_Title.Std().c_str(), static_cast<size_t>(m_Title.Length()));
      TextOutA(m_Dc, (m_Width - 2 * m_X0) / 2 - size.cx / 2, m_Y0, m_Title.Std().c_str(), m_Title.Length());
      lastHeight = size.cy;
    }
    if (m_WithPageNumbers) {
      ZcString page("Page ");
      page.AppendInt(++m_PageCounter, 1, false, true);
      const SIZE size = Measure(m_Dc, page.Std().c_str(), static_cast<size_t>(page.Length()));
      const int32_t x = static_cast<int32_t>((m_Width - 2 * m_X0 - size.cx - 1) - 0.6 * m_DpiX);
      TextOutA(m_Dc, x, m_Y0, page.Std().c_str(), page.Length());
      lastHeight = size.cy;
    }
    m_Y = m_Y0 + lastHeight;
    SelectObject(m_Dc, kept);
  }

  ZcPrintJob& m_Job;
  HDC m_Dc;
  const ZcString& m_Title;
  bool m_WithDate;
  bool m_WithPageNumbers;
  bool m_HeaderOn = false;
  int32_t m_X0 = 0, m_Y0 = 0, m_Width = 0, m_Height = 0;
  double m_DpiX = 0, m_DpiY = 0;
  HFONT m_BodyFont = nullptr;
  HFONT m_HeaderFont = nullptr;
  ZcString m_Date;
  int32_t m_Y = 0;
  int32_t m_Advance = 0;
  int32_t m_PageCounter = 0;
};

}  // namespace

bool ZcPrint::PrintTextJob(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers,
                           int32_t tabWidth) {
  if (PrintBusy) return true;
  // The text job steps no progress: one step is its whole count. Named by
  // the file the text came from, as a picture's job is (the program's name
  // for a text of no file).
  ZcString documentName = title.IsEmpty() ? GetAppFileName() : title;
  documentName.Append(ZcString(" Text Print"));
  ZcPrintJob job(*this, documentName, 1);
  if (!job.Start()) return true;
  TextPages pages(*this, job, title, withDate, withPageNumbers);
  // The line, which may be decrypted text: cleared as it goes.
  ZkCleared<ZcString> line;
  uint32_t position = 0;
  while (text.ReadLine(line.Get(), position, false, false)) {
    line.Get().ExpandTabs(tabWidth);
    pages.PrintLine(line.Get());
  }
  const bool failed = job.Finish();
  pages.DeleteFonts();
  return failed;
}

bool ZcPrint::PrintText(const ZcString& text, const ZcString& title, bool withDate, bool withPageNumbers,
                        int32_t tabWidth, const ZcString& proposedFile, ZcString* printedTo) {
  // Held for the call: the dialog pumps messages.
  ZcPtr<ZcPrint> module = ThePrintModule();
  if (!module) return true;
  module->UpdatePrinterMetrics();

  module->ChooseFitToPage();
  module->ProposeOutputFile(proposedFile);

  const bool notPrinted = module->PrintTextWithDialog(text, false, title, withDate, withPageNumbers, tabWidth);
  PrintDialogShown() = true;
  if (printedTo != nullptr) *printedTo = notPrinted ? ZcString() : module->KeptOutputFile();
  return notPrinted;
}
