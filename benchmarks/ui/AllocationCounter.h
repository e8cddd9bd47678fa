#pragma once
// The allocations of the whole process, for benchmarks that report what a
// step allocates: a program that links AllocationCounter.cpp has operator
// new and delete replaced by counting ones over malloc and free.

#include <cstdint>

// Every operator new so far.
int64_t AllocationCount();
