#pragma once
// The sprite-area reader of the animation loader: an area header and a chain
// of sprites, each a raster image with an optional mask and palette, every
// sprite one whole frame. A sprite's display time is written into its name
// ("walkdelay25"). The records handed out point into the loaded file, whose
// rows are realigned in place so that each starts at bit 0.

#include <cstdint>

#include "codecs/common/anim/AnimLoader.h"

// The reader entry: 0 when the data is no sprite area, when a callback
// answered 0 or when a sprite's header points outside the data or holds no
// pixels (the sprites before it stay delivered); 1 when every sprite was
// delivered. Never sets the loader's error text.
int32_t fromsprite(uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame, void* userData);

// Whether the data opens with a sprite area's header: the one check
// fromsprite makes before it reads (and realigns) anything.
bool IsSpriteArea(const uint8_t* data, int32_t size);

// Shifts the rows of a mode-number sprite (and its mask) whose first used
// bit is not 0 so that every row starts at bit 0, and rewrites the header to
// match. The caller has checked the sprite's geometry against the data.
void spritealign(uint8_t* sprite);
