#include <algorithm>
#include <vector>

#include "image/core/ZcImage.h"
#include "image/core/ZcImageList.h"
#include "image/typed/ZcTypedImage.h"
#include "resources/skingen/SkinImages.h"
#include "resources/skingen/SkinLook.h"

namespace {

constexpr int32_t kGap = 4;
constexpr int32_t kSheetWidth = 1200;
constexpr int32_t kCheck = 4;

struct Cell {
  ZcPtr<ZcImage> picture;
  ZcPoint at;  // the picture's place inside its cell
  ZcPoint size;
  ZcPoint origin;  // the cell's place on the sheet
};

void Ground(ZcImage& sheet, const Cell& cell) {
  for (int32_t y = 0; y < cell.size.y; y += kCheck) {
    for (int32_t x = 0; x < cell.size.x; x += kCheck) {
      const bool dark = ((x + y) / kCheck) % 2 != 0;
      const ZcRect square(cell.origin.x + x, cell.origin.y + y,
                          cell.origin.x + std::min(x + kCheck, cell.size.x) - 1,
                          cell.origin.y + std::min(y + kCheck, cell.size.y) - 1);
      sheet.FillRectAliased(square, SkinRgba(dark ? SkinColour::kBorder : SkinColour::kHighlight), 1, 0, nullptr);
    }
  }
}

}  // namespace

ZcPtr<ZcImage> DrawSkinSheet() {
  std::vector<Cell> cells;
  int32_t x = kGap;
  int32_t y = kGap;
  for (const SkinImageSpec& spec : SkinImageTable()) {
    if (spec.format == SkinFormat::kJpeg) continue;
    ZcPtr<ZcStreamable> drawn = DrawSkinImage(spec);
    std::vector<Cell> row;
    if (auto* document = dynamic_cast<ZcImageList*>(drawn.Get())) {
      row.push_back({document->currentImage, {0, 0}, {spec.width, spec.height}, {}});
      for (const ZcPtr<ZcImageList>& layer : document->layers)
        row.push_back({layer->sourceImage, layer->position, {spec.width, spec.height}, {}});
    } else {
      row.push_back({ZcPtr<ZcImage>(dynamic_cast<ZcImage*>(drawn.Get())), {0, 0}, {spec.width, spec.height}, {}});
    }
    x = kGap;
    for (Cell& cell : row) {
      if (x > kGap && x + cell.size.x > kSheetWidth) {
        x = kGap;
        y += spec.height + kGap;
      }
      cell.origin = ZcPoint(x, y);
      x += cell.size.x + kGap;
      cells.push_back(cell);
    }
    y += spec.height + 2 * kGap;
  }
  ZcPtr<ZcImage> sheet = ZcMake<ZcTypedImage<ZcRgba32Pixel>>(kSheetWidth, y);
  sheet->FillRegion(SkinRgba(SkinColour::kBackground));
  for (const Cell& cell : cells) {
    Ground(*sheet, cell);
    if (!cell.picture) continue;
    const ZcPoint size = cell.picture->GetSizePoint();
    sheet->CompositeImage(cell.picture.Get(), ZcRect(0, 0, size.x - 1, size.y - 1),
                          ZcPoint(cell.origin.x + cell.at.x, cell.origin.y + cell.at.y), 1.0f, nullptr);
  }
  return sheet;
}
