#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/FifoWatchdog.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(KernelFileIo, ReadsAWholeFileIntoTheRequestedBuffer) {
  ZcTempFolder folder;
  std::ofstream(folder.File("f"), std::ios::binary) << std::string("abc\0def", 7);
  std::vector<uint8_t> buffer;
  uint64_t size = 0;
  const auto request = [&](uint64_t wanted) {
    buffer.assign(static_cast<size_t>(wanted), 0xEE);
    return buffer.data();
  };
  ASSERT_EQ(ZkReadWholeFile(folder.File("f"), request, size), ZkFileResult::kOk);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string("abc\0def", 7));

  std::ofstream(folder.File("empty")).close();
  ASSERT_EQ(ZkReadWholeFile(folder.File("empty"), request, size), ZkFileResult::kOk);
  EXPECT_EQ(size, 0u);
}

TEST(KernelFileIo, ReadFailures) {
  ZcTempFolder folder;
  std::ofstream(folder.File("f")) << "data";
  uint64_t size = 0;
  const auto decline = [](uint64_t) -> uint8_t* { return nullptr; };
  EXPECT_EQ(ZkReadWholeFile(folder.File("f"), decline, size), ZkFileResult::kRefused);
  EXPECT_EQ(size, 4u);
  const auto never = [](uint64_t) -> uint8_t* {
    ADD_FAILURE() << "no buffer may be requested";
    return nullptr;
  };
  EXPECT_EQ(ZkReadWholeFile(folder.File("missing"), never, size), ZkFileResult::kNotFound);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ZkReadWholeFile(folder.File("missing/f"), never, size), ZkFileResult::kNotFound);
  EXPECT_EQ(ZkReadWholeFile(folder.Path(), never, size), ZkFileResult::kReadError);  // a folder
}

// Paths from outside may name anything: what is not a regular file is
// refused at once, never read and never waited on.
TEST(KernelFileIo, ReadRefusesWhatIsNotARegularFileWithoutWaiting) {
  ZcTempFolder folder;
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
  const auto never = [](uint64_t) -> uint8_t* {
    ADD_FAILURE() << "no buffer may be requested";
    return nullptr;
  };
  // Each with its cause, for a message that names it.
  const std::pair<std::string, DWORD> cases[] = {
      {folder.File("fifo"), ERROR_BAD_FILE_TYPE},
      {"/dev/null", ERROR_BAD_FILE_TYPE},
      {folder.Path(), ERROR_DIRECTORY},
  };
  for (const auto& [path, cause] : cases) {
    FifoWatchdog watchdog(folder.File("fifo"));
    uint64_t size = 0;
    EXPECT_EQ(ZkReadWholeFile(path, never, size), ZkFileResult::kReadError) << path;
    EXPECT_EQ(GetLastError(), cause) << path;
    EXPECT_FALSE(watchdog.Finish()) << path << " waited for a writer";
  }
  EXPECT_EQ(ZkErrorText(ERROR_BAD_FILE_TYPE), "Not a regular file");
  EXPECT_EQ(ZkErrorText(ERROR_DIRECTORY), "Is a directory");
  EXPECT_EQ(ZkErrorText(ERROR_FILE_INVALID), "The file changed while it was read");
}

// Every write behaves alike through an unnamed file and, where the file
// system has none, through a named temporary file.
TEST(KernelFileIo, WriteCreatesPrivateFilesAndNeverReplacesUnlessAsked) {
  for (const bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "unnamed file" : "named temporary file");
    const bool previous = ZkSetAnonymousWrites(anonymous);
    ZcTempFolder folder;
    const std::string path = folder.File("out");
    ASSERT_EQ(ZkWriteFileReplacing(path, "first", 5, false), ZkFileResult::kOk);
    EXPECT_EQ(ZcReadTestFile(path), "first");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(ZkWriteFileReplacing(path, "second", 6, false), ZkFileResult::kExists);
    EXPECT_EQ(ZcReadTestFile(path), "first");
    ASSERT_EQ(ZkWriteFileReplacing(path, "second", 6, true), ZkFileResult::kOk);
    EXPECT_EQ(ZcReadTestFile(path), "second");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(ZkWriteFileReplacing(folder.File("zero"), "", 0, false), ZkFileResult::kOk);
    EXPECT_EQ(fs::file_size(folder.File("zero")), 0u);

    EXPECT_EQ(ZkWriteFileReplacing(folder.File("missing/out"), "x", 1, true), ZkFileResult::kWriteError);
    EXPECT_EQ(ZkWriteFileReplacing(folder.File("missing/out"), "x", 1, false), ZkFileResult::kWriteError);
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"out", "zero"}));  // no temporary file left
    EXPECT_TRUE(ZkPathExists(path));
    EXPECT_TRUE(ZkPathExists(folder.Path()));
    EXPECT_FALSE(ZkPathExists(folder.File("missing")));
    ZkSetAnonymousWrites(previous);
  }
}

// A replacing write keeps a symbolic link at its name and replaces the file
// at the end of the link's chain; asked to, it replaces the link instead.
TEST(KernelFileIo, ReplacingWriteFollowsALinkAtItsName) {
  ZcTempFolder folder;
  fs::create_directory(folder.File("sub"));
  std::ofstream(folder.File("real")) << "old";
  fs::create_symlink("real", folder.File("link"));
  fs::create_symlink("../link", folder.File("sub/chain"));
  ASSERT_EQ(ZkWriteFileReplacing(folder.File("sub/chain"), "new", 3, true), ZkFileResult::kOk);
  EXPECT_TRUE(fs::is_symlink(folder.File("sub/chain")));
  EXPECT_TRUE(fs::is_symlink(folder.File("link")));
  EXPECT_EQ(ZcReadTestFile(folder.File("real")), "new");
  EXPECT_EQ(ZcFolderNames(folder.File("sub")), (std::vector<std::string>{"chain"}));

  // A link to no file yet: the file is made where it points.
  fs::create_symlink(folder.File("made"), folder.File("dangling"));
  ASSERT_EQ(ZkWriteFileReplacing(folder.File("dangling"), "made", 4, true), ZkFileResult::kOk);
  EXPECT_TRUE(fs::is_symlink(folder.File("dangling")));
  EXPECT_EQ(ZcReadTestFile(folder.File("made")), "made");

  // A new file never replaces a link, dangling or not.
  EXPECT_EQ(ZkWriteFileReplacing(folder.File("link"), "x", 1, false), ZkFileResult::kExists);
  fs::create_symlink("nowhere", folder.File("dangling2"));
  EXPECT_EQ(ZkWriteFileReplacing(folder.File("dangling2"), "x", 1, false), ZkFileResult::kExists);
  EXPECT_FALSE(ZkPathExists(folder.File("nowhere")));

  fs::create_symlink("loop-b", folder.File("loop-a"));
  fs::create_symlink("loop-a", folder.File("loop-b"));
  EXPECT_EQ(ZkWriteFileReplacing(folder.File("loop-a"), "x", 1, true), ZkFileResult::kWriteError);

  ASSERT_EQ(ZkWriteFileReplacing(folder.File("link"), "own", 3, true, ZkLinkAtName::kReplace), ZkFileResult::kOk);
  EXPECT_FALSE(fs::is_symlink(folder.File("link")));
  EXPECT_EQ(ZcReadTestFile(folder.File("link")), "own");
  EXPECT_EQ(ZcReadTestFile(folder.File("real")), "new");
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"dangling", "dangling2", "link", "loop-a", "loop-b",
                                                            "made", "real", "sub"}));
}

