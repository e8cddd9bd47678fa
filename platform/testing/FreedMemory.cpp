#include "platform/testing/FreedMemory.h"

#if defined(__SANITIZE_ADDRESS__)

#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <atomic>
#include <cstring>

// The sanitizer allocator's hooks and block sizes (GCC ships no header of
// them).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

namespace {

constexpr size_t kMostWatches = 8;
constexpr size_t kMostBytes = 64;
constexpr size_t kMostLibraries = 8;
constexpr size_t kNameBytes = 64;
// Frames of an allocation looked at to find who made it.
constexpr size_t kAllocationFrames = 16;

struct LibraryCount {
  char name[kNameBytes] = {};
  size_t blocks = 0;
};

// A watch is written whole before the count that makes it seen is raised,
// and its pattern never changes after. Its findings come from any thread:
// the counts of the program's blocks are atomic, the libraries' table is
// written under a lock (a block is found rarely).
struct Watch {
  uint8_t complements[kMostBytes] = {};
  size_t size = 0;
  std::atomic<size_t> blocks{0};
  std::atomic<size_t> largest{0};
  LibraryCount libraries[kMostLibraries];
};

Watch g_Watches[kMostWatches];
std::atomic<size_t> g_Started{0};  // watches handed out
std::atomic<size_t> g_Seen{0};     // watches the free step looks for
std::atomic_flag g_LibrariesLock = ATOMIC_FLAG_INIT;
char g_Program[kNameBytes] = {};   // this executable's file name

bool Holds(const unsigned char* block, size_t size, const Watch& watch) {
  if (size < watch.size) return false;
  const auto first = static_cast<unsigned char>(~watch.complements[0]);
  const size_t lastStart = size - watch.size;
  for (size_t at = 0; at <= lastStart;) {
    const void* found = std::memchr(block + at, first, lastStart + 1 - at);
    if (found == nullptr) return false;
    const auto start = static_cast<size_t>(static_cast<const unsigned char*>(found) - block);
    size_t i = 1;
    while (i < watch.size && static_cast<unsigned char>(~block[start + i]) == watch.complements[i]) ++i;
    if (i == watch.size) return true;
    at = start + 1;
  }
  return false;
}

// The file name of the module that holds `pc`; false when none is known.
bool ModuleOf(void* pc, char (&name)[kNameBytes]) {
  char path[256] = {};
  void* offset = nullptr;
  if (__sanitizer_get_module_and_offset_for_pc(pc, path, sizeof path, &offset) == 0) return false;
  const char* slash = std::strrchr(path, '/');
  const char* file = slash ? slash + 1 : path;
  std::strncpy(name, file, kNameBytes - 1);
  name[kNameBytes - 1] = '\0';
  return true;
}

bool IsRuntime(const char* module) {
  for (const char* runtime : {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
    if (std::strncmp(module, runtime, std::strlen(runtime)) == 0) return true;
  return false;
}

// Who allocated the block: the module of the first frame of its allocation
// (after the allocator's own) outside the C and C++ runtimes; the program
// when that is this executable or cannot be told.
void AllocatedBy(const void* block, char (&name)[kNameBytes]) {
  std::strcpy(name, g_Program);
  void* frames[kAllocationFrames] = {};
  int thread = 0;
  const size_t count = __asan_get_alloc_stack(const_cast<void*>(block), frames, kAllocationFrames, &thread);
  for (size_t i = 1; i < count; ++i) {
    char module[kNameBytes];
    if (!ModuleOf(frames[i], module) || IsRuntime(module)) continue;
    std::strcpy(name, module);
    return;
  }
}

void CountLibraryBlock(Watch& watch, const char* library) {
  while (g_LibrariesLock.test_and_set(std::memory_order_acquire)) {
  }
  for (LibraryCount& entry : watch.libraries) {
    if (entry.name[0] != '\0' && std::strcmp(entry.name, library) != 0) continue;
    if (entry.name[0] == '\0') std::strcpy(entry.name, library);
    ++entry.blocks;
    break;
  }
  g_LibrariesLock.clear(std::memory_order_release);
}

void OnMalloc(const volatile void* /*pointer*/, size_t /*size*/) {}

void OnFree(const volatile void* pointer) {
  const size_t seen = g_Seen.load(std::memory_order_acquire);
  if (pointer == nullptr || seen == 0) return;
  const auto* block = const_cast<const unsigned char*>(static_cast<const volatile unsigned char*>(pointer));
  const size_t size = __sanitizer_get_allocated_size(pointer);
  for (size_t i = 0; i < seen; ++i) {
    Watch& watch = g_Watches[i];
    if (!Holds(block, size, watch)) continue;
    char owner[kNameBytes];
    AllocatedBy(block, owner);
    if (std::strcmp(owner, g_Program) != 0) {
      CountLibraryBlock(watch, owner);
      continue;
    }
    watch.blocks.fetch_add(1);
    size_t largest = watch.largest.load();
    while (size > largest && !watch.largest.compare_exchange_weak(largest, size)) {
    }
    __sanitizer_print_stack_trace();
  }
}

bool InstallHooks() {
  static const bool installed = [] {
    if (!ModuleOf(reinterpret_cast<void*>(&OnFree), g_Program)) return false;
    return __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  }();
  return installed;
}

}  // namespace

bool ZhFreedBlocksWatchable() { return true; }

int ZhWatchFreedBlocks(const std::vector<uint8_t>& complements) {
  if (complements.empty() || complements.size() > kMostBytes || !InstallHooks()) return -1;
  const size_t index = g_Started.fetch_add(1);
  if (index >= kMostWatches) return -1;
  Watch& watch = g_Watches[index];
  std::memcpy(watch.complements, complements.data(), complements.size());
  watch.size = complements.size();
  g_Seen.store(index + 1, std::memory_order_release);
  return static_cast<int>(index);
}

ZhFreedFinding ZhFreedBlocksFound(int watch) {
  ZhFreedFinding found;
  if (watch < 0 || static_cast<size_t>(watch) >= g_Seen.load()) return found;
  Watch& source = g_Watches[watch];
  found.blocks = source.blocks.load();
  found.largest = source.largest.load();
  while (g_LibrariesLock.test_and_set(std::memory_order_acquire)) {
  }
  for (const LibraryCount& entry : source.libraries)
    if (entry.name[0] != '\0') found.libraries.emplace_back(entry.name, entry.blocks);
  g_LibrariesLock.clear(std::memory_order_release);
  return found;
}

#else

bool ZhFreedBlocksWatchable() { return false; }
int ZhWatchFreedBlocks(const std::vector<uint8_t>& /*complements*/) { return -1; }
ZhFreedFinding ZhFreedBlocksFound(int /*watch*/) { return ZhFreedFinding(); }

#endif
