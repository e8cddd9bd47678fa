// The program update: the version label and the update run judging the
// update file, the questions before anything is started (the update's,
// then the quit's), the script written over a planted link and started
// with its arguments, the script run for real (waiting as long as the
// program runs, against hostile folder names, leaving a note when it cannot
// replace the program, which the next start shows), the text-file writer,
// the window's codes, the program date text and the module's start-up
// hooks.

#include "filetools/ZcProgramUpdate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcMessageLog.h"
#include "app/ZcNotices.h"
#include "app/ZcPrefAccess.h"
#include "app/ZcShellLinks.h"
#include "app/ZcSystemUi.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "filetools/ZcUpdateRun.h"
#include "foundation/ZcStreamable.h"
#include "foundation/ZcValueEventData.h"
#include "platform/kernel/DetachedProcess.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/ProcessRun.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/filetools/ChooserTestSupport.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 2024-03-05 09:07:02 UTC.
constexpr int64_t kProgramWritten = 1709629622;

constexpr const char* kScriptText =
    "#!/bin/sh\n"
    "rm -f -- \"$0\"\n"
    "runs() {\n"
    "  read -r s 2>/dev/null < \"/proc/$1/stat\" || return 1\n"
    "  set -- \"$2\" ${s##*) }\n"
    "  [ \"$2\" != Z ] && [ \"$2\" != X ] && [ \"${21}\" = \"$1\" ]\n"
    "}\n"
    "same() { [ \"$(stat -L -c '%d %i %s %.9Y %.9Z' -- \"$1\" 2>/dev/null)\" = \"$2\" ]; }\n"
    "folder() {\n"
    "  e=$(LC_ALL=C sync -- \"$1\" 2>&1) && return\n"
    "  case $e in *': Invalid argument'|*': Bad file descriptor') e=;; *) return 1;; esac\n"
    "}\n"
    "note() {\n"
    "  rm -f -- \"$n.new\" && (set -C && printf '%s%s\\n' \"$1\" \"${2:+: $2}\" > \"$n.new\") 2>/dev/null &&\n"
    "    sync -- \"$n.new\" 2>/dev/null && mv -f -- \"$n.new\" \"$n\" 2>/dev/null && folder \"$(dirname -- \"$n\")\" ||\n"
    "    rm -f -- \"$n.new\"\n"
    "}\n"
    "fail() {\n"
    "  [ -z \"$t\" ] || rm -f -- \"$t\"\n"
    "  [ -z \"$n\" ] || note \"$1\" \"$2\"\n"
    "  exec \"$p\"\n"
    "}\n"
    "p=$2 n=$5 t=\n"
    "trap '[ -z \"$t\" ] || rm -f -- \"$t\"; exit 1' HUP INT QUIT TERM\n"
    "while runs \"$3\" \"$4\"; do sleep 1; done\n"
    "same \"$1\" \"$6\" || fail \"The update file changed since it was chosen\" \"$1\"\n"
    "e=$(rm -f -- \"$2.new\" 2>&1 && set -C && : 2>&1 > \"$2.new\") ||\n"
    "  fail \"Could not make a file beside the program\" \"$e\"\n"
    "t=$2.new\n"
    "e=$(cp -- \"$1\" \"$t\" 2>&1) || fail \"Could not copy the update file\" \"$e\"\n"
    "same \"$1\" \"$6\" || fail \"The update file changed while it was copied\" \"$1\"\n"
    "e=$(chmod 755 \"$t\" 2>&1) || fail \"Could not make the copy executable\" \"$e\"\n"
    "e=$(sync -- \"$t\" 2>&1) || fail \"Could not write the copy to the disk\" \"$e\"\n"
    "same \"$2\" \"$7\" || fail \"The program file changed since the update was chosen\" \"$2\"\n"
    "e=$(mv -f -- \"$t\" \"$2\" 2>&1) || fail \"Could not put the copy in place of the program\" \"$e\"\n"
    "t=\n"
    "folder \"$(dirname -- \"$2\")\" ||\n"
    "  fail \"The new program is in place, but its folder could not be written to the disk\" \"$e\"\n"
    "exec \"$2\"\n";

// The identity of a file as the script compares it (stat -L).
std::string IdentityOf(const std::string& path) { return ZkIdentityText(ZkIdentityAt(path, true)); }

void SetProgramWriteTime(const std::string& path, int64_t seconds) {
  const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// "2024-03-05_09-07-02" of a time in UTC.
std::string UtcText(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &parts);
  return text;
}

std::string OwnProcessId() { return std::to_string(GetCurrentProcessId()); }

// Records what would be started, and starts nothing; refuses when told to.
class ScriptStarts : public ZkProcessCalls {
 public:
  ScriptStarts() { m_Previous = ZkInstallProcessCalls(this); }
  ~ScriptStarts() override { ZkInstallProcessCalls(m_Previous); }
  bool StartDetached(const std::vector<std::string>& argv, const std::string& folder) override {
    started.push_back(argv);
    folders.push_back(folder);
    if (refuse) SetLastError(ERROR_ACCESS_DENIED);
    return !refuse;
  }
  bool refuse = false;
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> folders;

 private:
  ZkProcessCalls* m_Previous;
};

// Counts the quit questions and answers the first `allowed` of them (the
// user's Yes or No), then refuses (Cancel), so no test ends the run; keeps
// how many scripts had been started when the first was asked.
class QuitProbe : public ZcEncryptionToolLink {
 public:
  explicit QuitProbe(const ScriptStarts& starts) : m_Starts(starts) { m_Previous = InstallEncryptionToolLink(this); }
  ~QuitProbe() override { InstallEncryptionToolLink(m_Previous); }
  bool RefusesQuit() override {
    if (questions++ == 0) startsAtFirstQuestion = m_Starts.started.size();
    return questions > allowed;
  }
  void Expect(int answered) {
    allowed = answered;
    questions = 0;
    startsAtFirstQuestion = 0;
  }
  int allowed = 0;
  int questions = 0;
  size_t startsAtFirstQuestion = 0;

 private:
  const ScriptStarts& m_Starts;
  ZcEncryptionToolLink* m_Previous;
};

// Records the show requests of 'PPsh' and 'PEsh' as "CODE show/hide
// [activate]", with their senders.
class ShowListener : public ZcEventRecipient {
 public:
  ShowListener() {
    for (const char* code : {"PPsh", "PEsh"}) ZcEventQue::Get()->AddRecipient(CodeOf(code), this, 5);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient* sender, ZcPtr<ZcEventData>& payload,
                                 bool /*query*/) override {
    std::string text = code == CodeOf("PPsh") ? "PPsh " : "PEsh ";
    auto* request = dynamic_cast<ZcBoolEventData*>(payload.Get());
    auto* pair = dynamic_cast<ZcBoolPairEventData*>(payload.Get());
    text += !request ? "?" : request->value ? "show" : "hide";
    if (pair && pair->activate) text += " activate";
    heard.push_back(text);
    senders.push_back(sender);
    return ZcPtr<ZcEventData>();
  }
  std::vector<std::string> heard;
  std::vector<ZcEventRecipient*> senders;
};

