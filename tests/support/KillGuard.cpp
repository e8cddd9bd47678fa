// Every call of kill() in a program that links the test helpers comes here
// first (-Wl,--wrap=kill, tests/support/CMakeLists.txt): a pid of 0 or
// below, which a child that was never forked or never said its number
// leaves in a test's variable (-1 from a refused fork, 0 from a start that
// failed or a word that never came), would signal a process group: for 0
// the test's own (the test program and all that share its group, the
// runner that started it among them), for -1 every process the test may
// signal (as root, the whole machine's). It is refused, failing the test;
// a test that means a group says so with killpg().

#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <string>

#include "platform/testing/Waits.h"

extern "C" int __real_kill(pid_t pid, int signal);

extern "C" int __wrap_kill(pid_t pid, int signal) {
  if (pid <= 0) {
    const std::string whom = pid == -1  ? "every process"
                             : pid == 0 ? "the test's own process group"
                                        : "the process group " + std::to_string(-pid);
    ZhFailTheTest("kill(" + std::to_string(pid) + ", " + std::to_string(signal) + ") refused: a test signalled " +
                  whom + ", a child's number it never had");
    errno = EPERM;
    return -1;
  }
  return __real_kill(pid, signal);
}
