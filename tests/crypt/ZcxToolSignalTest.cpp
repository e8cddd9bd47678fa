// The command-line tool ended from outside, by a signal, while it writes:
// it cancels the run and clears what it wrote, and only a person's second
// request ends it at once.

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/kernel/StopSignals.h"
#include "platform/testing/Waits.h"
#include "tests/crypt/ZcxToolRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoreDumpCheck.h"
#include "tests/support/StopRequests.h"
#include "tests/support/WriteGate.h"

namespace fs = std::filesystem;

namespace {

// The file the tool writes OUT into before it has a name (unnamed, gone
// with the tool), held open by the test too, through /proc/PID/fd while a
// write of the tool waits in the test's gate: once the tool has ended, it
// holds what the tool left on the disk of what it wrote, cleared or not.
// The tool is not dumpable, so only a user who may trace any process
// (root) can open it; elsewhere nothing is held.
class HeldOutput {
 public:
  HeldOutput(pid_t pid, const std::string& folder, const std::string& in) {
    std::error_code error;
    const fs::directory_iterator end;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error); !error && it != end;
         it.increment(error)) {
      // Not its standard streams: its standard error may be a file there.
      const std::string target = fs::read_symlink(it->path(), error).string();
      if (error || std::stoi(it->path().filename().string()) <= 2 || target.rfind(folder + "/", 0) != 0 ||
          target == in)
        continue;
      m_Fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
      if (m_Fd >= 0) return;
    }
  }
  ~HeldOutput() {
    if (m_Fd >= 0) close(m_Fd);
  }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  bool Held() const { return m_Fd >= 0; }

  // Its blocks of 4 KiB that hold anything but zeros: plaintext (or
  // ciphertext) the tool left behind.
  size_t BlocksLeft() const {
    constexpr size_t kBlock = 4096;
    std::vector<uint8_t> chunk(256 * kBlock);
    size_t left = 0;
    off_t at = 0;
    for (ssize_t got; m_Fd >= 0 && (got = pread(m_Fd, chunk.data(), chunk.size(), at)) > 0; at += got) {
      for (ssize_t block = 0; block < got; block += kBlock) {
        const auto start = chunk.begin() + block;
        const auto stop = start + std::min<ssize_t>(kBlock, got - block);
        left += std::any_of(start, stop, [](uint8_t byte) { return byte != 0; });
      }
    }
    return left;
  }

 private:
  int m_Fd = -1;
};

// Holds the output of the tool `pid`, held in its run once it writes into
// `folder`; a failure where the tool's /proc files can be read but the
// output is not found there.
void Hold(std::unique_ptr<HeldOutput>& held, pid_t pid, const std::string& folder, const std::string& in) {
  held = std::make_unique<HeldOutput>(pid, folder, in);
  if (ZcBytesWritten(pid) >= 0) {
    EXPECT_TRUE(held->Held()) << "the tool's output was not found in /proc/" << pid << "/fd";
  }
}

// The size of the plaintext each run decrypts or encrypts.
constexpr size_t kRunBytes = size_t{64} << 20;

// Before two signals, the run has written this much, which takes a while
// to clear: a second that ended the tool would leave some of it.
constexpr long long kWrittenBeforeTwo = 8 << 20;

// Waits until `signal` no longer waits for process `pid`: it was taken (a
// signal leaves the pending set just before its handler runs), or the
// process ended. However long a busy machine holds the process back: a
// signal still waiting would be merged with the next one sent. Fails where
// it was still waiting at the waits' limit.
void AwaitTaken(pid_t pid, int signal) {
  EXPECT_TRUE(ZhWaitFor([=] { return !ZcSignalPending(pid, signal); }, std::chrono::microseconds(100)))
      << "signal " << signal << " was never taken";
}

// Waits until a signal of a person sent now to the tool `pid` comes well
// after the `first`, which it was seen to take at `taken`: as a second
// request, where the first was a key (ZcAwaitSecondRequestTime). After a
// first signal that is not a key the watch counts nothing: the next key is
// a person's first, and it comes well after on the clock only as a
// person's would (ZcWaitUntilWellAfter).
void WaitForASecondRequest(pid_t pid, int first, std::chrono::steady_clock::time_point taken) {
  if (first != SIGINT && first != SIGQUIT) return ZcWaitUntilWellAfter(taken);
  EXPECT_TRUE(ZcAwaitSecondRequestTime(pid));
}