// The wait status of `write` run in a child of this one under a file-size
// limit of 4096 bytes, whose SIGXFSZ ends it as it ends a program there
// (exit 0 where the write said it was done); none where it could not run.
std::optional<int> PastTheFileSizeLimit(const std::function<bool()>& write) {
  std::string refused;
  const pid_t child = ZhForkAlone(
      [&] {
        const struct rlimit limit {4096, 4096};
        ::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return write() ? 0 : 1;
      },
      refused);
  return ZhWaitForChild(child, "a write past the file-size limit");
}

// A process killed in the middle of a write (here by its file size limit)
// leaves the folder as it was: no partial file, no temporary name, the old
// file whole.
TEST(KernelFileIo, KilledWriteLeavesNothingBehind) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replacing" : "new file");
    ZcTempFolder folder;
    std::ofstream(folder.File("old")) << "old text";
    const std::string target = folder.File(replace ? "old" : "new");
    const std::vector<char> data(64 * 1024, 'x');
    const std::optional<int> status = PastTheFileSizeLimit(
        [&] { return ZkWriteFileReplacing(target, data.data(), data.size(), replace) == ZkFileResult::kOk; });
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status)) << "the write was not stopped";
    EXPECT_EQ(WTERMSIG(*status), SIGXFSZ);
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"old"}));
    EXPECT_EQ(ZcReadTestFile(folder.File("old")), "old text");
  }
}

// A new file written in pieces is named only by Commit, in both forms;
// abandoned, dropped or beaten to its name, it leaves nothing.
TEST(KernelFileIo, NewFileInPiecesIsNamedOnlyWhenCommitted) {
  for (const bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "unnamed file" : "named temporary file");
    const bool previous = ZkSetAnonymousWrites(anonymous);
    ZcTempFolder folder;
    std::ofstream(folder.File("old")) << "old text";
    const std::vector<std::string> onlyOld{"old"};
    {
      ZkNewFile file;
      ASSERT_EQ(file.Open(folder.File("new")), ZkFileResult::kOk);
      ASSERT_EQ(file.Write("first ", 6), ZkFileResult::kOk);
      ASSERT_EQ(file.Write("second", 6), ZkFileResult::kOk);
      EXPECT_FALSE(fs::exists(folder.File("new")));
      ZkFileIdentity named;
      ASSERT_EQ(file.Commit(&named), ZkFileResult::kOk);
      // What a step relying on the file compares its name with.
      EXPECT_EQ(named, ZkIdentityAt(folder.File("new"), false));
    }
    EXPECT_EQ(ZcReadTestFile(folder.File("new")), "first second");
    struct stat info {};
    ASSERT_EQ(::stat(folder.File("new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    fs::remove(folder.File("new"));

    ZkNewFile taken;
    EXPECT_EQ(taken.Open(folder.File("old")), ZkFileResult::kExists);
    {
      ZkNewFile dropped;
      ASSERT_EQ(dropped.Open(folder.File("new")), ZkFileResult::kOk);
      ASSERT_EQ(dropped.Write("x", 1), ZkFileResult::kOk);
    }
    EXPECT_EQ(ZcFolderNames(folder.Path()), onlyOld);
    ZkNewFile abandoned;
    ASSERT_EQ(abandoned.Open(folder.File("new")), ZkFileResult::kOk);
    ASSERT_EQ(abandoned.Write("x", 1), ZkFileResult::kOk);
    abandoned.Abandon();
    EXPECT_EQ(abandoned.Write("x", 1), ZkFileResult::kWriteError);
    EXPECT_EQ(ZcFolderNames(folder.Path()), onlyOld);

    ZkNewFile beaten;
    ASSERT_EQ(beaten.Open(folder.File("new")), ZkFileResult::kOk);
    ASSERT_EQ(beaten.Write("mine", 4), ZkFileResult::kOk);
    std::ofstream(folder.File("new")) << "theirs";
    ZkFileIdentity notNamed;
    EXPECT_EQ(beaten.Commit(&notNamed), ZkFileResult::kExists);
    EXPECT_FALSE(notNamed.known);
    EXPECT_EQ(ZcReadTestFile(folder.File("new")), "theirs");
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"new", "old"}));
    ZkSetAnonymousWrites(previous);
  }
}

// Counts the flushes of a new file written in pieces, and fails them when
// asked to.
class CountedFlushes : public ZkFileCalls {
 public:
  explicit CountedFlushes(bool fail) : m_Fail(fail), m_Previous(ZkInstallFileCalls(this)) {}
  ~CountedFlushes() override { ZkInstallFileCalls(m_Previous); }
  CountedFlushes(const CountedFlushes&) = delete;
  CountedFlushes& operator=(const CountedFlushes&) = delete;

  int FlushData(int fd) override {
    ++m_Flushes;
    if (!m_Fail) return ZkFileCalls::FlushData(fd);
    errno = EIO;
    return -1;
  }
  int Flushes() const { return m_Flushes; }

 private:
  const bool m_Fail;
  ZkFileCalls* m_Previous;
  std::atomic<int> m_Flushes{0};
};

size_t ThreadsOfTheProcess() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// True once `check` holds, false once the process's other threads stood
// still without it (ZhWaitFor): a joined thread can stay listed in /proc a
// moment after the join, and a flush asked for runs when its thread gets
// the processor.
bool Eventually(const std::function<bool()>& check) {
  return ZhWaitFor(check, std::chrono::milliseconds(10));
}

// A large file is flushed while it is written, on a thread that is gone once
// the file is committed or dropped; a flush that fails on the way fails the
// commit, though the final flush may no longer see the failure, and leaves
// nothing behind.
TEST(KernelFileIo, LargeNewFileIsFlushedBehindTheWriterAndAFailedFlushFailsTheCommit) {
  const std::vector<char> piece(1 << 20, 'z');
  constexpr int kPieces = 40;
  for (const bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "unnamed file" : "named temporary file");
    const bool previous = ZkSetAnonymousWrites(anonymous);
    const size_t threads = ThreadsOfTheProcess();
    ZcTempFolder folder;
    {
      CountedFlushes flushes(false);
      ZkNewFile file;
      ASSERT_EQ(file.Open(folder.File("large")), ZkFileResult::kOk);
      for (int i = 0; i < kPieces; ++i) ASSERT_EQ(file.Write(piece.data(), piece.size()), ZkFileResult::kOk);
      EXPECT_TRUE(Eventually([&] { return flushes.Flushes() >= 1; }));
      ASSERT_EQ(file.Commit(), ZkFileResult::kOk);
      EXPECT_TRUE(Eventually([&] { return ThreadsOfTheProcess() == threads; }));
    }
    EXPECT_EQ(fs::file_size(folder.File("large")), piece.size() * kPieces);
    {
      CountedFlushes flushes(true);
      ZkNewFile file;
      ASSERT_EQ(file.Open(folder.File("failed")), ZkFileResult::kOk);
      for (int i = 0; i < kPieces; ++i) ASSERT_EQ(file.Write(piece.data(), piece.size()), ZkFileResult::kOk);
      ASSERT_TRUE(Eventually([&] { return flushes.Flushes() >= 1; }));
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(file.Commit(), ZkFileResult::kWriteError);
      EXPECT_EQ(GetLastError(), ZkWinErrorFromErrno(EIO));
      EXPECT_TRUE(Eventually([&] { return ThreadsOfTheProcess() == threads; }));
    }
    {
      CountedFlushes flushes(false);
      ZkNewFile dropped;
      ASSERT_EQ(dropped.Open(folder.File("dropped")), ZkFileResult::kOk);
      for (int i = 0; i < kPieces; ++i) ASSERT_EQ(dropped.Write(piece.data(), piece.size()), ZkFileResult::kOk);
    }
    EXPECT_TRUE(Eventually([&] { return ThreadsOfTheProcess() == threads; }));
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"large"}));
    ZkSetAnonymousWrites(previous);
  }
}

