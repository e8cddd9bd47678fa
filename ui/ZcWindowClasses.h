#pragma once
// The native window classes of the framework's windows: "childWinOrvik", from
// which every plain framework window is created, and "textClassOrvik", the
// system edit control with the framework's procedure in front of it. The
// window subsystem installs them as the shell's window layer, which registers
// them while the main interface loads.
//
// The child-window procedure hands each message to the framework window that
// owns the native window (found in the control registry); a native window no
// object owns gets the default handling. The text-box procedure keeps Tab
// from the control (it moves the focus) and, after every other key release,
// tells the box (ZcTextBox) whether the key changed the control's text;
// everything else is the edit control's.

#include "app/ZcFrameworkClasses.h"
#include "platform/win32/User32.h"

inline constexpr char kChildWindowClassName[] = "childWinOrvik";
inline constexpr char kTextBoxClassName[] = "textClassOrvik";
// Class style of framework child windows: redraw on size changes, double
// clicks, saved bits under the window.
inline constexpr UINT kChildWindowClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;

class ZcWindowClasses : public ZcWindowLayerLink {
 public:
  bool RegisterChildWindowClass(HINSTANCE instance) override;
  bool RegisterTextBoxClass(HINSTANCE instance) override;
  // The whole image at (0, 0) through the image model's transfer; false for
  // anything that is not an image.
  bool DrawImageToDC(ZcStreamable* image, HDC dc) override;
};

bool RegisterChildWindowClass(HINSTANCE instance);
bool RegisterTextBoxClass(HINSTANCE instance);
// The text-box class name last tried: after a successful registration the
// registered one (empty before any).
const char* TextBoxClassName();

LRESULT ZcWinWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZcTextBoxWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The unit's start-up step: an install hook on list 2 that makes these
// classes the shell's window layer.
void ZcWindowClassesUnitStartup();