// Waits until the tool `pid`, held by its full standard error, has dealt
// with the `signal` sent last: it ended, or it goes on. A key's signal is
// decided in its key watch's handler, after the signal left the pending
// set; a second request ends the tool as the handler returns. Until then
// its run, let go, could still end by itself, whatever the key decided: so
// a key was dealt with once the watch, past its handler, waits again. (The
// signal that ended a tool stays pending in what is left of it.)
void AwaitDealtWith(pid_t pid, int signal) {
  ZhWaitFor([=] { return !ZcSignalPending(pid, signal) || ZcChildEnded(pid); }, std::chrono::microseconds(100));
  if (signal != SIGINT && signal != SIGQUIT) return;
  const long taken = ZcKeyWatchWaits(pid);
  long waits = taken;
  EXPECT_TRUE(ZhWaitFor([&] { return ZcChildEnded(pid) || (waits = ZcKeyWatchWaits(pid)) < 0 || waits > taken; },
                        std::chrono::microseconds(100)))
      << "the tool stood still with its key watch in its handler";
}

// Holds the tool `pid` still, as a processor-time quota or a busy machine
// would, while the next signal is sent, for longer than a second request
// needs: the signal waits, and the tool takes it only once continued. The
// tool was `continued` to take the one before: the two are sent together
// only where it stands still less than a second request's time after
// that; where this test was held back longer, the tool may have waited
// that long between them, quiet, which the failure says.
void StandStill(pid_t pid, std::chrono::steady_clock::time_point continued) {
  kill(pid, SIGSTOP);
  const auto stopped = std::chrono::steady_clock::now();
  ASSERT_TRUE(ZcFreezeChild(pid)) << "the tool ended, or never stood still: its threads " << ZcThreadsNow(pid);
  const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(stopped - continued).count();
  ASSERT_LT(ran, kPersonsSecondRequestMs) << "this test was held back: the tool ran for " << ran
                                          << " ms after the first, and the second is not sent with it";
}

// What the tool said on its standard error, a pipe filled before it started
// (FillPipe), read to its end: what followed the filling.
Bytes SaidAfterTheFilling(int readEnd) {
  Bytes piped;
  uint8_t chunk[65536];
  for (ssize_t got; (got = read(readEnd, chunk, sizeof chunk)) > 0;) piped.insert(piped.end(), chunk, chunk + got);
  close(readEnd);
  return Bytes(std::find_if(piped.begin(), piped.end(), [](uint8_t byte) { return byte != 'f'; }), piped.end());
}

// The tool ended by itself with exit code `code`, having said `text` on its
// standard error; where its output was `held`, no block of what it wrote
// is left in it.
void ExpectEndedSaying(int status, int code, const Bytes& said, const std::string& text,
                       const HeldOutput* held = nullptr) {
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), code);
  EXPECT_EQ(said, TextBytes(text));
  if (held != nullptr) {
    EXPECT_EQ(held->BlocksLeft(), 0u);
  }
}

