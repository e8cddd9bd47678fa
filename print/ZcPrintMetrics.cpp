// The print module's printer geometry: the metrics read from the kept device
// mode and the page-setup dialog, and the page-information texts.

#include <cstdio>
#include <utility>

#include "app/ZcNumberPrefs.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "platform/gdi/PaperSizes.h"
#include "platform/mfc/PrintDialogs.h"
#include "platform/win32/Kernel32.h"
#include "print/ZcPrint.h"

namespace {

// 1 / 25.4, so 210 mm comes to about 8.27 inches.
constexpr double kInchesPerMillimetre = 0.03937007874015748;
constexpr double kInchesPerMetre = 39.37007874015748;
// Stands in when the device mode gives no positive dots-per-inch value and does not ask for medium
// quality.
constexpr double kDefaultDpi = 300.0;
constexpr double kMediumDpi = 600.0;

// The metrics' own query of the default printer: minimum margins, nothing
// shown.
constexpr DWORD kDefaultQueryFlags = PSD_MINMARGINS | PSD_RETURNDEFAULT;

// Page setup reports margins in one of two integer units. One inch arrives as 1000 in thousandths,
// or as 2540 in hundredths of a millimetre: 2540 / 100000 is 0.0254 m, times 39.37 is 1 inch.
double MarginInches(LONG value, bool thousandthsOfInches) {
  if (thousandthsOfInches) return value * 0.001;
  return value / 100000.0 * kInchesPerMetre;  // hundredths of a millimetre
}

// Whole dots of a length at a resolution, toward zero.
int32_t Dots(double inches, double dpi) { return static_cast<int32_t>(inches * dpi); }

// The print unit: the value of PtUnits when it is an integer setting, else
// inches. Nothing is created.
int32_t PrintUnits() {
  // A missing store, a missing key and a key held by another preference class all read as 0,
  // inches.
  ZcPrefs* prefs = GetPrefList().Get();
  if (prefs == nullptr) return 0;
  auto* units = ZcPrefCast<ZcIntPref>(prefs->FindPref(ZcString("PtUnits")));
  return units ? units->Value() : 0;
}

// `format` must consume exactly two doubles; a text beyond 95 characters is cut, not overrun.
ZcString Format(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return ZcString(text);
}

}  // namespace

