#pragma once
// What one run of the photo layout worked with: the settings it read and the
// page geometry it derived from them and from the printer. The module keeps
// the record of its last run for anyone who wants to see how the page was
// laid out; lengths are printer dots unless said otherwise.

#include <cstdint>
#include <vector>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcPoint.h"
#include "foundation/ZcRect.h"

struct ZcPhotoRun {
  // How many runs got past the entry guards, this one included.
  int32_t runs = 0;
  bool print = false;
  bool labels = false;
  int32_t copies = 1;
  // The printable area, from the page's top-left corner, right and bottom
  // inclusive, and its width and height.
  ZcRect printableRect;
  ZcPoint printableSize;
  // Preview pixels per printer dot, and the printable area in the preview.
  ZcDPoint2d previewScale;
  ZcRect previewPrintableRect;
  // How many entries of the print list are laid out.
  int32_t itemCount = 0;
  // One photo's size in inches, and the cell it is fitted into.
  ZcDPoint2d photoSize;
  ZcDPoint2d cellSize;
  // The gap between photos, across and down.
  ZcDPoint2d separation;
  // The resampling of the printed photos (0 nearest, 1 bilinear, 2, 3 and 7
  // cubic); always 0 for the preview.
  uint8_t sampling = 0;
  bool grey = false;
  bool rotate = false;
  bool turn = false;
  bool withExtension = false;
  bool centre = false;
  // The number of the next progress step (print runs).
  int32_t stepNumber = 0;
  // Where each placed copy went, in placement order: its rectangle on its
  // page (centred where the centre setting says), in the preview image, its
  // page and whether it is drawn turned.
  struct Placement {
    ZcRect placed;
    ZcRect preview;
    int32_t page = 0;
    bool turned = false;
  };
  std::vector<Placement> placements;
  // The run's result: a printer failure or a cancel.
  bool stopped = false;
};
