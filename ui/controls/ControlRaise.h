#pragma once
// What every control does when the user acts on it: it raises its Event code
// with its value, and it takes a mouse release as its own only inside itself.

#include <cstdint>

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "ui/win/ZcWin.h"

// Sends `code` (nothing for the no-event code) with the payload, the window
// as sender so it never hears its own raise, and no query; the reply is
// dropped unread. The payload is made for this one send and keeps its final
// flag as it was made.
void RaiseControlEvent(ZcWin& window, ZcID code, const ZcPtr<ZcEventData>& payload);

// 0 <= x <= width and 0 <= y <= height of Size: one column and one row past
// the last pixel still count. A release left of or above the window arrives
// as a large number and so is outside.
bool IsInsideControl(const ZcWin& window, int32_t x, int32_t y);
