#include "platform/testing/FreedMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/kernel/AddressSanitizer.h"

// The sanitizer build's allocator keeps each block's allocation stack,
// which names its owner; elsewhere the stack of its free does.
#if defined(ZK_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#endif

#include "platform/kernel/FreedBlocks.h"

namespace {

constexpr size_t kMostWatches = 8;
constexpr size_t kMostBytes = 64;
constexpr size_t kMostLibraries = 8;
constexpr size_t kNameBytes = 64;
// Frames of an allocation, or of a free, looked at to find whose block it was.
constexpr int kFrames = 16;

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
  std::atomic<size_t> left{0};
  LibraryCount libraries[kMostLibraries];
};

Watch g_Watches[kMostWatches];
std::atomic<size_t> g_Started{0};  // watches handed out
std::atomic<size_t> g_Seen{0};     // watches the free step looks for
std::atomic_flag g_LibrariesLock = ATOMIC_FLAG_INIT;

// The libraries' tables held for a scope: a spin, since the free step that
// counts a library's block may take no lock that allocates or sleeps.
class LibrariesHeld {
 public:
  LibrariesHeld() {
    while (g_LibrariesLock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~LibrariesHeld() { g_LibrariesLock.clear(std::memory_order_release); }
  LibrariesHeld(const LibrariesHeld&) = delete;
  LibrariesHeld& operator=(const LibrariesHeld&) = delete;
};
char g_Program[kNameBytes] = {};   // this executable's file name

bool RunHolds(const unsigned char* block, size_t size, const Watch& watch) {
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

// Whether the pages of the block that the system holds in memory hold the
// watch's bytes. A page it does not hold was never written (or has been
// given back, cleared): it holds nothing, and reading it would bring it
// into memory, where the clearing would find it held and write it over.
// A small block is read whole.
bool Holds(const unsigned char* block, size_t size, const Watch& watch) {
  constexpr size_t kReadWholeBelow = size_t{64} << 10;
  constexpr size_t kPagesAskedAtOnce = 1024;
  if (size < kReadWholeBelow) return RunHolds(block, size, watch);
  const auto page = static_cast<uintptr_t>(getpagesize());
  const auto begin = reinterpret_cast<uintptr_t>(block);
  const uintptr_t end = begin + size;
  uintptr_t run = 0;  // the start of the run of held pages, 0 for none
  unsigned char held[kPagesAskedAtOnce];
  for (uintptr_t at = begin / page * page; at < end; at += kPagesAskedAtOnce * page) {
    const size_t pages = std::min<uintptr_t>((end - at + page - 1) / page, kPagesAskedAtOnce);
    if (mincore(reinterpret_cast<void*>(at), pages * page, held) != 0) return RunHolds(block, size, watch);
    for (size_t i = 0; i < pages; ++i) {
      const uintptr_t from = std::max(at + i * page, begin);
      if ((held[i] & 1) != 0) {
        if (run == 0) run = from;
      } else if (run != 0) {
        if (RunHolds(reinterpret_cast<const unsigned char*>(run), from - run, watch)) return true;
        run = 0;
      }
    }
  }
  return run != 0 && RunHolds(reinterpret_cast<const unsigned char*>(run), end - run, watch);
}

void CopyFileName(const char* path, char (&name)[kNameBytes]) {
  const char* slash = std::strrchr(path, '/');
  std::strncpy(name, slash ? slash + 1 : path, kNameBytes - 1);
  name[kNameBytes - 1] = '\0';
}

bool IsRuntime(const char* module) {
  for (const char* runtime : {"libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
    if (std::strncmp(module, runtime, std::strlen(runtime)) == 0) return true;
  return false;
}

// The module of the first of the frames outside the C and C++ runtimes, into
// `name`; the program where that is this executable or none can be told.
// `moduleOf` names the module that holds a frame (false where none is known).
void FirstModuleOutsideTheRuntimes(void* const* frames, int count, bool (*moduleOf)(void*, char (&)[kNameBytes]),
                                   char (&name)[kNameBytes]) {
  std::strcpy(name, g_Program);
  for (int i = 0; i < count; ++i) {
    char module[kNameBytes];
    if (!moduleOf(frames[i], module) || IsRuntime(module)) continue;
    std::strcpy(name, module);
    return;
  }
}

void CountLibraryBlock(Watch& watch, const char* library) {
  const LibrariesHeld held;
  for (LibraryCount& entry : watch.libraries) {
    if (entry.name[0] != '\0' && std::strcmp(entry.name, library) != 0) continue;
    if (entry.name[0] == '\0') std::strcpy(entry.name, library);
    ++entry.blocks;
    break;
  }
}

// What each build supplies: who a block belongs to, and this program's
// name.
void OwnerOf(const void* block, void* const* freeFrames, int freeCount, char (&name)[kNameBytes]);
bool FindTheProgram();

// Looks through a block as it is freed, before it is cleared, on the free's
// own thread.
void LookThrough(const void* pointer, size_t size) {
  const size_t seen = g_Seen.load(std::memory_order_acquire);
  if (pointer == nullptr || seen == 0) return;
  const auto* block = static_cast<const unsigned char*>(pointer);
  for (size_t i = 0; i < seen; ++i) {
    Watch& watch = g_Watches[i];
    if (!Holds(block, size, watch)) continue;
    void* frames[kFrames] = {};
#if defined(ZK_ADDRESS_SANITIZER)
    const int count = 0;  // the allocation's stack names the owner
#else
    const int count = backtrace(frames, kFrames);
#endif
    char owner[kNameBytes];
    OwnerOf(block, frames, count, owner);
    if (std::strcmp(owner, g_Program) != 0) {
      CountLibraryBlock(watch, owner);
      continue;
    }
    watch.blocks.fetch_add(1);
    size_t largest = watch.largest.load();
    while (size > largest && !watch.largest.compare_exchange_weak(largest, size)) {
    }
#if defined(ZK_ADDRESS_SANITIZER)
    __sanitizer_print_stack_trace();
#else
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
  }
}

// Looks through a block once it is cleared, as the allocator takes it back.
void LookAtWhatIsLeft(const void* pointer, size_t size) {
  const size_t seen = g_Seen.load(std::memory_order_acquire);
  const auto* block = static_cast<const unsigned char*>(pointer);
  for (size_t i = 0; i < seen; ++i)
    if (Holds(block, size, g_Watches[i])) g_Watches[i].left.fetch_add(1);
}

// A free the watch makes itself (the unwinder's, the first time) is let
// through unwatched.
thread_local bool t_InWatch = false;

void AsFreed(const void* block, size_t size) {
  if (t_InWatch) return;
  t_InWatch = true;
  LookThrough(block, size);
  t_InWatch = false;
}

bool InstallLooks() {
  static const bool installed = [] {
    if (!FindTheProgram()) return false;
    ZkLookAtFreedBlocks(&AsFreed, &LookAtWhatIsLeft);
    return true;
  }();
  return installed;
}

#if defined(ZK_ADDRESS_SANITIZER)

// The file name of the module that holds `pc`; false when none is known.
bool ModuleOf(void* pc, char (&name)[kNameBytes]) {
  char path[256] = {};
  void* offset = nullptr;
  if (__sanitizer_get_module_and_offset_for_pc(pc, path, sizeof path, &offset) == 0) return false;
  CopyFileName(path, name);
  return true;
}

// Who allocated the block: the first frame of its allocation (after the
// allocator's own) outside the runtimes.
void OwnerOf(const void* block, void* const*, int, char (&name)[kNameBytes]) {
  void* frames[kFrames] = {};
  int thread = 0;
  const size_t count = __asan_get_alloc_stack(const_cast<void*>(block), frames, kFrames, &thread);
  FirstModuleOutsideTheRuntimes(frames + 1, count > 1 ? static_cast<int>(count) - 1 : 0, &ModuleOf, name);
}

bool FindTheProgram() { return ModuleOf(reinterpret_cast<void*>(&AsFreed), g_Program); }

#else

// The file name of the module that holds `pc`, the executable's as it was
// started; false when none is known.
bool ModuleOf(void* pc, char (&name)[kNameBytes]) {
  Dl_info info{};
  if (dladdr(pc, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') return false;
  CopyFileName(info.dli_fname, name);
  return true;
}

// Whether `name` is one of the clearing's calls that let a block go: free,
// realloc, reallocarray and operator delete (each of its forms).
bool LetsGo(const char* name) {
  for (const char* call : {"free", "realloc", "reallocarray"})
    if (std::strcmp(name, call) == 0) return true;
  return std::strncmp(name, "_ZdlPv", 6) == 0 || std::strncmp(name, "_ZdaPv", 6) == 0;
}

// Whose block it was: the first frame of its free outside the runtimes,
// after the watch's and the clearing's own frames, which end with the
// call that let the block go (free, or the realloc or delete that frees).
// The allocator keeps no stack of a block's allocation here, as the
// sanitizers' does: a block is put down to the code that lets it go, which
// for a library's own copies is the library.
void OwnerOf(const void*, void* const* frames, int count, char (&name)[kNameBytes]) {
  int first = 0;
  for (int i = 0; i < count && i < 8; ++i) {
    Dl_info info{};
    if (dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr && LetsGo(info.dli_sname)) first = i + 1;
  }
  FirstModuleOutsideTheRuntimes(frames + first, count - first, &ModuleOf, name);
  char own[kNameBytes];
  if (ModuleOf(reinterpret_cast<void*>(&OwnerOf), own) && std::strcmp(own, name) == 0) std::strcpy(name, g_Program);
}

bool FindTheProgram() {
  char path[256] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  CopyFileName(path, g_Program);
  // The unwinder loads its library at its first use, which allocates:
  // done now, outside any free.
  void* frames[2];
  return backtrace(frames, 2) > 0;
}

#endif

}  // namespace

int ZhWatchFreedBlocks(const std::vector<uint8_t>& complements) {
  if (complements.empty() || complements.size() > kMostBytes || !InstallLooks()) return -1;
  // The watches last the process and are few: bytes watched before (a test
  // run again) are watched by their own watch, its findings set back to none.
  for (size_t i = 0; i < g_Seen.load(std::memory_order_acquire); ++i) {
    Watch& watch = g_Watches[i];
    if (watch.size != complements.size() || std::memcmp(watch.complements, complements.data(), watch.size) != 0)
      continue;
    watch.blocks.store(0);
    watch.largest.store(0);
    watch.left.store(0);
    const LibrariesHeld held;
    for (LibraryCount& entry : watch.libraries) entry = LibraryCount{};
    return static_cast<int>(i);
  }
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
  found.left = source.left.load();
  {
    const LibrariesHeld held;
    for (const LibraryCount& entry : source.libraries)
      if (entry.name[0] != '\0') found.libraries.emplace_back(entry.name, entry.blocks);
  }
  return found;
}
