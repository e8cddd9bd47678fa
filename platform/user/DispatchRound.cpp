#include "platform/user/DispatchRound.h"

#include <algorithm>

#include "platform/win32/User32.h"

namespace {

bool Recurring(const MSG& msg) { return msg.message == WM_TIMER || msg.message == WM_PAINT; }

// The same timer's tick (a timer is its window and its id), or the same
// window's paint.
bool Same(const MSG& a, const MSG& b) {
  return a.message == b.message && a.hwnd == b.hwnd && (a.message != WM_TIMER || a.wParam == b.wParam);
}

}  // namespace

bool ZuDispatchRound::ComesAgain(const MSG& msg) const {
  return Recurring(msg) &&
         std::any_of(m_Recurring.begin(), m_Recurring.end(), [&](const MSG& seen) { return Same(seen, msg); });
}

void ZuDispatchRound::Took(const MSG& msg) {
  if (Recurring(msg)) m_Recurring.push_back(msg);
}
