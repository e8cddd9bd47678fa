// The program as a whole, started as a process of its own without a display
// and with its home folder in a temporary folder: a termination signal (a
// desktop logout, Ctrl+C, a closed terminal, Ctrl+\ in a terminal) reaches
// it as a close request of its frame, so it ends in order, writing its
// preferences file, with exit code 0; one under way, a decryption is
// cancelled first. A display
// that is named but cannot be opened is reported before it runs without
// windows; "--help" prints the usage and starts nothing. Settings that cannot
// be written are told on standard error and fail the run; a settings file
// that cannot be read is kept beside and told. Idle without a display, it
// leaves the processor alone.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CMainApp.h"
#include "platform/kernel/FreedBlocks.h"
#include "platform/testing/Waits.h"
#include "tests/program/EncryptedFixture.h"
#include "tests/support/AllocatorsInFront.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockingChild.h"
#include "tests/support/StopRequests.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WriteGate.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The environment of this process without the variables named.
std::vector<std::string> EnvironmentWithout(std::initializer_list<std::string> names) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    bool dropped = false;
    for (const std::string& name : names) dropped = dropped || text.rfind(name + "=", 0) == 0;
    if (!dropped) result.push_back(text);
  }
  return result;
}

// Starts the program with `words` after its name and the given environment,
// its standard output and error going to `output`; 0 when it cannot start.
pid_t StartProgram(const std::vector<std::string>& words, const std::vector<std::string>& environment,
                   const std::string& output) {
  const std::string program = ZC_PROGRAM_PATH;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The signals it is to hear get their default action, even where this
  // test was started with them ignored (a script's background job ignores
  // SIGINT and SIGQUIT), which the program would keep.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

// Waits until the program listens for the signal. Fails at once, naming how
// it ended, where it ended first (left unreaped, for ZcExitOf): else a
// program that died at its start would be waited for the waits' whole limit;
// and where it stood still without listening (ZhWaitFor).
testing::AssertionResult WaitUntilListening(pid_t pid, int signal) {
  bool ended = false;
  const bool seen = ZhWaitFor([&] { return ZcSignalCaught(pid, signal) || (ended = ZcChildEnded(pid)); },
                              std::chrono::milliseconds(5));
  if (seen && !ended) return testing::AssertionSuccess();
  if (!seen) return testing::AssertionFailure() << "the program never listened for signal " << signal;
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
  return testing::AssertionFailure() << "the program ended before it listened for signal " << signal << ": "
                                     << (info.si_code == CLD_EXITED ? "exit code " : "signal ") << info.si_status;
}

// Once the program listens for the signal, a request is never lost: one
// that comes before the frame exists waits for it. Returns the exit code.
int EndWithSignal(pid_t pid, int signal) {
  if (const testing::AssertionResult listening = WaitUntilListening(pid, signal); !listening) {
    ADD_FAILURE() << listening.message();
    return ZcExitOf(pid, [] { return false; });
  }
  kill(pid, signal);
  return ZcExitOf(pid);
}

// The processor time the process has used so far, user and system (the
// 14th and 15th fields of /proc/<pid>/stat), in seconds; none once it has
// ended.
double ProcessorSeconds(pid_t pid) {
  std::istringstream fields(ZhProcStatFields("/proc/" + std::to_string(pid) + "/stat"));
  std::string field;
  double ticks = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string PrefsFileIn(const ZcTestHome& home) {
  return ZcReadTestFile(home.Path() + "/.config/Pellory/PellorySafePrefs.zst");
}

// An X display number that no server on this machine has taken.
std::string FreeDisplayName() {
  for (int number = 99; number < 999; ++number) {
    const std::string n = std::to_string(number);
    if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 && access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
      return ":" + n;
  }
  return ":999";
}

class ProgramRunTest : public testing::TestWithParam<int> {
 protected:
  ZcTestHome home;
};

TEST_P(ProgramRunTest, ATerminationSignalClosesTheFrameAndTheProgramSavesItsPreferences) {
  const std::string output = home.Path() + "/output.txt";
  const pid_t pid = StartProgram({"--headless"}, EnvironmentWithout({}), output);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(EndWithSignal(pid, GetParam()), 0) << ZcReadTestFile(output);

  const std::string prefs = PrefsFileIn(home);
  EXPECT_EQ(prefs.substr(0, 4), "ZSTT") << ZcReadTestFile(output);
  EXPECT_NE(prefs.find("ZcPrefs"), std::string::npos);
}

// A logout, Ctrl+C, a closed terminal (or a dropped SSH connection), Ctrl+\ in a terminal.
INSTANTIATE_TEST_SUITE_P(Signals, ProgramRunTest, testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) {
                           switch (info.param) {
                             case SIGTERM: return std::string("Term");
                             case SIGINT: return std::string("Interrupt");
                             case SIGHUP: return std::string("Hangup");
                             default: return std::string("Quit");
                           }
                         });

// "Decrypt file" under way in the program, run whole by ui-script, and
// ended from outside: a signal (a closed terminal's SIGHUP; SIGXCPU, which
// the system sends past the soft processor-time limit; SIGABRT, which
// systemd sends past a stop timeout) cancels it as SIGTERM does, and the
// run ends in order; SIGTERM cancels it still once the decrypted file is
// all written, while it is flushed before it is named (once it is being
// named, it is too late: the decryption completes and says so); started
// ignoring SIGHUP (nohup),
// the program stays deaf to it; a second signal, even a key's taken well
// after the first (a person's Ctrl+C again, which ends zcx-tool at once),
// asks to end the run again, as the first did; under a file-size limit smaller than the
// plaintext the write fails as on a full disk and says so, where the
// limit's signal would kill it. SIGPIPE, which comes with a write to a pipe
// without a reader, is ignored: such a write fails instead. Where the
// decryption does not complete,
// nothing is left at its target (the plaintext written before is cleared
// on the way, as for any failed write), and the settings are saved at the
// exit: they hold the file names of the run.
TEST(ProgramDecryptionEnd, ASignalOrTheFileSizeLimitEndsTheDecryptionInOrder) {
  ZcTestHome home;
  ZcTempFolder files;
  ZcTempFolder run;
  const std::string password = "Tr0ub4dor&3-Horse!";
  const std::string target = files.File("secret.bin");
  const std::string source = target + ".zcx";
  constexpr size_t kPlainBytes = size_t{32} << 20;
  ASSERT_TRUE(MakeEncryptedFile(target, kPlainBytes, password));
  const std::string commands = "send UTpw string \"" + password + "\"\n"
                               "send FilA string \"" + target + "\"\n"
                               "send FilB string \"" + source + "\"\n"
                               "send UTdc\n";
  struct Case {
    const char* name;
    int signal;             // sent once the plaintext is being written (0: none)
    int again;              // sent next, taken well after it (0: none)
    std::vector<int> ignored;
    rlim_t fileSizeLimit;
    std::string told;       // what a message of the run says
    bool completes;
    // The call the signal comes in, held once the plaintext is written
    // (__NR_fsync: the decrypted file's flush; __NR_linkat: its naming), or
    // 0: a write of the plaintext.
    long heldCall;
  };
  const Case cases[] = {
      {"SIGHUP", SIGHUP, 0, {}, RLIM_INFINITY, "\nalert: Cancelled |", false, 0},
      {"SIGXCPU", SIGXCPU, 0, {}, RLIM_INFINITY, "\nalert: Cancelled |", false, 0},
      {"SIGABRT from another process", SIGABRT, 0, {}, RLIM_INFINITY, "\nalert: Cancelled |", false, 0},
      {"SIGINT, and SIGINT again taken well after", SIGINT, SIGINT, {}, RLIM_INFINITY, "\nalert: Cancelled |",
       false, 0},
      {"SIGTERM as the decrypted file is flushed", SIGTERM, 0, {}, RLIM_INFINITY, "\nalert: Cancelled |", false,
       __NR_fsync},
      {"SIGTERM as the decrypted file is named: too late", SIGTERM, 0, {}, RLIM_INFINITY,
       "\nok: Decryption complete |", true, __NR_linkat},
      {"SIGHUP ignored from the start", SIGHUP, 0, {SIGHUP}, RLIM_INFINITY, "\nok: Decryption complete |", true, 0},
      {"a file-size limit of 4 MiB", 0, 0, {}, rlim_t{4} << 20, "File too large. | " + target + "\n", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home.Path() + "/.config");
    // A target a failed case left would fail every case after it for that.
    fs::remove(target);
    const std::string output = run.File("output.txt");
    int input[2] = {-1, -1};
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const int lines = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errors = open(run.File("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The signal comes once the decrypted file is made (the report's step
    // 4) and a few MiB of it written, while its next write waits in the
    // gate: the whole plaintext takes a fraction of a second, which a busy
    // machine may let pass between a look and a signal. Or once it is all
    // written, while the first flush (or naming) after its bytes waits
    // there.
    ZcWriteGate gate(c.heldCall != 0 ? 0 : 4 << 20,
                     c.heldCall != 0 ? ZcGated::Calls(c.heldCall, kPlainBytes) : ZcGated::Writes());
    ZcChildStart start;
    start.argv = {UI_SCRIPT_PATH};
    start.streams[0] = input[0];
    start.streams[1] = lines;
    start.streams[2] = errors;
    start.ignored = c.ignored;
    start.fileSizeLimit = c.fileSizeLimit;
    if (c.signal != 0) start.writeGate = &gate;
    const pid_t pid = ZcStartChild(start);
    const ZcChildOwned owned(pid);
    close(input[0]);
    close(lines);
    close(errors);
    EXPECT_TRUE(ZcWriteToChild(input[1], commands));
    ASSERT_NE(pid, 0);
    if (c.signal != 0) {
      ASSERT_EQ(gate.Failure(), "");
      ASSERT_TRUE(ZhWaitFor([&] {
        return gate.Holds() && ZcReadTestFile(output).find("PROGRESS: Decryption 4/8") != std::string::npos;
      })) << "the run ended before the signal: "
          << ZcReadTestFile(output);
      EXPECT_TRUE(ZcSignalIgnored(pid, SIGPIPE));
      kill(pid, c.signal);
      if (c.again != 0) {
        // The next once the first was taken, the program standing still
        // from then until well after, as a busy machine may hold it.
        ASSERT_TRUE(ZcRunChildUntil(pid, [&] { return !ZcSignalPending(pid, c.signal); }))
            << "the program ended before the second signal: " << ZcReadTestFile(output);
        const auto taken = std::chrono::steady_clock::now();
        kill(pid, c.again);
        ZcWaitUntilWellAfter(taken);
        kill(pid, SIGCONT);
      }
      // Let go before it was taken, the flush could end before the run
      // heard of it; the thread that takes it may be the one held, whose
      // call, made again, waits anew.
      if (c.heldCall != 0) {
        EXPECT_TRUE(ZhWaitFor([&] { return !ZcSignalPending(pid, c.signal) && gate.Holds(); }));
      }
      gate.Open();
    }
    EXPECT_EQ(ZcExitOf(pid), 0) << ZcReadTestFile(output);
    const std::string said = ZcReadTestFile(output);
    EXPECT_NE(said.find(c.told), std::string::npos) << said;
    EXPECT_NE(said.find("\nexit 0\n"), std::string::npos) << said;
    if (c.completes) {
      EXPECT_EQ(fs::file_size(target), kPlainBytes);
      fs::remove(target);
    }
    EXPECT_EQ(ZcFolderNames(files.Path()), std::vector<std::string>{"secret.bin.zcx"});
    EXPECT_NE(PrefsFileIn(home).find(source), std::string::npos) << "the settings were not saved at the exit";
  }
}

class ProgramStartTest : public testing::Test {
 protected:
  ZcTestHome home;
  const std::string output = home.Path() + "/output.txt";
};

// Without a display the program waits for its timers in real time, as it
// does on one: idle, it uses almost no processor time. Its start-up costs
// more, and a busy machine may lend its first seconds to others, so the
// three-second spans are taken one after another until one is quiet; a
// program that spins never has one.
TEST_F(ProgramStartTest, WithoutADisplayTheIdleProgramLeavesTheProcessorAlone) {
  const pid_t pid = StartProgram({"--headless"}, EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), output);
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(WaitUntilListening(pid, SIGTERM)) << ZcReadTestFile(output);
  constexpr double kQuietShare = 0.05;
  constexpr auto kSpan = std::chrono::seconds(3);
  double leastShare = 1e9;
  for (int span = 0; span < 6 && leastShare >= kQuietShare; ++span) {
    const double before = ProcessorSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(kSpan);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    leastShare = std::min(leastShare, (ProcessorSeconds(pid) - before) / elapsed);
  }
  EXPECT_LT(leastShare, kQuietShare) << "of a core, in its quietest span of three seconds";
  EXPECT_EQ(EndWithSignal(pid, SIGTERM), 0) << ZcReadTestFile(output);
}

TEST_F(ProgramStartTest, ADisplayThatCannotBeOpenedIsNamedBeforeTheProgramRunsWithoutWindows) {
  const std::string display = FreeDisplayName();
  std::vector<std::string> environment = EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"});
  environment.push_back("DISPLAY=" + display);
  const pid_t pid = StartProgram({}, environment, output);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(EndWithSignal(pid, SIGTERM), 0);
  const std::string said = ZcReadTestFile(output);
  EXPECT_NE(said.find("cannot open display " + display), std::string::npos) << said;
  EXPECT_NE(said.find("without windows"), std::string::npos) << said;
  EXPECT_EQ(PrefsFileIn(home).substr(0, 4), "ZSTT");  // it ran all the same
}

// A program that ends before it listens for a signal is said to have
// ended, with its exit code, as soon as it has: the wait for its listening
// does not run on to its limit.
TEST_F(ProgramStartTest, AWaitForItsListeningEndsAtOnceNamingAnExitBeforeIt) {
  const pid_t pid = StartProgram({"--help"}, EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), output);
  ASSERT_NE(pid, 0);
  const testing::AssertionResult listening = WaitUntilListening(pid, SIGTERM);
  EXPECT_FALSE(listening);
  EXPECT_EQ(std::string(listening.message()), "the program ended before it listened for signal 15: exit code 0");
  EXPECT_EQ(ZcExitOf(pid), 0) << "left for its exit code to be taken";
}

TEST_F(ProgramStartTest, AskedForHelpItPrintsItsUsageAndStartsNothing) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"--help"}, {"file.zcx", "--help"}}) {
    SCOPED_TRACE(words.front());
    const pid_t pid = StartProgram(words, EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY"}), output);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(ZcExitOf(pid), 0);
    const std::string said = ZcReadTestFile(output);
    EXPECT_EQ(said.rfind("Usage: pellorysafe ", 0), 0u) << said;
    EXPECT_NE(said.find("--headless"), std::string::npos) << said;
    EXPECT_NE(said.find("FILE"), std::string::npos) << said;
    EXPECT_EQ(PrefsFileIn(home), "");  // no frame, no settings written
  }
}

