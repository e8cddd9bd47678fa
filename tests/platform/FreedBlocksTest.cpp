// Every block the process frees is cleared before the allocator takes it
// back (platform/kernel/FreedBlocks.h), on every way a block is let go: by
// free and delete, by a realloc that moves or shrinks it (where the C
// library frees the old place or the cut-off tail inside itself), on
// another thread, in a child made by fork, and by the C library, GLib and
// the dynamic loader for their own copies. Each case lets go of a block
// holding a marker, then the process's memory is read for the marker
// (OwnMemory.h), whatever the freed-memory watch sees: none may be left.
//
// The marker lies far into a block of 40,000 bytes: past what the
// allocator writes into a freed block for its own lists, and in a block
// larger than those its caches hand straight back, so that nothing the
// look itself allocates overwrites it first.

#include <dlfcn.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/OwnMemory.h"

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

// A block of kBlockBytes holding the marker of `seed` at kMarkerAt.
char* BlockWithMarker(uint32_t seed) {
  auto* block = static_cast<char*>(g_Allocate(kBlockBytes));
  if (block == nullptr) return nullptr;
  std::memset(block, 'x', kBlockBytes);
  PutMarker(block + kMarkerAt, seed);
  return block;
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

// Grows the block holding the marker past what any free space beside it
// holds, the block behind it in use: the C library has to copy it to a new
// place and free the old one inside itself. Whether it moved.
bool Grown(void* (*grow)(void*, size_t), uint32_t seed) {
  char* block = BlockWithMarker(seed);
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
    {"a realloc to no bytes", [](uint32_t seed) { return g_Reallocate(BlockWithMarker(seed), 0) == nullptr; }},
    {"a reallocarray that moves the block",
     [](uint32_t seed) {
       return Grown([](void* block, size_t size) { return reallocarray(block, 2, size / 2); }, seed);
     }},
    {"an aligned block (posix_memalign, aligned_alloc)",
     [](uint32_t seed) {
       void* block = nullptr;
       if (posix_memalign(&block, 4096, kBlockBytes) != 0) return false;
       PutMarker(static_cast<char*>(block) + kMarkerAt, seed);
       g_Free(block);
       block = aligned_alloc(64, kBlockBytes);
       if (block == nullptr) return false;
       PutMarker(static_cast<char*>(block) + kMarkerAt, seed);
       g_Free(block);
       return true;
     }},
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
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    g_Free(BlockWithMarker(kSeed));
    _exit(WhereTheMarkerIs(kSeed).empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's memory still held what it freed";
}

}  // namespace freed_blocks_test
