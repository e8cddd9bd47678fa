// "Delete original after encryption" beside other programs: what another
// program writes to the original, puts at its name or its private name,
// or names it while it is deleted stays (and is said); another copy of the
// program's settings save is not held back by a deletion, and what changes
// while that copy holds the settings lock is seen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FolderLock.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"
#include "tests/support/LockingChild.h"

namespace fs = std::filesystem;

namespace {

// Another program that holds the original open and writes to it while it
// is overwritten: what it wrote is not in the encrypted file, so the file
// gets its name back, with what it wrote, and the alert says so and how
// much of the file's start is zeros now (its text being in the encrypted
// file). The file itself is looked at, not its times: each piece just
// before its zeros (a write ahead of them), and once they are flushed its
// size and every byte read back (a write behind them, an append, a cut, a
// write into what a full disk left). So where the file system keeps no
// times (FAT through FUSE) too. The writes reach the file where it is then
// (its private name), as a program's open descriptor does.
TEST_F(DeleteOriginalTest, WhatAnotherProgramWritesDuringTheOverwriteIsNotDeleted) {
  const ZcNoStatusChangeTime timesNotKept;
  constexpr size_t kMiB = size_t{1} << 20;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 * kMiB);
  const std::string appended(1100 * 1000, 'a');
  const std::string front(96 * 1024, 'f');
  // What the file holds afterwards: `zeros` bytes of zeros, then its text,
  // with `written` over it at `at` (and past its end).
  const auto holding = [&text](size_t zeros, const std::string& written, size_t at) {
    Bytes held = text;
    std::fill_n(held.begin(), zeros, 0);
    held.resize(std::max(held.size(), at + written.size()));
    std::copy(written.begin(), written.end(), held.begin() + static_cast<std::ptrdiff_t>(at));
    return held;
  };
  struct Case {
    const char* name;
    uint64_t room;
    int atWrite;  // 0: at the flush
    std::function<void(const std::string& where)> write;
    Bytes after;
    size_t zeros;
  };
  const Case cases[] = {
      {"1.1 MB appended (O_APPEND)", UINT64_MAX, 0,
       [&](const std::string& where) {
         const int fd = ::open(where.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
         EXPECT_EQ(::write(fd, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
         ::close(fd);
       },
       holding(3 * kMiB, appended, 3 * kMiB), 3 * kMiB},
      {"96 KB written at its start after the zeros passed", UINT64_MAX, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, front); }, holding(3 * kMiB, front, 0), 3 * kMiB},
      {"written ahead of the zeros", UINT64_MAX, 1,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 5 * kMiB / 2); },
       holding(2 * kMiB, "NEW", 5 * kMiB / 2), 2 * kMiB},
      {"written where a full disk stopped the zeros", 3 * kMiB / 2, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 7 * kMiB / 4); },
       holding(3 * kMiB / 2, "NEW", 7 * kMiB / 4), 3 * kMiB / 2},
      {"written into what a full disk left after that", 3 * kMiB / 2, 0,
       [&](const std::string& where) { ZcWriteInPlaceUnseen(where, "NEW", 5 * kMiB / 2); },
       holding(3 * kMiB / 2, "NEW", 5 * kMiB / 2), 3 * kMiB / 2},
      {"cut short", UINT64_MAX, 0, [&](const std::string& where) { fs::resize_file(where, kMiB); }, Bytes(kMiB, 0),
       3 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch other(original);
      other.room = c.room;
      const auto write = [&] { c.write(other.Where()); };
      if (c.atWrite > 0) {
        other.actAtWrite = c.atWrite;
        other.atWrite = write;
      } else {
        other.atFlush = write;
      }
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_EQ(other.NamesOnTheDisk(), std::vector<std::string>{"a.txt"});
    }
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "4: Encryption complete - file saved | " + File("a.zcx"),
                  "1: The original file was kept, because another program changed it while it was being deleted. | " +
                      std::to_string(c.zeros) +
                      " bytes at its start are zeros now; the encrypted file holds their text. " + original}));
    EXPECT_TRUE(ReadFileBytes(original) == c.after);
    EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.zcx"}));
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }
}

