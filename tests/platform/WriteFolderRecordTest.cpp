// The record of the folders that writes made named temporary files in: a
// writer killed there leaves its file, which a sweep of the folders the
// record holds clears, whatever ended the writer's run; the record holds no
// more than what a sweep still has to reach, and the sweep waits for no
// folder past its time to answer.

#include "platform/kernel/WriteFolderRecord.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The folders the records beside `record` hold (every copy's, and an
// older program's), sorted (the lines that say what each was recorded on
// left out): each copy's record is a file of its own, in no order.
std::vector<std::string> Recorded(const std::string& record) {
  const std::string bytes = ZhRecordedBytes(record);
  std::vector<std::string> folders;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    if (bytes[start] == '/') folders.push_back(bytes.substr(start, end - start));
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

// `folders`, sorted, as Recorded gives them.
std::vector<std::string> Folders(std::vector<std::string> folders) {
  std::sort(folders.begin(), folders.end());
  return folders;
}

// The private names the record's bytes `bytes` hold, of every entry.
std::set<std::string> NamesIn(const std::string& bytes) {
  std::set<std::string> names;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    if (bytes[start] == '~') names.insert(bytes.substr(start + 1, bytes.find(' ', start) - start - 1));
  }
  return names;
}

std::string FileSystemOfEntries(const std::string& folder, const std::string& record);

std::vector<std::string> TemporaryNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ZcFolderNames(folder))
    if (name.rfind(".zk-write-", 0) == 0) names.push_back(name);
  return names;
}

// A write of decrypted content (a decryption's, a print's), in pieces, of a
// new file at `path`: the writes whose folder is recorded.
ZkFileResult WritePlaintext(const std::string& path) {
  ZkNewFile file;
  const ZkFileResult opened = file.Open(path);
  if (opened != ZkFileResult::kOk) return opened;
  const ZkFileResult put = file.Write("plaintext", 9);
  return put != ZkFileResult::kOk ? put : file.Commit();
}

void Kill(pid_t child) {
  if (child <= 0) return;  // no writer: a fork refused, or one that stopped short
  ::kill(child, SIGKILL);
  ZhWaitForChild(child, "a standing writer, killed");
}

// A child that writes a piece of a new file into `folder` and stands still
// there, its temporary file open; 0 where it did not get so far. With `go`,
// the child is forked at once and waits for the test to write a byte there
// before it writes (for a test whose own threads would be forked with it).
// A child held back by a lock another keeps (the record's) does not get so
// far: its wait gives up, or the tests' plain limit passes first.
pid_t StandingWriter(const std::string& folder, const std::function<void()>& beforeGo = nullptr) {
  int ready[2];
  int go[2];
  if (::pipe(ready) != 0) return 0;
  if (::pipe(go) != 0) return 0;
  std::string childRefused;
  const pid_t child = ZhForkAlone(
      [&]() -> int {
        ::close(ready[0]);
        ::close(go[1]);
        char going = 0;
        if (beforeGo && ::read(go[0], &going, 1) != 1) ::_exit(1);
        ZkNewFile file;
        if (file.Open(folder + "/new") != ZkFileResult::kOk || file.Write("plaintext", 9) != ZkFileResult::kOk) ::_exit(1);
        static_cast<void>(::write(ready[1], "w", 1));
        for (;;) ::pause();
      },
      childRefused);
  ::close(ready[1]);
  ::close(go[0]);
  if (beforeGo) {
    beforeGo();
    static_cast<void>(::write(go[1], "g", 1));
  }
  ::close(go[1]);
  pollfd news{ready[0], POLLIN, 0};
  const ZhDeadline limit;
  while (::poll(&news, 1, 20) == 0) {
    if (!limit.Passed()) continue;
    ::close(ready[0]);
    Kill(child);
    return 0;
  }
  char written = 0;
  const bool wrote = ::read(ready[0], &written, 1) == 1;
  ::close(ready[0]);
  if (!wrote) ZhWaitForChild(child, "a writer that ended before it stood");
  return wrote ? child : 0;
}

// The identity of the file system that the first entry of the record's
// bytes `bytes` names (its "@" line), empty where it names none.
std::string FileSystemIn(const std::string& bytes) {
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    if (bytes[start] == '@') return bytes.substr(start + 1, std::min(bytes.find(' ', start), end) - start - 1);
  }
  return std::string();
}

// The folders `bytes` of a record hold, in order, and what else it holds
// (a piece of a path a cut left, bytes that are no entry).
std::vector<std::string> FoldersIn(const std::string& bytes) {
  std::vector<std::string> folders;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    if (bytes[start] == '/') folders.push_back(bytes.substr(start, end - start));
  }
  return folders;
}

