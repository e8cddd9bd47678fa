#include "tests/crypt/ZcxToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/kernel/Environment.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path) {
  std::error_code error;
  const uintmax_t size = fs::file_size(path, error);
  if (error) return Bytes();
  Bytes bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

int EndOf(const ToolRun& run) {
  int status = 0;
  while (waitpid(run.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

void FillPipe(int writeEnd) {
  const int flags = fcntl(writeEnd, F_GETFL);
  fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  while (write(writeEnd, block.data(), block.size()) > 0) {
  }
  fcntl(writeEnd, F_SETFL, flags);
}

void ZcxToolTest::SetUp() {
  // ctest names the tool; run by hand, the test finds it in the build tree.
  const char* tool = std::getenv("ZCX_TOOL");
  m_Tool = tool != nullptr ? tool : ZkProgramFolder() + "/../tools/zcx-tool";
  ASSERT_TRUE(fs::exists(m_Tool)) << m_Tool;
}

ZkProcessResult ZcxToolTest::Run(std::vector<std::string> args) const {
  args.insert(args.begin(), m_Tool);
  ZkProcessResult result = ZkRunProcess(args, m_Folder.Path());
  EXPECT_TRUE(result.started);
  EXPECT_EQ(result.standardOutput, "");  // the tool never writes to standard output
  return result;
}

ZkProcessResult ZcxToolTest::Encrypt(const std::string& in, const std::string& out,
                                     std::vector<std::string> options) const {
  std::vector<std::string> args = {"encrypt", "--password", kToolPassword};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(in);
  args.push_back(out);
  return Run(args);
}

ZkProcessResult ZcxToolTest::Decrypt(const std::string& in, const std::string& out,
                                     std::vector<std::string> options) const {
  std::vector<std::string> args = {"decrypt", "--password", kToolPassword};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back(in);
  args.push_back(out);
  return Run(args);
}

ToolRun ZcxToolTest::Start(const std::vector<std::string>& args, const StartAs& as) const {
  ToolRun run;
  run.standardError = File("stderr");
  int password[2] = {-1, -1};
  // Its password on its standard input ("--password-file -"), written once
  // the early signals were sent.
  const std::vector<std::string> fromInput = {"--password-file", "-"};
  const bool passwordLater = std::search(args.begin(), args.end(), fromInput.begin(), fromInput.end()) != args.end();
  if (passwordLater) {
    EXPECT_EQ(pipe2(password, O_CLOEXEC), 0);
  }
  const int errorFile =
      as.standardError >= 0 ? -1 : open(run.standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ZcChildStart start;
  start.argv = args;
  start.argv.insert(start.argv.begin(), m_Tool);
  start.streams[0] = password[0];
  start.streams[2] = as.standardError >= 0 ? as.standardError : errorFile;
  start.blocked = as.early;
  start.ignored = as.ignored;
  start.fileSizeLimit = as.fileSizeLimit;
  start.writeGate = as.writeGate;
  start.noUnnamedFiles = as.noUnnamedFiles;
  start.environment = as.environment;
  run.pid = ZcStartChild(start);
  EXPECT_NE(run.pid, 0);
  if (as.writeGate != nullptr) {
    EXPECT_EQ(as.writeGate->Failure(), "");
  }
  run.owned = std::make_shared<ZcChildOwned>(run.pid);
  if (errorFile >= 0) close(errorFile);
  for (int signal : as.early) kill(run.pid, signal);
  if (passwordLater) {
    close(password[0]);
    EXPECT_TRUE(ZcWriteToChild(password[1], std::string(kToolPassword) + "\n"));
  }
  return run;
}

void ZcxToolTest::ExpectFolderHolds(std::vector<std::string> names) const {
  std::sort(names.begin(), names.end());
  EXPECT_EQ(ZcFolderNames(m_Folder.Path()), names);
}

TypedPassword::TypedPassword(const std::string& tool, const std::vector<std::string>& args,
                             const std::string& standardError, Start start, ZcWriteGate* writeGate) {
  m_Master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(m_Master, 0);
  if (m_Master < 0 || ::grantpt(m_Master) != 0 || ::unlockpt(m_Master) != 0) return;
  // Packet mode: each read of the terminal's other side starts with a byte
  // that says whether data follows or what became of the terminal's output
  // (stopped, started, flushed).
  int packets = 1;
  EXPECT_EQ(::ioctl(m_Master, TIOCPKT, &packets), 0);
  const std::string device = ::ptsname(m_Master);
  // The test's own hold of the terminal, to look at its modes.
  m_Terminal = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::vector<std::string> words = args;
  words.insert(words.begin(), tool);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  if (start != kPlain) {
    StartAsJob(device, standardError, argv, start == kJob, writeGate);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, device.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Every signal with its own action, whatever this test was started with
  // (a script's background job ignores SIGINT and SIGQUIT): the test sends
  // them. A process group of its own, as ZcOwnProcessGroup gives: a test
  // holds it stopped (ZcFreezeChild), which the orphaning of the test's
  // group would undo. (The terminal is none of its session's: no
  // foreground group to be in.)
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all;
  sigfillset(&all);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  EXPECT_EQ(posix_spawn(&m_Pid, tool.c_str(), &actions, &attributes, argv.data(), environ), 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  m_Waited = m_Pid;
}

TypedPassword::~TypedPassword() {
  if (m_Pid > 0 && !m_Ended) {
    kill(m_Pid, SIGKILL);
    waitpid(m_Waited, nullptr, 0);
  }
  if (m_TakesOrphans) prctl(PR_SET_CHILD_SUBREAPER, 0);
  if (m_Stops >= 0) ::close(m_Stops);
  if (m_Terminal >= 0) ::close(m_Terminal);
  if (m_Master >= 0) ::close(m_Master);
}

bool TypedPassword::Echoes() const {
  termios modes{};
  return ::tcgetattr(m_Terminal, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
}

bool TypedPassword::AwaitEcho(bool echoes) const {
  return ZhWaitFor([&] { return Echoes() == echoes; }, std::chrono::milliseconds(5));
}

void TypedPassword::Type(const std::string& keys) const {
  EXPECT_EQ(::write(m_Master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

bool TypedPassword::AwaitTypedTaken() const {
  // Ctrl+S, then Ctrl+Q, typed after the rest: the terminal takes them in
  // order, stops its output at the one and starts it again at the other,
  // and says so. Neither reaches the program.
  const auto awaitReported = [this](int report) {
    return ZhWaitFor(
        [&] {
          Collect();
          return (m_Reported & report) != 0;
        },
        std::chrono::milliseconds(1));
  };
  m_Reported = 0;
  Type("\x13");
  if (!awaitReported(TIOCPKT_STOP)) return false;
  Type("\x11");
  return awaitReported(TIOCPKT_START);
}

int TypedPassword::AwaitStop() const {
  pollfd entry{m_Stops, POLLIN, 0};
  int signal = 0;
  if (ZhWaitFor([&] { return ::poll(&entry, 1, 0) == 1; }) && ::read(m_Stops, &signal, sizeof signal) == sizeof signal)
    return signal;
  return 0;
}

void TypedPassword::EndTheSession() {
  m_TakesOrphans = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
  EXPECT_TRUE(m_TakesOrphans);
  kill(m_Waited, SIGKILL);
  waitpid(m_Waited, nullptr, 0);
  m_Waited = m_Pid;
}

int TypedPassword::End() {
  int status = 0;
  m_Ended = ZhWaitFor([&] { return waitpid(m_Waited, &status, WNOHANG) == m_Waited; }, std::chrono::milliseconds(10));
  const int ended = m_Ended ? status : -1;
  if (m_Ended && m_TakesOrphans) {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    m_TakesOrphans = false;
  }
  return ended;
}

void TypedPassword::Collect() const {
  pollfd entry{m_Master, POLLIN, 0};
  char chunk[256];
  while (::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN) != 0) {
    const ssize_t got = ::read(m_Master, chunk, sizeof chunk);
    if (got <= 0) break;
    // Data after a first byte of TIOCPKT_DATA; else that byte alone, what
    // became of the output.
    if (chunk[0] == TIOCPKT_DATA) {
      m_Held.append(chunk + 1, static_cast<size_t>(got - 1));
    } else {
      m_Reported |= static_cast<unsigned char>(chunk[0]);
    }
  }
}

std::string TypedPassword::Shown() const {
  Collect();
  std::string shown;
  shown.swap(m_Held);
  return shown;
}

bool TypedPassword::InputWaiting() const {
  pollfd entry{m_Terminal, POLLIN, 0};
  return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

std::string TypedPassword::AwaitShown(const std::string& text) const {
  std::string shown;
  ZhWaitFor([&] { return (shown += Shown()).find(text) != std::string::npos; }, std::chrono::milliseconds(5));
  return shown;
}

// Between fork and exec only async-signal-safe calls: the test may have
// threads.
void TypedPassword::StartAsJob(const std::string& device, const std::string& standardError,
                               std::vector<char*>& argv, bool handsOver, ZcWriteGate* writeGate) {
  int pids[2] = {-1, -1};
  int stops[2] = {-1, -1};
  EXPECT_EQ(pipe2(pids, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(stops, O_CLOEXEC), 0);
  const int errors = ::open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  m_Waited = fork();
  if (m_Waited == 0) {
    // The shell: a session of its own, the terminal its controlling one.
    setsid();
    const int terminal = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    // SIGTTOU held back in the shell, and in the job until it runs the
    // tool: each hands the terminal to the job's group from the
    // background, which would otherwise stop it.
    sigset_t backgroundWrite;
    sigemptyset(&backgroundWrite);
    sigaddset(&backgroundWrite, SIGTTOU);
    sigprocmask(SIG_BLOCK, &backgroundWrite, nullptr);
    const pid_t job = fork();
    if (job == 0) {
      // As a shell starts a job: its own process group, the terminal's
      // foreground one, taken by the job itself too, not only by the shell
      // below: on a busy machine the job could reach the terminal first,
      // from the background, and stop there for good. Then the signals of
      // the terminal and of job control with their own action, none
      // blocked; the others too, whatever this test was started with
      // (nohup ignores SIGHUP): the test sends them.
      setpgid(0, 0);
      tcsetpgrp(terminal, getpid());
      struct sigaction own = {};
      own.sa_handler = SIG_DFL;
      for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &own, nullptr);
      }
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      dup2(terminal, 0);
      dup2(errors, 2);
      if (writeGate != nullptr && !writeGate->Install()) _exit(127);
      execve(argv[0], argv.data(), environ);
      _exit(127);
    }
    setpgid(job, job);
    if (handsOver) tcsetpgrp(terminal, job);
    [[maybe_unused]] ssize_t told = write(pids[1], &job, sizeof job);
    int status = 0;
    // The job's own stops are told; not the test's freezes (SIGSTOP), which
    // slice a run: on a slow machine a run of thousands of slices filled
    // the pipe, and the shell, blocked on it, never reaped the job.
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      const int signal = WSTOPSIG(status);
      if (signal != SIGSTOP) told = write(stops[1], &signal, sizeof signal);
    }
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    struct sigaction own = {};
    own.sa_handler = SIG_DFL;
    sigaction(WTERMSIG(status), &own, nullptr);
    kill(getpid(), WTERMSIG(status));
    _exit(127);
  }
  ::close(errors);
  ::close(pids[1]);
  ::close(stops[1]);
  m_Stops = stops[0];
  EXPECT_GT(m_Waited, 0);
  if (m_Waited <= 0 || ::read(pids[0], &m_Pid, sizeof m_Pid) != sizeof m_Pid) m_Pid = 0;
  ::close(pids[0]);
  if (writeGate != nullptr && m_Pid > 0) {
    EXPECT_TRUE(writeGate->Take()) << writeGate->Failure();
  }
}
