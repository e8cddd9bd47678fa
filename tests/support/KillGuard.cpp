// Every call of kill() in a program that links the test helpers comes here
// first (-Wl,--wrap=kill, tests/support/CMakeLists.txt): a pid of -1, which
// a child that was never forked or never said its number leaves in a
// test's variable, would signal every process the test may signal (as
// root, the whole machine's), and is refused, failing the test.

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

#include "platform/testing/Waits.h"

extern "C" int __real_kill(pid_t pid, int signal);

extern "C" int __wrap_kill(pid_t pid, int signal) {
  if (pid == -1) {
    ZhFailTheTest("kill(-1, " + std::to_string(signal) +
                  ") refused: a test signalled every process, a child's number it never had");
    errno = EPERM;
    return -1;
  }
  return __real_kill(pid, signal);
}
