// Every block the process frees is cleared before the allocator takes it
// back (platform/kernel/FreedBlocks.h), on every way a block is let go: by
// free and each form of delete, by a realloc that moves or shrinks it
// (where the allocator frees the old place or the cut-off tail inside
// itself), on another thread, in a child made by fork, by every member of
// the family (calloc, the aligned ones, reallocarray), for a large block
// whose pages are partly written, and by the C library, GLib and the
// dynamic loader for their own copies. Each case lets go of a block holding
// a marker, then the process's memory is read for the marker (OwnMemory.h),
// whatever the freed-memory watch sees: none may be left. The same cases
// hold with another allocator preloaded in front of the C library.
//
// And at the allocator's own cost: a large block's pages never written are
// not brought into memory to be cleared, a block grown in small steps is
// copied a few times, not once a step, and the C library's own mapping of a
// large block has its pages moved as it grows, not copied.
//
// The marker lies far into a block of 40,000 bytes: past what the
// allocator writes into a freed block for its own lists, and in a block
// larger than those its caches hand straight back, so that nothing the
// look itself allocates overwrites it first.

#include <dlfcn.h>
#include <elf.h>
#include <glib.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/AddressSanitizer.h"
#include "platform/kernel/AllocatorInFront.h"
#include "platform/kernel/FreedBlocks.h"
#include "platform/kernel/ProcessRun.h"
#include "platform/testing/Forks.h"
#include "platform/testing/OwnMemory.h"
#include "tests/support/AllocatorsInFront.h"
#include "tests/support/TestSupport.h"

// Named after the file: its helpers meet other test files' in a unity build.
namespace freed_blocks_test {

constexpr size_t kBlockBytes = 40000;
constexpr size_t kMarkerAt = 30000;
constexpr size_t kMarkerBytes = 40;

// Called through pointers the compiler cannot see through, so that no
// allocation below is left out as unused.
void* (*volatile g_Allocate)(size_t) = std::malloc;
void* (*volatile g_Reallocate)(void*, size_t) = std::realloc;
void (*volatile g_Free)(void*) = std::free;

// Writes the marker of `seed` into `at`, a letter at a time from its
// complements, so that no other copy of it is made.
void PutMarker(char* at, uint32_t seed) {
  const std::vector<uint8_t> complements = ZhMarkerComplements(seed, 0, kMarkerBytes);
  for (size_t i = 0; i < complements.size(); ++i) at[i] = static_cast<char>(~complements[i]);
}

// A text of 64 letters x, then the marker of `seed`: where the allocator
// writes its lists into a small block freed (its first 16 or 32 bytes), the
// marker stays whole.
struct PaddedMarker {
  explicit PaddedMarker(uint32_t seed) {
    std::memset(text, 'x', 64);
    PutMarker(text + 64, seed);
  }
  ~PaddedMarker() { explicit_bzero(text, sizeof text); }
  char text[64 + kMarkerBytes + 1] = {};
};

// A block of kBlockBytes holding the marker of `seed` at kMarkerAt, from
// `allocate` (malloc where none is named).
char* BlockWithMarker(uint32_t seed, void* (*allocate)(size_t) = nullptr) {
  auto* block = static_cast<char*>((allocate != nullptr ? allocate : g_Allocate)(kBlockBytes));
  if (block == nullptr) return nullptr;
  std::memset(block, 'x', kBlockBytes);
  PutMarker(block + kMarkerAt, seed);
  return block;
}

// The ways of the family to allocate a block of `size` bytes, each let go
// through free().
struct Allocation {
  const char* how;
  void* (*allocate)(size_t size);
};
const Allocation kAllocations[] = {
    {"malloc", [](size_t size) { return g_Allocate(size); }},
    {"calloc", [](size_t size) { return std::calloc(1, size); }},
    {"aligned_alloc", [](size_t size) { return aligned_alloc(64, size); }},
    {"posix_memalign",
     [](size_t size) {
       void* block = nullptr;
       return posix_memalign(&block, 4096, size) == 0 ? block : nullptr;
     }},
    {"memalign", [](size_t size) { return memalign(256, size); }},
    {"valloc", [](size_t size) { return valloc(size); }},
    {"pvalloc", [](size_t size) { return pvalloc(size); }},
};

constexpr size_t kMiB = size_t{1} << 20;

// A large block of the heap, its pages given back to the system first, as
// a fresh block's are that the system has not yet handed out: past what
// the C library's heap takes by itself (it maps a block of 128 KiB and
// more for itself, until it has given such a block back, then keeps blocks
// up to that size; a block of 24 MiB is given back first), with a block
// behind it in use, so that the heap keeps it once it is freed. `behind`
// receives that block, to free after.
char* HeapBlock(size_t bytes, void*& behind) {
  g_Free(g_Allocate(24 * kMiB));
  auto* block = static_cast<char*>(g_Allocate(bytes));
  behind = g_Allocate(64);
  if (block == nullptr || behind == nullptr) return nullptr;
  const auto page = static_cast<uintptr_t>(getpagesize());
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
  if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) return nullptr;
  return block;
}

