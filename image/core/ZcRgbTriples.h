#pragma once
// Rows of three-byte pixels between the two orders of their colours: red,
// green, blue as files store them (TIFF, PAM) and blue, green, red as the
// 24-bit images keep them. A whole picture passes through here twice on its
// way from a file and back out, so the reversal runs at the speed of a copy
// where the processor has byte shuffles (SSSE3), and byte by byte elsewhere.

#include <cstddef>
#include <cstdint>

// Copies `count` pixels of three bytes from `in` to `out`, the first and
// third byte of each swapped. `out` may be `in` (the row is turned in
// place); the two rows must not overlap otherwise.
void ZcReverseTriples(uint8_t* out, const uint8_t* in, size_t count);