// The disk under the record's folder as a power cut at any call of the file
// calls would leave it: the names the folder held at its last flush, or
// those it holds now (a journal may commit a rename before the folder's
// flush), each file holding the bytes it held at its last flush, at the
// size it has now (ext4 with data=writeback commits a file's size ahead of
// its data). Each call the record's writes make through the file calls
// (writes, flushes, namings) notes what the record would then be.
class PowerCutDisk : public ZkFileCalls {
 public:
  explicit PowerCutDisk(const std::string& record) : m_Name(fs::path(record).filename().string()) {
    const std::string folder = fs::path(record).parent_path().string();
    m_Folder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(m_Folder, 0) << folder;
    m_Names = NamesNow();
    for (const auto& [name, file] : m_Names) Flushed(::openat(m_Folder, name.c_str(), O_RDONLY | O_CLOEXEC));
    m_Previous = ZkInstallFileCalls(this);
  }
  ~PowerCutDisk() override {
    ZkInstallFileCalls(m_Previous);
    for (const auto& [file, held] : m_Files) ::close(held.witness);
    ::close(m_Folder);
  }
  PowerCutDisk(const PowerCutDisk&) = delete;
  PowerCutDisk& operator=(const PowerCutDisk&) = delete;

  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    Cut();
    return ZkFileCalls::WriteSome(fd, buffer, count);
  }
  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
    Cut();
    return ZkFileCalls::WriteAt(fd, buffer, count, offset);
  }
  int Sync(int fd) override {
    Cut();
    const int synced = ZkFileCalls::Sync(fd);
    struct stat info {};
    if (synced == 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      struct stat folder {};
      if (::fstat(m_Folder, &folder) == 0 && folder.st_ino == info.st_ino && folder.st_dev == info.st_dev) {
        m_Names = NamesNow();
      }
    } else if (synced == 0 && S_ISREG(info.st_mode)) {
      Flushed(::dup(fd));
    }
    Cut();
    return synced;
  }
  int LinkUnnamed(int fd, int folder, const std::string& to) override {
    Cut();
    return ZkFileCalls::LinkUnnamed(fd, folder, to);
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    Cut();
    const int renamed = ZkFileCalls::Rename(folder, from, to);
    Cut();
    return renamed;
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    Cut();
    const int renamed = ZkFileCalls::RenameExclusive(folder, from, to);
    Cut();
    return renamed;
  }

  // What a power cut at each call so far would have left of the records,
  // all together (nothing: no record).
  std::vector<std::string> records;

 private:
  using File = std::pair<dev_t, ino_t>;
  struct Held {
    int witness = -1;   // reads the file however it is named
    std::string bytes;  // as it was last flushed
  };
  std::map<std::string, File> NamesNow() const {
    std::map<std::string, File> names;
    for (const std::string& name : ZcFolderNames(fs::read_symlink("/proc/self/fd/" + std::to_string(m_Folder)))) {
      struct stat info {};
      if (::fstatat(m_Folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) names[name] = {info.st_dev, info.st_ino};
    }
    return names;
  }
  // The file open at `fd` (this object's from now on) as it is now, flushed.
  void Flushed(int fd) {
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) return;
    std::string bytes(static_cast<size_t>(info.st_size), '\0');
    if (::pread(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) bytes.clear();
    Held& held = m_Files[{info.st_dev, info.st_ino}];
    if (held.witness >= 0) ::close(held.witness);
    held = {fd, bytes};
  }
  // What the records would be after a power cut now (every file whose name
  // begins with the record's: each copy's, their new copies, an older
  // program's), either way their folder's names reach the disk.
  void Cut() {
    for (const std::map<std::string, File>& names : {m_Names, NamesNow()}) {
      std::string all;
      for (const auto& [name, file] : names) {
        if (name.rfind(m_Name, 0) != 0) continue;
        const auto held = m_Files.find(file);
        std::string bytes = held == m_Files.end() ? std::string() : held->second.bytes;
        struct stat now {};
        if (held != m_Files.end() && ::fstat(held->second.witness, &now) == 0) {
          bytes.resize(static_cast<size_t>(now.st_size), '\0');
        } else if (::fstatat(m_Folder, name.c_str(), &now, 0) == 0) {
          bytes.resize(static_cast<size_t>(now.st_size), '\0');
        }
        all += bytes;
      }
      records.push_back(all);
    }
  }

  std::string m_Name;
  int m_Folder = -1;
  std::map<std::string, File> m_Names;  // as last flushed
  std::map<File, Held> m_Files;
  ZkFileCalls* m_Previous = nullptr;
};

// A folder goes into the record before its writer's file is made, and
// comes out once the write is committed or abandoned (Cancel drops it): a
// run ended in order leaves the record empty. A sweep of the record clears
// the file a killed writer left and takes its entry out; one where a
// writer lives keeps its file and its entry. An older program's record
// (the paths alone) is read as ever. What a kill left of an entry (a piece
// of a path, one not ended) is no folder, and the next entry is not run
// into it.
TEST(KernelWriteFolderRecord, AnEntryGoesWhenItsWriteEndsOrASweepFindsItsWriterDead) {
  ZcTempFolder settings, killed, living, older;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  ZcWriteTestFile(older.File(".zk-write-dead01"), "decrypted words");
  ZcWriteTestFile(record, older.Path() + '\0' + std::string("me/cut\0/cut short", 17));

  ASSERT_EQ(WritePlaintext(killed.File("done")), ZkFileResult::kOk);
  {
    ZkNewFile cancelled;
    ASSERT_EQ(cancelled.Open(living.File("cancelled")), ZkFileResult::kOk);
    ASSERT_EQ(cancelled.Write("plaintext", 9), ZkFileResult::kOk);
    EXPECT_EQ(Recorded(record), Folders({older.Path(), living.Path()}));
    cancelled.Abandon();
  }
  EXPECT_EQ(Recorded(record), Folders({older.Path()}));

  const pid_t killedWriter = StandingWriter(killed.Path());
  ASSERT_GT(killedWriter, 0);
  const pid_t livingWriter = StandingWriter(living.Path());
  ASSERT_GT(livingWriter, 0);
  EXPECT_EQ(Recorded(record), Folders({older.Path(), killed.Path(), living.Path()}));
  Kill(killedWriter);
  ASSERT_EQ(TemporaryNames(killed.Path()).size(), 1u);

  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_TRUE(TemporaryNames(older.Path()).empty());
  EXPECT_TRUE(TemporaryNames(killed.Path()).empty());
  EXPECT_EQ(TemporaryNames(living.Path()).size(), 1u);
  EXPECT_EQ(Recorded(record), Folders({living.Path()}));

  Kill(livingWriter);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_TRUE(TemporaryNames(living.Path()).empty());
  EXPECT_TRUE(Recorded(record).empty());
}

// An older program's entry names no process, and one entry of it stands
// for every writer of that program in its folder: it stays while a
// writer's file there is still held (locked) by its writer, and goes with
// the sweep that finds the folder clean.
TEST(KernelWriteFolderRecord, AnOlderProgramsEntryStaysWhileAWritersFileIsHeldInItsFolder) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string held = folder.File(".zk-write-older01");
  ZcWriteTestFile(held, "decrypted words");
  ZcWriteTestFile(record, folder.Path() + '\0');
  const int writer = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_EQ(TemporaryNames(folder.Path()).size(), 1u);
  EXPECT_EQ(Recorded(record), Folders({folder.Path()}));

  ::close(writer);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_TRUE(TemporaryNames(folder.Path()).empty());
  EXPECT_TRUE(Recorded(record).empty());
}

