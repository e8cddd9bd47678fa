// The image requests and the two image jobs. 'PTsi' prints one picture, a
// file's or an image the sender holds, with its caption under it (job A);
// 'PTpa' prints a list of pictures, one a page (job B).

#include <algorithm>
#include <limits>

#include "foundation/ZcTextEventData.h"
#include "image/core/ZcImageEventData.h"
#include "image/core/ZcImageList.h"
#include "print/ZcPrint.h"
#include "print/ZcPrintBlocks.h"
#include "print/ZcPrintJob.h"

namespace {

constexpr int32_t kImageJobSteps = 5;
// The image jobs resample with the printer's own stretch and blend over
// white bilinearly.
constexpr uint8_t kImageJobSampling = 1;
// Kept free below the picture for its caption; the single-precision 0.3.
constexpr float kCaptionRoomInches = 0.3f;

// Toward zero, held to the int32 range (a NaN gives 0): the geometry comes
// from printer records a driver filled in.
int32_t ImageJobDots(double value) {
  if (!(value == value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// The page's area inside its margins, with room for a caption kept at the
// bottom; right and bottom are the page's extent less the margins.
ZcRect ImageJobPrintable(const ZcPrint& module) {
  const ZcDPoint2d dpi = module.PrinterDpi;
  return ZcRect(ImageJobDots(module.MarginTopLeft.x * dpi.x), ImageJobDots(module.MarginTopLeft.y * dpi.y),
                ImageJobDots(module.PageDots.x - module.MarginBottomRight.x * dpi.x),
                ImageJobDots(module.PageDots.y - (kCaptionRoomInches + module.MarginBottomRight.y) * dpi.y));
}

// Where the device context's origin lies on the page: the margins' corner.
ZcPoint ImageJobOffset(const ZcPrint& module) {
  return ZcPoint(ImageJobDots(module.MarginTopLeft.x * module.PrinterDpi.x),
                 ImageJobDots(module.MarginTopLeft.y * module.PrinterDpi.y));
}

// The caption of job A: the folder (with its separator) over the file name.
// No control character but the line feed goes in, so nothing is drawn as a
// box; without a folder it is the name alone.
ZcString ImageJobCaption(ZcPrintItem& item) {
  const ZcString name = item.GetFileName(true);
  const ZcString folder = item.GetFolder();
  if (folder.IsEmpty()) return name;
  const ZcClearedText& path = item.Path.Std();
  const size_t at = folder.Std().size();
  const char separator = at < path.size() && (path[at] == '/' || path[at] == '\\') ? path[at] : '/';
  return ZcString((folder.Std() + separator + '\n' + name.Std()).c_str());
}

}  // namespace

ZcPtr<ZcEventData> ZcPrint::ImageRequestCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  ZcPrintItem item;
  if (auto* path = ZcEventCast<ZcStringEventData>(payload)) {
    item.Path = path->text;
  } else if (auto* image = ZcEventCast<ZcImageEventData>(payload)) {
    item.Image = image->image;
  }
  PrintItems.clear();
  PrintItems.push_back(item);
  ChooseFitToPage();
  PrintSingleImage(false);
  ReleasePrintedImages();
  return ZcPtr<ZcEventData>();
}

ZcPtr<ZcEventData> ZcPrint::ImageListCase(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) {
  if (query) return ZcPtr<ZcEventData>();
  auto* request = ZcEventCast<ZcImageListEventData>(payload);
  if (request == nullptr || !request->list) return ZcPtr<ZcEventData>();
  PrintItems.clear();
  // Its layers in order; a list without layers is the one picture it holds.
  const ZcImageList& list = *request->list;
  if (list.layers.empty() && list.GetCurrentImage() != nullptr) {
    ZcPrintItem item;
    item.Image = ZcPtr<ZcImage>(list.GetCurrentImage());
    PrintItems.push_back(item);
  }
  for (const ZcPtr<ZcImageList>& layer : list.layers) {
    ZcPrintItem item;
    if (layer) item.Image = ZcPtr<ZcImage>(layer->GetCurrentImage());
    PrintItems.push_back(item);
  }
  ChooseFitToPage();
  PrintImagePage(PrintDialogShown());
  PrintDialogShown() = true;
  ReleasePrintedImages();
  return ZcPtr<ZcEventData>();
}

void ZcPrint::ReleasePrintedImages() {
  // A picture the sender held may be decrypted: once printed (or not), the
  // list keeps no reference to it, and the preview no miniature of it. A
  // file's picture is read again if needed.
  for (ZcPrintItem& item : PrintItems) item.Image.Reset();
  ReleasePageImage();
}

bool ZcPrint::PrintImageJobA() {
  if (PrintItems.empty() || PrintBusy) return true;
  ZcPrintJob job(*this, PrintDocumentName(PrintItems),
                 static_cast<int32_t>(std::min<size_t>(PrintItems.size() * kImageJobSteps, INT32_MAX)));
  if (!job.Start()) return true;
  const bool pageLandscape = PageDots.x > PageDots.y;
  // The list is read afresh after each step: a step pumps messages.
  for (size_t index = 0; index < PrintItems.size(); ++index) {
    ZcPrintItem& item = PrintItems[index];
    if (!item.Image) continue;
    const ZcPoint display = item.Image->GetDisplaySize();
    item.Turned = (display.x > display.y) != pageLandscape;
    // The layout's rectangle gives the proportions.
    ZcRect shape = item.PlacedRect;
    if (item.Turned) shape.Transpose();
    const ZcRect printable = ImageJobPrintable(*this);
    item.PlacedRect = shape;
    item.PlacedRect.FitCentred(shape, printable);
    item.PlacedRect.CentreOn(printable);
    const ZcPoint offset = ImageJobOffset(*this);
    PrintCaptionBlock(*this, job, ImageJobCaption(item), item.PlacedRect, offset);
    job.Step();
    if (index >= PrintItems.size()) break;
    ZcPrintItem& stepped = PrintItems[index];
    if (stepped.Image)
      PrintPictureBlock(*this, job, *stepped.Image, stepped.PlacedRect, offset, stepped.Turned, kImageJobSampling,
                        false);
    job.Step();
  }
  return job.Finish();
}

bool ZcPrint::PrintImageJobB() {
  if (PrintItems.empty() || PrintBusy) return true;
  ZcPrintJob job(*this, PrintDocumentName(PrintItems),
                 static_cast<int32_t>(std::min<size_t>(PrintItems.size() * kImageJobSteps, INT32_MAX)));
  if (!job.Start()) return true;
  bool first = true;
  for (size_t index = 0; index < PrintItems.size(); ++index) {
    ZcPrintItem& item = PrintItems[index];
    if (!item.Image) continue;
    if (!first) job.ChangePage();
    first = false;
    const ZcPoint display = item.Image->GetDisplaySize();
    const ZcRect shape(0, 0, display.x - 1, display.y - 1);
    item.PlacedRect = shape;
    item.Turned = false;
    const ZcRect printable = ImageJobPrintable(*this);
    item.PlacedRect.FitCentred(shape, printable);
    // Across only: the fit's vertical place stands, inside the margins.
    const int32_t top = item.PlacedRect.top;
    item.PlacedRect.CentreOn(printable);
    item.PlacedRect.MoveTo(ZcPoint(item.PlacedRect.left, top));
    const ZcPoint offset = ImageJobOffset(*this);
    job.Step();
    if (index >= PrintItems.size()) break;
    ZcPrintItem& stepped = PrintItems[index];
    if (stepped.Image)
      PrintPictureBlock(*this, job, *stepped.Image, stepped.PlacedRect, offset, false, kImageJobSampling, false);
    job.Step();
  }
  return job.Finish();
}
