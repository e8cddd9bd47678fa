// The command-line tool, run as a separate program on real files.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <fstream>
#include <thread>
#include <utility>

#include "crypt/AesCfb.h"
#include "crypt/ZcxFormat.h"
#include "crypt/ZcxTrailer.h"
#include "platform/kernel/FreedBlocks.h"
#include "platform/kernel/ProcessRun.h"
#include "platform/testing/Waits.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/crypt/ZcxToolRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockingChild.h"
#include "tests/support/ProcessGroups.h"
#include "tests/platform/FifoWatchdog.h"
#include "tests/support/AllocatorsInFront.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST_F(ZcxToolTest, EveryCombinationOfOptionsRoundTrips) {
  const Bytes plaintext = Pattern(5000);
  WriteFile(File("plain"), plaintext);
  for (int bits = 0; bits < 8; ++bits) {
    std::vector<std::string> options = {"--salt", kToolSalt};
    if (bits & 1) options.push_back("--use-salt");
    if (!(bits & 2)) options.push_back("--no-added-salt");
    if (!(bits & 4)) options.push_back("--no-hash");
    const std::string zcx = File("c" + std::to_string(bits) + ".zcx");
    const std::string back = File("p" + std::to_string(bits));
    const ZkProcessResult encrypted = Encrypt(File("plain"), zcx, options);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.standardError;
    EXPECT_EQ(encrypted.standardError, "");
    const Bytes file = ReadFile(zcx);
    ASSERT_EQ(file.size(), plaintext.size() + 40);
    EXPECT_EQ(file[file.size() - 5], bits);

    // The same bytes as the core over memory.
    ZcByteBuffer expected;
    ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(kToolPassword), ZcString(kToolSalt),
                               ZcxFlags::FromByte(static_cast<uint8_t>(bits)), expected),
              ZcxStatus::kDone);
    EXPECT_EQ(file, Bytes(expected.Data(), expected.Data() + expected.Size()));

    // Decrypting takes the flags from the file: the three options are ignored.
    const ZkProcessResult decrypted = Decrypt(zcx, back, {"--salt", kToolSalt, "--no-hash", "--no-added-salt"});
    ASSERT_EQ(decrypted.exitCode, 0) << decrypted.standardError;
    EXPECT_EQ(decrypted.standardError, "");
    EXPECT_EQ(ReadFile(back), plaintext);
    EXPECT_EQ(fs::status(zcx).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(ZcxToolTest, PasswordFileLessOneLineEndEqualsThePassword) {
  WriteFile(File("plain"), TextBytes("text"));
  WriteFile(File("pw-lf"), TextBytes(std::string(kToolPassword) + "\n"));
  WriteFile(File("pw-crlf"), TextBytes(std::string(kToolPassword) + "\r\n"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  for (const char* pw : {"pw-lf", "pw-crlf"}) {
    const std::string out = File(std::string("out-") + pw);
    EXPECT_EQ(Run({"decrypt", "--password-file", File(pw), File("a.zcx"), out}).exitCode, 0) << pw;
    EXPECT_EQ(ReadFile(out), TextBytes("text"));
  }
}

// The password and the salt given on the command line (--password P,
// --salt TEXT) are overwritten in it as soon as the tool has read them: for
// the rest of the run, another user reading the tool's command line
// (/proc/PID/cmdline, the process list) finds neither. The other words stay.
TEST_F(ZcxToolTest, APasswordAndASaltOnTheCommandLineAreGoneFromItOnceRead) {
  WriteFile(File("plain"), Pattern(size_t{16} << 20));
  // Looked at while its second write waits: the run has begun.
  ZcWriteGate gate(1);
  StartAs as;
  as.writeGate = &gate;
  const ToolRun run = Start(
      {"encrypt", "--password", kToolPassword, "--salt", kToolSalt, "--use-salt", File("plain"), File("a.zcx")}, as);
  ASSERT_NE(run.pid, 0);
  ASSERT_TRUE(gate.AwaitHeld()) << "the run ended before the look";
  const std::string line = ZcReadTestFile("/proc/" + std::to_string(run.pid) + "/cmdline");
  gate.Open();
  const int status = EndOf(run);
  EXPECT_EQ(line.find(kToolPassword), std::string::npos) << line;
  EXPECT_EQ(line.find("112233445566778899aabbccddeeff"), std::string::npos) << line;
  EXPECT_NE(line.find(std::string("--password\0", 11)), std::string::npos) << line;
  EXPECT_NE(line.find(std::string("--use-salt\0", 11) + File("plain")), std::string::npos) << line;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_EQ(Decrypt(File("a.zcx"), File("back"), {"--salt", kToolSalt}).exitCode, 0);
  EXPECT_TRUE(ReadFile(File("back")) == Pattern(size_t{16} << 20));
}

// --salt-file F gives the salt as --password-file gives the password, out
// of the command line: the text of a file, a pipe, or standard input ("-"),
// to its end, at most 4096 bytes, less one line end; at a terminal it asks
// "Salt: ". Nothing but its text differs from --salt TEXT.
TEST_F(ZcxToolTest, ASaltFileGivesTheSaltAsAPasswordFileGivesThePassword) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx"), {"--use-salt", "--salt", kToolSalt}).exitCode, 0);
  const std::string salt = kToolSalt;
  WriteFile(File("salt"), TextBytes(salt + "\n"));
  WriteFile(File("other-salt"), TextBytes("0x0011\n"));
  WriteFile(File("long-salt"), TextBytes(std::string(4097, '0')));
  struct Case {
    const char* name;
    const char* command;  // for bash: $0 the tool, $1 the salt file or text, $2 IN, $3 OUT, $4 the password
    std::string salt;
    int exitCode;
    std::string standardError;
  };
  const char* kFile = R"(exec "$0" decrypt --password "$4" --salt-file "$1" "$2" "$3")";
  const Case cases[] = {
      {"a file", kFile, File("salt"), 0, ""},
      {"a pipe", R"(exec "$0" decrypt --password "$4" --salt-file <(printf '%s\n' "$1") "$2" "$3")", salt, 0, ""},
      {"standard input", R"(printf '%s\r\n' "$1" | "$0" decrypt --password "$4" --salt-file - "$2" "$3")", salt, 0,
       ""},
      {"another salt", kFile, File("other-salt"), 1, "digest mismatch: wrong password, salt or data\n"},
      {"4097 bytes", kFile, File("long-salt"), 64, "salt too long: " + File("long-salt") + "\n"},
      {"no file", kFile, File("missing"), 4, "read error: " + File("missing") + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZkProcessResult result = ZkRunProcess(
        {"/bin/bash", "-c", c.command, m_Tool, c.salt, File("a.zcx"), File("out"), kToolPassword}, m_Folder.Path());
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(ReadFile(File("out")), c.exitCode == 0 ? TextBytes("text") : Bytes());
    fs::remove(File("out"));
  }
  // Typed at a terminal.
  TypedPassword typed(m_Tool,
                      {"decrypt", "--password", kToolPassword, "--salt-file", "-", File("a.zcx"), File("out")},
                      File("stderr"));
  ASSERT_GT(typed.Pid(), 0);
  EXPECT_EQ(typed.AwaitShown("Salt: "), "Salt: ");
  ASSERT_TRUE(typed.AwaitEcho(false));
  typed.Type(salt + "\n");
  const int status = typed.End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << ZcReadTestFile(File("stderr"));
  EXPECT_EQ(ReadFile(File("out")), TextBytes("text"));
}

// "--password-file -" reads the password from standard input, here a pipe:
// to its end, at most 4096 bytes, less one line end. A script can so hand
// the tool a password that no other user sees on its command line.
TEST_F(ZcxToolTest, APasswordFromStandardInputLessOneLineEnd) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const std::string password = kToolPassword;
  struct Case {
    const char* name;
    std::string input;
    int exitCode;
    std::string standardError;
  };
  const Case cases[] = {
      {"line end", password + "\n", 0, ""},
      {"CR LF", password + "\r\n", 0, ""},
      {"no line end", password, 0, ""},
      {"byte-order mark", "\xEF\xBB\xBF" + password + "\n", 0, ""},
      {"byte-order mark twice", "\xEF\xBB\xBF\xEF\xBB\xBF" + password, 1,
       "digest mismatch: wrong password, salt or data\n"},
      {"two line ends", password + "\n\n", 1, "digest mismatch: wrong password, salt or data\n"},
      {"empty", "", 64, "empty password\n"},
      {"4096 bytes, another password", std::string(4096, 'p'), 1, "digest mismatch: wrong password, salt or data\n"},
      {"4097 bytes", std::string(4097, 'p'), 64, "password too long: standard input\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = File("out");
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ZcChildStart start;
    start.argv = {m_Tool, "decrypt", "--password-file", "-", File("a.zcx"), out};
    start.streams[0] = input[0];
    start.streams[2] = ::open(File("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t tool = ZcStartChild(start);
    ::close(input[0]);
    ::close(start.streams[2]);
    ASSERT_NE(tool, 0);
    EXPECT_TRUE(ZcWriteToChild(input[1], c.input));
    EXPECT_EQ(ZcExitOf(tool), c.exitCode);
    EXPECT_EQ(ReadFile(File("stderr")), TextBytes(c.standardError));
    EXPECT_EQ(fs::exists(out), c.exitCode == 0);
    if (c.exitCode == 0) {
      EXPECT_EQ(ReadFile(out), TextBytes("text"));
    }
    fs::remove(out);
  }
  // --help tells why to prefer this way.
  const ZkProcessResult help = ZkRunProcess({m_Tool, "--help"}, m_Folder.Path());
  EXPECT_NE(help.standardOutput.find("other users of this computer can read it"), std::string::npos);
  EXPECT_NE(help.standardOutput.find("F is - for standard input"), std::string::npos);
  EXPECT_NE(help.standardOutput.find("byte-order mark"), std::string::npos);
}

// --password-file reads whatever it names to its end, at most 4096 bytes: a
// file, a pipe (a shell's "<(...)"), a device. A UTF-8 byte-order mark at
// its start is no part of the password.
TEST_F(ZcxToolTest, APasswordFileIsReadToItsEndWhateverItIs) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const std::string password = kToolPassword;
  WriteFile(File("pw"), TextBytes(password + "\n"));
  WriteFile(File("pw-bom"), TextBytes("\xEF\xBB\xBF" + password + "\r\n"));
  WriteFile(File("pw-long"), TextBytes(std::string(4097, 'p')));
  fs::create_directory(File("folder"));
  struct Case {
    const char* name;
    std::string file;  // empty: a pipe from the shell holding `piped`
    std::string piped;
    int exitCode;
    std::string standardError;  // "F" stands for the file's name
  };
  const Case cases[] = {
      {"a file", File("pw"), "", 0, ""},
      {"a file with a byte-order mark", File("pw-bom"), "", 0, ""},
      {"a pipe", "", password + "\n", 0, ""},
      {"a pipe with a byte-order mark", "", "\xEF\xBB\xBF" + password, 0, ""},
      {"a pipe of 4097 bytes", "", std::string(4097, 'p'), 64, "password too long: F\n"},
      {"a file of 4097 bytes", File("pw-long"), "", 64, "password too long: F\n"},
      {"an endless device", "/dev/zero", "", 64, "password too long: F\n"},
      {"a folder", File("folder"), "", 4, "read error: F: Is a directory\n"},
      {"no file", File("missing"), "", 4, "read error: F: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = File("out");
    ZkProcessResult result;
    std::string file = c.file;
    if (file.empty()) {
      // The shell names the pipe /dev/fd/N and hands it on to the tool.
      result = ZkRunProcess({"/bin/bash", "-c",
                             "exec \"$0\" decrypt --password-file <(printf '%s' \"$1\") \"$2\" \"$3\"", m_Tool,
                             c.piped, File("a.zcx"), out},
                            m_Folder.Path());
    } else {
      result = Run({"decrypt", "--password-file", file, File("a.zcx"), out});
    }
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    std::string expected = c.standardError;
    if (const size_t at = expected.find(": F"); at != std::string::npos) expected.replace(at + 2, 1, file);
    if (c.file.empty() && c.exitCode != 0) {
      EXPECT_EQ(result.standardError.rfind("password too long: /dev/fd/", 0), 0u) << result.standardError;
    } else {
      EXPECT_EQ(result.standardError, expected);
    }
    EXPECT_EQ(fs::exists(out), c.exitCode == 0);
    if (c.exitCode == 0) {
      EXPECT_EQ(ReadFile(out), TextBytes("text"));
    }
    fs::remove(out);
  }
}


// Typed at a terminal ("--password-file -"), the password is asked for as
// every password prompt asks: "Password: " shows on the terminal, what is
// typed does not, and Enter ends it, the terminal echoing again afterwards.
// A user who types it twice, as a confirmation prompt would ask, gets a
// file encrypted under it once, and the line typed ahead is dropped, not
// left for the shell to show and run. A stop signal during the read (Ctrl+C,
// a closed terminal, a program's SIGUSR1, a real-time signal, a fault
// signal that another process sent) ends the tool by that signal, with the
// terminal echoing again.
TEST_F(ZcxToolTest, APasswordTypedAtATerminalIsAskedForAndEndsWithItsLine) {
  WriteFile(File("plain"), TextBytes("text"));
  {
    TypedPassword typed(m_Tool, {"encrypt", "--password-file", "-", File("plain"), File("a.zcx")}, File("stderr"));
    ASSERT_GT(typed.Pid(), 0);
    const std::string prompt = typed.AwaitShown("Password: ");
    EXPECT_EQ(prompt, "Password: ");
    ASSERT_TRUE(typed.AwaitEcho(false)) << "the terminal echoes while the password is read";
    typed.Type(std::string(kToolPassword) + "\n" + kToolPassword + "\n");
    const int status = typed.End();
    ASSERT_NE(status, -1) << "Enter did not end the read";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(File("stderr")).size();
    EXPECT_EQ(typed.Shown().find(kToolPassword), std::string::npos);
    EXPECT_TRUE(typed.Echoes());
    EXPECT_FALSE(typed.InputWaiting()) << "the line typed ahead is left for the shell";
  }
  const std::vector<std::string> decrypt = {"decrypt", "--password-file", "-", File("a.zcx"), File("out")};
  ASSERT_EQ(Decrypt(File("a.zcx"), File("out")).exitCode, 0) << "not encrypted under the password once";
  EXPECT_EQ(ReadFile(File("out")), TextBytes("text"));
  for (const int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGUSR1, SIGRTMIN + 2, SIGABRT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(signal));
    fs::remove(File("out"));
    TypedPassword typed(m_Tool, decrypt, File("stderr"));
    ASSERT_GT(typed.Pid(), 0);
    ASSERT_TRUE(typed.AwaitEcho(false));
    typed.Type("half a pass");
    kill(typed.Pid(), signal);
    const int status = typed.End();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(typed.Echoes());
    EXPECT_FALSE(fs::exists(File("out")));
  }
}

// What was typed ahead past the password's line is dropped with the read
// also where the terminal's line editing holds no more of it (its 4 KB
// full) and the rest waits on its way there: the flush that ends the read
// drops that too, not only what the line editing holds, which the shell
// would otherwise read. The tool stands frozen while the keys are typed,
// so that both parts are where they are meant to be when it reads.
TEST_F(ZcxToolTest, LinesTypedAheadPastWhatTheLineEditingHoldsAreDroppedWithTheRead) {
  WriteFile(File("plain"), TextBytes("text"));
  TypedPassword typed(m_Tool, {"encrypt", "--password-file", "-", File("plain"), File("a.zcx")}, File("stderr"));
  ASSERT_GT(typed.Pid(), 0);
  typed.AwaitShown("Password: ");
  ASSERT_TRUE(typed.AwaitEcho(false));
  ASSERT_TRUE(ZcFreezeChild(typed.Pid()));
  const std::string line = std::string(60, 'x') + "\n";
  std::string held;  // 3,875 bytes, which the line editing takes whole
  for (int n = 0; n < 63; ++n) held += line;
  typed.Type(std::string(kToolPassword) + "\n" + held);
  ASSERT_TRUE(typed.AwaitTypedTaken());
  std::string past;  // 610 more, of which it has room for 220
  for (int n = 0; n < 10; ++n) past += line;
  typed.Type(past);
  ASSERT_TRUE(typed.AwaitTypedTaken());
  kill(typed.Pid(), SIGCONT);
  const int status = typed.End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << ReadFile(File("stderr")).size();
  EXPECT_FALSE(typed.InputWaiting()) << "what was typed ahead is left for the shell";
  ASSERT_EQ(Decrypt(File("a.zcx"), File("out")).exitCode, 0);
  EXPECT_EQ(ReadFile(File("out")), TextBytes("text"));
}

// A run the test holds frozen stays so when the test's process group is
// orphaned (the suite started as a job of a shell that exits), where the
// kernel sends SIGHUP and SIGCONT to a group with a stopped process: in
// the test's group the tool was continued and heard SIGHUP in the middle
// of a test that held it still, started plainly (a run the test reaches)
// or at a terminal.
TEST_F(ZcxToolTest, AFrozenRunStaysFrozenWhenTheTestsGroupIsOrphaned) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::function<pid_t()> frozen;  // 0 where it could not be frozen
  };
  // The job's own, kept until it ends.
  ToolRun run;
  std::unique_ptr<TypedPassword> typed;
  const Case cases[] = {
      {"started plainly, waiting for its password's writer",
       [&] {
         run = Start({"encrypt", "--password-file", File("fifo"), File("plain"), File("a.zcx")});
         return run.pid > 0 && ZcAwaitAsleep(run.pid) && ZcFreezeChild(run.pid) ? run.pid : 0;
       }},
      {"at a terminal, asking for its password",
       [&] {
         typed = std::make_unique<TypedPassword>(
             m_Tool, std::vector<std::string>{"encrypt", "--password-file", "-", File("plain"), File("a.zcx")},
             File("stderr"));
         return typed->Pid() > 0 && typed->AwaitEcho(false) && ZcFreezeChild(typed->Pid()) ? typed->Pid() : 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZcOrphaning orphaning = ZcStoppedThroughOrphaning(c.frozen);
    EXPECT_EQ(orphaning, ZcOrphaning::kStayedStopped) << ZcOrphaningName(orphaning);
  }
}

// Ctrl+Z while the password is typed (the tool the foreground job of its
// terminal, as a shell runs it), or SIGTTIN or SIGTTOU sent to it: while
// the tool is stopped the terminal echoes, as the shell needs it; continued
// (fg), the tool silences it again, says that the read starts afresh and
// asks again, and what was typed before the stop is no part of the
// password. The terminal itself drops the line being typed at Ctrl+Z; a
// signal sent leaves it.
TEST_F(ZcxToolTest, AStopWhileThePasswordIsTypedGivesTheTerminalBackAndTheReadStartsAfresh) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const std::vector<std::string> decrypt = {"decrypt", "--password-file", "-", File("a.zcx"), File("out")};
  struct Case {
    const char* name;
    int signal;
    const char* typed;  // the keys that stop it; none: the signal is sent
  };
  const Case cases[] = {
      {"Ctrl+Z", SIGTSTP, "\x1a"},
      {"SIGTTIN", SIGTTIN, nullptr},
      {"SIGTTOU", SIGTTOU, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("out"));
    TypedPassword typed(m_Tool, decrypt, File("stderr"), TypedPassword::kJob);
    ASSERT_GT(typed.Pid(), 0);
    ASSERT_TRUE(typed.AwaitEcho(false));
    // Frozen and thawed first, as a test's slicing of a run does: the stop
    // heard is still the job's own.
    ASSERT_TRUE(ZcFreezeChild(typed.Pid()));
    kill(typed.Pid(), SIGCONT);
    typed.Type("half a pass");
    ASSERT_TRUE(typed.AwaitTypedTaken());
    if (c.typed != nullptr) {
      typed.Type(c.typed);
    } else {
      kill(typed.Pid(), c.signal);
    }
    ASSERT_EQ(typed.AwaitStop(), c.signal);
    EXPECT_TRUE(typed.Echoes()) << "the terminal stays silent while the tool is stopped";
    kill(typed.Pid(), SIGCONT);
    const std::string shown = typed.AwaitShown("from its start.\r\nPassword: ");
    EXPECT_NE(shown.find("Stopped while reading: type it again, from its start.\r\nPassword: "), std::string::npos)
        << shown;
    EXPECT_FALSE(typed.Echoes());
    typed.Type(std::string(kToolPassword) + "\n");
    const int status = typed.End();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << " " << ReadFile(File("stderr")).size();
    EXPECT_TRUE(typed.Echoes());
    EXPECT_EQ(typed.Shown().find(kToolPassword), std::string::npos);
    EXPECT_EQ(ReadFile(File("out")), TextBytes("text"));
  }
}

// A job that reaches the terminal before its shell has made it the
// terminal's foreground job (a busy machine can run a job's first steps
// before its shell's next one): it asks for the password all the same,
// silences the terminal and decrypts, rather than stopping in the
// background for good.
TEST_F(ZcxToolTest, AJobAheadOfItsShellAsksForThePasswordAllTheSame) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  TypedPassword typed(m_Tool, {"decrypt", "--password-file", "-", File("a.zcx"), File("out")}, File("stderr"),
                      TypedPassword::kJobAheadOfItsShell);
  ASSERT_GT(typed.Pid(), 0);
  ASSERT_TRUE(typed.AwaitEcho(false)) << "the job stood still before it asked";
  typed.Type(std::string(kToolPassword) + "\n");
  const int status = typed.End();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(ReadFile(File("out")), TextBytes("text"));
}

// A FIFO named as the password file is the one FIFO the tool waits on: the
// user means to write the password into it, maybe only once the tool runs.
// A writer that comes late is waited for; one that comes and goes without a
// word leaves an empty password.
TEST_F(ZcxToolTest, APasswordFifoIsWaitedOnUntilItsWriterHasCome) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string written;
    int exitCode;
    std::string standardError;
  };
  const Case cases[] = {
      {"the password", std::string(kToolPassword) + "\n", 0, ""},
      {"nothing", "", 64, "empty password\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The writer comes once the tool waits for it: the tool sleeps, the
    // FIFO open for reading (a writer's open succeeds only then). A tool
    // that took the FIFO without a writer for an empty one would have
    // ended instead.
    std::thread writer([&] {
      const pid_t tool = ZcAwaitChildRunning(getpid(), m_Tool);
      ASSERT_GT(tool, 0) << "the tool did not start";
      int fd = -1;
      ZhWaitFor([&] {
        const std::string fields = ZhProcStatFields("/proc/" + std::to_string(tool) + "/stat");
        if (fields.empty() || fields[0] == 'Z') return true;
        return fields[0] == 'S' && (fd = ::open(File("fifo").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0;
      });
      ASSERT_GE(fd, 0) << "the tool never waited on the FIFO";
      EXPECT_EQ(::write(fd, c.written.data(), c.written.size()), static_cast<ssize_t>(c.written.size()));
      ::close(fd);
    });
    const ZkProcessResult result = Run({"decrypt", "--password-file", File("fifo"), File("a.zcx"), File("out")});
    writer.join();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.standardError;
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(fs::exists(File("out")), c.exitCode == 0);
    fs::remove(File("out"));
  }
}

// While the tool waits for a password file's writer (a FIFO before its
// writer came, or one whose writer came and has sent nothing yet), a signal
// that would end it cancels the run as it does at every later step: it
// says "cancelled" and exits 6, with nothing written; so does each of the
// stop signals (a person's, a program's, the system's, a real-time one)
// and a fault's signal that another process sent.
TEST_F(ZcxToolTest, ASignalWhileAPasswordFileIsAwaitedCancelsTheRun) {
  WriteFile(File("plain"), TextBytes("text"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const std::string fifo = File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const bool writerCame : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN + 2, SIGABRT,
                             SIGSEGV}) {
      SCOPED_TRACE(std::string(writerCame ? "its writer came, " : "no writer yet, ") + strsignal(signal));
      // Started with every signal's own action, whatever this test was
      // started with: a script's background job ignores SIGINT and SIGQUIT,
      // and the tool keeps a signal ignored from its start.
      const ToolRun run = Start({"decrypt", "--password-file", fifo, File("a.zcx"), File("out")});
      ASSERT_NE(run.pid, 0);
      // The tool has the FIFO open once it waits on it.
      EXPECT_TRUE(ZhWaitFor([&] { return ZcHasOpen(run.pid, fifo); })) << "the tool never waited on the FIFO";
      const int writer = writerCame ? ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
      EXPECT_EQ(writer >= 0, writerCame);
      kill(run.pid, signal);
      // A tool that the signal does not end is ended at the waits' limit,
      // and fails.
      EXPECT_EQ(ZcExitOf(run.pid), 6);
      if (writer >= 0) ::close(writer);
      EXPECT_EQ(ZcReadTestFile(run.standardError), "cancelled\n");
      fs::remove(run.standardError);
      ExpectFolderHolds({"plain", "a.zcx", "fifo"});
    }
  }
}

// A file name in a message shows its control characters (a line end, an
// escape sequence, C1's CSI), the characters that reorder or break its line
// (a right-to-left override that shows "txt.exe" as "exe.txt", an isolate, a
// mark, a line separator), the invisible format characters (a zero-width
// space, a byte-order mark, a word joiner, a soft hyphen), its bytes that
// are no UTF-8 and '\' escaped, so that it cannot forge a line, a name, or
// act on the terminal: each message stays one line, as the tool wrote it.
// Letters and punctuation stay as they are; the whole class is tried in the
// platform's test of the escaping.
TEST_F(ZcxToolTest, FileNamesInMessagesShowTheirControlCharactersEscaped) {
  const std::pair<std::string, std::string> names[] = {
      {"a\nfake: line \x1b[31mred\xc2\x9b \xff\\ \xc3\xa9\t.zcx",
       "a\\nfake: line \\x1b[31mred\\xc2\\x9b \\xff\\\\ \xc3\xa9\\t.zcx"},
      {"invoice\xe2\x80\xaetxt.exe", "invoice\\xe2\\x80\\xaetxt.exe"},
      // The rest of the class, each between letters, and a Hebrew word and a
      // hyphenation point left as they are.
      {"a\xe2\x80\xaa" "b\xe2\x80\xab" "c\xe2\x80\xac" "d\xe2\x80\xad" "e\xe2\x81\xa6" "f\xe2\x81\xa7"
       "g\xe2\x81\xa8" "h\xe2\x81\xa9" "i\xe2\x80\x8e" "j\xe2\x80\x8f" "k\xd8\x9c" "l\xe2\x80\xa8" "m\xe2\x80\xa9"
       "no \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\xa7",
       "a\\xe2\\x80\\xaa" "b\\xe2\\x80\\xab" "c\\xe2\\x80\\xac" "d\\xe2\\x80\\xad" "e\\xe2\\x81\\xa6"
       "f\\xe2\\x81\\xa7" "g\\xe2\\x81\\xa8" "h\\xe2\\x81\\xa9" "i\\xe2\\x80\\x8e" "j\\xe2\\x80\\x8f"
       "k\\xd8\\x9c" "l\\xe2\\x80\\xa8" "m\\xe2\\x80\\xa9" "no \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x80\xa7"},
      // The invisible format characters: a zero-width space, a byte-order
      // mark, a word joiner, a soft hyphen, the Mongolian vowel separator and
      // a function application, which show nothing where they stand.
      {"zero\xe2\x80\x8bwidth\xef\xbb\xbf" "bom\xe2\x81\xa0" "join\xc2\xad" "soft\xe1\xa0\x8e" "mvs\xe2\x81\xa1" "f",
       "zero\\xe2\\x80\\x8bwidth\\xef\\xbb\\xbf" "bom\\xe2\\x81\\xa0" "join\\xc2\\xad" "soft\\xe1\\xa0\\x8e"
       "mvs\\xe2\\x81\\xa1" "f"},
  };
  for (const auto& [raw, escaped] : names) {
    SCOPED_TRACE(escaped);
    const std::string name = File(raw);
    const std::string shown = File(escaped);
    const ZkProcessResult result = Run({"decrypt", "--password", kToolPassword, name, File("out")});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_EQ(result.standardError, "read error: " + shown + ": No such file or directory\n");
  }
  // A password file's name is shown by the same rule.
  const ZkProcessResult password =
      Run({"decrypt", "--password-file", File(names[1].first), File("missing"), File("out")});
  EXPECT_EQ(password.exitCode, 4);
  EXPECT_EQ(password.standardError, "read error: " + File(names[1].second) + ": No such file or directory\n");
}

TEST_F(ZcxToolTest, WrongPasswordOrDamageExitsOneAndWritesNothing) {
  WriteFile(File("plain"), Pattern(100));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const ZkProcessResult wrong = Run({"decrypt", "--password", "not it", File("a.zcx"), File("out")});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.standardError, "digest mismatch: wrong password, salt or data\n");
  Bytes damaged = ReadFile(File("a.zcx"));
  damaged[10] ^= 0x80;
  WriteFile(File("b.zcx"), damaged);
  EXPECT_EQ(Decrypt(File("b.zcx"), File("out")).exitCode, 1);
  ExpectFolderHolds({"plain", "a.zcx", "b.zcx"});
}

// A file without the trailer has no digest: one of the older bare form, or a
// damaged one (cut short, a bit of its tag flipped), which nothing tells
// apart. It is refused with exit code 5 unless --allow-unverified is given,
// and then decrypted with a warning.
TEST_F(ZcxToolTest, AFileWithoutADigestIsDecryptedOnlyWhenAllowed) {
  const Bytes plaintext = TextBytes("older file");
  Bytes bare(plaintext.size());
  AesCfbEncrypt(plaintext.data(), bare.data(), bare.size(), reinterpret_cast<const uint8_t*>(kToolPassword),
                static_cast<uint32_t>(std::strlen(kToolPassword)));
  WriteFile(File("plain"), Pattern(100));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const Bytes good = ReadFile(File("a.zcx"));
  Bytes flipped = good;
  flipped[good.size() - 4] ^= 0x02;  // the 'Z' of the tag
  const std::pair<const char*, Bytes> cases[] = {
      {"old", bare},
      {"cut-1.zcx", Bytes(good.begin(), good.end() - 1)},
      {"cut-41.zcx", Bytes(good.begin(), good.end() - 41)},
      {"flipped.zcx", flipped},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteFile(File(name), bytes);
    const ZkProcessResult refused = Decrypt(File(name), File("out"));
    EXPECT_EQ(refused.exitCode, 5);
    EXPECT_EQ(refused.standardError, "no digest: " + File(name) +
                                         " may be damaged, or made by an older version; --allow-unverified decrypts "
                                         "it anyway\n");
    EXPECT_FALSE(fs::exists(File("out")));
    const ZkProcessResult allowed = Decrypt(File(name), File("out"), {"--allow-unverified"});
    EXPECT_EQ(allowed.exitCode, 0);
    EXPECT_EQ(allowed.standardError, "unverified: " + File(name) + " holds no digest: the result could not be checked\n");
    EXPECT_EQ(ReadFile(File("out")).size(), bytes.size());
    if (bytes == bare) {
      EXPECT_EQ(ReadFile(File("out")), plaintext);
    }
    fs::remove(File("out"));
  }
}

TEST_F(ZcxToolTest, DamagedTooShortAndTooLargeExitTwo) {
  WriteFile(File("plain"), Pattern(10));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const Bytes file = ReadFile(File("a.zcx"));
  WriteFile(File("short.zcx"), Bytes(file.end() - 20, file.end()));  // ends in the tag, no room for the trailer
  WriteFile(File("empty"), Bytes());
  const ZkProcessResult shortRun = Decrypt(File("short.zcx"), File("out"));
  EXPECT_EQ(shortRun.exitCode, 2);
  EXPECT_EQ(std::count(shortRun.standardError.begin(), shortRun.standardError.end(), '\n'), 1);
  EXPECT_EQ(Decrypt(File("empty"), File("out")).exitCode, 2);
  EXPECT_EQ(Encrypt(File("empty"), File("out")).exitCode, 2);

  // Sparse files of the limits: refused before anything is read or allocated.
  std::ofstream(File("huge.zcx")).close();
  fs::resize_file(File("huge.zcx"), kZcxFileSizeLimit);
  EXPECT_EQ(Decrypt(File("huge.zcx"), File("out")).exitCode, 2);
  std::ofstream(File("huge")).close();
  fs::resize_file(File("huge"), kZcxPlaintextLimit);
  EXPECT_EQ(Encrypt(File("huge"), File("out")).exitCode, 2);
  ExpectFolderHolds({"plain", "a.zcx", "short.zcx", "empty", "huge.zcx", "huge"});
}

TEST_F(ZcxToolTest, SaltRequiredButNotGivenExitsThree) {
  WriteFile(File("plain"), Pattern(10));
  EXPECT_EQ(Encrypt(File("plain"), File("a.zcx"), {"--use-salt"}).exitCode, 3);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx"), {"--use-salt", "--salt", kToolSalt}).exitCode, 0);
  const ZkProcessResult missing = Decrypt(File("a.zcx"), File("out"));
  EXPECT_EQ(missing.exitCode, 3);
  EXPECT_EQ(Decrypt(File("a.zcx"), File("out"), {"--salt", "0x0011"}).exitCode, 1);  // another salt
  EXPECT_EQ(Decrypt(File("a.zcx"), File("out"), {"--salt", kToolSalt}).exitCode, 0);
  EXPECT_EQ(missing.standardError, "salt required: the flags of " + File("a.zcx") +
                                       " ask for a salt: give its text with --salt or --salt-file (if the file "
                                       "was made without one, it may be damaged)\n");

  // Made without a salt, its flags byte damaged to ask for one: nothing
  // tells this from a file made with a salt, so the message names both.
  ASSERT_EQ(Encrypt(File("plain"), File("b.zcx")).exitCode, 0);
  Bytes flipped = ReadFile(File("b.zcx"));
  flipped[flipped.size() - 5] ^= 0x01;
  WriteFile(File("flipped.zcx"), flipped);
  const ZkProcessResult damaged = Decrypt(File("flipped.zcx"), File("out2"));
  EXPECT_EQ(damaged.exitCode, 3);
  EXPECT_NE(damaged.standardError.find("it may be damaged"), std::string::npos) << damaged.standardError;
  EXPECT_EQ(Encrypt(File("plain"), File("c.zcx"), {"--use-salt"}).standardError,
            "salt required: give the salt text with --salt or --salt-file\n");
  EXPECT_FALSE(fs::exists(File("out2")));
}

TEST_F(ZcxToolTest, ReadAndWriteErrorsAndAnExistingOutputExitFour) {
  WriteFile(File("plain"), Pattern(10));
  WriteFile(File("taken"), TextBytes("keep me"));
  EXPECT_EQ(Encrypt(File("missing"), File("out")).exitCode, 4);
  EXPECT_EQ(Encrypt(File("plain"), File("no-folder/out")).exitCode, 4);
  const ZkProcessResult exists = Encrypt(File("plain"), File("taken"));
  EXPECT_EQ(exists.exitCode, 4);
  EXPECT_EQ(ReadFile(File("taken")), TextBytes("keep me"));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  EXPECT_EQ(Decrypt(File("a.zcx"), File("taken")).exitCode, 4);
  EXPECT_EQ(ReadFile(File("taken")), TextBytes("keep me"));
  EXPECT_EQ(Run({"decrypt", "--password-file", File("missing"), File("a.zcx"), File("out")}).exitCode, 4);
  ExpectFolderHolds({"plain", "taken", "a.zcx"});
}


// A failed write names the system's reason; an empty input is just empty.
// A write past the file-size limit (`ulimit -f`, here 128 KiB) fails as one
// on a full disk does, and is named so: the signal that the limit raises
// would otherwise kill the tool with what it wrote left on the disk, so the
// tool ignores it, whether or not its parent (a shell with `trap '' XFSZ`)
// did already. With its standard error a pipe whose reader has gone
// (`zcx-tool ... 2>&1 | head -c 0`), the message is lost, and the tool
// still clears what it wrote and ends with its exit code, where SIGPIPE
// would kill it.
TEST_F(ZcxToolTest, AWriteErrorNamesItsCauseAndAnEmptyInputIsNotDamaged) {
  WriteFile(File("plain"), Pattern(256 * 1024));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  enum class Started { kByAShellIgnoringTheSignal, kPlain, kWithAClosedPipeForErrors };
  for (const char* command : {"encrypt", "decrypt"}) {
    for (const Started started :
         {Started::kByAShellIgnoringTheSignal, Started::kPlain, Started::kWithAClosedPipeForErrors}) {
      SCOPED_TRACE(testing::Message() << command << ", started " << static_cast<int>(started));
      const std::string in = File(std::string(command) == "encrypt" ? "plain" : "a.zcx");
      const std::string out = File("out");
      int exitCode = -1;
      std::string said;
      if (started == Started::kByAShellIgnoringTheSignal) {
        const ZkProcessResult run =
            ZkRunProcess({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 128; exec \"$0\" \"$@\"", m_Tool, command,
                          "--password", kToolPassword, in, out},
                         m_Folder.Path());
        exitCode = run.exitCode;
        said = run.standardError;
      } else {
        int errorPipe[2] = {-1, -1};
        if (started == Started::kWithAClosedPipeForErrors) {
          ASSERT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);
          close(errorPipe[0]);
        }
        StartAs as;
        as.fileSizeLimit = 128 * 1024;
        as.standardError = errorPipe[1];
        const ToolRun run = Start({command, "--password", kToolPassword, in, out}, as);
        if (errorPipe[1] >= 0) close(errorPipe[1]);
        const int status = EndOf(run);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        exitCode = WEXITSTATUS(status);
        said = ZcReadTestFile(run.standardError);
        fs::remove(run.standardError);
      }
      EXPECT_EQ(exitCode, 4);
      if (started != Started::kWithAClosedPipeForErrors) {
        EXPECT_EQ(said, "write error: " + out + ": File too large\n");
      }
      ExpectFolderHolds({"plain", "a.zcx"});
    }
  }

  WriteFile(File("empty.bin"), Bytes());
  for (const char* command : {"encrypt", "decrypt"}) {
    const ZkProcessResult empty = Run({command, "--password", kToolPassword, File("empty.bin"), File("out")});
    EXPECT_EQ(empty.exitCode, 2) << command;
    EXPECT_EQ(empty.standardError, File("empty.bin") + " is empty\n") << command;
  }
  ExpectFolderHolds({"plain", "a.zcx", "empty.bin"});
}

