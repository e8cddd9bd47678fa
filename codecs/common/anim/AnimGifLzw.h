#pragma once
// The GIF LZW decoder: reads an image's data sub-blocks where they lie, one
// after the other, and decodes the variable-width codes into one palette
// index per byte. Its tables come from the loader's scratch buffer, which
// the GIF reader holds for a whole file, so no image allocates its own.

#include <cstdint>

// `data` is the image's minimum-code-size byte, `end` the end of the loaded
// file (no byte at or past it is read). Decodes at most `capacity` indices
// into `out`. The number of indices decoded: fewer than `capacity` when the
// codes end (with the end code or without) before the image is filled; -1
// after an error report: a minimum code size outside 1 to 11 or damaged
// codes give "Bad compressed data". Data of no bytes gives no index, and a
// `capacity` of 0 (an image of no pixels) reads no code: its codes all lie
// after its last pixel.
int32_t gifdecodeframe(const uint8_t* data, const uint8_t* end, uint8_t* out, int32_t capacity);

// Decodes `length` joined code bytes with initial code width `w0` (2 to 12)
// into at most `capacity` bytes of `out`: the number of bytes decoded, or
// -1 after an error report. Output cut at the capacity and a missing end
// code are warnings, written to the program's message log; codes after the
// last byte are not read, so damage there is output cut at the capacity.
int32_t lzwd(const uint8_t* stream, int32_t length, uint8_t* out, int32_t capacity, int32_t w0);
