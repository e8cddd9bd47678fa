// "Delete original after encryption" and the disk under it: a sparse
// original on a full disk, an overwrite the disk cannot finish, a folder
// flush that fails after the removal, and a run killed (or cut off by a
// power cut) part-way, which the next start's sweep finishes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A sparse file at `path`: `data` bytes of text, a hole of `hole` bytes
// and `data` bytes more; what it reads as.
Bytes WriteSparse(const std::string& path, uint64_t data, uint64_t hole) {
  Bytes text(static_cast<size_t>(2 * data + hole), 0);
  const Bytes piece = Pattern(static_cast<size_t>(data));
  std::copy(piece.begin(), piece.end(), text.begin());
  std::copy(piece.begin(), piece.end(), text.end() - static_cast<std::ptrdiff_t>(data));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(::pwrite(fd, piece.data(), piece.size(), 0), static_cast<ssize_t>(data));
  EXPECT_EQ(::pwrite(fd, piece.data(), piece.size(), static_cast<off_t>(data + hole)), static_cast<ssize_t>(data));
  ::close(fd);
  return text;
}

// Fills the disk of `path` with the file `path`: written until the disk
// refuses more.
void FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const std::vector<char> piece(64 * 1024, 'f');
  while (fd >= 0 && ::write(fd, piece.data(), piece.size()) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

// A sparse original (text, a hole, text) on a disk with less room left
// than its hole, or filled while the question waits: only what holds data
// is overwritten (a hole holds nothing of the text, and zeros written over
// it would take blocks the disk does not have), so the deletion is whole
// and the hole stays one. The disk is a small one of its own (a tmpfs
// mounted in a child's own mounts).
TEST_F(DeleteOriginalTest, ASparseOriginalOnAFullDiskIsOverwrittenOnlyWhereItHoldsData) {
  constexpr uint64_t kData = uint64_t{256} << 10;
  constexpr uint64_t kHole = uint64_t{4} << 20;
  const std::string disk = File("disk");
  fs::create_directory(disk);
  const std::string original = disk + "/a.txt";
  const std::string encrypted = disk + "/a.zcx";
  for (const bool fillWhileAsked : {false, true}) {
    SCOPED_TRACE(fillWhileAsked ? "the disk filled while the question waits" : "less room left than the hole");
    // Room for the encrypted file, the original's text and 2 MiB more (less
    // than the hole), or for far more, filled while the question waits.
    const uint64_t room = fillWhileAsked ? uint64_t{48} << 20 : (2 * kData + kHole) + 2 * kData + (uint64_t{2} << 20);
    const std::vector<std::string> shown = RunInChild([&] {
      const std::string options = "size=" + std::to_string(room);
      if (!OwnMounts() || ::mount("zc-small-disk", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        return CannotMake("small disk");
      }
      const Bytes text = WriteSparse(original, kData, kHole);
      Choose(original, encrypted);
      ChangingWhileAsked ui(fillWhileAsked ? std::function<void()>([&] { FillDisk(disk + "/filler"); }) : nullptr);
      ui.ScriptAnswer(IDYES);
      OriginalWatch watch(original);
      static_cast<void>(Tool().EncryptFile());
      std::vector<std::string> lines = Messages();
      lines.push_back(watch.Cleared() ? "its text overwritten" : "its text left");
      lines.push_back(watch.BlocksKept() ? "its hole kept" : "its hole filled");
      lines.push_back(fs::exists(original) ? "its name kept" : "its name gone");
      lines.push_back(Decrypted(encrypted) == text ? "its text encrypted" : "its text not encrypted");
      return lines;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"4: Encryption complete - file saved | The original file was deleted: " +
                                                   original,
                                               "its text overwritten", "its hole kept", "its name gone",
                                               "its text encrypted"}));
  }
}

// Once the overwrite has begun (the content of both files checked, its
// first bytes zeros), the deletion is finished: where the overwrite cannot
// be (a disk that fills part-way, as a copy-on-write one does where every
// overwrite takes new blocks; a disk that fails the flush), the name goes
// all the same, the text being in the encrypted file, and the alert says
// how much of it stays in the disk's free blocks, and why. An original
// partly overwritten is never left at its name as kept. A disk full before
// the first byte begins nothing: the original stays whole.
TEST_F(DeleteOriginalTest, AnOverwriteThatCannotFinishEndsTheDeletionAndSaysWhatIsLeft) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(600 * 1024);
  const std::string notAll = "1: The original file was deleted, but part of its text may still be on the disk. ";
  const std::string left = " bytes of its text stay in the disk's free space, where a disk tool could read them. ";
  struct Case {
    const char* name;
    uint64_t room;
    int flushError;
    std::string alert;
  };
  const Case cases[] = {
      {"the disk fills after 300 KiB", 300 * 1024, 0,
       notAll + "The disk is full. | 307200" + left + original},
      {"the disk fails the flush", UINT64_MAX, EIO,
       notAll + "Disk error. | 614400" + left + original},
      {"the disk full before the first byte", 0, 0,
       "1: Error deleting file. The disk is full. | " + original},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    const bool begun = c.room > 0;
    {
      OriginalWatch disk(original);
      disk.room = c.room;
      disk.flushError = c.flushError;
      EXPECT_FALSE(Tool().EncryptFile());
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " +
                                                        (begun ? "The original file was deleted: " + original
                                                               : File("a.zcx")),
                                                    c.alert}));
    EXPECT_EQ(fs::exists(original), !begun);
    if (!begun) {
      EXPECT_EQ(ReadFileBytes(original), text);
    }
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// The deletion is done once the original's name went with the move's flush
// and its text with the zeros': a folder whose flush fails after the
// private name went leaves that name for a power cut to bring back, with
// zeros, and the folder stays in the record of write folders for the next
// start to sweep, where a deletion whose flush held takes it out.
TEST_F(DeleteOriginalTest, AFolderFlushThatFailsAfterTheRemovalKeepsTheFolderRecorded) {
  const std::string original = File("a.txt");
  const std::string record = RecordFile();
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the last flush fails" : "the last flush holds");
    Prepare(original, Pattern(4096), File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch watch(original);
      if (fails) watch.atUnlink = [&watch] { watch.syncError = EIO; };
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_TRUE(watch.Cleared());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                   "deleted: " + original});
    EXPECT_EQ(ZhRecordedBytes(record).find(Folder() + '\0') != std::string::npos, fails);
    fs::remove(record);
  }
}

