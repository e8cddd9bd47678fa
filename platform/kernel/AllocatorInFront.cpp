#include "platform/kernel/AllocatorInFront.h"

#include "platform/kernel/AddressSanitizer.h"

// Not in the sanitizer build, whose allocator defines the whole family.
#if !defined(ZK_ADDRESS_SANITIZER)

#include <dlfcn.h>
#include <errno.h>
#include <gnu/libc-version.h>
#include <link.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace {

using AlignedCall = void* (*)(size_t alignment, size_t size);
using PageCall = void* (*)(size_t size);
using SizeCall = size_t (*)(void* block);

// Set once found; each field atomic, since two threads may find the
// allocator side by side (neither may wait for the other, which may be
// inside the dynamic loader's lock the other needs).
struct Found {
  std::atomic<void (*)(void*)> free{nullptr};
  std::atomic<void* (*)(void*, size_t)> realloc{nullptr};
  std::atomic<SizeCall> usableSize{nullptr};
  std::atomic<bool> cLibrary{false};
  std::atomic<bool> sizesKnown{false};
  // The allocator's own aligned calls, null where it has none.
  std::atomic<AlignedCall> alignedAlloc{nullptr};
  std::atomic<AlignedCall> memalign{nullptr};
  std::atomic<PageCall> valloc{nullptr};
  std::atomic<PageCall> pvalloc{nullptr};
  std::atomic<bool> found{false};
};
Found g_Found;  // constant-initialised: read by calls before any constructor runs
// Whether this thread is finding the allocator, read inside free(). At a
// place fixed as the program is loaded: the platform layer is linked into
// each program, where it is anyway, but built into a shared library loaded
// later, a thread's first look at a variable of the usual kind would make
// its place by malloc.
__attribute__((tls_model("initial-exec"))) thread_local bool t_Finding = false;

// The version of the C library's names that programs built here ask for
// them by (the first of the architecture; these names never had another).
// The C library's debugging allocator defines them in that version alone,
// hidden from a lookup of no version; an allocator that gives its names no
// version (jemalloc, tcmalloc, mimalloc) is hidden from a lookup of this
// one.
#if defined(__x86_64__)
constexpr const char* kNamesVersion = "GLIBC_2.2.5";
#elif defined(__aarch64__)
constexpr const char* kNamesVersion = "GLIBC_2.17";
#else
constexpr const char* kNamesVersion = nullptr;
#endif

// Whether the object that defines `first` was loaded before the one that
// defines `second` (the loader looks through them in that order).
bool LoadedBefore(void* first, void* second) {
  Dl_info info{};
  link_map* firstObject = nullptr;
  link_map* secondObject = nullptr;
  if (dladdr1(first, &info, reinterpret_cast<void**>(&firstObject), RTLD_DL_LINKMAP) == 0 ||
      dladdr1(second, &info, reinterpret_cast<void**>(&secondObject), RTLD_DL_LINKMAP) == 0)
    return false;
  for (const link_map* object = firstObject; object != nullptr; object = object->l_next)
    if (object == secondObject) return true;
  return false;
}

// The definition of `name` that the program's calls would be bound to
// without its own: the first after the program's, of no version or of the
// C library's.
void* NextDefinition(const char* name) {
  void* plain = dlsym(RTLD_NEXT, name);
  void* versioned = kNamesVersion != nullptr ? dlvsym(RTLD_NEXT, name, kNamesVersion) : nullptr;
  if (versioned == nullptr || versioned == plain) return plain;
  if (plain == nullptr) return versioned;
  return LoadedBefore(versioned, plain) ? versioned : plain;
}

// The start of the object that holds `call`, or null.
void* ObjectOf(void* call) {
  Dl_info info{};
  return call != nullptr && dladdr(call, &info) != 0 ? info.dli_fbase : nullptr;
}

// The next definition of `name` where the object `front` holds it, or null.
template <typename Call>
Call OwnCall(const char* name, void* front) {
  void* call = NextDefinition(name);
  return ObjectOf(call) == front ? reinterpret_cast<Call>(call) : nullptr;
}

// Finds the allocator in front, unless this thread is finding it already.
bool Find() {
  if (g_Found.found.load(std::memory_order_acquire)) return true;
  if (t_Finding) return false;
  t_Finding = true;
  auto* free = reinterpret_cast<void (*)(void*)>(NextDefinition("free"));
  void* front = ObjectOf(reinterpret_cast<void*>(free));
  if (front != nullptr) {
    // The realloc the program's calls would be bound to without its own:
    // the allocator's, or where it has none (a heap profiler's wrapper of
    // malloc and free alone, on the C library's) the next one.
    auto* realloc = reinterpret_cast<void* (*)(void*, size_t)>(NextDefinition("realloc"));
    const auto usableSize = OwnCall<SizeCall>("malloc_usable_size", front);
    // Judged by its answers as the program starts (ZkJudgeFrontAllocatorSizes);
    // until then its own answers are taken, block by block.
    const bool sizesKnown = ObjectOf(reinterpret_cast<void*>(realloc)) == front && usableSize != nullptr;
    g_Found.free.store(free, std::memory_order_relaxed);
    g_Found.realloc.store(realloc, std::memory_order_relaxed);
    g_Found.usableSize.store(usableSize, std::memory_order_relaxed);
    g_Found.sizesKnown.store(sizesKnown, std::memory_order_relaxed);
    g_Found.cLibrary.store(sizesKnown && OwnCall<void*>("malloc", front) != nullptr &&
                               front == ObjectOf(reinterpret_cast<void*>(&gnu_get_libc_version)),
                           std::memory_order_relaxed);
    g_Found.alignedAlloc.store(OwnCall<AlignedCall>("aligned_alloc", front), std::memory_order_relaxed);
    g_Found.memalign.store(OwnCall<AlignedCall>("memalign", front), std::memory_order_relaxed);
    g_Found.valloc.store(OwnCall<PageCall>("valloc", front), std::memory_order_relaxed);
    g_Found.pvalloc.store(OwnCall<PageCall>("pvalloc", front), std::memory_order_relaxed);
    g_Found.found.store(true, std::memory_order_release);
  }
  t_Finding = false;
  return front != nullptr;
}

