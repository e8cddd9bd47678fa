/*
 * Registers the native window classes at start-up and runs the splash window's procedure. The
 * splash class is registered here; the other classes, and the drawing of the splash image, go
 * through the installed ZcWindowLayerLink. The procedure, PaintSplash and CloseSplash share one
 * global window handle and image, and painting and closing act on that handle, not on the window
 * the message came with.
 */
#include "app/ZcFrameworkClasses.h"

#include "platform/win32/Gdi32.h"

HWND SplashWindowHandle = nullptr;
int32_t SplashWidth = 0;
int32_t SplashHeight = 0;

namespace {

// Not owned: whoever installs a link keeps it alive until it is replaced. Null selects the default
// link.
ZcWindowLayerLink* g_Link = nullptr;

// No background brush is set, so the system erases nothing and the painting has to cover the area.
// Registering the same name twice for one instance fails.
bool RegisterSplashClass(HINSTANCE instance) {
  WNDCLASSA splash = {};
  splash.style = CS_HREDRAW | CS_VREDRAW;
  splash.lpfnWndProc = &SplashWindowProc;
  splash.hInstance = instance;
  splash.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  splash.lpszClassName = kSplashClassName;
  return RegisterClassA(&splash) != 0;
}

// The size the splash answers for its tracking limits: the two globals, or
// the placeholder area while they are unset.
POINT SplashTrackingSize() {
  // One unset side drops both: 640 x 0 gives 400 x 200.
  if (SplashWidth > 0 && SplashHeight > 0) return {SplashWidth, SplashHeight};
  return {kSplashPlaceholderWidth, kSplashPlaceholderHeight};
}

void SetTrackingLimits(LPARAM lParam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  if (!info) return;
  // Equal minimum and maximum leave the user no other size to drag to.
  info->ptMinTrackSize = SplashTrackingSize();
  info->ptMaxTrackSize = SplashTrackingSize();
}

}  // namespace

ZcWindowLayerLink& GetWindowLayerLink() {
  static ZcWindowLayerLink defaults;
  return g_Link ? *g_Link : defaults;
}

ZcWindowLayerLink* InstallWindowLayerLink(ZcWindowLayerLink* link) {
  ZcWindowLayerLink* previous = g_Link;
  g_Link = link;
  return previous;
}

bool RegisterFrameworkClasses(HINSTANCE instance) {
  if (!RegisterSplashClass(instance)) return false;
  ZcWindowLayerLink& layer = GetWindowLayerLink();
  layer.RegisterChildWindowClass(instance);
  layer.RegisterFullScreenClass(instance);
  layer.RegisterTextBoxClass(instance);
  return layer.RegisterComboBoxClass(instance);
}

ZcPtr<ZcStreamable>& SplashImage() {
  static ZcPtr<ZcStreamable> image;
  return image;
}

LRESULT SplashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      return PaintSplash();
    case WM_CLOSE:
    case WM_TIMER:
    case WM_LBUTTONDOWN:
      return CloseSplash();
    case WM_KEYDOWN:
    case WM_KEYUP:
      return 0;
    case WM_GETMINMAXINFO:
      SetTrackingLimits(lParam);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int32_t PaintSplash() {
  HWND window = SplashWindowHandle;
  if (!window) return 0;
  // Widens the update region to the whole client area; BeginPaint would otherwise clip the drawing
  // to the part that was uncovered.
  InvalidateRect(window, nullptr, FALSE);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  ZcStreamable* image = SplashImage().Get();
  if (!image || !GetWindowLayerLink().DrawImageToDC(image, dc)) {
    const RECT area = {0, 0, kSplashPlaceholderWidth, kSplashPlaceholderHeight};
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  EndPaint(window, &paint);
  return 0;
}

int32_t CloseSplash() {
  HWND window = SplashWindowHandle;
  // Cleared before the window goes, so messages of its destruction find no
  // splash to paint or close again.
  SplashWindowHandle = nullptr;
  if (window) {
    KillTimer(window, kSplashTimerId);
    DestroyWindow(window);
  }
  SplashImage().Reset();
  return 0;
}
