// A window's size changes and how they run through the tree: OnSize applies
// one to the window itself, FollowParentResize lets a child follow its
// parent by its HResize and VResize letters, and SetSize, SetRect and SetPos
// keep the native window in step. OnSize re-lays the children, so a change
// reaches the whole subtree; ResizeParent sends it one level up.

#include <algorithm>

#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/User32.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr ZcID kWholeRedrawID = ZcFourCC("CtlB");
constexpr ZcID kMarginLayoutID = ZcFourCC("Qviw");
// The main window keeps its children as they are while it is this small
// (minimised or not yet laid out).
constexpr int32_t kMainWindowNoLayout = 40;
constexpr int32_t kMarginLayoutGap = 10;
// A new buffer's margin past its window.
constexpr int32_t kBufferMargin = 32;
// Resize's content-keeping mode: the old pixels copied at the top left.
constexpr uint8_t kResizeCopyMode = 9;

bool BufferFits(const ZcImage& image, int32_t width, int32_t height) {
  const ZcPoint size = image.GetSizePoint();
  const int32_t w = size.x;
  const int32_t h = size.y;
  return width >= w - ZcWin::kBufferKeptExcess && width <= w && height >= h - ZcWin::kBufferKeptExcess && height <= h;
}

// A window buffer's successor holding the old pixels; a failed allocation
// keeps the old image, which is still usable at its old size.
void ReplaceBuffer(ZcPtr<ZcImage>& buffer, int32_t width, int32_t height) {
  ZcPtr<ZcImage> replacement = CreateOffscreenImage(width, height, 32);
  if (!replacement) return;
  replacement->CopyContentsFrom(*buffer);
  buffer = replacement;
  buffer->InitRegion();
}

}  // namespace

int32_t ZcWin::BufferSide(int32_t side) { return (side + kBufferMargin + 3) / 4 * 4; }

void ZcWin::ResizeTo(const ZcPoint& size) { SetSize(size.x, size.y, false); }

void ZcWin::OnMove(int32_t /*x*/, int32_t /*y*/) {
  if (m_NativeWindow) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (GetWindowPlacement(m_NativeWindow, &placement)) {
      m_Pos.Value() = ZcPoint(placement.rcNormalPosition.left, placement.rcNormalPosition.top);
    }
  }
  if (!m_WindowPref.Value().IsEmpty()) StorePlacement();
}

void ZcWin::SetSize(int32_t width, int32_t height, bool repaint) {
  const ZcPoint old = m_Size.Value();
  m_Size.Value() = ZcPoint(width, height);
  const int32_t w = std::max(width, 0);
  const int32_t h = std::max(height, 0);
  const ZcPoint pos = m_Pos.Value();
  if (m_NativeWindow) MoveWindow(m_NativeWindow, pos.x, pos.y, w, h, repaint);
  OnSize(0, w, h, old.x, old.y);
}

void ZcWin::SetRect(const ZcRect& rect) {
  const ZcPoint old = m_Size.Value();
  m_Pos.Value() = ZcPoint(rect.left, rect.top);
  // A crossed rectangle is an empty window, never a negative size.
  m_Size.Value() = ZcPoint(std::max(rect.right - rect.left + 1, 0), std::max(rect.bottom - rect.top + 1, 0));
  const ZcPoint size = m_Size.Value();
  if (m_NativeWindow) MoveWindow(m_NativeWindow, rect.left, rect.top, size.x, size.y, false);
  const ZcPoint client = GetClientSize();
  OnSize(0, client.x, client.y, old.x, old.y);
}

void ZcWin::SetPos(const ZcPoint& point) {
  m_Pos.Value() = point;
  const ZcPoint size = m_Size.Value();
  if (m_NativeWindow) MoveWindow(m_NativeWindow, point.x, point.y, size.x, size.y, true);
}

void ZcWin::InvalidateAll(bool erase) {
  const ZcPoint size = m_Size.Value();
  m_DirtyRect.Union(ZcRect(0, 0, size.x - 1, size.y - 1));
  if (!m_NativeWindow) return;
  const RECT client{0, 0, size.x, size.y};
  InvalidateRect(m_NativeWindow, &client, erase);
}

void ZcWin::RedrawRect(const ZcRect& area, bool erase) {
  if (!m_NativeWindow) return;
  const RECT native{area.left, area.top, area.right + 1, area.bottom + 1};
  RedrawWindow(m_NativeWindow, &native, nullptr, erase ? RDW_ERASE : RDW_NOERASE);
}

ZcWin*& ZcWin::PendingRedrawRoot() {
  static ZcWin* root = nullptr;
  return root;
}

