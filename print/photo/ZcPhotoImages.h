#pragma once
// Pixel work of the photo print beside the image model's own: the two grey
// conversions of a printed or previewed picture, and the quarter-turned,
// stretched drawing of a picture turned to fit its cell. Every pixel goes
// through the image's pixel interface in the Rgba32 exchange form, so they
// serve every pixel type.

#include <cstdint>

#include "foundation/ZcRect.h"

class ZcImage;

// Every pixel becomes 255 - g in blue, green, red and alpha, g being the mean
// of its three colour bytes (truncated).
void ConvertToInvertedGray(ZcImage& image);
// Every pixel becomes g in its colour bytes; alpha stays.
void ConvertToGray(ZcImage& image);
// `sourceRect` of `source`, turned a quarter turn anticlockwise and stretched
// over `destinationRect`, composited over `destination`: the source's top row
// runs up the destination's left column, its right column along the top row.
// Mode 0 takes the source pixel the mapping falls on, any other mode samples
// the source there with that method. Only pixels inside the destination image
// are written (the mapping is the whole rectangle's); a destination one pixel
// wide or high takes the source's first row or column.
void CompositeTurnedScaled(ZcImage& source, ZcImage& destination, const ZcRect& sourceRect,
                           const ZcRect& destinationRect, uint8_t mode);
