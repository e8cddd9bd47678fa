#pragma once
// A clock that only the test moves, for the readers that pace the frames
// they hand to a frame receiver. While a VirtualClock lives, the tick source
// (and so ZcSeconds) reads its count, and the shell's timed wait moves the
// count on by the wait, in whole milliseconds, and answers the cancel the
// test asked for. Messages are recorded as the default services record them.
// Everything it installed is put back when it ends.

#include <cstdint>
#include <vector>

#include "foundation/ZcShellServices.h"

class VirtualClock : public ZcDefaultShellServices {
 public:
  explicit VirtualClock(uint32_t startTicks = 1000);
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  // The count in milliseconds, and moving it on (as a frame's work would).
  static uint32_t Ticks();
  static void Advance(uint32_t milliseconds);

  // The waits asked for so far, in milliseconds, oldest first.
  const std::vector<uint32_t>& Waits() const { return m_Waits; }
  // The wait with this number (1 for the first) answers that the user
  // cancelled; 0, the default, never.
  void CancelWait(size_t number) { m_CancelAt = number; }

  bool WaitTimed(float seconds) override;

 private:
  ZcShellServices* m_Previous;
  std::vector<uint32_t> m_Waits;
  size_t m_CancelAt = 0;
};
