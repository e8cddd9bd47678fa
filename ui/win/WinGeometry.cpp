// The window's coordinate walks: into a child, up to the nearest frame, and
// which child lies under a point. They read Pos, Size, FrameStyle and the
// parent links only; none keeps state.

#include "ui/win/ZcWin.h"

namespace {

ZcPoint Plus(const ZcPoint& a, const ZcPoint& b) { return ZcPoint(a.x + b.x, a.y + b.y); }

// The y offset that the caption and borders of a frame put above its client
// area; negative for a style that is no frame to the top-level walk.
int32_t TopLevelOffset(ZcWindowFrameStyle style) {
  switch (style) {
    case ZcWindowFrameStyle::kTool:
    case ZcWindowFrameStyle::kToolInactive:
      return 20;
    case ZcWindowFrameStyle::kMain:
      return 46;
    case ZcWindowFrameStyle::kPopup:
    case ZcWindowFrameStyle::kCaptionedSizing:
    case ZcWindowFrameStyle::kCaptioned:
      return 30;
    case ZcWindowFrameStyle::kMdiClient:
      return 126;
    default:
      return -1;
  }
}

}  // namespace

ZcPoint ZcWin::WindowToChildPoint(const ZcPoint& point, const ZcWin& child) const {
  const ZcPoint pos = child.m_Pos.Value();
  return ZcPoint(point.x - pos.x, point.y - pos.y);
}

ZcWin* ZcWin::ChildAtPoint(const ZcPoint& point) const {
  ZcWin* found = nullptr;
  for (const ZcPtr<ZcWin>& entry : m_ChildWindows.List()) {
    ZcWin* child = entry.Get();
    if (!child) continue;
    const ZcPoint local = WindowToChildPoint(point, *child);
    const ZcPoint size = child->m_Size.Value();
    // No early return: overlapping children yield the later one.
    if (local.x >= 0 && local.y >= 0 && local.x < size.x && local.y < size.y) found = child;
  }
  return found;
}

ZcPoint ZcWin::ScreenToWindowPoint(const ZcPoint& point) const {
  ZcPoint sum;
  for (const ZcWin* window = this; window; window = window->m_Parent) {
    sum = Plus(sum, window->m_Pos.Value());
    if (IsToolStyle(window->m_FrameStyle.Value())) break;
  }
  return ZcPoint(point.x - sum.x, point.y - sum.y);
}

ZcPoint ZcWin::GetTopLevelPos(bool relative, ZcWin** frame) const {
  ZcPoint pos = m_Pos.Value();
  for (ZcWin* ancestor = m_Parent; ancestor; ancestor = ancestor->m_Parent) {
    const ZcWindowFrameStyle style = ancestor->m_FrameStyle.Value();
    const bool ownCoordinates = style == ZcWindowFrameStyle::kMain || IsToolStyle(style);
    if (!(relative && ownCoordinates)) pos = Plus(pos, ancestor->m_Pos.Value());
    const int32_t offset = TopLevelOffset(style);
    if (offset < 0) continue;
    if (frame) *frame = ancestor;
    if (!relative) pos.y += offset;
    break;
  }
  return pos;
}

ZcPoint ZcWin::GetFramePos() const {
  ZcPoint pos = m_Pos.Value();
  for (const ZcWin* ancestor = m_Parent; ancestor; ancestor = ancestor->m_Parent) {
    if (IsFramedStyle(ancestor->m_FrameStyle.Value(), true)) break;
    pos = Plus(pos, ancestor->m_Pos.Value());
  }
  return pos;
}

bool ZcWin::IsInMainFrame() const {
  for (const ZcWin* window = this; window; window = window->m_Parent) {
    switch (window->m_FrameStyle.Value()) {
      case ZcWindowFrameStyle::kMain:
        return true;
      case ZcWindowFrameStyle::kTool:
      case ZcWindowFrameStyle::kBorderlessTool:
      case ZcWindowFrameStyle::kToolInactive:
      case ZcWindowFrameStyle::kCaptioned:
      case ZcWindowFrameStyle::kPopup:
        return false;
      default:
        break;
    }
  }
  return false;
}

bool IsInsideControl(const ZcWin& window, int32_t x, int32_t y) {
  const ZcPoint size = window.Size().Value();
  return x >= 0 && x <= size.x && y >= 0 && y <= size.y;
}
