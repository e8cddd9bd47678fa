#pragma once
// The framework's window classes and the splash window.
//
// RegisterFrameworkClasses runs once while the main interface loads: it
// registers "splashClass" here, then has the window subsystem register its
// child-window, full-screen, text-box and combo-box classes, in that order,
// through ZcWindowLayerLink (installed by the window subsystem; until then
// the link registers nothing and answers true).
//
// The splash window: nothing in this program opens one or sets a splash
// image, but the class, its procedure, its painting and its closing exist so
// that a caller may. Without an image it paints a 400 x 200 grey area; a
// click, a timer or a close request closes it; keys do nothing.

#include <cstdint>

#include "foundation/ZcReferenceCounted.h"
#include "foundation/ZcStreamable.h"
#include "platform/win32/User32.h"

class ZcWindowLayerLink {
 public:
  virtual ~ZcWindowLayerLink() = default;
  // Each registers one native window class with `instance`; true on success.
  virtual bool RegisterChildWindowClass(HINSTANCE /*instance*/) { return true; }
  virtual bool RegisterFullScreenClass(HINSTANCE /*instance*/) { return true; }
  virtual bool RegisterTextBoxClass(HINSTANCE /*instance*/) { return true; }
  virtual bool RegisterComboBoxClass(HINSTANCE /*instance*/) { return true; }
  // Draws the whole of `image` with its top-left corner at (0, 0) of `dc`;
  // false when it is not an image the window subsystem can draw.
  virtual bool DrawImageToDC(ZcStreamable* /*image*/, HDC /*dc*/) { return false; }
};

ZcWindowLayerLink& GetWindowLayerLink();
// Installs `link` (null restores the default); returns the previous one.
ZcWindowLayerLink* InstallWindowLayerLink(ZcWindowLayerLink* link);

// False when "splashClass" cannot be registered (then nothing else is);
// otherwise what the combo-box class registration answers.
bool RegisterFrameworkClasses(HINSTANCE instance);

inline constexpr char kSplashClassName[] = "splashClass";
inline constexpr UINT_PTR kSplashTimerId = 31415;
inline constexpr int32_t kSplashPlaceholderWidth = 400;
inline constexpr int32_t kSplashPlaceholderHeight = 200;

// The open splash window (null when none is) and its image (empty for none).
extern HWND SplashWindowHandle;
ZcPtr<ZcStreamable>& SplashImage();
// The size the splash holds the user to; 0 x 0 (nothing sets it) stands for
// the placeholder area.
extern int32_t SplashWidth;
extern int32_t SplashHeight;

LRESULT SplashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Paints the open splash window: its image, or the grey placeholder.
int32_t PaintSplash();
// Closes the splash window (its timer first) and drops the image.
int32_t CloseSplash();