// A large block of the heap (HeapBlock) holding the marker of `seed` on a
// page of its own near its end (past what the look's own allocations take
// of it once freed), its other pages never written, let go by `letGo`.
bool LargeHeapBlockLetGo(uint32_t seed, void (*letGo)(char* block)) {
  constexpr size_t kBytes = 4 * kMiB;
  void* behind = nullptr;
  char* block = HeapBlock(kBytes, behind);
  if (block == nullptr) return false;
  PutMarker(block + kBytes - 64 * 1024, seed);
  letGo(block);
  g_Free(behind);
  return true;
}

// Where the marker of `seed` is still found in the process's memory.
std::string WhereTheMarkerIs(uint32_t seed) {
  const ZhMemoryLook look = ZhFindInOwnMemory(ZhMarkerComplements(seed, 0, kMarkerBytes));
  if (!look.readable) return "the memory could not be read";
  std::string where;
  for (const ZhMemoryFinding& found : look.found) where += found.mapping + "\n";
  return where;
}

// Each way lets go of a block holding the marker of `seed`; false where it
// could not be done as the case says (the block not moved, say).
// Overwrites the stack below the caller's frame, where the dynamic loader
// builds a name it tries to open: no freed block, and not what these cases
// look at.
__attribute__((noinline)) void ClearTheStackBelow() {
  char room[64 * 1024];
  explicit_bzero(room, sizeof room);
}

struct LetGo {
  const char* how;
  bool (*letGo)(uint32_t seed);
};

// Grows the block holding the marker (from `allocate`, malloc where none
// is named) past what any free space beside it holds, the block behind it
// in use: the C library has to copy it to a new place and free the old one
// inside itself. Whether it moved.
bool Grown(void* (*grow)(void*, size_t), uint32_t seed, void* (*allocate)(size_t) = nullptr) {
  char* block = BlockWithMarker(seed, allocate);
  void* behind = g_Allocate(kBlockBytes);
  void* moved = grow(block, size_t{1} << 20);
  const bool didMove = moved != nullptr && moved != block;
  g_Free(moved);
  g_Free(behind);
  return didMove;
}

