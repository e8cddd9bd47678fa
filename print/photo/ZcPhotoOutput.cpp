// The output of a photo run: the placed copies drawn into the preview or
// sent to the printer, and the preview handed on.

#include "foundation/ZcEventQue.h"
#include "foundation/ZcFourCC.h"
#include "image/core/ZcImageEventData.h"
#include "print/ZcPrint.h"
#include "print/ZcPrintBlocks.h"
#include "print/photo/ZcPhotoImages.h"
#include "print/photo/ZcPhotoJob.h"
#include "print/photo/ZcPreviewCaptions.h"

namespace {

constexpr ZcID kPreviewImageCode = ZcFourCC("PRim");
// The caption's top row lies this far below the picture's bottom row.
constexpr int32_t kPreviewCaptionGap = 2;

}  // namespace

void ZcPhotoJob::Output() {
  if (!m_Run.print && m_Run.labels) {
    m_Module.PreviewCaptions().StartRun(CaptionFace(), CaptionHeight(m_Module.PrinterDpi.x, m_Run.previewScale.x));
  }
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
  if (m_Run.print) {
    PrintCaptionBlock(m_Module, *m_Document, label, entry.PlacedRect, ZcPoint(0, 0));
    if (m_Document->Failed()) m_Run.stopped = true;
    return;
  }
  ZcPreviewCaptions& captions = m_Module.PreviewCaptions();
  const ZcPreviewCaptions::Caption& caption = captions.Find(label);
  const ZcRect& box = entry.PageImageRect;
  captions.Draw(*m_Module.PageImage, label, caption,
                ZcDPoint2d(CaptionLeft(box, caption.width), box.bottom + kPreviewCaptionGap));
}

void ZcPhotoJob::Picture(ZcPrintItem& entry) {
  if (!entry.Image) return;
  ZcImage& picture = *entry.Image;
  if (m_Run.print) {
    // The printable area's corner is the device context's origin.
    PrintPictureBlock(m_Module, *m_Document, picture, entry.PlacedRect, ZcPoint(0, 0), entry.Turned, m_Run.sampling,
                      m_Run.grey);
    if (m_Document->Failed()) m_Run.stopped = true;
    return;
  }
  ZcImage& preview = *m_Module.PageImage;
  // Both write only inside the preview, keeping the mapping onto the whole box.
  if (entry.Turned) {
    CompositeTurnedScaled(picture, preview, picture.GetBounds(), entry.PageImageRect, m_Run.sampling);
  } else {
    preview.BlendRect(&picture, picture.GetBounds(), entry.PageImageRect, 1.0f, m_Run.sampling, nullptr);
  }
  if (m_Run.grey) ConvertToGray(preview);
}

void ZcPhotoJob::DeliverPreview() {
  ZcPtr<ZcEventData> payload = ZcPtr<ZcEventData>::Adopt(new ZcImageEventData(m_Module.PageImage));
  ZcEventQue::Get()->Send(kPreviewImageCode, m_Module.AsRecipient(), payload, false);
  payload.Reset();
  m_Module.UpdatePageInfo();
}
