#pragma once
// What the X server's screen shows of a top-level window against what the
// layer drew into the window's picture: the display tests' look at whether
// a part of the window stands on the screen where and as it was drawn.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/backend/DisplayInput.h"
#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/gdi/PixelBuffer.h"

namespace {

// Whether a capture (RGBA rows, `scale` screen pixels to one of the
// window's) shows the window's pixels of `inClient` (client coordinates,
// as the layer drew them) with their top-left corner at `column`, `row` of
// the capture.
bool ShowsAsDrawnAt(const ZxProbe::Capture& capture, HWND topLevel, const RECT& inClient, int column, int row,
                    int scale) {
  const std::shared_ptr<ZgPixelBuffer> drawn = ZuSurfaceOf(topLevel);
  const int width = (inClient.right - inClient.left) * scale, height = (inClient.bottom - inClient.top) * scale;
  if (!drawn || column < 0 || row < 0 || column + width > capture.width || row + height > capture.height ||
      inClient.left < 0 || inClient.top < 0 || inClient.right > drawn->width || inClient.bottom > drawn->height)
    return false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = drawn->Row(inClient.top + y / scale) + static_cast<size_t>(inClient.left) * 4;
    const uint8_t* to = &capture.rgba[(static_cast<size_t>(row + y) * capture.width + column) * 4];
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = from + static_cast<size_t>(x / scale) * 4;  // B, G, R, X
      if (to[x * 4] != pixel[2] || to[x * 4 + 1] != pixel[1] || to[x * 4 + 2] != pixel[0]) return false;
    }
  }
  return true;
}

}  // namespace