const LetGo kWays[] = {
    {"free",
     [](uint32_t seed) {
       g_Free(BlockWithMarker(seed));
       return true;
     }},
    {"delete[]",
     [](uint32_t seed) {
       char* block = new char[kBlockBytes];
       std::memset(block, 'x', kBlockBytes);
       PutMarker(block + kMarkerAt, seed);
       delete[] block;
       return true;
     }},
    {"a realloc that moves the block", [](uint32_t seed) { return Grown(g_Reallocate, seed); }},
    {"a realloc that shrinks the block (its tail)",
     [](uint32_t seed) {
       g_Free(g_Reallocate(BlockWithMarker(seed), 1000));
       return true;
     }},
    // Answered as the allocator in front answers it: the C library's frees
    // the block and gives none, mimalloc's gives a block of no bytes.
    {"a realloc to no bytes",
     [](uint32_t seed) {
       void* left = g_Reallocate(BlockWithMarker(seed), 0);
       g_Free(left);
       return (left != nullptr) == ZcReallocToNoBytesGivesABlock();
     }},
    {"a reallocarray that moves the block",
     [](uint32_t seed) {
       return Grown([](void* block, size_t size) { return reallocarray(block, 2, size / 2); }, seed);
     }},
    {"each member of the family (calloc, the aligned ones)",
     [](uint32_t seed) {
       for (const Allocation& allocation : kAllocations) {
         char* block = BlockWithMarker(seed, allocation.allocate);
         if (block == nullptr) return false;
         g_Free(block);
       }
       return true;
     }},
    {"a realloc that moves an aligned block",
     [](uint32_t seed) { return Grown(g_Reallocate, seed, [](size_t size) { return memalign(256, size); }); }},
    {"each form of operator delete",
     [](uint32_t seed) {
       constexpr std::align_val_t kAlignment{64};
       void* blocks[6] = {::operator new(kBlockBytes), ::operator new[](kBlockBytes),
                          ::operator new(kBlockBytes, std::nothrow), ::operator new(kBlockBytes, kAlignment),
                          ::operator new[](kBlockBytes, kAlignment),
                          ::operator new(kBlockBytes, kAlignment, std::nothrow)};
       for (void* block : blocks) {
         if (block == nullptr) return false;
         PutMarker(static_cast<char*>(block) + kMarkerAt, seed);
       }
       ::operator delete(blocks[0], kBlockBytes);
       ::operator delete[](blocks[1], kBlockBytes);
       ::operator delete(blocks[2], std::nothrow);
       ::operator delete(blocks[3], kBlockBytes, kAlignment);
       ::operator delete[](blocks[4], kAlignment);
       ::operator delete(blocks[5], kAlignment, std::nothrow);
       return true;
     }},
    {"a large block of the heap, one page of it written",
     [](uint32_t seed) { return LargeHeapBlockLetGo(seed, [](char* block) { g_Free(block); }); }},
    {"a realloc that shrinks a large block of the heap (its tail)",
     [](uint32_t seed) { return LargeHeapBlockLetGo(seed, [](char* block) { g_Free(g_Reallocate(block, 1000)); }); }},
    {"free on another thread (its own arena)",
     [](uint32_t seed) {
       std::thread([seed] { g_Free(BlockWithMarker(seed)); }).join();
       return true;
     }},
    // The stream's buffer, grown by the C library as the marker and more
    // are written (each old place freed by it), then the last one freed.
    {"a memory stream the C library grows",
     [](uint32_t seed) {
       char* buffer = nullptr;
       size_t size = 0;
       FILE* stream = open_memstream(&buffer, &size);
       if (stream == nullptr) return false;
       {
         const PaddedMarker marker(seed);
         std::fputs(marker.text, stream);
       }
       for (int i = 0; i < 20000; ++i) std::fputs("more text ", stream);
       std::fclose(stream);
       g_Free(buffer);
       return true;
     }},
    // GLib's g_free, and the places a GString outgrows as it is appended to.
    {"GLib's g_free and a GString it grows",
     [](uint32_t seed) {
       gchar* copy = nullptr;
       GString* text = nullptr;
       {
         const PaddedMarker marker(seed);
         copy = g_strdup(marker.text);
         text = g_string_new(marker.text);
       }
       for (int i = 0; i < 20000; ++i) g_string_append(text, "more text ");
       g_string_free(text, TRUE);
       g_free(copy);
       return true;
     }},
    // The dynamic loader's message naming a library it could not load,
    // which the C library hands over once and frees at the next ask.
    {"the dynamic loader's message",
     [](uint32_t seed) {
       char path[kMarkerBytes + 64] = "/nonexistent/a-folder-of-no-library/";
       PutMarker(path + std::strlen(path), seed);
       std::strcat(path, ".so");
       if (dlopen(path, RTLD_NOW) != nullptr) return false;
       explicit_bzero(path, sizeof path);
       ClearTheStackBelow();
       if (dlerror() == nullptr) return false;
       dlerror();
       return true;
     }},
};

TEST(FreedBlocks, EveryWayABlockIsLetGoLeavesNothingOfIt) {
  uint32_t seed = 0x5EED0001;
  for (const LetGo& way : kWays) {
    SCOPED_TRACE(way.how);
    ASSERT_TRUE(way.letGo(++seed)) << "not let go as the case says";
    EXPECT_EQ(WhereTheMarkerIs(seed), "");
  }
}

// A child of fork, which has the parent's allocator and clearing, clears
// the blocks it frees too; it says what it found by its exit status.
TEST(FreedBlocks, AChildMadeByForkClearsWhatItFrees) {
  constexpr uint32_t kSeed = 0x5EED0100;
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        g_Free(BlockWithMarker(kSeed));
        _exit(WhereTheMarkerIs(kSeed).empty() ? 0 : 1);
      },
      childRefused);
  ASSERT_GT(child, 0) << childRefused;
  int status = 0;
  const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
  ASSERT_TRUE(childEnded);
  status = *childEnded;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's memory still held what it freed";
}

