// The X server gone under the program ("Decrypt file" under way on its
// display): the session ends as a stop signal ends it. The decryption is
// cancelled and what it wrote cleared (nothing is left at its target), the
// settings are saved on the way out (they hold the run's file names),
// standard error says why, and the exit code is the usual one: where GDK
// ended the process at once, with exit code 1 and nothing of that.
//
// The program runs in a process of its own (decrypt-on-display) on an X
// server of the test's own, which the test ends while the decryption is
// held just after it began to write. Failed, with a message, where no X
// server could be started.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/backend/gtk/testing/GtkWait.h"
#include "tests/program/EncryptedFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

// An Xvfb server of the test's own, on a display it picks itself.
class PrivateXServer {
 public:
  PrivateXServer() {
    int told[2] = {-1, -1};
    if (pipe2(told, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, told[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("Xvfb"),    const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-screen"), const_cast<char*>("0"),          const_cast<char*>("800x600x24"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),      nullptr};
    if (posix_spawnp(&m_Pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_Pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(told[1]);
    // The server writes its display's number once it takes connections.
    const std::string number = m_Pid > 0 ? ZcLineFrom(told[0]) : std::string();
    close(told[0]);
    if (!number.empty() && number.back() == '\n') m_Display = ":" + number.substr(0, number.size() - 1);
  }
  ~PrivateXServer() { End(); }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Empty when it did not start.
  const std::string& Display() const { return m_Display; }
  // Ends it, as a logout or a crash does, and waits until it is gone: its
  // connections are closed.
  void End() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    waitpid(m_Pid, nullptr, 0);
    m_Pid = 0;
  }

 private:
  pid_t m_Pid = 0;
  std::string m_Display;
};

TEST(ProgramDisplayLost, TheXServerGoneUnderADecryptionEndsTheRunInOrder) {
  ZcTestHome home;
  ZcTempFolder files;
  ZcTempFolder run;
  const std::string password = "Tr0ub4dor&3-Horse!";
  const std::string target = files.File("secret.bin");
  const std::string source = target + ".zcx";
  // Large enough that the decryption is still writing at the tool's next
  // look, 10 ms on, in a Release build too: 4 MB were written whole by then.
  ASSERT_TRUE(MakeEncryptedFile(target, size_t{32} << 20, password));
  PrivateXServer server;
  ZC_FAIL_WITHOUT_DISPLAY(!server.Display().empty(), "the loss of the display is not tested here");

  int hold[2] = {-1, -1};
  int said[2] = {-1, -1};
  ASSERT_EQ(pipe2(hold, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(said, O_CLOEXEC), 0);
  const std::string errors = run.File("errors.txt");
  const int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ZcChildStart start;
  start.argv = {DECRYPT_ON_DISPLAY_PATH, password, source, target};
  start.streams[0] = hold[0];
  start.streams[1] = said[1];
  start.streams[2] = errorFile;
  start.environment = {"DISPLAY=" + server.Display()};
  const pid_t pid = ZcStartChild(start);
  close(hold[0]);
  close(said[1]);
  close(errorFile);
  ASSERT_NE(pid, 0);

  const std::string writing = ZcLineFrom(said[0]);
  close(said[0]);
  EXPECT_EQ(writing, "writing\n") << ZcReadTestFile(errors);
  server.End();
  close(hold[1]);  // the program goes on

  EXPECT_EQ(ZcExitOf(pid), 0)
      << ZcReadTestFile(errors);
  const std::string told = ZcReadTestFile(errors);
  EXPECT_NE(told.find("pellorysafe: lost the connection to the display " + server.Display() +
                      "; ending, the settings saved\n"),
            std::string::npos)
      << told;
  EXPECT_EQ(ZcFolderNames(files.Path()), std::vector<std::string>{"secret.bin.zcx"});
  const std::string settings = ZcReadTestFile(home.Path() + "/.config/Pellory/PellorySafePrefs.zst");
  EXPECT_NE(settings.find(source), std::string::npos) << "the settings were not saved at the exit";
}

}  // namespace
