#include "platform/kernel/SecretInput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

#include "platform/kernel/Errors.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/Kernel32.h"

namespace {

ZkFileResult Failure(int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return errnoValue == ENOENT || errnoValue == ENOTDIR ? ZkFileResult::kNotFound : ZkFileResult::kReadError;
}

// A FIFO without a writer reads as ended at once. Until one has come (and
// written, or gone), poll reports nothing for a reader that opened it
// before any writer, so waiting here waits for the writer.
ZkFileResult AwaitWriter(int fd) {
  pollfd entry{fd, POLLIN, 0};
  while (::poll(&entry, 1, -1) < 0) {
    if (errno != EINTR) return Failure(errno);
  }
  return ZkFileResult::kOk;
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
  if (S_ISFIFO(info.st_mode)) {
    const ZkFileResult awaited = AwaitWriter(fd);
    if (awaited != ZkFileResult::kOk) return awaited;
  }
  while (length < capacity) {
    const ssize_t got = ::read(fd, buffer + length, capacity - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Failure(errno);
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  return ZkFileResult::kOk;
}

termios g_shownTerminal{};

// Async-signal-safe: tcsetattr and raise are. The handler was installed to
// run once (SA_RESETHAND), so the signal raised again takes its own action
// as soon as the handler returns.
void RestoreTerminalAndEnd(int signal) {
  const int saved = errno;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shownTerminal);
  ::raise(signal);
  errno = saved;
}

// While it lives, the terminal on standard input does not echo what is
// typed; a line end still shows, so the user sees that Enter was taken. A
// stop signal puts the terminal back before it takes its course.
class QuietTerminal {
 public:
  QuietTerminal() {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &g_shownTerminal) != 0) return;
    m_Quiet = true;
    for (size_t i = 0; i < std::size(kZkStopSignals); ++i) {
      struct sigaction current {};
      ::sigaction(kZkStopSignals[i], nullptr, &current);
      m_Before[i] = current;
      // A signal ignored at start (nohup) stays ignored.
      if (current.sa_handler == SIG_IGN) continue;
      struct sigaction restoring {};
      restoring.sa_handler = &RestoreTerminalAndEnd;
      sigemptyset(&restoring.sa_mask);
      restoring.sa_flags = SA_RESETHAND | SA_RESTART;
      ::sigaction(kZkStopSignals[i], &restoring, nullptr);
    }
    termios quiet = g_shownTerminal;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  ~QuietTerminal() {
    if (!m_Quiet) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shownTerminal);
    for (size_t i = 0; i < std::size(kZkStopSignals); ++i) ::sigaction(kZkStopSignals[i], &m_Before[i], nullptr);
  }
  QuietTerminal(const QuietTerminal&) = delete;
  QuietTerminal& operator=(const QuietTerminal&) = delete;

 private:
  bool m_Quiet = false;
  struct sigaction m_Before[std::size(kZkStopSignals)] {};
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

ZkFileResult ZkReadStandardInputToEnd(uint8_t* buffer, size_t capacity, size_t& length) {
  QuietTerminal quiet;
  return ReadDescriptorToEnd(STDIN_FILENO, buffer, capacity, length);
}