// A stop signal during a run cancels it: what was written is cleared,
// nothing is left at OUT, the tool says "cancelled" and exits 6. Those of a
// person (Ctrl+C, kill, a closed terminal or Ctrl+\: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), and every other that would end it from outside (a
// program's SIGUSR1, SIGXCPU past the soft processor-time limit, a
// real-time signal, a fault signal another process sent: systemd's SIGABRT
// past a stop timeout, SIGSEGV, which the sanitizers' build catches for
// its reports too). A signal that came before the run began cancels it
// before anything is written. A key pressed again (SIGINT, SIGQUIT) ends
// the tool at once, by its signal, when it was sent well after the first
// key's: a person's second request. Signals that come together are one
// request, whether they came before the run or while it writes (a logout's
// SIGTERM and SIGHUP, SIGTERM twice), and so are two keys sent together
// that the tool took apart, as it stood still between them (a quota of
// processor time, a busy machine). No other signal ever ends it at once,
// however far apart: a closed terminal's SIGHUP comes again from the
// system when its shell has ended, maybe seconds later; a second kill's
// SIGTERM; nor does a key after one of those (the system repeats SIGALRM
// and SIGXCPU by itself, a program's SIGUSR1 is no person's first). One the tool was started ignoring (nohup's
// SIGHUP) stays ignored, and so does SIGPIPE, sent or not: it comes with a
// failed write. While it runs its core-file limit is 0, though it was given
// one: the password and the plaintext pass through it. A cancelled run
// leaves no block of what it wrote.
TEST_F(ZcxToolTest, ASignalCancelsTheRunAndAPersonsSecondRequestEndsTheToolAtOnce) {
  const Bytes plaintext = Pattern(kRunBytes);
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  enum class End { kCancelled, kBySignal, kDone };
  // Once the one before was taken; well after that; or sent at once, but
  // the tool standing still until well after that.
  enum class Later { kAtOnce, kApart, kStoodStill };
  struct Case {
    const char* name;
    const char* command;
    std::vector<int> early;  // before the run begins
    std::vector<int> late;   // once it writes, each once the one before was taken
    Later later;
    std::vector<int> ignored;  // from its start
    End end;
  };
  const Case cases[] = {
      {"decrypt, SIGTERM before any write", "decrypt", {SIGTERM}, {}, Later::kAtOnce, {}, End::kCancelled},
      {"decrypt, SIGINT once written", "decrypt", {}, {SIGINT}, Later::kAtOnce, {}, End::kCancelled},
      {"encrypt, SIGHUP once written", "encrypt", {}, {SIGHUP}, Later::kAtOnce, {}, End::kCancelled},
      {"decrypt, SIGQUIT once written", "decrypt", {}, {SIGQUIT}, Later::kAtOnce, {}, End::kCancelled},
      {"decrypt, SIGUSR1 once written", "decrypt", {}, {SIGUSR1}, Later::kAtOnce, {}, End::kCancelled},
      {"decrypt, SIGABRT from another process once written", "decrypt", {}, {SIGABRT}, Later::kAtOnce, {},
       End::kCancelled},
      {"encrypt, SIGSEGV from another process once written", "encrypt", {}, {SIGSEGV}, Later::kAtOnce, {},
       End::kCancelled},
      {"decrypt, a real-time signal before any write", "decrypt", {SIGRTMIN + 5}, {}, Later::kAtOnce, {},
       End::kCancelled},
      {"decrypt, SIGTERM and SIGINT before the run", "decrypt", {SIGTERM, SIGINT}, {}, Later::kAtOnce, {},
       End::kCancelled},
      {"decrypt, SIGTERM then SIGHUP at once (a logout)", "decrypt", {}, {SIGTERM, SIGHUP}, Later::kAtOnce, {},
       End::kCancelled},
      {"decrypt, SIGTERM twice at once", "decrypt", {}, {SIGTERM, SIGTERM}, Later::kAtOnce, {}, End::kCancelled},
      {"decrypt, SIGINT, and SIGINT again well after", "decrypt", {}, {SIGINT, SIGINT}, Later::kApart, {},
       End::kBySignal},
      {"decrypt, SIGINT, and SIGQUIT well after", "decrypt", {}, {SIGINT, SIGQUIT}, Later::kApart, {},
       End::kBySignal},
      {"decrypt, SIGINT twice together, taken apart", "decrypt", {}, {SIGINT, SIGINT}, Later::kStoodStill, {},
       End::kCancelled},
      {"decrypt, SIGHUP, and SIGHUP again well after", "decrypt", {}, {SIGHUP, SIGHUP}, Later::kApart, {},
       End::kCancelled},
      {"decrypt, SIGHUP twice together, taken apart", "decrypt", {}, {SIGHUP, SIGHUP}, Later::kStoodStill, {},
       End::kCancelled},
      {"decrypt, SIGTERM, and SIGTERM again well after", "decrypt", {}, {SIGTERM, SIGTERM}, Later::kApart, {},
       End::kCancelled},
      {"decrypt, SIGTERM, then SIGINT well after", "decrypt", {}, {SIGTERM, SIGINT}, Later::kApart, {},
       End::kCancelled},
      {"decrypt, SIGUSR1, then SIGTERM well after", "decrypt", {}, {SIGUSR1, SIGTERM}, Later::kApart, {},
       End::kCancelled},
      {"decrypt, SIGXCPU, then SIGTERM well after", "decrypt", {}, {SIGXCPU, SIGTERM}, Later::kApart, {},
       End::kCancelled},
      {"decrypt, SIGALRM twice once written", "decrypt", {}, {SIGALRM, SIGALRM}, Later::kAtOnce, {},
       End::kCancelled},
      {"decrypt, SIGHUP ignored from the start, and SIGPIPE", "decrypt", {}, {SIGHUP, SIGPIPE}, Later::kAtOnce,
       {SIGHUP}, End::kDone},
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
    // The first comes once it writes, sent while its next write waits in
    // the gate: a run may end in less time than a busy machine leaves
    // between a look and a signal.
    ZcWriteGate gate(c.late.size() > 1 ? kWrittenBeforeTwo : 1);
    ToolRun run;
    {
      ZcDumpsAllowedForChildren allowed;
      StartAs as;
      as.early = c.early;
      as.ignored = c.ignored;
      as.standardError = errorPipe[1];
      if (!c.late.empty()) as.writeGate = &gate;
      run = Start({c.command, "--password-file", "-", in[encrypt ? 0 : 1], File("out")}, as);
    }
    if (errorPipe[1] >= 0) close(errorPipe[1]);
    ASSERT_NE(run.pid, 0);
    std::unique_ptr<HeldOutput> held;
    if (!c.late.empty()) {
      ASSERT_TRUE(gate.AwaitHeld()) << "the run ended before the signal, or stood still: its threads "
                                    << ZcThreadsNow(run.pid);
      EXPECT_EQ(ZcCoreLimitOf(run.pid), "0");
      Hold(held, run.pid, m_Folder.Path(), in[encrypt ? 0 : 1]);
    }
    std::chrono::steady_clock::time_point continued;
    for (size_t i = 0; i < c.late.size(); ++i) {
      // The next is sent once the one before was taken: the same signal
      // sent again while the first still waits would be merged with it.
      std::chrono::steady_clock::time_point taken;
      if (i > 0) {
        AwaitTaken(run.pid, c.late[i - 1]);
        taken = std::chrono::steady_clock::now();
      }
      if (i > 0 && c.later == Later::kApart) WaitForASecondRequest(run.pid, c.late[0], taken);
      if (i > 0 && c.later == Later::kStoodStill) StandStill(run.pid, continued);
      kill(run.pid, c.late[i]);
      // Taken only once the tool goes on, well after the first.
      if (i > 0 && c.later == Later::kStoodStill) {
        ZcWaitUntilWellAfter(taken);
        kill(run.pid, SIGCONT);
      }
      continued = std::chrono::steady_clock::now();
    }
    gate.Open();
    Bytes said;
    const bool throughPipe = errorPipe[0] >= 0;
    if (throughPipe) {
      // Once the second was dealt with, a tool that it did not end may say
      // what it says after the filling: all of it is read.
      AwaitDealtWith(run.pid, c.late.back());
      said = SaidAfterTheFilling(errorPipe[0]);
    }
    const int status = EndOf(run);
    if (!throughPipe) said = ReadFile(run.standardError);
    fs::remove(run.standardError);
    switch (c.end) {
      case End::kBySignal:
        EXPECT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.late.back());
        break;
      case End::kCancelled: ExpectEndedSaying(status, 6, said, "cancelled\n", held.get()); break;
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

// Waits until the tool `pid`, held in `gate` at a call of the thread that
// names OUT (its flush, the naming), has taken `signal` whole. A key's
// signal goes to the key watch (AwaitDealtWith); any other to the held
// thread, the one thread left that takes it: the signal ends the call's
// wait in the gate, the handler runs, and the call, made again, waits in
// the gate anew.
void AwaitHandledWhileHeld(pid_t pid, int signal, const ZcWriteGate& gate) {
  if (signal == SIGINT || signal == SIGQUIT) return AwaitDealtWith(pid, signal);
  EXPECT_TRUE(ZhWaitFor([&] { return !ZcSignalPending(pid, signal) && gate.Holds(); }))
      << "signal " << signal << " was never taken, or the call held never came again";
}

// A stop request is heard at every step of a run until OUT is named: one
// that comes while the input is read, or while OUT is flushed to the disk
// by the last flush before its name, cancels the run as one during its
// writes does: nothing at OUT, what was
// written cleared, "cancelled", exit 6. Once OUT is being named (the last
// step, which cannot be cut short) or has its name, while its folder is
// flushed, the request is too late: OUT is whole, and the tool says so and
// exits 0, as for a run done. A person's second request (a key pressed
// again, well after the first) ends the tool by its signal at each of
// these steps, before its name (no OUT) or after it (OUT whole); a second
// SIGTERM only asks again. A request during the clearing of a run that
// failed lets the run end as it was ending. Each step is held by a gate on
// its own system call, whatever this test or the machine does meanwhile.
TEST_F(ZcxToolTest, AStopRequestCancelsTheRunUntilOutIsNamedAndIsSaidToBeTooLateAfter) {
  // Past the 16 MiB after which the writer flushes behind itself: OUT's
  // last flush waits for one of those as a large file's does, where it ran.
  constexpr size_t kBytes = size_t{17} << 20;
  const Bytes plaintext = Pattern(kBytes);
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  ASSERT_EQ(Run({"encrypt", "--password", "another password", File("plain"), File("other.zcx")}).exitCode, 0);
  enum class End { kCancelled, kTooLate, kBySignalNoOut, kBySignalWithOut, kDigestMismatch };
  struct Case {
    const char* name;
    const char* command;
    const char* in;
    ZcGated gated;
    long long before;  // bytes, or calls, let through before the gate holds
    std::vector<int> signals;  // two: the second sent well after the first
    End end;
  };
  const ZcGated reads = ZcGated::Reads();
  const ZcGated flushes = ZcGated::Calls(__NR_fsync);
  const ZcGated names = ZcGated::Calls(__NR_linkat);
  // The clearing of what a failed run wrote begins once the run knows it
  // failed (for a wrong password: once the digest of all it wrote was
  // found wrong), and puts zeros over the bytes written in place, by
  // pwrite, where the run's own bytes went on at the file's end, by write.
  const ZcGated clearing = ZcGated::Calls(__NR_pwrite64, static_cast<long long>(kBytes));
  // The first fsync is OUT's, before its name; the second its folder's,
  // after it. OUT, an unnamed file, gets its name by linkat (the test's
  // folder is on a file system that has unnamed files).
  const Case cases[] = {
      {"decrypt, SIGTERM while IN is read", "decrypt", "a.zcx", reads, 8 << 20, {SIGTERM}, End::kCancelled},
      {"decrypt, SIGINT while OUT is flushed", "decrypt", "a.zcx", flushes, 0, {SIGINT}, End::kCancelled},
      {"encrypt, SIGHUP while OUT is flushed", "encrypt", "plain", flushes, 0, {SIGHUP}, End::kCancelled},
      {"decrypt, SIGABRT from another process while OUT is flushed", "decrypt", "a.zcx", flushes, 0, {SIGABRT},
       End::kCancelled},
      {"decrypt, SIGTERM while OUT is flushed, and again well after", "decrypt", "a.zcx", flushes, 0,
       {SIGTERM, SIGTERM}, End::kCancelled},
      {"decrypt, SIGINT while OUT is flushed, and again well after", "decrypt", "a.zcx", flushes, 0,
       {SIGINT, SIGINT}, End::kBySignalNoOut},
      {"decrypt, SIGTERM while OUT is named", "decrypt", "a.zcx", names, 0, {SIGTERM}, End::kTooLate},
      {"encrypt, SIGINT while OUT is named", "encrypt", "plain", names, 0, {SIGINT}, End::kTooLate},
      {"encrypt, SIGINT while OUT is named, and SIGQUIT well after", "encrypt", "plain", names, 0,
       {SIGINT, SIGQUIT}, End::kBySignalNoOut},
      {"decrypt, SIGUSR1 once OUT is named, while its folder is flushed", "decrypt", "a.zcx", flushes, 1,
       {SIGUSR1}, End::kTooLate},
      {"encrypt, a real-time signal once OUT is named", "encrypt", "plain", flushes, 1, {SIGRTMIN + 3},
       End::kTooLate},
      {"decrypt, SIGINT once OUT is named, and again well after", "decrypt", "a.zcx", flushes, 1,
       {SIGINT, SIGINT}, End::kBySignalWithOut},
      {"decrypt under another password, SIGHUP while what it wrote is cleared", "decrypt", "other.zcx", clearing, 0,
       {SIGHUP}, End::kDigestMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An OUT a failed case left would fail every case after it for that.
    fs::remove(File("out"));
    const bool encrypt = std::string(c.command) == "encrypt";
    ZcWriteGate gate(c.before, c.gated);
    StartAs as;
    as.writeGate = &gate;
    const ToolRun run = Start({c.command, "--password-file", "-", File(c.in), File("out")}, as);
    ASSERT_NE(run.pid, 0);
    ASSERT_TRUE(gate.AwaitHeld()) << "the run ended before the signal, or stood still: its threads "
                                  << ZcThreadsNow(run.pid);
    // What it wrote, while it has it open, where it is to be cleared.
    std::unique_ptr<HeldOutput> held;
    if (c.end == End::kCancelled || c.end == End::kDigestMismatch) Hold(held, run.pid, m_Folder.Path(), File(c.in));
    const bool bySignal = c.end == End::kBySignalNoOut || c.end == End::kBySignalWithOut;
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) {
        AwaitTaken(run.pid, c.signals[i - 1]);
        WaitForASecondRequest(run.pid, c.signals[0], std::chrono::steady_clock::now());
      }
      kill(run.pid, c.signals[i]);
      // Taken while held: let go sooner, the run could pass the step before
      // its handler had run.
      if (!bySignal || i + 1 < c.signals.size()) AwaitHandledWhileHeld(run.pid, c.signals[i], gate);
    }
    // The second request ends the tool with its call still held, never
    // made: let go as the tool ends, the call could still be made.
    if (bySignal) {
      EXPECT_TRUE(ZhWaitFor([&] { return ZcChildEnded(run.pid); })) << "the second request did not end the tool";
    }
    gate.Open();
    const int status = EndOf(run);
    const Bytes said = ReadFile(run.standardError);
    fs::remove(run.standardError);
    switch (c.end) {
      case End::kCancelled: ExpectEndedSaying(status, 6, said, "cancelled\n", held.get()); break;
      case End::kDigestMismatch:
        ExpectEndedSaying(status, 1, said, "digest mismatch: wrong password, salt or data\n", held.get());
        break;
      case End::kTooLate:
        ExpectEndedSaying(status, 0, said, "too late to cancel: " + File("out") + " was already written in full\n");
        break;
      case End::kBySignalNoOut:
      case End::kBySignalWithOut:
        EXPECT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.signals.back());
        break;
    }
    const bool written = c.end == End::kTooLate || c.end == End::kBySignalWithOut;
    if (written) {
      if (encrypt) {
        EXPECT_EQ(Decrypt(File("out"), File("back")).exitCode, 0);
        EXPECT_TRUE(ReadFile(File("back")) == plaintext) << "OUT is not the whole encryption";
        fs::remove(File("back"));
      } else {
        EXPECT_TRUE(ReadFile(File("out")) == plaintext) << "OUT is not the whole plaintext";
      }
      fs::remove(File("out"));
    }
    ExpectFolderHolds({"plain", "a.zcx", "other.zcx"});
  }
}

