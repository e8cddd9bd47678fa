// The command-line tool ended from outside, by a signal, while it writes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/crypt/ZcxToolRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoreDumpCheck.h"

namespace fs = std::filesystem;

namespace {

// A stop signal during a run cancels it: what was written is cleared,
// nothing is left at OUT, the tool says "cancelled" and exits 6. Those of a
// person (Ctrl+C, kill, a closed terminal or Ctrl+\: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), and every other that would end it from outside (a
// program's SIGUSR1, SIGXCPU past the soft processor-time limit, a
// real-time signal). A signal that came before the run began cancels it
// before anything is written. A second signal of a person ends the tool at
// once, by that signal, whether both came before the run or while it
// writes; a second of the others asks again (the system repeats SIGALRM and
// SIGXCPU by itself). One the tool was started ignoring (nohup's SIGHUP)
// stays ignored, and so does SIGPIPE, sent or not: it comes with a failed
// write. While it runs its core-file limit is 0, though it was given one:
// the password and the plaintext pass through it.
TEST_F(ZcxToolTest, ASignalCancelsTheRunAndASecondEndsTheToolAtOnce) {
  const Bytes plaintext = Pattern(size_t{64} << 20);
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  enum class End { kCancelled, kBySignal, kDone };
  struct Case {
    const char* name;
    const char* command;
    std::vector<int> early;    // before the run begins
    std::vector<int> late;     // once it writes, each once the one before was taken
    std::vector<int> ignored;  // from its start
    End end;
  };
  const Case cases[] = {
      {"decrypt, SIGTERM before any write", "decrypt", {SIGTERM}, {}, {}, End::kCancelled},
      {"decrypt, SIGINT once written", "decrypt", {}, {SIGINT}, {}, End::kCancelled},
      {"encrypt, SIGHUP once written", "encrypt", {}, {SIGHUP}, {}, End::kCancelled},
      {"decrypt, SIGQUIT once written", "decrypt", {}, {SIGQUIT}, {}, End::kCancelled},
      {"decrypt, SIGUSR1 once written", "decrypt", {}, {SIGUSR1}, {}, End::kCancelled},
      {"decrypt, a real-time signal before any write", "decrypt", {SIGRTMIN + 5}, {}, {}, End::kCancelled},
      {"decrypt, SIGTERM and SIGINT", "decrypt", {SIGTERM, SIGINT}, {}, {}, End::kBySignal},
      {"decrypt, SIGINT twice once written", "decrypt", {}, {SIGINT, SIGINT}, {}, End::kBySignal},
      {"decrypt, SIGXCPU then SIGTERM once written", "decrypt", {}, {SIGXCPU, SIGTERM}, {}, End::kBySignal},
      {"decrypt, SIGALRM twice once written", "decrypt", {}, {SIGALRM, SIGALRM}, {}, End::kCancelled},
      {"decrypt, SIGHUP ignored from the start, and SIGPIPE", "decrypt", {}, {SIGHUP, SIGPIPE}, {SIGHUP}, End::kDone},
  };
  const std::string in[] = {File("plain"), File("a.zcx")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool encrypt = std::string(c.command) == "encrypt";
    // Two signals while it writes: its standard error is a full pipe, so
    // that the tool, cancelled by the first, cannot end before the second
    // comes: it waits to say "cancelled".
    int errorPipe[2] = {-1, -1};
    if (c.late.size() > 1) {
      ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
      FillPipe(errorPipe[1]);
    }
    ToolRun run;
    {
      ZcDumpsAllowedForChildren allowed;
      const std::vector<std::string> password =
          c.early.empty() ? std::vector<std::string>{"--password", kToolPassword}
                          : std::vector<std::string>{"--password-file", "-"};
      std::vector<std::string> args = {c.command};
      args.insert(args.end(), password.begin(), password.end());
      args.insert(args.end(), {in[encrypt ? 0 : 1], File("out")});
      StartAs as;
      as.early = c.early;
      as.ignored = c.ignored;
      as.standardError = errorPipe[1];
      run = Start(args, as);
    }
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    ASSERT_NE(run.pid, 0);
    if (!c.late.empty()) {
      // The first comes once it writes, looked at and sent while it stands
      // still: a run may end in less time than a busy machine leaves
      // between a look and a signal.
      ASSERT_TRUE(ZcRunChildUntil(run.pid, [&run] { return Writing(run.pid); }, std::chrono::seconds(60)))
          << "the run ended before the signal";
      EXPECT_EQ(ZcCoreLimitOf(run.pid), "0");
    }
    for (size_t i = 0; i < c.late.size(); ++i) {
      // The next is sent once the one before was taken: no longer pending
      // (the same signal sent again while the first still waits would be
      // merged with it), and, where the next is to end the tool, once its
      // handler has let it through (a signal leaves the pending set before
      // its handler runs: sent in between, the next would be heard as the
      // first).
      const auto taken = [&] {
        return !ZcSignalPending(run.pid, c.late[i - 1]) &&
               (c.end != End::kBySignal || !ZcSignalCaught(run.pid, c.late[i]));
      };
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (i > 0 && !taken() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      kill(run.pid, c.late[i]);
      if (i == 0) kill(run.pid, SIGCONT);
    }
    Bytes said;
    const bool throughPipe = errorPipe[0] >= 0;
    if (throughPipe) {
      // Once the second was taken, a tool that it did not end may say what
      // it says after the filling: all of it is read. (The signal that
      // ended a tool stays pending in what is left of it.)
      const auto ended = [&run] {
        siginfo_t info = {};
        return waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
      };
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (ZcSignalPending(run.pid, c.late.back()) && !ended() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      Bytes piped;
      uint8_t chunk[65536];
      for (ssize_t got; (got = read(errorPipe[0], chunk, sizeof chunk)) > 0;) piped.insert(piped.end(), chunk, chunk + got);
      close(errorPipe[0]);
      said.assign(std::find_if(piped.begin(), piped.end(), [](uint8_t byte) { return byte != 'f'; }), piped.end());
    }
    const int status = EndOf(run);
    if (!throughPipe) said = ReadFile(run.standardError);
    fs::remove(run.standardError);
    switch (c.end) {
      case End::kBySignal:
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        if (!c.late.empty()) {
          EXPECT_EQ(WTERMSIG(status), c.late.back());
        }
        break;
      case End::kCancelled:
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 6);
        EXPECT_EQ(said, TextBytes("cancelled\n"));
        break;
      case End::kDone:
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(said, Bytes());
        EXPECT_TRUE(ReadFile(File("out")) == plaintext) << "the run did not complete";
        fs::remove(File("out"));
        break;
    }
    ExpectFolderHolds({"plain", "a.zcx"});
  }
}

}  // namespace
