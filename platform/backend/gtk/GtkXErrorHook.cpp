#include "platform/backend/gtk/GtkXErrorHook.h"

#include <X11/Xlibint.h>

namespace {

bool (*g_letPass)(_XDisplay*, int, unsigned long) = nullptr;
// Xlib's own conversions of the two codes, called for the errors not let pass.
Bool (*g_wasBadWindow)(Display*, XErrorEvent*, xError*) = nullptr;
Bool (*g_wasBadDrawable)(Display*, XErrorEvent*, xError*) = nullptr;

// Xlib calls it for each error of the code as it comes in (of a request
// awaiting its reply or of any other), before any error handler: False
// drops the error.
Bool Convert(Display* display, XErrorEvent* event, xError* wire) {
  if (g_letPass != nullptr && g_letPass(display, event->error_code, event->resourceid)) return False;
  Bool (*const before)(Display*, XErrorEvent*, xError*) =
      event->error_code == BadWindow ? g_wasBadWindow : g_wasBadDrawable;
  return before != nullptr ? before(display, event, wire) : True;
}

}  // namespace

void ZxHookXErrors(_XDisplay* display, bool (*letPass)(_XDisplay*, int, unsigned long)) {
  g_letPass = letPass;
  g_wasBadWindow = XESetWireToError(display, BadWindow, &Convert);
  g_wasBadDrawable = XESetWireToError(display, BadDrawable, &Convert);
}
