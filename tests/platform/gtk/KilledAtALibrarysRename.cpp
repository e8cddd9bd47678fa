#include "tests/platform/gtk/KilledAtALibrarysRename.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

// The armed name, as the rename's caller gives it: a fixed buffer, read by
// rename() without a lock on any thread.
char g_onto[4096];
std::atomic<bool> g_armed{false};

}  // namespace

void ZcKillAtALibrarysRenameOnto(const std::string& path) {
  g_armed = false;
  if (path.empty() || path.size() >= sizeof g_onto) return;
  std::memcpy(g_onto, path.c_str(), path.size() + 1);
  g_armed = true;
}

// Exported from the test program (its link exports this symbol), so that
// the libraries' calls of rename() come here.
extern "C" int rename(const char* from, const char* to) {
  if (g_armed && to != nullptr && std::strcmp(to, g_onto) == 0) ::kill(::getpid(), SIGKILL);
  return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}
