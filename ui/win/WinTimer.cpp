// Window timers, the mouse capture and the pointer list. A timer's ticks
// arrive as WM_TIMER at the native window, whose dispatch sends TimerCode.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

void ZcWin::SetWindowTimer(uint32_t id, uint32_t interval, ZcID code) {
  m_TimerCode = code;
  if (!m_NativeWindow) {
    // Windows connect, and so hear their start requests, before their
    // native windows exist; the platform would make a timer of the thread
    // that no window ever hears.
    m_PendingTimer = ZcPendingTimer{true, id, interval};
    return;
  }
  SetTimer(m_NativeWindow, id, interval, nullptr);
}

void ZcWin::KillWindowTimer(uint32_t id) {
  if (m_PendingTimer.waiting && m_PendingTimer.id == id) m_PendingTimer = ZcPendingTimer{};
  if (m_NativeWindow) KillTimer(m_NativeWindow, id);
}

void ZcWin::StartPendingTimer() {
  if (!m_NativeWindow || !m_PendingTimer.waiting) return;
  const ZcPendingTimer timer = std::exchange(m_PendingTimer, ZcPendingTimer{});
  SetTimer(m_NativeWindow, timer.id, timer.interval, nullptr);
}

void ZcWin::CaptureMouse() {
  if (m_NativeWindow) SetCapture(m_NativeWindow);
}

// Ends the thread's capture, whichever window holds it.
void ZcWin::ReleaseMouse() { ReleaseCapture(); }

void ZcWin::SetPointerWindow(ZcWin* window) {
  std::vector<ZcPtr<ZcWin>>& list = HoveredWindows();
  bool found = false;
  // The size is read each time: a window's leave may itself move the pointer.
  for (size_t i = 0; i < list.size();) {
    ZcWin* entry = list[i].Get();
    if (entry && entry == window) {
      found = true;
      ++i;
      continue;
    }
    // Out of the list before it is told, and held while it is; a disposed
    // entry is dropped without a call.
    const ZcPtr<ZcWin> left = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    if (entry) entry->OnMouseLeave();
  }
  if (!found && window) list.push_back(ZcPtr<ZcWin>(window));
}
