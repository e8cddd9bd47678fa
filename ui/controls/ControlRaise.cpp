/*
 * Sends a control's value through the shared event queue, skipping kNilID.
 */
#include "ui/controls/ControlRaise.h"

#include "foundation/ZcEventQue.h"

void RaiseControlEvent(ZcWin& window, ZcID code, const ZcPtr<ZcEventData>& payload) {
  if (code == kNilID) return;
  ZcEventQue::Get()->Send(code, &window, payload, false);
}
