#include "platform/backend/gtk/testing/GtkXClient.h"

#include <poll.h>

#include <cstdlib>
#include <utility>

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
