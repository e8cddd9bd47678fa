// The window's state as other window code asks for it all the time: shown or
// hidden, really visible through its ancestors, framed or embedded, its
// local and client rectangles, the keyboard focus among siblings, the
// removal of a child and the rendering of a whole subtree.

#include <algorithm>

#include "platform/user/PartShown.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/ZcWin.h"

namespace {

// IsVisible looks at the window and this many ancestors at most.
constexpr int kMaxVisibleAncestors = 20;

// Children with a caption of their own are rendered after their parent,
// so that they lie over it.
bool RendersAfterParent(ZcWindowFrameStyle style) {
  return style == ZcWindowFrameStyle::kCaptionedSizing || style == ZcWindowFrameStyle::kCaptioned;
}

}  // namespace

bool ZcWin::IsFramed(bool includeMain) const { return IsFramedStyle(m_FrameStyle.Value(), includeMain); }

void ZcWin::MarkEmbedded() {
  if (!IsFramed(true)) m_CopyParentBackground = true;
}

void ZcWin::SetShown(bool shown) {
  m_Shown.SetValue(shown);
  if (!shown) LetPicturesGo();
  InvalidateAll(false);
  // A maximised placement restored while hidden waits for this show.
  const bool maximise = shown && m_MaximiseWhenShown;
  if (shown) m_MaximiseWhenShown = false;
  if (!m_NativeWindow) return;
  if (maximise && !IsZoomed(m_NativeWindow)) {
    ShowWindow(m_NativeWindow, SW_SHOWMAXIMIZED);
    return;
  }
  if (shown) HoldLeastSize();
  if (shown) CentreOverOwner();
  const HWND focus = GetFocus();
  const bool heldKeyboard = !shown && focus && (focus == m_NativeWindow || IsChild(m_NativeWindow, focus));
  ShowWindow(m_NativeWindow, shown ? SW_SHOWNA : SW_HIDE);
  const HWND before = m_FocusBefore;
  if (!shown) m_FocusBefore = nullptr;
  if (heldKeyboard && before && IsWindowVisible(before) && IsWindowEnabled(before)) SetFocus(before);
}

void ZcWin::CentreOverOwner() {
  const HWND owner = GetWindow(m_NativeWindow, GW_OWNER);
  if (m_FrameStyle.Value() != ZcWindowFrameStyle::kTool || owner == nullptr || IsWindowVisible(m_NativeWindow)) return;
  RECT outer{};
  GetWindowRect(m_NativeWindow, &outer);
  const POINT at = ZuCentredOver(owner, outer.right - outer.left, outer.bottom - outer.top);
  SetWindowPos(m_NativeWindow, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ZcWin::IsVisible() const {
  const ZcWin* window = this;
  for (int looked = 0; looked <= kMaxVisibleAncestors; ++looked) {
    if (!window->m_Shown.Value()) return false;
    if (window->IsFramed(true)) return true;
    const ZcWin* parent = window->m_Parent;
    if (!parent || parent == window) return true;
    window = parent;
  }
  return true;
}

void ZcWin::InvalidateIfShown() {
  if (m_Shown.Value() && m_NativeWindow) InvalidateAll(true);
}

void ZcWin::RenderTree() {
  if (!m_Shown.Value()) return;
  // A copy: rendering may change the child list.
  const std::vector<ZcPtr<ZcWin>> children = m_ChildWindows.List();
  for (const ZcPtr<ZcWin>& entry : children) {
    if (ZcWin* child = entry.Get(); child && !RendersAfterParent(child->m_FrameStyle.Value())) child->RenderTree();
  }
  m_DirtyRect.Union(GetClientRect());
  Render(true);
  for (const ZcPtr<ZcWin>& entry : children) {
    if (ZcWin* child = entry.Get(); child && RendersAfterParent(child->m_FrameStyle.Value())) child->RenderTree();
  }
}

void ZcWin::LetPicturesGo() {
  m_TransparentCanvas = nullptr;
  m_OpaqueCanvas = nullptr;
  m_Buffer = nullptr;
  // Whoever asks for this window's picture next has it rendered first.
  m_Rendered = false;
  const std::vector<ZcPtr<ZcWin>> children = m_ChildWindows.List();
  for (const ZcPtr<ZcWin>& entry : children) {
    if (ZcWin* child = entry.Get()) child->LetPicturesGo();
  }
}

bool ZcWin::RemoveChild(ZcWin* child) {
  std::vector<ZcPtr<ZcWin>>& children = m_ChildWindows.List();
  for (auto entry = children.begin(); entry != children.end(); ++entry) {
    if (entry->Get() != child) continue;
    // Held until the end: the list's reference may be the last one.
    const ZcPtr<ZcWin> removed = *entry;
    removed->DisconnectEvents();
    removed->SetShown(false);
    // Found again: hiding may have changed the list.
    const auto found = std::find_if(children.begin(), children.end(),
                                    [child](const ZcPtr<ZcWin>& other) { return other.Get() == child; });
    if (found != children.end()) children.erase(found);
    // A removed child that lives on must never reach a parent that ended.
    if (removed->m_Parent == this) removed->m_Parent = nullptr;
    return false;
  }
  return true;
}

ZcRect ZcWin::GetLocalRect() const {
  const ZcPoint size = m_Size.Value();
  return ZcRect(0, 0, size.x - 1, size.y - 1);
}

ZcRect ZcWin::GetClientRect() const {
  if (m_NativeWindow) {
    RECT client{};
    ::GetClientRect(m_NativeWindow, &client);
    return ZcRect(client.left, client.top, client.right - 1, client.bottom - 1);
  }
  ZcPoint size = m_Size.Value();
  if (m_FrameStyle.Value() == ZcWindowFrameStyle::kMdiDocument) {
    const ZcPoint extra = GetFrameExtra();
    size = ZcPoint(size.x - extra.x, size.y - extra.y);
  }
  return ZcRect(0, 0, size.x - 1, size.y - 1);
}

ZcPoint ZcWin::GetClientSize() const {
  if (!m_NativeWindow) return m_Size.Value();
  RECT client{};
  ::GetClientRect(m_NativeWindow, &client);
  return ZcPoint(client.right - client.left, client.bottom - client.top);
}

