#include "platform/kernel/SecretInput.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/Kernel32.h"

namespace {

ZkFileResult Failure(int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return errnoValue == ENOENT || errnoValue == ENOTDIR ? ZkFileResult::kNotFound : ZkFileResult::kReadError;
}

// How often a wait for what a writer sends looks whether a stop signal came
// (StopSignals.h): a signal the key watch takes ends no wait of this thread.
constexpr int kStopLookMs = 20;

// Waits until `fd` has bytes to read or its writer has gone: a FIFO without
// a writer reads as ended at once, but until one has come (and written, or
// gone) poll reports nothing for a reader that opened it before any writer,
// so waiting here waits for the writer. A stop signal, where the process
// watches them, ends the wait (kReadError, ERROR_CANCELLED): the run ends in
// order, as it does at every later step.
ZkFileResult AwaitReadable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  for (;;) {
    if (ZkStopSignalled()) {
      SetLastError(ERROR_CANCELLED);
      return ZkFileResult::kReadError;
    }
    const int ready = ::poll(&entry, 1, kStopLookMs);
    if (ready > 0) return ZkFileResult::kOk;
    if (ready < 0 && errno != EINTR) return Failure(errno);
  }
}

// `fd`, blocking, to its end or `capacity` bytes.
ZkFileResult ReadDescriptorToEnd(int fd, uint8_t* buffer, size_t capacity, size_t& length) {
  length = 0;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Failure(errno);
  if (S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return ZkFileResult::kReadError;
  }
  while (length < capacity) {
    const ZkFileResult awaited = AwaitReadable(fd);
    if (awaited != ZkFileResult::kOk) return awaited;
    const ssize_t got = ::read(fd, buffer + length, capacity - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(errno);
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  return ZkFileResult::kOk;
}

termios g_shownTerminal{};

// The actions before the read of the signals below 32 (the faults among
// them), set before the read's own.
struct sigaction g_actionsBeforeRead[32];

// Async-signal-safe: tcsetattr is, and so is handing the signal on. A stop
// signal, and a fault another process sent, end the process by their own
// action as the handler returns; a fault of the process itself comes to
// the action it had before the read.
void RestoreTerminalAndEnd(int signal, siginfo_t* info, void* /*context*/) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shownTerminal);
  struct sigaction own = {};
  own.sa_handler = SIG_DFL;
  sigemptyset(&own.sa_mask);
  const bool ownFault = ZkSignalAmong(signal, kZkFaultSignals) && (info == nullptr || !ZkSentByAnotherProcess(*info));
  ZkPassSignalOn(signal, info, ownFault ? g_actionsBeforeRead[signal] : own);
}

