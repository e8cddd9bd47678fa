// Rendering a window into its offscreen pictures: the render pass that every
// style shares (one style step, the dirty rectangle taken and emptied, the
// fresh area handed to the parent's composite buffer), the standard style
// (skin tiles, displayed image, text, then a transparent pane over its
// parent's picture) and the two buffers it draws into.
//
// Pixel (x, y) of each buffer is window pixel (x, y). The buffers only grow,
// so one may be larger than the window; growth keeps the old pixels and
// marks only the uncovered strips dirty.

#include <algorithm>

#include "image/typed/ZcOffscreenImage.h"
#include "platform/win32/User32.h"
#include "ui/win/FrameStyleTraits.h"
#include "ui/win/ZcWin.h"

namespace {

// The main window's buffers cover at least this much, so that its
// transparent children find its picture under them from the first render.
constexpr int32_t kMainBufferWidth = 800;
constexpr int32_t kMainBufferHeight = 600;
// A 'P' window's skin is laid out this many rows taller than the window, so
// its bottom border falls below the visible area.
constexpr int32_t kPopupSkinExtraRows = 7;
constexpr int32_t kBufferDepth = 32;

}  // namespace

bool& ZcWin::FirstMainBackground() {
  static bool first = false;
  return first;
}

bool ZcWin::IsMainWindow() const { return m_WindowPref.Value() == ZcString("MWin"); }

ZcPoint ZcWin::WithMainWindowFloor(int32_t width, int32_t height) const {
  if (!IsMainWindow()) return ZcPoint(width, height);
  return ZcPoint(std::max(width, kMainBufferWidth), std::max(height, kMainBufferHeight));
}

void ZcWin::Render(bool invalidateNative) {
  if (m_Rendering) return;
  m_Rendering = true;
  const ZcID style = m_Style.Value();
  if (style == kNilID) {
    RenderStandard();
  } else if (style == kFadeStyle) {
    RenderFade();
  } else if (style == kParentCopyStyle) {
    RenderFromParent();
  }
  AfterRender();

  // Only the window's own area was drawn and is handed on: a mark may reach
  // far past it (a zoomed image marks its whole placement), and the
  // parent's composite buffer is sized by what it is handed.
  ZcRect rendered = m_DirtyRect;
  rendered.IntersectWith(GetLocalRect());
  m_DirtyRect = kEmptyRect;
  if (invalidateNative && m_NativeWindow && !rendered.IsEmpty()) {
    const RECT area{rendered.left, rendered.top, rendered.right + 1, rendered.bottom + 1};
    InvalidateRect(m_NativeWindow, &area, FALSE);
  }
  if (m_Parent && HandsPictureToParent(m_FrameStyle.Value())) {
    ZcImage* picture = m_OpaqueCanvas.Get();
    if (!picture) picture = m_TransparentCanvas.Get();
    m_Parent->BlitToBuffer(rendered, m_Pos.Value(), picture);
  }
  m_Rendered = true;
  // Whatever the hand-up added is dropped too.
  m_DirtyRect = kEmptyRect;
  m_Rendering = false;
}

ZcImage* ZcWin::GetBackground() {
  bool& firstMain = FirstMainBackground();
  const bool mainFirst = IsMainWindow() && !firstMain;
  if (!m_Rendered || mainFirst) {
    if (mainFirst) {
      firstMain = true;
      InvalidateAll(false);
    }
    Render(false);
  }
  return m_OpaqueCanvas.Get();
}

ZcPtr<ZcImage> ZcWin::GetLayerBuffer() { return FetchBuffer(m_TransparentCanvas); }

ZcPtr<ZcImage> ZcWin::GetWindowBuffer() { return FetchBuffer(m_OpaqueCanvas); }

ZcPtr<ZcImage> ZcWin::FetchBuffer(ZcPtr<ZcImage>& buffer) {
  const ZcPoint size = m_Size.Value();
  const ZcPoint wanted = WithMainWindowFloor(std::max(size.x, 1), std::max(size.y, 1));
  const int32_t width = wanted.x;
  const int32_t height = wanted.y;
  const ZcRect clientRect = GetClientRect();

  // A disposed buffer counts as none: the whole client area is drawn anew.
  ZcImage* old = buffer.Get();
  if (!old) {
    ZcPtr<ZcImage> created = CreateOffscreenImage(width, height, kBufferDepth);
    if (!created) return ZcPtr<ZcImage>();
    buffer = created;
    m_DirtyRect.UnionWith(clientRect);
    return buffer;
  }
  const ZcPoint oldSize = old->GetSizePoint();
  if (oldSize.x >= width && oldSize.y >= height) return buffer;

  // Exactly the wanted size, so a side that was larger shrinks to it.
  ZcPtr<ZcImage> grown = CreateOffscreenImage(width, height, kBufferDepth);
  if (!grown) return ZcPtr<ZcImage>();
  grown->CopyRect(*old, old->GetBounds(), ZcPoint(0, 0), nullptr);
  buffer = grown;
  if (oldSize.x < width) m_DirtyRect.UnionWith(ZcRect(oldSize.x, 0, width - 1, height - 1));
  if (oldSize.y < height) m_DirtyRect.UnionWith(ZcRect(0, oldSize.y, width - 1, height - 1));
  return buffer;
}