// The file leaves its name before its first zero: a program that opens the
// name from then on, to write there or to put another file there, makes a
// new file, which is not deleted, and stays as that program left it; only
// the original goes. Also in the last instant, between the last look at the
// original and the removal of its private name. Where such a program has
// put a new file at the name, an original that must be kept (another
// program changed it meanwhile too) goes beside it, and the alert says
// where.
TEST_F(DeleteOriginalTest, WhatIsPutAtItsNameDuringTheDeletionStays) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  const auto append = [&original](const char* bytes) {
    const int fd = ::open(original.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
  };
  struct Case {
    const char* name;
    std::function<void(OriginalWatch&)> arrange;
  };
  const Case cases[] = {
      {"text appended by name as it is overwritten", [&](OriginalWatch& w) { w.atFlush = [&] { append("new"); }; }},
      {"text appended by name just before the private name goes",
       [&](OriginalWatch& w) { w.atUnlink = [&] { append("new"); }; }},
      {"another file renamed onto its name", [&](OriginalWatch& w) {
         w.atFlush = [&] {
           WriteFileBytes(File("other.txt"), TextBytes("new"));
           fs::rename(File("other.txt"), original);
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, File("a.zcx"));
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      OriginalWatch watch(original);
      c.arrange(watch);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_TRUE(watch.Cleared());
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                   "deleted: " + original});
    EXPECT_EQ(ReadFileBytes(original), TextBytes("new"));
    EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.zcx"}));
    EXPECT_EQ(Decrypted(File("a.zcx")), text);
  }

  SCOPED_TRACE("kept beside the new file at its name");
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  {
    OriginalWatch watch(original);
    watch.actAtWrite = 2;
    watch.atWrite = [&] {
      ZcWriteInPlace(watch.Where(), "NEW", 5 << 19);
      append("new");
    };
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(),
            (std::vector<std::string>{
                "4: Encryption complete - file saved | " + File("a.zcx"),
                "1: The original file was kept, because another program changed it while it was being deleted. | "
                "2097152 bytes at its start are zeros now; the encrypted file holds their text. " + original + ".kept",
                "1: " + services.table[Code("VxKn")] + " | " + original + ".kept"}));
  EXPECT_EQ(ReadFileBytes(original), TextBytes("new"));
  EXPECT_EQ(ReadFileBytes(original + ".kept").size(), text.size());
  EXPECT_EQ(ZcFolderNames(Folder()), (std::vector<std::string>{"a.txt", "a.txt.kept", "a.zcx"}));
}

