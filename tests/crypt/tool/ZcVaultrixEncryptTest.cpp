#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/ZcApp.h"
#include "app/ZcProgress.h"
#include "app/ZcProgressMgr.h"
#include "app/ZcSystemUi.h"
#include "app/testing/ZcSystemUiDouble.h"
#include "crypt/ZcxFiles.h"
#include "crypt/ZcxFormat.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/Files.h"
#include "platform/win32/User32.h"
#include "tests/crypt/tool/FileToolTestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST_F(FileNamesTest, DerivationRulesBothWays) {
  const std::pair<const char*, const char*> encrypted[] = {
      {"/data/report.txt", "/data/report.txt.zcx"},
      {"/data/a.zcx", "/data/a.zcx.zcx"},
      {"", ".zcx"},
  };
  for (const auto& c : encrypted) EXPECT_EQ(ZcVaultrix::EncryptedPathFor(ZcString(c.first)).Std(), c.second);
  struct Case {
    const char* encrypted;
    bool derived;
    const char* original;
  };
  const Case originals[] = {
      {"/data/report.txt.zcx", true, "/data/report.txt"}, {"/data/REPORT.ZCX", true, "/data/REPORT"},
      {"/data/x.Zcx", true, "/data/x"},                   {"/data/a.zcx.zcx", true, "/data/a.zcx"},
      {".zcx", true, ""},                                 {"/data/report.bin", false, "kept"},
      {"zcx", false, "kept"},                             {"/data/report.zcx ", false, "kept"},
  };
  for (const Case& c : originals) {
    SCOPED_TRACE(c.encrypted);
    ZcString original("kept");
    EXPECT_EQ(ZcVaultrix::OriginalPathFor(ZcString(c.encrypted), original), c.derived);
    EXPECT_EQ(original.Std(), c.original);
  }
}

TEST_F(FileNamesTest, ChoosingTheOriginalFileDerivesTheEncryptedFile) {
  SetPath("FilB", "/typed/before.zcx");
  PathEvents events;
  Backend().QueueChoice("/data/a.zcx");
  Send("SFiA");
  ASSERT_EQ(Backend().Choosers().size(), 1u);
  EXPECT_EQ(Backend().Choosers()[0].title, "Select original file...");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"FilA /data/a.zcx", "FilB /data/a.zcx.zcx"}));
  EXPECT_EQ(Pref("FileA"), "/data/a.zcx");
  EXPECT_EQ(Pref("FileB"), "/data/a.zcx.zcx");
  EXPECT_EQ(Tool().EncryptedPath().Std(), "/data/a.zcx.zcx");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(FileNamesTest, ChoosingTheEncryptedFileDerivesTheOriginalOnlyFromAZcxEnding) {
  struct Case {
    const char* chosen;
    std::vector<std::string> events;
    const char* fileA;
  };
  const Case cases[] = {
      {"/data/report.txt.zcx", {"FilB /data/report.txt.zcx", "FilA /data/report.txt"}, "/data/report.txt"},
      {"/data/REPORT.ZCX", {"FilB /data/REPORT.ZCX", "FilA /data/REPORT"}, "/data/REPORT"},
      {"/data/report.bin", {"FilB /data/report.bin"}, "/kept/original"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    SetPath("FilA", "/kept/original");
    PathEvents events;
    Backend().QueueChoice(c.chosen);
    Send("SFiB");
    EXPECT_EQ(Backend().Choosers().back().title, "Select encrypted file...");
    EXPECT_EQ(events.seen, c.events);
    EXPECT_EQ(Pref("FileB"), c.chosen);
    EXPECT_EQ(Pref("FileA"), c.fileA);
  }
}

TEST_F(FileNamesTest, ACancelledChoiceSaysSoAndChangesNothing) {
  SetPath("FilA", "/data/a.txt");
  SetPath("FilB", "/data/b.zcx");
  for (const char* command : {"SFiA", "SFiB"}) {
    SCOPED_TRACE(command);
    services.Forget();
    PathEvents events;
    Backend().QueueChooserCancel();
    Send(command);
    EXPECT_EQ(Messages(), std::vector<std::string>{"5: File cancelled | "});
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(Pref("FileA"), "/data/a.txt");
    EXPECT_EQ(Pref("FileB"), "/data/b.zcx");
  }
  EXPECT_FALSE(Query("SFiA"));
  EXPECT_EQ(Backend().Choosers().size(), 2u);  // a query opens none
}

using EncryptTest = FileNamesTest;

TEST_F(EncryptTest, EncryptsWithTheDefaultOptionsIntoTheFormat) {
  const Bytes plaintext = Pattern(3 * 1024 * 1024 + 7);  // several chunks
  WriteFileBytes(File("report.txt"), plaintext);
  SetPath("FilA", File("report.txt"));
  SetPath("FilB", File("report.txt.zcx"));
  TypePassword(kStrongPassword);
  StepWatch watch;
  Send("UTec");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("report.txt.zcx")});
  const Bytes file = ReadFileBytes(File("report.txt.zcx"));
  ASSERT_EQ(file.size(), plaintext.size() + 40);
  ZcByteBuffer expected;
  ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(kStrongPassword), ZcString(),
                             ZcxFlags::Defaults(), expected),
            ZcxStatus::kDone);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), expected.Data()));
  EXPECT_EQ(file[plaintext.size() + 35], 0x06);  // added salt and hashing on
  // Each of the status bar's titles says something of its own (both said
  // "Encryption").
  EXPECT_EQ(watch.title, "Encryption");
  EXPECT_EQ(watch.nestedTitle, "Bytes encrypted");
  EXPECT_EQ(watch.stepCount, 6);
  EXPECT_EQ(watch.startValue, 100);
  EXPECT_EQ(watch.steps, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(watch.nestedSteps.empty());
  EXPECT_TRUE(std::is_sorted(watch.nestedSteps.begin(), watch.nestedSteps.end()));
  EXPECT_LE(watch.nestedSteps.size(), 101u);
  EXPECT_EQ(ReadFileBytes(File("report.txt")), plaintext);
  EXPECT_EQ(Names(), (std::vector<std::string>{"report.txt", "report.txt.zcx"}));
}

