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

bool ZcWin::TakeOnlyChild(const ZcPtr<ZcWin>& child) {
  ZcWin* window = child.Get();
  if (window && IsSelfOrAncestor(window)) {
    ZcAssert(false, "SetChild window is not this window or an ancestor");
    return false;
  }
  RemoveAllChildren();
  if (!window) return true;
  DetachFromParent(*window);
  m_ChildWindows.List().push_back(child);
  window->m_Parent = this;
  return true;
}

void ZcWin::SetOnlyChild(const ZcPtr<ZcWin>& child) {
  if (!TakeOnlyChild(child)) return;
  ZcWin* window = child.Get();
  if (!window) {
    SetShown(true);
    return;
  }
  window->Create(true);
  if (!m_ResizeToChild.Value()) return;
  SizeToChild(*window);
  if (m_Parent && m_ResizeParent.Value()) {
    ZcWin& parent = *m_Parent;
    const ZcPoint before = parent.m_Size.Value();
    parent.FitHeightAround(*this);
    if (parent.m_Size.Value() != before) {
      // Made again at the parent's next drawing, at its new size.
      parent.m_TransparentCanvas = nullptr;
      parent.m_OpaqueCanvas = nullptr;
      parent.m_Buffer = nullptr;
    }
  }
  if (window->m_Composite.Value()) window->ComposeChildren(0);
  // Creates nothing that exists already; visits the child's children.
  window->Create(true);
  InvalidateAll(true);
}

void ZcWin::HandOverPlace(ZcID replaceCode, const ZcPtr<ZcEventData>& payload, const ZcPtr<ZcWin>& successor) {
  ZcWin* next = successor.Get();
  if (!next || !m_Parent) return;
  if (IsSelfOrAncestor(next)) {
    ZcAssert(false, "Replace window is not this window or an ancestor");
    return;
  }
  const ZcID unregCode = m_Unreg.Value();
  // Both stay alive to the end of the step whatever the lists drop.
  const ZcPtr<ZcWin> parentHold(m_Parent);
  const ZcPtr<ZcWin> nextHold(successor);
  ZcWin& parent = *m_Parent;
  const ZcPoint oldPos = m_Pos.Value();

  parent.RemoveChild(this);
  parent.m_TransparentCanvas = nullptr;
  parent.m_OpaqueCanvas = nullptr;
  parent.m_Buffer = nullptr;
  parent.m_DisplayImage = nullptr;

  DetachFromParent(*next);
  next->m_Transparent.SetValue(false);
  next->m_Pos.Value() = oldPos;
  const ZcPoint extra = parent.GetFrameExtra();
  const ZcPoint nextSize = next->m_Size.Value();
  parent.SetSize(oldPos.x + nextSize.x + extra.x, oldPos.y + nextSize.y + extra.y, true);

  parent.m_ChildWindows.List().push_back(successor);
  next->m_Replace.SetValue(replaceCode);
  next->m_Unreg.SetValue(unregCode);
  next->m_InstalledBy = payload.Get();
  ZcEventQue* table = ZcEventQue::Get();
  table->AddRecipient(replaceCode, next, kTreeCodePriority);
  if (unregCode != kNilID) table->AddRecipient(unregCode, next, kTreeCodePriority);

  next->m_Parent = &parent;
  next->Create(true);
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


void ZcWin::ResignalStep(EventCall& call) {
  // A copy: the send may reach handlers that change this window.
  const std::vector<ZcID> codes = m_Resignal.Value();
  if (codes.size() < 2) return;
  if (const ZcEventData* data = call.payload.Get(); data && !data->isFinal) return;
  const ZcID target = codes.front();
  for (size_t i = 1; i < codes.size(); ++i) {
    // A trigger that is the target itself would send to itself without end.
    if (codes[i] != call.code || codes[i] == target) continue;
    call.reply = ZcEventQue::Get()->Send(target, call.sender, call.payload, call.query);
  }
}