// An original kept once it had left its name (another program wrote to it
// while it was overwritten) is back at its name, or beside it, only once its
// folder is flushed: where that flush fails, a power cut may leave it at its
// private name again, which the next sweep clears, and the alert says so
// after the one of why it was kept, with the disk's reason and where the file
// is. (With the flush's failure dropped, it would be said kept, though a
// power cut may leave it at its private name.)
TEST_F(DeleteOriginalTest, AKeptOriginalWhoseFolderFlushFailsIsSaidToBeAtRisk) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  const std::string kept =
      "1: The original file was kept, because another program changed it while it was being deleted. | ";
  const std::string unflushed = "1: " + kKeptNotFlushed + " | Input/output error: ";
  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside another file at its name" : "at its name");
    const std::string at = beside ? original + ".kept" : original;
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    std::vector<std::string> onTheDisk;
    {
      RefusingDisk disk(original);
      disk.backFlushError = EIO;
      disk.actAtWrite = 2;
      disk.atWrite = [&] {
        ZcWriteInPlaceUnseen(disk.Where(), "NEW", 5 << 19);
        if (beside) WriteFileBytes(original, TextBytes("new"));
        disk.armed = true;
      };
      EXPECT_FALSE(Tool().EncryptFile());
      onTheDisk = disk.NamesOnTheDisk();
    }
    std::vector<std::string> said = {"4: Encryption complete - file saved | " + File("a.zcx"),
                                     kept + "2097152 bytes at its start are zeros now; the encrypted file holds their "
                                            "text. " + at};
    if (beside) said.push_back("1: " + services.table[Code("VxKn")] + " | " + at);
    said.push_back(unflushed + at);
    EXPECT_EQ(Messages(), said);
    ASSERT_EQ(onTheDisk.size(), 1u);
    EXPECT_EQ(onTheDisk[0].rfind(".zk-write-", 0), 0u) << onTheDisk[0];
    EXPECT_EQ(ReadFileBytes(at).size(), text.size());
  }
}

