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

POINT ZxOwnerOffset(const ZxSurface& surface) {
  const HWND owner = GetWindow(surface.hwnd, GW_OWNER);
  const ZxSurface* ownerSurface = ZxFindSurface(owner);
  if (ownerSurface == nullptr || !gtk_widget_get_realized(ownerSurface->area)) return POINT{0, 0};
  gint x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(ownerSurface->area), &x, &y);
  // Scrolled as the owner's client area is: a pop-up opened from a control
  // stands by where the control is on the screen now.
  POINT layer{0, 0};
  ClientToScreen(owner, &layer);
  return POINT{x - layer.x, y - layer.y};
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
