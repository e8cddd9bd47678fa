// "Delete original after encryption" refused: a deletion that cannot
// happen (its folder, the file's own bits and flags, a mount) is not asked
// about, and one found so once the user said Yes, or whose facts no longer
// hold as it takes its first step, keeps the original whole at its name and
// says why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Where no name can be removed from the original's folder, the process
// itself, in a child of its own: for root, whom folder permissions do not
// bind, the folder is a read-only mount in a mount namespace of the child's
// own; for another user, a folder without write permission. The child
// reports its boxes and messages as lines, "-" between them (RunInChild).
class UnremovableFolder {
 public:
  explicit UnremovableFolder(std::string folder) : m_Folder(std::move(folder)) {}
  // In the child, before anything: false when no way is open here.
  bool Ready() const { return ::geteuid() != 0 || OwnMounts(); }
  bool Make() const {
    if (::geteuid() != 0) return ::chmod(m_Folder.c_str(), 0555) == 0;
    return ::mount(m_Folder.c_str(), m_Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, m_Folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  // In the parent, after the child.
  void Undo() const {
    if (::geteuid() != 0) static_cast<void>(::chmod(m_Folder.c_str(), 0755));
  }
  // The alert's reason and the start of its detail.
  static std::string Reason() {
    return ::geteuid() == 0 ? "The disk is read-only. | "
                            : "Permission denied. | ";
  }

 private:
  std::string m_Folder;
};

// A deletion that cannot happen (the original in a folder without write
// permission, or on a read-only file system) is not asked about: the alert
// says why at once. The same found once the user has said Yes (the folder
// made so while the question waits) keeps the original whole: nothing is
// overwritten before the name can go.
TEST_F(DeleteOriginalTest, ADeletionThatCannotHappenIsNotAskedAboutAndOverwritesNothing) {
  fs::create_directory(File("sub"));
  const std::string original = File("sub/a.txt");
  const Bytes text = Pattern(5000);
  const UnremovableFolder folder(File("sub"));
  for (const bool whileAsked : {false, true}) {
    SCOPED_TRACE(whileAsked ? "made so while the question waits" : "so before the run");
    Prepare(original, text, File("a.zcx"));
    const std::vector<std::string> shown = RunInChild([&] {
      if (!folder.Ready()) return std::vector<std::string>{"no way to make such a folder here"};
      ChangingWhileAsked ui(whileAsked ? std::function<void()>([&] { static_cast<void>(folder.Make()); }) : nullptr);
      ui.ScriptAnswer(IDYES);
      if (!whileAsked && !folder.Make()) return std::vector<std::string>{"no way to make such a folder here"};
      static_cast<void>(Tool().EncryptFile());
      return Shown(ui);
    });
    folder.Undo();
    std::vector<std::string> expected;
    if (whileAsked) {
      expected.push_back("Are you sure you want to delete the original file?\\n" + original + "\\n" + kOverwritten);
    }
    expected.push_back("-");
    expected.push_back("4: Encryption complete - file saved | " + File("a.zcx"));
    expected.push_back("1: Error deleting file. " + UnremovableFolder::Reason() + original);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFileBytes(original), text);
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// A folder the user may write to but not list (mode 0300) keeps what a
// deletion killed there would leave from every sweep, which lists the
// folders it sweeps: the deletion is not asked about, and the original
// stays. The run is a child of that user's (root lists every folder).
TEST_F(DeleteOriginalTest, ADeletionInAFolderTheUserMayNotListIsNotAskedAbout) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root runs a child as another user";
  const ZcTempFolder place(ZcReachableBy{kUser, kUserGroup});
  const std::string folder = place.File("unlisted");
  const std::string original = folder + "/a.txt";
  const std::string encrypted = folder + "/a.zcx";
  const Bytes text = Pattern(5000);
  fs::create_directory(folder);
  Prepare(original, text, encrypted);
  for (const std::string& own : {folder, original}) ASSERT_EQ(::chown(own.c_str(), kUser, kUserGroup), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
  const std::vector<std::string> shown = RunInChild([&] {
    if (!BecomeUser()) return std::vector<std::string>{"not the user"};
    GetSystemUiDouble().ScriptAnswer(IDYES);
    static_cast<void>(Tool().EncryptFile());
    return Shown(GetSystemUiDouble());
  });
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"-", "4: Encryption complete - file saved | " + encrypted,
                                             "1: Error deleting file. Permission denied. | " +
                                                 original}));
  EXPECT_EQ(ReadFileBytes(original), text);
  EXPECT_EQ(Decrypted(encrypted), text);
}