// OUT is done once its folder holds its name on the disk: a flush of the
// folder that fails (a failing disk's EIO) is a write error, exit code 4
// with its reason, and no OUT is left: its name is taken back and what it
// held cleared, as after any failed write.
TEST_F(ZcxToolTest, AFailedFlushOfTheOutputsFolderIsAWriteError) {
  WriteFile(File("plain"), Pattern(64 * 1024));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  for (const char* command : {"encrypt", "decrypt"}) {
    SCOPED_TRACE(command);
    const std::string in = File(std::string(command) == "encrypt" ? "plain" : "a.zcx");
    ZcWriteGate disk(std::numeric_limits<long long>::max(), ZcGated::Writes(), EIO);
    StartAs as;
    as.writeGate = &disk;
    const ToolRun run = Start({command, "--password", kToolPassword, in, File("out")}, as);
    const int status = EndOf(run);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_EQ(ZcReadTestFile(run.standardError), "write error: " + File("out") + ": Input/output error\n");
    EXPECT_GE(disk.FlushesRefused(), 1);
    fs::remove(run.standardError);
    ExpectFolderHolds({"plain", "a.zcx"});
  }
}

// A FIFO named as the input is refused at once: the tool never waits for a
// writer there.
TEST_F(ZcxToolTest, FifoInputsAreRefusedWithoutWaiting) {
  WriteFile(File("plain"), Pattern(10));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> cases = {
      {"encrypt", "--password", kToolPassword, File("fifo"), File("out")},
      {"decrypt", "--password", kToolPassword, File("fifo"), File("out")},
  };
  for (const auto& args : cases) {
    FifoWatchdog watchdog(File("fifo"));
    const ZkProcessResult result = Run(args);
    EXPECT_FALSE(watchdog.Finish()) << testing::PrintToString(args) << " waited for a writer";
    EXPECT_EQ(result.exitCode, 4) << testing::PrintToString(args);
    EXPECT_EQ(result.standardError, "read error: " + File("fifo") + ": Not a regular file\n");
  }
  ExpectFolderHolds({"plain", "a.zcx", "fifo"});
}

