#pragma once
// The offscreen image: a typed image of 24 or 32 bits whose pixel memory is
// a bitmap section selected into a memory device context.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "image/core/ZcImage.h"

// An Rgba32 (depth 32) or Rgb24 (depth 24) image over a new section. When
// the section cannot be made (the "Note" box has said why) the image has
// memory of its own and no context. Any other depth gives no image.
ZcPtr<ZcImage> CreateOffscreenImage(int32_t width, int32_t height, int32_t depth);
