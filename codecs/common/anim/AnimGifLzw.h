#pragma once
// The GIF LZW decoder: joins an image's data sub-blocks and decodes the
// variable-width codes into one palette index per byte. Its tables come
// from the loader's scratch buffer, which the GIF reader holds for a whole
// file, so no image allocates its own.

#include <cstdint>

// `data` is the image's minimum-code-size byte, `end` the end of the loaded
// file (no byte at or past it is read). Decodes at most `capacity` indices
// into `out`. 1 when decoded (warnings included), 0 after an error report:
// a minimum code size outside 1 to 11 or damaged codes give "Bad compressed
// data", an image without data bytes "Out of memory (gifdecodeframe)".
int32_t gifdecodeframe(const uint8_t* data, const uint8_t* end, uint8_t* out, int32_t capacity);

// Decodes `length` joined code bytes with initial code width `w0` (2 to 12)
// into at most `capacity` bytes of `out`. Prints a warning to the standard
// output when the output is cut at the capacity or the end code is missing.
int32_t lzwd(const uint8_t* stream, int32_t length, uint8_t* out, int32_t capacity, int32_t w0);