// A read error names its cause, as a write error does: what the input is
// (nothing, a folder, a device) or that it changed while it was read. An
// input that cannot be opened is said before an output name that is taken,
// as the window says a folder named to read before it looks at the output's
// name.
TEST_F(ZcxToolTest, AReadErrorNamesItsCause) {
  WriteFile(File("plain"), Pattern(10));
  WriteFile(File("taken"), TextBytes("keep me"));
  fs::create_directory(File("folder"));
  struct Case {
    std::string in;
    const char* cause;
    bool opened = false;  // found once the input is read
  };
  const Case cases[] = {
      {File("missing"), "No such file or directory"},
      {File("folder"), "Is a directory"},
      {"/dev/zero", "Not a regular file"},
      // The kernel gives this file the size of a page and fills far less of
      // it: the file ends before its size, as one cut short while read.
      {"/sys/devices/system/cpu/online", "The file changed while it was read", true},
  };
  for (const char* command : {"encrypt", "decrypt"}) {
    for (const Case& c : cases) {
      for (const char* out : {"out", "taken"}) {
        if (c.opened && std::string(out) == "taken") continue;
        SCOPED_TRACE(std::string(command) + " " + c.in + " " + out);
        const ZkProcessResult result = Run({command, "--password", kToolPassword, c.in, File(out)});
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.standardError, "read error: " + c.in + ": " + c.cause + "\n");
      }
    }
  }
  EXPECT_EQ(ReadFile(File("taken")), TextBytes("keep me"));
  ExpectFolderHolds({"plain", "taken", "folder"});
}