// Each refusal is one message, an original that cannot be opened its reason
// once (a FIFO's alert would otherwise say "Not a regular file" in its title
// and again in its detail).
TEST_F(EncryptTest, EveryRefusalHasItsMessageAndWritesNothing) {
  WriteFileBytes(File("a.txt"), Pattern(100));
  WriteFileBytes(File("taken.zcx"), Pattern(3));
  WriteFileBytes(File("empty.txt"), {});
  ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* password;
    bool useSalt;
    const char* salt;
    std::string fileA;
    std::string fileB;
    bool cancelDialog;
    std::string message;
  };
  const Case cases[] = {
      {"blank password", "", false, "", File("a.txt"), File("a.zcx"), false, "1: Password is blank | "},
      {"weak password", "abc", false, "", File("a.txt"), File("a.zcx"), false, "1: Password is too weak | "},
      {"weak salt", kStrongPassword, true, "0xabcdef", File("a.txt"), File("a.zcx"), false, "1: Salt is too weak | "},
      {"blank target", kStrongPassword, false, "", File("a.txt"), "", false, "1: Target file name is blank | "},
      {"existing target", kStrongPassword, false, "", File("a.txt"), File("taken.zcx"), false,
       "1: Encrypted file already exists | " + File("taken.zcx")},
      {"same file", kStrongPassword, false, "", File("a.txt"), File("a.txt"), false,
       "1: Encrypted file already exists | " + File("a.txt")},
      {"dialog cancelled", kStrongPassword, false, "", File("missing.txt"), File("a.zcx"), true,
       "5: File open cancelled | "},
      {"empty original", kStrongPassword, false, "", File("empty.txt"), File("a.zcx"), false,
       "1: File was empty | " + File("empty.txt")},
      {"folder as original", kStrongPassword, false, "", m_Folder.Path(), File("a.zcx"), false,
       "1: Could not open file. It is a folder. | " + m_Folder.Path()},
      {"FIFO as original", kStrongPassword, false, "", File("fifo"), File("a.zcx"), false,
       "1: Could not open file. Not a regular file. | " + File("fifo")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool useSalt = c.useSalt;
    SyncBoolPref(useSalt, ZcString("UseSalt"), false, Code("UTus"));
    Send("UTus", ZcMake<ZcBoolEventData>(c.useSalt));
    Send("UTso", ZcMake<ZcStringEventData>(ZcString(c.salt)));
    TypePassword(c.password);
    SetPath("FilA", c.fileA);
    SetPath("FilB", c.fileB);
    if (c.cancelDialog) Backend().QueueChooserCancel();
    services.Forget();
    EXPECT_TRUE(Tool().EncryptFile());
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), c.message);
    // A chooser is opened, and its cancel said, only after a name of no file.
    EXPECT_EQ(Messages().size(), c.cancelDialog ? 2u : 1u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "empty.txt", "fifo", "taken.zcx"}));
  }
  EXPECT_EQ(ReadFileBytes(File("taken.zcx")), Pattern(3));
}