ZcWin::TreeRedrawPending::TreeRedrawPending(ZcWin& root) : m_Previous(PendingRedrawRoot()) {
  // An outer pending redraw that covers this tree already stands for it.
  if (!m_Previous || !root.IsSelfOrAncestor(m_Previous)) PendingRedrawRoot() = &root;
}

ZcWin::TreeRedrawPending::~TreeRedrawPending() { PendingRedrawRoot() = m_Previous; }

bool ZcWin::DrawingDeferred() const {
  const ZcWin* root = PendingRedrawRoot();
  return root && IsSelfOrAncestor(root);
}

void ZcWin::RedrawWithChildren(bool erase) {
  if (m_NativeWindow) RedrawWindow(m_NativeWindow, nullptr, nullptr, erase ? RDW_ERASE : RDW_NOERASE);
  const std::vector<ZcPtr<ZcWin>> children = m_ChildWindows.List();
  for (const ZcPtr<ZcWin>& entry : children) {
    if (ZcWin* child = entry.Get()) {
      child->InvalidateAll(false);
      child->RedrawWithChildren(erase);
    }
  }
}

namespace {

// One side of a child following its parent: its start (x or y) and extent
// along that side. False for a letter that leaves the side alone.
struct Side {
  int32_t& start;
  int32_t& extent;
  int32_t fixedExtent;  // Size before any change, which 'F' and 'c' keep
};

bool FollowSide(ZcViewSizing letter, bool vertical, Side side, int32_t now, int32_t before) {
  switch (letter) {
    case ZcViewSizing::kMatch:
      side.extent = now;
      return true;
    case ZcViewSizing::kResize:
      side.extent += now - before;
      return true;
    case ZcViewSizing::kFollow:
      side.start += now - before;
      return true;
    case ZcViewSizing::kFarEdge:
      side.start = now - side.fixedExtent;
      return true;
    case ZcViewSizing::kFirstHalf:
      // Across, the left edge stays; down, the window takes the upper half.
      if (vertical) side.start = 0;
      side.extent = vertical ? now / 2 : now / 2 - side.start;
      return true;
    case ZcViewSizing::kSecondHalf:
      // Across, the width stays; down, the window takes the lower half.
      side.start = now / 2;
      if (vertical) side.extent = now / 2;
      return true;
    case ZcViewSizing::kCentre:
      side.start = (now - side.fixedExtent) / 2;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ZcWin::PlaceInParent(const ZcPoint& parentNow, const ZcPoint& parentBefore, ZcPoint& pos, ZcPoint& extent) const {
  pos = m_Pos.Value();
  const ZcPoint size = m_Size.Value();
  extent = size;
  if (m_WindowID.Value() == kMarginLayoutID && m_Parent) {
    extent = ZcPoint(parentNow.x - pos.x - kMarginLayoutGap, parentNow.y - pos.y - kMarginLayoutGap);
    return true;
  }
  const bool across = FollowSide(m_HResize.Value(), false, Side{pos.x, extent.x, size.x}, parentNow.x, parentBefore.x);
  const bool down = FollowSide(m_VResize.Value(), true, Side{pos.y, extent.y, size.y}, parentNow.y, parentBefore.y);
  return across || down;
}

void ZcWin::FollowParentResize(int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  ZcPoint pos;
  ZcPoint extent;
  const bool changed = PlaceInParent(ZcPoint(width, height), ZcPoint(oldWidth, oldHeight), pos, extent);
  if (m_WindowID.Value() != kMarginLayoutID || !m_Parent) {
    if (changed) m_Pos.Value() = pos;
    if (m_VResize.Value() == ZcViewSizing::kFarEdge) InvalidateAll(false);
  }
  if (changed) SetSize(extent.x, extent.y, false);
}

void ZcWin::OnSize(uint32_t /*sizeType*/, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  if (m_WindowID.Value() == kWholeRedrawID || m_Full.Value()) {
    const ZcPoint previous = m_Size.Value();
    m_DirtyRect = ZcRect(0, 0, previous.x - 1, previous.y - 1);
  }
  m_Size.Value() = ZcPoint(width, height);
  if (m_DisplayImage) MeasureFitArea();
  if (!m_WholeText.IsEmpty() && width != oldWidth) RefitText();
  const ZcWindowFrameStyle style = m_FrameStyle.Value();
  if (style == ZcWindowFrameStyle::kMdiClient) {
    if (m_NativeWindow) RedrawWindow(m_NativeWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_DirtyRect = kEmptyRect;
    return;
  }
  ResizeBuffers(width, height);

  bool followers = false;
  for (const ZcPtr<ZcWin>& entry : m_ChildWindows.List()) {
    const ZcWin* child = entry.Get();
    if (child && (child->m_HResize.Value() != ZcViewSizing::kNone || child->m_VResize.Value() != ZcViewSizing::kNone)) {
      followers = true;
      break;
    }
  }
  AddExposedStrips(width, height, oldWidth, oldHeight);

  const bool deferred = DrawingDeferred();
  if (!deferred && !m_DirtyRect.IsEmpty() && m_Shown.Value()) {
    const ZcRect dirty = m_DirtyRect;
    Render(false);
    m_DirtyRect = dirty;
    PaintWindow();
    m_DirtyRect = kEmptyRect;
  }

  const bool mainTooSmall =
      m_WindowPref.Value() == ZcString("MWin") && width <= kMainWindowNoLayout && height <= kMainWindowNoLayout;
  if (!mainTooSmall) {
    ZcPoint handed(width, height);
    if (m_RestoringPlacement && (style == ZcWindowFrameStyle::kPopup || style == ZcWindowFrameStyle::kCaptionedSizing ||
                                 style == ZcWindowFrameStyle::kCaptioned)) {
      const ZcPoint extra = GetFrameExtra();
      handed = ZcPoint(width - extra.x, height - extra.y);
    }
    // By index, the count read again each time: a child's layout may change
    // this window's list. The reference keeps the child alive meanwhile.
    for (size_t i = 0; i < m_ChildWindows.List().size(); ++i) {
      const ZcPtr<ZcWin> child = m_ChildWindows.List()[i];
      if (!child || child->m_FrameStyle.Value() == ZcWindowFrameStyle::kTool) continue;
      child->FollowParentResize(handed.x, handed.y, oldWidth, oldHeight);
    }
  }

  if (followers && m_NativeWindow && !deferred) {
    InvalidateAll(false);
    ComposeChildren(0);
    PaintWindow();
  }
  if (!m_WindowPref.Value().IsEmpty()) StorePlacement();
  if (m_ResizeParent.Value() && m_Parent) FitParent();
  // The main window's frame leaves the desktop behind it to repaint.
  if (style == ZcWindowFrameStyle::kMain && height < oldHeight) {
    RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  m_DirtyRect = kEmptyRect;
}

void ZcWin::ResizeBuffers(int32_t width, int32_t height) {
  const int32_t w = BufferSide(m_Size.Value().x);
  const int32_t h = BufferSide(m_Size.Value().y);
  if (ZcImage* layer = m_TransparentCanvas.Get(); layer && !BufferFits(*layer, width, height)) {
    layer->Resize(w, h, true, kResizeCopyMode, ZcRgbaFloats(1, 1, 1, 0));
    layer->InitRegion();
  }
  for (ZcPtr<ZcImage>* buffer : {&m_OpaqueCanvas, &m_Buffer}) {
    if (*buffer && !BufferFits(**buffer, width, height)) ReplaceBuffer(*buffer, w, h);
  }
}

void ZcWin::AddExposedStrips(int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) {
  const ZcPoint size = m_Size.Value();
  const int32_t top = m_HideTop.Value();
  const int32_t bottom = size.y - 1 - m_HideBase.Value();
  if (width > oldWidth) m_DirtyRect.Union(ZcRect(oldWidth, top, width - 1, bottom));
  if (height > oldHeight) m_DirtyRect.Union(ZcRect(0, std::max(oldHeight, top), size.x - 1, std::min(bottom, height - 1)));
  if (m_DisplayImage) m_DirtyRect.Union(ZcRect(0, top, size.x - 1, bottom));
  const bool followsAcross = width != oldWidth && m_HResize.Value() != ZcViewSizing::kNone;
  const bool followsDown = height != oldHeight && m_VResize.Value() != ZcViewSizing::kNone;
  if ((m_FullResize.Value() || m_Tiles.size() > 1) && (followsAcross || followsDown)) {
    m_DirtyRect.Union(ZcRect(0, 0, size.x - 1, size.y - 1));
  }
}

void ZcWin::FitParent() {
  const ZcPoint extra = m_Parent->GetFrameExtra();
  const ZcPoint pos = m_Pos.Value();
  const ZcPoint size = m_Size.Value();
  const ZcPoint wanted(pos.x + size.x, pos.y + size.y + extra.y);
  const ZcPoint parentSize = m_Parent->m_Size.Value();
  if (parentSize == wanted) return;
  const bool shrinking = wanted.x < parentSize.x || wanted.y < parentSize.y;
  ZcWin* parent = m_Parent;
  parent->SetSize(wanted.x, wanted.y, false);
  if (!shrinking) return;
  if (parent->m_FrameStyle.Value() == ZcWindowFrameStyle::kTool && parent->m_Shown.Value()) {
    parent->RedrawWithChildren(false);
  } else if (parent->m_Parent) {
    parent->m_Parent->InvalidateAll(true);
  }
}
