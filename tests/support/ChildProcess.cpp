#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriteGate.h"

extern char** environ;

namespace {

// Sets the seccomp filter `body` (`count` instructions, at most
// kFilterLength; after the check of the architecture: other calls than
// x86-64's pass) for this process and what it starts. Async-signal-safe:
// a child may set it between fork and exec.
constexpr size_t kFilterLength = 32;
bool SetFilter(const sock_filter* body, size_t count) {
  sock_filter filter[kFilterLength] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  constexpr size_t kArchitecture = 3;
  if (count > kFilterLength - kArchitecture) return false;
  for (size_t i = 0; i < count; ++i) filter[kArchitecture + i] = body[i];
  sock_fprog program = {static_cast<unsigned short>(kArchitecture + count), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// In the child, between fork and exec (async-signal-safe only): every open
// that asks for an unnamed file (O_TMPFILE, to openat or open) answers
// EOPNOTSUPP from here on, as on a file system that has none. False where
// the filter could not be set.
bool RefuseUnnamedFiles() {
  // O_TMPFILE holds O_DIRECTORY: its own bit alone is what tells it. The
  // flags are an int, the low word of their argument.
  constexpr uint32_t kUnnamed = static_cast<uint32_t>(O_TMPFILE & ~O_DIRECTORY);
  const sock_filter body[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 3, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
      BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return SetFilter(body, std::size(body));
}

}  // namespace

bool ZcFailSystemCall(long number, int error) {
  const sock_filter body[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  return SetFilter(body, std::size(body));
}

pid_t ZcStartChild(const ZcChildStart& start) {
  if (start.argv.empty()) return 0;
  // Everything the child needs is made before the fork: after it, in a
  // process with threads, only async-signal-safe calls are safe.
  std::vector<char*> argv;
  for (const std::string& word : start.argv) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    const bool replaced = std::any_of(start.environment.begin(), start.environment.end(),
                                      [&name](const std::string& given) { return given.rfind(name, 0) == 0; });
    if (!replaced) envp.push_back(*entry);
  }
  for (const std::string& given : start.environment) envp.push_back(const_cast<char*>(given.c_str()));
  envp.push_back(nullptr);
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : start.blocked) sigaddset(&blocked, signal);
  const rlimit fileSize = {start.fileSizeLimit, start.fileSizeLimit};
  const bool limited = start.fileSizeLimit != RLIM_INFINITY;
  const int lastSignal = SIGRTMAX;
  // Every signal waits from the fork until the child's mask is set: one the
  // test sends at once must find it as set up, and no handler of the
  // test's may run in the child.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  // A group of its own (ZcOwnProcessGroup): a test may hold it stopped
  // (ZcFreezeChild), which the orphaning of the test's group would undo.
  const pid_t pid = fork();
  ZcOwnProcessGroup(pid);
  if (pid != 0) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (pid > 0 && start.writeGate != nullptr) start.writeGate->Take();
    return pid < 0 ? 0 : pid;
  }
  for (int stream = 0; stream < 3; ++stream) {
    if (start.streams[stream] >= 0 && dup2(start.streams[stream], stream) < 0) _exit(127);
  }
  for (int signal = 1; signal <= lastSignal; ++signal) {
    const bool ignore = std::find(start.ignored.begin(), start.ignored.end(), signal) != start.ignored.end();
    if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, ignore ? SIG_IGN : SIG_DFL);
  }
  if (limited && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(127);
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  if (start.noUnnamedFiles && !RefuseUnnamedFiles()) _exit(127);
  if (start.writeGate != nullptr && !start.writeGate->Install()) _exit(127);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

ZcProgramRun ZcRunProgram(const std::vector<std::string>& argv, const std::string& input,
                          const std::vector<std::string>& environment) {
  ZcProgramRun run;
  // Files, not pipes: nothing waits on a pipe the program does not read
  // or fills.
  const ZcTempFolder scratch;
  ZcWriteTestFile(scratch.File("input"), input);
  ZcChildStart start;
  start.argv = argv;
  start.environment = environment;
  start.streams[0] = ::open(scratch.File("input").c_str(), O_RDONLY | O_CLOEXEC);
  start.streams[1] = ::open(scratch.File("output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  start.streams[2] = ::open(scratch.File("errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool opened = std::none_of(std::begin(start.streams), std::end(start.streams), [](int fd) { return fd < 0; });
  const pid_t pid = opened ? ZcStartChild(start) : 0;
  for (const int fd : start.streams) {
    if (fd >= 0) ::close(fd);
  }
  if (pid == 0) return run;
  run.started = true;
  run.exitCode = ZcExitOf(pid);
  run.output = ZcReadTestFile(scratch.File("output"));
  run.errors = ZcReadTestFile(scratch.File("errors"));
  return run;
}

bool ZcRanAsUser(uint32_t user, uint32_t group, uint32_t otherGroup, const std::function<void()>& run) {
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        if (!ZcBecomeUser(user, group, otherGroup)) return 2;
        run();
        return 0;
      },
      refused);
  return child > 0 && ZcExitOf(child) == 0;
}

std::vector<std::string> ZcOutputLines(const std::string& output) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(output.substr(start, end - start));
  }
  return lines;
}

