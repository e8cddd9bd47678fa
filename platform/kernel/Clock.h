#pragma once
// Clock services beyond the Win32 calls: a replaceable tick source, so that a
// test (or the headless display backend's virtual clock) can drive time.

#include <cstdint>

#include "platform/win32/WinTypes.h"

using ZkTickSource = uint32_t (*)();

// Installs `source` as the origin of GetTickCount; null restores the system clock.
void ZkSetTickSource(ZkTickSource source);
// The system's monotonic clock in milliseconds.
uint64_t ZkMonotonicMilliseconds();
// The same truncated to 32 bits.
uint32_t ZkSystemTickCount();

// The wall clock GetLocalTime reads, in seconds since 1970-01-01 00:00 UTC:
// the system's unless a test installs its own (null restores the system's).
using ZkWallClockSource = int64_t (*)();
void ZkSetWallClockSource(ZkWallClockSource source);

// The local calendar fields (localtime_r, with the time-zone rules in force
// at that moment) of `seconds` since 1970-01-01 00:00 UTC, milliseconds 0.
// False when the moment has no such fields or its year lies outside 1601 to
// 30827 (what SYSTEMTIME holds); `out` is then unchanged.
bool ZkLocalTimeFields(int64_t seconds, SYSTEMTIME& out);
