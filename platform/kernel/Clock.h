#pragma once
// Clock services beyond the Win32 calls: a replaceable tick source, so that a
// test (or the headless display backend's virtual clock) can drive time.

#include <cstdint>

using ZkTickSource = uint32_t (*)();

// Installs `source` as the origin of GetTickCount; null restores the system clock.
void ZkSetTickSource(ZkTickSource source);
// The system's monotonic clock in milliseconds, truncated to 32 bits.
uint32_t ZkSystemTickCount();