std::string ZcLineFrom(int fd) {
  const ZhDeadline limit;
  std::string line;
  char byte = 0;
  while (line.find('\n') == std::string::npos && !limit.Passed()) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 100) == 1 && read(fd, &byte, 1) == 1) line += byte;
    if ((entry.revents & POLLHUP) != 0 && (entry.revents & POLLIN) == 0) break;
  }
  return line;
}

bool ZcWriteToChild(int fd, const std::string& text) {
  sigset_t pipeSignal;
  sigset_t before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  size_t done = 0;
  bool closed = false;  // the reader gone: the write raised SIGPIPE
  for (ssize_t wrote = 0; done < text.size(); done += static_cast<size_t>(wrote)) {
    wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) wrote = 0;
    if (wrote < 0) {
      closed = errno == EPIPE;
      break;
    }
  }
  // The SIGPIPE of the failed write is this thread's: taken here, not
  // delivered once it is unblocked. One the caller held back already is
  // the caller's.
  const timespec none = {};
  if (closed && !sigismember(&before, SIGPIPE)) sigtimedwait(&pipeSignal, nullptr, &none);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(fd);
  return done == text.size();
}

namespace {

// Looks at the child `pid` without waiting for it or reaping it: false
// where it is no child of this process (any more); else `changed` tells
// whether a change of `which` (WEXITED, WSTOPPED) waits to be waited for.
bool LookAtChild(pid_t pid, int which, bool& changed) {
  siginfo_t info = {};
  if (pid <= 0 || waitid(P_PID, static_cast<id_t>(pid), &info, which | WNOHANG | WNOWAIT) != 0) return false;
  changed = info.si_pid != 0;
  return true;
}

}  // namespace

bool ZcChildEnded(pid_t pid) {
  bool ended = false;
  return LookAtChild(pid, WEXITED, ended) && ended;
}

