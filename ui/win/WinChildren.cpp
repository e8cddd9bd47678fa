// The child list changed at run time: SetChild swaps all of a window's
// children for one, Replace hands a window's place in its parent to another
// window, Unreg takes a subtree off the event table, and the Resignal step
// passes an event on under another code.
//
// The walks go by index and re-read the list's length after every call, and
// hold a reference to the child they work on: a child's own handling (a
// size change, a hide) may add or drop windows of the same list.

#include <algorithm>
#include <vector>

#include "foundation/ZcDebug.h"
#include "foundation/ZcEventQue.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr int16_t kTreeCodePriority = 5;

// Takes the window out of the list it sits in, if its parent link names
// one, without touching its subscriptions or its shown state: it is about to
// be put somewhere else.
void DetachFromParent(ZcWin& window) {
  ZcWin* parent = window.Parent();
  if (!parent) return;
  std::vector<ZcPtr<ZcWin>>& siblings = parent->ChildWindows().List();
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [&window](const ZcPtr<ZcWin>& entry) { return entry.Get() == &window; });
  // The link is cleared first: erasing may drop the list's reference, and
  // the caller holds its own.
  window.Parent() = nullptr;
  if (at != siblings.end()) siblings.erase(at);
}

}  // namespace

bool ZcWin::IsSelfOrAncestor(const ZcWin* window) const {
  for (const ZcWin* step = this; step; step = step->m_Parent) {
    if (step == window) return true;
  }
  return false;
}

void ZcWin::RemoveAllChildren() {
  std::vector<ZcPtr<ZcWin>>& children = m_ChildWindows.List();
  while (!children.empty()) {
    // Held here, so hiding runs on a live window even when the list held the
    // last reference.
    const ZcPtr<ZcWin> child = children.front();
    children.erase(children.begin());
    ZcWin* window = child.Get();
    if (!window) continue;
    window->SetShown(false);
    if (window->m_Parent == this) window->m_Parent = nullptr;
  }
}

void ZcWin::SetOnlyChild(const ZcPtr<ZcWin>& child) {
  ZcWin* window = child.Get();
  if (window && IsSelfOrAncestor(window)) {
    ZcAssert(false, "SetChild window is not this window or an ancestor");
    return;
  }
  RemoveAllChildren();
  if (!window) {
    SetShown(true);
    return;
  }
  DetachFromParent(*window);
  m_ChildWindows.List().push_back(child);
  window->m_Parent = this;
  window->Create(true);
  if (!m_ResizeToChild.Value()) return;

  const ZcPoint childPos = window->m_Pos.Value();
  const ZcPoint childSize = window->m_Size.Value();
  SetSize(childPos.x + childSize.x, childPos.y + childSize.y, false);
  if (m_Parent && m_ResizeParent.Value()) {
    ZcWin& parent = *m_Parent;
    const ZcPoint extra = parent.GetFrameExtra();
    const ZcPoint client = parent.GetClientSize();
    const int32_t bottom = m_Pos.Value().y + m_Size.Value().y + extra.y;
    if (bottom != client.y) {
      // Made again at the parent's next drawing, at its new size.
      parent.m_TransparentCanvas = nullptr;
      parent.m_OpaqueCanvas = nullptr;
      parent.m_Buffer = nullptr;
      const ZcPoint parentSize = parent.m_Size.Value();
      parent.SetSize(parentSize.x, std::max(parentSize.y + bottom - client.y, 0), false);
    }
  }
  if (window->m_Composite.Value()) window->ComposeChildren(0);
  // Creates nothing that exists already; visits the child's children.
  window->Create(true);
  InvalidateAll(true);
}

void ZcWin::DisconnectDescendants(int32_t levels) {
  if (levels <= 0) return;
  std::vector<ZcPtr<ZcWin>>& children = m_ChildWindows.List();
  for (size_t i = 0; i < children.size(); ++i) {
    const ZcPtr<ZcWin> child = children[i];
    ZcWin* window = child.Get();
    if (!window) continue;
    window->DisconnectEvents();
    window->DisconnectDescendants(levels - 1);
  }
}

