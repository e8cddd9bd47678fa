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
// stride. White runs are 0 bits and black runs 1 bits under every
// PhotometricInterpretation, as the files' writers code them: a BlackIsZero
// page stores its light pixels as set bits, which the coder's black runs
// carry, and the placement shows set bits white there. A row is
// cleared before it is decoded; runs that pass the width are cut there, and
// mark the strip `codesDamaged` (its codes are damaged). A
// bit pattern that is no code, or the strip's end, before a row is full
// ends the decoding with a failure: that row keeps the runs it had (the
// rest of it white), the rows after it are left as they are, and `written`
// counts the whole rows only. Rows the strip does not reach are left as
// they are. Fails also when the strip cannot be reached.
TiffStripResult TiffModifiedHuffmanDecode(const TiffStrip& strip, uint8_t* output, int32_t rows, size_t stride,
                                          int32_t width);
