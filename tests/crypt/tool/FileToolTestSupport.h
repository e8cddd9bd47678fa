#pragma once
// Shared fixture of the tests of the tool's file commands: a temporary
// folder, the message texts, the file choosers of the headless backend, and
// watches of the name announcements and of the progress report.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcSystemUi.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/Files.h"
#include "platform/testing/Forks.h"
#include "tests/crypt/CryptTestSupport.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/LockingChild.h"

inline const char* const kStrongPassword = "Tr0ub4dor&3-Horse!";

// Every 'FilA' and 'FilB' notification, in order, as "FilA path".
class PathEvents : public ZcEventRecipient {
 public:
  PathEvents() {
    ZcEventQue::Get()->AddRecipient(Code("FilA"), this, 5);
    ZcEventQue::Get()->AddRecipient(Code("FilB"), this, 5);
  }
  ~PathEvents() override {
    ZcEventQue::Get()->RemoveRecipient(Code("FilA"), this);
    ZcEventQue::Get()->RemoveRecipient(Code("FilB"), this);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return nullptr;
    auto* text = ZcEventCast<ZcStringEventData>(payload);
    seen.push_back((code == Code("FilA") ? "FilA " : "FilB ") + (text ? text->text.StdCopy() : std::string("?")));
    return nullptr;
  }
  std::vector<std::string> seen;
};

