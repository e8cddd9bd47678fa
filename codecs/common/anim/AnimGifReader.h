#pragma once
// The GIF reader of the animation loader: walks a loaded GIF87a or GIF89a
// file, decodes each image and composes it on a canvas that covers every
// image of the file, and hands the whole canvas to the frame callback with a
// mask of the pixels drawn so far (none while every pixel is). The canvas holds palette indices with one
// running palette into which every frame's colours are merged, and becomes
// 32-bit for the rest of the file at the first frame whose colours do not
// fit.

#include <cstdint>

#include "codecs/common/anim/AnimLoader.h"

// The reader entry: 0 without a report when the data does not begin with
// "GIF" or a callback answered 0; 0 after a report when the file cannot be
// decoded, or when its canvas buffers and the pictures made from them would
// pass the program's cap together ("The picture is too large to show");
// 0 after a refusal (AnimRefuseForm), before any image is decoded, when an
// image's LZW minimum code size is none of 1 to 8 ("GIF with LZW minimum
// code size 10 is not supported"); 1 when every image was delivered up to
// the trailer. Data that ends before
// the trailer ends after the images before it, with 0; an image whose
// codes end (or whose file ends) before its pixels do is delivered as far
// as its data went (the rest of its rectangle as it was), and the read
// ends there with 0 after the report "Compressed data ends before the image
// is complete". Pixels whose index lies beyond their image's colour table
// are left out as transparent ones are; the read goes on, and ends with 0
// after the report "Image data uses colours its colour table does not
// have". Disposal 2 clears the image's rectangle before the next one, and
// 3 puts back the picture that was under it; the reserved methods 4 to 7
// leave it, as 0 and 1 do. The mask goes to the frame callback only while
// some canvas pixel is undrawn (none drew it, or a disposal cleared it):
// without one, every pixel shows its colour. A graphic control
// block whose data is not the format's 4 bytes is passed over, and the
// image after it has no control.
int32_t animfromgif(const uint8_t* data, int32_t size, AnimStartCallback start, AnimFrameCallback frame,
                    void* userData);
