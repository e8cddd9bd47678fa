#pragma once
// Another program on the X server, for tests: a connection of its own, the
// part every such client of the tests shares (a clipboard's owner, a
// desktop's clipboard manager, a drag source, a window manager's asker,
// another program's window or panels, a client that moves or destroys one
// of the program's windows), and, for those that need one, a window of
// 1 x 1 pixels that never shows. A selection's owner answers the requests
// it gets as the protocol asks: one SelectionNotify to the requestor, sent
// at once.

#include <X11/Xlib.h>

#include <atomic>
#include <functional>
#include <thread>

class ZxXClient {
 public:
  ZxXClient() = default;
  ZxXClient(const ZxXClient&) = delete;
  ZxXClient& operator=(const ZxXClient&) = delete;
  ~ZxXClient() { Close(); }

  // Connects to $DISPLAY: false where no server answers.
  bool Open();
  // Stops the serving first; the client's windows go with its connection.
  void Close();
  bool IsOpen() const { return m_Display != nullptr; }

  Display* Connection() const { return m_Display; }
  // The client's own window, made when first asked for.
  Window Own();
  Atom Intern(const char* name) const { return XInternAtom(m_Display, name, False); }

  // Takes the selection; whether the server gave it (another client may hold
  // it with a later time).
  bool TakeSelection(Atom selection);

  // The answer to `request`: its value is in `property` of the requestor's
  // window, or None where it was refused.
  void Answer(const XSelectionRequestEvent& request, Atom property) const;

  // Serves the connection on a thread of its own until StopServing: each
  // turn runs `turn`, then hands every event come by then to `handle`,
  // which ends the serving by returning false; a turn waits at most 20 ms
  // for the next event.
  void Serve(std::function<void()> turn, std::function<bool(const XEvent&)> handle);
  void StopServing();

 private:
  Display* m_Display = nullptr;
  Window m_Window = 0;
  std::atomic<bool> m_Stop{true};
  std::thread m_Thread;
};
