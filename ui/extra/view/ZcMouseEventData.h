#pragma once
// ZcMouseEventData: a mouse action in an image window, as the window reports
// it under its MouseMoveEvent code. The inherited point is the mouse in
// image pixels; the payload adds what happened, where in the window, how the
// image is placed, the modifier keys and the window's drawing surface.
//
// A subscriber may draw into Surface and ask for a repaint: it sets Redraw
// with DirtyRect (window coordinates), and RenderFirst as well when the
// window is to render that area before showing it.
//
// The sender makes a new payload for every report, so a subscriber may keep
// it beyond the call. Surface and Window are borrowed, neither held nor
// released: a kept payload's may be gone.

#include <cstdint>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcFourCC.h"
#include "foundation/ZcRect.h"
#include "foundation/ZcValueEventData.h"

class ZcImage;
class ZcImageWindow;

// What happened.
enum ZcMouseAction : uint8_t {
  kMouseMove = 0,         // a move with neither button held
  kMouseLeftDown = 1,
  kMouseLeftDrag = 2,     // a move with the left button held
  kMouseLeftUp = 3,
  kMouseRightDown = 4,
  kMouseRightDrag = 5,    // a move with only the right button held
  kMouseRightUp = 6,
  kMouseDoubleClick = 7,  // the left button's
  kMouseOverlay = 8,      // a painted image is about to be shown; both points (0, 0)
};

class ZcMouseEventData : public ZcDPoint2dEventData {
 public:
  ZcMouseEventData() = default;
  ZcString GetClassName() const override;

  uint8_t Action = kMouseMove;
  ZcImage* Surface = nullptr;
  bool Redraw = false;
  ZcRect DirtyRect = kEmptyRect;
  // Left and top of the image rectangle, in window pixels.
  ZcDPoint2d ImageOrigin;
  // Window pixels per image pixel on each axis (0 for an axis of no pixels).
  ZcDPoint2d ImageScale;
  ZcDPoint2d ImageSize;
  ZcID WindowTag = kNilID;
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
  bool RenderFirst = false;
  ZcDPoint2d WindowPoint;
  ZcImageWindow* Window = nullptr;
};