// The signals of job control that stop the process: SIGTSTP (Ctrl+Z), and
// SIGTTIN and SIGTTOU, which a process gets that reads from or sets its
// terminal from the background.
constexpr int kJobStops[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The job-control stop asked for during the read, or 0.
volatile sig_atomic_t g_stopAsked = 0;

void NoteStop(int signal) { g_stopAsked = signal; }

// What the terminal shows once the read starts again after a stop, before
// the prompt.
constexpr char kTypeAgain[] = "Stopped while reading: type it again, from its start.\n";

// Drops what was typed at the terminal and not yet read: what its line
// editing holds, and what is still on its way there, keys the system has
// yet to hand it (a busy machine's worker hands them on a while after they
// were typed) or more than it holds (a paste past its 4 KB). A flush of the
// terminal's modes (TCSAFLUSH) drops only what the line editing holds: the
// rest reached the next reader, the shell, to show and run.
int DropTyped() { return ::tcflush(STDIN_FILENO, TCIFLUSH); }

// Shows `text` on the terminal the secret is typed at.
void Say(const char* text) { [[maybe_unused]] const ssize_t said = ::write(STDIN_FILENO, text, std::strlen(text)); }

// Reads what is typed at the terminal on standard input, not showing it,
// after a prompt, up to the first line end, as every password prompt does:
// the line end still shows, so the user sees that Enter was taken, and
// ends the read; so does the end of input (Ctrl+D on an empty line). What
// was typed ahead past the line end is dropped with the read's end, so a
// second line typed before the terminal echoes again (the password once
// more, as for a confirmation) reaches neither the tool nor, in the clear,
// the shell. A stop signal
// puts the terminal back before it takes its course. So does a stop of job
// control, as a password reader does: the terminal is put back, the process
// stops, and once continued the terminal is silenced again and the read
// starts afresh, as the terminal says. The terminal dropped the line being
// typed at Ctrl+Z: the rest alone would make a wrong password.
//
// The job-control stops are blocked but while the read waits for a line and
// takes it (ppoll lets them through at once with the wait), so one that
// comes before the wait ends the wait at once, and the terminal is put back
// and set again with them blocked: SIGTTOU would stop a background process
// that sets the terminal. Setting it quiet is the exception: a process of
// the background must not change the modes of the foreground's terminal,
// so it stops there, to try again once continued. The line is taken from a
// description of the terminal of its own that does not block (standard
// input's is shared with the shell): Ctrl+Z drops the line that the wait
// saw, and a read that waited then would wait past the stop.
class TerminalReader {
 public:
  explicit TerminalReader(const char* prompt) : m_Prompt(prompt) {
    ::tcgetattr(STDIN_FILENO, &g_shownTerminal);
    struct sigaction ending = {};
    ending.sa_sigaction = &RestoreTerminalAndEnd;
    sigemptyset(&ending.sa_mask);
    ending.sa_flags = SA_SIGINFO | SA_RESTART;
    for (const int signal : ZkStopSignals()) TakeOver(signal, ending);
    // On the alternate stack where the thread has one, as the watch's.
    ending.sa_flags |= SA_ONSTACK;
    for (const int signal : kZkFaultSignals) TakeOver(signal, ending);
    sigset_t stops;
    sigemptyset(&stops);
    g_stopAsked = 0;
    struct sigaction noting = {};
    noting.sa_handler = &NoteStop;
    sigemptyset(&noting.sa_mask);
    for (const int signal : kJobStops) {
      // Not restarted: the wait or the setting of the terminal ends at once.
      if (TakeOver(signal, noting)) sigaddset(&stops, signal);
    }
    pthread_sigmask(SIG_BLOCK, &stops, &m_Mask);
    pthread_sigmask(SIG_SETMASK, nullptr, &m_Closed);
    m_Open = m_Mask;
    for (const int signal : kJobStops) sigdelset(&m_Open, signal);
    char name[256];
    if (::ttyname_r(STDIN_FILENO, name, sizeof name) == 0)
      m_Input = ::open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_Input < 0) m_Input = STDIN_FILENO;
  }

  // The actions go back before the mask does: a Ctrl+Z that came as the
  // read ended then stops the process, the terminal put back.
  ~TerminalReader() {
    if (m_Input != STDIN_FILENO) ::close(m_Input);
    if (m_Quiet) {
      DropTyped();
      ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_shownTerminal);
    }
    for (const auto& before : m_Before) ::sigaction(before.first, &before.second, nullptr);
    pthread_sigmask(SIG_SETMASK, &m_Mask, nullptr);
  }

  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // As ReadDescriptorToEnd does.
  ZkFileResult Read(uint8_t* buffer, size_t capacity, size_t& length) {
    length = 0;
    bool again = false;
    while (length < capacity) {
      if ((!m_Quiet && !Silence(again)) || g_stopAsked != 0) {
        Stop(buffer, length);
        again = true;
        continue;
      }
      pollfd entry{m_Input, POLLIN, 0};
      if (::ppoll(&entry, 1, nullptr, &m_Open) < 0) {
        if (errno == EINTR) continue;
        return Failure(errno);
      }
      pthread_sigmask(SIG_SETMASK, &m_Open, nullptr);
      const ssize_t got = ::read(m_Input, buffer + length, capacity - length);
      const int readErrno = errno;
      pthread_sigmask(SIG_SETMASK, &m_Closed, nullptr);
      if (got < 0 && (readErrno == EINTR || readErrno == EAGAIN)) continue;
      if (got < 0) return Failure(readErrno);
      if (got == 0) {
        Say("\n");  // the terminal showed no line end
        break;
      }
      // A terminal gives a line at a time; one that does not (its line
      // editing off) may give more: the rest goes.
      uint8_t* const start = buffer + length;
      length += static_cast<size_t>(got);
      if (uint8_t* const lineEnd = static_cast<uint8_t*>(std::memchr(start, '\n', static_cast<size_t>(got)))) {
        const size_t kept = static_cast<size_t>(lineEnd + 1 - buffer);
        ZkSecureZero(buffer + kept, length - kept);
        length = kept;
        break;
      }
    }
    return ZkFileResult::kOk;
  }

 private:
  // Gives `signal` the action `taken` for the read, unless it is ignored:
  // one ignored at start (nohup's SIGHUP) stays ignored. Its action before
  // is given back at the end (and a fault of the process comes to it).
  bool TakeOver(int signal, const struct sigaction& taken) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    m_Before.push_back({signal, current});
    if (current.sa_handler == SIG_IGN) return false;
    if (signal < static_cast<int>(std::size(g_actionsBeforeRead))) g_actionsBeforeRead[signal] = current;
    ::sigaction(signal, &taken, nullptr);
    return true;
  }

  // Echo off, and the prompt shown; after a stop the lines typed meanwhile
  // are dropped too, and the terminal says that the read starts again.
  // False when a job-control stop came instead (the process is in the
  // background).
  bool Silence(bool again) {
    termios quiet = g_shownTerminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    pthread_sigmask(SIG_SETMASK, &m_Open, nullptr);
    int set = 0;
    const auto setQuiet = [&] {
      // Interrupted, it is a stop of job control (the process is in the
      // background); failed otherwise, the terminal is silenced all the same.
      if (again && DropTyped() != 0 && errno == EINTR) return -1;
      return ::tcsetattr(STDIN_FILENO, again ? TCSAFLUSH : TCSANOW, &quiet);
    };
    while ((set = setQuiet()) != 0 && errno == EINTR && g_stopAsked == 0) {
    }
    pthread_sigmask(SIG_SETMASK, &m_Closed, nullptr);
    if (set != 0 && g_stopAsked != 0) return false;
    m_Quiet = true;
    if (again) Say(kTypeAgain);
    Say(m_Prompt);
    return true;
  }

  // Drops what was read, puts the terminal back and stops by the signal's
  // own action, until continued.
  void Stop(uint8_t* buffer, size_t& length) {
    const int signal = g_stopAsked;
    g_stopAsked = 0;
    ZkSecureZero(buffer, length);
    length = 0;
    if (m_Quiet) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shownTerminal);
    m_Quiet = false;
    struct sigaction own = {};
    own.sa_handler = SIG_DFL;
    sigemptyset(&own.sa_mask);
    struct sigaction noting = {};
    ::sigaction(signal, &own, &noting);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signal);
    ::raise(signal);
    pthread_sigmask(SIG_UNBLOCK, &just, nullptr);
    pthread_sigmask(SIG_BLOCK, &just, nullptr);
    ::sigaction(signal, &noting, nullptr);
  }

  const char* m_Prompt;
  int m_Input = -1;  // the terminal, not blocking where it could be opened again
  bool m_Quiet = false;
  sigset_t m_Mask{};    // the thread's own, given back at the end
  sigset_t m_Open{};    // it, with the job-control stops let through
  sigset_t m_Closed{};  // it, with them blocked
  std::vector<std::pair<int, struct sigaction>> m_Before;
};

}  // namespace

ZkFileResult ZkReadToEnd(const std::string& path, uint8_t* buffer, size_t capacity, size_t& length) {
  length = 0;
  // The open itself never waits (a FIFO's would, for a writer; a device's
  // may): the waiting is left to the reads, once the file is known.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return Failure(errno);
  const int statusFlags = ::fcntl(fd, F_GETFL);
  ZkFileResult result = ZkFileResult::kOk;
  if (statusFlags < 0 || ::fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    result = Failure(errno);
  } else {
    result = ReadDescriptorToEnd(fd, buffer, capacity, length);
  }
  ::close(fd);
  return result;
}

ZkFileResult ZkReadSecretFromStandardInput(const char* prompt, uint8_t* buffer, size_t capacity, size_t& length) {
  termios modes{};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &modes) != 0)
    return ReadDescriptorToEnd(STDIN_FILENO, buffer, capacity, length);
  TerminalReader terminal(prompt);
  return terminal.Read(buffer, capacity, length);
}
