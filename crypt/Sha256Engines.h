#pragma once
// The block compression engines behind Sha256.h (internal to crypt/).

#include <cstddef>
#include <cstdint>

// Compresses `blocks` consecutive 64-byte blocks into the eight state words.
void Sha256CompressPortable(uint32_t state[8], const uint8_t* data, size_t blocks);
void Sha256CompressShaExtensions(uint32_t state[8], const uint8_t* data, size_t blocks);
bool Sha256CpuHasShaExtensions();