// A file another program renames onto the private name the original left its
// own for (mv -f other.txt .zk-write-...) is the other program's: it is
// neither deleted nor given the original's name, but moved beside, under a
// name that says so ("<name>.found"), and said. The original, which lost that
// name to it, is the deletion's still: its text goes with the zeros, and the
// outcome says it was deleted (its text in the encrypted file). Where the
// original must be kept all the same (another program wrote to it too, or the
// encrypted file changed as the move was flushed), it is written back at its
// name, as it is; where the disk refuses that write (full as it is written,
// the new file's flush failing, its naming refused, the folder's flush
// failing once it is named), nothing is left at the name, the new file is
// dropped, its bytes cleared, and the alert says that it could not be kept,
// why, and where the text is: the encrypted file, named (with how it changed,
// where that is what kept the original). The other program's file leaves the
// private name as soon as it is seen there, before the overwrite, which a
// sweep of the folder by another copy may meet. (Given the original's name,
// the other program's file would stand in for the original, said kept with
// its text nowhere but in the encrypted file; and, the write back failing,
// said kept with nothing at its name.)
TEST_F(DeleteOriginalTest, AFileRenamedOntoThePrivateNameIsNeitherDeletedNorGivenTheOriginalsName) {
  services.table[Code("VxFo")] = "Another program moved a file of its own to the hidden name the original was being "
                                 "deleted under. That file was not deleted: it has a new name.";
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(3 << 20);
  const Bytes theirs = TextBytes("another program's file");
  const std::string found = "1: " + services.table[Code("VxFo")] + " | " + original + ".found";
  Bytes written = Bytes(text.size(), 0);
  std::copy_n("NEW", 3, written.begin() + (1 << 20));
  const std::string outcome = "4: Encryption complete - file saved | " + encrypted;
  const std::string notKept = "1: " + kNotWrittenBack + ". ";
  struct Case {
    const char* name;
    bool atTheMove;  // as the move is flushed; otherwise as the zeros are
    bool writes;     // the other program writes to the original too
    bool encryptedChanges;
    std::vector<std::string> said;
    Bytes at;  // the original's name afterwards; empty: nothing there
    int RefusingDisk::*refused = nullptr;  // the step of the write back the disk refuses
    int error = 0;
  };
  // The flush of the folder once the other program's file was moved beside
  // fails, that one alone: a power cut may bring that file back at the
  // private name, which the record keeps for the next start's sweep.
  int RefusingDisk::*const foundFlush = &RefusingDisk::foundFlushError;
  const Case cases[] = {
      {"renamed there as the original is overwritten", false, false, false,
       {"4: Encryption complete - file saved | The original file was deleted: " + original, found}, {}},
      {"renamed there as the move is flushed", true, false, false,
       {"4: Encryption complete - file saved | The original file was deleted: " + original, found}, {}},
      {"renamed there, the disk not confirming its move beside", false, false, false,
       {"4: Encryption complete - file saved | The original file was deleted: " + original, found}, {}, foundFlush,
       EIO},
      {"renamed there, and the original written to", false, true, false,
       {"4: Encryption complete - file saved | " + encrypted,
        "1: The original file was kept, because another program changed it while it was being deleted. | 3145728 "
        "bytes at its start are zeros now; the encrypted file holds their text. " +
            original,
        found},
       written},
      {"renamed there, and the encrypted file changed", true, false, true,
       {"4: Encryption complete - file saved | " + encrypted,
        "1: The original file was kept, because the encrypted file changed after it was written. Encrypt the original "
        "again. | " + encrypted,
        found},
       text},
      {"written to, the disk full as it is written back", false, true, false,
       {outcome, notKept + "The disk is full. | " + encrypted, found}, {}, &RefusingDisk::copyWriteError, ENOSPC},
      {"written to, the new file's flush failing", false, true, false,
       {outcome, notKept + "Disk error. | " + encrypted, found}, {}, &RefusingDisk::copyFlushError, EIO},
      {"written to, its naming refused", false, true, false, {outcome, notKept + "Disk error. | " + encrypted, found},
       {}, &RefusingDisk::namingError, EIO},
      {"written to, the folder's flush failing once it is named", false, true, false,
       {outcome, notKept + "Disk error. | " + encrypted, found}, {}, &RefusingDisk::namedFlushError, EIO},
      {"the encrypted file changed, the disk full as it is written back", true, false, true,
       {outcome, notKept + "The disk is full. | The file changed after it was read: " + encrypted, found}, {},
       &RefusingDisk::copyWriteError, ENOSPC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(original + ".found");
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      RefusingDisk watch(original);
      if (c.refused != nullptr) watch.*c.refused = c.error;
      const auto other = [&] {
        const std::string at = watch.Where();
        WriteFileBytes(File("other.txt"), theirs);
        fs::rename(File("other.txt"), at);
        if (c.writes) ZcWriteInPlaceUnseen("/proc/self/fd/" + std::to_string(watch.Witness()), "NEW", 1 << 20);
        if (c.encryptedChanges) ZcWriteInPlace(encrypted, "not what was written");
        watch.armed = true;
      };
      if (c.atTheMove) {
        watch.atSync = other;
        // Another copy's write into the folder sweeps it meanwhile: the
        // other program's file is no longer at the private name.
        watch.atFlush = [&] { ZkSweepAbandonedWrites(Folder()); };
      } else {
        watch.atFlush = other;
      }
      EXPECT_FALSE(Tool().EncryptFile());
      // What the original held and is not kept of it is cleared, and so is
      // a new file the disk refused.
      EXPECT_TRUE(watch.Cleared());
      if (c.refused != nullptr && c.refused != foundFlush) {
        EXPECT_TRUE(watch.CopyDropped());
      }
    }
    EXPECT_EQ(Messages(), c.said);
    EXPECT_EQ(ReadFileBytes(original + ".found"), theirs);
    EXPECT_EQ(fs::exists(original), !c.at.empty());
    if (!c.at.empty()) {
      EXPECT_TRUE(ReadFileBytes(original) == c.at);
    }
    std::vector<std::string> names = {"a.txt.found", "a.zcx"};
    if (!c.at.empty()) names.insert(names.begin(), "a.txt");
    EXPECT_EQ(ZcFolderNames(Folder()), names);
    const std::string record = RecordFile();
    EXPECT_EQ(ZhRecordedBytes(record).find(Folder() + '\0') != std::string::npos, c.refused == foundFlush);
    // As the start after this copy finds it: the copy's record gone.
    for (const std::string& file : ZhRecordFiles(record)) fs::remove(file);
    ZkKeepWriteFolderRecord(record);
  }
}

