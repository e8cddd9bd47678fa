#include "tests/support/ProcessGroups.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/ChildProcess.h"

void ZcOwnProcessGroup(pid_t pid) {
  // The side that comes second finds it done: the child's setpgid may
  // fail once the child has run another program (EACCES), which by then
  // has its group.
  if (pid >= 0) static_cast<void>(::setpgid(pid, 0));
}

const char* ZcOrphaningName(ZcOrphaning orphaning) {
  switch (orphaning) {
    case ZcOrphaning::kStayedStopped: return "it stayed stopped";
    case ZcOrphaning::kContinued: return "it was continued, or ended by SIGHUP";
    case ZcOrphaning::kNotOrphaned: return "its group was sent nothing";
    case ZcOrphaning::kNeverStopped: return "it never stood stopped";
  }
  return "?";
}

namespace {

bool StandsStopped(pid_t pid) {
  const std::string fields = ZhProcStatFields("/proc/" + std::to_string(pid) + "/stat");
  return !fields.empty() && (fields[0] == 'T' || fields[0] == 't');
}

// In the job: the verdict on the child `stopOne` starts, told in a byte
// once `ready` has told the session's leader it may end.
char JobVerdict(const std::function<pid_t()>& stopOne, int ready) {
  const pid_t child = stopOne();
  if (child <= 0) return static_cast<char>(ZcOrphaning::kNeverStopped);
  const pid_t other = ::fork();
  if (other == 0) {
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  ZcOrphaning said = ZcOrphaning::kNeverStopped;
  if (ZhWaitFor([child] { return StandsStopped(child); }) && ZhWaitFor([other] { return ZcChildStopped(other); })) {
    // Both signals wait in the job itself, to be seen there; not in its
    // children, which must meet them as they would.
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGHUP);
    sigaddset(&both, SIGCONT);
    pthread_sigmask(SIG_BLOCK, &both, nullptr);
    // A byte, not the pipe's end: the stopped children keep their copies
    // of it open.
    [[maybe_unused]] const ssize_t told = ::write(ready, "r", 1);
    if (!ZhWaitFor([] { return ZcSignalPending(::getpid(), SIGCONT); })) {
      said = ZcOrphaning::kNotOrphaned;
    } else {
      said = StandsStopped(child) ? ZcOrphaning::kStayedStopped : ZcOrphaning::kContinued;
    }
  }
  for (const pid_t ended : {other, child}) {
    ::kill(ended, SIGKILL);
    ::waitpid(ended, nullptr, 0);
  }
  return static_cast<char>(said);
}

}  // namespace

ZcOrphaning ZcStoppedThroughOrphaning(const std::function<pid_t()>& stopOne) {
  int verdict[2];
  int ready[2];
  if (::pipe(verdict) != 0) return ZcOrphaning::kNeverStopped;
  if (::pipe(ready) != 0) {
    ::close(verdict[0]);
    ::close(verdict[1]);
    return ZcOrphaning::kNeverStopped;
  }
  // The job runs the test's code: the leader is forked alone
  // (platform/testing/Forks.h), and forks the job from its one thread.
  std::string refused;
  const pid_t leader = ZhForkAlone(
      [&] {
        ::close(verdict[0]);
        ::setsid();
        const pid_t job = ::fork();
        if (job == 0) {
          ::close(ready[0]);
          ::setpgid(0, 0);
          const char said = JobVerdict(stopOne, ready[1]);
          [[maybe_unused]] const ssize_t written = ::write(verdict[1], &said, 1);
          ::_exit(0);
        }
        ::close(verdict[1]);
        ::close(ready[1]);
        // The leader ends, which orphans the job's group, once the job is
        // ready, or once it ended without being so.
        char none;
        [[maybe_unused]] const ssize_t read = ::read(ready[0], &none, 1);
        return 0;
      },
      refused);
  ::close(verdict[1]);
  ::close(ready[1]);
  ::close(ready[0]);
  if (leader < 0) {
    ::close(verdict[0]);
    return ZcOrphaning::kNeverStopped;
  }
  ZhWaitForChild(leader, "a job's session leader");
  char said = static_cast<char>(ZcOrphaning::kNotOrphaned);
  pollfd answer{verdict[0], POLLIN, 0};
  const bool answered =
      ::poll(&answer, 1, static_cast<int>(ZhScaledMs(kZhGiveUpMs))) == 1 && ::read(verdict[0], &said, 1) == 1;
  ::close(verdict[0]);
  return answered ? static_cast<ZcOrphaning>(said) : ZcOrphaning::kNotOrphaned;
}
