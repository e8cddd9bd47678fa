#pragma once
// The modified Huffman decoder of TIFF strips (Compression 2): the
// one-dimensional run-length codes of CCITT Group 3 fax (ITU-T T.4), each row
// a white run first, then black and white runs in turn, rows starting on a
// byte boundary, no end-of-line codes.

#include <cstddef>
#include <cstdint>

#include "codecs/common/TiffInputBuffer.h"

// Expands the strip into `rows` bilevel rows of `width` pixels, eight pixels
// a byte from the most significant bit, row r starting at output + r ×
// stride. The bits hold the values PhotometricInterpretation names: black is
// 1 under 0 (white is zero), white is 1 under any other value. A row is
// cleared before it is decoded; runs that pass the width are cut there; a
// bit pattern that is no code ends the row, the rest of it white. Rows the
// strip does not reach are left as they are. Fails only when the strip
// cannot be reached.
TiffStripResult TiffModifiedHuffmanDecode(const TiffStrip& strip, uint8_t* output, int32_t rows, size_t stride,
                                          int32_t width, uint16_t photometric);