// A write is done once its file and its folder are flushed: a flush that
// fails (a failing disk's EIO) fails the write, with that reason, whichever
// writer wrote and however its file got its name. A file new at its name
// that may not be on the disk goes again, cleared, as a write that got no
// name (a replacing write that found nothing to replace too); one that
// replaced a file stays where the old one is no more, and says so
// (ERROR_NAMED_NOT_FLUSHED, whose reason says so): the save over a file
// read gives the identity of the file now at the name, which the next
// save expects there.
TEST(KernelFileIo, AWriteWhoseFileOrFolderFlushFailsHasFailed) {
  struct Writer {
    const char* name;
    bool replaces;
    std::function<ZkFileResult(const std::string&)> write;
  };
  const auto inPieces = [](const std::string& path, bool replace) {
    ZkNewFile file;
    const ZkFileResult opened = file.Open(path, replace);
    if (opened != ZkFileResult::kOk) return opened;
    const ZkFileResult written = file.Write("new text", 8);
    return written != ZkFileResult::kOk ? written : file.Commit();
  };
  ZkFileIdentity saved;  // what the save over the file read gave last
  const Writer writers[] = {
      {"a whole new file", false, [](const std::string& path) { return ZkWriteFileReplacing(path, "new text", 8, false); }},
      {"a whole file replacing", true, [](const std::string& path) { return ZkWriteFileReplacing(path, "new text", 8, true); }},
      {"a save over the file read", true,
       [&saved](const std::string& path) {
         return ZkWriteFileOver(path, "new text", 8, ZkIdentityAt(path, true), &saved);
       }},
      {"a new file in pieces", false, [&](const std::string& path) { return inPieces(path, false); }},
      {"a file in pieces replacing", true, [&](const std::string& path) { return inPieces(path, true); }},
  };
  for (const bool anonymous : {true, false}) {
    const bool previous = ZkSetAnonymousWrites(anonymous);
    for (const ZhFlushFaults::Refused refused : {ZhFlushFaults::Refused::kFiles, ZhFlushFaults::Refused::kFolders}) {
      const bool folder = refused == ZhFlushFaults::Refused::kFolders;
      for (const Writer& writer : writers) {
        SCOPED_TRACE(std::string(writer.name) + (anonymous ? ", unnamed file" : ", named temporary file") +
                     (folder ? ", the folder's flush fails" : ", the file's flush fails"));
        for (const bool old : {true, false}) {
          if (old && !writer.replaces) continue;
          SCOPED_TRACE(old ? "over an old file" : "at a free name");
          ZcTempFolder place;
          const std::string target = place.File("note");
          if (old) std::ofstream(target) << "old text";
          SetLastError(ERROR_SUCCESS);
          saved = ZkFileIdentity();
          {
            const ZhFlushFaults faults(refused);
            EXPECT_EQ(writer.write(target), ZkFileResult::kWriteError);
            EXPECT_GE(faults.RefusedCount(), 1);
          }
          const bool stays = old && folder;
          EXPECT_EQ(GetLastError(), stays ? ERROR_NAMED_NOT_FLUSHED : ZkWinErrorFromErrno(EIO));
          if (stays) {
            // The reason the user reads is no plain success: what stands,
            // that the disk did not confirm it, and what a power cut may do.
            const std::string reason = ZkErrorText(GetLastError());
            EXPECT_NE(reason.find("the old one is gone, but the disk did not confirm it"), std::string::npos) << reason;
            EXPECT_NE(reason.find("after a power cut"), std::string::npos) << reason;
          }
          const bool over = std::string(writer.name) == "a save over the file read";
          EXPECT_EQ(saved, over && stays ? ZkIdentityAt(target, true) : ZkFileIdentity());
          EXPECT_EQ(saved.known, over && stays);
          if (old) {
            EXPECT_EQ(ZcReadTestFile(target), folder ? "new text" : "old text");
            EXPECT_EQ(ZcFolderNames(place.Path()), std::vector<std::string>{"note"});
          } else {
            EXPECT_TRUE(ZcFolderNames(place.Path()).empty());
          }
        }
      }
    }
    ZkSetAnonymousWrites(previous);
  }
  // A folder that cannot be flushed at all fails nothing: a bare handle (a
  // folder the writer may not list) and a file system that flushes no
  // folders leave the names to it.
  for (const int cannot : {EBADF, EINVAL}) {
    SCOPED_TRACE(cannot);
    ZcTempFolder place;
    const ZhFlushFaults faults(ZhFlushFaults::Refused::kFolders, cannot);
    EXPECT_EQ(ZkWriteFileReplacing(place.File("note"), "new text", 8, false), ZkFileResult::kOk);
    EXPECT_EQ(faults.RefusedCount(), 1);
    EXPECT_EQ(ZcReadTestFile(place.File("note")), "new text");
  }
}

// A folder where a killed writer would leave a file's name (a named
// temporary file; an unnamed file's name on its way over an old file) is
// recorded on the disk, the record and its name flushed, before that name
// is made: where either flush fails, the write leaves nothing of its own
// and says why.
TEST(KernelFileIo, AWriteWhoseFolderIsNotRecordedDurablyWritesNothing) {
  using Refused = ZhFlushFaults::Refused;
  for (const bool anonymous : {false, true}) {
    const bool previous = ZkSetAnonymousWrites(anonymous);
    for (const Refused refused : {Refused::kFiles, Refused::kFolders}) {
      const bool folder = refused == Refused::kFolders;
      SCOPED_TRACE(std::string(anonymous ? "an unnamed file over an old one" : "a named temporary file") +
                   (folder ? ", the settings folder's flush fails" : ", the record's flush fails"));
      ZcTempFolder settings;
      ZcTempFolder place;
      if (anonymous) ZcWriteTestFile(place.File("note"), "old");
      const std::vector<std::string> before = ZcFolderNames(place.Path());
      const std::string record = settings.File("PellorySafeWriteFolders");
      ZkKeepWriteFolderRecord(record);
      const auto write = [&place] {
        ZkNewFile file;
        const ZkFileResult opened = file.Open(place.File("note"), true);
        if (opened != ZkFileResult::kOk) return opened;
        const ZkFileResult put = file.Write("plaintext", 9);
        return put != ZkFileResult::kOk ? put : file.Commit();
      };
      // The record names the folder nowhere: an entry that may not have
      // reached the disk went again, and a committed write's goes.
      const auto recorded = [&] { return ZcReadTestFile(record).find(place.Path() + '\0') != std::string::npos; };
      {
        const ZhFlushFaults faults(refused, EIO, settings.Path());
        EXPECT_EQ(write(), ZkFileResult::kWriteError);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FOLDER_NOT_RECORDED));
        EXPECT_GE(faults.RefusedCount(), 1);
      }
      EXPECT_EQ(ZcFolderNames(place.Path()), before);
      if (anonymous) {
        EXPECT_EQ(ZcReadTestFile(place.File("note")), "old");
      }
      EXPECT_FALSE(recorded());
      EXPECT_EQ(write(), ZkFileResult::kOk);
      EXPECT_FALSE(recorded());
      ZkKeepWriteFolderRecord(std::string());
    }
    ZkSetAnonymousWrites(previous);
  }
  // The whole-file writes (the settings, an encrypted note saved over the
  // one read) need no sweep, and no record: they replace their files where
  // none can be kept.
  ZcTempFolder place;
  ZcWriteTestFile(place.File("note.zcx"), "old ciphertext");
  ZcWriteTestFile(place.File("settings"), "old settings");
  ZkKeepWriteFolderRecord(place.File("missing/PellorySafeWriteFolders"));
  EXPECT_EQ(ZkWriteFileOver(place.File("note.zcx"), "ciphertext", 10, ZkIdentityAt(place.File("note.zcx"), true)),
            ZkFileResult::kOk);
  EXPECT_EQ(ZkWriteFileReplacing(place.File("settings"), "settings", 8, true), ZkFileResult::kOk);
  ZkKeepWriteFolderRecord(std::string());
  EXPECT_EQ(ZcReadTestFile(place.File("note.zcx")), "ciphertext");
  EXPECT_EQ(ZcReadTestFile(place.File("settings")), "settings");
}

