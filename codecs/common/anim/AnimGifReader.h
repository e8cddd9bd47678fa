#pragma once
// The GIF reader of the animation loader: walks a loaded GIF87a or GIF89a
// file, decodes each image and composes it on a canvas that covers every
// image of the file, and hands the whole canvas to the frame callback with a
// mask of the pixels drawn so far. The canvas holds palette indices with one
// running palette into which every frame's colours are merged, and becomes
// 32-bit for the rest of the file at the first frame whose colours do not
// fit.

#include <cstdint>

#include "codecs/common/anim/AnimLoader.h"

// The reader entry: 0 without a report when the data does not begin with
// "GIF" or a callback answered 0; 0 after a report when the file cannot be
// decoded; 1 when every image was delivered. A file that ends inside a block
// ends after the images before it, with 1.
int32_t animfromgif(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                    void* userData);
