#pragma once
// Wiping secrets (passwords, salts, keys, decrypted text) before their memory
// is released or reused, so no copy lingers in freed blocks.

#include <cstddef>

#include "foundation/ZcSecureAllocator.h"
#include "foundation/ZcString.h"

// Overwrites a string's characters, the spare room of its buffer included
// (it may still hold a longer text stored there before), then empties it.
void ZcClearSecretText(ZcString& text);
// The same, for a ZcString a ZkCleared holds (platform/kernel/SecureZero.h).
inline void ZkClearHeld(ZcString& text) { ZcClearSecretText(text); }

// Overwrites the calling thread's stack below the caller's frame, as deep
// as a cipher run and the libraries under it reach: what they left there in
// their frames (a key stream block, plaintext) or in registers the system
// saved there goes. Called when a run ends.
void ZcClearStackBelow();

// Memory for a C library that gives a block back by its address alone (the
// PNG library's free hook): the size is kept in front of the block, so the
// block can be overwritten when it goes. ZcClearingAlloc answers null when
// no memory can be had; ZcClearingFree ignores null. `clear` overwrites the
// block's bytes: ZcSecureZero, or a step that also counts what it cleared
// for tests (a picture's memory, image/core/ZcPictureMemory.h).
void* ZcClearingAlloc(size_t size);
// The same, zero-filled. A large block comes zero from the system (fresh
// pages), so it costs no pass of its own before it is written.
void* ZcClearingAllocZeroed(size_t size);
void ZcClearingFree(void* block, void (*clear)(void*, size_t) = &ZcSecureZero);