// The whole pages of [block, block + bytes) that the system holds in
// memory; -1 where they are no longer mapped (given back to the system
// whole). It allocates nothing, which could take a block freed there.
long PagesInMemory(const void* block, size_t bytes) {
  const auto page = static_cast<uintptr_t>(getpagesize());
  const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) / page * page;
  long pages = 0;
  unsigned char held[1024];
  for (uintptr_t at = (reinterpret_cast<uintptr_t>(block) + page - 1) / page * page; at < last;) {
    const size_t asked = std::min<uintptr_t>((last - at) / page, sizeof held);
    if (mincore(reinterpret_cast<void*>(at), asked * page, held) != 0) return -1;
    for (size_t i = 0; i < asked; ++i) pages += held[i] & 1;
    at += asked * page;
  }
  return pages;
}

// The most memory this process has held at once since it was made, beyond
// what it held then (VmHWM over VmRSS, the high mark set back to what the
// process holds through /proc/self/clear_refs).
class PeakHeld {
 public:
  PeakHeld() {
    std::ofstream("/proc/self/clear_refs") << "5";
    m_Start = Figure("VmHWM:");
  }
  long Beyond() const { return Figure("VmHWM:") - m_Start; }
  bool Known() const { return m_Start > 0; }

 private:
  // A figure of /proc/self/status, in bytes; -1 where it is not there.
  static long Figure(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size())) * 1024;
    return -1;
  }
  long m_Start = -1;
};

// Past the largest block the C library's heap keeps (32 MiB): a mapping of
// the allocator's own, there.
constexpr size_t kMappedBytes = 64 * kMiB;
// Far less than a block's pages: what the process may come to hold beside
// a case's two pages written (the sanitizers mark the freed block in their
// shadow of it, an eighth of its size).
constexpr long kHeldBeside = 16 * kMiB;

// Lets go of a large block, of which two bytes were written, without
// bringing its other pages into memory: given back to the system whole, or
// kept by the allocator as they were.
struct NeverWritten {
  const char* how;
  void (*letGo)(char* block);
  // The pages the allocator itself may write as it does so: where a block
  // shrunk now ends, it marks the start of the part cut off.
  long marked;
};
const NeverWritten kNeverWritten[] = {
    {"freed", [](char* block) { g_Free(block); }, 0},
    {"shrunk by realloc, then freed", [](char* block) { g_Free(g_Reallocate(block, 1000)); }, 1},
};

// Writes the first and last bytes of `block`.
void WriteEnds(char* block, size_t bytes) {
  block[0] = 1;
  block[bytes - 1] = 1;
}

TEST(FreedBlocks, ALargeBlocksPagesNeverWrittenStayOutOfMemoryAsItIsLetGo) {
  for (const NeverWritten& way : kNeverWritten) {
    for (const Allocation& allocation : kAllocations) {
      SCOPED_TRACE(std::string(allocation.how) + " of a large block, " + way.how);
      auto* block = static_cast<char*>(allocation.allocate(kMappedBytes));
      ASSERT_NE(block, nullptr);
      WriteEnds(block, kMappedBytes);
      // What the allocation took (another allocator's calloc may write
      // zeros over the block) is the allocator's; what letting it go takes
      // is looked at.
      const PeakHeld peak;
      ASSERT_TRUE(peak.Known());
      way.letGo(block);
      EXPECT_LT(peak.Beyond(), kHeldBeside);
    }
    SCOPED_TRACE(std::string("a large block of the heap, ") + way.how);
    void* behind = nullptr;
    char* block = HeapBlock(16 * kMiB, behind);
    ASSERT_NE(block, nullptr);
    WriteEnds(block, 16 * kMiB);
    const long before = PagesInMemory(block, 16 * kMiB);
    ASSERT_LE(before, 2);
    way.letGo(block);
    EXPECT_LE(PagesInMemory(block, 16 * kMiB), before + way.marked);
    g_Free(behind);
  }
}

// Not with the sanitizers' allocator, which copies every block realloc
// grows and takes the place of any other.
#if !defined(ZK_ADDRESS_SANITIZER)