TEST_F(EncryptTest, AMissingOriginalIsChosenAndTheTargetDerivedFromIt) {
  WriteFileBytes(File("chosen.txt"), Pattern(10));
  SetPath("FilA", File("gone.txt"));
  SetPath("FilB", File("typed.zcx"));
  TypePassword(kStrongPassword);
  Backend().QueueChoice(File("chosen.txt"));
  PathEvents events;
  EXPECT_FALSE(Tool().EncryptFile());
  EXPECT_EQ(Backend().Choosers().back().title, "Select original file...");
  EXPECT_EQ(events.seen, (std::vector<std::string>{"FilA " + File("chosen.txt"), "FilB " + File("chosen.txt.zcx")}));
  EXPECT_EQ(ReadFileBytes(File("chosen.txt.zcx")).size(), 50u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"chosen.txt", "chosen.txt.zcx"}));
}

// Before step 5 a cancel leaves no target and no temporary file; at step 5
// the target is complete and the run completes, without the deletion.
TEST_F(EncryptTest, ACancelAtEachStep) {
  WriteFileBytes(File("a.txt"), Pattern(5000));
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  SetPath("FilA", File("a.txt"));
  SetPath("FilB", File("a.zcx"));
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    fs::remove(File("a.zcx"));
    services.Forget();
    GetSystemUiDouble().Forget();
    StepWatch watch(step);
    const bool stopped = Tool().EncryptFile();
    if (step < 5) {
      EXPECT_TRUE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
      EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
    } else {
      EXPECT_FALSE(stopped);
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx")});
      EXPECT_EQ(ReadFileBytes(File("a.zcx")).size(), 5040u);
    }
    EXPECT_TRUE(Boxes().empty());  // the deletion is never asked about
    EXPECT_EQ(ReadFileBytes(File("a.txt")), Pattern(5000));
  }
}

// What the status bar's panes say as a flush of a file reaches the disk:
// the main title ('PGti') and the progress status ('PGtm') last sent, and
// whether the bytes' bar ('PGne' ends it) was still shown.
class PaneAtEachFlush : public ZkFileCalls, public ZcEventRecipient {
 public:
  PaneAtEachFlush() {
    m_Previous = ZkInstallFileCalls(this);
    for (const char* code : {"PGti", "PGtm", "PGns", "PGne"}) ZcEventQue::Get()->AddRecipient(Code(code), this, 5);
  }
  ~PaneAtEachFlush() override {
    for (const char* code : {"PGti", "PGtm", "PGns", "PGne"}) ZcEventQue::Get()->RemoveRecipient(Code(code), this);
    ZkInstallFileCalls(m_Previous);
  }
  ZcPtr<ZcEventData> HandleEvent(ZcID code, ZcEventRecipient*, ZcPtr<ZcEventData>& payload, bool query) override {
    if (query) return nullptr;
    const auto* text = ZcEventCast<ZcStringEventData>(payload);
    if (code == Code("PGti") && text) m_Title = text->text.StdCopy();
    if (code == Code("PGti") && text) titles.push_back(m_Title);
    if (code == Code("PGtm") && text) m_Status = text->text.StdCopy();
    if (code == Code("PGns")) m_Bytes = true;
    if (code == Code("PGne")) m_Bytes = false;
    return nullptr;
  }
  int FlushData(int fd) override {
    atLastFlush = m_Title + " | " + m_Status + (m_Bytes ? " | bytes bar" : "");
    const ZcProgressMgr& reports = *ZcApp::Get()->progressMgr;
    const ZcProgress* top = reports.ReportCount() == 0 ? nullptr : reports.ReportAt(reports.ReportCount() - 1);
    pausableAtLastFlush = top != nullptr && top->IsPausable();
    return ZkFileCalls::FlushData(fd);
  }
  std::string atLastFlush;
  std::vector<std::string> titles;  // every title the report was given
  bool pausableAtLastFlush = false;  // whether Pause could hold the report then

