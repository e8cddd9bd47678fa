// A clipboard manager of the desktop, for tests: a client of its own on the
// X server (its own connection, on its own thread) that owns the
// CLIPBOARD_MANAGER selection as a desktop's manager does, counts the offers
// of a clipboard's owner to keep the clipboard after it ends (SAVE_TARGETS),
// and reads what the clipboard's owner offers (its targets, and the value of
// one of them) as a manager reads what it keeps in its history.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

namespace {

class ClipboardManager {
 public:
  ~ClipboardManager() { Stop(); }

  bool Start() {
    Stop();
    if (!m_Client.Open()) return false;
    m_Display = m_Client.Connection();
    m_Window = m_Client.Own();
    m_Manager = m_Client.Intern("CLIPBOARD_MANAGER");
    m_Clipboard = m_Client.Intern("CLIPBOARD");
    m_SaveTargets = m_Client.Intern("SAVE_TARGETS");
    m_Targets = m_Client.Intern("TARGETS");
    m_Answer = m_Client.Intern("ZC_CLIPBOARD_READ");
    if (!m_Client.TakeSelection(m_Manager)) {
      Close();
      return false;
    }
    m_KeepOffers = 0;
    m_Client.Serve([this] { StartAskedRead(); }, [this](const XEvent& event) {
      if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      if (event.type == SelectionNotify) TakeAnswer(event.xselection);
      return true;
    });
    return true;
  }

  void Stop() {
    Close();
  }

  int KeepOffers() const { return m_KeepOffers.load(); }

  bool StartReading(const std::string& target) {
    if (m_Display == nullptr) return false;
    const std::lock_guard<std::mutex> hold(m_Lock);
    m_Read = Read{};
    m_Read.target = target;
    m_Read.asked = true;
    return true;
  }

  // The value read is handed over and cleared here: it may be a secret the
  // test watches for in freed memory.
  bool ReadDone(std::vector<std::string>& targets, std::string& value) {
    const std::lock_guard<std::mutex> hold(m_Lock);
    if (!m_Read.done) return false;
    targets = m_Read.targets;
    value = m_Read.value;
    std::fill(m_Read.value.begin(), m_Read.value.end(), '\0');
    return true;
  }

 private:
  // One read of the clipboard: its targets first, then the asked one.
  struct Read {
    std::string target;
    bool asked = false;    // waits to be started on the thread
    int step = 0;          // 1: the targets asked for, 2: the value asked for
    bool done = false;
    std::vector<std::string> targets;
    std::string value;
  };

  void Close() {
    m_Client.Close();
    m_Display = nullptr;
  }

  // The owner's offer to keep its clipboard: counted, and answered as a
  // manager that took it answers, so that the owner waits no longer.
  void Answer(const XSelectionRequestEvent& request) {
    Atom property = None;
    if (request.target == m_SaveTargets) {
      ++m_KeepOffers;
      property = request.property == None ? m_SaveTargets : request.property;
      if (request.property == None) {
        XChangeProperty(m_Display, request.requestor, property, XA_ATOM, 32, PropModeReplace, nullptr, 0);
      }
    } else if (request.target == m_Targets) {
      const Atom offered[] = {m_Targets, m_SaveTargets};
      property = request.property;
      XChangeProperty(m_Display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
    }
    m_Client.Answer(request, property);
  }

  // The property the owner put its answer in, as bytes (atoms as their
  // names, one after the other in `names`).
  void TakeAnswer(const XSelectionEvent& answer) {
    const std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Read.step == 0 || m_Read.done) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (answer.property != None &&
        XGetWindowProperty(m_Display, m_Window, answer.property, 0, 65536, True, AnyPropertyType, &type, &format,
                           &count, &left, &data) == Success &&
        data != nullptr) {
      if (m_Read.step == 1 && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
          char* name = XGetAtomName(m_Display, atoms[i]);
          if (name != nullptr) m_Read.targets.push_back(name);
          XFree(name);
        }
      } else if (m_Read.step == 2 && format == 8) {
        m_Read.value.assign(reinterpret_cast<const char*>(data), count);
      }
    }
    if (data != nullptr) XFree(data);
    if (m_Read.step == 1) {
      m_Read.step = 2;
      const Atom asked = XInternAtom(m_Display, m_Read.target.c_str(), False);
      XConvertSelection(m_Display, m_Clipboard, asked, m_Answer, m_Window, CurrentTime);
      XFlush(m_Display);
    } else {
      m_Read.done = true;
    }
  }

  void StartAskedRead() {
    const std::lock_guard<std::mutex> hold(m_Lock);
    if (!m_Read.asked) return;
    m_Read.asked = false;
    m_Read.step = 1;
    XConvertSelection(m_Display, m_Clipboard, m_Targets, m_Answer, m_Window, CurrentTime);
    XFlush(m_Display);
  }

  ZxXClient m_Client;
  Display* m_Display = nullptr;  // the client's, while it is open
  Window m_Window = 0;
  Atom m_Manager = 0, m_Clipboard = 0, m_SaveTargets = 0, m_Targets = 0, m_Answer = 0;
  std::atomic<int> m_KeepOffers{0};
  std::mutex m_Lock;
  Read m_Read;
};

ClipboardManager& Manager() {
  static ClipboardManager manager;
  return manager;
}

}  // namespace

namespace ZxProbe {

bool StartClipboardManager() { return Manager().Start(); }

void StopClipboardManager() { Manager().Stop(); }

int ClipboardManagerKeepOffers() { return Manager().KeepOffers(); }

bool StartReadingClipboardAsManager(const std::string& target) { return Manager().StartReading(target); }

bool ClipboardReadByManager(std::vector<std::string>& targets, std::string& value) {
  return Manager().ReadDone(targets, value);
}

void OfferClipboardToKeep() { gtk_clipboard_store(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)); }

}  // namespace ZxProbe
