// The desktop around the program, for tests: a window manager on the test's X
// server (openbox), the requests its title-bar buttons make of it, and the
// window of another program that takes the keyboard.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkWait.h"

#include "platform/backend/gtk/GtkInternal.h"
#include "platform/backend/gtk/GtkXErrorTrap.h"
#include "platform/testing/Waits.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <xcb/xcb.h>

#include "platform/backend/gtk/testing/GtkProbeParts.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

extern char** environ;

namespace {

// The manager's window of our own is mapped again every so many looks of 5
// ms, which wakes a manager that let the request wait.
constexpr int kLooksBetweenMaps = 20;

pid_t g_Manager = 0;
bool g_ManagerHeld = false;
// The manager's frame of the dialog HoldWindowManagerUntilAwaited was last
// asked for, on the program's connection (0: none).
::Window g_AwaitedFrame = 0;

// Lets the held manager go on once the program waits for it
// (HoldWindowManagerUntilAwaited), and is stopped and joined whenever the
// manager is let go.
std::thread g_Releaser;
std::atomic<bool> g_ReleaserStop{false};
// Whether the releaser saw the program's thread asleep in its wait.
std::atomic<bool> g_SeenWaiting{false};

void JoinReleaser() {
  if (!g_Releaser.joinable()) return;
  g_ReleaserStop = true;
  g_Releaser.join();
  g_ReleaserStop = false;
}

// Whether a thread of this process sleeps in a timed sleep now (not in a
// wait for a file or for the X server).
bool InATimedSleep(pid_t thread) {
  FILE* file = std::fopen(("/proc/self/task/" + std::to_string(thread) + "/syscall").c_str(), "re");
  if (file == nullptr) return false;
  long number = -1;
  const bool read = std::fscanf(file, "%ld", &number) == 1;
  std::fclose(file);
  return read && (number == SYS_nanosleep || number == SYS_clock_nanosleep);
}

// A client whose unmapped window of its own the tests ask the manager for
// an answer through (AskTheWindowManager), and whether it came. Kept from
// one test to the next, never destroyed (an X server may be gone by the
// program's end).
ZxXClient& Asker() {
  static auto* asker = new ZxXClient();
  return *asker;
}
bool g_Answered = false;

// Another program, and its window while it is open.
ZxXClient& OtherProgram() {
  static auto* other = new ZxXClient();
  return *other;
}
Window g_OtherWindow = 0;

// The window a window property of that name holds; 0 when none.
Window WindowProperty(Display* display, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1)
    found = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return found;
}

// The screen is managed when the root names a supporting window that names
// itself in turn (a manager that left would leave a stale one behind).
bool ScreenManaged(Display* display) {
  const char* check = "_NET_SUPPORTING_WM_CHECK";
  const Window named = WindowProperty(display, DefaultRootWindow(display), check);
  return named != 0 && WindowProperty(display, named, check) == named;
}

// What a pager or a title-bar button sends the manager about a window
// (source indication 2: a user's request).
bool AskManager(HWND topLevel, const char* request, long l0, long l1, long l2) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* window = s ? gtk_widget_get_window(s->window) : nullptr;
  if (window == nullptr) return false;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(window);
  event.xclient.message_type = XInternAtom(display, request, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = 2;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
  return true;
}

// The window a window stands in, and the windows in it.
struct WindowTree {
  Window parent = 0;
  std::vector<Window> children;
};
WindowTree Tree(Display* display, Window window) {
  WindowTree tree;
  Window root = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &tree.parent, &children, &count)) return tree;
  tree.children.assign(children, children + count);
  if (children) XFree(children);
  return tree;
}

