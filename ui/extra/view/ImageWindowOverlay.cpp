// What the image window draws over every image it is about to show: a
// two-pixel frame around the image, the video safe-area marks that the
// settings switch on, and the overlay report that lets a subscriber draw
// too. Every mark is one pixel wide, set plainly and cut by the image.

#include <algorithm>

#include "app/ZcPrefAccess.h"
#include "app/ZcPrefs.h"
#include "foundation/ZcNumeric.h"
#include "ui/extra/view/ZcImageWindow.h"

namespace {

const ZcRgbaFloats kMidGrey(0.5f, 0.5f, 0.5f, 1.0f);
const ZcRgbaFloats kBlack(0.0f, 0.0f, 0.0f, 1.0f);
const ZcRgbaFloats kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const ZcRgbaFloats kLightGrey(0.8f, 0.8f, 0.8f, 1.0f);
constexpr int32_t kOverlayOutlineOnly = 0;
constexpr uint8_t kSetPixels = 0;

// The switches of the three marks, answered by whatever keeps the settings.
constexpr ZcID kActionSafeCode = ZcFourCC("SEas");
constexpr ZcID kTitleSafeCode = ZcFourCC("SEts");
constexpr ZcID kCentreMarkCode = ZcFourCC("SEcm");

// The safe areas of a 720 x 486 video frame, brought to the image's 4:3
// frame: action safe 648 x 438, title safe 575 x 390.
const ZcPoint kVideoFrame(720, 486);
const ZcPoint kActionSafe(648, 438);
const ZcPoint kTitleSafe(575, 390);

void Outline(ZcImage& image, const ZcRect& rect, const ZcRgbaFloats& colour) {
  image.FillRectAliased(rect, colour, kOverlayOutlineOnly, kSetPixels, nullptr);
}

void Line(ZcImage& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  image.DrawLineAliased(ZcPoint(x0, y0), ZcPoint(x1, y1), kMidGrey, 0, false, nullptr, 0);
}

// Ticks from the middle of each action-safe edge inward, one and a half
// times the gap to the title-safe frame long, and a centre cross.
void CentreMarks(ZcImage& image, const ZcRect& action, const ZcRect& title) {
  const int32_t cx = (action.left + action.right) / 2;
  const int32_t cy = (action.top + action.bottom) / 2;
  const int32_t gx = title.left - action.left;
  const int32_t gy = title.top - action.top;
  const int32_t h = TruncToInt32(std::min(0.5 * gy, 0.5 * gx));
  Line(image, action.left, cy, TruncToInt32(action.left + 1.5 * gx), cy);
  Line(image, action.right, cy, TruncToInt32(action.right - 1.5 * gx), cy);
  Line(image, cx, action.top, cx, TruncToInt32(action.top + 1.5 * gy));
  Line(image, cx, action.bottom, cx, TruncToInt32(action.bottom - 1.5 * gy));
  Line(image, cx, cy - h, cx, cy + h);
  Line(image, cx - h, cy, cx + h, cy);
}

}  // namespace

void ZcImageWindow::DrawOverlay(ZcImage* image) {
  if (image && m_ShowEdge.Value()) {
    // Around the rectangle placed for no image too.
    ZcRect frame = ImageRect();
    frame.Inflate(1);
    Outline(*image, frame, kMidGrey);
    frame.Inflate(1);
    Outline(*image, frame, kBlack);
  }
  // The marks' switches are settings: they are asked for only with the
  // preference store in place (its accessor loads it when it is not yet).
  if (image && m_ShowVideoMarks.Value() && DisplayImage() && GetPrefList()) DrawVideoMarks(*image);
  ReportMouse(kMouseOverlay, nullptr, false);
}

void ZcImageWindow::DrawVideoMarks(ZcImage& image) {
  bool actionSafe = false;
  bool titleSafe = false;
  bool centreMark = false;
  QueryBoolEvent(actionSafe, kActionSafeCode);
  QueryBoolEvent(titleSafe, kTitleSafeCode);
  QueryBoolEvent(centreMark, kCentreMarkCode);
  if (!actionSafe && !titleSafe && !centreMark) return;
  ZcRect frame = ImageRect();
  frame.MatchAspect(4.0, 3.0);
  ZcRect action = frame;
  action.ScaleAboutCentre(kVideoFrame, kActionSafe);
  ZcRect title = frame;
  title.ScaleAboutCentre(kVideoFrame, kTitleSafe);
  if (actionSafe) Outline(image, action, kWhite);
  if (titleSafe) Outline(image, title, kLightGrey);
  if (centreMark) CentreMarks(image, action, title);
}
