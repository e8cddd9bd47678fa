#pragma once
// A window that counts its renders instead of drawing: each Render call is
// recorded with the dirty rectangle it was asked to draw and whether it was
// to invalidate the native window, and then empties the rectangle as a
// render does. So tests see how often and what an operation repaints,
// whatever the renderer's pixels are. Everything else is the plain window's.

#include <vector>

#include "foundation/ZcRect.h"
#include "ui/win/ZcWin.h"

class RenderCountWin : public ZcWin {
 public:
  struct RenderCall {
    ZcRect dirty;
    bool invalidateNative;
  };

  void Render(bool invalidateNative) override {
    renders.push_back({DirtyRect(), invalidateNative});
    DirtyRect() = kEmptyRect;
  }

  int RenderCount() const { return static_cast<int>(renders.size()); }

  std::vector<RenderCall> renders;
};