// A program folder and an update folder in a temporary folder, the
// application object pointing at "Tool.exe" there, dates in UTC, boxes
// answered by the system UI double.
class ProgramUpdateTest : public ChooserTest {
 protected:
  void SetUp() override {
    ChooserTest::SetUp();
    // The settings folder of this test's home.
    ForgetPrefsFolder();
    const char* zone = std::getenv("TZ");
    m_HadZone = zone != nullptr;
    if (m_HadZone) m_OldZone = zone;
    setenv("TZ", "UTC", 1);
    tzset();
    m_Ui.SetEcho(false);
    m_PreviousUi = InstallSystemUi(&m_Ui);
    ZcApp* app = ZcApp::Get();
    m_OldFolder = app->programFolder;
    m_OldName = app->programFileName;
    UseFolders("prog", "up");
    ResetMessageLog();
    m_Component = ZcPtr<ZcProgramUpdate>::Adopt(ZcProgramUpdate::Create());
    m_Component->ConnectEvents();
  }
  void TearDown() override {
    m_Component = ZcPtr<ZcProgramUpdate>();
    ResetMessageLog();
    ZcApp* app = ZcApp::Get();
    app->programFolder = m_OldFolder;
    app->programFileName = m_OldName;
    InstallSystemUi(m_PreviousUi);
    if (m_HadZone) {
      setenv("TZ", m_OldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    ForgetPrefsFolder();
    ChooserTest::TearDown();
  }

  // Creates both folders under the temporary folder; the program is
  // "Tool.exe" in the first, the update folder preference names the second.
  void UseFolders(const std::string& program, const std::string& update) {
    m_ProgramFolder = m_Folder.File(program);
    m_UpdateFolder = m_Folder.File(update);
    fs::create_directories(m_ProgramFolder);
    fs::create_directories(m_UpdateFolder);
    ZcApp::Get()->programFolder = ZcString(m_ProgramFolder);
    ZcApp::Get()->programFileName = ZcString("Tool.exe");
    SetUpdateFolder(m_UpdateFolder);
  }
  void SetUpdateFolder(const std::string& folder) {
    SetStringPref(ZcString(folder), ZcString("UpdateFolder"), ZcString(), kUpdateFolderCode);
  }
  std::string ProgramFile() const { return m_ProgramFolder + "/Tool.exe"; }
  std::string UpdateFile() const { return m_UpdateFolder + "/Tool.exe"; }
  std::string ScriptFile() const { return m_ProgramFolder + "/Update.sh"; }
  // The note of a failed update, in the settings folder.
  static std::string NoteFile() {
    ZcString prefs;
    GetPrefsFilePath(prefs);
    return fs::path(prefs.Std()).parent_path().string() + "/UpdateNote.txt";
  }
  void WriteProgram(const std::string& text = "old program") {
    ZcWriteTestFile(ProgramFile(), text);
    SetProgramWriteTime(ProgramFile(), kProgramWritten);
  }
  void WriteUpdate(int64_t written, const std::string& text = "new program") {
    ZcWriteTestFile(UpdateFile(), text);
    SetProgramWriteTime(UpdateFile(), written);
  }

  // The program `oldProgram` (executable) and a newer update `update`,
  // installed on the user's Yes: the words the run started its script with
  // (none when it started none), the script's own file in place of the
  // run's, and the program ended: its id another process's now.
  std::vector<std::string> AcceptedUpdate(const std::string& oldProgram, const std::string& update) {
    WriteProgram(oldProgram);
    fs::permissions(ProgramFile(), fs::perms::owner_all);
    WriteUpdate(kProgramWritten + 1, update);
    m_Starts.started.clear();
    m_Ui.ScriptAnswer(IDYES);
    m_Quit.Expect(1);
    SendEvent("SCuu", ZcPtr<ZcEventData>());
    if (m_Starts.started.size() != 1 || m_Starts.started[0].size() != 9) return {};
    std::vector<std::string> argv = m_Starts.started[0];
    argv[1] = ScriptFile();
    argv[5] = "1";
    return argv;
  }

  static std::string VersionText() { return Describe(QueryEvent("SCut")); }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const ZcShownBox& box : m_Ui.Boxes()) texts.push_back(box.caption.StdCopy() + ": " + box.text.StdCopy());
    return texts;
  }

  ZcTempFolder m_Folder;
  std::string m_ProgramFolder;
  std::string m_UpdateFolder;
  ZcSystemUiDouble m_Ui;
  ScriptStarts m_Starts;
  QuitProbe m_Quit{m_Starts};
  ZcPtr<ZcProgramUpdate> m_Component;

 private:
  ZcSystemUi* m_PreviousUi = nullptr;
  ZcString m_OldFolder;
  ZcString m_OldName;
  bool m_HadZone = false;
  std::string m_OldZone;
};

TEST_F(ProgramUpdateTest, TheLabelAndTheRunJudgeTheUpdateFileAlike) {
  enum class Update { kMissing, kFolder, kOlder, kSameSecond, kNewer };
  struct Case {
    const char* name;
    Update update;
    const char* label;   // P stands for the update file's path
    const char* notice;  // "" when the run asks instead
  };
  const Case cases[] = {
      {"no update file", Update::kMissing, "Update file not found - P", "Update file not found!"},
      {"a folder", Update::kFolder, "Update file not found - P", "Update file not found!"},
      {"older", Update::kOlder, "Update file is older - P", "Update file is older!"},
      {"same second", Update::kSameSecond, "Update file is the same version as this one.",
       "Update file is the same version as this one."},
      {"newer", Update::kNewer, "Newer update is available.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(UpdateFile());
    WriteProgram();
    switch (c.update) {
      case Update::kMissing:
        break;
      case Update::kFolder:
        fs::create_directory(UpdateFile());
        break;
      case Update::kOlder:
        WriteUpdate(kProgramWritten - 1);
        break;
      case Update::kSameSecond:
        // Other content, and a later birth time: only the last write counts.
        WriteUpdate(kProgramWritten, "another build");
        break;
      case Update::kNewer:
        WriteUpdate(kProgramWritten + 1);
        break;
    }
    std::string label = c.label;
    if (label.back() == 'P') label.replace(label.size() - 1, 1, UpdateFile());
    EXPECT_EQ(VersionText(), "text:" + label);

    m_Ui.Forget();
    m_Ui.ScriptAnswer(IDNO);
    EXPECT_EQ(Describe(SendEvent("SCuu", ZcPtr<ZcEventData>())), "-");
    ASSERT_EQ(m_Ui.Boxes().size(), 1u);
    if (*c.notice) {
      EXPECT_EQ(BoxTexts()[0], "Note: " + std::string(c.notice) + "\n" + UpdateFile());
    } else {
      EXPECT_EQ(BoxTexts()[0], "Question: Install this update and restart the program?\n" + UpdateFile() + "  " +
                                   UtcText(kProgramWritten + 1));
    }
    EXPECT_FALSE(fs::exists(ScriptFile())) << "nothing is written";
    EXPECT_TRUE(m_Starts.started.empty()) << "nothing is started";
    EXPECT_EQ(m_Quit.questions, 0);
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), "old program");
  }
}

