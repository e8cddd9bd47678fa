// Another program's copy on the desktop's clipboard, for tests: a client of
// its own on the X server (its own connection, on its own thread) owns the
// CLIPBOARD selection and answers requests for its text as UTF-8, until
// another client takes the selection or the next text replaces it.

#include "platform/backend/gtk/testing/GtkProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class ClipboardOwner {
 public:
  ~ClipboardOwner() { Stop(); }

  bool Start(const std::string& text) {
    Stop();
    const char* name = std::getenv("DISPLAY");
    m_Display = XOpenDisplay(name);
    if (m_Display == nullptr) return false;
    m_Window = XCreateSimpleWindow(m_Display, DefaultRootWindow(m_Display), 0, 0, 1, 1, 0, 0, 0);
    m_Clipboard = XInternAtom(m_Display, "CLIPBOARD", False);
    m_Utf8 = XInternAtom(m_Display, "UTF8_STRING", False);
    m_Targets = XInternAtom(m_Display, "TARGETS", False);
    m_Text = text;
    XSetSelectionOwner(m_Display, m_Clipboard, m_Window, CurrentTime);
    const bool owns = XGetSelectionOwner(m_Display, m_Clipboard) == m_Window;
    XSync(m_Display, False);
    if (!owns) {
      Close();
      return false;
    }
    m_Stop = false;
    m_Thread = std::thread([this] { Serve(); });
    return true;
  }

  void Stop() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    Close();
  }

 private:
  void Close() {
    if (m_Display == nullptr) return;
    XDestroyWindow(m_Display, m_Window);
    XCloseDisplay(m_Display);
    m_Display = nullptr;
  }

  void Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property == None ? request.target : request.property;
    if (request.target == m_Targets) {
      const Atom offered[] = {m_Targets, m_Utf8, XA_STRING};
      XChangeProperty(m_Display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == m_Utf8 || request.target == XA_STRING) {
      XChangeProperty(m_Display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_Text.data()), static_cast<int>(m_Text.size()));
    } else {
      reply.property = None;
    }
    XSendEvent(m_Display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_Display);
  }

  void Serve() {
    pollfd watched{ConnectionNumber(m_Display), POLLIN, 0};
    while (!m_Stop) {
      while (XPending(m_Display) > 0) {
        XEvent event;
        XNextEvent(m_Display, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
        if (event.type == SelectionClear) return;  // another client copied
      }
      poll(&watched, 1, 20);
    }
  }

  Display* m_Display = nullptr;
  Window m_Window = 0;
  Atom m_Clipboard = 0, m_Utf8 = 0, m_Targets = 0;
  std::string m_Text;
  std::atomic<bool> m_Stop{true};
  std::thread m_Thread;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner;
  return owner;
}

}  // namespace

namespace ZxProbe {

bool SetClipboardTextAsAnotherProgram(const std::string& text) { return Owner().Start(text); }

}  // namespace ZxProbe
