// An allocator preloaded in front of the C library's that defines malloc
// and free alone, each handed on to the C library's, as a heap profiler's
// wrapper may: the rest of the family (realloc, calloc, malloc_usable_size,
// the aligned ones) stays the C library's. Built as a library of its own,
// for the tests to preload (tests/platform/FreedBlocksTest.cpp).

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* block);

__attribute__((visibility("default"))) void* malloc(size_t size) { return __libc_malloc(size); }
__attribute__((visibility("default"))) void free(void* block) { __libc_free(block); }
}
