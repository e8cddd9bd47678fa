#include "platform/backend/gtk/testing/GtkXClient.h"

#include <poll.h>

#include <cstdlib>
#include <utility>

bool ZxXClient::Open() {
  Close();
  m_Display = XOpenDisplay(std::getenv("DISPLAY"));
  if (m_Display == nullptr) return false;
  m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
  return true;
}

void ZxXClient::Close() {
  StopServing();
  if (m_Display == nullptr) return;
  XDestroyWindow(m_Display, m_Window);
  XCloseDisplay(m_Display);
  m_Display = nullptr;
  m_Window = 0;
}

bool ZxXClient::TakeSelection(Atom selection) {
  XSetSelectionOwner(m_Display, selection, m_Window, CurrentTime);
  const bool owns = XGetSelectionOwner(m_Display, selection) == m_Window;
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
