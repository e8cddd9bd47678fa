// Another program may destroy a window of ours on the X server at any time
// (XDestroyWindow through a connection of its own). Until GDK has read the
// DestroyNotify, it and GTK go on sending requests for the window (its
// cursor, its size, its drawing), and the X server answers each with
// BadWindow or BadDrawable; GDK's handler of an error nobody expected ends
// the process (_exit(1)), with what was under way lost and the settings
// unsaved. Such an error about a window GDK still holds, or about one whose
// destroy came from outside, is the trace of that destroy, which the
// window's "destroy" handling answers (GtkSurfaces.cpp, GtkDialogs.cpp): it
// is let pass. (The refusal of a request sent before GDK read the destroy
// may come after it: GDK has let go of the window by then.) Every other
// error goes to GDK's handler as before.
//
// The errors are looked at by an extension's error hook of Xlib's, which
// sees each error before any handler: GDK sets its own handler in place of
// whatever is set while one of its error traps is open, and the refusals
// often come in just then (the trap's round trip brings them).

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorHook.h"

#include <unordered_set>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

bool g_hooked = false;
// The X windows of ours that another program destroyed: one a session.
std::unordered_set<XID> g_goneFromOutside;

// Seen before GDK reads it: a DestroyNotify of a window GDK holds and has
// not destroyed itself.
GdkFilterReturn NoteDestroyFromOutside(GdkXEvent* native, GdkEvent*, gpointer) {
  const XEvent& event = *static_cast<XEvent*>(native);
  if (event.type != DestroyNotify) return GDK_FILTER_CONTINUE;
  GdkDisplay* display = gdk_x11_lookup_xdisplay(event.xdestroywindow.display);
  GdkWindow* window = display ? gdk_x11_window_lookup_for_display(display, event.xdestroywindow.window) : nullptr;
  if (window != nullptr && !gdk_window_is_destroyed(window)) g_goneFromOutside.insert(event.xdestroywindow.window);
  return GDK_FILTER_CONTINUE;
}

// Whether the error refuses a request for a window of ours that another
// program destroyed: one GDK still holds (it has not read the destroy yet)
// or one whose destroy from outside it has read.
bool AboutAWindowGone(Display* display, int code, unsigned long resource) {
  if (code != BadWindow && code != BadDrawable) return false;
  if (g_goneFromOutside.count(resource) != 0) return true;
  GdkDisplay* held = gdk_x11_lookup_xdisplay(display);
  return held != nullptr && gdk_x11_window_lookup_for_display(held, resource) != nullptr;
}

}  // namespace

void ZxLetPassErrorsOfWindowsGone() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || g_hooked) return;
  if (!ZxHookXErrors(GDK_DISPLAY_XDISPLAY(display), &AboutAWindowGone)) return;
  gdk_window_add_filter(nullptr, &NoteDestroyFromOutside, nullptr);
  g_hooked = true;
}
