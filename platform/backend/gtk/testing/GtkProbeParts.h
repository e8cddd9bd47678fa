#pragma once
// What the probes' files share of the X server's windows: for the probes'
// own files only, included after X11's headers.

#include <gtk/gtk.h>

#include <X11/Xlib.h>

struct ZxSurface;

namespace ZxProbeParts {

// The innermost open box or dialog; null when none is open.
GtkWidget* InnermostDialog();
Display* XDisplayOf(GtkWidget* widget);
// The X window of a surface's GTK window, 0 while it has none.
Window XWindowOf(const ZxSurface* s);
Display* DefaultXDisplay();
// The window a window stands in on the X server; 0 where it has gone from
// the server (the refusal trapped).
Window ParentOnX(Display* display, Window window);
// The window on the root that holds a window: itself, or the window
// manager's frame around it; 0 where it has gone.
Window OnTheRoot(Display* display, Window window);
// Whether the X server repeats that key while it is held (its own
// auto-repeat on, or off), on the connection's request stream.
void SetKeyRepeats(Display* display, KeyCode code, bool repeats);

}  // namespace ZxProbeParts
