#pragma once
// What every control does when the user acts on it: it raises its Event code
// with its value. (It takes a mouse release as its own only inside itself:
// IsInsideControl, with the window.)

#include <cstdint>

#include "foundation/ZcEventData.h"
#include "foundation/ZcFourCC.h"
#include "ui/win/ZcWin.h"

// Sends `code` (nothing for the no-event code) with the payload, the window
// as sender so it never hears its own raise, and no query; the reply is
// dropped unread. The payload is made for this one send and keeps its final
// flag as it was made.
void RaiseControlEvent(ZcWin& window, ZcID code, const ZcPtr<ZcEventData>& payload);
