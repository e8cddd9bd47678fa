// A library whose constructor uses each member of the allocation family, as
// GLib's and GObject's constructors do: a library a program needs is set up
// before an allocator preloaded in front of the C library's has run its own
// set-up (tcmalloc's says no size for its blocks until then), and the
// program's own free() and realloc() (platform/kernel/FreedBlocks.h) serve
// it all the same. Built as a library of its own that tests_platform needs;
// what went wrong is kept for its test (tests/platform/FreedBlocksTest.cpp).

#include <dlfcn.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

char g_Faults[4096];  // one line per fault, none where all held

void Fault(const char* how, size_t size, const char* what) {
  const size_t used = strlen(g_Faults);
  snprintf(g_Faults + used, sizeof g_Faults - used, "%s of %zu bytes: %s\n", how, size, what);
}

size_t Page() { return static_cast<size_t>(getpagesize()); }

// A member of the family, its block let go through realloc and free.
struct Member {
  const char* how;
  void* (*allocate)(size_t size);
  size_t alignment;  // what the block's address is a multiple of (0: malloc's own)
  bool zeroed;
  bool wholePages;  // its usable size is whole pages
};
const Member kMembers[] = {
    {"malloc", [](size_t size) { return malloc(size); }, 0, false, false},
    {"calloc", [](size_t size) { return calloc(1, size); }, 0, true, false},
    {"aligned_alloc", [](size_t size) { return aligned_alloc(64, size); }, 64, false, false},
    {"posix_memalign",
     [](size_t size) {
       void* block = nullptr;
       return posix_memalign(&block, 4096, size) == 0 ? block : nullptr;
     },
     4096, false, false},
    {"memalign", [](size_t size) { return memalign(256, size); }, 256, false, false},
    {"valloc", [](size_t size) { return valloc(size); }, 4096, false, false},
    {"pvalloc", [](size_t size) { return pvalloc(size); }, 4096, false, true},
};

// What the allocator's own malloc_usable_size says of `block`, where the
// object whose malloc this library calls has one: 0 otherwise.
size_t OwnUsableSize(void* block) {
  static const bool own = [] {
    Dl_info size{};
    Dl_info allocate{};
    return dladdr(reinterpret_cast<void*>(&malloc_usable_size), &size) != 0 &&
           dladdr(reinterpret_cast<void*>(&malloc), &allocate) != 0 && size.dli_fbase == allocate.dli_fbase;
  }();
  return own ? malloc_usable_size(block) : 0;
}

unsigned char Byte(size_t at) { return static_cast<unsigned char>(at * 7 + 1); }

void Fill(void* block, size_t size) {
  for (size_t at = 0; at < size; ++at) static_cast<unsigned char*>(block)[at] = Byte(at);
}

bool Holds(const void* block, size_t size) {
  for (size_t at = 0; at < size; ++at)
    if (static_cast<const unsigned char*>(block)[at] != Byte(at)) return false;
  return true;
}

// Allocates a block of `size` bytes as `member` does, checks what the
// allocator says of it, grows it by realloc and reallocarray, shrinks it,
// frees it; each time its bytes must be kept.
void Use(const Member& member, size_t size) {
  void* block = member.allocate(size);
  if (block == nullptr) return Fault(member.how, size, "no block");
  const auto at = reinterpret_cast<uintptr_t>(block);
  if (member.alignment != 0 && at % member.alignment != 0) Fault(member.how, size, "not aligned");
  if (member.zeroed)
    for (size_t i = 0; i < size; ++i)
      if (static_cast<unsigned char*>(block)[i] != 0) {
        Fault(member.how, size, "not zeroed");
        break;
      }
  // The allocator may say no size (0) where it cannot yet; a size it says
  // is the whole block's at least. Only its own is asked: another's would
  // read its header as its own.
  const size_t usable = OwnUsableSize(block);
  const size_t whole = member.wholePages ? (size + Page() - 1) / Page() * Page() : size;
  if (usable != 0 && usable < whole) Fault(member.how, size, "malloc_usable_size says less than the block");
  Fill(block, size);
  void* grown = realloc(block, 3 * size);
  if (grown == nullptr) return Fault(member.how, size, "a realloc that grows it failed");
  if (!Holds(grown, size)) Fault(member.how, size, "a realloc that grows it lost the block's bytes");
  void* again = reallocarray(grown, 2, 3 * size);
  if (again == nullptr) return Fault(member.how, size, "a reallocarray that grows it failed");
  if (!Holds(again, size)) Fault(member.how, size, "a reallocarray that grows it lost the block's bytes");
  void* shrunk = realloc(again, size / 2);
  if (shrunk == nullptr) return Fault(member.how, size, "a realloc that shrinks it failed");
  if (!Holds(shrunk, size / 2)) Fault(member.how, size, "a realloc that shrinks it lost the block's bytes");
  free(shrunk);
}

__attribute__((constructor)) void UseTheFamily() {
  for (const Member& member : kMembers) {
    Use(member, 40);
    Use(member, 40000);
  }
  free(realloc(malloc(40), 0));  // a block of no bytes or none, as the allocator answers
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* ZcFamilyFaultsInAConstructor() { return g_Faults; }