// Another program's file that cannot be moved from the private name (the disk
// refuses the move to "<name>.found", or the move back to the name it was
// taken from, just before the original's move) is left there, which the next
// sweep of the folder clears: the alert says where, and why, for the user to
// move it; one its program moves away as it is to be moved is not said. The
// original goes, or stays where the other program put it, as above. (Unsaid,
// the other program's file would be cleared by the next write into the
// folder, before the user could move it.)
TEST_F(DeleteOriginalTest, AnotherProgramsFileLeftAtThePrivateNameIsSaid) {
  services.table[Code("VxFs")] = "Another program's file is left at the hidden name the original was being deleted "
                                 "under: it could not be moved from there. Move it elsewhere, as the program clears "
                                 "files left under such names.";
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(3 << 20);
  const Bytes theirs = TextBytes("another program's file");
  const std::string left = "1: " + services.table[Code("VxFs")] + " | Input/output error: " + Folder() + "/.zk-write-";
  const std::string deleted = "4: Encryption complete - file saved | The original file was deleted: " + original;
  struct Case {
    const char* name;
    bool found;  // renamed onto the private name; otherwise put at the name just before the move
    bool movedAway;  // by its program, as it is to be moved beside
    std::vector<std::string> said;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"renamed onto the private name", true, false, {deleted, left}, {".zk-write-", "a.zcx"}},
      {"renamed onto the private name, then moved away by its program", true, true, {deleted},
       {"a.zcx", "theirs.txt"}},
      {"put at the name just before the move", false, false,
       {"4: Encryption complete - file saved | " + encrypted,
        "1: Error deleting file. It changed since read. | " + original, left},
       {".zk-write-", "a.zcx", "moved.txt"}},
  };
  // The private name's random part is left out.
  const auto masked = [](std::string line) {
    const size_t at = line.find(".zk-write-");
    return at == std::string::npos ? line : line.substr(0, at + std::strlen(".zk-write-"));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(File("moved.txt"));
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      RefusingDisk disk(original);
      std::string hidden;  // the private name, as the other program renamed its file onto it
      if (c.found) {
        if (c.movedAway) {
          disk.atFound = [&] { fs::rename(hidden, File("theirs.txt")); };
        } else {
          disk.foundError = EIO;
        }
        disk.atFlush = [&] {
          hidden = disk.Where();
          WriteFileBytes(File("other.txt"), theirs);
          fs::rename(File("other.txt"), hidden);
          disk.armed = true;
        };
      } else {
        disk.namingError = EIO;
        disk.atMove = [&] {
          fs::rename(original, File("moved.txt"));
          WriteFileBytes(original, theirs);
          disk.armed = true;
        };
      }
      EXPECT_FALSE(Tool().EncryptFile());
    }
    std::vector<std::string> said = Messages();
    std::transform(said.begin(), said.end(), said.begin(), masked);
    EXPECT_EQ(said, c.said);
    std::vector<std::string> names = ZcFolderNames(Folder());
    std::transform(names.begin(), names.end(), names.begin(), masked);
    EXPECT_EQ(names, c.names);
    for (const std::string& name : ZcFolderNames(Folder())) {
      if (name.rfind(".zk-write-", 0) == 0) {
        EXPECT_EQ(ReadFileBytes(Folder() + "/" + name), theirs);
        fs::remove(Folder() + "/" + name);
      }
    }
    if (!c.found) {
      EXPECT_EQ(ReadFileBytes(File("moved.txt")), text);
    }
    if (c.movedAway) {
      EXPECT_EQ(ReadFileBytes(File("theirs.txt")), theirs);
    }
    fs::remove(File("theirs.txt"));
  }
}

