#pragma once
// Helpers of the image writers whose formats keep no transparency.

#include "foundation/ZcReferenceCounted.h"

class ZcImage;

// A copy of `image` (same class, size and resolution) composited over
// opaque white, so that transparent areas come out white; the image itself
// is left as it is. Null when the copy cannot be made (after the image
// classes' "Image allocation failure" alert).
ZcPtr<ZcImage> CopyOverWhite(ZcImage& image);
