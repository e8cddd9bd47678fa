/*
 * Counts the process's heap allocations by replacing the global operator new and delete. The
 * throwing and nothrow forms of new go through CountedAlloc, which adds to one atomic counter and
 * calls malloc; the delete forms only free, so the count never falls. A step's allocations are the
 * difference between AllocationCount read before and after it.
 */
#include "benchmarks/ui/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_Allocations{0};

}  // namespace

int64_t AllocationCount() { return g_Allocations.load(); }

// The replacement pair works on malloc and free; the compiler, seeing both
// inlined, takes them for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {

void* CountedAlloc(std::size_t size) noexcept {
  g_Allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing forms would turn into bad_alloc, so an empty
  // request asks for one byte.
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = CountedAlloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* block = CountedAlloc(size)) return block;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
#pragma GCC diagnostic pop