// An original that must be kept (another program wrote to it while it was
// overwritten) and has no name of its own left but for that is written back
// at its name too: where another program removed its private name (a cleaner
// of hidden files) or moved it away from there to a name of its own, and
// where the disk refuses the rename back from it, after
// which the private name goes, its bytes cleared (or, refused that too, or
// the clearing not confirmed by the disk, stays for the next start's sweep,
// its folder kept in the record: removed uncleared, its text would stay on
// the disk with nothing to clear it). A name taken as it is written back puts
// it beside, as "<name>.kept"; where the write back fails as well, it is said
// not kept. (Otherwise the one whose private name went, or that was moved
// away, would be said kept with nothing at its name, and the one the disk kept at the private name
// said kept at its own, its whole text left at a hidden name until the next
// write into the folder.)
TEST_F(DeleteOriginalTest, AnOriginalToBeKeptWithNoNameOfItsOwnLeftIsWrittenBack) {
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const std::string record = RecordFile();
  const Bytes text = Pattern(3 << 20);
  Bytes written = Bytes(text.size(), 0);
  std::copy_n("NEW", 3, written.begin() + (1 << 20));
  const std::string kept =
      "1: The original file was kept, because another program changed it while it was being deleted. | 3145728 bytes "
      "at its start are zeros now; the encrypted file holds their text. ";
  struct Case {
    const char* name;
    bool removed;  // its private name; otherwise the rename back refused
    int namingError;
    int clearError;  // the flush of its bytes cleared at the private name
    int unlinkError;
    bool taken;  // another program puts a file at its name as it is written back
    std::vector<std::string> said;
    std::vector<std::string> names;
    bool movedAway = false;  // from its private name, to another program's name, rather than removed
  };
  const Case cases[] = {
      {"its private name removed", true, 0, 0, 0, false, {kept + original}, {"a.txt", "a.zcx"}},
      {"moved away from its private name", true, 0, 0, 0, false, {kept + original}, {"a.txt", "a.zcx", "theirs"},
       true},
      {"its private name removed, its name taken as it is written back", true, 0, 0, 0, true,
       {kept + original + ".kept", "1: " + services.table[Code("VxKn")] + " | " + original + ".kept"},
       {"a.txt", "a.txt.kept", "a.zcx"}},
      {"the rename back refused", false, 0, 0, 0, false, {kept + original}, {"a.txt", "a.zcx"}},
      {"the rename back refused, and the write back too", false, EIO, 0, 0, false,
       {"1: " + kNotWrittenBack + ". Disk error. | " + encrypted}, {"a.zcx"}},
      {"the rename back refused, and the clearing of its private name", false, 0, EIO, 0, false, {kept + original},
       {".zk-write-", "a.txt", "a.zcx"}},
      {"the rename back refused, and the removal of its private name", false, 0, 0, EIO, false, {kept + original},
       {".zk-write-", "a.txt", "a.zcx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(original + ".kept");
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      RefusingDisk disk(original);
      if (!c.removed) disk.renameBackError = EIO;
      disk.namingError = c.namingError;
      disk.clearError = c.clearError;
      disk.unlinkError = c.unlinkError;
      if (c.taken) disk.atNaming = [&] { WriteFileBytes(original, TextBytes("new")); };
      disk.atFlush = [&] {
        const std::string at = disk.Where();
        ZcWriteInPlaceUnseen("/proc/self/fd/" + std::to_string(disk.Witness()), "NEW", 1 << 20);
        if (c.movedAway) {
          fs::rename(at, Folder() + "/theirs");
        } else if (c.removed) {
          fs::remove(at);
        }
        disk.armed = true;
      };
      EXPECT_FALSE(Tool().EncryptFile());
      // Another program's name holds it now: its own to clear.
      EXPECT_EQ(disk.Cleared(), !c.movedAway);
    }
    std::vector<std::string> said = {"4: Encryption complete - file saved | " + encrypted};
    said.insert(said.end(), c.said.begin(), c.said.end());
    EXPECT_EQ(Messages(), said);
    std::vector<std::string> names = ZcFolderNames(Folder());
    for (std::string& name : names) {
      if (name.rfind(".zk-write-", 0) == 0) name = ".zk-write-";
    }
    EXPECT_EQ(names, c.names);
    const std::string at = c.taken ? original + ".kept" : original;
    if (c.namingError == 0) {
      EXPECT_TRUE(ReadFileBytes(at) == written);
    }
    EXPECT_EQ(Decrypted(encrypted), text);
    // The folder stays recorded for the next start, with the private name,
    // while one stays in it.
    const bool privateNameLeft = std::count(names.begin(), names.end(), ".zk-write-") > 0;
    EXPECT_EQ(ZhRecordedBytes(record).find(Folder() + '\0') != std::string::npos, privateNameLeft);
    // What the start after this process would sweep, gone for the next case.
    for (const std::string& name : ZcFolderNames(Folder())) {
      if (name.rfind(".zk-write-", 0) != 0) continue;
      EXPECT_NE(ZhRecordedBytes(record).find("~" + name + " "), std::string::npos) << name << " is not recorded";
      fs::remove(Folder() + "/" + name);
    }
    // As the start after this copy finds it: the copy's record gone.
    for (const std::string& file : ZhRecordFiles(record)) fs::remove(file);
    ZkKeepWriteFolderRecord(record);
    fs::remove(Folder() + "/theirs");
  }
}

// Another name (a hard link) another program gives the original after it
// was encrypted is seen before its own name goes: made while the question
// waits, it keeps the text, nothing is overwritten and the outcome says
// that only this name went (where the file system keeps no status change
// time to show the new name; elsewhere the file is kept as changed since
// read); made while the file is overwritten, it holds the zeros, and the
// alert says that a name is left.
TEST_F(DeleteOriginalTest, ANameAnotherProgramGivesTheOriginalIsSeenBeforeItsOwnGoes) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  const std::string link = File("linked.txt");

  Prepare(original, text, File("a.zcx"));
  {
    ChangingWhileAsked ui([&] { fs::create_hard_link(original, link); });
    ui.ScriptAnswer(IDYES);
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " +
                                                 services.table[Code("VxLk")] + ": " + original});
  EXPECT_EQ(ReadFileBytes(link), text);
  EXPECT_FALSE(fs::exists(original));

  fs::remove(link);
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  {
    OriginalWatch watch(original);
    watch.atFlush = [&] { fs::create_hard_link(watch.Where(), link); };
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "4: Encryption complete - file saved | The original file was deleted: " + original,
                            "1: " + services.table[Code("VxNm")] + " | " + original}));
  EXPECT_EQ(ReadFileBytes(link), Bytes(text.size(), 0));
  EXPECT_FALSE(fs::exists(original));
}

