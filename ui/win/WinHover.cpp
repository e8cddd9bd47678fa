// Hover tracking and pop-up help. Every window learns when the pointer comes
// over it and when it goes; a window with a PopupHelp text shows it in the
// program's one pop-up help window once the pointer has rested on it for
// 650 ms. No window holds the pop-up: it is found, placed, given its text
// and shown only through three fixed codes, so a layout without one still
// works and simply shows nothing.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcEventQue.h"
#include "foundation/ZcTextEventData.h"
#include "foundation/ZcValueEventData.h"
#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/win/WinTimerIDs.h"
#include "ui/win/ZcWin.h"
#include "ui/win/ZcWinEventData.h"

namespace {

// The pop-up's top-left corner lies this far below the window's bottom edge.
constexpr int32_t kPopupGap = 12;
// A window taller than this, the pointer's size (a panel, a text of several
// lines), is explained where the pointer rests on it: in a square of this
// side about the pointer. Its help below its bottom edge would stand far
// from the pointer, over other windows it does not explain, or past the
// screen's end.
constexpr int32_t kPointerReach = 32;

// Not counted: a window that ends while named clears it (ForgetHover).
ZcWin* g_HoveredWindow = nullptr;

// The window sends as itself, so it never hears its own help; the replies
// of the text and show codes are not wanted.
void SendToPopup(ZcWin& sender, ZcID code, const ZcPtr<ZcEventData>& payload) {
  ZcEventQue::Get()->Send(code, &sender, payload, false);
}

// What a window's help explains, in the coordinates `popup` is placed in:
// the window where the display shows it, or the part of a taller one about
// the pointer (its position in its top-level window, offsets included,
// where it has no native window).
RECT ExplainedPart(const ZcWin& window, const ZcWin& popup) {
  const HWND hwnd = window.NativeWindow();
  RECT part{};
  if (!hwnd || !popup.NativeWindow() || !::GetWindowRect(hwnd, &part)) {
    const ZcPoint at = window.GetTopLevelPos(false);
    const ZcPoint size = window.GetSize();
    return RECT{at.x, at.y, at.x + size.x, at.y + size.y};
  }
  POINT pointer{};
  if (part.bottom - part.top > kPointerReach && ::GetCursorPos(&pointer)) {
    const int32_t half = kPointerReach / 2;
    part = RECT{std::max<LONG>(part.left, pointer.x - half), std::max<LONG>(part.top, pointer.y - half),
                std::min<LONG>(part.right, pointer.x + half), std::min<LONG>(part.bottom, pointer.y + half)};
  }
  const POINT shift = ZuPlaceShift(popup.NativeWindow(), hwnd);
  return RECT{part.left + shift.x, part.top + shift.y, part.right + shift.x, part.bottom + shift.y};
}

// Inside the work area beside what it explains: below it, or above it where
// the work area ends below; across from its middle, or back from the work
// area's right edge where the pop-up would pass it. A pop-up near the
// screen's edge would otherwise run past it.
void KeepInsideBeside(ZcWin& popup, const RECT& explained) {
  const HWND native = popup.NativeWindow();
  const RECT work = native ? ZuWorkAreaFor(native) : RECT{0, 0, 0, 0};
  if (work.right <= work.left || work.bottom <= work.top) return;
  const ZcPoint size = popup.GetSize();
  const ZcPoint placed = popup.Pos().Value();
  ZcPoint corner(std::max<int32_t>(work.left, std::min<int32_t>(placed.x, work.right - size.x)), placed.y);
  if (corner.y + size.y > work.bottom) {
    const int32_t above = explained.top - kPopupGap - size.y;
    corner.y = above >= work.top ? above : std::max<int32_t>(work.top, work.bottom - size.y);
  }
  if (corner.x != placed.x || corner.y != placed.y) popup.SetPos(corner);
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

void ZcWin::TopLevelDeactivated(HWND topLevel) {
  const ZcWin* const hovered = g_HoveredWindow;
  if (hovered == nullptr || hovered->m_NativeWindow == nullptr || topLevel == nullptr ||
      ::GetAncestor(hovered->m_NativeWindow, GA_ROOT) != topLevel)
    return;
  PointerLeft(hovered->m_NativeWindow);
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
  const auto* found = ZcEventCast<ZcWinEventData>(answer);
  ZcWin* popup = found ? found->window.Get() : nullptr;
  RECT explained{0, 0, 0, 0};
  if (popup) {
    // Placed before it takes the text, so its resize keeps this corner:
    // below what it explains, starting at its horizontal middle.
    explained = ExplainedPart(*this, *popup);
    popup->SetPos(ZcPoint(explained.left + (explained.right - explained.left) / 2, explained.bottom + kPopupGap));
  }
  SendToPopup(*this, kPopupTextCode, ZcMake<ZcStringEventData>(m_PopupHelp.Value()));
  // Its size is the text's now.
  if (popup) KeepInsideBeside(*popup, explained);
  SendToPopup(*this, kPopupShowCode, ZcMake<ZcBoolEventData>(true));
  KillWindowTimer(kPopupHelpTimer);
  m_HoverTimerRunning = false;
  m_PopupHelpShown = true;
}

void ZcWin::SuppressPopupHelp() {
  if (m_HoverTimerRunning && m_NativeWindow) {
    ::KillTimer(m_NativeWindow, kPopupHelpTimer);
    m_HoverTimerRunning = false;
  }
  if (m_PopupHelpShown) HidePopupHelp();
  m_PopupHelpSuppressed = true;
}

void ZcWin::HidePopupHelp() {
  SendToPopup(*this, kPopupTextCode, ZcMake<ZcStringEventData>(ZcString()));
  SendToPopup(*this, kPopupShowCode, ZcMake<ZcBoolEventData>(false));
  m_PopupHelpShown = false;
}