// The run judges the folder once, and the label shows that judgement: a
// newer file that arrived since the window showed "not found" is offered
// with the label saying so, and one gone since the label offered it is
// "not found" in both.
TEST_F(ProgramUpdateTest, TheLabelShowsTheRunsJudgement) {
  WriteProgram();
  PrefListener label({"SCut"});
  SendEvent("PPss", ZcPtr<ZcEventData>());
  EXPECT_EQ(label.heard, std::vector<std::string>{"SCut=text:Update file not found - " + UpdateFile()});

  WriteUpdate(kProgramWritten + 1);
  label.heard.clear();
  m_Ui.ScriptAnswer(IDNO);
  SendEvent("SCuu", ZcPtr<ZcEventData>());
  EXPECT_EQ(label.heard, std::vector<std::string>{"SCut=text:Newer update is available."});
  ASSERT_EQ(m_Ui.Boxes().size(), 1u);
  EXPECT_EQ(BoxTexts()[0].rfind("Question: Install this update and restart the program?", 0), 0u) << BoxTexts()[0];

  fs::remove(UpdateFile());
  label.heard.clear();
  m_Ui.Forget();
  SendEvent("SCuu", ZcPtr<ZcEventData>());
  EXPECT_EQ(label.heard, std::vector<std::string>{"SCut=text:Update file not found - " + UpdateFile()});
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Note: Update file not found!\n" + UpdateFile()});
}

// Yes to the update: the script replaces a link planted at its name; then
// come the quit's questions (unsaved editor text), before anything starts.
// Answered, the script starts with its arguments (the files' identities as
// judged among them) and the program quits (whose own questions then find
// nothing to ask); cancelled, the program stays, nothing starts and the
// script is gone.
TEST_F(ProgramUpdateTest, AnAcceptedUpdateAsksTheQuitsQuestionsBeforeTheScriptStarts) {
  struct Case {
    const char* name;
    int allowed;  // quit questions answered before a Cancel
    size_t starts;
    int questions;
    std::vector<std::string> shows;
  };
  const Case cases[] = {
      {"answered", 1, 1, 2, {"PEsh hide"}},
      {"cancelled", 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ScriptFile());
    WriteProgram();
    WriteUpdate(kProgramWritten + 60);
    const std::string target = m_Folder.File("target");
    ZcWriteTestFile(target, "kept");
    fs::create_symlink(target, ScriptFile());
    ShowListener listener;
    m_Ui.Forget();
    m_Ui.ScriptAnswer(IDYES);
    m_Starts.started.clear();
    m_Quit.Expect(c.allowed);

    SendEvent("SCuu", ZcPtr<ZcEventData>());

    ASSERT_EQ(m_Ui.Boxes().size(), 1u) << "the update's question only";
    EXPECT_EQ(m_Ui.Boxes()[0].style, kQuestionBoxStyle);
    EXPECT_FALSE(fs::is_symlink(ScriptFile()));
    if (c.starts == 1) {
      EXPECT_EQ(ZcReadTestFile(ScriptFile()), kScriptText);
      EXPECT_EQ(fs::status(ScriptFile()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << "read by sh, never made executable";
    } else {
      EXPECT_FALSE(fs::exists(ScriptFile())) << "a cancelled update leaves no script";
    }
    EXPECT_EQ(ZcReadTestFile(target), "kept");

    EXPECT_EQ(m_Quit.questions, c.questions);
    EXPECT_EQ(m_Quit.startsAtFirstQuestion, 0u) << "the script started before the quit's questions";
    ASSERT_EQ(m_Starts.started.size(), c.starts);
    if (c.starts == 1) {
      std::vector<std::string> argv = m_Starts.started[0];
      ASSERT_EQ(argv.size(), 9u);
      const std::string startTime = argv[5];
      EXPECT_TRUE(!startTime.empty() && startTime.find_first_not_of("0123456789") == std::string::npos)
          << startTime;
      argv[5] = "T";
      EXPECT_EQ(argv, (std::vector<std::string>{"/bin/sh", "./Update.sh", UpdateFile(), ProgramFile(), OwnProcessId(),
                                                "T", NoteFile(), IdentityOf(UpdateFile()), IdentityOf(ProgramFile())}));
      EXPECT_EQ(m_Starts.folders[0], m_ProgramFolder);
    }
    EXPECT_EQ(listener.heard, c.shows);
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), "old program");
  }
}