// Opens for reading the file that a new file written in pieces flushes, so
// that a test can look at its pages while it is written.
class WatchedFlushes : public ZkFileCalls {
 public:
  WatchedFlushes() : m_Previous(ZkInstallFileCalls(this)) {}
  ~WatchedFlushes() override {
    ZkInstallFileCalls(m_Previous);
    if (m_Fd >= 0) ::close(m_Fd);
  }
  WatchedFlushes(const WatchedFlushes&) = delete;
  WatchedFlushes& operator=(const WatchedFlushes&) = delete;

  // The flushes come from one thread at a time.
  int FlushData(int fd) override {
    if (m_Fd < 0) m_Fd = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    return ZkFileCalls::FlushData(fd);
  }
  // -1 until the first flush.
  int Fd() const { return m_Fd; }

 private:
  ZkFileCalls* m_Previous;
  std::atomic<int> m_Fd{-1};
};

// What the kernel says of the pages of the bytes [offset, offset + size) of
// the file open at `fd` (cachestat): how many are in the page cache, and
// how many its reclaim of memory took out of it, which it keeps a record of
// (for the page's return) where a page a program dropped leaves none.
// Empty where the kernel keeps no such count for a program (before Linux
// 6.5), which then looks at what is cached alone (mincore).
struct PagesOfFile {
  uint64_t cached = 0;
  uint64_t reclaimed = 0;
};
std::optional<PagesOfFile> PagesCounted(int fd, size_t offset, size_t size) {
  constexpr long kCachestat = 451;  // the same number on every architecture
  struct {
    uint64_t offset, length;
  } range{offset, size};
  struct {
    uint64_t cache, dirty, writeback, evicted, recentlyEvicted;
  } counted{};
  if (::syscall(kCachestat, fd, &range, &counted, 0) != 0) return std::nullopt;
  return PagesOfFile{counted.cache, counted.evicted};
}

// How many pages of those bytes are in the page cache.
size_t CachedPages(int fd, size_t offset, size_t size) {
  if (const std::optional<PagesOfFile> pages = PagesCounted(fd, offset, size)) return pages->cached;
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset));
  if (map == MAP_FAILED) return SIZE_MAX;
  std::vector<unsigned char> pages((size + page - 1) / page);
  const bool known = ::mincore(map, size, pages.data()) == 0;
  ::munmap(map, size);
  if (!known) return SIZE_MAX;
  return static_cast<size_t>(std::count_if(pages.begin(), pages.end(), [](unsigned char p) { return p & 1; }));
}

// What the flushes behind the writer made durable leaves the page cache, so
// a large file holds a few MiB of memory while it is written, not its size;
// what is not flushed yet stays, and the file is whole. On a busy machine
// the kernel's reclaim of memory takes clean pages of the file out too, the
// last piece's among them once it has reached the disk: a page taken so is
// told from one the writer dropped by the kernel's record of it, which the
// writer's drop takes too.
TEST(KernelFileIo, WhatTheFlushBehindMadeDurableLeavesThePageCache) {
  ZcTempFolder folder;
  struct statfs where {};
  ASSERT_EQ(::statfs(folder.Path().c_str(), &where), 0);
  // Memory file systems keep their pages: they are the file.
  if (where.f_type == 0x01021994 /* tmpfs */) GTEST_SKIP() << "the temporary folder is in memory";
  // One piece more than the flush behind the writer is asked for after.
  constexpr size_t kPiece = size_t{1} << 20;
  constexpr int kPieces = 17;
  const size_t pagesOfAPiece = kPiece / static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<char> piece(kPiece);
  WatchedFlushes watched;
  ZkNewFile file;
  ASSERT_EQ(file.Open(folder.File("large")), ZkFileResult::kOk);
  for (int i = 0; i < kPieces; ++i) {
    std::fill(piece.begin(), piece.end(), static_cast<char>('a' + i % 26));
    ASSERT_EQ(file.Write(piece.data(), piece.size()), ZkFileResult::kOk);
  }
  ASSERT_TRUE(Eventually([&] { return watched.Fd() >= 0; }));
  // The first flush is asked for at 16 MiB: its bytes leave, taken out by
  // the writer, not by the reclaim alone.
  const auto flushedLeft = [&] {
    const std::optional<PagesOfFile> pages = PagesCounted(watched.Fd(), 0, 16 * kPiece);
    return pages ? pages->cached == 0 && pages->reclaimed == 0 : CachedPages(watched.Fd(), 0, 16 * kPiece) == 0;
  };
  EXPECT_TRUE(Eventually(flushedLeft))
      << CachedPages(watched.Fd(), 0, 16 * kPiece) << " pages of the first 16 MiB are cached and "
      << PagesCounted(watched.Fd(), 0, 16 * kPiece).value_or(PagesOfFile{}).reclaimed << " were reclaimed";
  // The last piece is in the page cache, or the reclaim took it; the
  // writer dropped none of it. Without the kernel's record a page the
  // reclaim took could not be told from one dropped: it is not looked at.
  if (const std::optional<PagesOfFile> last = PagesCounted(watched.Fd(), (kPieces - 1) * kPiece, kPiece)) {
    EXPECT_EQ(last->cached + last->reclaimed, pagesOfAPiece)
        << last->cached << " pages of the last piece are cached and " << last->reclaimed << " were reclaimed";
  }
  ASSERT_EQ(file.Commit(), ZkFileResult::kOk);
  std::ifstream written(folder.File("large"), std::ios::binary);
  for (int i = 0; i < kPieces; ++i) {
    ASSERT_TRUE(written.read(piece.data(), static_cast<std::streamsize>(piece.size())));
    EXPECT_EQ(std::count(piece.begin(), piece.end(), static_cast<char>('a' + i % 26)),
              static_cast<std::ptrdiff_t>(kPiece)) << "piece " << i;
  }
  EXPECT_EQ(written.peek(), EOF);
}