// An older program's record ("record" itself, one for every copy, each
// entry naming its process) is read into this program's form as a sweep
// begins: the entries of its copies that have ended (their lock let go, or
// no lock and no such process any more) become the record of a copy that
// has ended, swept as any, and their lock files go; an older copy that
// still runs (its lock held) keeps its entry there, in the form that
// program reads, and the record goes once it holds none. This program's
// own writes never go there: an older program started later reads only
// its own copies' entries.
TEST(KernelWriteFolderRecord, AnOlderProgramsRecordIsReadOnceIntoThisForm) {
  ZcTempFolder settings, living, ended, writing;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string fileSystem = FileSystemOfEntries(living.Path(), record);
  ASSERT_FALSE(fileSystem.empty());
  // The living older copy holds its lock; the ended one's is let go.
  const std::string livingLock = record + ".111-222.lock";
  const std::string endedLock = record + ".333-444.lock";
  ZcWriteTestFile(livingLock, "");
  ZcWriteTestFile(endedLock, "");
  const int held = ::open(livingLock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::string livingEntry =
      "~.zk-write-living >a" + std::string(1, '\0') + "@" + fileSystem + " 111:222" + '\0' + living.Path() + '\0';
  const std::string endedEntry =
      "~.zk-write-ended >b" + std::string(1, '\0') + "@" + fileSystem + " 333:444" + '\0' + ended.Path() + '\0';
  ZcWriteTestFile(living.File(".zk-write-living"), "the living copy's");
  ZcWriteTestFile(ended.File(".zk-write-ended"), "another file since");
  ZcWriteTestFile(record, livingEntry + endedEntry);
  ZkNewFile running;
  ASSERT_EQ(running.Open(writing.File("new")), ZkFileResult::kOk);

  std::vector<ZkSetAside> setAside;
  EXPECT_TRUE(ZkSweepRecordedWriteFolders(kZkFolderAnswerMs, nullptr, &setAside).empty());
  ::close(held);
  EXPECT_EQ(ZcReadTestFile(record), livingEntry);
  EXPECT_TRUE(fs::exists(livingLock));
  EXPECT_FALSE(fs::exists(endedLock));
  EXPECT_EQ(ZcFolderNames(living.Path()), std::vector<std::string>{".zk-write-living"});
  // The ended copy's name held another file: set aside, as any.
  EXPECT_EQ(ZcFolderNames(ended.Path()), std::vector<std::string>{"b.found"});
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, ended.File("b.found"));
  EXPECT_EQ(Recorded(record), Folders({living.Path(), writing.Path()}));

  // Once the older copy has ended, the record goes with its entry (its
  // name, recorded before its file was made, holds a file that is not
  // told for its own: kept beside it).
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_FALSE(fs::exists(record));
  EXPECT_FALSE(fs::exists(livingLock));
  EXPECT_EQ(ZcReadTestFile(living.File("a.found")), "the living copy's");
  running.Abandon();
  EXPECT_TRUE(Recorded(record).empty());
}

// A write over an old file records its folder whichever way it names its
// file (a named temporary file, or the unnamed file's name of its own on
// its way to the rename), and its entry goes when the write ends: a rename
// refused (a FIFO put at the name meanwhile) drops the file and the entry.
// Where the folder's flush after the rename fails, a power cut may bring
// the temporary name back with the whole new file: the entry stays, this
// process's, with that name, for the first start after it to sweep; a
// later write there, which has ended, leaves it so.
TEST(KernelWriteFolderRecord, AReplacingWritesEntryGoesWhenItEndsAndStaysWhereItsLastFlushFailed) {
  struct Case {
    const char* what;
    bool anonymous;
    bool flushFails;  // the folder's flush after the rename; otherwise the rename is refused
  };
  const Case cases[] = {
      {"an unnamed file, its rename refused", true, false},
      {"a named temporary file, its rename refused", false, false},
      {"an unnamed file, the folder's flush failing", true, true},
      {"a named temporary file, the folder's flush failing", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcTempFolder settings, folder;
    const std::string record = settings.File("record");
    const std::string target = folder.File("old.pdf");
    ZcWriteTestFile(target, "the old PDF");
    const ZhRecordKept recorded(record, false);
    ZkSetAnonymousWrites(c.anonymous);
    ZkNewFile file;
    ASSERT_EQ(file.Open(target, true), ZkFileResult::kOk);
    ASSERT_EQ(file.Write("the printed words", 17), ZkFileResult::kOk);
    if (c.flushFails) {
      const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, folder.Path());
      EXPECT_EQ(file.Commit(), ZkFileResult::kWriteError);
      EXPECT_EQ(ZcReadTestFile(target), "the printed words");
    } else {
      fs::remove(target);
      ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
      EXPECT_EQ(file.Commit(), ZkFileResult::kWriteError);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
    }
    // This copy keeps the name a power cut may bring back for as long as it
    // runs, and its record with it; otherwise no record is left.
    EXPECT_EQ(ZhRecordFiles(record).size(), c.flushFails ? 1u : 0u);
    EXPECT_EQ(Recorded(record), c.flushFails ? std::vector<std::string>{folder.Path()} : std::vector<std::string>{});
    const std::set<std::string> kept = NamesIn(ZhRecordedBytes(record));
    EXPECT_EQ(kept.size(), c.flushFails ? 1u : 0u);
    ZcWriteTestFile(folder.File("later.pdf"), "an older PDF");
    ZkNewFile later;
    ASSERT_EQ(later.Open(folder.File("later.pdf"), true), ZkFileResult::kOk);
    ASSERT_EQ(later.Write("later words", 11), ZkFileResult::kOk);
    ASSERT_EQ(later.Commit(), ZkFileResult::kOk);
    EXPECT_EQ(NamesIn(ZhRecordedBytes(record)), kept);
  }
}

// An entry goes only once its folder was swept on the file system it was
// recorded on: a stick mounted elsewhere for one start leaves its old
// mount point there, an empty folder of another file system (or none), and
// the entry waits for the stick to come back. The record holds an entry of
// a killed writer's on another file system (the identity one that no file
// system here has) beside one on this folder's own.
TEST(KernelWriteFolderRecord, AnEntryGoesOnlyWhenItsFolderWasSweptOnItsOwnFileSystem) {
  ZcTempFolder settings, stick;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string ownFileSystem = FileSystemOfEntries(stick.Path(), record);
  ASSERT_FALSE(ownFileSystem.empty());
  const std::string elsewhere = "@0.dead.beef" + std::string(1, '\0') + stick.Path() + '\0';
  const std::string here = "@" + ownFileSystem + '\0' + stick.Path() + '\0';
  ZhRecordOfAnEndedCopy(record, elsewhere + here);

  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  // Kept, with the mark that its folder was said out of reach.
  EXPECT_EQ(ZhRecordedBytes(record), "!u" + std::string(1, '\0') + elsewhere);
}

