#pragma once
// Wiping secrets (passwords, salts, keys, decrypted text) before their memory
// is released or reused, so no copy lingers in freed blocks.

#include <cstddef>

#include "foundation/ZcString.h"

// Overwrites `size` bytes with zeros in a way the compiler cannot drop.
void ZcSecureZero(void* data, size_t size);

// Overwrites a string's characters, the spare room of its buffer included
// (it may still hold a longer text stored there before), then empties it.
void ZcClearSecretText(ZcString& text);
