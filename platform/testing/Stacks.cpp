// Where every thread of a hung test stood (ZhWriteEveryStack).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/testing/Waits.h"

extern char** environ;

namespace {

// A file of /proc's, its first line.
std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Each thread's name, state ("S (sleeping)"), system call (its number and
// arguments, or "running") and the kernel's function it waits in: always
// there, even where no debugger is.
void WriteThreadStates(pid_t process) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
    const std::string folder = task.path().string();
    std::string state;
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("State:", 0) == 0) state = line.substr(line.find_first_not_of(" \t", 6));
    std::fprintf(stderr, "thread %s \"%s\": %s, system call %s, waits in %s\n", task.path().filename().c_str(),
                 FirstLine(folder + "/comm").c_str(), state.c_str(), FirstLine(folder + "/syscall").c_str(),
                 FirstLine(folder + "/wchan").c_str());
  }
}

// gdb's stack of every thread of `process` (this one or a child of it),
// attached to it for them; false where no gdb could be started. Given up on
// (the debugger killed) after `limit`.
bool WriteStacksThroughGdb(pid_t process, const ZhDeadline& limit) {
  // A debugger may attach to its parent only where the parent allows it
  // (Yama's ptrace_scope 1); without Yama this does nothing.
  if (process == getpid()) prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  const std::string pid = std::to_string(process);
  const char* argv[] = {"gdb", "-batch", "-nx", "-q", "-iex", "set debuginfod enabled off", "-p", pid.c_str(),
                        "-ex", "thread apply all bt", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  pid_t gdb = 0;
  const int spawned = posix_spawnp(&gdb, "gdb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (waitpid(gdb, &status, WNOHANG) == 0) {
    if (limit.Passed()) {
      kill(gdb, SIGKILL);  // detaching as it dies: the process runs on
      waitpid(gdb, &status, 0);
      std::fprintf(stderr, "gdb gave no stacks in time\n");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

void ZhWriteStacksOf(pid_t process) {
  std::fflush(stderr);
  std::fprintf(stderr, "Where each thread of process %d stands:\n", static_cast<int>(process));
  WriteThreadStates(process);
  std::fflush(stderr);
  if (!WriteStacksThroughGdb(process, ZhDeadline(30000))) std::fprintf(stderr, "(no gdb to show their stacks)\n");
  std::fflush(stderr);
}

void ZhWriteEveryStack() { ZhWriteStacksOf(getpid()); }