// A block of `size` bytes aligned to `alignment` (made a power of two of a
// pointer's size at least, as the C library's memalign takes it) by the
// allocator's posix_memalign, for an aligned call it does not have.
void* AlignedByPosixMemalign(size_t alignment, size_t size) {
  size_t power = sizeof(void*);
  while (power < alignment && power <= (~size_t{0} >> 1)) power <<= 1;
  void* block = nullptr;
  const int error = power < alignment ? EINVAL : posix_memalign(&block, power, size);
  if (error == 0) return block;
  errno = error;
  return nullptr;
}

size_t PageBytes() { return static_cast<size_t>(getpagesize()); }

// The allocator's own `call` where it has one, else the same block by its
// posix_memalign; ENOMEM while the allocator is being found.
template <typename Call, typename... Arguments>
void* AlignedBlock(std::atomic<Call> Found::*own, size_t alignment, size_t size, Arguments... arguments) {
  if (!Find()) {
    errno = ENOMEM;
    return nullptr;
  }
  if (const Call call = (g_Found.*own).load(std::memory_order_relaxed)) return call(arguments...);
  return AlignedByPosixMemalign(alignment, size);
}

// A block of operator new, on the allocator's malloc or posix_memalign.
void* NewBlock(size_t size, size_t alignment) {
  for (;;) {
    void* block = nullptr;
    if (alignment == 0) {
      block = malloc(size == 0 ? 1 : size);
    } else if (posix_memalign(&block, std::max(alignment, sizeof(void*)), size == 0 ? 1 : size) != 0) {
      block = nullptr;
    }
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* NewBlockOrNull(size_t size, size_t alignment) noexcept {
  try {
    return NewBlock(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

bool ZkFindFrontAllocator(ZkFrontAllocator& front) {
  if (!Find()) return false;
  front.free = g_Found.free.load(std::memory_order_relaxed);
  front.realloc = g_Found.realloc.load(std::memory_order_relaxed);
  front.usableSize = g_Found.usableSize.load(std::memory_order_relaxed);
  front.cLibrary = g_Found.cLibrary.load(std::memory_order_relaxed);
  front.sizesKnown = g_Found.sizesKnown.load(std::memory_order_relaxed);
  return true;
}

bool ZkJudgeFrontAllocatorSizes() {
  ZkFrontAllocator front;
  if (!ZkFindFrontAllocator(front)) return false;
  if (!front.sizesKnown) return false;
  // Small blocks of the allocator's lists, a page and more, and one large
  // enough that the C library maps it for itself.
  constexpr size_t kAsked[] = {1, 100, 5000, 300000};
  bool held = true;
  for (const size_t size : kAsked) {
    void* block = malloc(size);
    held = held && block != nullptr && front.usableSize(block) >= size;
    // Nothing was written into it: it goes back as it is.
    if (block != nullptr) front.free(block);
  }
  if (!held) g_Found.sizesKnown.store(false, std::memory_order_relaxed);
  return held;
}

// The C library's allocator keeps each block's size in the word before it,
// its second-lowest bit set for a block of a mapping of its own (a large
// one).
bool ZkIsOwnMapping(const ZkFrontAllocator& front, const void* block) {
  return front.cLibrary && (static_cast<const size_t*>(block)[-1] & 2) != 0;
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) noexcept {
  return AlignedBlock(&Found::alignedAlloc, alignment, size, alignment, size);
}

extern "C" void* memalign(size_t alignment, size_t size) noexcept {
  return AlignedBlock(&Found::memalign, alignment, size, alignment, size);
}

extern "C" void* valloc(size_t size) noexcept { return AlignedBlock(&Found::valloc, PageBytes(), size, size); }

extern "C" void* pvalloc(size_t size) noexcept {
  const size_t page = PageBytes();
  if (size > ~size_t{0} - page) {
    errno = ENOMEM;
    return nullptr;
  }
  return AlignedBlock(&Found::pvalloc, page, (size + page - 1) / page * page, size);
}

// Each form of operator new, paired with the clearing's operator delete:
// why the program defines both, and weak, is said there (FreedBlocks.cpp).
#define ZK_WEAK __attribute__((weak))
ZK_WEAK void* operator new(size_t size) { return NewBlock(size, 0); }
ZK_WEAK void* operator new[](size_t size) { return NewBlock(size, 0); }
ZK_WEAK void* operator new(size_t size, const std::nothrow_t&) noexcept { return NewBlockOrNull(size, 0); }
ZK_WEAK void* operator new[](size_t size, const std::nothrow_t&) noexcept { return NewBlockOrNull(size, 0); }
ZK_WEAK void* operator new(size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<size_t>(alignment));
}
ZK_WEAK void* operator new[](size_t size, std::align_val_t alignment) {
  return NewBlock(size, static_cast<size_t>(alignment));
}
ZK_WEAK void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, static_cast<size_t>(alignment));
}
ZK_WEAK void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewBlockOrNull(size, static_cast<size_t>(alignment));
}
#undef ZK_WEAK

#endif