 private:
  ZkFileCalls* m_Previous = nullptr;
  std::string m_Title;
  std::string m_Status;
  bool m_Bytes = false;
};

// A cancel while a file is encrypted or decrypted clears what was written
// before the run ends (overwritten with zeros and flushed: seconds for
// gigabytes, the window frozen meanwhile): the status bar says so as it does,
// rather than go on saying "Encryption" over a bar that stands still.
TEST_F(EncryptTest, ACancelledRunSaysItIsClearingWhatItWrote) {
  const Bytes plaintext = Pattern((size_t{6} << 20) + 3);
  WriteFileBytes(File("a.txt"), plaintext);
  ZcByteBuffer encrypted;
  ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(kStrongPassword), ZcString(),
                             ZcxFlags::Defaults(), encrypted),
            ZcxStatus::kDone);
  WriteFileBytes(File("b.zcx"), Bytes(encrypted.Data(), encrypted.Data() + encrypted.Size()));
  TypePassword(kStrongPassword);
  struct Case {
    const char* what;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"Encrypt file",
       [this] {
         SetPath("FilA", File("a.txt"));
         SetPath("FilB", File("a.zcx"));
         return Tool().EncryptFile();
       }},
      {"Decrypt file",
       [this] {
         SetPath("FilB", File("b.zcx"));
         SetPath("FilA", File("b"));
         return Tool().DecryptFile();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services.Forget();
    PaneAtEachFlush pane;
    BytesCancel cancel(50);
    EXPECT_TRUE(c.run());
    EXPECT_TRUE(cancel.sent);
    EXPECT_EQ(pane.atLastFlush, "Cancelling | Clearing the new file");
    // A pause is no answer to a cancel: the clearing goes on to its end.
    EXPECT_FALSE(pane.pausableAtLastFlush);
    EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.zcx"}));
  }
  // A cancel heard as the original is opened, before the new file is
  // made, has nothing to clear.
  SetPath("FilA", File("a.txt"));
  SetPath("FilB", File("a.zcx"));
  services.Forget();
  PaneAtEachFlush pane;
  StepWatch watch(1);
  EXPECT_TRUE(Tool().EncryptFile());
  EXPECT_EQ(std::count(pane.titles.begin(), pane.titles.end(), "Cancelling"), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Cancelled | "});
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.zcx"}));
}

// The deletion cannot be undone: the question offers Yes and No with No
// the default, so a quick Enter keeps the original; only Yes deletes it,
// and then the outcome says so.
TEST_F(EncryptTest, TheOriginalIsDeletedOnlyWhenConfirmed) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  // 0: no answer scripted, the box closed without a choice.
  for (const int32_t answer : {IDNO, 0, IDYES}) {
    SCOPED_TRACE(answer);
    fs::remove(File("a.zcx"));
    WriteFileBytes(File("a.txt"), Pattern(77));
    SetPath("FilA", File("a.txt"));
    SetPath("FilB", File("a.zcx"));
    services.Forget();
    GetSystemUiDouble().Forget();
    if (answer != 0) GetSystemUiDouble().ScriptAnswer(answer);
    EXPECT_FALSE(Tool().EncryptFile());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Are you sure you want to delete the original file?"), std::string::npos);
    EXPECT_NE(Boxes()[0].find(File("a.txt")), std::string::npos);
    EXPECT_EQ(GetSystemUiDouble().Boxes()[0].style, static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    const std::string outcome = answer == IDYES ? "The original file was deleted: " + File("a.txt") : File("a.zcx");
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + outcome});
    EXPECT_EQ(fs::exists(File("a.txt")), answer != IDYES);
    EXPECT_EQ(ReadFileBytes(File("a.zcx")).size(), 117u);
  }
}

