#include "platform/kernel/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The limit before the first refusal (a driver may start the program more
// than once in one process); set before any program is started.
bool g_refused = false;
rlimit g_limitBefore = {};

}  // namespace

void ZkRefuseCoreDumps() {
  rlimit limit = {};
  if (getrlimit(RLIMIT_CORE, &limit) == 0) {
    if (!g_refused) g_limitBefore = limit;
    g_refused = true;
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &limit);
  }
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

void ZkGiveCoreLimitBack(int32_t pid) {
  if (!g_refused || g_limitBefore.rlim_cur == 0) return;
  prlimit(static_cast<pid_t>(pid), RLIMIT_CORE, &g_limitBefore, nullptr);
}