// Beside its folder's permissions, what keeps a file's name, or its bytes
// from being overwritten: its own read-only bits (a read-only file stays,
// as DeleteFileA leaves it, though root could write it), the inode's own
// flags (chattr +a: its names stay and its bytes can only be added to; +i:
// neither changes), its folder's (+a: no name goes from it), and a file
// mounted at the name (which stays while mounted). None is asked about;
// found once the user has said Yes (made so while the question waits), the
// original stays whole: a file's own bits and flags are then seen first as
// a change of its status since it was read. Each in a child with mounts of
// its own; the flags are set as root.
TEST_F(DeleteOriginalTest, ADeletionTheFilesFlagsOrAMountRefuseIsNotAskedAbout) {
  fs::create_directory(File("sub"));
  const std::string original = File("sub/a.txt");
  const std::string otherName = File("sub/b.txt");
  const Bytes text = Pattern(5000);
  const std::string denied = "Permission denied. | ";
  const std::string changed = "It changed since read. | ";
  struct Case {
    const char* name;
    bool otherName;
    std::function<bool()> make;
    std::string reason;
    std::string reasonWhileAsked;
  };
  const Case cases[] = {
      {"an append-only original", false, [&] { return ZcSetInodeFlags(original, FS_APPEND_FL, true); }, denied,
       changed},
      {"an immutable original", false, [&] { return ZcSetInodeFlags(original, FS_IMMUTABLE_FL, true); }, denied,
       changed},
      {"an append-only original with another name", true,
       [&] { return ZcSetInodeFlags(original, FS_APPEND_FL, true); }, denied, changed},
      {"an immutable original with another name", true,
       [&] { return ZcSetInodeFlags(original, FS_IMMUTABLE_FL, true); }, denied, changed},
      {"an append-only folder", false, [&] { return ZcSetInodeFlags(File("sub"), FS_APPEND_FL, true); }, denied,
       denied},
      {"a read-only original", false, [&] { return ::chmod(original.c_str(), 0444) == 0; }, denied, changed},
      {"a read-only original with another name", true, [&] { return ::chmod(original.c_str(), 0444) == 0; }, denied,
       changed},
      {"a file mounted at its name", false,
       [&] { return ::mount(original.c_str(), original.c_str(), nullptr, MS_BIND, nullptr) == 0; },
       "It is in use. | ", "It is in use. | "},
  };
  for (const Case& c : cases) {
    for (const bool whileAsked : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (whileAsked ? ", made so while the question waits" : ", before the run"));
      fs::remove(otherName);
      Prepare(original, text, File("a.zcx"));
      if (c.otherName) fs::create_hard_link(original, otherName);
      const std::vector<std::string> shown = RunInChild([&] {
        if (!OwnMounts()) return CannotMake("mounts of its own");
        bool made = !whileAsked && c.make();
        if (!whileAsked && !made) return CannotMake(c.name);
        ChangingWhileAsked ui(whileAsked ? std::function<void()>([&] { made = c.make(); }) : nullptr);
        ui.ScriptAnswer(IDYES);
        static_cast<void>(Tool().EncryptFile());
        if (!made) return CannotMake(c.name);
        return Shown(ui);
      });
      for (const std::string& path : {original, otherName, File("sub")}) {
        static_cast<void>(ZcSetInodeFlags(path, FS_APPEND_FL | FS_IMMUTABLE_FL, false));
      }
      static_cast<void>(::chmod(original.c_str(), 0644));
      std::vector<std::string> expected;
      if (whileAsked) {
        expected.push_back("Are you sure you want to delete the original file?\\n" + original + "\\n" +
                           (c.otherName ? "It has other names (hard links), which keep its text. Only this name "
                                          "is deleted."
                                        : kOverwritten));
      }
      expected.push_back("-");
      expected.push_back("4: Encryption complete - file saved | " + File("a.zcx"));
      expected.push_back("1: Error deleting file. " + (whileAsked ? c.reasonWhileAsked : c.reason) + original);
      EXPECT_EQ(shown, expected);
      EXPECT_EQ(ReadFileBytes(original), text);
      EXPECT_EQ(Decrypted(File("a.zcx")), text);
    }
  }
}

