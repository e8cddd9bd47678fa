#pragma once
// Reading and writing a Targa image: the work behind ZcCodecTga's Read and
// Write.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"

class ZcImage;
class ZcProgressMgr;
class ZcStream;

// The image of a true-colour file (types 2, 10) at 8 (grey levels), 15, 16,
// 24 or 32 bits, an 8-bit grey file (types 3, 11), or an 8-bit colour-mapped
// file (types 1, 9) through its map (as grey levels when it has none); null
// when the header gives no image, after an alert for a layout the reader
// does not decode, or for an image its data could not fill a quarter of
// ("Image allocation failure"). Short data leaves the rest of the image
// zero, and so does a pixel value the colour map does not reach (left out);
// `complete`, when given, tells whether the data filled every row and
// every value was the map's.
ZcPtr<ZcImage> ReadTgaImage(ZcStream& stream, bool tiled, ZcProgressMgr* progress, bool* complete = nullptr);

// A run-length file of `image` with its postage stamp, extension area and
// footer. False when the image cannot be stored (a side of 0 or above 65535;
// nothing is written then), the stream failed, or the user cancelled (the
// file is still written whole).
bool WriteTgaImage(ZcStream& stream, ZcImage& image, ZcProgressMgr* progress);

struct TgaStampSize {
  int32_t width;
  int32_t height;
};
// The postage stamp of a width x height image at the given resolutions: 42
// pixels on the physically longer side, 4 to 42 on each. When either
// resolution is not a finite number above 0, the pixels count as square.
TgaStampSize TgaStampSizeFor(int32_t width, int32_t height, float xRes, float yRes);