TEST_F(ProgramUpdateTest, AScriptThatCannotBeWrittenOrStartedIsReportedAndTheProgramRuns) {
  struct Case {
    const char* name;
    bool blockScript;  // a folder with content stands at the script's name
    bool refuseStart;
    const char* notice;
  };
  const Case cases[] = {
      {"cannot write", true, false, "Could not create update script!"},
      {"cannot start", false, true, "Could not launch update script!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(ScriptFile());
    WriteProgram();
    WriteUpdate(kProgramWritten + 1);
    if (c.blockScript) fs::create_directories(ScriptFile() + "/inside");
    m_Starts.refuse = c.refuseStart;
    m_Starts.started.clear();
    m_Services.Forget();
    m_Ui.Forget();
    m_Ui.ScriptAnswer(IDYES);
    m_Quit.Expect(1);
    PrefListener listener({"MeTe"});
    ShowListener shows;

    SendEvent("SCuu", ZcPtr<ZcEventData>());

    ASSERT_EQ(m_Ui.Boxes().size(), 2u);
    EXPECT_EQ(BoxTexts()[1], "Note: " + std::string(c.notice) + "\n" + ScriptFile());
    EXPECT_EQ(m_Starts.started.size(), c.blockScript ? 0u : 1u);
    if (c.blockScript) {
      // The rename over a folder is refused, and said to meet a folder.
      ASSERT_EQ(Shown().size(), 1u);
      EXPECT_EQ(Shown()[0].title.Std(), "Could not create file. It is a folder.");
      EXPECT_EQ(Shown()[0].text.Std(), ScriptFile());
      EXPECT_EQ(listener.heard, std::vector<std::string>{"MeTe=text:Cannot create file"});
    } else {
      EXPECT_TRUE(listener.heard.empty());
      EXPECT_FALSE(fs::exists(ScriptFile())) << "a script that never started is gone";
    }
    EXPECT_TRUE(shows.heard.empty());
    EXPECT_EQ(m_Quit.questions, c.blockScript ? 0 : 1);
  }
}

// A process for the script to wait for: "sleep 600", reaped on a thread of
// its own, so that its id stops answering once it has ended; ended at the
// latest when the test is done with it.
class WaitedProcess {
 public:
  WaitedProcess() {
    char sleepName[] = "sleep";
    char seconds[] = "600";
    char* argv[] = {sleepName, seconds, nullptr};
    if (posix_spawnp(&m_Pid, "sleep", nullptr, nullptr, argv, environ) != 0) {
      ADD_FAILURE() << "cannot start sleep";
      return;
    }
    m_Reaper = std::thread([this] {
      int status = 0;
      waitpid(m_Pid, &status, 0);
      ended = true;
    });
  }
  ~WaitedProcess() {
    if (!m_Reaper.joinable()) return;
    if (!ended) kill(m_Pid, SIGKILL);
    m_Reaper.join();
  }
  std::string Id() const { return std::to_string(m_Pid); }
  // Its start time as /proc/<id>/stat gives it: the 20th field after the
  // command's name in parentheses.
  std::string StartTime() const {
    const std::string stat = ZcReadTestFile("/proc/" + Id() + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 20; ++i) fields >> field;
    return field;
  }

  std::atomic<bool> ended{false};

 private:
  pid_t m_Pid = 0;
  std::thread m_Reaper;
};

// `text` as one word of a shell script, whatever it holds: in single
// quotes, each apostrophe of its own ending them, escaped, and opening them
// again.
std::string ShellWord(const std::string& text) {
  std::string word = "'";
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Commands of the script's, each a shell script of its own in `folder`,
// first in PATH while the object lives.
class FakeCommands {
 public:
  FakeCommands(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& commands) {
    fs::create_directories(folder);
    for (const auto& [name, body] : commands) {
      m_Made.push_back(folder + "/" + name);
      ZcWriteTestFile(m_Made.back(), "#!/bin/sh\n" + body + "\n");
      fs::permissions(m_Made.back(), fs::perms::owner_all);
    }
    const char* path = std::getenv("PATH");
    m_Path = path ? path : "";
    setenv("PATH", (folder + ":" + m_Path).c_str(), 1);
  }
  ~FakeCommands() {
    setenv("PATH", m_Path.c_str(), 1);
    for (const std::string& made : m_Made) fs::remove(made);
  }
  FakeCommands(const FakeCommands&) = delete;
  FakeCommands& operator=(const FakeCommands&) = delete;

 private:
  std::string m_Path;
  std::vector<std::string> m_Made;
};

// A "sleep" first in PATH that returns at once and counts its calls; from
// call `endAt` on it sends SIGTERM to `victim`, a process id or "$PPID" (the
// script that called it), which may take a poll or two to end; from
// kEndedScriptPolls on to the script, so that one that waits for ever ends.
constexpr int kEndedScriptPolls = 60;
class FakeSleep {
 public:
  FakeSleep(const std::string& folder, const std::string& victim, int endAt)
      : m_Count(Counted(folder)),
        m_Command(folder, {{"sleep", "read n < " + ShellWord(m_Count) + "\nn=$((n + 1))\necho $n > " +
                                         ShellWord(m_Count) + "\n[ $n -lt " + std::to_string(endAt) +
                                         " ] || kill " + victim + "\n[ $n -lt " +
                                         std::to_string(kEndedScriptPolls) + " ] || kill $PPID"}}) {}
  int Polls() const { return std::stoi(ZcReadTestFile(m_Count)); }

 private:
  // The file that counts the calls, in `folder`, at 0.
  static std::string Counted(const std::string& folder) {
    fs::create_directories(folder);
    ZcWriteTestFile(folder + "/sleep's polls", "0\n");
    return folder + "/sleep's polls";
  }

  std::string m_Count;
  FakeCommands m_Command;
};

// The script as the run starts it, run for real: it waits as long as the
// program's process runs, however long (past 30 polls), known by its id and
// its start time, so that another process given the id once the program
// has ended keeps it waiting no more; then replaces the program and starts
// it. Hostile folder names pass through untouched.
TEST_F(ProgramUpdateTest, TheScriptWaitsAsLongAsTheProgramRunsThenReplacesAndStartsIt) {
  const std::string hostile = "with blanks \"double\" 'single' $(touch X) `touch X`";
  UseFolders("prog " + hostile, "up " + hostile);
  const std::string marker = m_ProgramFolder + "/started";
  // The new program leaves a marker beside itself when it starts.
  const std::string newProgram = "#!/bin/sh\nprintf started > \"${0%/*}/started\"\n";
  const std::string oldProgram = "#!/bin/sh\nexit 3\n";
  WriteProgram(oldProgram);
  WriteUpdate(kProgramWritten + 1, newProgram);
  m_Ui.ScriptAnswer(IDYES);
  m_Quit.Expect(1);
  SendEvent("SCuu", ZcPtr<ZcEventData>());
  ASSERT_EQ(m_Starts.started.size(), 1u);
  const std::vector<std::string> started = m_Starts.started[0];
  ASSERT_EQ(started.size(), 9u);

  enum class Waited { kProgramOutlivingThePolls, kAnotherProcessWithTheId, kThisProcess };
  struct Case {
    const char* name;
    Waited waited;
    int endAt;  // the poll that ends what the script waits for; 0: it must not wait
    bool replaced;
  };
  const Case cases[] = {
      // Past the 30 polls (seconds) an older script gave up after.
      {"a program that runs on past 30 polls", Waited::kProgramOutlivingThePolls, 32, true},
      {"the id of an ended program given to another process", Waited::kAnotherProcessWithTheId, 0, true},
      // The run's own id and start time: the script waits until it is
      // ended itself.
      {"the process that started it, still running", Waited::kThisProcess, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(marker);
    WriteProgram(oldProgram);
    // The script removes itself as it starts; each run has one of its own.
    ZcWriteTestFile(ScriptFile(), kScriptText);
    WaitedProcess other;
    std::vector<std::string> argv = started;
    argv[1] = ScriptFile();
    argv[8] = IdentityOf(ProgramFile());  // the program as judged, written again
    if (c.waited != Waited::kThisProcess) {
      argv[4] = other.Id();
      argv[5] = c.waited == Waited::kAnotherProcessWithTheId ? "1" : other.StartTime();
    }
    const FakeSleep sleep(m_Folder.File("bin"), c.waited == Waited::kThisProcess ? "$PPID" : other.Id(),
                          c.endAt > 0 ? c.endAt : kEndedScriptPolls);
    const ZkProcessResult run = ZkRunProcess(argv, m_Folder.Path());
    ASSERT_TRUE(run.started);
    if (c.endAt > 0) {
      EXPECT_TRUE(sleep.Polls() >= c.endAt && sleep.Polls() < kEndedScriptPolls) << sleep.Polls();
    } else {
      EXPECT_EQ(sleep.Polls(), 0);
    }
    EXPECT_FALSE(fs::exists(ScriptFile()));
    if (c.replaced) {
      EXPECT_EQ(run.exitCode, 0) << run.standardError;
      EXPECT_EQ(ZcReadTestFile(ProgramFile()), newProgram);
      EXPECT_EQ(ZcReadTestFile(marker), "started");
    } else {
      EXPECT_EQ(ZcReadTestFile(ProgramFile()), oldProgram);
      EXPECT_FALSE(fs::exists(marker));
    }
  }
  const std::string planted[] = {"X", m_Folder.File("X"), m_ProgramFolder + "/X", m_UpdateFolder + "/X"};
  for (const std::string& path : planted) EXPECT_FALSE(fs::exists(path)) << path;
}

// The line of ProgramThatTells that says, in `marker`, which program it is.
std::string TellingLine(const std::string& which, const std::string& marker) {
  return "printf %s " + ShellWord(which) + " > " + ShellWord(marker);
}

// A program that says, in `marker`, which program it is when it starts.
std::string ProgramThatTells(const std::string& which, const std::string& marker) {
  return "#!/bin/sh\n" + TellingLine(which, marker) + "\nexit 3\n";
}

// The script installs only the update file the run judged and the user
// chose, over only the program the run judged: an update file that is gone,
// or was replaced by another since, or grows while it is copied, and a
// program file another update replaced meanwhile, leave the program as it
// is, no copy and no script behind; so does a step that fails. The script
// leaves a note in the settings folder that says which step failed and why,
// and starts the program that is there, as the success path starts the new
// one, so the user is not left without it; that start shows the note as an
// alert and removes it.
TEST_F(ProgramUpdateTest, AFailedUpdateSaysWhatFailedAndStartsTheProgramAgain) {
  const std::string marker = m_Folder.File("the program's start");
  const std::string oldProgram = ProgramThatTells("old program", marker);
  using Commands = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    std::function<void()> change;  // after the judgement, before the script runs
    Commands commands;             // in place of the script's own
    std::string note;
    const char* started;  // the program started afterwards
    bool noteFolder;      // the run has a settings folder for the note
  };
  // Another program, made beside `path` and renamed over it.
  const auto replace = [&marker](const std::string& path) {
    ZcWriteTestFile(path + ".other", ProgramThatTells("another program", marker));
    fs::permissions(path + ".other", fs::perms::owner_all);
    fs::rename(path + ".other", path);
  };
  const Case cases[] = {
      {"the update file gone", [&] { fs::remove(UpdateFile()); }, {},
       "The update file changed since it was chosen: " + UpdateFile(), "old program", true},
      {"a newer update file arrived", [&] { replace(UpdateFile()); }, {},
       "The update file changed since it was chosen: " + UpdateFile(), "old program", true},
      {"the update file grows while it is copied", [] {}, {{"cp", "/bin/cp \"$@\" && echo more >> \"$2\""}},
       "The update file changed while it was copied: " + UpdateFile(), "old program", true},
      {"the program replaced by another update", [&] { replace(ProgramFile()); }, {},
       "The program file changed since the update was chosen: " + ProgramFile(), "another program", true},
      {"no file beside the program", [] {},
       {{"rm", "case \"$3\" in */Tool.exe.new) echo 'rm: cannot remove: Permission denied' >&2; exit 1;; esac\n"
               "exec /bin/rm \"$@\""}},
       "Could not make a file beside the program: rm: cannot remove: Permission denied", "old program", true},
      {"a copy that fails and says nothing", [] {}, {{"cp", "exit 1"}}, "Could not copy the update file",
       "old program", true},
      {"a copy that cannot be made executable", [] {}, {{"chmod", "echo 'chmod: Operation not permitted' >&2; exit 1"}},
       "Could not make the copy executable: chmod: Operation not permitted", "old program", true},
      {"a copy that cannot be written to the disk", [] {},
       {{"sync", "case \"$2\" in */Tool.exe.new) echo 'sync: error syncing: Input/output error' >&2; exit 1;; esac\n"
                 "exec /bin/sync \"$@\""}},
       "Could not write the copy to the disk: sync: error syncing: Input/output error", "old program", true},
      {"a copy that cannot replace the program", [] {},
       {{"mv", "case \"$3\" in */Tool.exe.new) echo 'mv: cannot move: Permission denied' >&2; exit 1;; esac\n"
               "exec /bin/mv \"$@\""}},
       "Could not put the copy in place of the program: mv: cannot move: Permission denied", "old program", true},
      {"no settings folder for the note", [&] { fs::remove(UpdateFile()); }, {}, "", "old program", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(marker);
    std::vector<std::string> argv = AcceptedUpdate(oldProgram, "new program");
    ASSERT_EQ(argv.size(), 9u);
    if (!c.noteFolder) argv[6].clear();
    c.change();
    const std::string program = ZcReadTestFile(ProgramFile());

    ZkProcessResult failed;
    {
      const FakeCommands commands(m_Folder.File("bin"), c.commands);
      failed = ZkRunProcess(argv, m_Folder.Path());
    }
    ASSERT_TRUE(failed.started);
    EXPECT_EQ(failed.exitCode, 3) << "the program's own: " << failed.standardError;
    EXPECT_EQ(ZcReadTestFile(marker), c.started);
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), program);
    EXPECT_EQ(ZcFolderNames(m_ProgramFolder), std::vector<std::string>{"Tool.exe"})
        << "no copy and no script are left behind";
    m_Services.Forget();
    if (!c.noteFolder) {
      EXPECT_FALSE(fs::exists(NoteFile()));
      continue;
    }
    EXPECT_EQ(ZcReadTestFile(NoteFile()), c.note + "\n");

    ShowUpdateNote();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].title.Std(), "Could not install update!");
    EXPECT_EQ(Shown()[0].text.Std(), c.note);
    EXPECT_EQ(Shown()[0].kind, kMessageAlert);
    EXPECT_FALSE(fs::exists(NoteFile()));
    ShowUpdateNote();
    EXPECT_EQ(Shown().size(), 1u) << "shown once";
  }

  // Only a regular file at the note's name is a note: a FIFO is neither
  // waited on nor removed.
  ASSERT_EQ(mkfifo(NoteFile().c_str(), 0600), 0);
  ShowUpdateNote();
  EXPECT_EQ(Shown().size(), 0u);
  EXPECT_TRUE(fs::is_fifo(NoteFile()));
}

