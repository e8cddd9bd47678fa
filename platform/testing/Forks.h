#pragma once
// Children a test forks to run the program's own code in (a copy killed at a
// step, a copy of another user's, a writer that stands at a step): such a
// child allocates and takes locks, so it is forked only while the test's
// process has no other thread. A fork copies the memory of every thread but
// runs only the one that called it: a lock another thread held at that moment
// (one of the program's, the allocator's, stdio's, the sanitizers') stays
// held in the child for good, and the child's next use of it waits for ever
// (a copy killed at a rename would wait so for the write record's lock that a
// sweep's thread of the test before held, and its test with it until ctest's
// limit). A child that only calls async-signal-safe functions before it execs
// or ends needs none of this.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/testing/Waits.h"

// How long a fork waits for the other threads of the process to end, in
// milliseconds before the scale (ZhScaledMs): the program's own short-lived
// threads (a sweep's looks, a look in the user database) end long before.
constexpr uint64_t kZhAloneMs = 10000;

// The other threads of this process, one "name (state, waits in wchan)"
// each, comma-separated; empty when the calling thread is the only one
// (but for those that stand idle, ZhIdleBesideForks, the toolkit's own,
// GLib's, which run none of the program's code, and the program's lease
// renewal, which its own fork handlers keep whole).
std::string ZhOtherThreads();

// The calling thread holds nothing a child would take while it lives: it
// only waits, for another thread of the test's, which forks (it joins it,
// as a test whose step runs on a thread of its own does), for its time
// (a test's watchdog), or for another program's turn (an X client standing
// in for one, serving its own connection). ZhForkAlone lets it stand.
class ZhIdleBesideForks {
 public:
  ZhIdleBesideForks();
  ~ZhIdleBesideForks();
  ZhIdleBesideForks(const ZhIdleBesideForks&) = delete;
  ZhIdleBesideForks& operator=(const ZhIdleBesideForks&) = delete;

 private:
  pid_t m_Thread;
};

// fork(), its child tied to this process: killed (SIGKILL) as the process
// that forked it ends, however that ends (ctest's limit, a watchdog, a
// kill), so that no copy waiting for its test (stopped, at a step, holding
// a lock or a mount) outlives it; a child forked in a process namespace of
// its own too. Only a fork on the process's first thread is tied: the
// kernel's death signal follows the thread that forked (as most kernels
// send it), and a test's other threads may end long before the child
// should (a lock holder made in a step's thread). A change of the child's
// user clears it.
pid_t ZhForkTied();

// Runs `run` in a child process, a fork of this one made once the calling
// thread is the only one (waited for up to `aloneMs`, scaled). The child
// ends as `run` returns, with its value as its exit code, or with 125 where
// `run` throws: it never goes back into the test program; and with its
// parent (ZhForkTied). The child's
// process id in the parent, or -1 with `refused` saying why not (the
// threads that stayed, or fork's error), which fails the test
// (ZhFailTheTest).
pid_t ZhForkAlone(const std::function<int()>& run, std::string& refused, uint64_t aloneMs = kZhAloneMs);

// Waits for the child `pid` to end, up to `limitMs` (scaled): its wait
// status. Where it has not ended by then, `step` and where each of its
// threads stands (ZhWriteStacksOf) go to standard error, the child is
// killed and reaped, and the answer is empty: a hang names what hung.
std::optional<int> ZhWaitForChild(pid_t pid, const std::string& step, uint64_t limitMs = kZhGiveUpMs);

// What `run` returns in a child process forked as ZhForkAlone forks, read
// within the waits' limit, the child then awaited (ZhWaitForChild). Empty
// where the child could not be forked, ended without giving its text
// whole, or hung: each a failure of the test, named by `step`.
std::optional<std::string> ZhTextOfChild(const std::function<std::string()>& run, const std::string& step);

// Reads `size` bytes from `fd` (a pipe a child writes its word to) within
// the waits' limit (scaled): true once they came whole; false at its end
// first, or at the limit, which fails the test naming `step`.
bool ZhReadWithin(int fd, void* bytes, size_t size, const std::string& step);
// One read of what has come, at most `size` bytes, waited for as
// ZhReadWithin waits: their count, 0 at the pipe's end, -1 at the limit.
ssize_t ZhReadSomeWithin(int fd, void* bytes, size_t size, const std::string& step);
