#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/Folders.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinErrors.h"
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

}  // namespace
