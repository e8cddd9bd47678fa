#include "tests/support/AllocatorsInFront.h"

const std::vector<ZcAllocatorInFront>& ZcAllocatorsInFront() {
  static const std::vector<ZcAllocatorInFront> allocators = {
      {"the C library's debugging allocator", "libc_malloc_debug.so.0", "glibc.malloc.check=3"},
      {"jemalloc", "libjemalloc.so.2", nullptr},
      {"tcmalloc", "libtcmalloc_minimal.so.4", nullptr},
      {"mimalloc", "libmimalloc.so.2", nullptr},
  };
  return allocators;
}

std::vector<std::string> ZcBehind(const ZcAllocatorInFront& allocator, const std::vector<std::string>& argv) {
  std::vector<std::string> run = {"/usr/bin/env",      "-u", "ZC_SHARD_INDEX",     "-u", "ZC_SHARD_COUNT",
                                  "-u",                "ZC_TEST_CPU_TIMES",    "-u", "ZC_TEST_CLOCK_TIMES",
                                  std::string("LD_PRELOAD=") + allocator.library};
  if (allocator.tunables != nullptr) run.push_back(std::string("GLIBC_TUNABLES=") + allocator.tunables);
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

bool ZcPreloadRefused(const std::string& standardError) {
  return standardError.find("from LD_PRELOAD cannot be preloaded") != std::string::npos;
}