TEST_F(ZcxToolTest, HelpPrintsTheUsageWithTheExitCodes) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                               std::vector<std::string>{"encrypt", "--password", "p", "--help"},
                                               std::vector<std::string>{"scramble", "--help"}}) {
    std::vector<std::string> argv = args;
    argv.insert(argv.begin(), m_Tool);
    const ZkProcessResult result = ZkRunProcess(argv, m_Folder.Path());
    EXPECT_EQ(result.exitCode, 0) << testing::PrintToString(args);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput.rfind("usage: zcx-tool encrypt|decrypt", 0), 0u) << result.standardOutput;
    for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  4 ", "\n  5 ", "\n  6 ", "\n  64 "}) {
      EXPECT_NE(result.standardOutput.find(code), std::string::npos) << code;
    }
  }
  // As the value of an option it is that value.
  WriteFile(File("plain"), Pattern(10));
  EXPECT_EQ(Run({"encrypt", "--password", "--help", File("plain"), File("a.zcx")}).exitCode, 0);
  EXPECT_EQ(Run({"decrypt", "--password", "--help", File("a.zcx"), File("back")}).exitCode, 0);
  EXPECT_EQ(ReadFile(File("back")), Pattern(10));
}

// --workers sets the threads deciphering side by side; any count gives the
// same bytes, and a value that is no count from 0 to 64 is refused by name
// before anything is read or written.
TEST_F(ZcxToolTest, WorkersOptionTakesACountAndRefusesAnythingElse) {
  const Bytes plaintext = Pattern((size_t{1} << 19) + 5);  // three chunks of the engine
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx"), {"--workers", "8"}).exitCode, 0);
  ASSERT_EQ(Encrypt(File("plain"), File("b.zcx")).exitCode, 0);
  EXPECT_EQ(ReadFile(File("a.zcx")), ReadFile(File("b.zcx")));
  for (const char* workers : {"0", "1", "8", "64", "007"}) {
    SCOPED_TRACE(workers);
    const ZkProcessResult result = Decrypt(File("a.zcx"), File("back"), {"--workers", workers});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadFile(File("back")), plaintext);
    fs::remove(File("back"));
  }
  for (const char* workers : {"", "-1", "+2", "x", "1.5", "2x", "65", "1000", "99999999999999999999999"}) {
    SCOPED_TRACE(workers);
    const ZkProcessResult result = Decrypt(File("a.zcx"), File("back"), {"--workers", workers});
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.standardError, "bad --workers: " + std::string(workers) + " (a whole number from 0 to 64)\n");
  }
  ExpectFolderHolds({"plain", "a.zcx", "b.zcx"});
}