TEST(KernelFileIo, ReaderReadsExactlyAndNoticesTheEnd) {
  ZcTempFolder folder;
  std::ofstream(folder.File("in")) << "0123456789";
  ZkFileReader reader;
  uint64_t size = 0;
  ASSERT_EQ(reader.Open(folder.File("in"), size), ZkFileResult::kOk);
  EXPECT_EQ(size, 10u);
  char tail[3] = {};
  ASSERT_EQ(reader.ReadAt(7, tail, 3), ZkFileResult::kOk);
  EXPECT_EQ(std::string(tail, 3), "789");
  char head[6] = {};
  ASSERT_EQ(reader.Read(head, 6), ZkFileResult::kOk);
  EXPECT_EQ(std::string(head, 6), "012345");
  EXPECT_EQ(reader.ExpectEnd(), ZkFileResult::kReadError);  // four bytes are left
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  char rest[8] = {};
  EXPECT_EQ(reader.Read(rest, 3), ZkFileResult::kOk);
  EXPECT_EQ(reader.Read(rest, 8), ZkFileResult::kReadError);  // one byte, not eight
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  char beyond = 0;
  EXPECT_EQ(reader.ReadAt(10, &beyond, 1), ZkFileResult::kReadError);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  EXPECT_EQ(reader.ExpectEnd(), ZkFileResult::kOk);
  EXPECT_EQ(reader.Open(folder.File("missing"), size), ZkFileResult::kNotFound);
  EXPECT_EQ(reader.Open(folder.Path(), size), ZkFileResult::kReadError);
}

// The same for a new file written in pieces.
TEST(KernelFileIo, KilledNewFileInPiecesLeavesNothingBehind) {
  ZcTempFolder folder;
  std::ofstream(folder.File("old")) << "old text";
  const std::vector<char> data(1024, 'x');
  const std::optional<int> status = PastTheFileSizeLimit([&] {
    ZkNewFile file;
    if (file.Open(folder.File("new")) != ZkFileResult::kOk) return false;
    for (int i = 0; i < 64; ++i) {
      if (file.Write(data.data(), data.size()) != ZkFileResult::kOk) return false;
    }
    return file.Commit() == ZkFileResult::kOk;
  });
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFSIGNALED(*status)) << "the write was not stopped";
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"old"}));
}

// The names in `folder` that a write gave its temporary file.
std::vector<std::string> TemporaryNames(const std::string& folder) {
  std::vector<std::string> names = ZcFolderNames(folder);
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& name) { return name.rfind(".zk-write-", 0) != 0; }),
              names.end());
  return names;
}

// The one temporary file a killed writer left in `folder`, which holds
// `written`, open: kept open, it shows what a sweep leaves in it once it has
// no name. -1 (the test failed) where the folder holds another number of
// them.
int LeftWithOnly(const std::string& folder, const std::string& written) {
  const std::vector<std::string> left = TemporaryNames(folder);
  EXPECT_EQ(left.size(), 1u);
  if (left.size() != 1) return -1;
  const std::string temporary = folder + "/" + left[0];
  EXPECT_EQ(ZcReadTestFile(temporary), written);
  return ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
}

// The first `size` bytes of the file open at `witness` are zeros: cleared.
// Closes it.
void ExpectClearedThrough(int witness, size_t size) {
  std::string cleared(size, 's');
  EXPECT_EQ(::pread(witness, cleared.data(), cleared.size(), 0), static_cast<ssize_t>(cleared.size()));
  ::close(witness);
  EXPECT_EQ(std::count(cleared.begin(), cleared.end(), '\0'), static_cast<long>(cleared.size())) << "not cleared";
}

// Where the file system has no unnamed files, a write killed in its middle
// leaves its named temporary file with what it had written, which the
// record of write folders holds. While its writer lives it is left alone;
// once the writer is gone a later write into the folder, or a sweep (the
// program's start), clears and removes it.
TEST(KernelFileIo, AKilledWritersTemporaryFileIsClearedAndRemovedByTheNextWrite) {
  const std::string secret(8192, 's');
  enum class Writer { kPieces, kWhole };
  enum class Next { kNewFile, kReplacingWrite, kSweep };
  struct Case {
    Writer writer;
    Next next;
  };
  for (const Case& c : {Case{Writer::kPieces, Next::kNewFile}, Case{Writer::kPieces, Next::kReplacingWrite},
                        Case{Writer::kPieces, Next::kSweep}, Case{Writer::kWhole, Next::kNewFile}}) {
    SCOPED_TRACE(testing::Message() << "writer " << static_cast<int>(c.writer) << ", next "
                                    << static_cast<int>(c.next));
    ZcTempFolder settings, folder;
    const ZhRecordKept kept(settings.File("PellorySafeWriteFolders"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::string childRefused;
    const pid_t child = ZhForkAlone(
        [&]() -> int {
          ::close(ready[0]);
          ZkSetAnonymousWrites(false);
          // A replacing write of a whole file stops in its write of the file's
          // bytes (the record's, of its private name, are written first); a
          // file in pieces waits between two pieces.
          if (c.writer == Writer::kWhole) {
            class Stalling : public ZkFileCalls {
             public:
              explicit Stalling(int signal) : m_Signal(signal) {}
              int64_t WriteSome(int fd, const void* buffer, size_t count) override {
                const int64_t put = ZkFileCalls::WriteSome(fd, buffer, count);
                if (count == 0 || static_cast<const char*>(buffer)[0] != 's') return put;
                static_cast<void>(::write(m_Signal, "w", 1));
                for (;;) ::pause();
                return put;
              }

             private:
              int m_Signal;
            };
            static Stalling stalling(ready[1]);
            ZkInstallFileCalls(&stalling);
            static_cast<void>(ZkWriteFileReplacing(folder.File("whole"), secret.data(), secret.size(), true));
            ::_exit(1);
          }
          ZkNewFile file;
          if (file.Open(folder.File("pieces")) != ZkFileResult::kOk) ::_exit(1);
          if (file.Write(secret.data(), secret.size()) != ZkFileResult::kOk) ::_exit(1);
          static_cast<void>(::write(ready[1], "w", 1));
          for (;;) ::pause();
        },
        childRefused);
    ASSERT_GT(child, 0) << childRefused;
    ::close(ready[1]);
    char written = 0;
    ASSERT_TRUE(ZhReadWithin(ready[0], &written, 1, "a writer killed standing")) << "the writer did not write";
    ::close(ready[0]);
    const std::vector<std::string> left = TemporaryNames(folder.Path());
    const int witness = LeftWithOnly(folder.Path(), secret);
    ASSERT_GE(witness, 0);

    // While its writer lives, the file is left alone.
    ASSERT_EQ(ZkWriteFileReplacing(folder.File("other"), "x", 1, false), ZkFileResult::kOk);
    ZkSweepAbandonedWrites(folder.Path());
    EXPECT_EQ(TemporaryNames(folder.Path()), left);

    ::kill(child, SIGKILL);
    const std::optional<int> status = ZhWaitForChild(child, "a writer killed standing");
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(TemporaryNames(folder.Path()), left) << "nothing sweeps before the next write";
    switch (c.next) {
      case Next::kNewFile: {
        ZkNewFile next;
        ASSERT_EQ(next.Open(folder.File("next")), ZkFileResult::kOk);
        ASSERT_EQ(next.Write("next", 4), ZkFileResult::kOk);
        ASSERT_EQ(next.Commit(), ZkFileResult::kOk);
        break;
      }
      case Next::kReplacingWrite:
        ASSERT_EQ(ZkWriteFileReplacing(folder.File("other"), "y", 1, true), ZkFileResult::kOk);
        break;
      case Next::kSweep: ZkSweepAbandonedWrites(folder.Path()); break;
    }
    EXPECT_EQ(TemporaryNames(folder.Path()), std::vector<std::string>{});
    ExpectClearedThrough(witness, secret.size());
  }

  // A temporary name that is a second name of a finished file (its move by
  // a link, cut short before the old name went) loses the name alone.
  ZcTempFolder settings, folder;
  const ZhRecordKept kept(settings.File("PellorySafeWriteFolders"));
  ZcWriteTestFile(folder.File("finished"), "finished text");
  ASSERT_EQ(::link(folder.File("finished").c_str(), folder.File(".zk-write-moved").c_str()), 0);
  ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {".zk-write-moved"}, "finished"));
  ZkSweepAbandonedWrites(folder.Path());
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"finished"});
  EXPECT_EQ(ZcReadTestFile(folder.File("finished")), "finished text");
}

