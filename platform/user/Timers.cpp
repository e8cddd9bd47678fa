// Window timers. A timer falls due `elapse` milliseconds after it was set or
// last fired; WM_TIMER comes only when no other message waits, and a timer has
// at most one WM_TIMER pending (taking it starts the next period). Setting a
// timer that exists (same window, same id) replaces it.

#include <algorithm>

#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

namespace {

ZuTimer* FindTimer(HWND hwnd, UINT_PTR id) {
  for (ZuTimer& timer : ZuGlobal().timers)
    if (timer.hwnd == hwnd && timer.id == id) return &timer;
  return nullptr;
}

UINT ClampElapse(UINT elapse) { return std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd != nullptr && ZuGet(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ZuState& state = ZuGlobal();
  if (hwnd == nullptr && (id == 0 || FindTimer(nullptr, id) == nullptr)) {
    while (FindTimer(nullptr, state.nextThreadTimer) != nullptr || state.nextThreadTimer == 0) ++state.nextThreadTimer;
    id = state.nextThreadTimer++;
  }
  ZuTimer* timer = FindTimer(hwnd, id);
  if (timer == nullptr) {
    state.timers.push_back(ZuTimer{});
    timer = &state.timers.back();
  }
  timer->hwnd = hwnd;
  timer->id = id;
  timer->elapse = ClampElapse(elapse);
  timer->proc = proc;
  timer->due = ZuNow() + timer->elapse;
  return (hwnd != nullptr && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = ZuGlobal().timers;
  const auto at = std::find_if(timers.begin(), timers.end(),
                               [&](const ZuTimer& t) { return t.hwnd == hwnd && t.id == id; });
  if (at == timers.end()) {
    SetLastError(ERROR_TIMER_NOT_FOUND);
    return FALSE;
  }
  timers.erase(at);
  return TRUE;
}

void ZuKillWindowTimers(HWND hwnd) {
  auto& timers = ZuGlobal().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const ZuTimer& t) { return t.hwnd == hwnd; }),
               timers.end());
}

// The earliest timer that is due now (and matches the window filter).
bool ZuTakeTimer(HWND filter, bool remove, MSG& msg) {
  const uint64_t now = ZuNow();
  ZuTimer* earliest = nullptr;
  for (ZuTimer& timer : ZuGlobal().timers) {
    if (timer.due > now) continue;
    if (filter != nullptr && timer.hwnd != filter) continue;
    if (earliest == nullptr || timer.due < earliest->due) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  msg = MSG{};
  msg.hwnd = earliest->hwnd;
  msg.message = WM_TIMER;
  msg.wParam = earliest->id;
  msg.lParam = reinterpret_cast<LPARAM>(earliest->proc);
  msg.time = static_cast<DWORD>(now);
  msg.pt = ZuGlobal().cursor;
  if (remove) earliest->due = now + earliest->elapse;
  return true;
}

uint64_t ZuNextTimerDueFor(HWND filter) {
  uint64_t due = UINT64_MAX;
  for (const ZuTimer& timer : ZuGlobal().timers)
    if (filter == nullptr || timer.hwnd == filter) due = std::min(due, timer.due);
  return due;
}
