#include "ui/controls/ControlRaise.h"

#include "foundation/ZcEventQue.h"

void RaiseControlEvent(ZcWin& window, ZcID code, const ZcPtr<ZcEventData>& payload) {
  if (code == kNilID) return;
  ZcEventQue::Get()->Send(code, &window, payload, false);
}

bool IsInsideControl(const ZcWin& window, int32_t x, int32_t y) {
  const ZcPoint size = window.Size().Value();
  return x >= 0 && x <= size.x && y >= 0 && y <= size.y;
}
