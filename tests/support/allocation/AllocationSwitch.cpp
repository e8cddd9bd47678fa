#include "tests/support/allocation/AllocationSwitch.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

// Replacing the global operators is the only way to reach every allocation,
// those inside the library's containers and texts among them.
namespace {
bool g_failArmed = false;
int g_allocationsLeft = 0;
bool g_counting = false;
int g_allocationsCounted = 0;
DeletedBlockInspector g_inspect = nullptr;

// Whether this allocation is the one to fail; counts it meanwhile.
bool AllocationFails() {
  if (g_counting) ++g_allocationsCounted;
  return g_failArmed && g_allocationsLeft-- == 0;
}

void* CountedNew(std::size_t size) {
  if (AllocationFails()) throw std::bad_alloc();
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

void Delete(void* block) {
  if (g_inspect != nullptr && block != nullptr) {
    g_inspect(static_cast<const unsigned char*>(block), malloc_usable_size(block));
  }
  std::free(block);
}
}  // namespace

void FailAllocationAfter(int allowed) {
  g_allocationsLeft = allowed;
  g_failArmed = true;
}

void StopFailingAllocations() { g_failArmed = false; }

void StartCountingAllocations() {
  g_allocationsCounted = 0;
  g_counting = true;
}

int StopCountingAllocations() {
  g_counting = false;
  return g_allocationsCounted;
}

void InspectDeletedBlocks(DeletedBlockInspector inspect) { g_inspect = inspect; }

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void operator delete(void* block) noexcept { Delete(block); }
void operator delete[](void* block) noexcept { Delete(block); }
void operator delete(void* block, std::size_t) noexcept { Delete(block); }
void operator delete[](void* block, std::size_t) noexcept { Delete(block); }
// The nothrow forms must be replaced too, or a block from the library's
// operator would reach the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (AllocationFails()) return nullptr;
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Delete(block); }
