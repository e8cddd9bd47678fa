#pragma once
// The TIFF writer behind ZcCodecTiff::Write: one image as a file with one
// image directory. Images of up to 8 bits a channel go out as 8-bit samples
// in LZW strips of a little over 8,000 bytes (one row when a row is longer),
// deeper images as 16-bit samples, uncompressed, in one strip. The layout
// (grey, RGB or CMYK, with an alpha sample or not) follows the image's pixel
// type, channels, palette and alpha flag.

#include <cstdint>

#include "image/core/ZcRgba32Pixel.h"

class ZcImage;
class ZcStream;

// The 8-bit inks of a colour: C, M, Y the inverted channels, K the least of
// them, and C, M, Y then rescaled to what is left above K; black is all
// 255.
void TiffCmykFromRgba(const ZcRgba32Pixel& colour, uint8_t inks[4]);

// Writes `image` from the start of the stream, in the machine's byte order,
// which the stream keeps. With `whiteMatte` a colour image with alpha, of
// 8 or 16 bits a sample, is laid onto opaque white first (the caller's image
// is not changed); grey and inks keep their alpha, a palette's is left out.
// True for a whole file; false when the image has no pixels, when the file
// would pass 4 GB or memory is short (nothing written then), or when the
// stream reported a failed write.
bool WriteTiffImage(ZcStream& stream, ZcImage& image, bool whiteMatte);
