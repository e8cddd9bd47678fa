#pragma once
// Counts allocations, or makes one fail on purpose, so that a test can show
// that a call allocates nothing or run creators out of memory at every step.
// A test program that uses it replaces the global operators new and delete
// (AllocationSwitch.cpp, added to the program's own sources; not part of the
// shared test library, whose other programs keep the standard operators):
// unarmed they just forward to malloc and free.

// From now on, allocation number `allowed` (counting from 0) fails: the
// throwing forms throw std::bad_alloc, the nothrow forms give null.
void FailAllocationAfter(int allowed);
// Allocations succeed again.
void StopFailingAllocations();

// Counts allocations from zero until StopCountingAllocations, which gives
// the count.
void StartCountingAllocations();
int StopCountingAllocations();
