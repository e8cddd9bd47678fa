// The message queue.
//
// GetMessage and PeekMessage take, in this order: posted messages, WM_QUIT,
// input messages, WM_PAINT, WM_TIMER; so painting and timers happen only when
// nothing else waits. WM_PAINT stays until the window's update area is
// validated; a timer has at most one WM_TIMER pending.
//
// WM_QUIT stays pending once posted. A message loop running inside a window
// procedure (a nested pump, a modal loop) sees it once and is then left alone
// by it until that procedure returns, so the loops outside see it in turn and
// only the outermost loop (outside every window procedure) takes it for good.
// Once the session has ended, every loop sees it, however often it asks.

#include <algorithm>

#include "platform/backend/Backend.h"
#include "platform/user/UserState.h"
#include "platform/win32/Kernel32.h"

uint64_t ZuNextTimerDueFor(HWND filter);

namespace {

bool InRange(UINT message, UINT low, UINT high) {
  if (low == 0 && high == 0) return true;
  return message >= low && message <= high;
}

bool WindowMatches(HWND hwnd, HWND filter) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return hwnd == filter;
}

// The first message of the ring that matches; in the input, an entry
// without a window (a window that went) is never one.
bool TakeFrom(ZuMessageRing& ring, HWND filter, UINT low, UINT high, bool remove, MSG& msg) {
  const bool input = &ring == &ZuGlobal().input;
  for (size_t i = 0; i < ring.Count(); ++i) {
    const MSG& candidate = ring.At(i);
    if (input && candidate.hwnd == nullptr) continue;
    // Keyboard input for the focus goes to the window that has it now (an
    // entry left in place is addressed again when next looked at).
    if (input) ZuAddressKeyboardInput(ring.At(i), false);
    if (!WindowMatches(candidate.hwnd, filter) || !InRange(candidate.message, low, high)) continue;
    msg = candidate;
    if (input) ZuAddressKeyboardInput(msg, true);
    if (remove) ring.RemoveAt(i);
    return true;
  }
  return false;
}

bool TakeQuit(bool remove, MSG& msg) {
  ZuState& state = ZuGlobal();
  if (!state.quitPending || (state.depth >= state.quitHiddenFrom && !state.sessionEnded)) return false;
  msg = MSG{};
  msg.message = WM_QUIT;
  msg.wParam = static_cast<WPARAM>(state.quitCode);
  msg.time = static_cast<DWORD>(ZuNow());
  msg.pt = state.cursor;
  if (!remove) return true;
  if (state.depth == 0) {
    state.quitPending = false;
  } else {
    state.quitHiddenFrom = state.depth;
  }
  return true;
}

bool TakeMessage(HWND filter, UINT low, UINT high, bool remove, MSG& msg) {
  ZuState& state = ZuGlobal();
  bool found = TakeFrom(state.posted, filter, low, high, remove, msg) || TakeQuit(remove, msg);
  if (!found) {
    // The input read before now has been handled: what windows that went
    // had after it counts from here on.
    ZuApplyInputOfGoneWindows();
    if (TakeFrom(state.input, filter, low, high, remove, msg)) {
      found = true;
      if (remove) ZuUpdateKeyState(msg);
    }
  }
  if (!found && InRange(WM_PAINT, low, high)) found = ZuTakePaint(filter, msg);
  if (!found && InRange(WM_TIMER, low, high)) found = ZuTakeTimer(filter, remove, msg);
  if (found && remove) {
    state.messageTime = msg.time;
    state.messagePos = msg.pt;
  }
  return found;
}

bool FilterValid(HWND filter) {
  return filter == nullptr || filter == reinterpret_cast<HWND>(-1) || ZuGet(filter) != nullptr;
}

}  // namespace

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ZuWindow* w = ZuGet(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return ZuCallProc(*w, message, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd != nullptr && ZuGet(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ZuPost(hwnd, message, wParam, lParam);
  return TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMessage) {
  if (msg == nullptr || !FilterValid(hwnd)) return FALSE;
  ZbCurrent().PumpEvents();
  return TakeMessage(hwnd, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0, *msg) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr || !FilterValid(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  for (;;) {
    ZbCurrent().PumpEvents();
    if (TakeMessage(hwnd, filterMin, filterMax, true, *msg)) return msg->message == WM_QUIT ? FALSE : TRUE;
    ZbCurrent().WaitForEvents(ZuNextTimerDueFor(hwnd));
  }
}

BOOL WaitMessage() {
  ZbCurrent().PumpEvents();
  MSG msg;
  if (!TakeMessage(nullptr, 0, 0, false, msg)) ZbCurrent().WaitForEvents(ZuNextTimerDueFor(nullptr));
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  const bool system = msg->message == WM_SYSKEYDOWN;
  if (msg->message != WM_KEYDOWN && !system) {
    return (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) ? TRUE : FALSE;
  }
  // The input method took the key: its text comes as WM_CHAR of its own.
  if (msg->wParam == VK_PROCESSKEY) return TRUE;
  WORD character = 0;
  const UINT scan = static_cast<UINT>((msg->lParam >> 16) & 0xFF);
  if (ToAscii(static_cast<UINT>(msg->wParam), scan, ZuGlobal().keys, &character, 0) == 1)
    ZuPost(msg->hwnd, system ? WM_SYSCHAR : WM_CHAR, character & 0xFF, msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  ZuState& state = ZuGlobal();
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    ++state.depth;
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    --state.depth;
    if (state.depth < state.quitHiddenFrom) state.quitHiddenFrom = INT_MAX;
    return 0;
  }
  if (ZuTrackingTakes(*msg)) return 0;
  ZuWindow* w = ZuGet(msg->hwnd);
  if (w == nullptr) return 0;
  if (msg->message != WM_PAINT) return ZuCallProc(*w, msg->message, msg->wParam, msg->lParam);
  w->paintBegun = false;
  const LRESULT result = ZuCallProc(*w, msg->message, msg->wParam, msg->lParam);
  // A procedure that never began painting (one that holds its window hidden,
  // say) leaves the window as it was: it is taken as painted, as Windows
  // does, or the queue would hand out the same WM_PAINT for ever and the
  // loop would never wait.
  ZuWindow* again = ZuGet(msg->hwnd);
  if (again && !again->paintBegun)
    RedrawWindow(again->handle, nullptr, nullptr, RDW_VALIDATE | RDW_NOINTERNALPAINT | RDW_NOFRAME | RDW_NOCHILDREN);
  return result;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (proc == nullptr) return 0;
  return proc(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  ZuState& state = ZuGlobal();
  state.quitPending = true;
  state.quitCode = exitCode;
  state.quitHiddenFrom = INT_MAX;
}

void ZuInputEndSession() {
  ZuState& state = ZuGlobal();
  if (state.sessionEnded) return;
  state.sessionEnded = true;
  const std::vector<HWND> tops = state.topLevels;
  for (HWND top : tops)
    if (ZuWindow* w = ZuGet(top)) ZuCallProc(*w, WM_ENDSESSION, TRUE, 0);
  PostQuitMessage(0);
}