// A run killed while it overwrites the original (SIGKILL; a power cut leaves
// the disk as the folder's last flush did, which the order above holds: the
// original at its private name, whole) leaves no file at the original's name,
// partly zeros or not: the original is under its private name alone, its
// folder in the record of write folders, and the next start's sweep of the
// record clears it and removes it. So also where the original is another
// user's that the user may delete and write (root's, group-writable, in a
// folder of the user's): the sweep takes the file its own deletion moved,
// recorded by identity, whoever owns it. (Were it to take only the user's own
// files and drop the folder's entry, the whole text would stay at the hidden
// name, readable by everyone, for good.) The killed run is a child held at
// its second piece of zeros; the user's runs, the killed one and the next
// start's sweep, are children of that user's. A file another program renames
// onto the private name while the program is killed is not the deletion's:
// the sweep keeps it beside the original's name, "a.txt.found", and says so.
// (Taken for the deletion's by its name, it would be zeroed and removed
// though the record holds the original's inode.)
TEST_F(DeleteOriginalTest, AKilledDeletionIsFinishedByTheNextStartsSweep) {
  const Bytes text = Pattern(3 << 20);
  struct Case {
    const char* name;
    bool rootsFile;    // the original root's, the runs the user's
    bool renamedOnto;  // another program's file renamed onto the private name once killed
  };
  for (const Case& c : {Case{"a file of the user's own", false, false},
                        Case{"a file of the user's own, another program's renamed onto its private name", false,
                             true},
                        Case{"a file of root's, group-writable, in a folder of the user's", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.rootsFile && ::geteuid() != 0) GTEST_SKIP() << "only root makes a file of another user's";
    // The user reaches its folder and the settings folder through a home
    // of the test's where it passes, and owns them.
    const std::string home = c.rootsFile ? SetUpInAHomeReachableBy(ZcReachableBy{kUser, kUserGroup}) : "";
    const std::string folder = c.rootsFile ? home + "/user" : Folder();
    const std::string original = folder + "/a.txt";
    if (c.rootsFile) {
      const fs::path settings = fs::path(RecordFile()).parent_path();
      ASSERT_EQ(settings.parent_path().parent_path(), fs::path(home));
      ASSERT_EQ(::chmod(settings.parent_path().c_str(), 0711), 0);
      fs::create_directory(folder);
      for (const fs::path& own : {fs::path(folder), settings}) ASSERT_EQ(::chown(own.c_str(), kUser, kUserGroup), 0);
      for (const auto& entry : fs::directory_iterator(settings)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUserGroup), 0) << entry.path();
      }
    }
    Prepare(original, text, folder + "/a.zcx");
    if (c.rootsFile) {
      ASSERT_EQ(::chown(original.c_str(), 0, kSharedGroup), 0);
      ASSERT_EQ(::chmod(original.c_str(), 0664), 0);
    }
    GetSystemUiDouble().ScriptAnswer(IDYES);
    OriginalWatch watch(original);
    const bool atTheZeros = ZhKilledThere([&](const std::function<void()>& there) {
      if (c.rootsFile && !BecomeUser()) return;
      watch.actAtWrite = 2;
      watch.atWrite = there;
      static_cast<void>(Tool().EncryptFile());
    });
    ASSERT_TRUE(atTheZeros) << "the deletion never reached its zeros";

    EXPECT_FALSE(fs::exists(original));
    const std::vector<std::string> left = ZcFolderNames(folder);
    ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].rfind(".zk-write-", 0), 0u) << left[0];
    EXPECT_FALSE(watch.Cleared());
    const std::string record = RecordFile();
    EXPECT_NE(ZhRecordedBytes(record).find(folder + '\0'), std::string::npos);
    if (c.renamedOnto) {
      ZcWriteTestFile(folder + "/theirs", "another program's file");
      ASSERT_EQ(::rename((folder + "/theirs").c_str(), (folder + "/" + left[0]).c_str()), 0);
    }

    // The next start's sweep, the user's.
    std::vector<ZkSetAside> setAside;
    if (c.rootsFile) {
      EXPECT_EQ(RunInChild([&] {
                  if (!BecomeUser()) return std::vector<std::string>{"not the user"};
                  return ZkSweepRecordedWriteFolders();
                }),
                std::vector<std::string>{});
    } else {
      EXPECT_TRUE(ZkSweepRecordedWriteFolders(kZkFolderAnswerMs, nullptr, &setAside).empty());
    }
    if (c.renamedOnto) {
      EXPECT_EQ(ZcFolderNames(folder), (std::vector<std::string>{"a.txt.found", "a.zcx"}));
      EXPECT_EQ(ZcReadTestFile(folder + "/a.txt.found"), "another program's file");
      ASSERT_EQ(setAside.size(), 1u);
      EXPECT_EQ(setAside[0].keptAs, folder + "/a.txt.found");
    } else {
      EXPECT_EQ(ZcFolderNames(folder), std::vector<std::string>{"a.zcx"});
      // The other program's rename took the original's last name: its
      // blocks went with it, as they were.
      EXPECT_TRUE(watch.Cleared());
    }
    EXPECT_EQ(ZhRecordedBytes(record).find(folder + '\0'), std::string::npos);
    EXPECT_EQ(Decrypted(folder + "/a.zcx"), text);
  }
}

}  // namespace
