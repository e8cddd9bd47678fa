#pragma once
// The image factory: the one place that turns a codec's description of an
// image (bits per pixel, pixel-type code, tiled or not, a palette) into a
// new image of the right class, and reports a failure to the user.

#include <cstdint>

#include "foundation/ZcString.h"
#include "image/core/ZcPalette.h"

class ZcImage;

// A new image (count 1, the caller's) or null. A failure has been shown as
// the alert "Image allocation failure" with the text of the image's
// validity check: a picture beyond the program's cap (for a tiled image its
// whole width x height x pixel size, though its tiles are made as it is
// painted), or a tiled image wider or taller than 262144 pixels (beyond what
// its tiles can hold). A class not available in this build, or a width or
// height below 1, is a failure too. At 4 and 8 bits a palette of no entries,
// or a grey ramp (`ZcPalette::IsGrayRamp`) whose entries are all opaque,
// gives a grey image (alpha for the code 'AlpB'); any other palette, a grey
// ramp with alpha among them, a palette image. A palette image takes the first
// min(count, 256) entries of `palette`; its other entries are cleared. A
// tiled image is made only for a picture that fills its 128 x 128 tiles
// well enough (its tiles no more than four times its pixels, or a megabyte
// more than them): a strip of a few rows or columns is made in one block.
ZcImage* CreateImageOfType(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t pixelType, bool tiled,
                           int32_t paletteCount, const ZcPalette* palette);

// The serial type name of the class the factory chooses, and that class's
// bits per pixel.
struct ZcImageClassChoice {
  const char* typeName;
  int32_t bitsPerPixel;
  bool indexed;
};
ZcImageClassChoice ChooseImageClass(int32_t bitsPerPixel, uint32_t pixelType, bool tiled, int32_t paletteCount,
                                    const ZcPalette* palette);