// Entries of one folder and file system that a sweep leaves (the folder away:
// a disk not plugged in) become one once their processes have ended, listing
// every file their deletions moved there: a later start takes each whoever
// owns it. (Were the merged entry to keep the first one's files alone, no
// later start would take the others' whoever owns them.)
TEST(KernelWriteFolderRecord, EntriesOfOneFolderThatBecomeOneKeepEveryFileMovedThere) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string away = folder.Path() + "/away";
  const std::string entry = "@0.dead.beef" + std::string(1, '\0') + away + '\0';
  ZhRecordOfAnEndedCopy(record, "=11" + std::string(1, '\0') + entry + "=12,13" + '\0' + entry);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_EQ(ZhRecordedBytes(record), "!u" + std::string(1, '\0') + "=11,12,13" + std::string(1, '\0') + entry);
}

// An older program's entry names the process that made it by its id and
// its start time, and has no lock of its own (the oldest): an id another
// process has taken since (here the test's own, under another start time)
// is a writer that ended, whose entry goes once its folder was swept
// clean; the id with its own start time is a writer alive, whose entry
// stays in that program's record.
TEST(KernelWriteFolderRecord, AnEntryWhoseProcessIdWasTakenSinceIsAnEndedWritersEntry) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  std::string fileSystem;
  {
    ZkNewFile file;
    ASSERT_EQ(file.Open(folder.File("new")), ZkFileResult::kOk);
    fileSystem = FileSystemIn(ZhRecordedBytes(record));
    ASSERT_FALSE(fileSystem.empty()) << ZcReadTestFile(record);
    file.Abandon();
  }
  struct Case {
    const char* what;
    std::string startTime;
    bool stays;
  };
  const Case cases[] = {
      {"its id and its start time: alive", ZkOwnStartTime(), true},
      {"its id under another start time: ended", ZkOwnStartTime() + "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string entry =
        "@" + fileSystem + " " + std::to_string(::getpid()) + ":" + c.startTime + '\0' + folder.Path() + '\0';
    ZcWriteTestFile(record, entry);
    EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
    EXPECT_EQ(ZcReadTestFile(record), c.stays ? entry : std::string());
  }
}

// A folder that does not answer (a share whose server stopped: its open never
// returns, here held so by the test's file calls until the test ends) holds
// neither the sweep nor another copy's write: the sweep ends once its time to
// answer is out, says the folder, and keeps its entry for a later start; the
// record is not locked meanwhile, so a child writing into another folder
// (another copy of the program) records it and goes on. The start itself runs
// the sweep on a thread of its own. The other copy writes once the start's
// sweep is inside its look at the folder (the dead copy's record is the
// start's then), and this test's own sweep comes once the start's has ended:
// a sweep that finds a record's lock taken passes the record by as a living
// copy's. (Were they to meet so, one sweep would pass the other's record by:
// the start's, or this test's, would have no folder to say.)
TEST(KernelWriteFolderRecord, AFolderThatDoesNotAnswerHoldsNeitherTheStartNorAnotherCopy) {
  ZcTempFolder settings, hung, other;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  ZcWriteTestFile(record, hung.Path() + '\0');
  const ZhHangingFolder share(hung.Path());

  // The start's sweep: it holds nothing while it runs.
  std::unique_ptr<ZkStartSweep> start;
  std::vector<std::string> unanswered;
  bool looking = false;
  const pid_t writer = StandingWriter(other.Path(), [&] {
    start = std::make_unique<ZkStartSweep>(0);
    looking = ZhWaitFor([&] { return share.Held(); });
  });
  ASSERT_GT(writer, 0) << "another copy's write waited for the sweep";
  Kill(writer);
  ASSERT_TRUE(looking) << "the start's sweep never looked at the folder";

  // No time to answer at all: a folder that answers at once may be left
  // too, never the one that does not answer. The start's sweep ends once
  // its time is out, and the entry stays for the next sweep.
  const auto has = [](const std::vector<std::string>& folders, const std::string& folder) {
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
  };
  ASSERT_TRUE(ZhWaitFor([&] { return start->Finished(unanswered); })) << "the start's sweep never ended";
  EXPECT_TRUE(has(unanswered, hung.Path()));
  EXPECT_TRUE(has(ZkSweepRecordedWriteFolders(0), hung.Path()));
  EXPECT_TRUE(has(Recorded(record), hung.Path()));
  // The share goes with this test: once this sweep's look is inside it too.
  EXPECT_TRUE(ZhWaitFor([&] { return share.Held() == 2; })) << "this sweep never looked at the folder";
}

// The start's sweep keeps to the record named as the start asked for it,
// however late its thread runs: a record named after it (the next test's, a
// later start's) is not its to sweep. (A sweep that read the name on its
// thread would take the next test's record, and its error would go unsaid
// there.)
TEST(KernelWriteFolderRecord, TheStartsSweepKeepsToTheRecordNamedAsItStarts) {
  ZcTempFolder settings, swept;
  const std::string asked = settings.File("asked"), later = settings.File("later");
  ZcWriteTestFile(asked, swept.Path() + '\0');
  ZcWriteTestFile(later, swept.Path() + '\0');
  std::vector<std::string> unanswered;
  {
    const ZhRecordKept recorded(asked, false);
    const ZkStartSweep start;
    ZkKeepWriteFolderRecord(later);
    const ZhDeadline limit;
    while (!start.Finished(unanswered) && !limit.Passed()) std::this_thread::yield();
    ASSERT_TRUE(start.Finished(unanswered));
  }
  EXPECT_TRUE(unanswered.empty());
  EXPECT_TRUE(Recorded(asked).empty());
  EXPECT_EQ(Recorded(later), std::vector<std::string>{swept.Path()});
}

// The record is read up to its bound, and written no larger: a record far
// larger than any the program writes costs no more than the bound at a
// start, and is cut to what was read; an entry that would take it past
// the bound is refused.
TEST(KernelWriteFolderRecord, TheRecordIsReadAndWrittenWithinItsBound) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string missing = folder.File("missing");
  const std::string beyond = folder.File("beyond the bound");
  std::string large;
  while (large.size() < kZkWriteFolderRecordLimit) large += missing + '\0';
  while (large.size() < 3 * kZkWriteFolderRecordLimit) large += beyond + '\0';
  ZcWriteTestFile(record, large);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  // The folder missing keeps its entry, once; what lay past the bound was
  // not read.
  EXPECT_EQ(Recorded(record), Folders({missing}));

  std::string full;
  while (full.size() + missing.size() + 1 <= kZkWriteFolderRecordLimit) full += missing + '\0';
  for (const std::string& file : ZhRecordFiles(record)) fs::remove(file);
  ZcWriteTestFile(record, full);
  EXPECT_EQ(WritePlaintext(folder.File("new")), ZkFileResult::kWriteError);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FOLDER_RECORD_FULL));
  // Taken over whole, as the record of copies that have ended.
  EXPECT_EQ(ZhRecordedBytes(record), "#-" + std::string(1, '\0') + full);
  // Said with what keeps it full.
  EXPECT_EQ(ZkErrorText(ERROR_WRITE_FOLDER_RECORD_FULL),
            "The list of folders the program clears at its start is full: the folder " + missing +
                ", which it could not look at or clear since it was recorded (a disk not plugged in, a share away), "
                "keeps it so");
}

