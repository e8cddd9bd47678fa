// An allocator preloaded in front of the C library's that defines the whole
// family, each call handed on to the C library's, and whose
// malloc_usable_size says 0 for every block: its answers do not hold, so
// its blocks' sizes are not known and nothing freed is cleared. Built as a
// library of its own, for the tests to preload (AllocatorsInFront.h).

#include <errno.h>

#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);

__attribute__((visibility("default"))) void* malloc(size_t size) { return __libc_malloc(size); }
__attribute__((visibility("default"))) void free(void* block) { __libc_free(block); }
__attribute__((visibility("default"))) void* calloc(size_t count, size_t size) { return __libc_calloc(count, size); }
__attribute__((visibility("default"))) void* realloc(void* block, size_t size) { return __libc_realloc(block, size); }
__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size) {
  return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size) {
  return __libc_memalign(alignment, size);
}
__attribute__((visibility("default"))) int posix_memalign(void** block, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* made = __libc_memalign(alignment, size);
  if (made == nullptr) return ENOMEM;
  *block = made;
  return 0;
}
__attribute__((visibility("default"))) void* valloc(size_t size) { return __libc_valloc(size); }
__attribute__((visibility("default"))) void* pvalloc(size_t size) { return __libc_pvalloc(size); }
__attribute__((visibility("default"))) size_t malloc_usable_size(void*) { return 0; }
}
