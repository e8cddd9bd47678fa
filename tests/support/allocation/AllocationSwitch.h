#pragma once
// Counts allocations, or makes one fail on purpose, so that a test can show
// that a call allocates nothing or run creators out of memory at every step.
// It also shows a test every block the operators delete give back, so that
// the test can look at what the block still holds as it goes.
// A test program that uses it replaces the global operators new and delete
// (AllocationSwitch.cpp, added to the program's own sources; not part of the
// shared test library, whose other programs keep the standard operators):
// unarmed they just forward to malloc and free.

#include <cstddef>

// From now on, allocation number `allowed` (counting from 0) fails: the
// throwing forms throw std::bad_alloc, the nothrow forms give null.
void FailAllocationAfter(int allowed);
// Allocations succeed again.
void StopFailingAllocations();

// Counts allocations from zero until StopCountingAllocations, which gives
// the count.
void StartCountingAllocations();
int StopCountingAllocations();

// From now on every block the operators delete give back is first shown to
// `inspect` with its usable size; null stops it.
using DeletedBlockInspector = void (*)(const unsigned char* block, std::size_t size);
void InspectDeletedBlocks(DeletedBlockInspector inspect);
