#pragma once
// Global memory beyond the Win32 calls (GlobalAlloc and its family are in
// platform/win32/Kernel32.h).

#include <cstddef>

// The number of global memory blocks allocated and not yet freed, so a test
// can see that a block really went back.
size_t ZkLiveGlobalBlocks();
