// Another program's copy on the desktop's clipboard, or its selection (the
// primary selection, which a middle click pastes), for tests: a client of
// its own on the X server (its own connection, on its own thread) owns the
// CLIPBOARD or PRIMARY selection and answers requests for its text as
// UTF-8, until another client takes the selection or the next text
// replaces it. And another program reading the clipboard: xclip, run as
// the user would run it.

#include "platform/backend/gtk/testing/GtkProbe.h"
#include "platform/backend/gtk/testing/GtkXClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace {

class ClipboardOwner {
 public:
  explicit ClipboardOwner(const char* selection) : m_Name(selection) {}
  ~ClipboardOwner() { Stop(); }

  bool Start(const std::string& text) {
    Stop();
    if (!m_Client.Open()) return false;
    m_Display = m_Client.Connection();
    m_Clipboard = m_Client.Intern(m_Name);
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

  const char* m_Name;
  ZxXClient m_Client;
  Display* m_Display = nullptr;  // the client's, while it is open
  Atom m_Clipboard = 0, m_Utf8 = 0, m_Targets = 0;
  std::string m_Text;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner("CLIPBOARD");
  return owner;
}

ClipboardOwner& PrimaryOwner() {
  static ClipboardOwner owner("PRIMARY");
  return owner;
}

// xclip reading a selection: its process, and the pipe its output comes
// through, while it runs.
struct XclipRead {
  pid_t child = 0;
  int output = -1;
  std::string bytes;
};

XclipRead& Reading() {
  static XclipRead reading;
  return reading;
}

void EndReading(XclipRead& reading) {
  if (reading.output >= 0) close(reading.output);
  reading.output = -1;
  if (reading.child > 0) {
    kill(reading.child, SIGKILL);
    waitpid(reading.child, nullptr, 0);
  }
  reading.child = 0;
}

}  // namespace

namespace ZxProbe {

bool SetClipboardTextAsAnotherProgram(const std::string& text) { return Owner().Start(text); }

bool SetPrimarySelectionAsAnotherProgram(const std::string& text) { return PrimaryOwner().Start(text); }

bool StartReadingWithXclip(const std::string& selection, const std::string& target) {
  XclipRead& reading = Reading();
  EndReading(reading);
  reading.bytes.clear();
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<std::string> words{"xclip", "-o", "-selection", selection, "-target", target};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const bool started = posix_spawnp(&reading.child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  reading.output = pipeEnds[0];
  if (!started) {
    reading.child = 0;
    EndReading(reading);
  }
  return started;
}

int ReadByXclip(std::string& bytes) {
  XclipRead& reading = Reading();
  if (reading.child <= 0) return 0;
  // Its output as it comes, so a long one never fills the pipe.
  char chunk[4096];
  for (;;) {
    pollfd ready{reading.output, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP)) == 0) break;
    const ssize_t got = read(reading.output, chunk, sizeof chunk);
    if (got <= 0) break;
    reading.bytes.append(chunk, static_cast<size_t>(got));
  }
  int status = 0;
  if (waitpid(reading.child, &status, WNOHANG) != reading.child) return -1;
  reading.child = 0;
  for (ssize_t got; (got = read(reading.output, chunk, sizeof chunk)) > 0;) reading.bytes.append(chunk, static_cast<size_t>(got));
  EndReading(reading);
  bytes = reading.bytes;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
}

}  // namespace ZxProbe
