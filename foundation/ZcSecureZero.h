#pragma once
// Wiping secrets (passwords, salts, keys, decrypted text) before their memory
// is released or reused, so no copy lingers in freed blocks.

#include <cstddef>
#include <memory>

#include "foundation/ZcString.h"

// Overwrites `size` bytes with zeros in a way the compiler cannot drop.
void ZcSecureZero(void* data, size_t size);

// Overwrites a string's characters, the spare room of its buffer included
// (it may still hold a longer text stored there before), then empties it.
void ZcClearSecretText(ZcString& text);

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

// An allocator that overwrites every block before giving it back, for
// containers of secret values: the old block of a container that grows, and
// the block of one that ends, keep no copy. (What a container destroys while
// keeping its block, as clear() does, is its owner's to overwrite.) `Clear`
// does the overwriting: ZcSecureZero, or a step that also counts what it
// cleared for tests (a picture's memory, image/core/ZcPictureMemory.h).
template <typename T, void (*Clear)(void*, size_t) = &ZcSecureZero>
struct ZcSecureAllocator {
  using value_type = T;
  // Spelt out: the clearing step is no type, which the standard rebinding
  // cannot carry over.
  template <typename U>
  struct rebind {
    using other = ZcSecureAllocator<U, Clear>;
  };

  ZcSecureAllocator() = default;
  template <typename U>
  ZcSecureAllocator(const ZcSecureAllocator<U, Clear>& /*other*/) {}  // NOLINT: rebinding converts freely

  T* allocate(size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* block, size_t count) {
    Clear(block, count * sizeof(T));
    std::allocator<T>().deallocate(block, count);
  }

  template <typename U>
  bool operator==(const ZcSecureAllocator<U, Clear>& /*other*/) const {
    return true;
  }
  template <typename U>
  bool operator!=(const ZcSecureAllocator<U, Clear>& /*other*/) const {
    return false;
  }
};
