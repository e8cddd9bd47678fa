#pragma once
// The PackBits decoder of TIFF strips (Compression 32773): header bytes 0 to
// 127 copy the next n + 1 bytes, -127 to -1 repeat the next byte 1 - n
// times, -128 is no operation.

#include <cstddef>
#include <cstdint>

#include "codecs/common/TiffInputBuffer.h"

// Expands the strip into `rows` rows of `rowBytes` bytes, row r starting at
// output + r × stride. Each row is coded on its own: a run that would pass
// the row's end is cut there, the strip is marked `codesDamaged`, and the next
// row starts with the next header. Rows the strip does not reach are left as
// they are; `written` counts the bytes stored. Fails only when the strip
// cannot be reached.
TiffStripResult TiffPackBitsDecode(const TiffStrip& strip, uint8_t* output, int32_t rows, size_t rowBytes,
                                   size_t stride);