// Watches the flushes of the names of one folder (`folder`), noting whether
// the original was still there at each; can make them answer `error`.
class FolderFlushWatch : public ZkFileCalls {
 public:
  FolderFlushWatch(const std::string& folder, std::string original) : m_Original(std::move(original)) {
    EXPECT_EQ(::stat(folder.c_str(), &m_Folder), 0) << folder;
    m_Previous = ZkInstallFileCalls(this);
  }
  ~FolderFlushWatch() override { ZkInstallFileCalls(m_Previous); }
  FolderFlushWatch(const FolderFlushWatch&) = delete;
  FolderFlushWatch& operator=(const FolderFlushWatch&) = delete;
  int Sync(int fd) override {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev == m_Folder.st_dev && info.st_ino == m_Folder.st_ino) {
      flushes.push_back(fs::exists(m_Original) ? "with the original" : "without the original");
      if (error != 0) return errno = error, -1;
    }
    return ZkFileCalls::Sync(fd);
  }
  std::vector<std::string> flushes;
  int error = 0;

 private:
  struct stat m_Folder {};
  std::string m_Original;
  ZkFileCalls* m_Previous = nullptr;
};

// The encrypted file's name reaches the disk before the original goes: its
// folder is flushed once the user said Yes, while the original is still
// there. A flush the disk fails keeps the original; a file system that
// flushes no folders (it answers EINVAL) fails nothing, as for every other
// flush of a folder's names: the deletion is made.
TEST_F(EncryptTest, TheEncryptedFilesFolderIsFlushedBeforeTheOriginalIsDeleted) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  fs::create_directory(File("sub"));
  struct Case {
    const char* name;
    int error;
    bool kept;
  };
  const Case cases[] = {
      {"the flush made", 0, false},
      {"the disk fails the flush", EIO, true},
      {"a file system that flushes no folders", EINVAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("sub/a.zcx"));
    WriteFileBytes(File("a.txt"), Pattern(77));
    SetPath("FilA", File("a.txt"));
    SetPath("FilB", File("sub/a.zcx"));
    services.Forget();
    FolderFlushWatch watch(File("sub"), File("a.txt"));
    // From the question on: the encryption's own flushes have been made.
    ChangingWhileAsked ui([&] {
      watch.flushes.clear();
      watch.error = c.error;
    });
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_EQ(watch.flushes, std::vector<std::string>{"with the original"});
    EXPECT_EQ(fs::exists(File("a.txt")), c.kept);
    EXPECT_EQ(ReadFileBytes(File("sub/a.zcx")).size(), 117u);
    std::vector<std::string> messages = {"4: Encryption complete - file saved | The original file was deleted: " +
                                         File("a.txt")};
    if (c.kept) {
      messages = {"4: Encryption complete - file saved | " + File("sub/a.zcx"),
                  "1: Error deleting file. Disk error. | " + File("a.txt")};
    }
    EXPECT_EQ(Messages(), messages);
  }
}