// What went wrong in the constructor of the library that uses the family
// there (tests/support/allocation/FamilyInAConstructor.cpp).
extern "C" const char* ZcFamilyFaultsInAConstructor();

// Each member of the family serves the constructor of a library the program
// needs (tests/support/allocation/FamilyInAConstructor.cpp), which runs
// before an allocator preloaded in front of the C library's has set itself
// up: every block keeps its bytes through a realloc that grows or shrinks it,
// and is what its call says (aligned, zeroed, of whole pages, no smaller than
// malloc_usable_size says). Under tcmalloc, which says no size for its blocks
// until its set-up, a realloc that copied as many bytes as it says would lose
// every byte of a block grown there (GObject's tables among them: the program
// would die at its start).
TEST(FreedBlocks, EachMemberOfTheFamilyServesALibrarysConstructor) {
  EXPECT_STREQ(ZcFamilyFaultsInAConstructor(), "");
}

// Grows a block from nothing to `size`, a piece of `piece` bytes at a time
// written into it as it comes, as a text pasted from another program comes.
struct Growth {
  const char* how;
  size_t piece;
  void* (*grow)(void* block, size_t size);
};
const Growth kGrowths[] = {
    {"realloc, in steps of 4 KiB", 4096, [](void* block, size_t size) { return g_Reallocate(block, size); }},
    // GTK takes a text pasted from another program a piece at a time, each
    // into its buffer grown by g_realloc.
    {"GLib's g_realloc, in pieces of 4,000 bytes", 4000,
     [](void* block, size_t size) { return g_realloc(block, size); }},
};
constexpr size_t kGrownBytes = 16 * kMiB;

// What the clearing went through while a block grew: the old places of the
// block it copied to new ones.
struct Copies {
  size_t blocks = 0;
  size_t bytes = 0;
};
Copies g_Copies;
void CountCopy(const void*, size_t size) {
  ++g_Copies.blocks;
  g_Copies.bytes += size;
}

// Each growth runs in a child, the only process whose clearing tells the
// count (the freed-memory watch has its own look at the clearing here).
TEST(FreedBlocks, ABlockGrownInSmallStepsIsCopiedAFewTimesNotOnceAStep) {
  for (const Growth& growth : kGrowths) {
    SCOPED_TRACE(growth.how);
    int result[2];
    ASSERT_EQ(pipe(result), 0);
    std::string childRefused;
    const pid_t child = ZhForkAlone(
        [&]() -> int {
          close(result[0]);
          char* block = nullptr;
          ZkLookAtFreedBlocks(&CountCopy, nullptr);
          for (size_t size = growth.piece; size <= kGrownBytes; size += growth.piece) {
            block = static_cast<char*>(growth.grow(block, size));
            if (block == nullptr) _exit(1);
            std::memset(block + size - growth.piece, 'p', growth.piece);
          }
          ZkLookAtFreedBlocks(nullptr, nullptr);
          const Copies copies = g_Copies;
          g_Free(block);
          _exit(write(result[1], &copies, sizeof copies) == sizeof copies ? 0 : 1);
        },
        childRefused);
    ASSERT_GT(child, 0) << childRefused;
    close(result[1]);
    Copies copies;
    const bool told = read(result[0], &copies, sizeof copies) == sizeof copies;
    close(result[0]);
    int status = 0;
    const std::optional<int> childEnded = ZhWaitForChild(child, "the test's child");
    ASSERT_TRUE(childEnded);
    status = *childEnded;
    ASSERT_TRUE(told && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not grow the block";
    // Half as much room again each time: 4 KiB to 16 MiB in about 21 copies.
    EXPECT_LE(copies.blocks, 32u);
    EXPECT_LE(copies.bytes, 4 * kGrownBytes);
  }
}

// The C library's allocator maps a large block for itself and moves its
// pages as a realloc grows it (mremap): nothing is copied, and no page
// never written comes into memory. Another allocator copies it as it would
// itself; the sanitizers' always copies.
TEST(FreedBlocksOfTheCLibrary, ALargeBlockGrownHasItsPagesMovedNotCopied) {
  const PeakHeld peak;
  ASSERT_TRUE(peak.Known());
  auto* block = static_cast<char*>(std::calloc(1, kMappedBytes));
  ASSERT_NE(block, nullptr);
  WriteEnds(block, kMappedBytes);
  block = static_cast<char*>(g_Reallocate(block, 2 * kMappedBytes));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[kMappedBytes - 1], 1);
  WriteEnds(block, 2 * kMappedBytes);
  g_Free(block);
  EXPECT_LT(peak.Beyond(), kHeldBeside);
}

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

