// Owned top-level windows on screen: pop-ups, tool windows and dialogs;
// what kind of window each is for the desktop.
//
// The layer places an owned window in screen coordinates that it computes
// from its own frame of the owner (caption, border, menu bar); the desktop
// draws the owner's frame its own way. An owned window therefore lands at the
// offset the layer gave it from the owner's client area, measured on screen
// from the owner's drawing area: pop-up help below a point of the frame
// appears below that point.

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

// Where the X server has the drawing area's origin on the screen now; false
// where it does not show the window (none yet, or one another program
// destroyed, which GDK may not have read yet: its own reading of the place
// then answers 0, 0; or one not framed yet, or let go, ZxViewableOnTheServer).
// A window placed from the owner's place before it came on the screen would
// stand off by the frame's decorations, and the move that mends it, by no
// more than the decorations, some window managers take for a program's
// mistake and refuse. The owner's map places the windows it owns again
// (OnPlaceOnScreen).
bool OriginOnTheServer(const ZxSurface& surface, POINT& origin) {
  if (!ZxViewableOnTheServer(surface.window) || !gtk_widget_get_realized(surface.area)) return false;
  GdkWindow* window = gtk_widget_get_window(surface.window);
  GdkWindow* area = gtk_widget_get_window(surface.area);
  GdkDisplay* display = gdk_window_get_display(window);
  if (!GDK_IS_X11_DISPLAY(display)) {
    gint left = 0, top = 0;
    gdk_window_get_origin(area, &left, &top);
    origin = POINT{left, top};
    return true;
  }
  // The drawing area is drawn by GTK inside the X window, scrolled as the
  // window shows it: its place in the window is GDK's.
  double x = 0, y = 0;
  for (GdkWindow* inside = area; inside != window; inside = gdk_window_get_parent(inside)) {
    if (inside == nullptr) return false;
    gdk_window_coords_to_parent(inside, x, y, &x, &y);
  }
  // Measured in the X server's pixels, as GDK measures it.
  Display* server = GDK_DISPLAY_XDISPLAY(display);
  const int scale = gdk_window_get_scale_factor(window);
  int left = 0, top = 0;
  Window child = 0;
  bool found = false;
  ZxTrapXErrors(
      display,
      [&] {
        found = XTranslateCoordinates(server, GDK_WINDOW_XID(window), DefaultRootWindow(server),
                                      static_cast<int>(x) * scale, static_cast<int>(y) * scale, &left, &top, &child);
      },
      ZxTrapEnd::kDropErrors);
  if (!found) return false;
  origin = POINT{left / scale, top / scale};
  return true;
}

}  // namespace

bool ZxOwnerOffset(const ZxSurface& surface, POINT& offset) {
  const HWND owner = GetWindow(surface.hwnd, GW_OWNER);
  if (owner == nullptr) {
    offset = POINT{0, 0};
    return true;
  }
  const ZxSurface* ownerSurface = ZxFindSurface(owner);
  POINT origin{0, 0};
  if (ownerSurface == nullptr || !OriginOnTheServer(*ownerSurface, origin)) return false;
  // Scrolled as the owner's client area is: a pop-up opened from a control
  // stands by where the control is on the screen now.
  POINT layer{0, 0};
  ClientToScreen(owner, &layer);
  offset = POINT{origin.x - layer.x, origin.y - layer.y};
  return true;
}

namespace {

// The offset a window is placed by on the screen: its owner's as it is
// now, else as it was last placed (SyncGeometry).
POINT PlacedBy(const ZxSurface& surface) {
  POINT offset = surface.offset;
  ZxOwnerOffset(surface, offset);
  return offset;
}

}  // namespace

RECT ZxGtkBackend::WorkAreaFor(HWND topLevel) {
  ZxSurface* surface = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  RECT work{};
  if (surface == nullptr || !ZxWorkAreaOf(surface->window, work)) return ZbBackend::WorkAreaFor(topLevel);
  const POINT offset = PlacedBy(*surface);
  return RECT{work.left - offset.x, work.top - offset.y, work.right - offset.x, work.bottom - offset.y};
}

POINT ZxGtkBackend::PlaceShift(HWND popup, HWND topLevel) {
  const ZxSurface* placed = ZxDisplayUsable() ? ZxFindSurface(popup) : nullptr;
  const ZxSurface* shown = ZxDisplayUsable() ? ZxFindSurface(topLevel) : nullptr;
  POINT origin{0, 0};
  if (placed == nullptr || shown == nullptr || !OriginOnTheServer(*shown, origin)) return POINT{0, 0};
  // Where the display shows the client area against where the layer has
  // it, and the same for the pop-up's owner, by which it is placed.
  POINT layer{0, 0};
  ClientToScreen(topLevel, &layer);
  const POINT offset = PlacedBy(*placed);
  return POINT{origin.x - layer.x - offset.x, origin.y - layer.y - offset.y};
}

HWND ZxDialogOwner(HWND owner) {
  const HWND root = owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
  const HWND active = GetActiveWindow();
  for (HWND owned = active; root != nullptr && owned != nullptr; owned = GetWindow(owned, GW_OWNER))
    if (owned == root) return active;
  return root;
}

// The owner's drawing area may now stand elsewhere on screen than when its
// owned windows were placed (the desktop framed it, or moved it before the
// layer heard of it): they are placed again, from the offset as it is now.
void ZxOwnerMoved(HWND owner) {
  for (auto& entry : ZxState().surfaces)
    if (GetWindow(entry.first, GW_OWNER) == owner) entry.second->dirty = true;
}

void ZxSyncRole(ZxSurface& surface, DWORD style, DWORD exStyle) {
  GtkWindow* window = GTK_WINDOW(surface.window);
  const bool activates = !(exStyle & WS_EX_NOACTIVATE);
  const bool quiet = !activates || ZuShownWithoutActivation(surface.hwnd);
  gtk_window_set_accept_focus(window, activates);
  gtk_window_set_focus_on_map(window, !quiet);
  // The desktop reads the kind of a window when it appears.
  if (surface.onScreen.Shown()) return;
  const bool bare = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
  GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
  if (bare && quiet) {
    hint = GDK_WINDOW_TYPE_HINT_TOOLTIP;  // pop-up help and the like: no frame, no focus
  } else if (exStyle & WS_EX_TOOLWINDOW) {
    hint = GDK_WINDOW_TYPE_HINT_UTILITY;
  }
  if (gtk_window_get_type_hint(window) != hint) gtk_window_set_type_hint(window, hint);
}
