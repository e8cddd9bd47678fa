/*
 * Lays out labelled pictures on one sheet and draws them, and turns the skin's pictures that are
 * not JPEG into cells for such a sheet. DrawSkinSheet works in two passes because the sheet's
 * height is known only once the last row is placed: the first measures labels and stores a
 * position for each cell, the second paints ground, picture and label there. Both passes set label
 * text with the same face and height, so the measured extent matches what is drawn.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "text/ZcRichText.h"
#include "resources/skingen/SkinImages.h"
#include "resources/skingen/SkinLook.h"

namespace {

constexpr int32_t kGap = 4;
constexpr int32_t kSheetWidth = 1200;
constexpr int32_t kCheck = 4;
constexpr int32_t kLabelHeight = 11;
const char* const kLabelFace = "Arial";

void Ground(ZcImage& sheet, const ZcPoint& origin, const ZcPoint& size) {
  for (int32_t y = 0; y < size.y; y += kCheck) {
    for (int32_t x = 0; x < size.x; x += kCheck) {
      const bool dark = ((x + y) / kCheck) % 2 != 0;
      // The rectangle's right and bottom are the last pixels covered, hence the - 1. The std::min
      // calls cut the last squares: at size.x 10 the square at x 8 covers columns 8 and 9.
      const ZcRect square(origin.x + x, origin.y + y, origin.x + std::min(x + kCheck, size.x) - 1,
                          origin.y + std::min(y + kCheck, size.y) - 1);
      sheet.FillRectAliased(square, SkinRgba(dark ? SkinColour::kBorder : SkinColour::kHighlight), 1, 0, nullptr);
    }
  }
}

// A cell as placed on the sheet: its label's text and extent, and where the
// cell starts.
struct Placed {
  // Points into the caller's vector, which must stay unchanged until the drawing pass ends.
  const SkinSheetCell* cell;
  ZcPoint label;
  ZcPoint origin;
};

ZcPoint LabelSize(ZcRichText& text, const std::string& label) {
  text.SetText(ZcString(label), ZcString(kLabelFace), kLabelHeight, SkinRgba(SkinColour::kText));
  const ZcDPoint2d extent = text.Measure(1.0, 1.0);
  return ZcPoint(static_cast<int32_t>(std::ceil(extent.x)), static_cast<int32_t>(std::ceil(extent.y)));
}

}  // namespace

ZcPtr<ZcImage> DrawSkinSheet(const std::vector<SkinSheetCell>& cells) {
  ZcRichText text;
  std::vector<Placed> placed;
  int32_t x = kGap;
  int32_t y = kGap;
  int32_t rowHeight = 0;
  for (const SkinSheetCell& cell : cells) {
    const ZcPoint label = cell.label.empty() ? ZcPoint(0, 0) : LabelSize(text, cell.label);
    const int32_t width = std::max(cell.size.x, label.x);
    const int32_t height = cell.size.y + label.y;
    // The x > kGap test lets a cell wider than the sheet stay on an empty row instead of wrapping
    // again. A cell of width 200 at x 1000 ends at 1200 and still fits.
    const bool wraps = x > kGap && x + width > kSheetWidth;
    if ((cell.newRow && !placed.empty()) || wraps) {
      // A row of height 30 at y 4 puts the next one at 42 for a newRow cell and at 38 for a plain
      // wrap.
      y += rowHeight + (cell.newRow ? 2 * kGap : kGap);
      x = kGap;
      rowHeight = 0;
    }
    placed.push_back({&cell, label, ZcPoint(x, y)});
    x += width + kGap;
    rowHeight = std::max(rowHeight, height);
  }
  // Closes the last row; with no cells this gives a height of 8.
  y += rowHeight + kGap;

  ZcPtr<ZcImage> sheet = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(kSheetWidth, y);
  sheet->FillRegion(SkinRgba(SkinColour::kBackground));
  for (const Placed& p : placed) {
    const SkinSheetCell& cell = *p.cell;
    Ground(*sheet, p.origin, cell.size);
    if (cell.picture) {
      const ZcPoint size = cell.picture->GetSizePoint();
      sheet->CompositeImage(cell.picture.Get(), ZcRect(0, 0, size.x - 1, size.y - 1),
                            ZcPoint(p.origin.x + cell.at.x, p.origin.y + cell.at.y), 1.0f, nullptr);
    }
    if (cell.label.empty()) continue;
    text.SetText(ZcString(cell.label), ZcString(kLabelFace), kLabelHeight, SkinRgba(SkinColour::kText));
    text.Draw(*sheet, ZcDPoint2d(p.origin.x, p.origin.y + cell.size.y), ZcDPoint2d(1.0, 1.0), false, nullptr, 0.0,
              nullptr, 1.0, 0, INT32_MAX);
  }
  return sheet;
}

std::vector<SkinSheetCell> CarriedPictureCells() {
  std::vector<SkinSheetCell> cells;
  for (const SkinImageSpec& spec : SkinImageTable()) {
    if (spec.format == SkinFormat::kJpeg) continue;
    const ZcPoint size(spec.width, spec.height);
    ZcPtr<ZcStreamable> drawn = DrawSkinImage(spec);
    if (auto* document = dynamic_cast<ZcImageList*>(drawn.Get())) {
      // The whole picture opens the row, and its layers follow, numbered from 1 and each shifted
      // to its position in a cell of full size.
      cells.push_back({spec.name, document->currentImage, size, {0, 0}, true});
      int32_t number = 1;
      for (const ZcPtr<ZcImageList>& layer : document->layers)
        cells.push_back({std::to_string(number++), layer->sourceImage, size, layer->position, false});
    } else {
      cells.push_back({spec.name, ZcPtr<ZcImage>(dynamic_cast<ZcImage*>(drawn.Get())), size, {0, 0}, true});
    }
  }
  return cells;
}
