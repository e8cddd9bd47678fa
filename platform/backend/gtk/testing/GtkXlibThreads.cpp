// Which thread calls Xlib to open, read and close a connection
// (ZxProbe::CountXlibCallsOffThisThread): every such call of the test
// program (GDK's, the probes') comes here first, then goes on to Xlib's.

#include <dlfcn.h>

#include <atomic>
#include <thread>

#include "platform/backend/gtk/testing/GtkProbe.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xlib.h>

namespace {

std::atomic<bool> g_Counting{false};
std::atomic<std::thread::id> g_CountingThread{};
std::atomic<int> g_OffThread{0};

void Note() {
  if (g_Counting && std::this_thread::get_id() != g_CountingThread.load()) ++g_OffThread;
}

// Xlib's own definition of `name`, which the one below stands in front of.
template <typename Function>
Function Xlibs(Function, const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Display* XOpenDisplay(const char* name) {
  static const auto open = Xlibs(&XOpenDisplay, "XOpenDisplay");
  Note();
  return open(name);
}

extern "C" int XPending(Display* display) {
  static const auto pending = Xlibs(&XPending, "XPending");
  Note();
  return pending(display);
}

extern "C" int XNextEvent(Display* display, XEvent* event) {
  static const auto next = Xlibs(&XNextEvent, "XNextEvent");
  Note();
  return next(display, event);
}

extern "C" int XCloseDisplay(Display* display) {
  static const auto close = Xlibs(&XCloseDisplay, "XCloseDisplay");
  Note();
  return close(display);
}

namespace ZxProbe {

void CountXlibCallsOffThisThread() {
  g_CountingThread = std::this_thread::get_id();
  g_OffThread = 0;
  g_Counting = true;
}

int XlibCallsOffTheCountingThread() { return g_OffThread; }

}  // namespace ZxProbe
