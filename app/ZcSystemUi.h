#pragma once
// The three things the shell asks of the platform's window layer directly:
// the modal system message box, whether a window still lives, and the
// destruction of the frame window. Everything else reaches the screen through
// the event table.
//
// ZcSystemUi is the seam; GetSystemUi() answers the installed one, which is
// the window layer itself (ZcPlatformSystemUi) unless a test has installed
// another (app/testing/ZcSystemUiDouble.h).
//
// Styles and answers are the platform's MB_* and ID* values (User32.h).

#include <cstdint>

#include "foundation/ZcString.h"
#include "platform/win32/User32.h"

class ZcSystemUi {
 public:
  virtual ~ZcSystemUi() = default;
  // A modal message box; returns the button pressed (IDOK ...), 0 when it
  // cannot be shown.
  virtual int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) = 0;
  // Whether `window` is a window that has not been destroyed.
  virtual bool IsLiveWindow(HWND window) = 0;
  // Destroys the frame window, which ends the message loop.
  virtual void DestroyFrame(HWND window) = 0;
};

// The window layer: MessageBoxA, IsWindow and DestroyWindow.
class ZcPlatformSystemUi : public ZcSystemUi {
 public:
  int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) override;
  bool IsLiveWindow(HWND window) override;
  void DestroyFrame(HWND window) override;
};

// Whether the program's frame window exists and has not been destroyed (as
// the installed system UI tells). Until then, and again once it is gone at
// the end of the run, messages and notices go to system boxes without owner.
bool FrameWindowLives();
// The frame window while it lives, else null: the owner of system boxes.
HWND LiveFrameWindow();

// The installed system UI: the window layer unless another was installed.
ZcSystemUi& GetSystemUi();
ZcPlatformSystemUi& GetPlatformSystemUi();
// Installs `ui` (null restores the window layer); returns the previous one
// (null when it was the window layer).
ZcSystemUi* InstallSystemUi(ZcSystemUi* ui);
