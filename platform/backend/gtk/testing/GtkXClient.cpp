#include "platform/backend/gtk/testing/GtkXClient.h"

#include <cstdlib>

bool ZxXClient::Open() {
  Close();
  m_Display = XOpenDisplay(std::getenv("DISPLAY"));
  if (m_Display == nullptr) return false;
  m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
  return true;
}

void ZxXClient::Close() {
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