TEST_F(ZcxToolTest, BadArgumentsAndEmptyPasswordsExitSixtyFour) {
  WriteFile(File("plain"), Pattern(10));
  WriteFile(File("empty-pw"), TextBytes("\n"));
  const std::string in = File("plain");
  const std::string out = File("out");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"encrypt"},
      {"scramble", "--password", "p", in, out},
      {"encrypt", in, out},                                                    // no password
      {"encrypt", "--password", "p", "--password-file", in, in, out},         // both
      {"encrypt", "--password", "p", "--password", "q", in, out},
      {"encrypt", "--password", "p", in},                                      // one path
      {"encrypt", "--password", "p", in, out, "third"},
      {"encrypt", "--password", "p", "--frobnicate", in, out},
      {"encrypt", "--password", "p", in, out, "--salt"},                       // no value
      {"decrypt", "--password", "p", in, out, "--workers"},
      {"encrypt", "--password", "", in, out},
      {"encrypt", "--password-file", File("empty-pw"), in, out},
      {"decrypt", "--password", "", in, out},
      {"decrypt", "--password", "p", "--salt", "00", "--salt-file", in, in, out},  // both
      {"decrypt", "--password", "p", "--salt-file", in, "--salt-file", in, in, out},
      {"decrypt", "--password-file", "-", "--salt-file", "-", in, out},  // one standard input
  };
  for (const auto& args : cases) {
    const ZkProcessResult result = Run(args);
    EXPECT_EQ(result.exitCode, 64) << testing::PrintToString(args);
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1);
  }
  ExpectFolderHolds({"plain", "empty-pw"});
}

