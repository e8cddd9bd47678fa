// Another program's copy on the desktop's clipboard, for tests: a client of
// its own on the X server (its own connection, on its own thread) owns the
// CLIPBOARD selection and answers requests for its text as UTF-8, until
// another client takes the selection or the next text replaces it.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class ClipboardOwner {
 public:
  ~ClipboardOwner() { Stop(); }

  bool Start(const std::string& text) {
    Stop();
    if (!m_Client.Open()) return false;
    m_Display = m_Client.Connection();
    m_Clipboard = m_Client.Intern("CLIPBOARD");
    m_Utf8 = m_Client.Intern("UTF8_STRING");
    m_Targets = m_Client.Intern("TARGETS");
    m_Text = text;
    if (!m_Client.TakeSelection(m_Clipboard)) {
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
    m_Client.Close();
    m_Display = nullptr;
  }

  void Answer(const XSelectionRequestEvent& request) {
    Atom property = request.property == None ? request.target : request.property;
    if (request.target == m_Targets) {
      const Atom offered[] = {m_Targets, m_Utf8, XA_STRING};
      XChangeProperty(m_Display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == m_Utf8 || request.target == XA_STRING) {
      XChangeProperty(m_Display, request.requestor, property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(m_Text.data()), static_cast<int>(m_Text.size()));
    } else {
      property = None;
    }
    m_Client.Answer(request, property);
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

  ZxXClient m_Client;
  Display* m_Display = nullptr;  // the client's, while it is open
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
