/*
 * Draws captions and pictures into offscreen images, then copies them to the job's device context
 * with StretchBlt. Both print functions keep one order: size the block, make it, check that it has
 * pixels, fill it white, draw, and hand the copy's result to the job. A block without pixels ends
 * the call before anything reaches the printer. Captions share the module's ScratchImage from call
 * to call, while a picture's block lives for one call. The job must have been started, since its
 * Dc is the target.
 */
#include "print/ZcPrintBlocks.h"

#include <algorithm>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcShellServices.h"
#include "image/core/ZcImage.h"
#include "image/core/ZcNamedColors.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/Gdi32.h"
#include "print/ZcPrint.h"
#include "print/ZcPrintJob.h"
#include "print/photo/ZcPhotoImages.h"
#include "text/ZcRichText.h"

namespace {

constexpr ZcID kCaptionFace = ZcFourCC("DFnt");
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

// For these modes the block takes the placed size, so the drawing into it does the resampling; for
// others StretchBlt scales the picture's own pixels.
bool BlocksResample(uint8_t sampling) { return sampling == 2 || sampling == 3 || sampling == 7; }

// An image made for the printer that has pixels to draw on (one refused its
// memory has shown its own note).
bool BlocksHavePixels(const ZcPtr<ZcImage>& image) {
  ZcString why;
  return image && image->CheckValid(why);
}

}  // namespace

int32_t CaptionHeight(double dpi, double scale) {
  // At 600 dpi and scale 1 this gives 50; at 96 dpi and scale 0.1 the 0.8 is raised to 1, where
  // truncation would leave 0.
  return static_cast<int32_t>(std::max(1.0, dpi * kCaptionInches * scale));
}

int32_t CaptionLeft(const ZcRect& box, float width) {
  // A box from 100 to 300 and a width of 50 give (200 - 50) * 0.5 + 100 = 175; a width of 260
  // gives 70.
  return static_cast<int32_t>((static_cast<double>(box.right) - box.left - width) * 0.5 + box.left);
}

ZcString CaptionFace() { return LookupMessageText(kCaptionFace, ZcString()); }

ZcDPoint2d SetCaptionText(ZcRichText& text, const ZcString& label, int32_t height) {
  text.SetText(label, CaptionFace(), height, ColorBlack);
  const ZcDPoint2d extent = text.Measure(1.0, 1.0);
  return ZcDPoint2d(static_cast<float>(extent.x), static_cast<float>(extent.y));
}

void PrintCaptionBlock(ZcPrint& module, ZcPrintJob& job, const ZcString& label, const ZcRect& box,
                       const ZcPoint& offset) {
  ZcRichText text;
  const ZcDPoint2d extent = SetCaptionText(text, label, CaptionHeight(module.PrinterDpi.x, 1.0));
  const float width = static_cast<float>(extent.x);
  const float height = static_cast<float>(extent.y);
  const ZcPoint place(CaptionLeft(box, width), box.bottom + kCaptionGap);
  const float margins = 2.0f * kCaptionMargin;
  // A reference to the module's own pointer, so an image made or dropped here is made or dropped
  // for later captions too.
  ZcPtr<ZcImage>& scratch = module.ScratchImage;
  // Kept from caption to caption (and job to job) while it is large enough.
  if (!scratch || scratch->GetSizePoint().x < margins + width || scratch->GetSizePoint().y < margins + height) {
    scratch.Reset();
    scratch = CreateOffscreenImage(static_cast<int32_t>(margins + width), static_cast<int32_t>(margins + height), 32);
  }
  if (!BlocksHavePixels(scratch)) {
    // Let go so that the next caption tries to make a new image instead of meeting this unusable
    // one.
    scratch.Reset();
    job.BlockFailed();
    return;
  }
  // The image may still hold the previous caption, so it is filled before each drawing.
  scratch->FillRegion(kCaptionGround);
  text.Draw(*scratch, ZcDPoint2d(kCaptionMargin, kCaptionMargin), ZcDPoint2d(1.0, 1.0), false, nullptr, 0.0, nullptr,
            1.0, 0, INT32_MAX);
  // Just this caption's part is copied, as the kept image may be larger.
  const int32_t blockWidth = static_cast<int32_t>(margins + width);
  const int32_t blockHeight = static_cast<int32_t>(margins + height);
  // Starting a margin up and left puts the text itself at `place`. The margin exceeds the gap, so
  // the white also covers the picture's lowest rows, from box.bottom - 14 down: a caption has to
  // go out before its picture, as in PrintImageJobA.
  job.CheckBlit(StretchBlt(job.Dc(), place.x - kCaptionMargin - offset.x, place.y - kCaptionMargin - offset.y,
                           blockWidth, blockHeight, scratch->GetOffscreenDc(), 0, 0, blockWidth, blockHeight, SRCCOPY));
}

ZcPoint PrintBlockSize(const ZcPoint& picture, const ZcRect& placed, uint8_t sampling, double dpi) {
  if (!BlocksResample(sampling)) return picture;
  ZcPoint size = placed.Size();
  if (dpi > kBlockDpiLimit) {
    // At 600 dpi the factor is 0.5, so a placed size of 2400 by 3000 gives a block of 1200 by
    // 1500, which StretchBlt enlarges again.
    const double factor = kBlockDpi / dpi;
    // A copy a dot wide still gets a pixel.
    size.x = std::max(static_cast<int32_t>(size.x * factor), 1);
    size.y = std::max(static_cast<int32_t>(size.y * factor), 1);
  }
  return size;
}

void PrintPictureBlock(ZcPrint& module, ZcPrintJob& job, ZcImage& picture, const ZcRect& placed,
                       const ZcPoint& offset, bool turned, uint8_t sampling, bool grey) {
  const ZcPoint size = PrintBlockSize(picture.GetSizePoint(), placed, sampling, module.PrinterDpi.x);
  ZcPtr<ZcImage> block = CreateOffscreenImage(size.x, size.y, grey ? 32 : 24);
  if (!BlocksHavePixels(block)) {
    job.BlockFailed();
    return;
  }
  block->FillRegion(kBlockGround);
  // Right and bottom are the last column and row, hence the - 1: a block of 640 by 480 is 0, 0,
  // 639, 479.
  const ZcRect whole(0, 0, size.x - 1, size.y - 1);
  if (turned) {
    CompositeTurnedScaled(picture, *block, picture.GetBounds(), whole, sampling);
  } else {
    block->BlendRect(&picture, picture.GetBounds(), whole, 1.0f, sampling, nullptr);
  }
  // The paper shows the grey the preview shows.
  if (grey) ConvertToGray(*block);
  block->ClearAlpha();
  job.CheckBlit(StretchBlt(job.Dc(), placed.left - offset.x, placed.top - offset.y, placed.Width(), placed.Height(),
                           block->GetOffscreenDc(), 0, 0, size.x, size.y, SRCCOPY));
}
