/*
 * Replaces the shell services and the tick source with a count that moves only through Advance and
 * WaitTimed. The count is one global, as the tick source is a plain function without an object.
 */
#include "tests/codecs/common/support/VirtualClock.h"

#include "platform/kernel/Clock.h"

namespace {

uint32_t g_VirtualClockTicks = 0;

uint32_t VirtualClockTicks() { return g_VirtualClockTicks; }

}  // namespace

VirtualClock::VirtualClock(uint32_t startTicks) : m_Previous(InstallShellServices(this)) {
  g_VirtualClockTicks = startTicks;
  ZkSetTickSource(&VirtualClockTicks);
}

VirtualClock::~VirtualClock() {
  ZkSetTickSource(nullptr);
  InstallShellServices(m_Previous);
}

uint32_t VirtualClock::Ticks() { return g_VirtualClockTicks; }

void VirtualClock::Advance(uint32_t milliseconds) { g_VirtualClockTicks += milliseconds; }

bool VirtualClock::WaitTimed(float seconds) {
  // Rounds to the nearest millisecond: 0.0336 seconds counts as 34.
  const auto milliseconds = static_cast<uint32_t>(seconds * 1000.0f + 0.5f);
  m_Waits.push_back(milliseconds);
  g_VirtualClockTicks += milliseconds;
  // The wait is already recorded, so the size is its number from 1 on and a m_CancelAt of 0 never
  // matches.
  return m_Waits.size() == m_CancelAt;
}
