// Painting a window's pictures to its native window, and the composite
// buffer that holds the window's picture with its children's laid in.
//
// Painting copies straight from a picture's memory context inside the
// platform's paint bracket; the bracket is always opened and closed, so the
// update region is validated even when nothing is drawn (NeverDraw).

#include <algorithm>

#include "image/core/ZcOffscreen.h"
#include "image/core/ZcRgba32Rows.h"
#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/Gdi32.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/ZcWin.h"

namespace {

constexpr uint8_t kKeepPixelsMode = 9;
// The colour of the area a composite buffer gains when it grows.
const ZcRgbaFloats kGrownAreaColor(0.8f, 0.8f, 0.8f, 1.0f);
// Where a window with no picture at all shows that it has none.
constexpr RECT kNoPictureSquare{100, 100, 200, 200};

int32_t RoundUp4(int32_t side) { return side % 4 != 0 ? side + 4 - side % 4 : side; }

// `area` of the picture to `destination`, cut to the picture first so that
// nothing is read from outside it.
void DrawPart(ZcImage& picture, HDC dc, const ZcRect& area, const ZcPoint& destination) {
  ZcRect source = area;
  source.IntersectWith(picture.GetBounds());
  if (source.IsEmpty()) return;
  DrawImageToDC(picture, dc, source,
                ZcPoint(destination.x + source.left - area.left, destination.y + source.top - area.top));
}

// Whether a pixel of the area of the picture is less than opaque. Only the
// area is laid into the composite buffer, and the pictures' growth margins
// are clear: judged on the whole picture, nearly every window would be
// composited pixel by pixel where a copy gives the same pixels.
bool AreaHasTransparency(ZcImage& picture, const ZcRect& area) {
  if (!HasRgba32Rows(picture)) return picture.HasTransparency();
  ZcRect inside = area;
  inside.IntersectWith(picture.GetBounds());
  for (int32_t y = inside.top; y <= inside.bottom; ++y) {
    const ZcRgba32Pixel* row = Rgba32Row(picture, y);
    for (int32_t x = inside.left; x <= inside.right; ++x) {
      if (row[x].alpha != 255) return true;
    }
  }
  return false;
}

void InvalidateInclusive(HWND window, const ZcRect& area) {
  const RECT native{area.left, area.top, area.right + 1, area.bottom + 1};
  InvalidateRect(window, &native, FALSE);
}

}  // namespace

void ZcWin::Paint(bool invalidateAll) {
  if (!m_Shown.Value()) return;
  if (m_FrameStyle.Value() == ZcWindowFrameStyle::kMdiClient) return;
  if (invalidateAll) InvalidateAll(false);
  Render(false);
  PaintWindow();
}

void ZcWin::DrawBetweenBands(ZcImage& picture, HDC dc, int32_t width, int32_t height) {
  // A negative band reserves nothing.
  const int32_t top = std::max(m_HideTop.Value(), 0);
  const int32_t bottom = height - 1 - std::max(m_HideBase.Value(), 0);
  DrawPart(picture, dc, ZcRect(0, top, width - 1, bottom), ZcPoint(0, top));
}