// An entry the disk may not hold records nothing: where the record's own
// flush fails, or for its first entry the flush of its folder that keeps
// the record's name, a write of plaintext makes no file and fails with the
// record's reason, and what of its entry reached the record goes again.
TEST(KernelWriteFolderRecord, AnEntryTheDiskMayNotHoldMakesNoFileAndGoesAgain) {
  struct Case {
    const char* what;
    ZhFlushFaults::Refused refused;
  };
  const Case cases[] = {
      {"the record's flush fails", ZhFlushFaults::Refused::kFiles},
      {"the flush of the record's folder fails", ZhFlushFaults::Refused::kFolders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcTempFolder settings, folder;
    const std::string record = settings.File("record");
    const ZhRecordKept recorded(record, false);
    {
      const bool files = c.refused == ZhFlushFaults::Refused::kFiles;
      if (files) ZcWriteTestFile(record, "");
      const ZhFlushFaults disk(c.refused, EIO, settings.Path());
      EXPECT_EQ(WritePlaintext(folder.File("new")), ZkFileResult::kWriteError);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FOLDER_NOT_RECORDED));
      EXPECT_GT(disk.RefusedCount(), 0);
    }
    EXPECT_TRUE(ZcFolderNames(folder.Path()).empty());
    EXPECT_EQ(ZcReadTestFile(record), "");
  }
}

// A copy of the program stopped (Ctrl+Z) in the middle of its write holds no
// step of another copy's back: its record's lock says only that it lives.
// Another copy's write records its folder and goes on at once, and its
// start's sweep clears what ended copies left and leaves the stopped copy's
// name and file. An older program's copy stopped while it held that program's
// record's lock holds nothing back either: the sweep leaves that record for a
// later start, after a wait of a few seconds at most, and sweeps the rest.
// (Unbounded, each would wait for as long as the copy stood still.)
TEST(KernelWriteFolderRecord, AStoppedCopyHoldsNoStepBack) {
  ZcTempFolder settings, swept, stopped, writing, older;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  ZcWriteTestFile(swept.File(".zk-write-dead01"), "decrypted words");
  ZhRecordOfAnEndedCopy(record, swept.Path() + '\0');
  ZcWriteTestFile(older.File(".zk-write-dead02"), "an older copy's words");
  ZcWriteTestFile(record, older.Path() + '\0');
  const ZcStoppedLockHolder copy([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkFolderLock lock(settings.Path(), "record.lock");
    ZkNewFile standing;
    if (standing.Open(stopped.File("new")) != ZkFileResult::kOk || standing.Write("plaintext", 9) != ZkFileResult::kOk) {
      return;
    }
    stop();
  });
  ASSERT_TRUE(copy.Stopped());
  ASSERT_EQ(TemporaryNames(stopped.Path()).size(), 1u);
  const ZcLockWaitLimit waits(300);

  EXPECT_EQ(WritePlaintext(writing.File("new")), ZkFileResult::kOk);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_TRUE(TemporaryNames(swept.Path()).empty());
  EXPECT_EQ(TemporaryNames(stopped.Path()).size(), 1u);
  EXPECT_EQ(TemporaryNames(older.Path()).size(), 1u);
  EXPECT_EQ(ZcReadTestFile(record), older.Path() + '\0');
  EXPECT_EQ(Recorded(record), Folders({stopped.Path(), older.Path()}));
}

// A write of plaintext that would make a named temporary file where no
// record can hold its folder makes none: it fails with the record's
// reason, and the folder holds nothing of it. An unnamed file needs no
// record, nor does a write of ciphertext (an encryption, a saved text),
// which a kill leaves encrypted, or of the program's own data (its
// settings, the whole-file writes).
TEST(KernelWriteFolderRecord, AWriteWhoseFolderCannotBeRecordedMakesNoFile) {
  ZcTempFolder folder;
  {
    const ZhRecordKept recorded(folder.File("missing/record"), false);
    EXPECT_EQ(WritePlaintext(folder.File("pieces")), ZkFileResult::kWriteError);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FOLDER_NOT_RECORDED));
    EXPECT_TRUE(ZcFolderNames(folder.Path()).empty());
    ZkNewFile encrypted;
    ASSERT_EQ(encrypted.Open(folder.File("encrypted"), false, ZkWriteHolds::kCiphertext), ZkFileResult::kOk);
    ASSERT_EQ(encrypted.Write("ciphertext", 10), ZkFileResult::kOk);
    EXPECT_EQ(encrypted.Commit(), ZkFileResult::kOk);
    EXPECT_EQ(ZkWriteFileOver(folder.File("saved"), "ciphertext", 10, ZkFileIdentity()), ZkFileResult::kOk);
    EXPECT_EQ(ZkWriteFileReplacing(folder.File("whole"), "settings", 8, true), ZkFileResult::kOk);
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"encrypted", "saved", "whole"}));
  }
  {
    // An older program's record that cannot be read (a link at its name,
    // which no sweep follows) is left as it is, with the folders it leads
    // to, and the write records its folder in its copy's own record.
    ZcTempFolder settings;
    const std::string kept = folder.Path() + "/elsewhere" + '\0';
    ZcWriteTestFile(settings.File("kept"), kept);
    fs::create_symlink(settings.File("kept"), settings.File("record"));
    const ZhRecordKept recorded(settings.File("record"), false);
    EXPECT_EQ(WritePlaintext(folder.File("linked")), ZkFileResult::kOk);
    EXPECT_EQ(ZkSweepRecordedWriteFolders(), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_symlink(settings.File("record")));
    EXPECT_EQ(ZcReadTestFile(settings.File("kept")), kept);
    fs::remove(folder.File("linked"));
  }
  {
    // A settings folder whose file system keeps no locks (an NFS mount
    // whose lock service is not running) cannot show that a copy runs: no
    // record is kept there, and a write that needs one makes no file.
    ZcTempFolder settings, folder;
    const ZhRecordKept recorded(settings.File("record"), false);
    struct NoLocks : ZhForwardingCalls {
      int Lock(int, int) override {
        errno = ENOLCK;
        return -1;
      }
    } noLocks;
    EXPECT_EQ(WritePlaintext(folder.File("unlocked")), ZkFileResult::kWriteError);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FOLDER_NOT_RECORDED));
    EXPECT_EQ(ZkErrorText(ERROR_FOLDER_NOT_RECORDED),
              "The folder could not be recorded in the settings, for the next start to clear what an interrupted "
              "write leaves there: the file system of the settings folder keeps no locks, by which the program "
              "tells a running copy");
    EXPECT_TRUE(ZcFolderNames(folder.Path()).empty());
    EXPECT_TRUE(ZcFolderNames(settings.Path()).empty());
  }
  ZkKeepWriteFolderRecord(folder.File("missing/record"));
  const bool anonymous = ZkSetAnonymousWrites(true);
  EXPECT_EQ(WritePlaintext(folder.File("unnamed")), ZkFileResult::kOk);
  ZkSetAnonymousWrites(anonymous);
  ZkKeepWriteFolderRecord(std::string());
}