// The copy reaches the disk before it takes the program's name, and the
// folder after, so a power cut leaves the old program or the whole new one,
// never an empty file at the name: the script's "sync" (one that records
// its words and what the names hold as it runs, first in PATH) flushes the
// copy, executable and whole, while the name still holds the old program,
// then the program's folder once the name holds the new one. The folder's
// flush follows the program's own rule: a file system that flushes no
// folders answers EINVAL or EBADF, and nothing failed there (the new
// program runs, and no note says otherwise). A flush that fails (EIO)
// leaves the new program in place and started, and the note says that its
// folder could not be written to the disk; the note is written as every
// other file is: a new file beside it, flushed while it holds the note and
// before the note's name does, renamed over it, its folder flushed after.
TEST_F(ProgramUpdateTest, TheCopyIsFlushedBeforeItTakesTheNameAndTheFolderAfter) {
  const std::string marker = m_Folder.File("the program's start");
  const std::string log = m_Folder.File("the flushes' log");
  const std::string note = NoteFile();
  const std::string settings = fs::path(note).parent_path().string();
  // Each flush: its words, which program the program's name holds, which
  // the file flushed holds when it is an executable file (the line of each
  // that says which it is), what the note's name holds, and what the file
  // flushed holds when it is another file.
  const std::string recording =
      "for a; do :; done\n"
      "printf '%s | %s | %s | %s | %s\\n' \"$*\" \"$(sed -n 2p " + ShellWord(ProgramFile()) + ")\" "
      "\"$([ -f \"$a\" ] && [ -x \"$a\" ] && sed -n 2p \"$a\")\" \"$(cat " + ShellWord(note) + " 2>/dev/null)\" "
      "\"$([ -f \"$a\" ] && [ ! -x \"$a\" ] && cat \"$a\")\" >> " + ShellWord(log) + "\n"
      "[ -d \"$a\" ] || exec /bin/sync \"$@\"\n";
  struct Case {
    const char* name;
    const char* folderAnswers;  // what sync says of a folder; none: it flushes it
    bool noted;
  };
  const Case cases[] = {
      {"every flush done", nullptr, false},
      {"a file system that flushes no folders (EINVAL)", "Invalid argument", false},
      {"a file system that flushes no folders (EBADF)", "Bad file descriptor", false},
      {"the folder's flush failing (EIO)", "Input/output error", true},
  };
  const std::string asRead[] = {TellingLine("old program", marker), TellingLine("new program", marker)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string newProgram = ProgramThatTells("new program", marker);
    fs::remove(marker);
    fs::remove(log);
    const std::vector<std::string> argv = AcceptedUpdate(ProgramThatTells("old program", marker), newProgram);
    ASSERT_EQ(argv.size(), 9u);
    const std::string folderFlush = c.folderAnswers == nullptr ? "exec /bin/sync \"$@\""
                                                               : std::string("echo \"sync: error syncing '$a': ") +
                                                                     c.folderAnswers + "\" >&2\nexit 1";
    ZkProcessResult run;
    {
      const FakeCommands commands(m_Folder.File("bin"), {{"sync", recording + folderFlush}});
      run = ZkRunProcess(argv, m_Folder.Path());
    }
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 3) << "the new program's own: " << run.standardError;
    EXPECT_EQ(ZcReadTestFile(marker), "new program");
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), newProgram);
    EXPECT_EQ(ZcFolderNames(m_ProgramFolder), std::vector<std::string>{"Tool.exe"});
    std::string expected = "-- " + ProgramFile() + ".new | " + asRead[0] + " | " + asRead[1] + " |  | \n-- " +
                           m_ProgramFolder + " | " + asRead[1] + " |  |  | \n";
    if (c.noted) {
      const std::string text = "The new program is in place, but its folder could not be written to the disk: "
                               "sync: error syncing '" + m_ProgramFolder + "': " + c.folderAnswers;
      expected += "-- " + note + ".new | " + asRead[1] + " |  |  | " + text + "\n-- " + settings + " | " +
                  asRead[1] + " |  | " + text + " | \n";
      EXPECT_EQ(ZcReadTestFile(note), text + "\n");
    } else {
      EXPECT_FALSE(fs::exists(note));
    }
    EXPECT_EQ(ZcReadTestFile(log), expected);
    EXPECT_EQ(ZcFolderNames(settings), c.noted ? std::vector<std::string>{"UpdateNote.txt"}
                                               : std::vector<std::string>{});
    fs::remove(note);
  }
}