void ZcWin::PaintWindow() {
  if (!m_NativeWindow || !m_Shown.Value()) return;
  if (!m_DirtyRect.IsEmpty()) InvalidateInclusive(m_NativeWindow, m_DirtyRect);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_NativeWindow, &paint);
  if (!m_NeverDraw.Value()) {
    // Every picture gets the overlay just before it goes to the screen.
    const ZcPoint size = m_Size.Value();
    if (ZcImage* window = m_OpaqueCanvas.Get()) {
      DrawOverlay(window);
      DrawBetweenBands(*window, dc, size.x, size.y);
    } else if (ZcImage* composite = m_Buffer.Get()) {
      DrawOverlay(composite);
      DrawBetweenBands(*composite, dc, size.x, size.y);
    } else if (ZcImage* layer = m_TransparentCanvas.Get()) {
      DrawOverlay(layer);
      const ZcPoint layerSize = layer->GetSizePoint();
      DrawBetweenBands(*layer, dc, layerSize.x, layerSize.y);
    } else {
      FillRect(dc, &kNoPictureSquare, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
  }
  EndPaint(m_NativeWindow, &paint);
  RepaintChildrenUnder(paint.rcPaint);
}

void ZcWin::RepaintChildrenUnder(const RECT& area) {
  // A window that clips its children painted none of their pixels. A
  // framed one (the main window, a dialog) paints with its layout's changes,
  // a resize, before the windows in it have followed (the frame's status
  // bar is placed after its main window is painted): they paint from their
  // own WM_PAINT, once they have.
  if (!m_NativeWindow || IsRectEmpty(&area) || IsFramed(true) ||
      (GetWindowLongA(m_NativeWindow, GWL_STYLE) & WS_CLIPCHILDREN))
    return;
  bool covered = false;
  for (HWND child = GetWindow(m_NativeWindow, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT at{};
    GetWindowRect(child, &at);
    MapWindowPoints(nullptr, m_NativeWindow, reinterpret_cast<POINT*>(&at), 2);
    RECT under{std::max(at.left, area.left), std::max(at.top, area.top), std::min(at.right, area.right),
               std::min(at.bottom, area.bottom)};
    if (under.left >= under.right || under.top >= under.bottom) continue;
    MapWindowPoints(m_NativeWindow, child, reinterpret_cast<POINT*>(&under), 2);
    InvalidateRect(child, &under, FALSE);
    covered = true;
  }
  if (covered) RedrawWindow(m_NativeWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

bool ZcWin::AncestorPaintPending() const {
  for (const ZcWin* above = m_Parent; above; above = above->m_Parent) {
    if (above->m_NativeWindow && GetUpdateRect(above->m_NativeWindow, nullptr, FALSE)) return true;
    if (above->IsFramed(true)) break;
  }
  return false;
}

void ZcWin::PaintRect(const ZcRect& area) {
  if (!m_NativeWindow || !m_Shown.Value()) return;
  InvalidateInclusive(m_NativeWindow, area);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_NativeWindow, &paint);
  if (!m_NeverDraw.Value()) {
    ZcImage* picture = m_Buffer.Get();
    if (!picture) {
      ZcImage* window = m_OpaqueCanvas.Get();
      ZcImage* layer = m_TransparentCanvas.Get();
      // A window without a layer (opaque or style-drawn) has only its
      // window buffer to show.
      picture = layer && !(m_Transparent.Value() && window) ? layer : window;
    }
    if (picture) {
      DrawOverlay(picture);
      DrawPart(*picture, dc, area, ZcPoint(area.left, area.top));
    }
  }
  EndPaint(m_NativeWindow, &paint);
}

ZcImage* ZcWin::EnsureComposite(int32_t width, int32_t height) {
  ZcImage* composite = m_Buffer.Get();
  if (!composite) return nullptr;
  const ZcPoint size = composite->GetSizePoint();
  // A side longer than the size by more than a resize keeps held something
  // that is no longer there: it is given back.
  const bool wideOver = size.x > width + kBufferKeptExcess;
  const bool tallOver = size.y > height + kBufferKeptExcess;
  if (size.x >= width && size.y >= height && !wideOver && !tallOver) return composite;
  const int32_t grownWidth = wideOver ? BufferSide(width) : std::max(size.x, BufferSide(width));
  const int32_t grownHeight = tallOver ? BufferSide(height) : std::max(size.y, BufferSide(height));
  composite->Resize(grownWidth, grownHeight, true, kKeepPixelsMode, kGrownAreaColor);
  // A resize that could not be had leaves the buffer as it was; the lay
  // steps keep to both images' bounds, so it is still safe to use.
  return composite;
}

void ZcWin::BlitToBuffer(const ZcRect& area, const ZcPoint& at, ZcImage* picture) {
  if (!picture) return;
  // The composite holds this window's area and no more: what a child hands
  // up is cut to it, however far the child's mark reached (a zoomed image
  // marks its whole placement).
  const ZcPoint size = m_Size.Value();
  const ZcPoint own = WithMainWindowFloor(std::max(size.x, 1), std::max(size.y, 1));
  ZcRect destination(at.x + area.left, at.y + area.top, at.x + area.right, at.y + area.bottom);
  destination.IntersectWith(ZcRect(0, 0, own.x - 1, own.y - 1));
  if (!m_Buffer.Get()) {
    // Made at the window's buffer size, as the window's own buffers are.
    ZcPtr<ZcImage> created = CreateOffscreenImage(BufferSide(own.x), BufferSide(own.y), 32);
    if (!created) return;
    ZcImage* window = m_OpaqueCanvas.Get();
    ZcImage* layer = m_TransparentCanvas.Get();
    created->CopyContentsFrom(window ? *window : layer ? *layer : *picture);
    // The copy took the base's region; the buffer's is its whole area, so
    // that growth greys all of the new part.
    created->ResetRegion();
    m_Buffer = created;
  }
  ZcImage* composite = EnsureComposite(own.x, own.y);
  if (destination.IsEmpty()) return;
  const ZcRect source(destination.left - at.x, destination.top - at.y, destination.right - at.x,
                      destination.bottom - at.y);
  const ZcPoint corner(destination.left, destination.top);
  if (AreaHasTransparency(*picture, source)) {
    composite->CompositeImage(picture, source, corner, 1.0f, nullptr);
  } else {
    composite->CopyRect(*picture, source, corner, nullptr);
  }
}

void ZcWin::RefreshBuffer() {
  ZcImage* composite = m_Buffer.Get();
  if (!composite) return;
  ZcImage* window = m_OpaqueCanvas.Get();
  ZcImage* source = m_TransparentCanvas.Get();
  // A window without a layer (opaque or style-drawn) refreshes from its
  // window buffer whatever Transparent says.
  if (window && (m_Transparent.Value() || !source)) source = window;
  if (!source) return;
  composite->CopyContentsFrom(*source);
  composite->ResetRegion();
}

void ZcWin::ComposeChildren(int32_t /*unused*/) {
  ZcImage* own = m_OpaqueCanvas.Get();
  if (!own) own = m_TransparentCanvas.Get();
  if (!own) return;
  const ZcPoint size = m_Size.Value();
  if (!m_Buffer.Get()) {
    // A side of 0 or less still gets a buffer: one step of 4.
    ZcPtr<ZcImage> created = CreateOffscreenImage(RoundUp4(std::max(size.x, 1)), RoundUp4(std::max(size.y, 1)), 32);
    if (!created) return;
    m_Buffer = created;
  }
  ZcImage* composite = EnsureComposite(size.x, size.y);
  const ZcRect ownArea(0, 0, size.x - 1, size.y - 1);
  if (!m_Composite.Value()) {
    composite->CopyContentsFrom(*own);
    composite->ResetRegion();
  } else if (!m_Transparent.Value()) {
    composite->CopyRect(*own, ownArea, ZcPoint(0, 0), nullptr);
  } else {
    if (m_Parent) {
      if (ZcImage* parentLayer = m_Parent->m_TransparentCanvas.Get()) {
        const ZcPoint pos = m_Pos.Value();
        composite->CopyRect(*parentLayer, ZcRect(pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1),
                            ZcPoint(0, 0), nullptr);
      }
    }
    composite->CompositeImage(own, ownArea, ZcPoint(0, 0), 1.0f, nullptr);
  }

  // A copy of the list: a child's own composition may change this one's.
  const std::vector<ZcPtr<ZcWin>> children = m_ChildWindows.List();
  for (const ZcPtr<ZcWin>& entry : children) {
    ZcWin* child = entry.Get();
    if (!child || !child->m_Shown.Value() || !IsComposedByParent(child->m_FrameStyle.Value())) continue;
    if (child->m_Composite.Value()) child->ComposeChildren(0);
    const ZcPoint childSize = child->m_Size.Value();
    const ZcRect childArea(0, 0, childSize.x - 1, childSize.y - 1);
    ZcImage* picture = child->m_Buffer.Get();
    if (!picture) picture = child->m_OpaqueCanvas.Get();
    if (picture) {
      composite->CopyRect(*picture, childArea, child->m_Pos.Value(), nullptr);
    } else if (ZcImage* layer = child->m_TransparentCanvas.Get()) {
      composite->CompositeImage(layer, childArea, child->m_Pos.Value(), 1.0f, nullptr);
    }
  }
}