// Each record is replaced whole, never rewritten in place: a power cut at any
// step of a change (of a sweep that takes an older program's record in,
// sweeps it and lets it go; of a write that ends) leaves the records as they
// were or as they were made, and never fewer of the folders both hold, nor a
// piece of a path. (Rewritten in place, a cut between its truncation and its
// flush would leave the new size over the old bytes: the entry of a writer
// still running lost behind the ones a sweep took out before it, or the last
// of the entries cut short after one a write took out ahead of them.)
TEST(KernelWriteFolderRecord, APowerCutAtAnyStepOfAChangeLeavesTheRecordAsItWasOrAsMade) {
  struct Case {
    const char* what;
    bool sweep;  // the start's sweep takes the 70 out; otherwise a write ends beside them
  };
  const auto set = [](const std::vector<std::string>& folders) {
    return std::set<std::string>(folders.begin(), folders.end());
  };
  for (const Case& c : {Case{"a sweep takes out what precedes a living writer's entry", true},
                        Case{"a write takes out its entry beside 70 others", false}}) {
    SCOPED_TRACE(c.what);
    ZcTempFolder settings, folders, writing;
    const std::string record = settings.File("record");
    const ZhRecordKept recorded(record, false);
    // Folders of an older program's writers that ended, swept clean by a
    // start; missing, a write's folder keeps its entry.
    std::string older;
    std::vector<std::string> olderFolders;
    for (int i = 0; i < 70; ++i) {
      olderFolders.push_back(folders.File("a folder an older program wrote in, " + std::to_string(100 + i)));
      if (c.sweep) fs::create_directory(olderFolders.back());
      older += olderFolders.back() + '\0';
    }
    if (c.sweep) ZcWriteTestFile(record, older);
    ZkNewFile running;
    ASSERT_EQ(running.Open(writing.File("new")), ZkFileResult::kOk);
    if (!c.sweep) ZcWriteTestFile(record, older);
    const std::set<std::string> before = set(FoldersIn(ZhRecordedBytes(record)));
    ASSERT_EQ(before.size(), 71u);
    std::vector<std::string> records;
    {
      PowerCutDisk disk(record);
      if (c.sweep) {
        EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
      } else {
        running.Abandon();
      }
      records = disk.records;
    }
    const std::set<std::string> after = set(FoldersIn(ZhRecordedBytes(record)));
    EXPECT_EQ(after, c.sweep ? std::set<std::string>{writing.Path()} : set(olderFolders));
    ASSERT_FALSE(records.empty());
    for (const std::string& cut : records) {
      const std::vector<std::string> left = FoldersIn(cut);
      // As it was, or as it was made.
      EXPECT_TRUE(set(left) == before || set(left) == after)
          << left.size() << " folders, the last " << (left.empty() ? std::string() : left.back());
    }
  }
}

// A link another program puts at a copy's record's name, once the record
// was made, to a file of the user's: the copy's next change replaces the
// link, never follows it, and the user's file is left as it was.
TEST(KernelWriteFolderRecord, ALinkPutAtTheRecordsNameIsReplacedAndWhatItPointsToLeftAlone) {
  ZcTempFolder settings, writing, users;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string letter = users.File("letter.txt");
  ZcWriteTestFile(letter, "the user's letter");
  ZkNewFile running;
  ASSERT_EQ(running.Open(writing.File("new")), ZkFileResult::kOk);
  const std::vector<std::string> files = ZhRecordFiles(record);
  ASSERT_EQ(files.size(), 1u);
  fs::create_symlink(letter, files[0] + ".link");
  fs::rename(files[0] + ".link", files[0]);
  ZkNewFile second;
  ASSERT_EQ(second.Open(writing.File("second")), ZkFileResult::kOk);
  EXPECT_EQ(ZcReadTestFile(letter), "the user's letter");
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(files[0])));
  EXPECT_EQ(NamesIn(ZhRecordedBytes(record)).size(), 2u);
  running.Abandon();
  second.Abandon();
  EXPECT_TRUE(ZhRecordFiles(record).empty());
}

// The identity of the file system of `folder` as an entry of the record
// names it (the "@" line a write there makes), recorded into `record`.
std::string FileSystemOfEntries(const std::string& folder, const std::string& record) {
  ZkNewFile file;
  if (file.Open(folder + "/new") != ZkFileResult::kOk) return std::string();
  const std::string own = ZhRecordedBytes(record);
  file.Abandon();
  return FileSystemIn(own);
}