// What another copy of the program that saves its settings now sees, as a
// child that takes the settings lock as a save does: "saved", or "held
// back" where it waited for this process's lock (as the kernel lists it).
std::string AnotherCopySaves() {
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string folder = fs::path(settings.StdCopy()).parent_path().string();
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        const ZkFolderLock lock(folder, PrefsLockFileName().StdCopy());
        ::_exit(lock.Outcome() == ZkLockOutcome::kHeld ? 0 : 1);
      },
      childRefused);
  if (child < 0) return "no copy: " + childRefused;
  // Given up on after the waits' plain limit, however busy the machine.
  const ZhDeadline limit;
  for (;;) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "saved" : "failed";
    }
    if (ZcWaitsForALock(child) || limit.Passed()) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      return "held back";
    }
    sched_yield();
  }
}

// The settings lock is held for the salt's look and the original's move
// alone: another copy's settings save goes on while both files are read
// again before the deletion, its longest part.
TEST_F(DeleteOriginalTest, AnotherCopysSettingsSaveIsNotHeldBackByADeletion) {
  const std::string original = File("a.txt");
  const Bytes text = Pattern(3 << 20);
  Prepare(original, text, File("a.zcx"));
  GetSystemUiDouble().ScriptAnswer(IDYES);
  std::string save;
  {
    StepWatch reading(6, [&] { save = AnotherCopySaves(); });
    EXPECT_FALSE(Tool().EncryptFile());
  }
  EXPECT_EQ(save, "saved");
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                 "deleted: " + original});
}

