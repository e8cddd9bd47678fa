/*
 * Turns a table entry into the environment variables, and then the env(1) command line, that run a
 * program with that allocator in front. ZcBehind builds on ZcPreloadVariables, and
 * ZcPreloadRefused judges the finished run by its standard error. The tables are function-local
 * statics, built at first use and handed out by reference.
 */
#include "tests/support/AllocatorsInFront.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

const std::vector<ZcAllocatorInFront>& ZcAllocatorsInFront() {
  static const std::vector<ZcAllocatorInFront> allocators = {
      {"the C library's debugging allocator", "libc_malloc_debug.so.0", "glibc.malloc.check=3", false},
      {"jemalloc", "libjemalloc.so.2", nullptr, false},
      {"tcmalloc", "libtcmalloc_minimal.so.4", nullptr, false},
      {"mimalloc", "libmimalloc.so.2", nullptr, true},
  };
  return allocators;
}

bool ZcReallocToNoBytesGivesABlock() {
  for (const ZcAllocatorInFront& allocator : ZcAllocatorsInFront()) {
    // RTLD_NOLOAD finds a library only if this process has it already, so asking never brings an
    // allocator in. The handle still counts as a reference, given back at once. The first entry
    // found loaded decides.
    void* loaded = dlopen(allocator.library, RTLD_LAZY | RTLD_NOLOAD);
    if (loaded == nullptr) continue;
    dlclose(loaded);
    return allocator.reallocToNoBytesGivesABlock;
  }
  return false;
}

#if defined(ZC_MALLOC_AND_FREE_ONLY)
const std::vector<ZcAllocatorInFront>& ZcAllocatorsOfUnknownSizes() {
  static const std::vector<ZcAllocatorInFront> allocators = {
      {"a wrapper of malloc and free alone", ZC_MALLOC_AND_FREE_ONLY, nullptr, false},
      {"the manual's set without malloc_usable_size", ZC_MINIMAL_SET, nullptr, false},
      {"one whose malloc_usable_size says 0", ZC_ZERO_SIZES, nullptr, false},
  };
  return allocators;
}
#endif

std::vector<std::string> ZcPreloadVariables(const ZcAllocatorInFront& allocator) {
  // LD_PRELOAD splits its list at spaces and colons: a library of the build
  // tree, in a checkout whose path holds a space, is preloaded by its file
  // name alone, found through LD_LIBRARY_PATH, whose list splits at colons.
  const std::string library = allocator.library;
  const size_t slash = library.rfind('/');
  // "/b/libx.so" gives LD_PRELOAD=libx.so and LD_LIBRARY_PATH=/b; a bare "libjemalloc.so.2" stays
  // whole and adds no folder.
  std::vector<std::string> variables = {"LD_PRELOAD=" + library.substr(slash == std::string::npos ? 0 : slash + 1)};
  if (slash != std::string::npos) {
    const char* before = std::getenv("LD_LIBRARY_PATH");
    // An empty old value adds no colon: the loader would take an empty element as the current
    // folder.
    variables.push_back("LD_LIBRARY_PATH=" + library.substr(0, slash) +
                        (before != nullptr && *before != '\0' ? ":" + std::string(before) : std::string()));
  }
  if (allocator.tunables != nullptr) variables.push_back(std::string("GLIBC_TUNABLES=") + allocator.tunables);
  return variables;
}

std::vector<std::string> ZcBehind(const ZcAllocatorInFront& allocator, const std::vector<std::string>& argv) {
  std::vector<std::string> run = {"/usr/bin/env", "-u", "ZC_SHARD_INDEX",    "-u", "ZC_SHARD_COUNT",
                                  "-u",           "ZC_TEST_CPU_TIMES", "-u", "ZC_TEST_CLOCK_TIMES"};
  const std::vector<std::string> variables = ZcPreloadVariables(allocator);
  // env(1) wants its options first, then the assignments, then the program, so this order must
  // hold.
  run.insert(run.end(), variables.begin(), variables.end());
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

bool ZcPreloadRefused(const std::string& standardError) {
  return standardError.find("from LD_PRELOAD cannot be preloaded") != std::string::npos;
}