// An older program's entry names its folder (and the inodes of the files its
// deletions moved to a private name there), and no private name: the sweep
// takes such a folder's leftovers as that program took them, and never drops
// the entry while a file of that program's making stays there that it did not
// take: another user's (a writer of that user's, or another user's file the
// user may delete, moved there by a deletion that was killed; one the user
// may not even open), one the user may not write (so not clear), one whose
// name its folder keeps (append-only). A file of an inode the entry lists it
// takes whoever owns it, but only on the file system it was recorded on: a
// file of that number on the disk now at the folder's path is another's.
// (Taking only the user's own files, and calling every other file neither
// taken nor left, it would drop the entry, and no later start would look
// again.) The sweeps are the user's, children of another user than root.
TEST(KernelWriteFolderRecord, ASweepKeepsTheEntryOfAFolderWhereAFileItDidNotTakeStays) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kUserGroup = 65534;
  constexpr gid_t kSharedGroup = 4242;
  const std::string text = "decrypted words";
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool recorded;      // its identity in the folder's entry, as a deletion records it
    bool appendOnly;    // its folder keeps its names
    bool otherName;     // it has another name there, which keeps its text
    bool taken;         // its name removed
    bool cleared;       // its bytes zeros
    bool elsewhere;     // the entry is of another file system than the folder's now
  };
  const Case cases[] = {
      {"the user's own", kUser, 0600, false, false, false, true, true, false},
      {"another user's, group-writable", 0, 0664, false, false, false, false, false, false},
      {"another user's, that the user may not open", 0, 0600, false, false, false, false, false, false},
      {"another user's, group-writable, that a deletion moved there", 0, 0664, true, false, false, true, true, false},
      {"another user's, that the user may read, with another name, that a deletion moved there", 0, 0644, true,
       false, true, true, false, false},
      {"the user's own, which the user may not write", kUser, 0400, false, false, false, false, false, false},
      {"the user's own, in a folder that keeps its names", kUser, 0600, false, true, false, false, true, false},
      {"another user's, group-writable, of the number a deletion moved there on another disk", 0, 0664, true, false,
       false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcTempFolder settings(ZcReachableBy{kUser, kUserGroup}), folder(ZcReachableBy{kUser, kUserGroup});
    const std::string record = settings.File("record");
    const ZhRecordKept recorded(record, false);
    const std::string fileSystem = FileSystemOfEntries(folder.Path(), record);
    ASSERT_FALSE(fileSystem.empty());
    for (const ZcTempFolder* own : {&settings, &folder}) {
      ASSERT_EQ(::chown(own->Path().c_str(), kUser, kUserGroup), 0);
    }
    const std::string left = folder.File(".zk-write-left01");
    ZcWriteTestFile(left, text);
    ASSERT_EQ(::chown(left.c_str(), c.owner, c.owner == 0 ? kSharedGroup : kUserGroup), 0);
    ASSERT_EQ(::chmod(left.c_str(), c.mode), 0);
    if (c.otherName) {
      ASSERT_EQ(::link(left.c_str(), folder.File("other name").c_str()), 0);
    }
    struct stat file {};
    ASSERT_EQ(::stat(left.c_str(), &file), 0);
    const std::string moved = c.recorded ? "=" + std::to_string(file.st_ino) + '\0' : std::string();
    ZcWriteTestFile(record, moved + "@" + (c.elsewhere ? "0.dead.beef" : fileSystem) + " -" + '\0' +
                                folder.Path() + '\0');
    for (const auto& entry : fs::directory_iterator(settings.Path())) {
      ASSERT_EQ(::chown(entry.path().c_str(), kUser, kUserGroup), 0);
    }
    if (c.appendOnly) {
      ASSERT_TRUE(ZcSetInodeFlags(folder.Path(), FS_APPEND_FL, true));
    }
    const int witness = ::open(left.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(witness, 0);

    EXPECT_TRUE(ZcRanAsUser(kUser, kUserGroup, kSharedGroup, [] {
      if (!ZkSweepRecordedWriteFolders().empty()) ::_exit(1);
    }));
    if (c.appendOnly) {
      EXPECT_TRUE(ZcSetInodeFlags(folder.Path(), FS_APPEND_FL, false));
    }
    EXPECT_EQ(fs::exists(left), !c.taken);
    EXPECT_EQ(Recorded(record), c.taken ? std::vector<std::string>{} : std::vector<std::string>{folder.Path()});
    std::string now(text.size(), 'u');
    EXPECT_EQ(::pread(witness, now.data(), now.size(), 0), static_cast<ssize_t>(now.size()));
    ::close(witness);
    EXPECT_EQ(now, c.cleared ? std::string(text.size(), '\0') : text);
  }

  // A folder or a link of such a name is nothing the program made: it
  // stays, and keeps no entry.
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File("record"), false);
  fs::create_directory(folder.File(".zk-write-folder"));
  fs::create_symlink(folder.File(".zk-write-folder"), folder.File(".zk-write-link"));
  ZcWriteTestFile(settings.File("record"), folder.Path() + '\0');
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{".zk-write-folder", ".zk-write-link"}));
  EXPECT_TRUE(Recorded(settings.File("record")).empty());
}

// The record of a copy that ended while the sweep ran (its write there after
// the sweep looked at its folder, a file there the look did not see) stays
// for the next start: the sweep takes out only the entries of the records it
// held as it looked. (Taking every entry of a folder swept clean, it would
// drop one whose killed writer's file came after the look.)
TEST(KernelWriteFolderRecord, AnEntryPutInWhileTheSweepRanStaysForTheNextStart) {
  ZcTempFolder settings, clean, hung;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  const std::string fileSystem = FileSystemOfEntries(clean.Path(), record);
  ASSERT_FALSE(fileSystem.empty());
  ZhRecordOfAnEndedCopy(record, clean.Path() + '\0' + hung.Path() + '\0');
  const std::string seen = clean.File(".zk-write-seen01");
  ZcWriteTestFile(seen, "a dead writer's plaintext");
  ZhHangingFolder share(hung.Path());
  const ZkStartSweep start(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)));
  ASSERT_TRUE(ZhWaitFor([&] { return share.Held() && !fs::exists(seen); })) << "the sweep never looked";
  // Another copy's write there, killed since: its record and its file.
  ZhRecordOfAnEndedCopy(record, "@" + fileSystem + '\0' + clean.Path() + '\0');
  ZcWriteTestFile(clean.File(".zk-write-later01"), "a killed copy's plaintext");
  share.Answer();
  std::vector<std::string> unanswered;
  EXPECT_TRUE(ZhWaitFor([&] { return start.Finished(unanswered); }));
  EXPECT_EQ(Recorded(record), Folders({hung.Path(), clean.Path()}));
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  EXPECT_TRUE(TemporaryNames(clean.Path()).empty());
}

