// ZcUiTiles::Draw: a tile set's parts painted into an image.

#include <algorithm>
#include <cstdint>

#include "foundation/ZcDebug.h"
#include "foundation/ZcRgbaFloats.h"
#include "ui/skin/ZcUiTiles.h"

namespace {

constexpr uint8_t kCopyMode = 0;
constexpr uint8_t kBlendMode = 1;

// Fills `cell`, cut to the clip when one is given, with the colour's pixels
// themselves (alpha included, no blending).
void FillCell(ZcImage& target, ZcRect cell, const ZcRgba32Pixel& color, const ZcRect* clip) {
  if (clip != nullptr) cell.IntersectWith(*clip);
  if (cell.IsEmpty()) return;
  ZcRgbaFloats fill;
  color.ToRgbaFloats(fill);
  target.FillRectAliased(cell, fill, 1, 0, nullptr);
}

// The member's picture placed in `cell` by its two letters.
void Place(ZcImage& target, ZcImage* picture, const ZcUiMember& member, const ZcRect& cell, float opacity,
           uint8_t drawMode, const ZcRect* clip) {
  target.TileImageInto(picture, member.HTiling, member.VTiling, &cell, opacity, drawMode, clip);
}

ZcPoint SizeOf(const ZcImage& image) {
  ZcPoint size;
  image.GetSize(size.x, size.y);
  return size;
}

}  // namespace

void ZcUiTiles::Draw(ZcImage* target, const ZcRect* area, float opacity, uint8_t drawMode, const ZcRect* clip,
                     const ZcPoint* areaSize) {
  if (target == nullptr) {
    ZcAssert(false, "(target != nil)");
    return;
  }
  if (area != nullptr && clip != nullptr && !area->Overlaps(*clip)) return;
  if (!loaded) Load(0);

  const ZcPoint targetSize = SizeOf(*target);
  const ZcPoint extent = areaSize != nullptr ? *areaSize : targetSize;
  const ZcRect wholeTarget(0, 0, targetSize.x - 1, targetSize.y - 1);
  const ZcRect drawingArea = area != nullptr ? *area : ZcRect(0, 0, extent.x - 1, extent.y - 1);

  if (!empty()) {
    if (backgroundMember.ElementID != 0) {
      const ZcRgba32Pixel color = backgroundMember.GetColor();
      if (color.alpha != 0) FillCell(*target, drawingArea, color, clip);
      if (ZcPtr<ZcImage> picture = backgroundMember.GetImage()) {
        Place(*target, picture.Get(), backgroundMember, wholeTarget, opacity, drawMode, clip);
      }
    }
    if (size() == 1) {
      ZcUiMember& only = MemberAtForDraw(kCentre);
      // A lone member ignores `areaSize`: without an area it covers the target.
      const ZcRect cell = area != nullptr ? *area : wholeTarget;
      const ZcRgba32Pixel color = only.GetColor();
      uint8_t mode = drawMode;
      if (color.alpha != 0) {
        FillCell(*target, cell, color, clip);
        // The picture goes over the fill, not in its place.
        if (mode == kCopyMode) mode = kBlendMode;
      }
      if (ZcPtr<ZcImage> picture = only.GetImage()) Place(*target, picture.Get(), only, cell, opacity, mode, clip);
    } else {
      DrawNinePatch(*target, drawingArea, opacity, drawMode, clip);
    }
  }

  if (iconMember.ElementID != 0) {
    if (ZcPtr<ZcImage> icon = iconMember.GetImage()) {
      ZcPoint at = IconPos.Value();
      if (area != nullptr) {
        at.x += area->left;
        at.y += area->top;
      }
      const ZcPoint iconSize = SizeOf(*icon);
      target->CompositeImage(icon.Get(), ZcRect(0, 0, iconSize.x - 1, iconSize.y - 1), at, 1.0f, nullptr);
    }
  }
}

void ZcUiTiles::DrawNinePatch(ZcImage& target, const ZcRect& area, float opacity, uint8_t drawMode,
                              const ZcRect* clip) {
  const int32_t x0 = area.left;
  const int32_t y0 = area.top;
  const int32_t W = area.right - area.left + 1;
  const int32_t H = area.bottom - area.top + 1;
  const int32_t parts = std::min<int32_t>(static_cast<int32_t>(size()), kBottomRight + 1);

  // The borders are as thick as their largest pictures: an edge counts
  // across the border only, a corner on both of its borders.
  ZcPtr<ZcImage> pictures[kBottomRight + 1];
  int32_t L = 0;
  int32_t R = 0;
  int32_t T = 0;
  int32_t B = 0;
  for (int32_t i = kTop; i < parts; ++i) {
    pictures[i] = MemberAtForDraw(i).GetImage();
    if (!pictures[i]) continue;
    const ZcPoint s = SizeOf(*pictures[i]);
    const bool left = i == kLeft || i == kTopLeft || i == kBottomLeft;
    const bool right = i == kRight || i == kTopRight || i == kBottomRight;
    const bool top = i == kTop || i == kTopLeft || i == kTopRight;
    const bool bottom = i == kBottom || i == kBottomLeft || i == kBottomRight;
    if (left) L = std::max(L, s.x);
    if (right) R = std::max(R, s.x);
    if (top) T = std::max(T, s.y);
    if (bottom) B = std::max(B, s.y);
  }

  if (W - L - R > 0 && H - T - B > 0) {
    ZcUiMember& centre = MemberAtForDraw(kCentre);
    if (ZcPtr<ZcImage> picture = centre.GetImage()) {
      Place(target, picture.Get(), centre, ZcRect(x0 + L, y0 + T, x0 + W - R - 1, y0 + H - B - 1), opacity, drawMode,
            clip);
      // A centre spread over the whole target lies under the borders: they
      // are blended over it.
      if (drawMode == kCopyMode && (centre.HTiling == 'E' || centre.VTiling == 'E')) drawMode = kBlendMode;
    }
  }

  // Right and bottom cells start at W - R and H - B, so each border keeps
  // its thickness in an area too small for both; later parts then lie over
  // earlier ones.
  const ZcRect cells[kBottomRight + 1] = {
      ZcRect(),
      ZcRect(L, 0, W - R - 1, T - 1),          // top edge
      ZcRect(L, H - B, W - R - 1, H - 1),      // bottom edge
      ZcRect(0, T, L - 1, H - B - 1),          // left edge
      ZcRect(W - R, T, W - 1, H - B - 1),      // right edge
      ZcRect(0, 0, L - 1, T - 1),              // top-left corner
      ZcRect(W - R, 0, W - 1, T - 1),          // top-right corner
      ZcRect(0, H - B, L - 1, H - 1),          // bottom-left corner
      ZcRect(W - R, H - B, W - 1, H - 1),      // bottom-right corner
  };
  for (int32_t i = kTop; i < parts; ++i) {
    if (!pictures[i]) continue;
    ZcUiMember& member = MemberAtForDraw(i);
    const ZcRect cell = cells[i].OffsetCopy(ZcPoint(x0, y0));
    uint8_t mode = drawMode;
    const ZcRgba32Pixel color = member.GetColor();
    if (color.alpha != 0) {
      FillCell(target, cell, color, nullptr);
      if (mode == kCopyMode) mode = kBlendMode;
    }
    Place(target, pictures[i].Get(), member, cell, opacity, mode, clip);
  }
}
