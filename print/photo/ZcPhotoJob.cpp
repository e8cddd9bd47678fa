#include "print/photo/ZcPhotoJob.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ZcPrefAccess.h"
#include "image/core/ZcNamedColors.h"
#include "image/typed/ZcOffscreenImage.h"
#include "print/ZcPrint.h"
#include "print/photo/ZcPhotoFlow.h"

namespace {

// The square the page preview is fitted into, 267 pixels a side.
constexpr ZcRect kPreviewBox{10, 10, 276, 276};
constexpr ZcRgbaFloats kPaperWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr int32_t kStepsPerPhoto = 5;
// Sizes below this are taken as unset: 4 x 3 in the print unit instead.
constexpr double kSmallestSize = 0.01;
constexpr double kUnsetWidth = 4.0;
constexpr double kUnsetHeight = 3.0;
// A label line needs an eighth of an inch below its photo.
constexpr double kLabelGapInches = 0.125;
// Two cells that miss fitting by this much are squeezed to fit.
constexpr double kSqueeze = 1.08;
// As many copies as a print dialog offers. Every copy holds the picture,
// and a count from a settings file can be anything.
constexpr int32_t kMostCopies = 999;

// Toward zero, held to the int32 range (a NaN gives 0): the geometry comes
// from printer records a driver filled in.
int32_t TruncatePlace(double value) {
  if (!(value == value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

bool Landscape(double width, double height) { return width > height; }

// The copies setting, or the default of one when it is out of range.
int32_t HeldCopies(int32_t asked) { return asked >= 1 && asked <= kMostCopies ? asked : 1; }

// A gap of `dots` held within the printable extent either way (a gap as
// long as the area already leaves room for nothing beside a photo); 0 for
// a gap that is no number.
double HeldGap(double dots, int32_t extent) {
  if (std::isnan(dots)) return 0.0;
  const double most = std::max(extent, 0);
  return std::clamp(dots, -most, most);
}

}  // namespace

ZcPhotoJob::ZcPhotoJob(ZcPrint& module, ZcPhotoRun& run, bool print) : m_Module(module), m_Run(run) {
  const int32_t runs = m_Run.runs + 1;
  m_Run = ZcPhotoRun();
  m_Run.runs = runs;
  m_Run.print = print;
  // Held for the whole run: a print run's progress steps pump messages, and
  // a layout or a job started meanwhile would take its page and context.
  m_Module.PrintBusy = true;
}

ZcPhotoJob::~ZcPhotoJob() {
  m_Document.reset();
  m_Module.PrintBusy = false;
}

double ZcPhotoJob::InchesPerUnit(int32_t units) {
  if (units == 1) return 0.03937007874015748;
  if (units == 2) return 0.3937007874015748;
  return 1.0;
}

bool ZcPhotoJob::Run() {
  m_Run.labels = ObtainBoolPref(ZcString("PtLabel"));
  m_Run.copies = HeldCopies(ObtainIntPref(ZcString("PtCopies")));
  if (!PageGeometry()) {
    m_Run.stopped = true;
    return Finish();
  }
  // The report's length counts the photos asked for, before a count of 0
  // stands for the whole list.
  m_RequestedCount = m_Module.PrintCount;
  if (!m_Run.print) PreviewBackground();
  const int32_t listed = static_cast<int32_t>(std::min<size_t>(m_Module.PrintItems.size(), INT32_MAX));
  if (m_Module.PrintCount == 0) m_Module.PrintCount = listed;
  // A list replaced by a shorter one keeps the longer one's count.
  m_Run.itemCount = std::max(std::min(m_Module.PrintCount, listed), 0);
  PhotoCell();
  Separation();
  Sampling();
  if (m_Run.print && !StartDocument()) return Finish();
  Switches();
  Pass();
  Output();
  if (!m_Run.print) DeliverPreview();
  return Finish();
}

bool ZcPhotoJob::PageGeometry() {
  const ZcDPoint2d dpi = m_Module.PrinterDpi;
  const ZcPoint dots = m_Module.PageDots;
  // Right and bottom are the page's extent less the margin, not its last dot.
  m_Run.printableRect = ZcRect(TruncatePlace(m_Module.MarginTopLeft.x * dpi.x), TruncatePlace(m_Module.MarginTopLeft.y * dpi.y),
                               TruncatePlace(dots.x - m_Module.MarginBottomRight.x * dpi.x),
                               TruncatePlace(dots.y - m_Module.MarginBottomRight.y * dpi.y));
  m_Run.printableSize = m_Run.printableRect.Size();
  if (dots.x <= 0 || dots.y <= 0) return false;
  m_Module.PageRect.FitCentred(ZcRect(0, 0, dots.x - 1, dots.y - 1), kPreviewBox);
  const int32_t width = m_Module.PageRect.Width();
  const int32_t height = m_Module.PageRect.Height();
  // A page hundreds of times wider than high has no preview row.
  if (width < 1 || height < 1) return false;
  m_Run.previewScale = ZcDPoint2d(static_cast<double>(width) / dots.x, static_cast<double>(height) / dots.y);

  ZcPtr<ZcImage>& preview = m_Module.PageImage;
  if (!preview || preview->GetSizePoint() != ZcPoint(width, height)) {
    ZcPtr<ZcImage> made = CreateOffscreenImage(width, height, 32);
    if (!made) return false;
    preview = made;
  }
  ZcString why;
  // Without pixel memory (its alert has been shown) there is nothing to draw on.
  if (!preview->CheckValid(why)) return false;
  preview->SetResolution(static_cast<float>(dpi.x), static_cast<float>(dpi.y));
  m_Run.previewPrintableRect = m_Run.printableRect.ScaledCopy(m_Run.previewScale);
  return true;
}

void ZcPhotoJob::PreviewBackground() {
  ZcImage& preview = *m_Module.PageImage;
  preview.FillRegion(kPaperWhite);
  // An outline: the printable area's edges, where they fall on the preview.
  preview.FillRectAliased(m_Run.previewPrintableRect, ColorGray80, false, 0, nullptr);
}

ZcDPoint2d ZcPhotoJob::FitCell(ZcDPoint2d cell, const ZcPoint& printable, int32_t photos) {
  const double shorter = std::min(cell.x, cell.y);
  const double longer = std::max(cell.x, cell.y);
  const int32_t areaShort = std::min(printable.x, printable.y);
  const int32_t half = areaShort / 2;
  const bool areaLandscape = printable.x > printable.y;
  // Where two cells cannot lie side by side across the area's short side but
  // one fits across it either way, the cell lies across it.
  const bool across = shorter > half && longer < areaShort;
  const bool wanted = across ? !areaLandscape : areaLandscape;
  if (Landscape(cell.x, cell.y) != wanted) cell.SwapXY();

  if (printable.x < cell.x) cell.x = printable.x;
  if (printable.y < cell.y) cell.y = printable.y;

  if (photos >= 3) {
    if (printable.y < 2.0 * cell.y && kSqueeze * printable.y >= 2.0 * cell.y) cell.y = printable.y / 2;
    if (printable.x < 2.0 * cell.x && kSqueeze * printable.x >= 2.0 * cell.x) cell.x = printable.x / 2;
  }
  return cell;
}

void ZcPhotoJob::PhotoCell() {
  // Width first: a missing one is created before the height.
  ZcDPoint2d size;
  size.x = ObtainFloatPref(ZcString("PtSizeX"));
  size.y = ObtainFloatPref(ZcString("PtSizeY"));
  // A size that is no number is unset too; one too large is cut to the
  // printable area by the fit.
  if (!(size.x >= kSmallestSize)) size.x = kUnsetWidth;
  if (!(size.y >= kSmallestSize)) size.y = kUnsetHeight;
  const double inches = InchesPerUnit(FindIntPref(ZcString("PtUnits")));
  size.x *= inches;
  size.y *= inches;
  m_Run.photoSize = size;
  const int64_t photos = int64_t{m_Module.PrintCount} * m_Run.copies;
  m_Run.cellSize = FitCell(size.TimesEach(m_Module.PrinterDpi), m_Run.printableSize,
                           static_cast<int32_t>(std::min<int64_t>(photos, INT32_MAX)));
}

void ZcPhotoJob::Separation() {
  // A length in the print unit, like the photo size.
  const double inches = ObtainFloatPref(ZcString("PtSep")) * InchesPerUnit(FindIntPref(ZcString("PtUnits")));
  const ZcDPoint2d dpi = m_Module.PrinterDpi;
  m_Run.separation = ZcDPoint2d(HeldGap(inches * dpi.x, m_Run.printableSize.x),
                                HeldGap(inches * dpi.y, m_Run.printableSize.y));
  if (m_Run.labels) m_Run.separation.y = std::max(m_Run.separation.y, kLabelGapInches * dpi.y);
}

void ZcPhotoJob::Sampling() {
  const int32_t quality = ObtainIntPref(ZcString("PtInterp"));
  m_Run.sampling = 0;
  // The preview is always drawn pixel for pixel.
  if (!m_Run.print) return;
  if (quality >= 1 && quality <= 3) m_Run.sampling = static_cast<uint8_t>(quality);
  if (quality == 4) m_Run.sampling = 7;
}

bool ZcPhotoJob::StartDocument() {
  const int64_t steps = int64_t{m_RequestedCount} * m_Run.copies * kStepsPerPhoto;
  m_Document = std::make_unique<ZcPrintJob>(m_Module, PrintDocumentName(m_Module.PrintItems),
                                            static_cast<int32_t>(std::clamp<int64_t>(steps, 0, INT32_MAX)));
  if (!m_Document->Start()) {
    m_Document.reset();
    m_Run.stopped = true;
    return false;
  }
  // A document or first page that did not start stops the run before its
  // first photo; the finish still runs.
  if (m_Document->Failed()) m_Run.stopped = true;
  return true;
}

void ZcPhotoJob::Switches() {
  m_Run.grey = FindIntPref(ZcString("PtColor")) != 0;
  m_Run.rotate = ObtainBoolPref(ZcString("PtRotate"));
  m_Run.turn = ObtainBoolPref(ZcString("PtTurn"));
  m_Run.withExtension = ObtainBoolPref(ZcString("PtExtn"));
  m_Run.centre = ObtainBoolPref(ZcString("PtCenter"));
}

void ZcPhotoJob::Step() {
  if (!m_Document) return;
  m_Document->Step();
  ++m_Run.stepNumber;
  if (m_Document->Failed()) m_Run.stopped = true;
}

void ZcPhotoJob::Pass() {
  m_Run.stepNumber = 0;
  m_Module.PageCount = 1;
  ZcPhotoFlow flow(m_Run.printableSize, m_Run.separation, m_Run.rotate);
  std::vector<ZcPrintItem>& items = m_Module.PrintItems;
  for (int32_t index = 0; index < m_Run.itemCount && static_cast<size_t>(index) < items.size() && !m_Run.stopped;
       ++index) {
    for (int32_t copy = 0; copy < m_Run.copies && !m_Run.stopped; ++copy) {
      // The steps pump messages, and an image request may replace the list
      // meanwhile: the entry is looked up again after each, within the list.
      Step();
      if (static_cast<size_t>(index) >= items.size()) break;
      if (!items[index].Image) items[index].LoadImage();
      Step();
      if (static_cast<size_t>(index) >= items.size()) break;
      Place(items[index], flow);
    }
  }
  if (!m_Run.stopped && m_Run.centre)
    ZcPrint::CenterPageItems(m_Module.PageCount, m_Placed, m_Run.printableSize.x, m_Run.printableSize.y);
}

void ZcPhotoJob::Place(ZcPrintItem& item, ZcPhotoFlow& flow) {
  if (!item.Image) return;
  const ZcPoint display = item.Image->GetDisplaySize();
  // A picture of no width or height has nothing to fit.
  if (display.x <= 0 || display.y <= 0) return;
  item.Turned = false;
  ZcPoint fit = FitPhotoCopy(display, m_Run.cellSize, m_Run.rotate, m_Run.turn, item.Turned);
  ZcRect placed;
  if (!flow.PlaceOnPage(fit, item.Turned, placed)) {
    // The finished page is centred before the copy that opens the next one.
    if (m_Run.centre)
      ZcPrint::CenterPageItems(m_Module.PageCount, m_Placed, m_Run.printableSize.x, m_Run.printableSize.y);
    ++m_Module.PageCount;
    placed = flow.PlaceOnNewPage(fit);
  }
  flow.Record(placed);
  item.PlacedRect = placed;
  item.Page = m_Module.PageCount;
  item.PageImageRect = placed.ScaledCopy(m_Run.previewScale);
  item.PageImageRect.Offset(ZcPoint(m_Run.previewPrintableRect.left, m_Run.previewPrintableRect.top));
  m_Placed.push_back(item);
}

bool ZcPhotoJob::Finish() {
  if (m_Document) {
    // The last page, then the document ended (aborted after a failure or a
    // cancel), the context deleted and the report ended.
    if (m_Document->Finish()) m_Run.stopped = true;
    m_Document.reset();
  }
  // The copies hold the pictures, which may be decrypted: none is kept
  // beyond the run, nor, once printed, the preview's miniatures of them.
  std::vector<ZcPrintItem>().swap(m_Placed);
  if (m_Run.print) m_Module.ReleasePageImage();
  return m_Run.stopped;
}

bool ZcPrint::CenterPageItems(int32_t page, std::vector<ZcPrintItem>& items, int32_t width, int32_t height) {
  ZcRect used(0, 0, -1, -1);
  for (const ZcPrintItem& item : items) {
    if (item.Page == page) used.Union(item.PlacedRect);
  }
  if (used.IsEmpty()) return false;
  const ZcPoint offset(static_cast<int32_t>((int64_t{width} - used.left - used.right) / 2),
                       static_cast<int32_t>((int64_t{height} - used.top - used.bottom) / 2));
  for (ZcPrintItem& item : items) {
    if (item.Page == page) item.PlacedRect.Offset(offset);
  }
  return false;
}

bool ZcPrint::LayoutAndPrintPhotos(bool print, bool /*secondFlag*/) {
  // Nothing while the size cases hold the layout, nor inside a running job.
  if (LayoutSuspended || PrintBusy) return false;
  ZcPhotoJob job(*this, m_PhotoRun, print);
  return job.Run();
}