// The start's sweep runs on a thread of its own: the start goes on at once
// however long a folder takes to answer (a share whose server stopped, its
// time to answer as long as a test's wait; here held so until the test lets
// it answer), and the sweep ends once the folder has answered. (Run on the
// caller's thread, the sweep would hold the start for as long as a hung share
// takes to answer.)
TEST(KernelWriteFolderRecord, TheStartsSweepRunsBesideTheStartHoweverLongAFolderTakes) {
  ZcTempFolder settings, hung;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  ZcWriteTestFile(record, hung.Path() + '\0');
  ZhHangingFolder share(hung.Path());
  const ZkStartSweep start(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)));
  ASSERT_TRUE(ZhWaitFor([&] { return share.Held(); })) << "the sweep never looked at the folder";
  std::vector<std::string> unanswered;
  EXPECT_FALSE(start.Finished(unanswered));
  share.Answer();  // its folder cannot be opened
  EXPECT_TRUE(ZhWaitFor([&] { return start.Finished(unanswered); }));
  EXPECT_TRUE(unanswered.empty());
  // Not looked at, the folder stays for a later start.
  EXPECT_EQ(Recorded(record), Folders({hung.Path()}));
}

// Writes that overlap in one folder share its entry: the record holds it once
// while either runs, with each one's private name, keeps it and the second's
// name while the second still runs after the first has ended, and lets it go
// with the last; so with a deletion beside a write, whose name the entry
// lists with the file it moves there. (Had each write its own count of one,
// the first to end would take the entry out under the second's temporary
// file.)
TEST(KernelWriteFolderRecord, OverlappingWritesInOneFolderShareItsEntryUntilTheLastEnds) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const ZhRecordKept recorded(record, false);
  ZkNewFile first, second;
  ASSERT_EQ(first.Open(folder.File("first")), ZkFileResult::kOk);
  ASSERT_EQ(second.Open(folder.File("second")), ZkFileResult::kOk);
  EXPECT_EQ(Recorded(record), Folders({folder.Path()}));
  const std::vector<std::string> both = TemporaryNames(folder.Path());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(NamesIn(ZhRecordedBytes(record)), (std::set<std::string>{both[0], both[1]}));
  ASSERT_EQ(first.Write("first", 5), ZkFileResult::kOk);
  ASSERT_EQ(first.Commit(), ZkFileResult::kOk);
  EXPECT_EQ(Recorded(record), Folders({folder.Path()}));
  const std::vector<std::string> running = TemporaryNames(folder.Path());
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(NamesIn(ZhRecordedBytes(record)).count(running[0]), 1u) << "the second's name went";
  ASSERT_EQ(second.Write("second", 6), ZkFileResult::kOk);
  ASSERT_EQ(second.Commit(), ZkFileResult::kOk);
  EXPECT_TRUE(Recorded(record).empty());

  // A deletion beside a write there: the entry, written again, lists the
  // deletion's private name with the file it moves there, and stays until
  // both have ended.
  ZkNewFile writing;
  ASSERT_EQ(writing.Open(folder.File("third")), ZkFileResult::kOk);
  const std::string original = folder.File("original");
  ZcWriteTestFile(original, "the original's text");
  struct stat file {};
  ASSERT_EQ(::stat(original.c_str(), &file), 0);
  ZkFileDeletion deletion;
  ASSERT_EQ(deletion.Open(original, ZkIdentityAt(original, false)), ZkFileResult::kOk);
  ASSERT_EQ(deletion.Claim(), ZkFileResult::kOk);
  std::string moved;
  for (const std::string& name : TemporaryNames(folder.Path())) {
    struct stat at {};
    if (::stat(folder.File(name).c_str(), &at) == 0 && at.st_ino == file.st_ino) moved = name;
  }
  ASSERT_FALSE(moved.empty());
  EXPECT_NE(ZhRecordedBytes(record).find("~" + moved + " f" + std::to_string(file.st_ino) + ","), std::string::npos)
      << "the file not listed";
  ASSERT_EQ(writing.Write("third", 5), ZkFileResult::kOk);
  ASSERT_EQ(writing.Commit(), ZkFileResult::kOk);
  EXPECT_EQ(Recorded(record), Folders({folder.Path()}));
  ZkOverwrite overwrite;
  ASSERT_EQ(deletion.Delete([](uint64_t, const uint8_t*, size_t) { return true; }, overwrite), ZkFileResult::kOk);
  EXPECT_TRUE(Recorded(record).empty());

  // A deletion there whose entry the disk may not hold (the flush of the
  // record's folder fails) is refused, and takes out nothing a write still
  // running there needs: the entry stays until that write ends.
  ZkNewFile still;
  ASSERT_EQ(still.Open(folder.File("fourth")), ZkFileResult::kOk);
  const std::string another = folder.File("another");
  ZcWriteTestFile(another, "another original's text");
  ZkFileDeletion refused;
  ASSERT_EQ(refused.Open(another, ZkIdentityAt(another, false)), ZkFileResult::kOk);
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, settings.Path());
    EXPECT_EQ(refused.Claim(), ZkFileResult::kWriteError);
    EXPECT_GT(disk.RefusedCount(), 0);
  }
  EXPECT_EQ(Recorded(record), Folders({folder.Path()}));
  EXPECT_EQ(ZcReadTestFile(another), "another original's text");
  ASSERT_EQ(still.Write("fourth", 6), ZkFileResult::kOk);
  ASSERT_EQ(still.Commit(), ZkFileResult::kOk);
  EXPECT_TRUE(Recorded(record).empty());
}

// A replacing write that finds nothing to replace (a print to a new PDF's
// name) gives its unnamed file the free name in one step, as a new file does:
// no hidden name of its own on the way, which a kill would leave with the
// whole text, and so no record of its folder. (Routed through a hidden name
// and a rename, a kill at the rename would leave the printed text there
// beside nothing.)
TEST(KernelWriteFolderRecord, AReplacingWriteWithNothingToReplaceTakesTheNameInOneStep) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("record");
  const std::string target = folder.File("new.pdf");
  ZkKeepWriteFolderRecord(record);
  const bool anonymous = ZkSetAnonymousWrites(true);
  EXPECT_FALSE(ZhKilledAtTheRenameOf(target, [&] {
    ZkNewFile file;
    if (file.Open(target, true) == ZkFileResult::kOk && file.Write("printed", 7) == ZkFileResult::kOk) {
      static_cast<void>(file.Commit());
    }
  })) << "killed at a rename onto the free name";
  ZkSetAnonymousWrites(anonymous);
  ZkKeepWriteFolderRecord(std::string());
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"new.pdf"});
  EXPECT_EQ(ZcReadTestFile(target), "printed");
  EXPECT_FALSE(fs::exists(record)) << "its folder was recorded";
}

}  // namespace
