#include "platform/backend/gtk/GtkXErrorTrap.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

int ZxTrapXErrors(GdkDisplay* display, const std::function<void()>& requests, ZxTrapEnd end) {
  gdk_x11_display_error_trap_push(display);
  requests();
  if (end == ZxTrapEnd::kDropErrors) {
    gdk_x11_display_error_trap_pop_ignored(display);
    return 0;
  }
  return gdk_x11_display_error_trap_pop(display);
}
