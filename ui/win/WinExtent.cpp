// The layout's extent: the smallest client area in which every control of a
// window still shows whole. The windows follow a smaller size by their own
// HResize and VResize letters (PlaceInParent), worked out here without
// moving anything; each axis is searched on its own, as the letters of one
// axis never move a window along the other.

#include <algorithm>

#include "ui/win/ZcWin.h"

namespace {

// Sizes searched: the largest client area a screen gives.
constexpr int32_t kLargestClient = 16384;

// Whether the children of `window`, now `now` large instead of its present
// size, still show whole along one axis inside [low, high) of its client
// area (what its ancestors leave visible). A window that keeps its length
// must lie inside whole, one that shrank with its parent keeps at least its
// least resized length; within them, their children again.
bool ChildrenFit(const ZcWin& window, const ZcPoint& now, bool vertical, int32_t low, int32_t high) {
  const ZcPoint before = window.Size().Value();
  for (const ZcPtr<ZcWin>& entry : window.ChildWindows().List()) {
    const ZcWin* child = entry.Get();
    if (!child || !child->Shown().Value() || child->IsFramed(true)) continue;
    ZcPoint pos;
    ZcPoint extent;
    child->PlaceInParent(now, before, pos, extent);
    const int32_t start = vertical ? pos.y : pos.x;
    const int32_t length = vertical ? extent.y : extent.x;
    const int32_t present = vertical ? child->Size().Value().y : child->Size().Value().x;
    if (length == present) {
      if (start < low || start + length > high) return false;
    } else if (length < child->LeastResizedLength(vertical)) {
      return false;
    }
    if (!ChildrenFit(*child, extent, vertical, std::max(low - start, 0), std::min(high - start, length))) return false;
  }
  return true;
}

bool Fits(const ZcWin& window, const ZcPoint& client, bool vertical) {
  const int32_t side = vertical ? client.y : client.x;
  return ChildrenFit(window, client, vertical, 0, side);
}

}  // namespace

int32_t ZcWin::LeastResizedLength(bool vertical) const {
  const ZcPoint present = m_Size.Value();
  return std::min(vertical ? present.y : present.x, kLeastResizedControl);
}

ZcPoint ZcWin::LeastClientSize() {
  const ZcPoint present = m_Size.Value();
  ZcPoint least = present;
  for (const bool vertical : {false, true}) {
    // The smallest side that fits: the letters make fitting hold from some
    // side upwards, so halving the range finds it.
    int32_t fails = 0;
    int32_t fits = kLargestClient;
    // A layout that does not fit at any size sets no least size.
    if (!Fits(*this, vertical ? ZcPoint(present.x, fits) : ZcPoint(fits, present.y), vertical)) fits = 1;
    while (fits - fails > 1) {
      const int32_t middle = fails + (fits - fails) / 2;
      const ZcPoint trial = vertical ? ZcPoint(present.x, middle) : ZcPoint(middle, present.y);
      (Fits(*this, trial, vertical) ? fits : fails) = middle;
    }
    (vertical ? least.y : least.x) = fits;
  }
  return least;
}
