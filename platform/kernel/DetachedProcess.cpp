#include "platform/kernel/DetachedProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/kernel/CoreDumps.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/StopSignals.h"
#include "platform/win32/Kernel32.h"

extern char** environ;

namespace {

ZkProcessCalls* g_installedProcessCalls = nullptr;

// Waits for the child on a thread of its own, so that it does not stay a
// zombie and nothing else (a SIGCHLD disposition) changes for ZkRunProcess.
void ReapWhenItEnds(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool ZkProcessCalls::StartDetached(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty() || argv[0].empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // An ignored signal stays ignored through exec: those this process
  // ignores for itself go back to their default action.
  const sigset_t defaults = ZkSignalsIgnoredForThisProcess();
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t child = 0;
  const bool searchPath = argv[0].find('/') == std::string::npos;
  const int spawned = searchPath ? posix_spawnp(&child, argv[0].c_str(), &actions, &attributes, args.data(), environ)
                                 : posix_spawn(&child, argv[0].c_str(), &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ZkSetLastErrorFromErrno(spawned);
    return false;
  }
  // Before it is reaped, so that its number is still its own.
  ZkGiveCoreLimitBack(child);
  ReapWhenItEnds(child);
  SetLastError(ERROR_SUCCESS);
  return true;
}

ZkProcessCalls& ZkGetProcessCalls() {
  static ZkProcessCalls real;
  return g_installedProcessCalls ? *g_installedProcessCalls : real;
}

ZkProcessCalls* ZkInstallProcessCalls(ZkProcessCalls* calls) {
  ZkProcessCalls* previous = g_installedProcessCalls;
  g_installedProcessCalls = calls;
  return previous;
}
