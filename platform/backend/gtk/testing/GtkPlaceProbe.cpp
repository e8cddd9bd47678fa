#include "platform/backend/gtk/testing/GtkPlaceProbe.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/backend/gtk/testing/GtkDialogOver.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace {

// The innermost dialog the program runs, or the one GTK shows over it by
// itself (a dialog that stands over it, not run by the program).
GtkWidget* PlacedDialog(ZxPlaceProbe::Which which) {
  const auto& dialogs = ZxState().dialogs;
  GtkWidget* innermost = dialogs.empty() ? nullptr : dialogs.back().dialog;
  if (which == ZxPlaceProbe::Which::Innermost || innermost == nullptr) return innermost;
  return ZxDialogShownOver(innermost, GTK_TYPE_DIALOG);
}

// The X window of that dialog; 0 while it has none.
Window PlacedDialogWindow(ZxPlaceProbe::Which which, GtkWidget*& dialog) {
  dialog = PlacedDialog(which);
  GdkWindow* window = dialog != nullptr && gtk_widget_get_realized(dialog) ? gtk_widget_get_window(dialog) : nullptr;
  return window != nullptr && !gdk_window_is_destroyed(window) ? GDK_WINDOW_XID(window) : 0;
}

// A window's rectangle on the root, as the X server has it: its place and
// size, its own or, with `frame`, that of the window on the root holding it
// (a window manager's frame); empty where it has gone. The window manager's
// frame may go at any time: the server's refusal is trapped.
RECT RectOnTheRoot(Display* display, Window window, bool frame) {
  const Window root = DefaultRootWindow(display);
  bool found = true;
  XWindowAttributes attributes{};
  int x = 0, y = 0;
  const auto look = [&] {
    while (frame && found) {
      Window top = 0, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      found = XQueryTree(display, window, &top, &parent, &children, &count) != 0;
      if (children != nullptr) XFree(children);
      if (!found || parent == root) break;
      window = parent;
    }
    Window child = 0;
    found = found && XGetWindowAttributes(display, window, &attributes) != 0 &&
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) != 0;
  };
  const bool refused = ZxTrapXErrors(gdk_x11_lookup_xdisplay(display), look) != 0;
  if (!found || refused) return RECT{0, 0, 0, 0};
  return RECT{x, y, x + attributes.width, y + attributes.height};
}

}  // namespace

GtkWidget* ZxDialogShownOver(GtkWidget* parent, GType type) {
  GtkWidget* over = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (G_TYPE_CHECK_INSTANCE_TYPE(window, type) && gtk_widget_get_visible(GTK_WIDGET(window)) &&
        gtk_window_get_transient_for(window) == GTK_WINDOW(parent))
      over = GTK_WIDGET(window);
  }
  g_list_free(windows);
  return over;
}

namespace ZxPlaceProbe {

bool OpenDialogOnTheScreen(Which which) {
  GtkWidget* dialog = nullptr;
  if (PlacedDialogWindow(which, dialog) == 0 || !ZxViewableOnTheServer(dialog)) return false;
  GdkWindow* window = gtk_widget_get_window(dialog);
  cairo_region_t* toDraw = gdk_window_get_update_area(window);
  if (toDraw == nullptr) return true;
  // Handed back as it was taken.
  gdk_window_invalidate_region(window, toDraw, TRUE);
  cairo_region_destroy(toDraw);
  return false;
}

RECT OpenDialogFrameOnX(Which which) {
  GtkWidget* dialog = nullptr;
  const Window window = PlacedDialogWindow(which, dialog);
  return window != 0 ? RectOnTheRoot(GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(dialog)), window, true)
                     : RECT{0, 0, 0, 0};
}

RECT OpenDialogButtonsOnX(Which which) {
  GtkWidget* dialog = nullptr;
  const Window window = PlacedDialogWindow(which, dialog);
  if (window == 0 || !GTK_IS_DIALOG(dialog)) return RECT{0, 0, 0, 0};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* buttons = gtk_dialog_get_action_area(GTK_DIALOG(dialog));
  G_GNUC_END_IGNORE_DEPRECATIONS
  int x = 0, y = 0;
  if (buttons == nullptr || !gtk_widget_get_mapped(buttons) ||
      !gtk_widget_translate_coordinates(buttons, dialog, 0, 0, &x, &y))
    return RECT{0, 0, 0, 0};
  // The buttons are drawn by GTK inside the dialog's X window: their place
  // in it is GTK's, the window's on the root the server's.
  const RECT placed = RectOnTheRoot(GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(dialog)), window, false);
  if (placed.right <= placed.left) return placed;
  const int scale = gtk_widget_get_scale_factor(dialog);
  const LONG left = placed.left + x * scale, top = placed.top + y * scale;
  return RECT{left, top, left + gtk_widget_get_allocated_width(buttons) * scale,
              top + gtk_widget_get_allocated_height(buttons) * scale};
}

bool CloseGtksOwnDialog() {
  GtkWidget* dialog = PlacedDialog(Which::GtksOwnOverIt);
  if (dialog == nullptr) return false;
  gtk_window_close(GTK_WINDOW(dialog));
  return true;
}

RECT WorkAreaOnX() {
  if (!ZxDisplayUsable()) return RECT{0, 0, 0, 0};
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window root = DefaultRootWindow(display);
  RECT work{0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &left, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count >= 4) {
    // Xlib hands 32-bit items as longs.
    const auto* area = reinterpret_cast<const long*>(data);
    work = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
                static_cast<LONG>(area[1] + area[3])};
  }
  if (data != nullptr) XFree(data);
  return work;
}

SIZE DecorationsExpected() { return ZxState().largestDecorations; }

bool PlacedAsAsked(HWND topLevel) {
  const ZxSurface* surface = ZxFindSurface(topLevel);
  return surface != nullptr && surface->onScreen.Mapped() && !surface->dirty && surface->moveRequest == 0 &&
         ZxState().deferred.empty() && !gdk_events_pending();
}

}  // namespace ZxPlaceProbe
