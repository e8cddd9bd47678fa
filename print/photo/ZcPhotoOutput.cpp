// The output of a photo run: the placed copies drawn into the preview or
// sent to the printer, and the end of the run.

#include <algorithm>
#include <cmath>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImageEventData.h"
#include "image/core/ZcNamedColors.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/Gdi32.h"
#include "print/ZcPrint.h"
#include "print/photo/ZcPhotoImages.h"
#include "print/photo/ZcPhotoJob.h"
#include "print/text/ZcRichText.h"

namespace {

constexpr ZcID kCaptionFace = ZcFourCC("DFnt");
constexpr ZcID kPreviewImageCode = ZcFourCC("PRim");
// A caption's letters are a twelfth of an inch high.
constexpr double kCaptionInches = 0.08333333333333333;
// The caption's top row lies this far below the picture's bottom row.
constexpr int32_t kCaptionGap = 2;
// White around a printed caption's text, on each side.
constexpr int32_t kCaptionMargin = 16;
constexpr ZcRgbaFloats kCaptionGround{1.0f, 1.0f, 1.0f, 0.0f};
constexpr ZcRgbaFloats kBlockGround{1.0f, 1.0f, 1.0f, 1.0f};
// Above this the resampled block is made at the equivalent of 300 dpi.
constexpr double kBlockDpiLimit = 450.0;
constexpr double kBlockDpi = 300.0;

bool PhotoOutputResamples(uint8_t sampling) { return sampling == 2 || sampling == 3 || sampling == 7; }

// An image made for the printer that has pixels to draw on (one refused
// its memory has shown its own note).
bool PhotoOutputHasPixels(const ZcPtr<ZcImage>& image) {
  ZcString why;
  return image && image->CheckValid(why);
}

// The text drawn unscaled and unturned with its cell's top-left at `origin`.
void PhotoOutputDrawText(ZcRichText& text, ZcImage& target, const ZcDPoint2d& origin) {
  text.Draw(target, origin, ZcDPoint2d(1.0, 1.0), false, nullptr, 0.0, nullptr, 1.0, 0, INT32_MAX);
}

}  // namespace

int32_t ZcPhotoJob::CaptionHeight(double dpi, double scale) {
  return static_cast<int32_t>(std::max(1.0, dpi * kCaptionInches * scale));
}

int32_t ZcPhotoJob::CaptionLeft(const ZcRect& box, float width) {
  return static_cast<int32_t>((static_cast<double>(box.right) - box.left - width) * 0.5 + box.left);
}

ZcPoint ZcPhotoJob::BlockSize(const ZcPoint& picture, const ZcRect& placed, uint8_t sampling, double dpi) {
  if (!PhotoOutputResamples(sampling)) return picture;
  ZcPoint size = placed.Size();
  if (dpi > kBlockDpiLimit) {
    const double factor = kBlockDpi / dpi;
    // A copy a dot wide still gets a pixel.
    size.x = std::max(static_cast<int32_t>(size.x * factor), 1);
    size.y = std::max(static_cast<int32_t>(size.y * factor), 1);
  }
  return size;
}

void ZcPhotoJob::Output() {
  bool pastPage = false;
  for (size_t index = 0; index < m_Placed.size() && !pastPage && !m_Run.stopped; ++index) {
    ZcPrintItem& entry = m_Placed[index];
    // Centring may have moved the copy since it was placed.
    entry.PageImageRect = entry.PlacedRect.ScaledCopy(m_Run.previewScale)
                              .OffsetCopy(ZcPoint(m_Run.previewPrintableRect.left, m_Run.previewPrintableRect.top));
    if (!m_Run.print) {
      if (entry.Page > m_Module.CurrentPage) pastPage = true;
      if (entry.Page != m_Module.CurrentPage) continue;
    } else if (index > 0 && entry.Page != m_Placed[index - 1].Page) {
      m_Document->ChangePage();
    }
    // A failure or a cancel lets the copy in hand finish; the next one is
    // not begun.
    if (m_Run.labels) Caption(entry);
    Step();
    Picture(entry);
    Step();
  }
  for (const ZcPrintItem& item : m_Placed) {
    m_Run.placements.push_back(ZcPhotoRun::Placement{item.PlacedRect, item.PageImageRect, item.Page, item.Turned});
  }
}