// "Delete original" deletes the file the encryption read, and only while
// its name still names it unchanged: a version saved while the question is
// shown, in place with its size kept or renamed over it, stays, and the
// alert after the outcome says why; a link at the name is no file of its
// own and stays too.
TEST_F(EncryptTest, TheOriginalIsDeletedOnlyWhileItIsTheFileThatWasEncrypted) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  const std::string original = File("a.txt");
  struct Case {
    const char* name;
    std::function<void()> change;  // while the question is shown
    std::string kept;              // the original afterwards; "" when deleted
    std::string reason;
  };
  const Case cases[] = {
      {"unchanged", nullptr, "", ""},
      {"saved in place, its size kept", [&] { ZcWriteTestFile(original, "saved again!"); }, "saved again!",
       "Error deleting file. It changed since read. | "},
      {"a newer version renamed over it",
       [&] {
         ZcWriteTestFile(File("a.txt.new"), "a newer version");
         fs::rename(File("a.txt.new"), original);
       },
       "a newer version", "Error deleting file. It changed since read. | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("a.zcx"));
    ZcWriteTestFile(original, "first text!!");
    ZcAgeFile(original);
    SetPath("FilA", original);
    SetPath("FilB", File("a.zcx"));
    services.Forget();
    ChangingWhileAsked ui(c.change);
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
    ASSERT_EQ(ui.Boxes().size(), 1u);
    if (c.kept.empty()) {
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                     "deleted: " + original});
      EXPECT_FALSE(fs::exists(original));
    } else {
      EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx"),
                                                      "1: " + c.reason + original}));
      EXPECT_EQ(ZcReadTestFile(original), c.kept);
    }
    ZcByteBuffer plaintext;
    ASSERT_EQ(ZcxDecryptFileToMemory(ZcString(File("a.zcx")), ZcString(kStrongPassword), ZcString(), plaintext),
              ZcxStatus::kDone);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plaintext.Data()), plaintext.Size()), "first text!!");
  }

  // The original chosen through a link: the link is deleted by no Yes, nor
  // the file it leads to, and a deletion that would be refused is not asked
  // about.
  fs::remove(File("a.zcx"));
  ZcWriteTestFile(File("target.txt"), "behind a link");
  fs::create_symlink(File("target.txt"), File("link.txt"));
  SetPath("FilA", File("link.txt"));
  SetPath("FilB", File("a.zcx"));
  services.Forget();
  GetSystemUiDouble().Forget();
  GetSystemUiDouble().ScriptAnswer(IDYES);
  EXPECT_FALSE(Tool().EncryptFile());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx"),
                                                  "1: Error deleting file. Not a regular file. | " +
                                                      File("link.txt")}));
  EXPECT_TRUE(fs::is_symlink(File("link.txt")));
  EXPECT_EQ(ZcReadTestFile(File("target.txt")), "behind a link");
}

// Once the original is gone, the encrypted file is the only copy of its
// text: "Delete original" deletes only while the encrypted file's name still
// names the unchanged file the encryption wrote. Removed, replaced, emptied
// or appended to while the question is shown (by another copy of the
// program, a sync client, a file manager), it keeps the original, and the
// alert says why.
TEST_F(EncryptTest, TheOriginalIsDeletedOnlyWhileTheEncryptedFileIsTheOneWritten) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const std::string kept =
      "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
      "again. | ";
  struct Case {
    const char* name;
    std::function<void()> change;  // to the encrypted file, while the question is shown
    std::string reason;
  };
  const Case cases[] = {
      {"removed", [&] { fs::remove(encrypted); }, "No such file or directory: "},
      {"replaced",
       [&] {
         ZcWriteTestFile(File("other.zcx"), std::string(52, 'x'));
         fs::rename(File("other.zcx"), encrypted);
       },
       ""},
      {"emptied", [&] { fs::resize_file(encrypted, 0); }, ""},
      {"appended to",
       [&] { std::ofstream(encrypted, std::ios::binary | std::ios::app) << "more"; },
       ""},
      {"a link put in its place",
       [&] {
         fs::rename(encrypted, File("moved.zcx"));
         fs::create_symlink(File("moved.zcx"), encrypted);
       },
       "Not a regular file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"a.zcx", "moved.zcx"}) fs::remove(File(name));
    ZcWriteTestFile(original, "the only copy");
    SetPath("FilA", original);
    SetPath("FilB", encrypted);
    services.Forget();
    ChangingWhileAsked ui(c.change);
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted,
                                                    kept + c.reason + encrypted}));
    EXPECT_EQ(ZcReadTestFile(original), "the only copy");
  }
}