int ZcProcessDescriptor(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

void ZcSignalThrough(int descriptor, int signal) {
  if (descriptor >= 0) static_cast<void>(::syscall(SYS_pidfd_send_signal, descriptor, signal, nullptr, 0));
}

bool ZcChildStopped(pid_t pid) {
  bool stopped = false;
  return LookAtChild(pid, WSTOPPED, stopped) && stopped;
}

bool ZcStillAChild(pid_t pid) {
  bool ended = false;
  return LookAtChild(pid, WEXITED, ended);
}

ZcChildOwned::~ZcChildOwned() {
  // Waited for already, it is no child of this process: its number may
  // name another process by now.
  if (!ZcStillAChild(m_Pid)) return;
  kill(m_Pid, SIGKILL);
  waitpid(m_Pid, nullptr, 0);
}

int ZcExitOf(pid_t pid) {
  const ZhDeadline limit;
  return ZcExitOf(pid, [&limit] { return !limit.Passed(); });
}

int ZcExitOf(pid_t pid, const std::function<bool()>& keepWaiting) {
  // No child (a fork refused): nothing to wait for, where -1 and 0 would
  // wait for any.
  if (pid <= 0) return -1;
  int status = 0;
  while (keepWaiting()) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

namespace {

// Whether one of the signal masks `fields` of /proc/PID/status holds `signal`.
bool StatusMaskHolds(pid_t pid, int signal, std::initializer_list<const char*> fields) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ull << (signal - 1);
  for (std::string line; std::getline(status, line);) {
    for (const char* field : fields) {
      if (line.rfind(field, 0) == 0 && (std::stoull(line.substr(std::strlen(field)), nullptr, 16) & bit)) return true;
    }
  }
  return false;
}

// The state letters of process `pid`'s threads in /proc/PID/task/*/stat
// ("T" stopped, "Z" ended); none once it is gone.
std::string ThreadStates(pid_t pid) {
  std::string states;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::string fields = ZhProcStatFields(task.path() / "stat");
    if (!fields.empty()) states += fields[0];
  }
  return states;
}

}  // namespace

bool ZcFreezeChild(pid_t pid) {
  kill(pid, SIGSTOP);
  std::string states;
  ZhWaitFor(
      [&] {
        states = ThreadStates(pid);
        return states.empty() || states.find_first_not_of("tT") == std::string::npos ||
               states.find_first_of("ZX") != std::string::npos;
      },
      std::chrono::microseconds(100));
  return !states.empty() && states.find_first_not_of("tT") == std::string::npos;
}

bool ZcAwaitAsleep(pid_t pid) {
  return ZhWaitFor(
      [pid] {
        const std::string states = ThreadStates(pid);
        return !states.empty() && states.find_first_not_of("SD") == std::string::npos;
      },
      std::chrono::microseconds(500));
}

std::string ZcThreadsNow(pid_t pid) {
  std::string threads;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    const std::string fields = ZhProcStatFields(task.path() / "stat");
    std::string wait;
    std::getline(std::ifstream(task.path() / "wchan"), wait);
    if (fields.empty()) continue;
    threads += (threads.empty() ? "" : ", ") + fields.substr(0, 1) + (wait.empty() || wait == "0" ? "" : " " + wait);
  }
  return threads;
}

bool ZcRunChildUntil(pid_t pid, const std::function<bool()>& ready) {
  bool frozen = ZcFreezeChild(pid);
  // A child that does not get there within the limit (blocked for good)
  // never does.
  const ZhDeadline limit;
  while (frozen && !ready()) {
    if (limit.Passed()) return false;
    kill(pid, SIGCONT);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frozen = ZcFreezeChild(pid);
  }
  return frozen;
}

bool ZcSignalPending(pid_t pid, int signal) {
  // Sent to the process (ShdPnd), or to its main thread (SigPnd).
  return StatusMaskHolds(pid, signal, {"ShdPnd:", "SigPnd:"});
}

bool ZcSignalCaught(pid_t pid, int signal) { return StatusMaskHolds(pid, signal, {"SigCgt:"}); }

bool ZcSignalIgnored(pid_t pid, int signal) { return StatusMaskHolds(pid, signal, {"SigIgn:"}); }

long long ZcBytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("wchar:", 0) == 0) return std::stoll(line.substr(6));
  }
  return -1;
}

pid_t ZcAwaitChildRunning(pid_t parent, const std::string& program) {
  const std::string children =
      "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  const std::filesystem::path wanted = std::filesystem::canonical(program);
  pid_t found = 0;
  ZhWaitFor([&] {
    std::ifstream list(children);
    for (pid_t child = 0; list >> child;) {
      std::error_code error;
      if (std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == wanted) found = child;
    }
    return found != 0;
  });
  return found;
}
