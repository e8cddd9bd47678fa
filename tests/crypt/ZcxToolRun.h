#pragma once
// The command-line tool run by the tests as a separate program on real
// files: the fixture of its tests, a run the test can reach while it lasts,
// and the tool at a terminal, where a user types the password.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/ProcessRun.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriteGate.h"

constexpr const char* kToolPassword = "tool password 1";
constexpr const char* kToolSalt = "0x00112233445566778899aabbccddeeff";

void WriteFile(const std::string& path, const Bytes& bytes);

// In one read: a stream iterator takes seconds over a file of 64 MiB in the
// sanitizers' build.
Bytes ReadFile(const std::string& path);

// A run of the tool that the test can reach while it lasts: ended with the
// test where the test ends before it waited for it (ZcChildOwned).
struct ToolRun {
  pid_t pid = 0;
  std::string standardError;  // the file its standard error goes to
  std::shared_ptr<ZcChildOwned> owned;
};

// The exit status of the run once it has ended.
int EndOf(const ToolRun& run);

// Fills the pipe that `writeEnd` writes to: a process that writes to it
// next waits until the test reads or closes the other end.
void FillPipe(int writeEnd);

// How the tool is started besides its arguments: signals that reach it
// before it runs (`early`), signals it is started ignoring (as nohup starts
// it), its file-size limit, a descriptor its standard error goes to (-1:
// the file "stderr" of the test's folder), and a gate that holds its
// writes past a point (ZcChildStart::writeGate), so that its run stands in
// its middle for the test's look and signals, however long a busy machine
// holds the test back; whether its file systems have unnamed files
// (ZcChildStart::noUnnamedFiles: a FAT stick's have none), and "NAME=value"
// entries of its environment in place of the test's (another settings
// folder).
struct StartAs {
  std::vector<int> early;
  std::vector<int> ignored;
  rlim_t fileSizeLimit = RLIM_INFINITY;
  int standardError = -1;
  ZcWriteGate* writeGate = nullptr;
  bool noUnnamedFiles = false;
  std::vector<std::string> environment;
};

class ZcxToolTest : public testing::Test {
 protected:
  void SetUp() override;

  std::string File(const std::string& name) const { return m_Folder.File(name); }

  ZkProcessResult Run(std::vector<std::string> args) const;
  ZkProcessResult Encrypt(const std::string& in, const std::string& out, std::vector<std::string> options = {}) const;
  ZkProcessResult Decrypt(const std::string& in, const std::string& out, std::vector<std::string> options = {}) const;

  // Starts the tool with `args`. Signals sent before the run begins must be
  // waiting when the tool starts to watch for them, which it does once it
  // has its password: they are blocked in it from its start, and its
  // password comes on its standard input ("--password-file -" in `args`),
  // written only after them.
  ToolRun Start(const std::vector<std::string>& args, const StartAs& as = {}) const;

  // The folder holds exactly these names (no temporary file left behind).
  void ExpectFolderHolds(std::vector<std::string> names) const;

  ZcTempFolder m_Folder;
  std::string m_Tool;
};

// A terminal on the tool's standard input, as a user typing the password
// sees it: the tool started with its standard input on the terminal's
// device and its standard error in a file. As a job (kJob), the tool runs
// as a shell runs it in a terminal: the foreground process group of a
// session whose controlling terminal this is, with its parent, standing in
// for the shell, in the same session, so that Ctrl+Z typed stops it (the
// system stops no process group without a parent in its session: an
// orphaned one). That parent tells the test of each stop and ends as the
// tool ended. A job's writes past a point can be held (`writeGate`, as
// ZcChildStart's).
class TypedPassword {
 public:
  // kJobAheadOfItsShell: a job whose shell has not yet handed it the
  // terminal when it first touches it (its parent here never does), as a
  // busy machine can run a job's first steps before its shell's next one.
  enum Start { kPlain, kJob, kJobAheadOfItsShell };

  TypedPassword(const std::string& tool, const std::vector<std::string>& args, const std::string& standardError,
                Start start = kPlain, ZcWriteGate* writeGate = nullptr);
  ~TypedPassword();
  TypedPassword(const TypedPassword&) = delete;
  TypedPassword& operator=(const TypedPassword&) = delete;

  pid_t Pid() const { return m_Pid; }
  // Whether the terminal echoes what is typed.
  bool Echoes() const;
  // Waits up to 30 s for the terminal to echo (or not).
  bool AwaitEcho(bool echoes) const;
  void Type(const std::string& keys) const;
  // Waits for the terminal to have taken in all that was typed so far
  // (ZhWaitFor). Keys typed reach the terminal's line editing through a
  // worker of the system, a while later on a busy machine, and a flush of
  // the terminal (the tool's, as it starts a read afresh) drops only what
  // it has taken in: a test that types and then stops the tool waits for
  // this between. False where the terminal did not take them.
  bool AwaitTypedTaken() const;
  // As a job: the signal that stopped the tool next, or 0 when it did not
  // stop within 30 s.
  int AwaitStop() const;
  // As a job: ends its parent, the session's leader, as a closed
  // terminal's shell ends, and the system sends SIGHUP to the tool's
  // process group as the session ends. The tool, orphaned, becomes a child
  // of this process (which takes the orphans under it in until End), and
  // End waits for it.
  void EndTheSession();
  // The run's wait status once it ends, or -1 when it has not within 30 s.
  int End();
  // What the terminal showed since the last look.
  std::string Shown() const;
  // Whether a line typed at the terminal waits there, unread.
  bool InputWaiting() const;
  // Waits up to 30 s for the terminal to show `text`; what it showed.
  std::string AwaitShown(const std::string& text) const;

 private:
  void StartAsJob(const std::string& device, const std::string& standardError, std::vector<char*>& argv,
                  bool handsOver, ZcWriteGate* writeGate);

  // Reads what the terminal showed into m_Held, and what it reported of its
  // output into m_Reported.
  void Collect() const;

  // Shown but not yet looked at (Shown), and what the terminal reported of
  // its output since AwaitTypedTaken began (packet mode: TIOCPKT_STOP,
  // TIOCPKT_START among them).
  mutable std::string m_Held;
  mutable int m_Reported = 0;
  int m_Master = -1;
  int m_Terminal = -1;
  int m_Stops = -1;    // as a job: the signal of each stop
  pid_t m_Pid = 0;     // the tool
  pid_t m_Waited = 0;  // the tool, or as a job its parent until the session ends
  bool m_Ended = false;
  bool m_TakesOrphans = false;
};