#if !defined(__SANITIZE_ADDRESS__)
// `plain` (in the file "plain") encrypted by the tool behind `allocator`
// and decrypted back, each run ending with exit code 0 and saying `said`
// on standard error.
void EncryptAndDecryptBehind(const ZcAllocatorInFront& allocator, const std::string& tool, const ZcTempFolder& folder,
                             const Bytes& plain, const std::string& said) {
  SCOPED_TRACE(allocator.name);
  fs::remove(folder.File("a.zcx"));
  fs::remove(folder.File("back"));
  for (const char* command : {"encrypt", "decrypt"}) {
    const bool encrypt = std::strcmp(command, "encrypt") == 0;
    const ZkProcessResult run = ZkRunProcess(
        ZcBehind(allocator, {tool, command, "--password", kToolPassword, folder.File(encrypt ? "plain" : "a.zcx"),
                             folder.File(encrypt ? "a.zcx" : "back")}),
        folder.Path());
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(ZcPreloadRefused(run.standardError)) << command << ": " << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << command << ": " << run.standardError;
    EXPECT_EQ(run.standardError, said) << command;
  }
  EXPECT_EQ(ReadFile(folder.File("back")), plain);
}

// An allocator preloaded in front of the C library's serves the tool as the C
// library's does (the sanitizers' allocator takes the place of both in that
// build): it encrypts a file of several chunks on its workers and decrypts it
// back, each block the tool frees, cleared, going back to the allocator that
// gave it. (Were its blocks handed to the C library's plain free, every run
// under the C library's own debugging allocator with its heap checks would
// die of a segmentation fault.)
TEST_F(ZcxToolTest, AnAllocatorPreloadedInFrontOfTheCLibraryServesTheTool) {
  const Bytes plain = Pattern(size_t{3} << 20);
  WriteFile(File("plain"), plain);
  for (const ZcAllocatorInFront& allocator : ZcAllocatorsInFront()) {
    EncryptAndDecryptBehind(allocator, m_Tool, m_Folder, plain, "");
  }
}

// Behind an allocator whose blocks' sizes are not known (a heap profiler's
// wrapper of malloc and free alone; the set the C library's manual calls
// enough, without malloc_usable_size; one whose malloc_usable_size says 0),
// nothing freed is cleared: the tool says so on standard error, once, as it
// starts, and encrypts and decrypts. (Were a block's size asked of the C
// library's malloc_usable_size behind the set without one, the tool would die
// before main, that allocator's header read as the C library's; were the one
// that says 0 taken at its word, nothing would be cleared, and nothing said.)
TEST_F(ZcxToolTest, BehindAnAllocatorOfUnknownSizesTheToolSaysFreedMemoryIsNotCleared) {
  const Bytes plain = Pattern(5000);
  WriteFile(File("plain"), plain);
  for (const ZcAllocatorInFront& allocator : ZcAllocatorsOfUnknownSizes()) {
    EncryptAndDecryptBehind(allocator, m_Tool, m_Folder, plain,
                            std::string("zcx-tool: ") + kZkFreedMemoryNotCleared + "\n");
  }
}
#endif

}  // namespace
