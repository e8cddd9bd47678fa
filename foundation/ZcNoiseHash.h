#pragma once
// NoiseHash16: a fixed, stateless 16-bit noise value of two integers, the
// same for the same arguments for the life of the program (and from one
// build to the next). The dissolve blend mode scatters pixels with it.

#include <cstdint>

// High byte: P0 at the low 8 bits of (P1 at the low 8 bits of b) + a.
// Low byte: P3 at bits 8 to 15 of b, exclusive-or P2 at bits 8 to 15 of a.
// P0 to P3 are four fixed permutations of 0 to 255; negative values count
// by their two's-complement bits.
uint16_t NoiseHash16(int32_t a, int32_t b);