// Whether the manager takes a window mapped now into a frame of its own: its
// name on the root comes before it has ended its start, and a window mapped
// meanwhile (a frame shown at once, by a program warmed up by an earlier run)
// would be left unmanaged and off the screen until some later event wakes the
// manager. A window of our own is mapped until the manager reparents it,
// mapped again now and then (which wakes a manager that let its request
// wait), then destroyed; and the manager has let it go (its frame is gone).
// The next connection to open takes over this one's window ids: another
// program's first window has the probe's id, and a manager still letting the
// probe go would put that window back where the probe stood, at the probe's
// size.
bool ManagesNewWindows(Display* display, const ZhDeadline& limit) {
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 20, 20, 0, 0, 0);
  XSelectInput(display, probe, StructureNotifyMask);
  Window frame = root;
  for (int look = 0; frame == root && !limit.Passed(); ++look) {
    if (look % kLooksBetweenMaps == 0) {
      XMapWindow(display, probe);
      XFlush(display);
    }
    XEvent event{};
    while (frame == root && XCheckTypedWindowEvent(display, probe, ReparentNotify, &event))
      frame = event.xreparent.parent;
    if (frame == root) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The frame's outermost window, the one on the root.
  for (Window parent = frame; parent != root && parent != 0; parent = Tree(display, frame).parent) frame = parent;
  XDestroyWindow(display, probe);
  XSync(display, False);
  while (frame != root && !limit.Passed()) {
    const std::vector<Window> onRoot = Tree(display, root).children;
    if (std::find(onRoot.begin(), onRoot.end(), frame) == onRoot.end()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

}  // namespace

std::string ZxProbe::WindowManagerProcessState() {
  if (g_Manager == 0) return "none started";
  const std::string fields = ZhProcStatFields("/proc/" + std::to_string(g_Manager) + "/stat");
  switch (fields.empty() ? 'X' : fields[0]) {
    case 'R': return "running";
    case 'S': case 'D': return "asleep";
    case 'T': case 't': return "stopped";
    default: return "gone";
  }
}

namespace ZxProbe {

bool StartWindowManager(const std::string& home) {
  const char* name = std::getenv("DISPLAY");
  if (g_Manager != 0 || name == nullptr) return false;
  // Its files go to a home of its own, none of the test's.
  std::vector<std::string> environment{"DISPLAY=" + std::string(name), "HOME=" + home,
                                       "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
                                       "XDG_DATA_HOME=" + home + "/data", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char program[] = "/usr/bin/openbox";
  char option[] = "--sm-disable";
  char* argv[] = {program, option, nullptr};
  // A process group of its own, whose parent (this process) stands in
  // another group of the session: held stopped (HoldWindowManager) in the
  // test's own group, it would be sent SIGHUP, which ends it, and SIGCONT
  // where that group is orphaned (the suite started as a job of a shell
  // that exits).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  const int spawned = posix_spawn(&g_Manager, program, nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    g_Manager = 0;
    return false;
  }
  ZxXClient looking;
  if (!looking.Open()) return false;
  Display* display = looking.Connection();
  const ZhDeadline limit;
  bool managed = false;
  while (!(managed = ScreenManaged(display)) && !limit.Passed()) {
    if (waitpid(g_Manager, nullptr, WNOHANG) == g_Manager) {
      g_Manager = 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return managed && ManagesNewWindows(display, limit);
}

void StopWindowManager() {
  Asker().Close();
  JoinReleaser();
  if (g_Manager == 0) return;
  kill(g_Manager, SIGTERM);
  kill(g_Manager, SIGCONT);  // held still by a test (HoldWindowManager)
  waitpid(g_Manager, nullptr, 0);
  g_Manager = 0;
  g_ManagerHeld = false;
}

bool HoldWindowManager(bool held) {
  if (!held) JoinReleaser();
  if (g_Manager == 0 || kill(g_Manager, held ? SIGSTOP : SIGCONT) != 0) return false;
  g_ManagerHeld = held;
  return true;
}

bool HoldWindowManagerUntilTheProgramSleeps() {
  if (g_Manager == 0 || g_Releaser.joinable() || !HoldWindowManager(true)) return false;
  const pid_t program = static_cast<pid_t>(syscall(SYS_gettid));
  const pid_t manager = g_Manager;
  g_SeenWaiting = false;
  g_Releaser = std::thread([program, manager] {
    const ZhDeadline limit;
    while (!g_ReleaserStop && !limit.Passed()) {
      if (InATimedSleep(program)) {
        g_SeenWaiting = true;
        kill(manager, SIGCONT);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  return true;
}

bool HoldWindowManagerUntilAwaited() {
  GtkWidget* dialog = ZxProbeParts::InnermostDialog();
  GdkWindow* window = dialog != nullptr && gtk_widget_get_mapped(dialog) ? gtk_widget_get_window(dialog) : nullptr;
  if (window == nullptr || g_Releaser.joinable()) return false;
  // Told of the dialog's unmap on a connection of its own, asked for while
  // the dialog is on the screen: no request of the thread's can name a
  // window gone. An xcb one, not Xlib's: Xlib is safe on two threads only
  // where XInitThreads came before its first call, which a libX11 built
  // without its own constructor for it leaves to the program; xcb locks
  // each connection itself, so the thread shares no state with GDK's.
  std::shared_ptr<xcb_connection_t> looking(xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(looking.get())) return false;
  const xcb_window_t xid = static_cast<xcb_window_t>(GDK_WINDOW_XID(window));
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const ::Window parent = ZxProbeParts::ParentOnX(display, xid);
  g_AwaitedFrame = parent != DefaultRootWindow(display) ? parent : 0;
  const uint32_t told[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_change_window_attributes(looking.get(), xid, XCB_CW_EVENT_MASK, told);
  // A round trip: the server has the request before the manager is held.
  std::free(xcb_get_input_focus_reply(looking.get(), xcb_get_input_focus(looking.get()), nullptr));
  if (!HoldWindowManager(true)) return false;
  const pid_t program = static_cast<pid_t>(syscall(SYS_gettid));
  const pid_t manager = g_Manager;
  g_SeenWaiting = false;
  g_Releaser = std::thread([looking = std::move(looking), xid, program, manager] {
    const ZhDeadline limit;
    const auto until = [&](const std::function<bool()>& done) {
      while (!done()) {
        if (g_ReleaserStop || limit.Passed()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
    };
    // The dialog off the screen (the X server unmaps a framed window at
    // once; its frame is the manager's to take away), then the program's
    // thread asleep between its looks at the frame.
    bool withdrawn = false;
    const bool seen = until([&] {
      while (!withdrawn) {
        xcb_generic_event_t* event = xcb_poll_for_event(looking.get());
        if (event == nullptr) break;
        const uint8_t type = event->response_type & 0x7f;  // the top bit: sent by a client
        if (type == XCB_UNMAP_NOTIFY)
          withdrawn = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == xid;
        else if (type == XCB_DESTROY_NOTIFY)
          withdrawn = reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == xid;
        std::free(event);
      }
      return withdrawn;
    });
    if (seen && until([program] { return InATimedSleep(program); })) {
      g_SeenWaiting = true;
      kill(manager, SIGCONT);
    }
  });
  return true;
}

bool ProgramSeenWaitingForTheManager() { return g_SeenWaiting; }

bool AwaitedFrameShown() {
  GdkDisplay* display = gdk_display_get_default();
  if (g_AwaitedFrame == 0 || display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  bool shown = false;
  ZxTrapXErrors(display, [&] {
    XWindowAttributes frame{};
    shown = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), g_AwaitedFrame, &frame) != 0 &&
            frame.map_state == IsViewable;
  });
  return shown;
}

FrameWait AwaitAFrameThatStays(double intoMs) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  FrameWait wait;
  wait.limitMs = static_cast<double>(kZxFrameGoneMs);
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return wait;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  XSetWindowAttributes kept{};
  kept.override_redirect = True;
  const ::Window frame = XCreateWindow(x, DefaultRootWindow(x), 0, 0, 40, 40, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect, &kept);
  const ::Window inside =
      XCreateWindow(x, frame, 0, 0, 20, 20, 0, CopyFromParent, InputOutput, CopyFromParent, 0, nullptr);
  XMapWindow(x, inside);
  XMapWindow(x, frame);
  XSync(x, False);
  ZhSpinIntoAMillisecond(intoMs, intoMs + 0.05);
  const Clock::time_point start = Clock::now();
  ZxAwaitFrameGone(inside);
  wait.waitedMs = Ms(Clock::now() - start).count();
  XDestroyWindow(x, frame);
  XSync(x, False);
  return wait;
}

bool AskTheWindowManager() {
  if (g_Manager == 0 || g_ManagerHeld || !ZxState().started) return false;
  ZxXClient& asker = Asker();
  if (!asker.IsOpen()) {
    if (!asker.Open()) return false;
    XSelectInput(asker.Connection(), asker.Own(), PropertyChangeMask);
  }
  Display* display = asker.Connection();
  // The manager's last answer, and what the server said of it, gone first.
  const Atom extents = asker.Intern("_NET_FRAME_EXTENTS");
  XDeleteProperty(display, asker.Own(), extents);
  XSync(display, True);
  g_Answered = false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = asker.Own();
  event.xclient.message_type = asker.Intern("_NET_REQUEST_FRAME_EXTENTS");
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

bool WindowManagerAnswered() {
  ZxXClient& asker = Asker();
  if (!asker.IsOpen()) return false;
  const Atom extents = asker.Intern("_NET_FRAME_EXTENTS");
  while (!g_Answered && XPending(asker.Connection()) > 0) {
    XEvent event;
    XNextEvent(asker.Connection(), &event);
    g_Answered = event.type == PropertyNotify && event.xproperty.atom == extents &&
                 event.xproperty.state == PropertyNewValue;
  }
  return g_Answered;
}

HWND ActiveWindowOfManager() {
  if (!ZxState().started) return nullptr;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window active = WindowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
  for (const auto& entry : ZxState().surfaces) {
    GdkWindow* window = gtk_widget_get_window(entry.second->window);
    if (active != 0 && window != nullptr && GDK_WINDOW_XID(window) == active) return entry.first;
  }
  return nullptr;
}

bool MaximiseThroughWindowManager(HWND topLevel) {
  if (!ZxState().started) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const long add = 1;
  return AskManager(topLevel, "_NET_WM_STATE", add,
                    static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                    static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
}

bool CloseThroughWindowManager(HWND topLevel) {
  return ZxState().started && AskManager(topLevel, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
}

bool FocusAnotherProgram() {
  if (!ZxState().started) return false;
  ZxXClient& other = OtherProgram();
  Display* display = other.Connection();
  if (!other.IsOpen()) {
    if (!other.Open()) return false;
    display = other.Connection();
    g_OtherWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 1000, 700, 200, 150, 0, 0,
                                        WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, g_OtherWindow, "Another program");
    XSelectInput(display, g_OtherWindow, StructureNotifyMask);
    XMapRaised(display, g_OtherWindow);
    // Focus goes only to a window that is on screen.
    for (XEvent event{}; event.type != MapNotify;) XWindowEvent(display, g_OtherWindow, StructureNotifyMask, &event);
  }
  XSetInputFocus(display, g_OtherWindow, RevertToParent, CurrentTime);
  XSync(display, False);
  return true;
}

bool ShowAnotherProgramAt(const RECT& place) {
  ZxXClient& other = OtherProgram();
  if (!ZxState().started || other.IsOpen() || !other.Open()) return false;
  Display* display = other.Connection();
  const unsigned width = static_cast<unsigned>(place.right - place.left);
  const unsigned height = static_cast<unsigned>(place.bottom - place.top);
  g_OtherWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), place.left, place.top, width, height, 0, 0,
                                      WhitePixel(display, DefaultScreen(display)));
  XStoreName(display, g_OtherWindow, "Another program");
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = place.left;
  hints.y = place.top;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display, g_OtherWindow, &hints);
  XSelectInput(display, g_OtherWindow, StructureNotifyMask);
  XMapRaised(display, g_OtherWindow);
  for (XEvent event{}; event.type != MapNotify;)
    XWindowEvent(display, g_OtherWindow, StructureNotifyMask, &event);
  // At the size asked, in a frame at the place asked.
  Window root = 0, child = 0;
  int x = 0, y = 0, onRootX = 0, onRootY = 0;
  unsigned shownWidth = 0, shownHeight = 0, border = 0, depth = 0;
  return XGetGeometry(display, g_OtherWindow, &root, &x, &y, &shownWidth, &shownHeight, &border, &depth) &&
         XTranslateCoordinates(display, g_OtherWindow, root, 0, 0, &onRootX, &onRootY, &child) &&
         shownWidth == width && shownHeight == height && onRootX - x == place.left && onRootY - y == place.top;
}

void CloseAnotherProgram() {
  OtherProgram().Close();  // its window goes with it
  g_OtherWindow = 0;
}

namespace {

// The panels' program: another one, kept while its panels hold their
// edges of the screen.
ZxXClient& PanelProgram() {
  static auto* panels = new ZxXClient();
  return *panels;
}

// The edge of the screen a panel stands along, in the order of
// _NET_WM_STRUT's fields.
enum class PanelEdge { kLeft, kRight, kTop, kBottom };

// A panel `pixels` thick along an edge of the screen, which it keeps out of
// the work area.
void ShowPanel(Display* display, PanelEdge edge, int pixels) {
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  const bool across = edge == PanelEdge::kTop || edge == PanelEdge::kBottom;
  const int x = edge == PanelEdge::kRight ? width - pixels : 0;
  const int y = edge == PanelEdge::kBottom ? height - pixels : 0;
  const int panelWidth = across ? width : pixels, panelHeight = across ? pixels : height;
  const Window panel = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, panelWidth, panelHeight, 0, 0,
                                           BlackPixel(display, screen));
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, panel, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
  // At the place it asks for, which the window manager would otherwise
  // choose for it (over the windows it keeps out of the panel's edge).
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize;
  hints.x = x;
  hints.y = y;
  hints.width = panelWidth;
  hints.height = panelHeight;
  XSetWMNormalHints(display, panel, &hints);
  // Left, right, top, bottom; then the start and end of each edge's part.
  const int side = static_cast<int>(edge);
  long strut[12] = {};
  strut[side] = pixels;
  strut[5 + 2 * side] = (across ? width : height) - 1;
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  XMapWindow(display, panel);
}

// Panels along both edges of one axis (`across`: the left and the right)
// that leave `pixels` of the screen's between them.
bool LeaveWorkAreaOf(bool across, int pixels) {
  ZxXClient& panels = PanelProgram();
  if (!ZxState().started || panels.IsOpen() || !panels.Open()) return false;
  Display* display = panels.Connection();
  const int screen = DefaultScreen(display);
  const int taken = (across ? DisplayWidth(display, screen) : DisplayHeight(display, screen)) - pixels;
  if (taken <= 0 || pixels <= 0) return false;
  if (taken / 2 > 0) ShowPanel(display, across ? PanelEdge::kLeft : PanelEdge::kTop, taken / 2);
  ShowPanel(display, across ? PanelEdge::kRight : PanelEdge::kBottom, taken - taken / 2);
  XSync(display, False);
  return true;
}

}  // namespace

bool LeaveWorkAreaOfHeight(int height) { return LeaveWorkAreaOf(false, height); }

bool LeaveWorkAreaOfWidth(int width) { return LeaveWorkAreaOf(true, width); }

void ReleasePanels() {
  PanelProgram().Close();  // its windows go with it
}

bool SayWorkAreaOfHeight(int height) {
  if (!g_ManagerHeld) return false;
  ZxXClient manager;
  if (!manager.Open()) return false;
  Display* display = manager.Connection();
  const Window root = DefaultRootWindow(display);
  const Atom property = manager.Intern("_NET_WORKAREA");
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, property, 0, 1024, False, XA_CARDINAL, &type, &format, &count, &left,
                         &data) != Success ||
      type != XA_CARDINAL || format != 32 || count < 4 || count % 4 != 0) {
    if (data != nullptr) XFree(data);
    return false;
  }
  // Xlib hands 32-bit items over as longs; x, y, width and height for each
  // desktop.
  std::vector<long> areas(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  XFree(data);
  for (size_t desktop = 0; desktop < areas.size(); desktop += 4) areas[desktop + 3] = height;
  XChangeProperty(display, root, property, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(areas.data()), static_cast<int>(areas.size()));
  XSync(display, False);
  return true;
}

RECT WorkArea() {
  GdkDisplay* display = ZxState().started ? gdk_display_get_default() : nullptr;
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (monitor == nullptr && display != nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return RECT{0, 0, 0, 0};
  GdkRectangle work{};
  gdk_monitor_get_workarea(monitor, &work);
  return RECT{work.x, work.y, work.x + work.width, work.y + work.height};
}

int ScaleFactor(HWND topLevel) {
  ZxSurface* s = ZxFindSurface(topLevel);
  return s ? gtk_widget_get_scale_factor(s->window) : 0;
}

}  // namespace ZxProbe