// The test's kill at the rename (what the test below leaves of a write) is
// said only of a write that got there: a run that renames nothing ends as
// it would, and says that it was not killed, so that a write which fails
// before its rename is not taken for one killed between its names.
TEST(TestWriteFaults, AKillAtTheRenameIsSaidOnlyOfAWriteThatGotThere) {
  ZcTempFolder folder;
  const std::string target = folder.File("old.pdf");
  ZcWriteTestFile(target, "old");
  EXPECT_FALSE(ZhKilledAtTheRenameOf(target, [] {}));
  EXPECT_TRUE(ZhKilledAtTheRenameOf(target, [&] {
    ZkNewFile file;
    if (file.Open(target, true) == ZkFileResult::kOk && file.Write("new", 3) == ZkFileResult::kOk) {
      static_cast<void>(file.Commit());
    }
  }));
  EXPECT_EQ(ZcReadTestFile(target), "old");
}

// A replacing write gives its complete file its name in two steps: a name
// of its own, then the rename over the old file. A writer killed between
// them leaves the whole new file (plaintext, a printed page say) at that
// name beside the old one: its folder was recorded before the first name
// was made, so the program's next start sweeps it, cleared, whichever kind
// of file it was. (What the whole-file writes write, the program's own data
// and encrypted files, needs no sweep.)
TEST(KernelFileIo, AReplacingWriteKilledBetweenItsTwoNamesIsSweptAtTheNextStart) {
  const std::string secret(8192, 's');
  struct Writer {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const Writer writers[] = {
      {"a file in pieces", [&](const std::string& path) {
         ZkNewFile file;
         if (file.Open(path, true) == ZkFileResult::kOk && file.Write(secret.data(), secret.size()) == ZkFileResult::kOk) {
           static_cast<void>(file.Commit());
         }
       }},
  };
  for (const bool anonymous : {true, false}) {
    for (const Writer& writer : writers) {
      SCOPED_TRACE(std::string(writer.name) + (anonymous ? ", unnamed file" : ", named temporary file"));
      ZcTempFolder settings;
      ZcTempFolder folder;
      const std::string target = folder.File("old.pdf");
      ZcWriteTestFile(target, "old");
      ZkKeepWriteFolderRecord(settings.File("PellorySafeWriteFolders"));
      ASSERT_TRUE(ZhKilledAtTheRenameOf(target, [&] {
        ZkSetAnonymousWrites(anonymous);
        writer.write(target);
      })) << "the writer did not reach the rename";
      const int witness = LeftWithOnly(folder.Path(), secret);
      ASSERT_GE(witness, 0);

      ZkSweepRecordedWriteFolders();
      EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"old.pdf"});
      EXPECT_EQ(ZcReadTestFile(target), "old");
      ExpectClearedThrough(witness, secret.size());
      ZkKeepWriteFolderRecord(std::string());
    }
  }
}

// Watches the file a write makes through its transfers: the first write
// opens it again through /proc, a witness that still reads the file once it
// has gone; writes pass at most 4 KiB at a time, and the one numbered
// `failAt` fails as on a full disk; each flush notes whether every byte
// written so far read as zero at that moment.
class WrittenBytesWatch : public ZkFileCalls {
 public:
  explicit WrittenBytesWatch(int failAt) : m_FailAt(failAt), m_Previous(ZkInstallFileCalls(this)) {}
  ~WrittenBytesWatch() override {
    ZkInstallFileCalls(m_Previous);
    if (m_Witness >= 0) ::close(m_Witness);
  }
  WrittenBytesWatch(const WrittenBytesWatch&) = delete;
  WrittenBytesWatch& operator=(const WrittenBytesWatch&) = delete;

  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (m_Witness < 0) m_Witness = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (++m_Writes == m_FailAt) {
      errno = ENOSPC;
      return -1;
    }
    const int64_t put = ZkFileCalls::WriteSome(fd, buffer, std::min<size_t>(count, 4096));
    if (put > 0) m_Written += static_cast<uint64_t>(put);
    return put;
  }
  int FlushData(int fd) override {
    m_ZerosFlushed = m_Written > 0 && WrittenBytesAreZeros();
    return ZkFileCalls::FlushData(fd);
  }

  // What the witness reads where the writes went: all zeros, or not.
  bool WrittenBytesAreZeros() const {
    std::string seen(static_cast<size_t>(m_Written), 'u');
    if (::pread(m_Witness, seen.data(), seen.size(), 0) != static_cast<ssize_t>(seen.size())) return false;
    return std::count(seen.begin(), seen.end(), '\0') == static_cast<long>(seen.size());
  }
  uint64_t Written() const { return m_Written; }
  bool ZerosFlushed() const { return m_ZerosFlushed; }

 private:
  const int m_FailAt;
  ZkFileCalls* m_Previous;
  int m_Witness = -1;
  int m_Writes = 0;
  uint64_t m_Written = 0;
  bool m_ZerosFlushed = false;
};

// A write that ends without its name, whatever ends it, overwrites with
// zeros the bytes it wrote and flushes them before the file goes: the
// file system's freed blocks keep nothing of it. The same for the unnamed
// file and the named temporary file.
TEST(KernelFileIo, AnAbandonedWriteClearsWhatItWroteToTheDisk) {
  const std::string secret(3 * 4096, 's');
  enum class End { kFailedWrite, kAbandoned, kDropped, kNameTaken, kFailedWholeWrite, kWholeNameTaken };
  for (const bool anonymous : {true, false}) {
    for (const End end : {End::kFailedWrite, End::kAbandoned, End::kDropped, End::kNameTaken,
                          End::kFailedWholeWrite, End::kWholeNameTaken}) {
      SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", end "
                                      << static_cast<int>(end));
      const bool previous = ZkSetAnonymousWrites(anonymous);
      ZcTempFolder folder;
      const std::string out = folder.File("out");
      {
        const bool failing = end == End::kFailedWrite || end == End::kFailedWholeWrite;
        WrittenBytesWatch watch(failing ? 3 : 0);
        if (end == End::kFailedWholeWrite || end == End::kWholeNameTaken) {
          // A replacing write loses its name to a folder made meanwhile.
          if (end == End::kWholeNameTaken) fs::create_directory(folder.File("taken"));
          const std::string target = end == End::kWholeNameTaken ? folder.File("taken") : out;
          EXPECT_NE(ZkWriteFileReplacing(target, secret.data(), secret.size(), true), ZkFileResult::kOk);
        } else {
          ZkNewFile file;
          ASSERT_EQ(file.Open(out), ZkFileResult::kOk);
          ASSERT_EQ(file.Write(secret.data(), 4096), ZkFileResult::kOk);
          const ZkFileResult last = file.Write(secret.data(), 8192);
          EXPECT_EQ(last, failing ? ZkFileResult::kWriteError : ZkFileResult::kOk);
          if (end == End::kAbandoned) file.Abandon();
          if (end == End::kNameTaken) {
            ZcWriteTestFile(out, "theirs");
            EXPECT_EQ(file.Commit(), ZkFileResult::kExists);
          }
        }
        ASSERT_GT(watch.Written(), 0u);
        EXPECT_TRUE(watch.WrittenBytesAreZeros()) << "the written bytes stayed in the file";
        EXPECT_TRUE(watch.ZerosFlushed()) << "the zeros were not flushed";
      }
      for (const std::string& name : ZcFolderNames(folder.Path())) {
        EXPECT_TRUE(name == "out" || name == "taken") << name << " left behind";
      }
      ZkSetAnonymousWrites(previous);
    }
  }
}