// An update cut short before its rename leaves no copy for good. The copy
// has one name beside the program (its name and ".new"): a signal that
// ends the script (a logout's SIGHUP, SIGTERM) removes it on the way out;
// one that cannot be caught (SIGKILL, a power cut) leaves it, and the next
// update removes it as it makes its own copy. The program stays as it was
// until an update replaces it whole.
TEST_F(ProgramUpdateTest, AnUpdateCutBeforeItsRenameLeavesNoCopyForGood) {
  const std::string marker = m_Folder.File("the program's start");
  const std::string oldProgram = ProgramThatTells("old program", marker);
  const std::string newProgram = ProgramThatTells("new program", marker);
  // The copy's flush, which comes just before the rename, sends the
  // script (the ancestor started as Update.sh) the signal.
  const auto signalAtTheCopysFlush = [](const char* signal) {
    return std::string("for a; do :; done\n"
                       "case \"$a\" in */Tool.exe.*) ;; *) exec /bin/sync \"$@\";; esac\n"
                       "p=$PPID\n"
                       "while [ \"$p\" -gt 1 ]; do\n"
                       "  case \"$(tr '\\0' ' ' < /proc/$p/cmdline)\" in *Update.sh*) kill -") +
           signal + " \"$p\"; exit 0;; esac\n"
                    "  p=$(cut -d' ' -f4 /proc/$p/stat)\n"
                    "done\n"
                    "exit 1";
  };
  struct Case {
    const char* signal;
    bool copyLeft;  // until the next update
  };
  const Case cases[] = {{"TERM", false}, {"HUP", false}, {"KILL", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    std::vector<std::string> argv = AcceptedUpdate(oldProgram, newProgram);
    ASSERT_EQ(argv.size(), 9u);
    ZkProcessResult cut;
    {
      const FakeCommands commands(m_Folder.File("bin"), {{"sync", signalAtTheCopysFlush(c.signal)}});
      cut = ZkRunProcess(argv, m_Folder.Path());
    }
    ASSERT_TRUE(cut.started);
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), oldProgram);
    const std::vector<std::string> left =
        c.copyLeft ? std::vector<std::string>{"Tool.exe", "Tool.exe.new"} : std::vector<std::string>{"Tool.exe"};
    EXPECT_EQ(ZcFolderNames(m_ProgramFolder), left) << cut.standardError;
    // The next update.
    fs::remove(marker);
    argv = AcceptedUpdate(oldProgram, newProgram);
    ASSERT_EQ(argv.size(), 9u);
    const ZkProcessResult next = ZkRunProcess(argv, m_Folder.Path());
    ASSERT_TRUE(next.started);
    EXPECT_EQ(next.exitCode, 3) << "the new program's own: " << next.standardError;
    EXPECT_EQ(ZcReadTestFile(ProgramFile()), newProgram);
    EXPECT_EQ(ZcReadTestFile(marker), "new program");
    EXPECT_EQ(ZcFolderNames(m_ProgramFolder), std::vector<std::string>{"Tool.exe"});
    fs::remove(NoteFile());
  }
}

