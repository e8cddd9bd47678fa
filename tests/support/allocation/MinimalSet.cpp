// An allocator preloaded in front of the C library's that defines the set
// the C library's manual calls enough to replace it (malloc, free, calloc,
// realloc and the aligned calls) and no malloc_usable_size: its blocks'
// sizes are not known, and nothing freed is cleared. Each block has a
// header of its own before it, where the C library's keeps its size: read
// as the C library's, it names a block far larger than any, whose next
// header lies outside every mapping. Built on the C library's calls, as a
// library of its own for the tests to preload (AllocatorsInFront.h).

#include <errno.h>
#include <stdint.h>
#include <string.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Before each block: how far before it the C library's block begins, the
// size asked for, and the mark that is no size of the C library's.
struct Header {
  size_t offset;
  size_t size;
  size_t mark;
};
constexpr size_t kMark = size_t{0x5A5A5A5A5A5A5A58};
constexpr size_t kPlain = 32;  // a plain block's offset: its header, kept to 16 bytes

Header* HeaderOf(void* block) { return static_cast<Header*>(block) - 1; }

void* Marked(void* base, size_t offset, size_t size) {
  if (base == nullptr) return nullptr;
  void* block = static_cast<char*>(base) + offset;
  *HeaderOf(block) = Header{offset, size, kMark};
  return block;
}

void* Base(void* block) { return static_cast<char*>(block) - HeaderOf(block)->offset; }

bool Overflows(size_t size, size_t more) { return size > SIZE_MAX - more; }

void* Aligned(size_t alignment, size_t size) {
  if (alignment < kPlain) alignment = kPlain;
  if ((alignment & (alignment - 1)) != 0 || Overflows(size, alignment)) {
    errno = EINVAL;
    return nullptr;
  }
  return Marked(__libc_memalign(alignment, size + alignment), alignment, size);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(size_t size) {
  return Overflows(size, kPlain) ? nullptr : Marked(__libc_malloc(size + kPlain), kPlain, size);
}

__attribute__((visibility("default"))) void free(void* block) {
  if (block != nullptr) __libc_free(Base(block));
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) {
  size_t bytes = 0;
  if (__builtin_mul_overflow(count, size, &bytes) || Overflows(bytes, kPlain)) {
    errno = ENOMEM;
    return nullptr;
  }
  return Marked(__libc_calloc(1, bytes + kPlain), kPlain, bytes);
}

__attribute__((visibility("default"))) void* realloc(void* block, size_t size) {
  if (block == nullptr) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  if (Overflows(size, kPlain)) return nullptr;
  if (HeaderOf(block)->offset == kPlain) return Marked(__libc_realloc(Base(block), size + kPlain), kPlain, size);
  // An aligned block moves to a plain one, its bytes as far as both go.
  void* moved = malloc(size);
  if (moved == nullptr) return nullptr;
  const size_t had = HeaderOf(block)->size;
  memcpy(moved, block, had < size ? had : size);
  free(block);
  return moved;
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
  return Aligned(alignment, size);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
  return Aligned(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment < sizeof(void*)) return EINVAL;
  void* made = Aligned(alignment, size);
  if (made == nullptr) return errno == EINVAL ? EINVAL : ENOMEM;
  *block = made;
  return 0;
}

__attribute__((visibility("default"))) void* valloc(size_t size) { return Aligned(4096, size); }

__attribute__((visibility("default"))) void* pvalloc(size_t size) {
  return Aligned(4096, Overflows(size, 4095) ? size : (size + 4095) / 4096 * 4096);
}

}  // extern "C"