// A WrittenBytesWatch whose failing write comes after another program took
// the write's temporary name: it removed the file there and made its own,
// "theirs", under the same name.
class TemporaryNameTaken : public WrittenBytesWatch {
 public:
  explicit TemporaryNameTaken(std::string folder) : WrittenBytesWatch(kFailAt), m_Folder(std::move(folder)) {}

  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    if (++m_Writes == kFailAt) {
      for (const std::string& name : ZcFolderNames(m_Folder)) {
        if (name.rfind(".zk-write-", 0) != 0) continue;
        taken = m_Folder + "/" + name;
        ::unlink(taken.c_str());
        ZcWriteTestFile(taken, "theirs");
      }
    }
    return WrittenBytesWatch::WriteSome(fd, buffer, count);
  }

  std::string taken;  // the temporary name the other program took

 private:
  static constexpr int kFailAt = 3;
  const std::string m_Folder;
  int m_Writes = 0;
};

// A failed write whose temporary name another program took meanwhile leaves
// that program's file alone, and still clears what it wrote into its own,
// which no name reaches any more.
TEST(KernelFileIo, AWriteWhoseTemporaryNameWasTakenLeavesThatFileAndClearsItsOwn) {
  const bool previous = ZkSetAnonymousWrites(false);
  const std::string secret(3 * 4096, 's');
  ZcTempFolder folder;
  {
    TemporaryNameTaken watch(folder.Path());
    ZkNewFile file;
    ASSERT_EQ(file.Open(folder.File("out")), ZkFileResult::kOk);
    ASSERT_EQ(file.Write(secret.data(), 4096), ZkFileResult::kOk);
    EXPECT_EQ(file.Write(secret.data(), 8192), ZkFileResult::kWriteError);
    ASSERT_FALSE(watch.taken.empty());
    EXPECT_EQ(ZcReadTestFile(watch.taken), "theirs");
    EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{watch.taken.substr(folder.Path().size() + 1)});
    EXPECT_TRUE(watch.WrittenBytesAreZeros()) << "the written bytes stayed in the file";
    EXPECT_TRUE(watch.ZerosFlushed()) << "the zeros were not flushed";
  }
  ZkSetAnonymousWrites(previous);
}

// Gives a finished file its name as a network file system may when a reply
// is lost and the call sent again: the link (of a named file or of the
// unnamed one) or the rename takes effect, and the retry answers a failure
// all the same (`answer`: EEXIST or EIO). It has no RENAME_NOREPLACE, as
// such file systems have not; without `hardLinks` it refuses to link a named
// file, so that a new file takes its name by a rename over a placeholder.
class NamingThatFailsOnceDone : public ZkFileCalls {
 public:
  NamingThatFailsOnceDone(int answer, bool hardLinks)
      : m_Answer(answer), m_HardLinks(hardLinks), m_Previous(ZkInstallFileCalls(this)) {}
  ~NamingThatFailsOnceDone() override { ZkInstallFileCalls(m_Previous); }
  NamingThatFailsOnceDone(const NamingThatFailsOnceDone&) = delete;
  NamingThatFailsOnceDone& operator=(const NamingThatFailsOnceDone&) = delete;

  int RenameExclusive(int, const std::string&, const std::string&) override {
    errno = EINVAL;
    return -1;
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    if (!m_HardLinks) {
      errno = EPERM;
      return -1;
    }
    return Answer(ZkFileCalls::Link(folder, from, to));
  }
  int LinkUnnamed(int fd, int folder, const std::string& to) override {
    return Answer(ZkFileCalls::LinkUnnamed(fd, folder, to));
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return Answer(ZkFileCalls::Rename(folder, from, to));
  }

  int answered = 0;  // the calls that took effect and answered a failure

 private:
  int Answer(int result) {
    if (result != 0) return result;
    ++answered;
    errno = m_Answer;
    return -1;
  }

  const int m_Answer;
  const bool m_HardLinks;
  ZkFileCalls* m_Previous;
};

// A naming call that took effect though it answered a failure gave the file
// its name: the write is done, and what it wrote is never cleared, for a new
// file and for one that replaces another, whole or in pieces, through an
// unnamed file (linked to its name) and through a named temporary file
// (linked, or moved over a placeholder where the file system has no hard
// links).
TEST(KernelFileIo, ANamingCallThatTookEffectButAnsweredAFailureNamedTheFile) {
  const std::string written = "the finished file, named though the call said no";
  enum class Write { kNewWhole, kNewPieces, kReplacingWhole, kReplacingPieces };
  struct Way {
    bool anonymous;
    bool hardLinks;  // a file system without them has no unnamed files either
  };
  for (const Way way : {Way{true, true}, Way{false, true}, Way{false, false}}) {
    for (const int answer : {EEXIST, EIO}) {
      for (const Write write : {Write::kNewWhole, Write::kNewPieces, Write::kReplacingWhole, Write::kReplacingPieces}) {
        SCOPED_TRACE(testing::Message() << (way.anonymous ? "unnamed file" : "named temporary file")
                                        << (way.hardLinks ? "" : " without hard links") << ", answer " << answer
                                        << ", write " << static_cast<int>(write));
        const bool previous = ZkSetAnonymousWrites(way.anonymous);
        ZcTempFolder folder;
        const std::string out = folder.File("out");
        const bool replace = write == Write::kReplacingWhole || write == Write::kReplacingPieces;
        if (replace) ZcWriteTestFile(out, "old");
        ZkFileResult result = ZkFileResult::kReadError;
        NamingThatFailsOnceDone naming(answer, way.hardLinks);
        if (write == Write::kNewWhole || write == Write::kReplacingWhole) {
          result = ZkWriteFileReplacing(out, written.data(), written.size(), replace);
        } else {
          ZkNewFile file;
          ASSERT_EQ(file.Open(out, replace), ZkFileResult::kOk);
          ASSERT_EQ(file.Write(written.data(), written.size()), ZkFileResult::kOk);
          result = file.Commit();
        }
        EXPECT_GE(naming.answered, 1);
        EXPECT_EQ(result, ZkFileResult::kOk);
        EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out"});
        EXPECT_EQ(ZcReadTestFile(out), written);
        ZkSetAnonymousWrites(previous);
      }
    }
  }
}

// What a replacing write must not turn into a regular file at its name.
enum class Special { kFifo, kSocket };

// Makes a FIFO or a Unix socket at `path`; the socket's descriptor (which
// the caller closes), -1 for a FIFO or on failure.
int MakeSpecial(Special special, const std::string& path) {
  if (special == Special::kFifo) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  EXPECT_LT(path.size(), sizeof address.sun_path) << path;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  return fd;
}

bool IsStill(Special special, const std::string& path) {
  return special == Special::kFifo ? fs::is_fifo(fs::symlink_status(path)) : fs::is_socket(fs::symlink_status(path));
}

