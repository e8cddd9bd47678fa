#pragma once
// Helpers of the image writers: the picture in bytes that a writer of 8-bit
// samples writes, and the picture laid over white that a format keeping no
// transparency holds.

#include "foundation/ZcReferenceCounted.h"

class ZcImage;

// The picture a writer of 8-bit samples writes: the image itself, unless it
// holds 16-bit samples of grey or colour (ZcPixelsInBytes); then its twin
// in bytes, a new picture of the same kind (grey or colour, with alpha or
// without: 16-bit inks become their colour) and the same size, resolution
// and texts, each sample narrowed to its nearest byte. A writer takes it
// first, so that what it chooses (components, alpha, palette, bits) and
// what it writes come from what the picture is, never from the width of its
// samples: a 16-bit picture is written as its twin in bytes is. Null when
// the twin cannot be made (after the image classes' "Image allocation
// failure" alert).
ZcPtr<ZcImage> PictureInBytes(ZcImage& image);

// A copy of `image` (same class, size and resolution, tiled or not)
// composited over opaque white, so that transparent areas come out white;
// the image itself is left as it is. Null when the copy cannot be made
// (after the image classes' "Image allocation failure" alert).
ZcPtr<ZcImage> CopyOverWhite(ZcImage& image);

// The picture as a file that keeps no transparency holds it: when some of
// it is transparent, its copy over white (CopyOverWhite), whatever its
// samples; inks, palette pictures and alpha masks (inks over inks replace
// them, indices and a mask are no colours) are laid over white in colour
// instead. Else the image itself. Null when the copy cannot be made.
ZcPtr<ZcImage> PictureOverWhite(ZcImage& image);
