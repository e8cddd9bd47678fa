#include "platform/backend/gtk/testing/GtkXClient.h"

#include <poll.h>

#include <cstdlib>
#include <utility>

#include "platform/testing/Forks.h"

namespace {

// A client that serves its connection does so on a thread of its own (a
// clipboard's owner, a drag source), beside the program's thread in GDK's
// connection: Xlib is safe on two threads only where XInitThreads came
// before its first call. This libX11 calls it in a constructor of its own;
// a build without that one (Debian's went without it for a while) leaves
// it to the program, so the probes call it at their load, before main and
// so before GDK opens its display. A second call does nothing.
[[maybe_unused]] const bool g_XlibThreads = XInitThreads() != 0;

}  // namespace

bool ZxXClient::Open() {
  Close();
  m_Display = XOpenDisplay(std::getenv("DISPLAY"));
  return m_Display != nullptr;
}

void ZxXClient::Close() {
  StopServing();
  if (m_Display == nullptr) return;
  XCloseDisplay(m_Display);
  m_Display = nullptr;
  m_Window = 0;
}

Window ZxXClient::Own() {
  if (m_Window == 0 && m_Display != nullptr)
    m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
  return m_Window;
}

bool ZxXClient::TakeSelection(Atom selection) {
  const Window own = Own();
  XSetSelectionOwner(m_Display, selection, own, CurrentTime);
  const bool owns = XGetSelectionOwner(m_Display, selection) == own;
  XSync(m_Display, False);
  return owns;
}

void ZxXClient::Answer(const XSelectionRequestEvent& request, Atom property) const {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = property;
  XSendEvent(m_Display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(m_Display);
}

void ZxXClient::Serve(std::function<void()> turn, std::function<bool(const XEvent&)> handle) {
  StopServing();
  m_Stop = false;
  m_Thread = std::thread([this, turn = std::move(turn), handle = std::move(handle)] {
    // Another program's stand-in: it takes nothing but its own connection
    // and what its handler keeps, which no child of a test's takes, and
    // lets the test fork beside it (a clipboard's owner stays serving from
    // one test to the next).
    const ZhIdleBesideForks idle;
    pollfd watched{ConnectionNumber(m_Display), POLLIN, 0};
    while (!m_Stop) {
      turn();
      while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        if (!handle(event)) return;
      }
      poll(&watched, 1, 20);
    }
  });
}

void ZxXClient::StopServing() {
  m_Stop = true;
  if (m_Thread.joinable()) m_Thread.join();
}