// What the deletion relies on is looked at as it takes its first step, the
// move of the original off its name, and a fact that no longer holds then
// keeps the original whole at its name, and says why: another program
// holds it locked (flock); the folder cannot be put in the record of write
// folders (which the next start's sweep would need); another file is put at
// the name just before the move (the original moved away, or removed: the
// file the move took is the one at the name, and goes back there); the
// encrypted file changes as the original is moved; the folder's flush
// after the move fails.
TEST_F(DeleteOriginalTest, WhatTheFirstStepReliesOnIsLookedAtAsItIsTaken) {
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(600 * 1024);
  const std::string record = RecordFile();
  int locker = -1;
  // The disk of the settings, failing the record's flush once the question
  // was asked: the record cannot be written.
  std::optional<ZhFlushFaults>* failing = nullptr;
  struct Case {
    const char* name;
    std::function<void(OriginalWatch&)> arrange;
    std::string alert;
    Bytes at;  // what the original's name holds afterwards
  };
  const Bytes other = TextBytes("another file");
  const Case cases[] = {
      {"locked by another program",
       [&](OriginalWatch&) {
         locker = ::open(original.c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(::flock(locker, LOCK_EX), 0);
       },
       "1: Error deleting file. It is in use. | " + original, text},
      {"the record cannot be written",
       [&](OriginalWatch&) {
         failing->emplace(ZhFlushFaults::Refused::kFiles, EIO, fs::path(record).parent_path().string());
       },
       "1: Error deleting file. Its folder could not be recorded. | The folder could not be recorded in the "
       "settings, for the next start to clear what an interrupted write leaves there: the record could not be "
       "written (" + ZkErrorText(ZkWinErrorFromErrno(EIO)) + "): " + original,
       text},
      {"another file put at the name just before the move",
       [&](OriginalWatch& w) {
         w.atMove = [&] {
           fs::rename(original, File("moved.txt"));
           WriteFileBytes(original, other);
         };
       },
       "1: Error deleting file. It changed since read. | " + original, other},
      {"the original removed and another file put at its name as its folder is recorded",
       [&](OriginalWatch& w) {
         w.atRecord = [&] {
           fs::remove(original);
           WriteFileBytes(original, other);
         };
       },
       "1: Error deleting file. It changed since read. | " + original, other},
      {"the encrypted file changed as the original is moved",
       [&](OriginalWatch& w) { w.atSync = [&] { ZcWriteInPlace(encrypted, "not what was written"); }; },
       "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
       "again. | " + encrypted,
       text},
      {"the folder's flush fails", [&](OriginalWatch& w) { w.syncError = EIO; },
       "1: Error deleting file. Disk error. | " + original, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("moved.txt"));
    Prepare(original, text, encrypted);
    {
      OriginalWatch watch(original);
      std::optional<ZhFlushFaults> refusing;
      failing = &refusing;
      ChangingWhileAsked ui([&] { c.arrange(watch); });
      ui.ScriptAnswer(IDYES);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_FALSE(watch.zerosUnderItsName);
      EXPECT_TRUE(watch.flushes.empty());
    }
    if (locker >= 0) ::close(locker);
    locker = -1;
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted, c.alert}));
    EXPECT_EQ(ReadFileBytes(original), c.at);
  }
}

// A record of write folders full to its bound (its folders away: a disk not
// plugged in, a share gone, as long as they stay so) refuses the deletion,
// which the next start could not finish: not asked about where it is full
// before the run, kept whole where it filled while the question waited. The
// alert says its reason once, and what keeps the record full: how many
// folders, and the first two of them. (An alert without its reason would say
// "The folder could not be recorded in the settings, ..." twice, title and
// detail, and nothing of why.)
TEST_F(DeleteOriginalTest, AFullRecordOfWriteFoldersRefusesTheDeletionNamingWhatKeepsItFull) {
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(5000);
  const std::string record = RecordFile();
  const auto away = [](size_t i) { return "/media/a stick not plugged in/folder " + std::to_string(100000 + i); };
  std::string full;
  size_t folders = 0;
  while (full.size() + away(folders).size() + 1 <= kZkWriteFolderRecordLimit) full += away(folders++) + '\0';
  const std::string alert = "1: Error deleting file. The list of folders to clear at the start is full. | The list "
                            "of folders the program clears at its start is full: " + std::to_string(folders) +
                            " folders it could not look at or clear since they were recorded (a disk not plugged in, "
                            "a share away) keep it so, among them " + away(0) + " and " + away(1) + ": " + original;
  for (const bool whileAsked : {false, true}) {
    SCOPED_TRACE(whileAsked ? "filled while the question waits" : "full before the run");
    Prepare(original, text, encrypted);
    if (!whileAsked) ZcWriteTestFile(record, full);
    ChangingWhileAsked ui([&] { ZcWriteTestFile(record, full); });
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_EQ(ui.Boxes().size(), whileAsked ? 1u : 0u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + encrypted, alert}));
    EXPECT_EQ(ReadFileBytes(original), text);
    // Whole, taken over (or not yet) as the record of copies that have ended.
    const std::string now = ZhRecordedBytes(record);
    const std::string takenOver = "#-" + std::string(1, '\0');
    EXPECT_EQ(now.rfind(takenOver, 0) == 0 ? now.substr(takenOver.size()) : now, full);
    for (const std::string& file : ZhRecordFiles(record)) fs::remove(file);
  }
}

}  // namespace