// Whether the page that holds the C library's header of `block` (the two
// words before it) is no longer mapped.
bool HeaderPageUnmapped(const void* block) {
  const auto page = static_cast<uintptr_t>(getpagesize());
  const uintptr_t header = reinterpret_cast<uintptr_t>(block) - 2 * sizeof(size_t);
  unsigned char held = 0;
  return mincore(reinterpret_cast<void*>(header / page * page), page, &held) != 0 && errno == ENOMEM;
}

// A block of the C library's allocator, made by its own calls (whatever
// allocator is in front), in the main arena or another thread's.
struct CLibraryBlock {
  const char* how;
  void* (*allocate)();
};
void* OnAnotherThread(void* (*allocate)()) {
  void* block = nullptr;
  std::thread([&] { block = allocate(); }).join();
  return block;
}
const CLibraryBlock kCLibraryBlocks[] = {
    {"a small block", [] { return __libc_malloc(100); }},
    // The heap takes blocks up to a size it has given back once.
    {"a block of 4 MiB on the heap",
     [] {
       __libc_free(__libc_malloc(24 * kMiB));
       return __libc_malloc(4 * kMiB);
     }},
    {"a block of 64 MiB", [] { return __libc_malloc(kMappedBytes); }},
    {"a calloc of 64 MiB", [] { return __libc_calloc(1, kMappedBytes); }},
    {"a memalign of 64 MiB on 64 KiB", [] { return __libc_memalign(64 * 1024, kMappedBytes); }},
    {"a small block of another thread's arena", [] { return OnAnotherThread([] { return __libc_malloc(100); }); }},
    {"a block of 64 MiB of another thread's arena",
     [] { return OnAnotherThread([] { return __libc_malloc(kMappedBytes); }); }},
};

// The clearing takes a block whose header has the C library's bit for a
// mapping of its own as one that goes back to the system whole as it is
// freed (ZkIsOwnMapping): it is not written over, and realloc leaves it to
// the C library. Held against the C library of this machine: a block with
// the bit is unmapped by its free, one without it is not (a block behind it
// in use, so that the heap is not cut back).
TEST(FreedBlocksOfTheCLibrary, ItsHeadersBitSaysWhichBlocksAreMappingsOfTheirOwn) {
  ZkFrontAllocator cLibrary;
  cLibrary.cLibrary = true;
  size_t own = 0;
  for (const CLibraryBlock& kind : kCLibraryBlocks) {
    SCOPED_TRACE(kind.how);
    void* block = kind.allocate();
    void* behind = __libc_malloc(64);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(behind, nullptr);
    const bool taken = ZkIsOwnMapping(cLibrary, block);
    own += taken ? 1 : 0;
    __libc_free(block);
    EXPECT_EQ(taken, HeaderPageUnmapped(block));
    __libc_free(behind);
  }
  EXPECT_EQ(own, 4u) << "of the blocks of 64 MiB, and only they";
}

// Nor is such a block written over as it is freed: where its pages have
// only been read (a calloc's table looked up, each page the system's one
// page of zeros), writing over them would bring each into memory.
TEST(FreedBlocksOfTheCLibrary, ALargeBlockOfAMappingOfItsOwnIsFreedUnwritten) {
  const auto page = static_cast<size_t>(getpagesize());
  auto* block = static_cast<char*>(std::calloc(1, kMappedBytes));
  ASSERT_NE(block, nullptr);
  const PeakHeld reading;
  ASSERT_TRUE(reading.Known());
  int sum = 0;
  for (size_t at = 0; at < kMappedBytes; at += page) sum += static_cast<volatile char*>(block)[at];
  EXPECT_EQ(sum, 0);
  ASSERT_LT(reading.Beyond(), kHeldBeside) << "reading a block never written brought its pages into memory";
  const PeakHeld peak;
  g_Free(block);
  EXPECT_LT(peak.Beyond(), kHeldBeside);
}

