/*
 * Swaps the program's allocation operators for ones built on malloc and free, with throwing and
 * nothrow forms drawing on one shared countdown while it is armed.
 */
#include "tests/filetools/AllocationFailure.h"

#include <cstdlib>
#include <new>

// Replacing the global operators is the only way to reach the allocations
// inside the records' fields and texts.
namespace {
bool g_failArmed = false;
int g_allocationsLeft = 0;

void* CountedNew(std::size_t size) {
  // With 2 allowed, the counter reads 2, 1, 0: the third request fails, and the next ones succeed
  // again because the counter is then negative.
  if (g_failArmed && g_allocationsLeft-- == 0) throw std::bad_alloc();
  // malloc may answer a size of zero with null, which would pass for exhausted memory, so one byte
  // is requested instead.
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
}  // namespace

void FailAllocationAfter(int allowed) {
  g_allocationsLeft = allowed;
  g_failArmed = true;
}

void StopFailingAllocations() { g_failArmed = false; }

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failArmed && g_allocationsLeft-- == 0) return nullptr;
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