// The main report's steps as they are shown, its title and the nested
// report's (the status bar's two titles); cancels at one of them, or does
// `action` there instead (as another program may while the report pumps).
class StepWatch : public ZcEventRecipient {
 public:
  explicit StepWatch(int cancelAt = -1, std::function<void()> action = nullptr)
      : m_CancelAt(cancelAt), m_Acts(action != nullptr), m_Action(std::move(action)) {
    ZcEventQue::Get()->AddRecipient(Code("PRGr"), this, 5);
  }
  ~StepWatch() override { ZcEventQue::Get()->RemoveRecipient(Code("PRGr"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
    if (query || manager->ReportCount() == 0) return nullptr;
    // The main report may step while the nested one of the bytes runs too.
    if (manager->ReportCount() > 1) {
      nestedSteps.push_back(manager->ReportAt(1)->CurrentStep());
      nestedTitle = manager->ReportAt(1)->Text().StdCopy();
    }
    ZcProgress* main = manager->ReportAt(0);
    title = main->Text().Std();
    stepCount = main->StepCount();
    startValue = main->StartValue();
    if (steps.empty() || steps.back() != main->CurrentStep()) steps.push_back(main->CurrentStep());
    if (main->CurrentStep() == m_CancelAt) {
      // An action is done once, however often the step is reported again;
      // without one, the step cancels the run.
      if (m_Acts) {
        std::function<void()> action = std::move(m_Action);
        m_Action = nullptr;
        if (action) action();
      } else {
        ZcEventQue::Get()->Send(Code("PGca"), nullptr, nullptr, false);
      }
    }
    return nullptr;
  }
  std::vector<int32_t> steps;
  std::vector<int32_t> nestedSteps;
  std::string title;
  std::string nestedTitle;
  int32_t stepCount = 0;
  int32_t startValue = 0;

 private:
  int m_CancelAt;
  bool m_Acts;                     // an action, not a cancel, at that step
  std::function<void()> m_Action;  // done once
};

// Cancels the run once the report of its bytes has reached `percent`: the
// one nested in the main report, or the main one where the bytes stand on
// it alone. A cancel heard while a file's bytes are read or deciphered;
// `beforeIt`, when given, is done just before the cancel is sent.
class BytesCancel : public ZcEventRecipient {
 public:
  explicit BytesCancel(int32_t percent, std::function<void()> beforeIt = nullptr)
      : m_Percent(percent), m_BeforeIt(std::move(beforeIt)) {
    ZcEventQue::Get()->AddRecipient(Code("PRGr"), this, 5);
  }
  ~BytesCancel() override { ZcEventQue::Get()->RemoveRecipient(Code("PRGr"), this); }
  ZcPtr<ZcEventData> HandleEvent(ZcID, ZcEventRecipient*, ZcPtr<ZcEventData>&, bool query) override {
    ZcProgressMgr* manager = ZcApp::Get()->progressMgr.Get();
    const size_t count = manager->ReportCount();
    if (query || sent || count == 0 || manager->ReportAt(count - 1)->CurrentStep() < m_Percent) return nullptr;
    sent = true;
    if (m_BeforeIt) m_BeforeIt();
    ZcEventQue::Get()->Send(Code("PGca"), nullptr, nullptr, false);
    return nullptr;
  }
  bool sent = false;

 private:
  int32_t m_Percent;
  std::function<void()> m_BeforeIt;
};

class FileNamesTest : public VaultrixTest {
 protected:
  void SetUp() override {
    VaultrixTest::SetUp();
    Backend().Reset();
    const std::pair<const char*, const char*> texts[] = {
        {"Ms01", "Encryption"},
        {"FiRE", "Could not read file"},
        {"Ms03", "File was empty"},
        {"Ms04", "Insufficient memory"},
        {"Ms05", "Cancelled"},
        {"Ms06", "Encryption complete - file saved"},
        {"Ms07", "Encrypted file already exists"},
        {"Ms09", "Password is too weak"},
        {"Ms11", "File open cancelled"},
        {"VxNn", "No file has this name"},
        {"VxSv", "Save encrypted file as..."},
        {"VxSc", "Save cancelled"},
        {"Ms12", "Unencrypted file already exists"},
        {"Ms13", "Decryption"},
        {"Ms14", "File requires your Salt value but it is blank"},
        {"Ms15", "Decryption failed - incorrect keys or damaged file"},
        {"Ms16", "Decryption complete"},
        {"Ms17", "Target file name is blank"},
        {"Ms22", "Select encrypted file..."},
        {"Ms23", "Select original file..."},
        {"Ms24", "Error deleting file: "},
        {"Ms39", "Could not save file"},
        {"FIdo", "Are you sure you want to delete the original file?"},
        {"VxOd", "The original file was deleted"},
        {"VxLq", "It has other names (hard links), which keep its text. Only this name is deleted."},
        {"VxLk", "Only this name of the original file was deleted; its other names (hard links) still hold its text"},
        {"VxEk", "The original file was kept, because the encrypted file changed after it was written. Encrypt the "
                 "original again."},
        {"VxEu", "The original file was kept, because the encrypted file could not be checked"},
        {"VxTL", "File is too large to encrypt"},
        {"VxUv", "Decryption complete, but the file holds no digest: the result could not be verified"},
        {"VxRp", "This encrypted file already exists."},
        {"VxRn", "This file already exists and does not look like an encrypted file."},
        {"VxCh", "This encrypted file changed since its text was opened or saved."},
        {"VxRq", "Replace it?"},
        {"VxNd", "This file holds no digest: it may be damaged, or made by an older version."},
        {"VxNq", "Decrypt it anyway?"},
        {"VxDn", "The file was not decrypted."},
        {"VxTn", "The text was not saved. It is still in the editor."},
        {"VxBe", "Bytes encrypted"},
        {"VxBd", "Bytes decrypted"},
    };
    for (const auto& text : texts) services.table[Code(text.first)] = text.second;
    // The file-name boxes ask at start-up, which makes both preferences.
    Query("FilA");
    Query("FilB");
  }
  void TearDown() override {
    Backend().Reset();
    EXPECT_EQ(ZcApp::Get()->progressMgr->ReportCount(), 0u);
    VaultrixTest::TearDown();
  }

  static ZhHeadlessBackend& Backend() { return ZhHeadlessBackend::Instance(); }
  static std::string Pref(const char* key) {
    ZcString value;
    GetStringPref(value, ZcString(key), ZcString(), Code(key[4] == 'A' ? "FilA" : "FilB"), false);
    return value.StdCopy();
  }
  static void SetPath(const char* code, const std::string& path) {
    Send(code, ZcMake<ZcStringEventData>(ZcString(path.c_str())));
  }
  // The user types `path` into the file name box of `code`: the box sends
  // its whole text in its own name, as it does at each key.
  void TypeIntoBox(const char* code, const std::string& path) {
    ZcEventQue::Get()->Send(Code(code), &m_TypedBox, ZcMake<ZcStringEventData>(ZcString(path.c_str())),
                            false);
  }
  // Turns the check-box setting `key` on or off as a click on its box (of
  // the code `code`) does.
  static void SetOption(const char* key, const char* code, bool on) {
    bool value = on;
    SyncBoolPref(value, ZcString(key), false, Code(code));
    Send(code, ZcMake<ZcBoolEventData>(on));
  }
  // A folder in which no file can be made, and the alert's reason and the
  // start of its detail there: one missing, one read-only (ReadOnlyFolder).
  struct UnwritableFolder {
    std::string path;
    std::string reason;
  };
  std::vector<UnwritableFolder> UnwritableFolders() const {
    return {{File("no/such/folder"), "No such folder. | "},
            {ReadOnlyFolder("read-only"), "Permission denied. | "}};
  }
  void TypePassword(const char* password) {
    Send("UTpw", ZcMake<ZcStringEventData>(ZcString(password)));
    services.Forget();
  }
  std::string File(const std::string& name) const { return m_Folder.File(name); }
  // A folder `name` in which no file can be made (a read-only folder; for
  // root, who writes into any folder of a writable file system, a link to
  // one of /sys); its path.
  std::string ReadOnlyFolder(const std::string& name) const {
    const std::string folder = File(name);
    if (::geteuid() == 0) {
      EXPECT_EQ(::symlink("/sys", folder.c_str()), 0);
    } else {
      EXPECT_EQ(::mkdir(folder.c_str(), 0500), 0);
    }
    return folder;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ZcTempFolder m_Folder;
  ZcEventRecipient m_TypedBox;  // the sender of what TypeIntoBox types
};

// Breaks the n-th raw read or write of the engine.
class BrokenTransfers : public ZkFileCalls {
 public:
  BrokenTransfers(int failingRead, int failingWrite) : m_FailingRead(failingRead), m_FailingWrite(failingWrite) {
    m_Previous = ZkInstallFileCalls(this);
  }
  ~BrokenTransfers() override { ZkInstallFileCalls(m_Previous); }
  int64_t ReadSome(int fd, void* buffer, size_t count) override {
    if (++m_Reads == m_FailingRead) return errno = EIO, -1;
    return ZkFileCalls::ReadSome(fd, buffer, count);
  }
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (++m_Writes == m_FailingWrite) return errno = ENOSPC, -1;
    return ZkFileCalls::WriteSome(fd, buffer, count);
  }

 private:
  ZkFileCalls* m_Previous;
  int m_FailingRead;
  int m_FailingWrite;
  int m_Reads = 0;
  int m_Writes = 0;
};

// The system boxes of the double, with something done to the files while
// one is shown, as another program may do while the user reads it.
class ChangingWhileAsked : public ZcSystemUiDouble {
 public:
  explicit ChangingWhileAsked(std::function<void()> change) : m_Change(std::move(change)) {
    SetEcho(false);
    m_Previous = InstallSystemUi(this);
  }
  ~ChangingWhileAsked() override { InstallSystemUi(m_Previous); }
  int32_t ShowBox(HWND owner, const ZcString& text, const ZcString& caption, uint32_t style) override {
    if (m_Change) m_Change();
    return ZcSystemUiDouble::ShowBox(owner, text, caption, style);
  }

 private:
  std::function<void()> m_Change;
  ZcSystemUi* m_Previous;
};

// The lines `run` gives in a child process of this one (a box's second line
// as "\\n" within its line), for what the process itself must be changed
// for (its user, its mounts) and back; forked and awaited as
// platform/testing/Forks.h does (ZhTextOfChild), none where it failed.
inline std::vector<std::string> RunInChild(const std::function<std::vector<std::string>()>& run) {
  const std::optional<std::string> told = ZhTextOfChild(
      [&] {
        std::string out;
        for (std::string line : run()) {
          // One line each: a box's second line goes as "\n".
          for (size_t at; (at = line.find('\n')) != std::string::npos;) line.replace(at, 1, "\\n");
          out += line + "\n";
        }
        return out;
      },
      "the tool's run in a child");
  std::vector<std::string> lines;
  if (!told) return lines;
  for (size_t start = 0, end; (end = told->find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(told->substr(start, end - start));
  }
  return lines;
}

// Looks at each pump of the window messages whether this process waits for
// a lock, a step's report up (the save's wait answering), and then, with
// `cancel`, presses Cancel; it looks again at the next pump until then.
class LookWhileWaiting {
 public:
  explicit LookWhileWaiting(bool cancel) : m_State(std::make_shared<State>()) {
    m_State->cancel = cancel;
    Look(m_State);
  }
  ~LookWhileWaiting() { m_State->over = true; }
  LookWhileWaiting(const LookWhileWaiting&) = delete;
  LookWhileWaiting& operator=(const LookWhileWaiting&) = delete;
  // Whether a pump came while the process waited.
  bool Answered() const { return m_State->answered; }

 private:
  struct State {
    bool cancel = false;
    bool answered = false;
    bool over = false;
  };
  static void Look(const std::shared_ptr<State>& state) {
    ZhHeadlessBackend::Instance().Post([state] {
      if (state->over) return;
      if (ZcApp::Get()->progressMgr->ReportCount() == 0 || !ZcWaitsForALock(::getpid())) {
        Look(state);
        return;
      }
      state->answered = true;
      if (state->cancel) ZcEventQue::Get()->Send(Code("PGca"), nullptr, nullptr, false);
    });
  }
  std::shared_ptr<State> m_State;
};