// The copy is made anew at its name: what another program puts there
// once the leftover of an earlier update is removed (a link to one of the
// user's files) is neither written through nor put in the program's
// place. The update fails, says so, and starts the program as it was.
TEST_F(ProgramUpdateTest, TheCopyIsNeverWrittenThroughWhatAnotherPutsAtItsName) {
  const std::string marker = m_Folder.File("the program's start");
  const std::string oldProgram = ProgramThatTells("old program", marker);
  const std::string theirs = m_Folder.File("another's file");
  ZcWriteTestFile(theirs, "another program's file");
  std::vector<std::string> argv = AcceptedUpdate(oldProgram, "new program");
  ASSERT_EQ(argv.size(), 9u);
  const std::string program = ZcReadTestFile(ProgramFile());
  ZkProcessResult run;
  {
    // The link comes just after the script's removal of the copy's name.
    const FakeCommands commands(m_Folder.File("bin"),
                                {{"rm", "/bin/rm \"$@\" || exit\n"
                                        "case \"$3\" in */Tool.exe.new) ln -s " + ShellWord(theirs) +
                                            " \"$3\";; esac"}});
    run = ZkRunProcess(argv, m_Folder.Path());
  }
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 3) << "the program's own: " << run.standardError;
  EXPECT_TRUE(fs::is_symlink(ProgramFile() + ".new")) << "the link was put at the copy's name";
  EXPECT_EQ(ZcReadTestFile(theirs), "another program's file");
  EXPECT_EQ(ZcReadTestFile(ProgramFile()), program);
  EXPECT_EQ(ZcReadTestFile(marker), "old program");
  const std::string note = ZcReadTestFile(NoteFile());
  EXPECT_EQ(note.rfind("Could not make a file beside the program: ", 0), 0u) << note;
}

TEST_F(ProgramUpdateTest, TheUpdateFileNameAndFolderRules) {
  struct Case {
    const char* programName;
    const char* folder;  // "U": the update folder; "./up": beside the program
    const char* label;   // P: the update folder's path
  };
  const Case cases[] = {
      {"ToolDbg.exe", "U", "Update file is the same version as this one."},
      {"Tooldbg.exe", "U", "Update file not found - U/Tooldbg.exe"},
      {"Tool.exe", "U/", "Update file is the same version as this one."},
      {"Tool.exe", "../up", "Update file is the same version as this one."},
      // A folder that names none here: the program's own, whose file is
      // the running one.
      {"Tool.exe", "", "Update file is the same version as this one."},
      {"Tool.exe", "S:\\Programs\\PellorySafe", "Update file is the same version as this one."},
      {"Tool.exe", "up", "Update file is the same version as this one."},
  };
  WriteProgram();
  WriteUpdate(kProgramWritten);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.programName) + " in '" + c.folder + "'");
    ZcApp::Get()->programFileName = ZcString(c.programName);
    std::string folder = c.folder;
    if (!folder.empty() && folder[0] == 'U') folder.replace(0, 1, m_UpdateFolder);
    SetUpdateFolder(folder);
    std::string label = c.label;
    const size_t at = label.find(" - U");
    if (at != std::string::npos) label.replace(at + 3, 1, m_UpdateFolder);
    EXPECT_EQ(VersionText(), "text:" + label);
  }

  // The run looks for the same file: for an unset folder, the program's.
  ZcApp::Get()->programFileName = ZcString("Tool.exe");
  SetUpdateFolder("S:\\Programs\\PellorySafe");
  SendEvent("SCuu", ZcPtr<ZcEventData>());
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Note: Update file is the same version as this one.\n" + ProgramFile()});

  // A debug build whose release twin is missing from its folder has no time
  // to compare with.
  fs::remove(ProgramFile());
  ZcApp::Get()->programFileName = ZcString("ToolDbg.exe");
  ZcWriteTestFile(m_ProgramFolder + "/ToolDbg.exe", "debug build");
  SetUpdateFolder(m_UpdateFolder);
  EXPECT_EQ(VersionText(), "text:Update file not found - " + UpdateFile());
}

TEST_F(ProgramUpdateTest, WriteTextLinesWritesTheWholeFileOrReportsIt) {
  const std::string path = m_Folder.File("lines.txt");
  ZcWriteTestFile(path, "old text that is longer");
  EXPECT_FALSE(WriteTextLines(ZcString(path), ZcStringList{ZcString("one"), ZcString(""), ZcString("three")}));
  EXPECT_EQ(ZcReadTestFile(path), "one\r\n\r\nthree\r\n");
  EXPECT_FALSE(WriteTextLines(ZcString(path), ZcStringList()));
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ZcReadTestFile(path), "");
  EXPECT_TRUE(Shown().empty());

  // Below a regular file nothing can be created, not even by root.
  PrefListener listener({"MeTe"});
  const std::string below = path + "/x.txt";
  EXPECT_TRUE(WriteTextLines(ZcString(below), ZcStringList{ZcString("a")}));
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].title.Std(), "Could not create file. Not a folder.");
  EXPECT_EQ(Shown()[0].text.Std(), below);
  EXPECT_EQ(Shown()[0].kind, kMessageAlert);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"MeTe=text:Cannot create file"});
  EXPECT_EQ(ZcReadTestFile(path), "");

  // Written whole, but its name not flushed in its folder (a failing disk's
  // EIO): the new file is at its name and the old one gone, but the disk
  // may not keep that, and the failure says so.
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, m_Folder.Path());
    EXPECT_TRUE(WriteTextLines(ZcString(path), ZcStringList{ZcString("a")}));
  }
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[1].title.Std(), "Could not create file. The disk did not confirm it.");
  EXPECT_EQ(Shown()[1].text.Std(),
            "The new file has its name and the old one is gone, but the disk did not confirm it: after a power cut "
            "the old file may be back: " + path);
  EXPECT_EQ(ZcReadTestFile(path), "a\r\n");
}