// Settings that cannot be written, and why: a file where the settings
// folder belongs is no folder (not a missing one); a home that does not
// exist is no home, and is not made (nor the folders above it). (The
// libraries' own caches go where XDG_CACHE_HOME says: fontconfig makes its
// folder there, and every missing one above it, as for any program.)
TEST_F(ProgramStartTest, SettingsThatCannotBeWrittenAreToldOnStandardErrorAndFailTheRun) {
  const std::string missingHome = home.Path() + "/gone/home";
  struct Case {
    const char* what;
    bool fileAsFolder;
    std::vector<std::string> environment;  // in place of the test home's
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"a file where the settings folder belongs",
       true,
       {},
       {"Alert: Could not create preferences folder. Not a folder.\n" + home.Path() + "/.config/Pellory",
        "Alert: Could not save the settings\nA name of the path is not a folder: " + home.Path() +
            "/.config/Pellory\n"}},
      {"a home that does not exist",
       false,
       {"HOME=" + missingHome, "XDG_CACHE_HOME=" + home.Path() + "/.cache"},
       {"Alert: Could not find a folder for the settings\nXDG_CONFIG_HOME names no usable folder, and HOME names "
        "no folder: " + missingHome + " (a missing home is not made)",
        "Alert: Could not save the settings\nXDG_CONFIG_HOME names no usable folder, and HOME names no folder: " +
            missingHome}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home.Path() + "/.config");
    if (c.fileAsFolder) {
      ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
      std::ofstream(home.Path() + "/.config/Pellory") << "not a folder";
    }
    std::vector<std::string> environment = EnvironmentWithout({"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "HOME"});
    if (c.environment.empty()) environment.push_back("HOME=" + home.Path());
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    const pid_t pid = StartProgram({"--headless"}, environment, output);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(EndWithSignal(pid, SIGTERM), 1) << ZcReadTestFile(output);
    for (const std::string& told : c.told) {
      EXPECT_NE(ZcReadTestFile(output).find(told), std::string::npos) << told << "\nin:\n" << ZcReadTestFile(output);
    }
    EXPECT_FALSE(fs::exists(home.Path() + "/gone")) << "the missing home was made";
  }
}

// Another copy holds the settings lock for ever (stopped by Ctrl+Z in the
// middle of its save) while the program starts and waits for it, its salt box
// asking for the salt. Asked to end, the program ends as on any stop signal,
// after a short grace for a holder about to let go: it makes no salt and
// writes no settings without the lock, says so on standard error, and its
// exit status says the settings were not saved. (Were it to read and save
// them without the lock, it could write over what that copy is writing.)
TEST_F(ProgramStartTest, AStopSignalEndsTheWaitForTheSettingsLock) {
  const std::string folder = home.Path() + "/.config/Pellory";
  ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string lockFile = folder + "/PellorySafePrefs.lock";
  const int holder = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  const pid_t pid = StartProgram({"--headless"}, EnvironmentWithout({}), output);
  ASSERT_NE(pid, 0);
  // Its wait holds the lock's file open, looking for the lock.
  EXPECT_TRUE(ZhWaitFor([&] { return ZcHasOpen(pid, lockFile); }, std::chrono::milliseconds(5)))
      << ZcReadTestFile(output);
  EXPECT_EQ(EndWithSignal(pid, SIGTERM), kSettingsNotSavedExitCode) << ZcReadTestFile(output);
  close(holder);
  const std::string said = ZcReadTestFile(output);
  EXPECT_NE(said.find("Alert: Could not save the settings. Another copy of the program is using them.\nHeld by "
                      "process " + std::to_string(getpid())),
            std::string::npos)
      << said;
  EXPECT_FALSE(fs::exists(folder + "/PellorySafePrefs.zst"));
}

#if !defined(__SANITIZE_ADDRESS__)
// The program starts, runs and ends in order, saving its settings, with each
// allocator a user may put in front of the C library's (the sanitizers'
// allocator takes the place of both in that build). Its libraries'
// constructors allocate before such an allocator has set itself up: under
// tcmalloc, which says no size for its blocks until then, a realloc that
// copied as many bytes as it says would copy none of a block's, and the
// program would die of a segmentation fault in GObject's constructor before
// any window. Behind an allocator that cannot say how large its blocks are (a
// heap profiler's wrapper of malloc and free alone; one of the set the C
// library's manual calls enough, without malloc_usable_size; one whose
// malloc_usable_size says 0 for every block) nothing freed is cleared, and
// the program says so once as it starts. (Were a block the dynamic loader
// frees while the allocator is looked up measured by the C library's
// malloc_usable_size, which reads that allocator's header as its own, every
// start behind the set without one would die of a segmentation fault before
// main, in free(); were the one that says 0 taken at its word, nothing would
// be cleared, and nothing would say so.)
TEST_F(ProgramStartTest, EachAllocatorInFrontOfTheCLibraryServesTheProgram) {
  std::vector<ZcAllocatorInFront> allocators = ZcAllocatorsInFront();
  const size_t sizesKnownUpTo = allocators.size();
  for (const ZcAllocatorInFront& unknown : ZcAllocatorsOfUnknownSizes()) allocators.push_back(unknown);
  const std::string prefs = home.Path() + "/.config/Pellory/PellorySafePrefs.zst";
  for (size_t index = 0; index < allocators.size(); ++index) {
    const ZcAllocatorInFront& allocator = allocators[index];
    SCOPED_TRACE(allocator.name);
    const bool sizesKnown = index < sizesKnownUpTo;
    fs::remove(prefs);
    std::vector<std::string> environment = EnvironmentWithout({"LD_PRELOAD", "LD_LIBRARY_PATH", "GLIBC_TUNABLES"});
    for (const std::string& variable : ZcPreloadVariables(allocator)) environment.push_back(variable);
    const pid_t pid = StartProgram({"--headless"}, environment, output);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(EndWithSignal(pid, SIGTERM), 0) << ZcReadTestFile(output);
    const std::string said = ZcReadTestFile(output);
    EXPECT_FALSE(ZcPreloadRefused(said)) << said;
    EXPECT_EQ(said, sizesKnown ? std::string() : std::string("pellorysafe: ") + kZkFreedMemoryNotCleared + "\n");
    EXPECT_NE(ZcReadTestFile(prefs).find("ZcPrefs"), std::string::npos) << said;
  }
}
#endif

// A copy of the program killed while it saved a note left its name's lock
// file in the settings folder: the next start removes it, as it removes
// every one no copy holds.
TEST_F(ProgramStartTest, AStartRemovesTheLockFilesAKilledCopyLeft) {
  const std::string locks = home.Path() + "/.config/Pellory/PellorySafeLocks";
  ASSERT_TRUE(fs::create_directories(locks));
  for (const std::string& folder : {home.Path() + "/.config", home.Path() + "/.config/Pellory", locks}) {
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  }
  const std::string left = locks + "/0123456789abcdef.lock";
  ZcWriteTestFile(left, "");
  ASSERT_EQ(chmod(left.c_str(), 0600), 0);
  const pid_t pid = StartProgram({"--headless"}, EnvironmentWithout({}), output);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(EndWithSignal(pid, SIGTERM), 0) << ZcReadTestFile(output);
  EXPECT_FALSE(fs::exists(left));
}

// The message that tells of it goes to the alerts line once the frame is up
// (the in-process host test reads it there).
TEST_F(ProgramStartTest, AnUnreadablePreferencesFileIsKeptBeside) {
  const std::string folder = home.Path() + "/.config/Pellory";
  ASSERT_EQ(mkdir((home.Path() + "/.config").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::ofstream(folder + "/PellorySafePrefs.zst") << "ZSTT Contents(Preferences) Version(1.0)\r\nZcPrefs\r\n{\r\n\tIt";
  const pid_t pid = StartProgram({"--headless"}, EnvironmentWithout({}), output);
  ASSERT_NE(pid, 0);
  EXPECT_EQ(EndWithSignal(pid, SIGTERM), 0) << ZcReadTestFile(output);
  EXPECT_EQ(ZcReadTestFile(folder + "/PellorySafePrefs.zst.unreadable").substr(0, 4), "ZSTT");
  EXPECT_NE(PrefsFileIn(home).find("ZcPrefs"), std::string::npos);
}

}  // namespace
