// Another program dragging files onto one of our windows, for tests: a
// client of its own on the X server (its own connection, on its own thread)
// speaks the drag-and-drop protocol (XDND, version 5) as a file manager does:
// it enters the window, moves to a point, and drops its "text/uri-list"
// there when the window says it takes it, else leaves. It serves the list
// while the window reads it and waits for the window's finish.

#include "platform/backend/gtk/testing/GtkProbe.h"

#include "platform/backend/gtk/GtkInternal.h"

// X11 last: its macros (None, True, Bool ...) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kWaitMs = 5000;  // for each answer of the window

class DragSource {
 public:
  ~DragSource() { Stop(); }

  bool Start(Window target, POINT root, const std::string& uriList) {
    Stop();
    m_Display = XOpenDisplay(std::getenv("DISPLAY"));
    if (m_Display == nullptr) return false;
    m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
    for (auto& [atom, name] : {std::pair<Atom*, const char*>{&m_Enter, "XdndEnter"}, {&m_Position, "XdndPosition"},
                               {&m_Status, "XdndStatus"}, {&m_Drop, "XdndDrop"}, {&m_Leave, "XdndLeave"},
                               {&m_Finished, "XdndFinished"}, {&m_Selection, "XdndSelection"},
                               {&m_Copy, "XdndActionCopy"}, {&m_UriList, "text/uri-list"}})
      *atom = XInternAtom(m_Display, name, False);
    XSetSelectionOwner(m_Display, m_Selection, m_Window, CurrentTime);
    XSync(m_Display, False);
    m_Target = target;
    m_Root = root;
    m_List = uriList;
    m_Outcome = -1;
    m_Thread = std::thread([this] { m_Outcome = Run(); });
    return true;
  }

  int Outcome() const { return m_Outcome; }

 private:
  void Stop() {
    if (m_Thread.joinable()) m_Thread.join();
    if (m_Display == nullptr) return;
    XDestroyWindow(m_Display, m_Window);
    XCloseDisplay(m_Display);
    m_Display = nullptr;
  }

  void Send(Atom type, long l1, long l2, long l3, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_Target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(m_Window);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(m_Display, m_Target, False, NoEventMask, &event);
    XFlush(m_Display);
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    if (request.selection == m_Selection && request.target == m_UriList) {
      reply.property = request.property == None ? request.target : request.property;
      XChangeProperty(m_Display, request.requestor, reply.property, m_UriList, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_List.data()), static_cast<int>(m_List.size()));
    }
    XSendEvent(m_Display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_Display);
  }

  // Waits for the window's client message of `type`, serving the list
  // meanwhile; false when none came in time.
  bool AwaitMessage(Atom type, XClientMessageEvent& message) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    pollfd watched{ConnectionNumber(m_Display), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end) {
      while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        if (event.type == ClientMessage && event.xclient.message_type == type) {
          message = event.xclient;
          return true;
        }
      }
      poll(&watched, 1, 20);
    }
    return false;
  }

  int Run() {
    Send(m_Enter, 5L << 24, static_cast<long>(m_UriList), 0, 0);
    Send(m_Position, 0, (static_cast<long>(m_Root.x) << 16) | (m_Root.y & 0xFFFF), CurrentTime,
         static_cast<long>(m_Copy));
    XClientMessageEvent status{};
    if (!AwaitMessage(m_Status, status)) return 3;
    if ((status.data.l[1] & 1) == 0) {
      Send(m_Leave, 0, 0, 0, 0);
      return 0;
    }
    Send(m_Drop, 0, CurrentTime, 0, 0);
    XClientMessageEvent finished{};
    if (!AwaitMessage(m_Finished, finished)) return 3;
    return (finished.data.l[1] & 1) ? 1 : 2;
  }

  Display* m_Display = nullptr;
  Window m_Window = 0;
  Window m_Target = 0;
  POINT m_Root{0, 0};
  std::string m_List;
  Atom m_Enter = 0, m_Position = 0, m_Status = 0, m_Drop = 0, m_Leave = 0, m_Finished = 0, m_Selection = 0,
       m_Copy = 0, m_UriList = 0;
  std::atomic<int> m_Outcome{-1};
  std::thread m_Thread;
};

DragSource& Source() {
  static DragSource source;
  return source;
}

}  // namespace

namespace ZxProbe {

bool StartDragFromAnotherProgram(HWND topLevel, int x, int y, const std::string& uriList) {
  ZxSurface* s = ZxFindSurface(topLevel);
  GdkWindow* window = s ? gtk_widget_get_window(s->window) : nullptr;
  if (window == nullptr) return false;
  const POINT origin = ClientOriginOnX(topLevel);
  return Source().Start(GDK_WINDOW_XID(window), POINT{origin.x + x, origin.y + y}, uriList);
}

int DragFromAnotherProgramOutcome() { return Source().Outcome(); }

}  // namespace ZxProbe
