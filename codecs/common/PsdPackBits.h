#pragma once
// PackBits run-length decoding of Photoshop channel rows.

#include <cstdint>

// Expands the PackBits runs of in[0 .. inLength - 1] into out from its start
// and answers the bytes written. A header byte h below 128 copies the next
// h + 1 bytes, h above 128 repeats the next byte 257 - h times, 128 does
// nothing. A run that would pass either end is cut there: no byte at or
// beyond `outLimit` is written and none at or beyond `inLength` is read.
int32_t PsdUnpackBits(uint8_t* out, const uint8_t* in, int32_t outLimit, int32_t inLength);