TEST_F(ProgramUpdateTest, TheWindowCodes) {
  // Every request is sent, also when the window already is as asked.
  ShowListener shows;
  SendEvent("PPss", ZcPtr<ZcEventData>());
  SendEvent("PPss", ZcPtr<ZcEventData>());
  SendEvent("PPok", ZcPtr<ZcEventData>());
  SendEvent("PPok", ZcPtr<ZcEventData>());
  EXPECT_EQ(shows.heard,
            (std::vector<std::string>{"PPsh show activate", "PPsh show activate", "PPsh hide", "PPsh hide"}));
  EXPECT_EQ(shows.senders,
            (std::vector<ZcEventRecipient*>{nullptr, nullptr, m_Component.Get(), m_Component.Get()}));
  shows.heard.clear();

  PrefListener listener({"SCuf", "LGfl"});

  // Queries of the commands get no reply and do nothing ('SCuf' is the
  // preference's to answer).
  Backend().QueueChoice("/chosen");
  for (const char* code : {"PPss", "PPok", "SCsu", "SCuu", "LGsf"}) {
    EXPECT_EQ(Describe(SendEvent(code, ZcPtr<ZcEventData>(), true)), "-") << code;
  }
  EXPECT_EQ(Describe(SendEvent("SCut", ZcPtr<ZcEventData>())), "-") << "a notification of 'SCut'";
  EXPECT_TRUE(Choosers().empty());
  EXPECT_TRUE(m_Ui.Boxes().empty());
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_TRUE(shows.heard.empty());

  // 'SCsu': the chosen folder is stored and told to the folder box.
  SendEvent("SCsu", ZcPtr<ZcEventData>());
  ASSERT_EQ(Choosers().size(), 1u);
  EXPECT_EQ(Choosers()[0].title, "Set Update Folder");
  EXPECT_EQ(Choosers()[0].folder, m_UpdateFolder);
  EXPECT_EQ(StringPref("UpdateFolder")->Value().Std(), "/chosen");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"SCuf=text:/chosen"});
  listener.heard.clear();
  Backend().QueueChooserCancel();
  SendEvent("SCsu", ZcPtr<ZcEventData>());
  EXPECT_EQ(StringPref("UpdateFolder")->Value().Std(), "/chosen");
  EXPECT_TRUE(listener.heard.empty());

  // 'LGsf': a cancel is logged; a choice is stored and announced.
  Backend().QueueChooserCancel();
  SendEvent("LGsf", ZcPtr<ZcEventData>());
  EXPECT_NE(MessageLogText().Std().find("Folder cancelled"), std::string::npos) << MessageLogText().Std();
  EXPECT_EQ(Choosers().back().title, "Select log folder...");
  EXPECT_TRUE(listener.heard.empty());
  Backend().QueueChoice("/logs");
  SendEvent("LGsf", ZcPtr<ZcEventData>());
  EXPECT_EQ(StringPref("LogFolder")->Value().Std(), "/logs");
  EXPECT_EQ(listener.heard, std::vector<std::string>{"LGfl=text:/logs"});
}

TEST_F(ProgramUpdateTest, TheProgramDateTextIsTheLaterOfBirthAndLastWrite) {
  ZcApp::Get()->programFileName = ZcString("ToolDbg.exe");
  const std::string program = m_ProgramFolder + "/ToolDbg.exe";
  ZcWriteTestFile(program, "x");
  SetProgramWriteTime(program, kProgramWritten);
  ZcWriteTestFile(ProgramFile(), "twin");  // a "Dbg.exe" program dates itself, not its twin

  ZcString text("old");
  EXPECT_FALSE(GetProgramDateText(text));
  ZkEntryStatus status;
  ASSERT_TRUE(ZkGetEntryCalls().Status(program, true, status));
  const bool birthLater = status.creationTime != kZkUnknownTime && status.creationTime > kProgramWritten;
  EXPECT_EQ(text.Std(), birthLater ? UtcText(status.creationTime) : "2024-03-05_09-07-02");

  ZcApp::Get()->programFileName = ZcString("Missing.exe");
  EXPECT_FALSE(GetProgramDateText(text));
  EXPECT_EQ(text.Std(), "");
}

TEST_F(ProgramUpdateTest, StartUpRegistersTheClassAndSubscribesOneComponent) {
  m_Component = ZcPtr<ZcProgramUpdate>();
  EXPECT_FALSE(ZcProgramUpdate::RegisterClass(true));
  EXPECT_FALSE(ZcProgramUpdate::Install(true));
  EXPECT_FALSE(ZcProgramUpdate::Install(true));
  const char* codes[] = {"PPss", "PPsh", "PPok", "SCuf", "SCsu", "SCuu", "SCut", "LGsf"};
  ZcEventRecipient* installed = nullptr;
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    std::vector<ZcEventRecipient*> components;
    for (const ZcEventQue::Subscription& entry : ZcEventQue::Get()->SubscriptionsOf(CodeOf(code))) {
      if (dynamic_cast<ZcProgramUpdate*>(entry.recipient)) components.push_back(entry.recipient);
    }
    ASSERT_EQ(components.size(), 1u);
    if (!installed) installed = components[0];
    EXPECT_EQ(components[0], installed);
    EXPECT_EQ(SubscriptionPriority(code, installed), 5);
  }
  // Asked at a quit, the hooks change nothing and never veto.
  EXPECT_FALSE(ZcProgramUpdate::Install(false));
  EXPECT_FALSE(ZcProgramUpdate::RegisterClass(false));
  EXPECT_EQ(ZcEventQue::Get()->SubscriptionsOf(CodeOf("SCut")).size(), 1u);

  ZcPtr<ZcStreamable> created = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcProgramUpdate")));
  auto* component = dynamic_cast<ZcProgramUpdate*>(created.Get());
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(component->ClassName().Std(), "ZcProgramUpdate");
  EXPECT_TRUE(ZcEventQue::Get()->SubscriptionsOf(CodeOf("PPss")).size() == 1u) << "a created one is not subscribed";

  // The module's component stays for the program's life; here it leaves the
  // codes so that later tests meet only their own.
  static_cast<ZcProgramUpdate*>(installed)->DisconnectEvents();
}

}  // namespace