// The order matters: the resolution comes first because the dot counts are computed from it,
// explicit paper lengths then override the named paper, and orientation is applied last to the
// finished dots. Margins are refreshed even when there is no usable device mode.
void ZcPrint::UpdatePrinterMetrics() {
  // The default printer, asked once: its blocks become the choice while none
  // is kept.
  if (PageSetupDialog == nullptr) {
    PageSetupDialog = new CPageSetupDialog(kDefaultQueryFlags, nullptr);
    PAGESETUPDLGA& psd = PageSetupDialog->m_psd;
    // PSD_RETURNDEFAULT requires both handles to be null on entry, otherwise the call fails.
    psd.hDevMode = nullptr;
    psd.hDevNames = nullptr;
    psd.Flags |= PSD_RETURNDEFAULT;
    PageSetupDialog->DoModal();
    // The dialog object is kept, and with this flag still set a later run would return defaults
    // without showing anything.
    psd.Flags &= ~PSD_RETURNDEFAULT;
    if (DevMode == nullptr) {
      // From here the module's fields and the dialog's structure name the same global blocks, so
      // freeing them through one leaves the other dangling.
      DevMode = psd.hDevMode;
      DevNames = psd.hDevNames;
    } else {
      // A kept choice stays; the query's blocks would be lost at the
      // dialog's next run.
      if (psd.hDevMode != nullptr) GlobalFree(psd.hDevMode);
      if (psd.hDevNames != nullptr) GlobalFree(psd.hDevNames);
      psd.hDevMode = nullptr;
      psd.hDevNames = nullptr;
    }
  }

  RECT margins{}, least{};
  PageSetupDialog->GetMargins(&margins, &least);
  const DWORD flags = PageSetupDialog->m_psd.Flags;
  // All four edges come from one rectangle; only the left minimum is tested for being set.
  const RECT& m = ((flags & PSD_MINMARGINS) || least.left != 0) ? least : margins;
  const bool thousandths = (flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
  MarginTopLeft = ZcDPoint2d(MarginInches(m.left, thousandths), MarginInches(m.top, thousandths));
  MarginBottomRight = ZcDPoint2d(MarginInches(m.right, thousandths), MarginInches(m.bottom, thousandths));

  // Without a device mode (no printer) the page keeps what it had.
  if (DevMode == nullptr || GlobalSize(DevMode) < sizeof(DEVMODEA)) return;
  // The size check above makes this cast readable to its full length. Past the null check there
  // must be no return before GlobalUnlock.
  const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(DevMode));
  if (mode == nullptr) return;
  const DWORD fields = mode->dmFields;

  PrinterDpi = ZcDPoint2d(kDefaultDpi, kDefaultDpi);
  // A positive quality is a resolution in dots per inch, while negative values are the DMRES_
  // grades. A vertical resolution given separately replaces only y, so 600 with 1200 gives 600 x
  // 1200.
  if (mode->dmPrintQuality > 0) {
    PrinterDpi = ZcDPoint2d(mode->dmPrintQuality, mode->dmPrintQuality);
  } else if (mode->dmPrintQuality == DMRES_MEDIUM) {
    PrinterDpi = ZcDPoint2d(kMediumDpi, kMediumDpi);
  }
  if ((fields & DM_YRESOLUTION) && mode->dmYResolution > 0) PrinterDpi.y = mode->dmYResolution;

  if ((fields & DM_PAPERSIZE) && mode->dmPaperSize > 0) {
    ZgPaper paper;
    if (ZgPaperSize(mode->dmPaperSize, paper)) {
      const double factor = paper.millimetres ? kInchesPerMillimetre : 1.0;
      PageInches = ZcDPoint2d(paper.width * factor, paper.height * factor);
    }
    // A4 at 300 dpi gives 2480 x 3507 dots. For a paper code not in the table, the inches already
    // held are used with the new resolution.
    PageDots = ZcPoint(Dots(PageInches.x, PrinterDpi.x), Dots(PageInches.y, PrinterDpi.y));
  }
  if ((fields & DM_PAPERWIDTH) && mode->dmPaperWidth > 0) {
    // The device mode counts in tenths of a millimetre: 2100 * 39.37 * 0.0001 is 8.27 inches.
    PageInches.x = mode->dmPaperWidth * kInchesPerMetre * 0.0001;
    PageDots.x = Dots(PageInches.x, PrinterDpi.x);
  }
  if ((fields & DM_PAPERLENGTH) && mode->dmPaperLength > 0) {
    PageInches.y = mode->dmPaperLength * kInchesPerMetre * 0.0001;
    PageDots.y = Dots(PageInches.y, PrinterDpi.y);
  }
  // Swapped only while taller than wide, so dots kept from an earlier landscape call are not
  // turned back. PageInches keeps its unswapped order.
  if ((fields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE && PageDots.y > PageDots.x)
    std::swap(PageDots.x, PageDots.y);
  GlobalUnlock(DevMode);
}

ZcString ZcPrint::PageSizeText() const {
  return Format("Page size: %4.2f x %4.2f \"", PageDots.x / PrinterDpi.x, PageDots.y / PrinterDpi.y);
}

ZcString ZcPrint::PrintableSizeText() const {
  const double width = PageDots.x / PrinterDpi.x - MarginTopLeft.x - MarginBottomRight.x;
  const double height = PageDots.y / PrinterDpi.y - MarginTopLeft.y - MarginBottomRight.y;
  return Format("Printable size: %4.2f x %4.2f \"", width, height);
}

void ZcPrint::UpdatePageInfo() {
  const int32_t units = PrintUnits();
  double width = PageDots.x / PrinterDpi.x;
  double height = PageDots.y / PrinterDpi.y;
  double printableWidth = width - MarginTopLeft.x - MarginBottomRight.x;
  double printableHeight = height - MarginTopLeft.y - MarginBottomRight.y;
  const int32_t dpi = static_cast<int32_t>(PrinterDpi.x);
  char resolution[64];
  ZcString pageText, printableText;
  if (units == 0) {
    pageText = PageSizeText();
    printableText = PrintableSizeText();
    std::snprintf(resolution, sizeof resolution, "%3d DPI", dpi);
  } else {
    // Any unit other than 0 and 1 is shown in centimetres.
    const bool millimetres = units == 1;
    const double scale = millimetres ? 25.4 : 2.54;
    width *= scale;
    height *= scale;
    printableWidth *= scale;
    printableHeight *= scale;
    // Rounded with 0.49, not 0.5: 89 dots per inch are 3 dots per millimetre.
    const double perUnit = PrinterDpi.x * (millimetres ? kInchesPerMillimetre : 0.39370078740157477) + 0.49;
    if (millimetres) {
      pageText = Format("Page size: %4.1f x %4.1f mm", width, height);
      printableText = Format("Printable size: %4.1f x %4.1f mm", printableWidth, printableHeight);
      // At 300 dpi, 11.81 + 0.49 is cut to 12 d/mm.
      std::snprintf(resolution, sizeof resolution, "%3d dpi   (%2d d/mm)", dpi, static_cast<int32_t>(perUnit));
    } else {
      pageText = Format("Page size: %4.2f x %4.2f cm", width, height);
      printableText = Format("Printable size: %4.2f x %4.2f cm", printableWidth, printableHeight);
      std::snprintf(resolution, sizeof resolution, "%3d dpi   (%2d d/cm)", dpi, static_cast<int32_t>(perUnit));
    }
  }
  char pages[32], label[32];
  std::snprintf(pages, sizeof pages, PageCount > 1 ? "%d Pages" : "%d Page", PageCount);
  std::snprintf(label, sizeof label, "of %d", PageCount);

  ZcEventQue* table = ZcEventQue::Get();
  if (table == nullptr) return;
  const std::pair<ZcID, ZcString> texts[] = {
      {ZcFourCC("PTnt"), pageText},        {ZcFourCC("PTn2"), printableText}, {kResolutionText, ZcString(resolution)},
      {kPageCountText, ZcString(pages)}, {kCountLabel, ZcString(label)},
  };
  // Sent with the module as sender, each text in its own payload.
  for (const auto& [code, text] : texts) table->Send(code, AsRecipient(), ZcMake<ZcStringEventData>(text));
}