// A file with other names (hard links: `ln`, `cp -l`, backup tools) is not
// gone when one name is deleted: its text stays readable under the others.
// The question says so before the user decides, and the outcome after.
TEST_F(EncryptTest, AnOriginalWithOtherNamesSaysThatTheyKeepItsText) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  const std::string original = File("a.txt");
  for (const int32_t answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    for (const char* name : {"a.txt", "a.zcx", "backup.txt"}) fs::remove(File(name));
    ZcWriteTestFile(original, "kept elsewhere");
    fs::create_hard_link(original, File("backup.txt"));
    SetPath("FilA", original);
    SetPath("FilB", File("a.zcx"));
    services.Forget();
    GetSystemUiDouble().Forget();
    GetSystemUiDouble().ScriptAnswer(answer);
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Are you sure you want to delete the original file?\n" + original +
                                                "\nIt has other names (hard links), which keep its text. Only "
                                                "this name is deleted."});
    const std::string outcome = answer == IDYES ? "Only this name of the original file was deleted; its other names "
                                                  "(hard links) still hold its text: " + original
                                                : File("a.zcx");
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + outcome});
    EXPECT_EQ(fs::exists(original), answer != IDYES);
    EXPECT_EQ(ZcReadTestFile(File("backup.txt")), "kept elsewhere");
  }
}

// An original saved in place while it is encrypted, its size kept, is no one
// version of the file: no encrypted file, the original kept, and the alert
// says so.
TEST_F(EncryptTest, AnOriginalSavedWhileItIsEncryptedGivesNoEncryptedFile) {
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  WriteFileBytes(File("a.txt"), Pattern(4 * 1024 * 1024));
  ZcAgeFile(File("a.txt"));
  SetPath("FilA", File("a.txt"));
  SetPath("FilB", File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  {
    // A save as the engine reads its second chunk.
    const ZcChangeAtFileCall saving(ZcChangeAtFileCall::At::kRead, 2, [&] { ZcWriteInPlace(File("a.txt"), "SAVED"); });
    EXPECT_TRUE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: Could not read file. It changed while read. | " + File("a.txt")});
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"a.txt"});
}

TEST_F(EncryptTest, ReadAndWriteErrorsLeaveTheOriginalAndNoFileBehind) {
  const Bytes plaintext = Pattern(2 * 1024 * 1024 + 3);
  WriteFileBytes(File("a.txt"), plaintext);
  SetOption("DelOrig", "UTdo", true);
  TypePassword(kStrongPassword);
  SetPath("FilA", File("a.txt"));
  const std::string readOnly = ReadOnlyFolder("read-only");
  // A failed write's alert gives the system's reason and then the file (the
  // alerts line keeps a long detail's start and end), and the message log
  // keeps the same.
  struct Case {
    int failingRead;
    int failingWrite;
    std::string target;
    std::vector<std::string> messages;
    std::string log;
  };
  const Case cases[] = {
      {2, 0, File("a.zcx"), {"1: Could not read file. Disk error. | " + File("a.txt")}, ""},
      {0, 2, File("a.zcx"),
       {"1: Could not save file. The disk is full. | " + File("a.zcx")},
       "Could not save file: No space left on device: " + File("a.zcx") + "\r\n"},
      // One failure, one alert.
      {0, 0, File("no-folder/a.zcx"),
       {"1: Could not save file. No such folder. | " +
        File("no-folder/a.zcx")},
       "Could not save file: A folder of the path does not exist: " + File("no-folder/a.zcx") + "\r\n"},
      {0, 0, readOnly + "/a.zcx",
       {"1: Could not save file. Permission denied. | " + readOnly + "/a.zcx"},
       "Could not save file: Permission denied: " + readOnly + "/a.zcx\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    SetPath("FilB", c.target);
    services.Forget();
    GetSystemUiDouble().Forget();
    BrokenTransfers broken(c.failingRead, c.failingWrite);
    EXPECT_TRUE(Tool().EncryptFile());
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_EQ(services.LogText().Std(), c.log);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "read-only"}));
  }
  EXPECT_EQ(ReadFileBytes(File("a.txt")), plaintext);
}

TEST_F(EncryptTest, AnOriginalTooLargeForTheFormatIsRefused) {
  // Sparse: no disk space is taken.
  WriteFileBytes(File("huge"), {});
  ASSERT_EQ(::truncate(File("huge").c_str(), static_cast<off_t>((uint64_t{1} << 32) - 104)), 0);
  TypePassword(kStrongPassword);
  SetPath("FilA", File("huge"));
  SetPath("FilB", File("huge.zcx"));
  EXPECT_TRUE(Tool().EncryptFile());
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: File is too large to encrypt | " + File("huge")});
  EXPECT_EQ(Names(), std::vector<std::string>{"huge"});
}

}  // namespace
