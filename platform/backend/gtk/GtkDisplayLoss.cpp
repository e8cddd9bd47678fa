// A lost connection to the X server (the server ended or crashed, an ssh -X
// link dropped, a logout that took the server before the session's SIGTERM)
// ends the session in order, as a stop signal does, where it ended the
// process at once (GDK's handler of the failure calls _exit(1)), with a
// decryption under way left on the disk and the settings unsaved.
//
// GDK cannot go on with a dead connection (its calls then free what failed
// replies never filled in): the end of the connection is looked for before
// GDK reads from it, at each turn of GLib's loop and before the backend
// applies the layer's changes, and from then on GTK is left alone. Should
// GDK meet the end first, inside a call of its own, Xlib's handler of the
// failure notes it in the same way and lets the process live on.

#include "platform/backend/gtk/GtkInternal.h"

#include <poll.h>

#include <string>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <gdk/gdkx.h>

namespace {

int g_connection = -1;  // the X server's socket
std::string g_name;     // the display's name, for the message

// Whether the server has closed its end of the connection.
bool ConnectionEnded() {
  pollfd entry{g_connection, POLLRDHUP, 0};
  return g_connection >= 0 && poll(&entry, 1, 0) == 1 &&
         (entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A source of GLib's loop ahead of all of GDK's: ready once the connection
// has ended, so that GDK's are neither prepared nor checked in that turn.
gboolean PrepareLossWatch(GSource*, gint* timeout) {
  *timeout = -1;
  return ConnectionEnded();
}

gboolean CheckLossWatch(GSource*) { return ConnectionEnded(); }

// It stays: a loop that GTK runs of its own (waiting for the clipboard's
// owner) keeps finding it ready, so GDK's sources never run again there.
gboolean DispatchLossWatch(GSource*, GSourceFunc, gpointer) {
  ZxDisplayLost(g_name);
  return G_SOURCE_CONTINUE;
}

GSourceFuncs g_lossWatch = {&PrepareLossWatch, &CheckLossWatch, &DispatchLossWatch, nullptr, nullptr, nullptr};

// Xlib's handler of a failed connection, called inside whatever Xlib call
// met the failure: it only notes it.
int NoteLostConnection(Display*) {
  ZxDisplayLost(g_name);
  return 0;
}

// Called by Xlib after that handler, to end the process; returning, it lets
// the process live on, and Xlib takes no more requests for the display.
void LiveOn(Display*, void*) {}

}  // namespace

void ZxWatchForLostDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* connection = gdk_x11_display_get_xdisplay(display);
  g_connection = ConnectionNumber(connection);
  g_name = DisplayString(connection);
  XSetIOErrorHandler(&NoteLostConnection);
  XSetIOErrorExitHandler(connection, &LiveOn, nullptr);
  GSource* watch = g_source_new(&g_lossWatch, sizeof(GSource));
  g_source_set_priority(watch, G_PRIORITY_HIGH);
  g_source_attach(watch, nullptr);
  g_source_unref(watch);
}

void ZxLookForLostDisplay() {
  if (ConnectionEnded()) ZxDisplayLost(g_name);
}
