#pragma once
// What the host frame asks of the framework windows that draw into its
// native windows: the main window built from the layout (it adopts the
// frame's window) and the framework status bar (it adopts the frame's status
// bar). The window subsystem implements these; the shell sees nothing more
// of it, so its arrow still points down.
//
// The operation names and arguments are the framework window's own, so a
// window class implements them with its window operations.

#include <cstdint>

#include "foundation/ZcPoint.h"
#include "platform/win32/WinTypes.h"

class ZcFrameClient {
 public:
  virtual ~ZcFrameClient() = default;
  // Renders and paints the window into its native window; with true the
  // whole window is invalidated first.
  virtual void Paint(bool invalidateAll) = 0;
  // A size change of the native window: the size type of the size message,
  // the new width and height, and the previous ones.
  virtual void OnSize(uint32_t sizeType, int32_t width, int32_t height, int32_t oldWidth, int32_t oldHeight) = 0;
  // The window's current width and height.
  virtual ZcPoint GetSize() const = 0;
};

class ZcMainWindowClient : public ZcFrameClient {
 public:
  // Takes `window` (the frame's) as the window's own native window.
  virtual void AdoptNativeWindow(HWND window) = 0;
  // Creates the window inside the frame, and with true every child window.
  virtual void Create(bool withChildren) = 0;
  // Sends the window the activation message.
  virtual void Activate() = 0;
  // The frame moved: its outer left and top in screen coordinates.
  virtual void OnMove(int32_t left, int32_t top) = 0;
  // Mouse messages of the frame, in client coordinates, with the key-state
  // flags of the message.
  virtual void OnLeftDown(int32_t x, int32_t y, uint32_t flags) = 0;
  virtual void OnLeftUp(int32_t x, int32_t y, uint32_t flags) = 0;
  virtual void OnRightDown(int32_t x, int32_t y, uint32_t flags) = 0;
  virtual void OnMouseMove(uint32_t flags, const ZcPoint& point) = 0;
  // The pointer left the frame's client area (its WM_MOUSELEAVE, which the
  // window asked for).
  virtual void OnPointerLeft() = 0;
  // The frame lost the activation (another window of the program, a box, a
  // dialog, another program took it).
  virtual void OnDeactivated() = 0;
  // Tab with the keyboard on the frame itself: the focus goes to the first
  // control of the window (backwards: the last).
  virtual void MoveFocus(bool forward) = 0;
  // The smallest client area that still shows every control whole: the
  // frame's least size follows it.
  virtual ZcPoint LeastClientSize() = 0;
  // Grows the frame to that least size when it was placed smaller (a size
  // stored by a run on a smaller screen or at another display scale): what
  // the screen cannot hold of it the display scrolls.
  virtual void HoldLeastSize() = 0;
  // Runs every menu item whose command id is `commandId`.
  virtual void DoMenuCommand(uint32_t commandId) = 0;
  // Asks the owners of the toggle items' codes that have not answered yet
  // and sets the check marks.
  virtual void SyncToggleItems() = 0;
};
