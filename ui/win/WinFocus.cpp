// Keyboard focus: the order Tab walks through the controls of a window with
// a frame of its own, and the mark of the control that has the keyboard.
// The order is the layout's own (depth first, children in list order), so
// a layout sets it by the order of its blocks.

#include <algorithm>

#include "app/ZcKeyState.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

namespace {

// Every shown descendant of `window` that takes the focus and can have it;
// a framed descendant is a top-level window of its own and is left out, and
// so is one that keeps its controls out of the order.
void CollectFocusable(ZcWin& window, std::vector<ZcWin*>& order) {
  for (const ZcPtr<ZcWin>& entry : window.ChildWindows().List()) {
    ZcWin* child = entry.Get();
    if (!child || child->IsFramed(true) || !child->Shown().Value() || child->OutOfTheFocusOrder()) continue;
    const HWND native = child->NativeWindow();
    if (child->AcceptsFocus() && native && IsWindowEnabled(native)) order.push_back(child);
    CollectFocusable(*child, order);
  }
}

// The nearest window with a frame of its own that holds `window` (itself
// included), or the root of its tree.
ZcWin& FrameHolding(ZcWin& window) {
  ZcWin* top = &window;
  while (top->Parent() && !top->IsFramed(true)) top = top->Parent();
  return *top;
}

// The window with a frame of its own that took the last press of Escape;
// null when the last press went elsewhere or its release has come.
HWND g_EscapePressedIn = nullptr;

}  // namespace

std::vector<ZcWin*> ZcWin::FocusOrder() {
  std::vector<ZcWin*> order;
  CollectFocusable(FrameHolding(*this), order);
  return order;
}

bool ZcWin::FocusFirstControl() {
  const std::vector<ZcWin*> order = FocusOrder();
  if (order.empty()) return false;
  const auto typing = std::find_if(order.begin(), order.end(), [](ZcWin* w) { return w->TakesTyping(); });
  SetFocus((typing != order.end() ? *typing : order.front())->m_NativeWindow);
  return true;
}

void ZcWin::MoveFocus(bool forward) {
  const std::vector<ZcWin*> order = FocusOrder();
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), this);
  ZcWin* target = nullptr;
  if (at == order.end()) {
    target = forward ? order.front() : order.back();
  } else {
    const size_t index = static_cast<size_t>(at - order.begin());
    target = order[(index + (forward ? 1 : order.size() - 1)) % order.size()];
  }
  if (target != this) SetFocus(target->m_NativeWindow);
}

void ZcWin::FocusNext() { MoveFocus(true); }

bool ZcWin::OnControlKey(uint32_t key, bool up) {
  if (CloseFrameOnEscape(key, up)) return true;
  if (key != VK_TAB) return false;
  if (!up) MoveFocus(!IsShiftDown());
  return true;
}

bool ZcWin::CloseFrameOnEscape(uint32_t key, bool up) {
  if (key != VK_ESCAPE) return false;
  const HWND pressedIn = g_EscapePressedIn;
  g_EscapePressedIn = nullptr;
  if (IsControlDown() || IsAltDown() || IsShiftDown()) return false;
  ZcWin& frame = FrameHolding(*this);
  if (!frame.IsFramed(false) || !frame.m_NativeWindow) return false;
  // Closed on the release, so the window that gets the keyboard next never
  // sees a release without its press; and only on the release of a press
  // it took: a box over the window closes on the press, and the release
  // then comes here, where it goes on as any other.
  if (!up) {
    g_EscapePressedIn = frame.m_NativeWindow;
    return true;
  }
  if (pressedIn != frame.m_NativeWindow) return false;
  PostMessageA(frame.m_NativeWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

bool ZcWin::HasKeyboardFocus() const { return m_NativeWindow && GetFocus() == m_NativeWindow; }

void ZcWin::DrawFocusMark(int32_t inset) {
  ZcImage* picture = m_OpaqueCanvas.Get();
  if (!picture) picture = m_TransparentCanvas.Get();
  if (!picture) return;
  const ZcPoint size = m_Size.Value();
  const ZcRect mark(inset, inset, size.x - 1 - inset, size.y - 1 - inset);
  if (mark.right <= mark.left || mark.bottom <= mark.top) return;
  ZcRgbaFloats colour = m_TextColor.Value();
  colour.alpha = 1.0f;
  const ZcRect clip = m_DirtyRect;
  const ZcPoint extent = picture->GetSizePoint();
  // The caption stays clear, with a margin for the letters' ink past their
  // advances (a "t" reaches past its own).
  constexpr int32_t kClear = 2;
  ZcRect caption = TextBox();
  if (!caption.IsEmpty())
    caption = ZcRect(caption.left - kClear, caption.top - kClear, caption.right + kClear, caption.bottom + kClear);
  // Every other pixel along the outline, counted from the top left corner.
  auto dot = [&](int32_t x, int32_t y) {
    if (((x - mark.left) + (y - mark.top)) % 2 != 0) return;
    if (!caption.IsEmpty() && caption.Contains(ZcPoint(x, y))) return;
    if (!clip.Contains(ZcPoint(x, y)) || x >= extent.x || y >= extent.y) return;
    picture->PutPixelRgbaFloats(colour, x, y);
  };
  for (int32_t x = mark.left; x <= mark.right; ++x) {
    dot(x, mark.top);
    dot(x, mark.bottom);
  }
  for (int32_t y = mark.top + 1; y < mark.bottom; ++y) {
    dot(mark.left, y);
    dot(mark.right, y);
  }
}
