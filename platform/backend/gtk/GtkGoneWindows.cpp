// Another program may destroy a window of ours on the X server at any time
// (XDestroyWindow through a connection of its own). Until GDK has read the
// DestroyNotify, it and GTK go on sending requests for the window (its
// cursor, its size, its drawing), and the X server answers each with
// BadWindow or BadDrawable; GDK's handler of an error nobody expected ends
// the process (_exit(1)), with what was under way lost and the settings
// unsaved. Such an error about a window GDK still holds, or about one of
// ours whose destroy it has read, is the trace of that destroy, which the
// window's "destroy" handling answers (GtkSurfaces.cpp, GtkDialogs.cpp): it
// is let pass. (The refusal of a request sent before GDK read the destroy
// may come after it: GDK has let go of the window by then.) So are the
// refusals that follow from one: GTK draws a window on a pixmap made for it,
// which the server cannot make for a window gone, and every request on that
// pixmap is refused too (the hook tracks what such a request never made).
// Every other error goes to GDK's handler as before; an error inside one of
// GDK's error traps that this lets pass is not counted by the trap.
//
// The errors are looked at where Xlib converts them, before any handler:
// GDK sets its own handler in place of whatever is set while one of its
// error traps is open, and the refusals often come in just then (the trap's
// round trip brings them).

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorHook.h"

#include <unordered_set>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

bool g_hooked = false;

// A window of ours that GDK holds (not another program's that GDK wraps:
// the errors about those are GDK's to judge).
bool HeldAndOurs(Display* display, XID xid) {
  GdkDisplay* held = gdk_x11_lookup_xdisplay(display);
  GdkWindow* window = held ? gdk_x11_window_lookup_for_display(held, xid) : nullptr;
  return window != nullptr && gdk_window_get_window_type(window) != GDK_WINDOW_FOREIGN;
}

// The X windows of ours that have gone from the server, for the refusals
// still on their way; a few a window the program shows.
std::unordered_set<XID> g_gone;

// The GTK window that a window of ours destroyed on the server belongs to
// goes at once, before GDK reads the destroy: GDK would otherwise take its
// window for destroyed under GTK's feet, warn that it was "unexpectedly
// destroyed", and GTK's teardown of the widget would then find the window's
// frame clock and signals gone (criticals, which G_DEBUG=fatal-criticals
// turns into the run's end). Destroyed by the program, the GDK window is
// marked destroyed before the X server's notice comes, and GDK reads that
// in silence. GTK destroys a top-level widget whose window another program
// destroyed anyway; its "destroy" handlers (GtkSurfaces.cpp, GtkDialogs.cpp)
// answer it as before.
void DestroyTheWidgetOf(Display* display, XID xid) {
  GdkDisplay* held = gdk_x11_lookup_xdisplay(display);
  GdkWindow* window = held ? gdk_x11_window_lookup_for_display(held, xid) : nullptr;
  if (window == nullptr || gdk_window_is_destroyed(window)) return;
  GdkWindow* top = gdk_window_get_toplevel(window);
  gpointer owner = nullptr;
  gdk_window_get_user_data(top, &owner);
  if (owner == nullptr || !GTK_IS_WIDGET(owner)) return;
  GtkWidget* widget = gtk_widget_get_toplevel(GTK_WIDGET(owner));
  if (gtk_widget_get_parent(widget) == nullptr) gtk_widget_destroy(widget);
}

// Seen before GDK reads it and lets go of the window: a DestroyNotify of a
// window of ours. (Its own destroy of a window that another program
// destroyed first is refused too, as are the requests it sent before.)
GdkFilterReturn NoteDestroy(GdkXEvent* native, GdkEvent*, gpointer) {
  const XEvent& event = *static_cast<XEvent*>(native);
  if (event.type != DestroyNotify) return GDK_FILTER_CONTINUE;
  Display* display = event.xdestroywindow.display;
  const XID xid = event.xdestroywindow.window;
  if (!HeldAndOurs(display, xid)) return GDK_FILTER_CONTINUE;
  g_gone.insert(xid);
  DestroyTheWidgetOf(display, xid);
  return GDK_FILTER_CONTINUE;
}

// Whether the error refuses a request for a window of ours that has gone
// from the server: one GDK still holds (it has not read the destroy yet) or
// one whose destroy it has read.
bool AboutAWindowGone(Display* display, int code, unsigned long resource) {
  if (code != BadWindow && code != BadDrawable) return false;
  return g_gone.count(resource) != 0 || HeldAndOurs(display, resource);
}

}  // namespace

void ZxLetPassErrorsOfWindowsGone() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || g_hooked) return;
  ZxHookXErrors(GDK_DISPLAY_XDISPLAY(display), &AboutAWindowGone);
  gdk_window_add_filter(nullptr, &NoteDestroy, nullptr);
  g_hooked = true;
}