void ZcWin::ClampDirtyToBands() {
  // A negative band reserves nothing.
  const int32_t top = std::max(m_HideTop.Value(), 0);
  const int32_t base = std::max(m_HideBase.Value(), 0);
  m_DirtyRect.top = std::max(m_DirtyRect.top, top);
  m_DirtyRect.bottom = std::min(m_DirtyRect.bottom, m_Size.Value().y - 1 - base);
  m_DirtyRect.left = std::max(m_DirtyRect.left, 0);
  m_DirtyRect.right = std::min(m_DirtyRect.right, m_Size.Value().x - 1);
}

void ZcWin::RenderStandard() {
  const bool transparent = IsTransparent();
  const ZcPtr<ZcImage> target = transparent ? GetLayerBuffer() : GetWindowBuffer();
  if (!target) return;
  FillTextBackground(*target);
  if (m_DirtyRect.IsEmpty()) return;
  ClampDirtyToBands();

  ZcUiTiles& tiles = GetTiles();
  if (!tiles.empty()) {
    const ZcPoint size = m_Size.Value();
    ZcPoint extent = size;
    if (m_TileR.Value() != 0) extent.x = m_TileR.Value();
    if (m_FrameStyle.Value() == ZcWindowFrameStyle::kBorderlessTool) extent.y += kPopupSkinExtraRows;
    const ZcRect clip = m_DirtyRect;
    // A lone member covers the whole target, which is the window's own area:
    // not the margin its buffers keep past it once it was resized (so that a
    // resize seldom reallocates). (Stretched over the margin too, a skin
    // would show only its top-left corner in a window made smaller than its
    // buffer: a progress bar that grows from nothing would show none of its
    // bar.)
    const ZcRect own(0, 0, extent.x - 1, extent.y - 1);
    tiles.Draw(target.Get(), tiles.size() == 1 ? &own : nullptr, 1.0f, 0, &clip, &extent);
  }
  RenderDisplayImage(*target);
  RenderText(*target);
  if (transparent && m_CopyParentBackground) ComposeOverParent();
}

void ZcWin::RenderDisplayImage(ZcImage& target) {
  ZcImage* image = m_DisplayImage.Get();
  if (!image) return;
  const ZcPoint imageSize = image->GetSizePoint();
  m_ImageBounds = ImageRect();
  const ZcRect& placed = m_ImageBounds;
  if (placed.IsEmpty() || imageSize.x < 1 || imageSize.y < 1) return;
  const int32_t placedWidth = placed.right - placed.left + 1;
  const int32_t placedHeight = placed.bottom - placed.top + 1;
  ZcInterpolationMethod mode = ZcInterpolationMethod::kDirectCopy;
  if (placedWidth > imageSize.x || placedHeight > imageSize.y) {
    mode = m_Interp.Value();
  } else if (placedWidth != imageSize.x || placedHeight != imageSize.y) {
    mode = m_Reduction.Value();
  }
  // The bands do not cut the image: painting leaves them out instead.
  const ZcPoint inset = m_ImageInset.Value();
  const ZcPoint client = GetClientSize();
  const ZcPoint size = m_Size.Value();
  const ZcRect clip(inset.x, inset.y, std::min(client.x - 1, size.x - inset.x - 1),
                    std::min(client.y - 1, size.y - inset.y - 1));
  const ZcRect source(0, 0, imageSize.x - 1, imageSize.y - 1);
  const auto modeCode = static_cast<uint8_t>(mode);
  if (image->HasAlphaChannel()) {
    target.BlendRect(image, source, placed, 1.0f, modeCode, &clip);
  } else {
    target.ResampleRect(*image, source, placed, modeCode, &clip);
  }
}

void ZcWin::CopyParentPixels(ZcImage& target) {
  ZcWin* parent = m_Parent;
  if (parent == nullptr) return;
  if (!parent->m_Rendered) parent->Render(false);
  if (const ZcPtr<ZcImage> under = parent->GetWindowBuffer()) {
    const ZcPoint pos = m_Pos.Value();
    const ZcPoint size = m_Size.Value();
    const ZcRect clip = m_DirtyRect;
    target.CopyRect(*under, ZcRect(pos.x, pos.y, pos.x + size.x - 1, pos.y + size.y - 1), ZcPoint(0, 0), &clip);
  }
}

void ZcWin::ComposeOverParent() {
  const ZcPtr<ZcImage> window = GetWindowBuffer();
  if (!window) return;
  const ZcPoint size = m_Size.Value();
  CopyParentPixels(*window);
  if (ZcImage* layer = m_TransparentCanvas.Get()) {
    const ZcRect clip = m_DirtyRect;
    window->CompositeImage(layer, ZcRect(0, 0, size.x - 1, size.y - 1), ZcPoint(0, 0), 1.0f, &clip);
  }
}