// Two senders of one event, each sending the tool a signal: one request,
// which cancels the run and clears what it wrote. A terminal closed while
// the tool decrypts (or an SSH link dropped): the shell passes the SIGHUP
// it got on to its job and ends, and as its session ends with it, the
// system sends the job SIGHUP too: at once, or well after (a second, say)
// where the shell ends slowly (an EXIT trap, a slow disk). `timeout` past its time
// (`timeout 5 zcx-tool decrypt ...`): it sends SIGTERM to the tool, and at
// once to its process group, which the tool is in; whether the second
// comes before the tool took the first (the two are then one signal) or
// after depends on the machine. timeout keeps the tool's exit code here
// (--preserve-status).
TEST_F(ZcxToolTest, SignalsOfOneEventFromTwoSendersAreOneRequest) {
  WriteFile(File("plain"), Pattern(kRunBytes));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  for (const char* sender : {"a closed terminal", "a closed terminal whose shell ends well after", "timeout"}) {
    SCOPED_TRACE(sender);
    const bool terminal = std::string(sender) != "timeout";
    int errorPipe[2] = {-1, -1};
    ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
    FillPipe(errorPipe[1]);
    // Its signals come while its write past the first MiBs waits in the
    // gate, however long a busy machine holds this test back.
    ZcWriteGate gate(kWrittenBeforeTwo);
    std::unique_ptr<TypedPassword> typed;
    std::unique_ptr<ZcChildOwned> timeoutOwned;
    pid_t timeout = 0;
    pid_t tool = 0;
    if (terminal) {
      typed = std::make_unique<TypedPassword>(m_Tool,
                                              std::vector<std::string>{"decrypt", "--password-file", "-",
                                                                       File("a.zcx"), File("out")},
                                              "/dev/fd/" + std::to_string(errorPipe[1]), TypedPassword::kJob,
                                              &gate);
      tool = typed->Pid();
      ASSERT_GT(tool, 0);
      ASSERT_TRUE(typed->AwaitEcho(false));
      typed->Type(std::string(kToolPassword) + "\n\x04");
    } else {
      int password[2] = {-1, -1};
      ASSERT_EQ(pipe2(password, O_CLOEXEC), 0);
      ZcChildStart start;
      start.argv = {"/usr/bin/timeout", "--preserve-status", "600", m_Tool, "decrypt", "--password-file", "-",
                    File("a.zcx"), File("out")};
      start.streams[0] = password[0];
      start.streams[2] = errorPipe[1];
      start.writeGate = &gate;
      timeout = ZcStartChild(start);
      close(password[0]);
      ASSERT_NE(timeout, 0);
      timeoutOwned = std::make_unique<ZcChildOwned>(timeout);
      ASSERT_EQ(gate.Failure(), "");
      tool = ZcAwaitChildRunning(timeout, m_Tool);
      ASSERT_GT(tool, 0) << "timeout did not start the tool";
      EXPECT_TRUE(ZcWriteToChild(password[1], std::string(kToolPassword) + "\n"));
    }
    close(errorPipe[1]);
    ASSERT_TRUE(gate.AwaitHeld()) << "the run ended before the signal, or stood still: its threads "
                                  << ZcThreadsNow(tool);
    std::unique_ptr<HeldOutput> held;
    Hold(held, tool, m_Folder.Path(), File("a.zcx"));
    if (terminal) {
      // The shell's; the system's once the first was taken.
      kill(tool, SIGHUP);
      AwaitTaken(tool, SIGHUP);
      if (std::string(sender) != "a closed terminal") ZcWaitUntilWellAfter(std::chrono::steady_clock::now());
      typed->EndTheSession();
      AwaitTaken(tool, SIGHUP);
    } else {
      // Its time is up (SIGALRM tells it so) while the tool runs. It ignores
      // SIGTERM just before it sends it to its group, so as not to end by it.
      kill(timeout, SIGALRM);
      ZhWaitFor([timeout] { return ZcSignalIgnored(timeout, SIGTERM); }, std::chrono::microseconds(100));
      AwaitTaken(tool, SIGTERM);
    }
    gate.Open();
    const Bytes said = SaidAfterTheFilling(errorPipe[0]);
    if (terminal) {
      const int status = typed->End();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 6) << "wait status " << status;
    } else {
      EXPECT_EQ(ZcExitOf(timeout), 6) << "128 + 15: the tool ended by the second";
    }
    EXPECT_EQ(said, TextBytes("cancelled\n"));
    if (held) {
      EXPECT_EQ(held->BlocksLeft(), 0u);
    }
    ExpectFolderHolds({"plain", "a.zcx"});
  }
}

