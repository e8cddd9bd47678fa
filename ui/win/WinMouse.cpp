// The mouse buttons of a plain window: a left press activates it and keeps
// its pop-up help away, a left release inside it raises its ClickEvent and a
// right press its RightClickEvent, each with the point. The window sends as
// itself, so it never hears its own click.

#include <cstdint>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/win/WinTimerIDs.h"
#include "ui/win/ZcWin.h"

namespace {

void SendClick(ZcWin& win, ZcID code, int32_t x, int32_t y) {
  if (code == kNilID) return;
  const auto point = ZcPtr<ZcEventData>::Adopt(new ZcPointEventData(ZcPoint(x, y)));
  ZcEventQue::Get()->Send(code, &win, point, false);
}

}  // namespace

void ZcWin::OnLeftDown(int32_t /*x*/, int32_t /*y*/, uint32_t /*keys*/) {
  // A tool window of style 'q' is clicked without taking the activation.
  if (m_NativeWindow && m_FrameStyle.Value() != ZcWindowFrameStyle::kToolInactive) {
    ::SetActiveWindow(m_NativeWindow);
    ::SetFocus(m_NativeWindow);
  }
  SuppressPopupHelp();
}

void ZcWin::OnLeftUp(int32_t x, int32_t y, uint32_t /*keys*/) {
  if (!IsInsideControl(*this, x, y)) return;
  SendClick(*this, m_ClickEvent.Value(), x, y);
}

void ZcWin::OnRightDown(int32_t x, int32_t y, uint32_t /*keys*/) { SendClick(*this, m_RightClickEvent.Value(), x, y); }
