// Hover tracking and pop-up help. Every window learns when the pointer comes
// over it and when it goes; a window with a PopupHelp text shows it in the
// program's one pop-up help window once the pointer has rested on it for
// 650 ms. No window holds the pop-up: it is found, placed, given its text
// and shown only through three fixed codes, so a layout without one still
// works and simply shows nothing.

#include <cstdint>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/win32/User32.h"
#include "ui/win/WinTimerIDs.h"
#include "ui/win/ZcWin.h"
#include "ui/win/ZcWinEventData.h"

namespace {

constexpr uint32_t kHoverDelayMs = 650;
// The pop-up's top-left corner lies this far below the window's bottom edge.
constexpr int32_t kPopupGap = 12;

// Not counted: a window that ends while named clears it (ForgetHover).
ZcWin* g_HoveredWindow = nullptr;

// The window sends as itself, so it never hears its own help; the replies
// of the text and show codes are not wanted.
void SendToPopup(ZcWin& sender, ZcID code, const ZcPtr<ZcEventData>& payload) {
  ZcEventQue::Get()->Send(code, &sender, payload, false);
}

}  // namespace

ZcWin* ZcWin::HoveredWindow() { return g_HoveredWindow; }

void ZcWin::ForgetHover() {
  if (g_HoveredWindow == this) g_HoveredWindow = nullptr;
}

void ZcWin::SwitchHover() {
  if (g_HoveredWindow == this) return;
  if (ZcWin* previous = g_HoveredWindow) previous->OnMouseLeave();
  OnMouseEnter();
  g_HoveredWindow = this;
  // A move over another window of the framework tells this one it was left;
  // a leave for somewhere else (another program's window, the desktop) only
  // the native window's WM_MOUSELEAVE tells (PointerLeft).
  if (m_NativeWindow) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_NativeWindow, 0};
    ::TrackMouseEvent(&track);
  }
}

void ZcWin::PointerLeft(HWND native) {
  ZcWin* const left = g_HoveredWindow;
  if (left == nullptr || left->m_NativeWindow != native) return;
  // Held while the windows left hear it: one of them may drop it.
  const ZcPtr<ZcWin> held(left);
  g_HoveredWindow = nullptr;
  SetPointerWindow(nullptr);
  left->OnMouseLeave();
}

void ZcWin::OnMouseEnter() {
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  m_PopupHelpSuppressed = false;
}

void ZcWin::OnMouseLeave() {
  if (m_PopupHelpShown) HidePopupHelp();
  if (m_HoverTimerRunning) {
    KillWindowTimer(kPopupHelpTimer);
    m_HoverTimerRunning = false;
  }
}

void ZcWin::OnMouseMove(uint32_t /*keys*/, const ZcPoint& /*point*/) {
  // The pointer list first: a window the pointer came from takes its help
  // back before this window's wait starts. The list box's own procedure
  // calls this without the dispatch's hover switch, hence the switch below.
  SetPointerWindow(this);
  if (m_HoverTimerRunning && m_NativeWindow) {
    ::KillTimer(m_NativeWindow, kPopupHelpTimer);
    m_HoverTimerRunning = false;
  }
  SwitchHover();
  // Every move starts the wait again: the help comes after a rest.
  if (!m_PopupHelp.Value().IsEmpty() && m_NativeWindow) {
    ::SetTimer(m_NativeWindow, kPopupHelpTimer, kHoverDelayMs, nullptr);
    m_HoverTimerRunning = true;
  }
}

void ZcWin::ShowPopupHelp() {
  // The timer keeps running: the suppression lasts until the pointer enters
  // the window again.
  if (m_PopupHelpSuppressed) return;
  // Held until the end: the answer keeps the pop-up alive while it is used.
  const ZcPtr<ZcEventData> answer = ZcEventQue::Get()->Send(kPopupReportCode, this, ZcPtr<ZcEventData>(), true);
  if (const auto* found = ZcEventCast<ZcWinEventData>(answer); found && found->window) {
    // Placed before it takes the text, so its resize keeps this corner.
    ZcPoint corner = GetTopLevelPos(false);
    const ZcPoint size = m_Size.Value();
    corner.x += size.x / 2;
    corner.y += size.y + kPopupGap;
    found->window->SetPos(corner);
  }
  SendToPopup(*this, kPopupTextCode, ZcMake<ZcStringEventData>(m_PopupHelp.Value()));
  SendToPopup(*this, kPopupShowCode, ZcMake<ZcBoolEventData>(true));
  KillWindowTimer(kPopupHelpTimer);
  m_HoverTimerRunning = false;
  m_PopupHelpShown = true;
}

void ZcWin::HidePopupHelp() {
  SendToPopup(*this, kPopupTextCode, ZcMake<ZcStringEventData>(ZcString()));
  SendToPopup(*this, kPopupShowCode, ZcMake<ZcBoolEventData>(false));
  m_PopupHelpShown = false;
}
