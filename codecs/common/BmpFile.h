#pragma once
// The bitmap file format behind ZcCodecBmp: its headers, palette and pixel
// block read into a new image, and an image written as an uncompressed
// 24- or 32-bit file.

#include "codecs/common/BmpPixelDecoding.h"
#include "foundation/ZcReferenceCounted.h"

class ZcImage;
class ZcStream;

// The image of the bitmap file at the stream's start, or null when the file
// gives none: a size the reader refuses (shown as "Image allocation failure")
// or memory that is not there. `complete`, when given, tells whether the
// file held all the pixel data its header gives (a cut file's image keeps
// the rows it held) and every pixel's index named an entry of its colour
// table (a pixel whose index does not is left out). The stream is left
// little-endian.
ZcPtr<ZcImage> ReadBmpImage(ZcStream& stream, bool tiled, bool* complete = nullptr);

// Writes `image` from the stream's position on; true when every byte was
// written, false when the stream reported a failed write or no row buffer
// could be had (nothing is written then). The stream is left little-endian.
bool WriteBmpImage(ZcStream& stream, ZcImage& image, BmpWritePath path = BmpWritePath::kAllowRows);