void ZcPhotoJob::Caption(ZcPrintItem& entry) {
  const ZcString label = entry.GetFileName(m_Run.withExtension);
  const int32_t height = CaptionHeight(m_Module.PrinterDpi.x, m_Run.print ? 1.0 : m_Run.previewScale.x);
  ZcRichText text;
  text.SetText(label, LookupMessageText(kCaptionFace, ZcString()), height, ColorBlack);
  const ZcDPoint2d extent = text.Measure(1.0, 1.0);
  const float width = static_cast<float>(extent.x);
  const float tall = static_cast<float>(extent.y);
  const ZcRect& box = m_Run.print ? entry.PlacedRect : entry.PageImageRect;
  const ZcPoint place(CaptionLeft(box, width), box.bottom + kCaptionGap);
  if (m_Run.print) {
    PrintCaption(text, place, width, tall);
  } else {
    PhotoOutputDrawText(text, *m_Module.PageImage, ZcDPoint2d(place.x, place.y));
  }
}

void ZcPhotoJob::PrintCaption(ZcRichText& text, const ZcPoint& place, float width, float height) {
  const float margins = 2.0f * kCaptionMargin;
  ZcPtr<ZcImage>& scratch = m_Module.ScratchImage;
  // Kept from caption to caption (and job to job) while it is large enough.
  if (!scratch || scratch->GetSizePoint().x < margins + width || scratch->GetSizePoint().y < margins + height) {
    scratch.Reset();
    scratch = CreateOffscreenImage(static_cast<int32_t>(margins + width), static_cast<int32_t>(margins + height), 32);
  }
  if (!PhotoOutputHasPixels(scratch)) {
    scratch.Reset();
    m_Document->BlockFailed();
    m_Run.stopped = true;
    return;
  }
  scratch->FillRegion(kCaptionGround);
  PhotoOutputDrawText(text, *scratch, ZcDPoint2d(kCaptionMargin, kCaptionMargin));
  const int32_t blockWidth = static_cast<int32_t>(margins + width);
  const int32_t blockHeight = static_cast<int32_t>(margins + height);
  m_Document->CheckBlit(StretchBlt(m_Document->Dc(), place.x - kCaptionMargin, place.y - kCaptionMargin, blockWidth,
                                   blockHeight, scratch->GetOffscreenDc(), 0, 0, blockWidth, blockHeight, SRCCOPY));
  if (m_Document->Failed()) m_Run.stopped = true;
}

void ZcPhotoJob::Picture(ZcPrintItem& entry) {
  if (!entry.Image) return;
  if (m_Run.print) {
    PrintPicture(entry);
    return;
  }
  ZcImage& preview = *m_Module.PageImage;
  ZcImage& picture = *entry.Image;
  const ZcRect source = picture.GetBounds();
  // Both write only inside the preview, keeping the mapping onto the whole box.
  if (entry.Turned) {
    CompositeTurnedScaled(picture, preview, source, entry.PageImageRect, m_Run.sampling);
  } else {
    preview.BlendRect(&picture, source, entry.PageImageRect, 1.0f, m_Run.sampling, nullptr);
  }
  if (m_Run.grey) ConvertToGray(preview);
}

void ZcPhotoJob::PrintPicture(ZcPrintItem& entry) {
  ZcImage& picture = *entry.Image;
  const ZcRect& placed = entry.PlacedRect;
  const ZcPoint size = BlockSize(picture.GetSizePoint(), placed, m_Run.sampling, m_Module.PrinterDpi.x);
  const int32_t width = size.x;
  const int32_t height = size.y;
  // The block may hold a decrypted picture: its pixels are cleared when it
  // goes, at the end of this copy.
  ZcPtr<ZcImage> block = CreateOffscreenImage(width, height, m_Run.grey ? 32 : 24);
  if (!PhotoOutputHasPixels(block)) {
    m_Document->BlockFailed();
    m_Run.stopped = true;
    return;
  }
  block->FillRegion(kBlockGround);
  const ZcRect source = picture.GetBounds();
  const ZcRect whole(0, 0, width - 1, height - 1);
  if (entry.Turned) {
    CompositeTurnedScaled(picture, *block, source, whole, m_Run.sampling);
  } else {
    block->BlendRect(&picture, source, whole, 1.0f, m_Run.sampling, nullptr);
  }
  // The paper shows the grey the preview shows.
  if (m_Run.grey) ConvertToGray(*block);
  block->ClearAlpha();
  m_Document->CheckBlit(StretchBlt(m_Document->Dc(), placed.left, placed.top, placed.Width(), placed.Height(),
                                   block->GetOffscreenDc(), 0, 0, width, height, SRCCOPY));
  if (m_Document->Failed()) m_Run.stopped = true;
}

void ZcPhotoJob::DeliverPreview() {
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(m_Module.PageImage));
  ZcEventQue::Get()->Send(kPreviewImageCode, m_Module.AsRecipient(), payload, false);
  payload.Reset();
  m_Module.UpdatePageInfo();
}
