#pragma once
// Clock services beyond the Win32 calls: a replaceable tick source, so that a
// test (or the headless display backend's virtual clock) can drive time.

#include <chrono>
#include <cstdint>

#include "platform/win32/WinTypes.h"

using ZkTickSource = uint32_t (*)();

// Installs `source` as the origin of GetTickCount; null restores the system clock.
void ZkSetTickSource(ZkTickSource source);
// The system's monotonic clock in milliseconds.
uint64_t ZkMonotonicMilliseconds();
// The same truncated to 32 bits.
uint32_t ZkSystemTickCount();

// The end of a wait's limit, on the steady clock: `ms` milliseconds from
// its making. A point of the clock, never whole milliseconds: a limit
// counted from the millisecond a wait began in, and looked at in whole
// milliseconds, ends up to a millisecond early for a wait begun late in
// one. Every wait of the program on what another holds (a lock, a window
// manager, the user database) keeps its limit so.
class ZkDeadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit ZkDeadline(uint64_t ms) : m_End(Clock::now() + std::chrono::milliseconds(ms)) {}
  explicit ZkDeadline(Clock::time_point end) : m_End(end) {}
  bool Passed() const { return Clock::now() >= m_End; }
  Clock::time_point End() const { return m_End; }

 private:
  Clock::time_point m_End;
};

// The wall clock GetLocalTime reads, in seconds since 1970-01-01 00:00 UTC:
// the system's unless a test installs its own (null restores the system's).
using ZkWallClockSource = int64_t (*)();
void ZkSetWallClockSource(ZkWallClockSource source);

// The local calendar fields (localtime_r, with the time-zone rules in force
// at that moment) of `seconds` since 1970-01-01 00:00 UTC, milliseconds 0.
// False when the moment has no such fields or its year lies outside 1601 to
// 30827 (what SYSTEMTIME holds); `out` is then unchanged.
bool ZkLocalTimeFields(int64_t seconds, SYSTEMTIME& out);