// Another copy of the program that holds the settings lock as the deletion
// asks for it (its disk slow), after both files were read again: the
// original is then looked at whole once more before it leaves its name, so
// that what is changed meanwhile is seen, where the file system keeps no
// times too, and the original is kept whole.
TEST_F(DeleteOriginalTest, AChangeWhileAnotherCopyHoldsTheSettingsLockKeepsTheOriginalWhole) {
  const ZcNoStatusChangeTime timesNotKept;
  const std::string original = File("a.txt");
  const Bytes text = Pattern(size_t{3} << 20);
  // Past the first of the pieces the overwrite looks at one by one.
  constexpr size_t kAt = size_t{3} << 19;
  Bytes saved = text;
  std::copy_n("SAVED", 5, saved.begin() + kAt);
  Prepare(original, text, File("a.zcx"));
  std::unique_ptr<ZcLockingChild> other;
  ChangingWhileAsked ui([&] {
    other = std::make_unique<ZcLockingChild>([&](const ZcLockingChild::HeldUntilWaited& heldUntilWaited) {
      const ZcPrefsFileLock lock;
      if (!heldUntilWaited()) return false;
      ZcWriteInPlaceUnseen(original, "SAVED", kAt);
      return true;
    });
  });
  ui.ScriptAnswer(IDYES);
  EXPECT_FALSE(Tool().EncryptFile());
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->Finish()) << "the other copy never saw this one wait for its lock";
  EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + File("a.zcx"),
                                                  "1: Error deleting file. It changed since read. | " + original}));
  EXPECT_TRUE(ReadFileBytes(original) == saved);
  EXPECT_EQ(Decrypted(File("a.zcx")), text);
}

// "Delete original" while another copy of the program keeps a lock the
// deletion needs (stopped by Ctrl+Z while it held it): the settings' lock,
// held from the look at the salt to the original's move. The deletion waits a
// few seconds at most, the window answering all along; then the original
// stays whole at its name, and the alert says why and names the holder.
// Cancel during the wait keeps it too, said by the outcome alone. (Unbounded,
// the deletion would wait for as long as the copy stood still, the window
// frozen.) The lock of an older program's record of write folders is none the
// deletion waits for: this copy's folders go into its own record.
TEST_F(DeleteOriginalTest, ALockAnotherCopyKeepsKeepsTheOriginalWholeAndSaysWho) {
  services.table[Code("VxSu")] = "Another copy of the program is using the settings.";
  const std::string original = File("a.txt");
  const std::string encrypted = File("a.zcx");
  const Bytes text = Pattern(64 * 1024);
  ZcString settings;
  GetPrefsFilePath(settings);
  const std::string folder = fs::path(settings.StdCopy()).parent_path().string();
  struct Case {
    const char* name;
    std::string lockFile;  // the lock the other copy keeps, in the settings folder
    bool cancel;
    // The alert after the outcome, for the holder named so.
    std::function<std::string(const std::string&)> alert;
  };
  const Case cases[] = {
      {"the settings' lock", PrefsLockFileName().StdCopy(), false,
       [&](const std::string& held) {
         return "1: Another copy of the program is using the settings. | Held by " + held +
                ". The original file was kept: " + original;
       }},
      {"an older program's record's lock", WriteFolderRecordName().StdCopy() + ".lock", false, nullptr},
      {"Cancel while the deletion waits", PrefsLockFileName().StdCopy(), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    const ZcStoppedLockHolder other([&](const ZcStoppedLockHolder::Stop& stop) {
      const ZkFolderLock lock(folder, c.lockFile);
      stop();
    });
    ASSERT_TRUE(other.Stopped());
    {
      // A cancel not heard would wait until the copy is killed.
      const ZcLockWaitLimit waits(c.cancel ? kZhGiveUpMs : 300);
      const LookWhileWaiting look(c.cancel);
      EXPECT_FALSE(Tool().EncryptFile());
      if (c.alert || c.cancel) {
        EXPECT_TRUE(look.Answered()) << "the window did not answer while the deletion waited";
      }
    }
    std::vector<std::string> said = {"4: Encryption complete - file saved | " + encrypted};
    if (c.alert) said.push_back(c.alert("process " + std::to_string(other.Pid()) + " (" + other.Name() + ")"));
    const bool kept = c.alert || c.cancel;
    if (!kept) said = {"4: Encryption complete - file saved | The original file was deleted: " + original};
    EXPECT_EQ(Messages(), said);
    EXPECT_EQ(fs::exists(original), kept);
    if (kept) {
      EXPECT_TRUE(ReadFileBytes(original) == text);
    }
    EXPECT_EQ(Decrypted(encrypted), text);
  }
}

}  // namespace
