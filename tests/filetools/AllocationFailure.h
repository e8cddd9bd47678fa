#pragma once
// Makes an allocation fail on purpose, so that creators can be run out of
// memory at every step. The test program replaces the global operators
// new and delete (AllocationFailure.cpp): unarmed they just forward to
// malloc and free.

// From now on, allocation number `allowed` (counting from 0) fails: the
// throwing forms throw std::bad_alloc, the nothrow forms give null.
void FailAllocationAfter(int allowed);
// Allocations succeed again.
void StopFailingAllocations();
