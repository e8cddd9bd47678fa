// A test's fork waits for the process's other threads to rest, where the
// allocator takes none of its locks across a fork (tests/support/QuietFork.h).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/QuietFork.h"

namespace {

// A thread still running as the test forks (as a sweep's look is as its
// sweep returns, or a thread ending): the child is forked only once it has
// ended, which the child's copy of its flag says. Forked at once, the child
// would find it running, and under the sanitizers a lock it held in the
// allocator held for good.
TEST(TestForks, AForkWaitsForAThreadThatIsStillRunning) {
  if (!ZcForksWaitForTheOtherThreads()) GTEST_SKIP() << "the C library's allocator is safe across a fork";
  std::atomic<bool> started{false}, ended{false};
  std::thread busy([&] {
    started = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    while (std::chrono::steady_clock::now() < until) {
    }
    ended = true;
  });
  while (!started) std::this_thread::yield();
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const char seen = ended ? 'e' : 'r';
    static_cast<void>(::write(said[1], &seen, 1));
    ::_exit(0);
  }
  ::close(said[1]);
  char seen = 0;
  const ssize_t read = child > 0 ? ::read(said[0], &seen, 1) : -1;
  ::close(said[0]);
  int status = 0;
  if (child > 0) ::waitpid(child, &status, 0);
  busy.join();
  ASSERT_GT(child, 0);
  ASSERT_EQ(read, 1);
  EXPECT_EQ(seen, 'e') << "the child was forked while another thread still ran";
}

}  // namespace
