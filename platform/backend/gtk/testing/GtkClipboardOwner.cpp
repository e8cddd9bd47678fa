// Another program's copy on the desktop's clipboard, for tests: a client of
// its own on the X server (its own connection, on its own thread) owns the
// CLIPBOARD selection and answers requests for its text as UTF-8, until
// another client takes the selection or the next text replaces it.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <string>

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
    m_Client.Serve([] {}, [this](const XEvent& event) {
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      return event.type != SelectionClear;  // another client copied
    });
    return true;
  }

  void Stop() {
    Close();
  }

 private:
  // The text is cleared as it goes: it may be a secret a test watches for
  // in freed memory.
  void Close() {
    m_Client.Close();
    m_Display = nullptr;
    std::fill(m_Text.begin(), m_Text.end(), '\0');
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

  ZxXClient m_Client;
  Display* m_Display = nullptr;  // the client's, while it is open
  Atom m_Clipboard = 0, m_Utf8 = 0, m_Targets = 0;
  std::string m_Text;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner;
  return owner;
}

}  // namespace

namespace ZxProbe {

bool SetClipboardTextAsAnotherProgram(const std::string& text) { return Owner().Start(text); }

}  // namespace ZxProbe