// The names a shared library asks of the others (its dynamic symbols of no
// definition), read from its file.
std::vector<std::string> NamesAskedFor(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> names;
  if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  for (size_t index = 0; index < header.e_shnum; ++index) {
    Elf64_Shdr symbols;
    Elf64_Shdr strings;
    const size_t at = header.e_shoff + index * sizeof symbols;
    if (at + sizeof symbols > bytes.size()) break;
    std::memcpy(&symbols, bytes.data() + at, sizeof symbols);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    std::memcpy(&strings, bytes.data() + header.e_shoff + symbols.sh_link * sizeof strings, sizeof strings);
    for (size_t offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, bytes.data() + symbols.sh_offset + offset, sizeof symbol);
      if (symbol.st_shndx == SHN_UNDEF && symbol.st_name != 0)
        names.emplace_back(bytes.c_str() + strings.sh_offset + symbol.st_name);
    }
  }
  return names;
}

// The clearing's flag for a thread that is finding the allocator is read
// inside free(). The platform layer is linked into each program, where the
// flag is at a fixed place of the thread's own; built into a shared library
// loaded later (dlopen), a thread's flags of it would be made on the
// thread's first look, by malloc, unless their place is fixed as the
// library is loaded. The clearing built so asks for no such call.
TEST(FreedBlocks, BuiltAsASharedLibraryTheClearingAsksNoMemoryForAThreadsFlag) {
  const std::vector<std::string> names = NamesAskedFor(ZC_CLEARING_AS_A_SHARED_LIBRARY);
  ASSERT_NE(std::find(names.begin(), names.end(), "mincore"), names.end()) << "no library read";
  EXPECT_EQ(std::find(names.begin(), names.end(), "__tls_get_addr"), names.end());
}

// This program's tests of the clearing, run again with each allocator in
// front of the C library's: every block still goes back to the allocator
// it came from, cleared, and at that allocator's cost.
TEST(FreedBlocksBehindAnotherAllocator, EveryWayABlockIsLetGoLeavesNothingOfIt) {
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const ZcTempFolder folder;
  for (const ZcAllocatorInFront& allocator : ZcAllocatorsInFront()) {
    SCOPED_TRACE(allocator.name);
    const ZkProcessResult run = ZkRunProcess(ZcBehind(allocator, {self, "--gtest_filter=FreedBlocks.*"}), folder.Path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(ZcPreloadRefused(run.standardError)) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
  }
}

// Behind an allocator whose blocks' sizes are not known (a heap profiler's
// wrapper of malloc and free alone on the C library's; the set the C
// library's manual calls enough, without malloc_usable_size, its headers its
// own; one whose malloc_usable_size says 0), the program runs: a realloc goes
// to the allocator's own, or the C library's where it has none, as the
// program's calls would without its own, and the tests of realloc's cost and
// of a library's constructor hold as with the C library alone. That
// allocator's freed blocks are not cleared, and the program says so as it
// starts, once; the clearing's own tests are not run again there. (Were a
// block the dynamic loader frees while the allocator is looked up measured by
// the C library's malloc_usable_size, which reads that allocator's header as
// its own, the program would die before main behind the set without one; were
// the one that says 0 taken at its word, it would say nothing.)
TEST(FreedBlocksBehindAnotherAllocator, OneOfUnknownSizesServesTheProgramWhichSaysSo) {
  char self[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const ZcTempFolder folder;
  for (const ZcAllocatorInFront& allocator : ZcAllocatorsOfUnknownSizes()) {
    SCOPED_TRACE(allocator.name);
    const ZkProcessResult run = ZkRunProcess(
        ZcBehind(allocator,
                 {self,
                  "--gtest_filter=FreedBlocks.ALargeBlocksPagesNeverWrittenStayOutOfMemoryAsItIsLetGo:"
                  "FreedBlocks.ABlockGrownInSmallStepsIsCopiedAFewTimesNotOnceAStep:"
                  "FreedBlocks.EachMemberOfTheFamilyServesALibrarysConstructor:FreedBlocksOfTheCLibrary.*"}),
        folder.Path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(ZcPreloadRefused(run.standardError)) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
    const std::string line = std::string(": ") + kZkFreedMemoryNotCleared + "\n";
    const size_t said = run.standardError.find(line);
    EXPECT_NE(said, std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find(line, said + 1), std::string::npos) << run.standardError;
  }
}

#endif

}  // namespace freed_blocks_test
