#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Folders.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinErrors.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

TEST(FoldersTest, CreatesEveryMissingLevelWithTheGivenMode) {
  ZcTempFolder folder;
  const std::string deep = folder.File("a/b/c");
  EXPECT_TRUE(ZkCreateFolders(deep, 0700));
  EXPECT_TRUE(ZkIsFolder(deep));
  for (const std::string& level : {folder.File("a"), folder.File("a/b"), deep}) {
    EXPECT_EQ(fs::status(level).permissions() & fs::perms::all, fs::perms::owner_all) << level;
  }
  // An existing folder is left as it is.
  fs::permissions(folder.File("a"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_TRUE(ZkCreateFolders(folder.File("a/"), 0700));
  EXPECT_NE(fs::status(folder.File("a")).permissions() & fs::perms::group_read, fs::perms::none);

  // A file where a folder should be.
  ZcWriteTestFile(folder.File("file"), "x");
  EXPECT_FALSE(ZkCreateFolders(folder.File("file/sub"), 0700));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(ZkIsFolder(folder.File("file")));
  EXPECT_FALSE(ZkCreateFolders("", 0700));
}

TEST(FoldersTest, MovingNeverReplacesAFile) {
  ZcTempFolder folder;
  const std::string from = folder.File("old.zst");
  const std::string to = folder.File("new.zst");
  EXPECT_EQ(ZkMoveFileNoReplace(from, to), ZkFileResult::kNotFound);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ZkMoveFileNoReplace(folder.File("none/old.zst"), to), ZkFileResult::kNotFound);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  ZcWriteTestFile(from, "old");
  ZcWriteTestFile(to, "new");
  EXPECT_EQ(ZkMoveFileNoReplace(from, to), ZkFileResult::kExists);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(ZcReadTestFile(from), "old");
  EXPECT_EQ(ZcReadTestFile(to), "new");
  // The new path's folder is missing: told apart from a missing file.
  EXPECT_EQ(ZkMoveFileNoReplace(from, folder.File("none/new.zst")), ZkFileResult::kWriteError);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ZcReadTestFile(from), "old");

  fs::remove(to);
  EXPECT_EQ(ZkMoveFileNoReplace(from, to), ZkFileResult::kOk);
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(ZcReadTestFile(to), "old");
}

// Every rename fails as one across file systems does, and the transfers of
// the copy that follows are watched: the largest write, and how far reading
// ran ahead of writing.
class CrossDeviceCopyWatch : public ZkEntryCalls, public ZkFileCalls {
 public:
  CrossDeviceCopyWatch() {
    m_PreviousEntries = ZkInstallEntryCalls(this);
    m_PreviousFiles = ZkInstallFileCalls(this);
  }
  ~CrossDeviceCopyWatch() override {
    ZkInstallFileCalls(m_PreviousFiles);
    ZkInstallEntryCalls(m_PreviousEntries);
  }
  bool RenameNoReplace(const std::string&, const std::string&) override {
    errno = EXDEV;
    return false;
  }
  int64_t ReadSome(int fd, void* buffer, size_t count) override {
    const int64_t got = ZkFileCalls::ReadSome(fd, buffer, count);
    if (got > 0) read += static_cast<uint64_t>(got);
    aheadMost = std::max(aheadMost, read - written);
    return got;
  }
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    const int64_t put = ZkFileCalls::WriteSome(fd, buffer, count);
    if (put > 0) written += static_cast<uint64_t>(put);
    largestWrite = std::max<uint64_t>(largestWrite, count);
    return put;
  }

  uint64_t read = 0;
  uint64_t written = 0;
  uint64_t aheadMost = 0;
  uint64_t largestWrite = 0;

 private:
  ZkEntryCalls* m_PreviousEntries;
  ZkFileCalls* m_PreviousFiles;
};

TEST(FoldersTest, AcrossFileSystemsAFileIsCopiedInPiecesAndNeverOverAnother) {
  ZcTempFolder folder;
  const std::string from = folder.File("big");
  const std::string to = folder.File("moved");
  std::string bytes(5 * 1024 * 1024 + 7, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 12));
  ZcWriteTestFile(from, bytes);
  ZcWriteTestFile(to, "taken");

  CrossDeviceCopyWatch watch;
  EXPECT_EQ(ZkMoveFileNoReplace(from, to), ZkFileResult::kExists);
  EXPECT_EQ(ZcReadTestFile(to), "taken");
  fs::remove(to);
  EXPECT_EQ(ZkMoveFileNoReplace(from, to), ZkFileResult::kOk);
  EXPECT_FALSE(fs::exists(from));
  EXPECT_TRUE(ZcReadTestFile(to) == bytes);
  EXPECT_EQ(fs::status(to).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"moved"});  // no temporary file left
  // Never the whole file at once: the copy goes in pieces of a few MiB at most.
  EXPECT_EQ(watch.written, bytes.size());
  EXPECT_LE(watch.largestWrite, bytes.size() / 4);
  EXPECT_LE(watch.aheadMost, bytes.size() / 4);
}