// The gate the tests above signal a run behind: past its first bytes the
// run's next write waits there until the gate opens, however long this
// test is held back (here until every thread of the tool sleeps: all it
// could do without the write is done), and whatever stops it meanwhile (a freeze
// interrupts the write, which asks again as it goes on). Once open, the run
// ends whole.
TEST_F(ZcxToolTest, ARunHeldInTheTestsGateWritesNoFurtherUntilItOpens) {
  const Bytes plaintext = Pattern(kRunBytes);
  WriteFile(File("plain"), plaintext);
  ZcWriteGate gate(kWrittenBeforeTwo);
  StartAs as;
  as.writeGate = &gate;
  const ToolRun run = Start({"encrypt", "--password", kToolPassword, File("plain"), File("a.zcx")}, as);
  ASSERT_NE(run.pid, 0);
  ASSERT_TRUE(gate.AwaitHeld()) << "the run ended, or stood still: its threads " << ZcThreadsNow(run.pid);
  ASSERT_TRUE(ZcAwaitAsleep(run.pid)) << "its threads " << ZcThreadsNow(run.pid);
  ASSERT_TRUE(ZcFreezeChild(run.pid));
  EXPECT_FALSE(gate.Holds()) << "the write of a run frozen is said to wait";
  kill(run.pid, SIGCONT);
  EXPECT_TRUE(gate.AwaitHeld()) << "the write did not wait again after the freeze";
  const long long written = ZcBytesWritten(run.pid);
  EXPECT_GE(written, kWrittenBeforeTwo);
  EXPECT_LT(written, static_cast<long long>(kRunBytes)) << "the run went on past the gate";
  gate.Open();
  const int status = EndOf(run);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // With nothing left to answer, the gate's thread ends rather than spin:
  // it would move for as long as the gate lives, and no wait of the test's
  // could tell it from a thread at work.
  EXPECT_TRUE(ZhWaitFor([] { return ZcThreadsNamed("self", kZcWriteGateThreadName).empty(); }));
  ASSERT_EQ(Decrypt(File("a.zcx"), File("back")).exitCode, 0);
  EXPECT_TRUE(ReadFile(File("back")) == plaintext);
}