// A replacing write never replaces a FIFO or a socket with a regular file,
// at its name or at the end of a link it follows, found there before the
// write (which then writes nothing) or made there while it was written: it
// is refused as "Not a regular file", and what is there stays. A link itself stays replaceable where the
// write replaces links.
TEST(KernelFileIo, AReplacingWriteRefusesWhatIsNotARegularFile) {
  enum class Write { kWhole, kWholeThroughLink, kWholeReplacingLinks, kPieces, kPiecesMadeMeanwhile };
  for (const bool anonymous : {true, false}) {
    for (const Special special : {Special::kFifo, Special::kSocket}) {
      for (const Write write : {Write::kWhole, Write::kWholeThroughLink, Write::kWholeReplacingLinks, Write::kPieces,
                                Write::kPiecesMadeMeanwhile}) {
        SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", "
                                        << (special == Special::kFifo ? "FIFO" : "socket") << ", write "
                                        << static_cast<int>(write));
        const bool previous = ZkSetAnonymousWrites(anonymous);
        ZcTempFolder folder;
        const std::string out = folder.File("out");
        const int socket = write == Write::kPiecesMadeMeanwhile ? -1 : MakeSpecial(special, out);
        std::vector<std::string> names{"out"};
        SetLastError(ERROR_SUCCESS);
        ZkFileResult result = ZkFileResult::kOk;
        const WrittenBytesWatch watch(0);
        switch (write) {
          case Write::kWhole: result = ZkWriteFileReplacing(out, "new", 3, true); break;
          case Write::kWholeThroughLink:
          case Write::kWholeReplacingLinks: {
            fs::create_symlink("out", folder.File("link"));
            names = {"link", "out"};
            const ZkLinkAtName links =
                write == Write::kWholeThroughLink ? ZkLinkAtName::kFollow : ZkLinkAtName::kReplace;
            result = ZkWriteFileReplacing(folder.File("link"), "new", 3, true, links);
            break;
          }
          case Write::kPieces: {
            ZkNewFile file;
            result = file.Open(out, true);
            break;
          }
          case Write::kPiecesMadeMeanwhile: {
            ZkNewFile file;
            ASSERT_EQ(file.Open(out, true), ZkFileResult::kOk);
            ASSERT_EQ(file.Write("new", 3), ZkFileResult::kOk);
            const int made = MakeSpecial(special, out);
            result = file.Commit();
            if (made >= 0) ::close(made);
            break;
          }
        }
        if (socket >= 0) ::close(socket);
        EXPECT_EQ(ZcFolderNames(folder.Path()), names);
        if (write == Write::kWholeReplacingLinks) {
          EXPECT_EQ(result, ZkFileResult::kOk);
          EXPECT_EQ(ZcReadTestFile(folder.File("link")), "new");
        } else {
          EXPECT_EQ(result, ZkFileResult::kWriteError);
          EXPECT_EQ(GetLastError(), ERROR_BAD_FILE_TYPE);
          // Found before the write, it is refused before a byte is written.
          if (write != Write::kPiecesMadeMeanwhile) {
            EXPECT_EQ(watch.Written(), 0u);
          }
          if (write == Write::kWholeThroughLink) {
            EXPECT_TRUE(fs::is_symlink(folder.File("link")));
          }
        }
        EXPECT_TRUE(IsStill(special, out));
        ZkSetAnonymousWrites(previous);
      }
    }
  }
}

// A write refused because its name is taken sweeps its folder all the
// same: a dead writer's file beside the name goes.
TEST(KernelFileIo, AWriteRefusedForATakenNameStillSweepsItsFolder) {
  enum class Write { kNewFile, kWholeFile, kNameTaken };
  for (const Write write : {Write::kNewFile, Write::kWholeFile, Write::kNameTaken}) {
    SCOPED_TRACE(static_cast<int>(write));
    ZcTempFolder settings, folder;
    const ZhRecordKept kept(settings.File("PellorySafeWriteFolders"));
    ZcWriteTestFile(folder.File("out"), "old");
    ZcWriteTestFile(folder.File(".zk-write-dead"), "a dead writer's plaintext");
    ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {".zk-write-dead"}, "out"));
    switch (write) {
      case Write::kNewFile: {
        ZkNewFile file;
        EXPECT_EQ(file.Open(folder.File("out")), ZkFileResult::kExists);
        break;
      }
      case Write::kWholeFile:
        EXPECT_EQ(ZkWriteFileReplacing(folder.File("out"), "new", 3, false), ZkFileResult::kExists);
        break;
      case Write::kNameTaken: EXPECT_TRUE(ZkNameTaken(folder.File("out"))); break;
    }
    EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"out"});
    EXPECT_EQ(ZcReadTestFile(folder.File("out")), "old");
  }
}

// The output's folder swapped for a symbolic link to another folder while
// the file is written (the folder renamed away, the link put at its name):
// the file lands in the folder the path led to when the write began, never
// in the link's target, whichever writer writes it and however it is named.
// What the other folder holds stays, and neither folder keeps a temporary.
TEST(KernelFileIo, AFolderSwappedForALinkWhileWrittenKeepsTheFileWhereThePathLed) {
  enum class Write { kNewPieces, kReplacingPieces, kNewWhole, kReplacingWhole, kOver };
  const std::string written = "the plaintext";
  for (const bool anonymous : {true, false}) {
    for (const Write write : {Write::kNewPieces, Write::kReplacingPieces, Write::kNewWhole, Write::kReplacingWhole,
                              Write::kOver}) {
      SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", write "
                                      << static_cast<int>(write));
      const bool previous = ZkSetAnonymousWrites(anonymous);
      ZcTempFolder root;
      const std::string folder = root.File("out");
      const std::string moved = root.File("out.moved");
      const std::string elsewhere = root.File("elsewhere");
      fs::create_directory(folder);
      fs::create_directory(elsewhere);
      const std::string out = folder + "/file";
      const bool replacing = write != Write::kNewPieces && write != Write::kNewWhole;
      if (replacing) {
        ZcWriteTestFile(out, "old");
        ZcWriteTestFile(elsewhere + "/file", "theirs");
      }
      const ZkFileIdentity read = ZkIdentityAt(out, true);
      ZkFileIdentity named;
      ZkFileResult result = ZkFileResult::kReadError;
      {
        const ZcChangeAtFileCall swap(ZcChangeAtFileCall::At::kWrite, 1,
                                      [&] { ZcSwapFolderForLink(folder, moved, elsewhere); });
        switch (write) {
          case Write::kNewPieces:
          case Write::kReplacingPieces: {
            ZkNewFile file;
            ASSERT_EQ(file.Open(out, replacing), ZkFileResult::kOk);
            ASSERT_EQ(file.Write(written.data(), written.size()), ZkFileResult::kOk);
            result = file.Commit();
            break;
          }
          case Write::kNewWhole:
          case Write::kReplacingWhole:
            result = ZkWriteFileReplacing(out, written.data(), written.size(), replacing);
            break;
          case Write::kOver: result = ZkWriteFileOver(out, written.data(), written.size(), read, &named); break;
        }
      }
      ASSERT_TRUE(fs::is_symlink(folder));
      EXPECT_EQ(result, ZkFileResult::kOk) << ZkErrorText(GetLastError());
      EXPECT_EQ(ZcFolderNames(moved), std::vector<std::string>{"file"});
      EXPECT_EQ(ZcReadTestFile(moved + "/file"), written);
      EXPECT_EQ(ZcFolderNames(elsewhere), replacing ? std::vector<std::string>{"file"} : std::vector<std::string>{});
      if (replacing) {
        EXPECT_EQ(ZcReadTestFile(elsewhere + "/file"), "theirs");
      }
      if (write == Write::kOver) {
        EXPECT_EQ(named, ZkIdentityAt(moved + "/file", false));
      }
      ZkSetAnonymousWrites(previous);
    }
  }
}

}  // namespace
