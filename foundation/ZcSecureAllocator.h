#pragma once
// An allocator that overwrites every block before giving it back, for
// containers of secret values (passwords, keys, decrypted text): the old
// block of a container that grows, and the block of one that ends, keep no
// copy. (What a container destroys while keeping its block, as clear()
// does, is its owner's to overwrite; so is what a string keeps in itself,
// a short text, where no block is allocated.)

#include <cstddef>
#include <memory>
#include <vector>

// Overwrites `size` bytes with zeros in a way the compiler cannot drop.
void ZcSecureZero(void* data, size_t size);

// `Clear` does the overwriting: ZcSecureZero, or a step that also counts
// what it cleared for tests (a picture's memory, image/core/ZcPictureMemory.h).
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

// Bytes that may hold a secret, cleared as their block goes.
using ZcClearedBytes = std::vector<char, ZcSecureAllocator<char>>;