// A folder made, or a file moved, is there after a power cut once its name
// is flushed in its folder: each level made in its parent (not one that was
// there), a move in the folders of both names. A flush that fails (EIO)
// fails the step: a folder's with that reason, a move's as one made that
// the disk did not confirm.
TEST(FoldersTest, AFolderMadeOrAFileMovedIsDoneOnceItsFolderIsFlushed) {
  using Refused = ZhFlushFaults::Refused;
  struct Made {
    bool aThere;          // "a" was there before
    const char* refused;  // the folder whose flushes fail
  };
  const Made made[] = {{false, ""}, {false, "a"}, {false, "a/b"}, {false, "a/b/c"}, {true, ""}, {true, "a"}};
  for (const Made& c : made) {
    SCOPED_TRACE(std::string(c.aThere ? "a there" : "nothing there") + ", the flush of ./" + c.refused + " fails");
    ZcTempFolder folder;
    if (c.aThere) fs::create_directory(folder.File("a"));
    // The last level is flushed in its parent, never in itself.
    const bool done = std::string(c.refused) == "a/b/c" || (c.aThere && *c.refused == '\0');
    SetLastError(ERROR_SUCCESS);
    {
      const ZhFlushFaults faults(Refused::kFolders, EIO, folder.File(c.refused));
      EXPECT_EQ(ZkCreateFolders(folder.File("a/b/c"), 0700), done);
    }
    EXPECT_EQ(GetLastError(), done ? ERROR_SUCCESS : ZkWinErrorFromErrno(EIO));
  }

  struct Moved {
    const char* what;
    const char* refused;
    bool crossDevice;
  };
  const Moved moves[] = {
      {"within a folder", "from", false},
      {"into another folder, its own flush failing", "to", false},
      {"out of a folder whose flush fails", "from", false},
      {"across file systems, out of a folder whose flush fails", "from", true},
  };
  for (const Moved& c : moves) {
    SCOPED_TRACE(c.what);
    ZcTempFolder folder;
    fs::create_directory(folder.File("from"));
    fs::create_directory(folder.File("to"));
    ZcWriteTestFile(folder.File("from/note"), "note");
    const std::string to = folder.File(std::string(c.what) == std::string("within a folder") ? "from/moved" : "to/moved");
    std::unique_ptr<CrossDeviceCopyWatch> crossing;
    if (c.crossDevice) crossing = std::make_unique<CrossDeviceCopyWatch>();
    {
      const ZhFlushFaults faults(Refused::kFolders, EIO, folder.File(c.refused));
      EXPECT_EQ(ZkMoveFileNoReplace(folder.File("from/note"), to), ZkFileResult::kWriteError);
    }
    crossing.reset();
    // Moved all the same, and said so: what failed is the disk's hold of
    // the move.
    EXPECT_EQ(GetLastError(), ERROR_MOVED_NOT_FLUSHED);
    EXPECT_EQ(ZcReadTestFile(to), "note");
    EXPECT_FALSE(fs::exists(folder.File("from/note")));
  }
}

// A file written in place while it is copied across file systems, its size
// kept, is not moved: the copy is no one version of it, and the newer file
// keeps its name.
TEST(FoldersTest, AFileWrittenWhileItIsCopiedAcrossFileSystemsStays) {
  ZcTempFolder folder;
  const std::string from = folder.File("note");
  ZcWriteTestFile(from, std::string(1000, 'o'));
  ZcAgeFile(from);
  CrossDeviceCopyWatch watch;
  const ZcChangeAtFileCall writing(ZcChangeAtFileCall::At::kWrite, 1, [&] { ZcWriteInPlace(from, "NEWER"); });
  EXPECT_NE(ZkMoveFileNoReplace(from, folder.File("moved")), ZkFileResult::kOk);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  EXPECT_EQ(ZcReadTestFile(from).substr(0, 6), "NEWERo");
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"note"});
}

}  // namespace
