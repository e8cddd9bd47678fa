// The children a test forks to run the program's own code in
// (platform/testing/Forks.h): forked only once the test's other threads
// have ended, ended where they would hang, and never back in the tests.

#include "platform/testing/Forks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/testing/WriteFaults.h"
#include "tests/support/ChildProcess.h"

namespace {

// The failures a statement reports through gtest, its text joined.
template <typename Statement>
std::string FailuresOf(const Statement& statement) {
  testing::TestPartResultArray failures;
  {
    const testing::ScopedFakeTestPartResultReporter intercept(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    statement();
  }
  std::string said;
  for (int i = 0; i < failures.size(); ++i) said += failures.GetTestPartResult(i).message() + std::string("\n");
  return said;
}

// A lock another thread holds as the test comes to fork a child whose code
// takes it (the write record's, held by a sweep's thread a test before left
// running): the child is forked once that thread has let it go and ended, and
// takes it. (Forked at once, the child would wait for it for good, and the
// test for the child.)
TEST(TestForkedChildren, AChildIsForkedOnceTheThreadThatHeldItsLockHasEnded) {
  std::mutex lock;
  std::atomic<bool> held{false};
  std::thread holder([&] {
    const std::lock_guard<std::mutex> hold(lock);
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  while (!held) std::this_thread::yield();
  const bool killed = ZhKilledInAChild([&] {
    const std::lock_guard<std::mutex> hold(lock);
    ::raise(SIGKILL);
  });
  holder.join();
  EXPECT_TRUE(killed) << "the child never got the lock";
}

// A thread that stays keeps the child from being forked: the test fails,
// naming the thread and where it waits, instead of waiting on the child.
TEST(TestForkedChildren, AThreadThatStaysKeepsTheChildUnforkedAndIsNamed) {
  std::mutex mutex;
  std::condition_variable told;
  bool done = false;
  std::thread stays([&] {
    std::unique_lock<std::mutex> hold(mutex);
    told.wait(hold, [&] { return done; });
  });
  pthread_setname_np(stays.native_handle(), "stays");
  std::string refused;
  pid_t child = 0;
  const std::string said = FailuresOf([&] { child = ZhForkAlone([] { return 0; }, refused, 100); });
  {
    const std::lock_guard<std::mutex> hold(mutex);
    done = true;
  }
  told.notify_all();
  stays.join();
  EXPECT_EQ(child, -1);
  EXPECT_NE(refused.find("other threads"), std::string::npos) << refused;
  EXPECT_NE(refused.find("stays (S, waits in "), std::string::npos) << refused;
  EXPECT_NE(said.find(refused), std::string::npos) << said;
}

// A child that does not end is killed at its limit, and the test fails
// naming the step it was forked for.
TEST(TestForkedChildren, AChildThatHangsIsEndedAtItsLimitNamingItsStep) {
  std::string refused;
  const pid_t child = ZhForkAlone(
      [] {
        for (;;) ::pause();
        return 0;
      },
      refused);
  ASSERT_GT(child, 0) << refused;
  std::optional<int> status = 0;
  const std::string said = FailuresOf([&] { status = ZhWaitForChild(child, "a step that never ends", 100); });
  EXPECT_FALSE(status.has_value());
  EXPECT_NE(said.find("a step that never ends: its child " + std::to_string(child) + " had not ended"),
            std::string::npos)
      << said;
  EXPECT_EQ(::kill(child, 0), -1) << "the child was left running";
}

// What a child's code throws ends the child, which never runs the tests
// after its own as a second copy of the test program.
TEST(TestForkedChildren, WhatAChildThrowsEndsTheChild) {
  std::string refused;
  const pid_t child = ZhForkAlone([]() -> int { throw std::runtime_error("thrown in the child"); }, refused);
  ASSERT_GT(child, 0) << refused;
  const std::optional<int> status = ZhWaitForChild(child, "a child that throws");
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 125) << "wait status " << *status;
}

// A copy a test forks and leaves waiting (stopped, at a step, holding a
// lock or a mount) ends with the process that forked it, killed as ctest
// or a watchdog kills a test: forked alone, and forked as the first of a
// process namespace of its own, which sees no number for its parent. One
// forked on a thread of the test's that ends first lives on with its test.
TEST(TestForkedChildren, ACopyEndsWithTheProcessThatForkedIt) {
  enum class How { kAlone, kInANamespace, kOnAThreadThatEnds };
  const struct {
    const char* what;
    How how;
    bool ends;
  } cases[] = {
      {"forked alone", How::kAlone, true},
      {"forked in a process namespace of its own", How::kInANamespace, true},
      {"forked on a thread that ends first", How::kOnAThreadThatEnds, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.how == How::kInANamespace && ::geteuid() != 0) continue;  // only root makes one
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    // The test's stand-in: it forks the copy, tells its number once the
    // copy stands, and waits.
    std::string refused;
    const pid_t test = ZhForkAlone(
        [&]() -> int {
          ::close(said[0]);
          if (c.how == How::kInANamespace && ::unshare(CLONE_NEWPID) != 0) return 2;
          // The copy's word that it stands, once its fork has returned.
          int standing[2];
          if (::pipe(standing) != 0) return 1;
          const auto stand = [&]() -> int {
            static_cast<void>(::write(standing[1], "s", 1));
            for (;;) ::pause();
          };
          pid_t copy = -1;
          std::string copyRefused;
          const auto forkTheCopy = [&] {
            if (c.how == How::kAlone) {
              copy = ZhForkAlone(stand, copyRefused);
              return;
            }
            copy = ZhForkTied();
            if (copy == 0) stand();
          };
          if (c.how == How::kOnAThreadThatEnds) {
            std::thread(forkTheCopy).join();
          } else {
            forkTheCopy();
          }
          ::close(standing[1]);
          char word = 0;
          if (copy <= 0 || ::read(standing[0], &word, 1) != 1) return 1;
          if (::write(said[1], &copy, sizeof copy) != static_cast<ssize_t>(sizeof copy)) return 1;
          for (;;) ::pause();
        },
        refused);
    ::close(said[1]);
    pid_t copy = -1;
    const bool told = test > 0 && ZhReadWithin(said[0], &copy, sizeof copy, "a copy's number");
    ::close(said[0]);
    const int watch = told ? ZcProcessDescriptor(copy) : -1;
    if (test > 0) {
      ::kill(test, SIGKILL);
      ZhWaitForChild(test, "a copy's test, killed");
    }
    ASSERT_GE(watch, 0) << "no copy";
    pollfd end{watch, POLLIN, 0};
    if (c.ends) {
      EXPECT_TRUE(ZhWaitFor([&] { return ::poll(&end, 1, 0) > 0; })) << "the copy outlived its test";
    } else {
      EXPECT_EQ(::poll(&end, 1, 0), 0) << "the copy ended with the thread that forked it";
    }
    ZcSignalThrough(watch, SIGKILL);
    ::close(watch);
  }
}

// A child's number the test never had (-1 from a refused fork, 0 from a
// start that failed, a word that never came) is no process: a signal to
// it, which would reach every process the test may signal, or the test's
// own process group, is refused, and the test fails. (Signal 0 asks
// nothing of a process: the look is harmless wherever it goes.)
TEST(TestForkedChildren, ASignalToAProcessGroupIsRefused) {
  const struct {
    pid_t pid;
    std::string says;
  } cases[] = {
      {-1, "kill(-1, 0) refused: a test signalled every process"},
      {0, "kill(0, 0) refused: a test signalled the test's own process group"},
      {-::getpgrp(), "kill(" + std::to_string(-::getpgrp()) + ", 0) refused: a test signalled the process group " +
                         std::to_string(::getpgrp())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pid);
    int answer = 0, error = 0;
    const std::string said = FailuresOf([&] {
      answer = ::kill(c.pid, 0);
      error = errno;
    });
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(error, EPERM);
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
  EXPECT_EQ(::kill(::getpid(), 0), 0) << "a signal to a process of its number goes through";
}

}  // namespace
