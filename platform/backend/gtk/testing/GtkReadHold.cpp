#include "platform/backend/gtk/testing/GtkReadHold.h"

#include <dlfcn.h>

#include <utility>

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/testing/Waits.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/backend/gtk/testing/GtkXClient.h"

namespace {

struct Hold {
  Window window = 0;
  int wider = 0;
  int before = 0;  // readings of the window still to come before the one held
  bool held = false;
};
Hold g_hold;

using ReadAttributes = Status (*)(Display*, Window, XWindowAttributes*);

// Xlib's own reading, which the definition below stands in front of.
ReadAttributes XlibsRead() {
  static const auto read = reinterpret_cast<ReadAttributes>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
  return read;
}

// The window manager makes the window `wider` pixels wider, asked by a
// client of its own, which waits until the server has the window at that
// width: true then.
bool ResizeThroughTheWindowManager(Window window, int wider) {
  ZxXClient client;
  if (!client.Open()) return false;
  Display* other = client.Connection();
  const auto size = [other, window] {
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    return XGetGeometry(other, window, &root, &x, &y, &width, &height, &border, &depth) ? std::pair(width, height)
                                                                                         : std::pair(0u, 0u);
  };
  const auto [from, height] = size();
  const long to = static_cast<long>(from) + wider;
  bool resized = false;
  if (from > 0 && to > 0) {
    XResizeWindow(other, window, static_cast<unsigned>(to), height);
    XSync(other, False);
    resized = ZhWaitFor([&] { return static_cast<long>(size().first) == to; });
  }
  return resized;
}

}  // namespace

// Every reading of a window's attributes in the test program (the
// display's own, GDK's) comes here first: Xlib's, unless a hold is set.
extern "C" Status XGetWindowAttributes(Display* display, Window window, XWindowAttributes* attributes) {
  const Status read = XlibsRead()(display, window, attributes);
  if (g_hold.before > 0 && window == g_hold.window && --g_hold.before == 0) {
    g_hold.held = ResizeThroughTheWindowManager(window, g_hold.wider);
  }
  return read;
}

namespace ZxReadHold {

bool ResizeAfterRead(HWND topLevel, int wider, int nth) {
  const ZxSurface* surface = ZxFindSurface(topLevel);
  GdkWindow* window = surface != nullptr ? gtk_widget_get_window(surface->window) : nullptr;
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return false;
  g_hold = Hold{GDK_WINDOW_XID(window), wider, nth, false};
  return true;
}

bool ReadHeld() { return g_hold.held; }

void LetGo() { g_hold.before = 0; }

}  // namespace ZxReadHold
