#pragma once
// Global memory beyond the Win32 calls (GlobalAlloc and its family are in
// platform/win32/Kernel32.h).

#include <cstddef>

// The number of global memory blocks allocated and not yet freed, so a test
// can see that a block really went back.
size_t ZkLiveGlobalBlocks();

// The processor's huge page: mapped blocks start on its boundary and are
// whole numbers of it.
constexpr size_t kZkHugePageBytes = size_t{2} << 20;

// Blocks this large (whole images, whole files) are mapped on their own with
// huge pages asked for: tens of megabytes then take a few dozen page faults
// instead of thousands, which is most of the cost of filling a new block.
constexpr size_t kZkMappedBlockBytes = kZkHugePageBytes;

// A zero-filled block of `bytes` mapped on its own, starting on a huge-page
// boundary, huge pages asked for, as
// GlobalAlloc gives blocks of kZkMappedBlockBytes or more; `mappedBytes`
// receives the length mapped, which ZkUnmapZeroed takes to give it back.
// Null (and 0) when `bytes` is 0 or the memory cannot be had. No table is
// kept, so any thread may call both.
void* ZkMapZeroed(size_t bytes, size_t& mappedBytes);
void ZkUnmapZeroed(void* data, size_t mappedBytes);