// A run that a test leaves frozen, as a failed assertion ends the test
// early, ends with the test's hold of it: nothing stopped outlives the test
// program, holding its output open for ctest to wait on. So does a tool
// started under timeout (stopped in timeout's process group, which
// timeout's end orphans).
TEST_F(ZcxToolTest, ARunATestLeavesFrozenEndsWithTheTestsHoldOfIt) {
  WriteFile(File("plain"), Pattern(size_t{16} << 20));
  const std::vector<std::string> encrypt = {"encrypt", "--password", kToolPassword, File("plain"), File("a.zcx")};
  pid_t tool = 0;
  {
    const ToolRun run = Start(encrypt);
    ASSERT_NE(run.pid, 0);
    ASSERT_TRUE(ZcFreezeChild(run.pid));
    tool = run.pid;
  }
  EXPECT_FALSE(ZcStillAChild(tool)) << "the frozen run is still a child of the test";
  {
    ZcChildStart start;
    start.argv = {"/usr/bin/timeout", "600", m_Tool};
    start.argv.insert(start.argv.end(), encrypt.begin(), encrypt.end());
    const pid_t timeout = ZcStartChild(start);
    ASSERT_NE(timeout, 0);
    const ZcChildOwned owned(timeout);
    tool = ZcAwaitChildRunning(timeout, m_Tool);
    ASSERT_GT(tool, 0) << "timeout did not start the tool";
    ASSERT_TRUE(ZcFreezeChild(tool));
  }
  // Ended: gone, or left for whoever took it in once timeout had ended to
  // wait for.
  EXPECT_TRUE(ZhWaitFor([tool] {
    const std::string fields = ZhProcStatFields("/proc/" + std::to_string(tool) + "/stat");
    return fields.empty() || fields[0] == 'Z';
  })) << "the tool under timeout outlived its hold";
}

// A password or a script for a child that ended before it read (one that
// could not be started) is not written, and the test goes on: the write's
// SIGPIPE ended the whole test program.
TEST_F(ZcxToolTest, WhatAChildThatEndedFirstWasToReadIsNotWritten) {
  int input[2] = {-1, -1};
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ZcChildStart start;
  start.argv = {File("no such tool")};
  start.streams[0] = input[0];
  const pid_t child = ZcStartChild(start);
  close(input[0]);
  ASSERT_NE(child, 0);
  EXPECT_EQ(ZcExitOf(child), 127);
  EXPECT_FALSE(ZcWriteToChild(input[1], std::string(kToolPassword) + "\n"));
}

// A gate counts the bytes its child writes to files, and nothing it writes
// into a pipe or a socket: the sanitizers' runtime writes into a pipe of
// its own, from any thread and at times of its own, to learn whether
// memory can be read, and a gate that counted those held a run a few
// writes early (a wrong password's decryption before its digest was
// checked). Here a pipe's 10 bytes come before the file's first 4, and the
// gate holds the file's next write.
TEST_F(ZcxToolTest, AGateCountsOnlyWhatItsChildWritesToFiles) {
  ZcWriteGate gate(4);
  ZcChildStart start;
  // tee writes what it reads to the files it names, each a descriptor of
  // its own: the first a pipe (its own standard output opened again).
  start.argv = {"/bin/sh", "-c",
                "printf 0123456789 | tee /proc/self/fd/1 | cat >/dev/null && printf abcd | tee \"$0\" >/dev/null && "
                "printf efgh | tee -a \"$0\" >/dev/null",
                File("out")};
  start.writeGate = &gate;
  const pid_t child = ZcStartChild(start);
  ASSERT_NE(child, 0);
  ASSERT_EQ(gate.Failure(), "");
  ASSERT_TRUE(gate.AwaitHeld()) << "the child ended before a write was held";
  EXPECT_EQ(ReadFile(File("out")), TextBytes("abcd"));
  gate.Open();
  EXPECT_EQ(ZcExitOf(child), 0);
  EXPECT_EQ(ReadFile(File("out")), TextBytes("abcdefgh"));
}

// A child that ended before it set its gate's filter (here it could not even
// take its standard input) leaves the gate saying so, and the test goes on,
// rather than wait for the filter for good.
TEST_F(ZcxToolTest, AGateWhoseChildEndedBeforeItsFilterSaysSo) {
  ZcWriteGate gate(0);
  int input[2] = {-1, -1};
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  close(input[0]);
  close(input[1]);
  ZcChildStart start;
  start.argv = {m_Tool};
  start.streams[0] = input[0];
  start.writeGate = &gate;
  const pid_t child = ZcStartChild(start);
  ASSERT_NE(child, 0);
  EXPECT_EQ(ZcExitOf(child), 127);
  EXPECT_EQ(gate.Failure(), "the child ended before it set the gate's filter");
  EXPECT_FALSE(gate.Holds());
}

}  // namespace
