// The record of the folders that writes made named temporary files in: a
// writer killed there leaves its file, which a sweep of the folders the
// record holds clears, whatever ended the writer's run.

#include "platform/kernel/WriteFolderRecord.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The folders the record holds, in order.
std::vector<std::string> Recorded(const std::string& record) {
  const std::string bytes = ZcReadTestFile(record);
  std::vector<std::string> folders;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    folders.push_back(bytes.substr(start, end - start));
  }
  return folders;
}

std::vector<std::string> TemporaryNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ZcFolderNames(folder))
    if (name.rfind(".zk-write-", 0) == 0) names.push_back(name);
  return names;
}

// Writes through named temporary files, with the record at `record`, for
// as long as it lives.
class NamedWritesRecordedIn {
 public:
  explicit NamedWritesRecordedIn(const std::string& record) : m_Anonymous(ZkSetAnonymousWrites(false)) {
    ZkKeepWriteFolderRecord(record);
  }
  ~NamedWritesRecordedIn() {
    ZkKeepWriteFolderRecord(std::string());
    ZkSetAnonymousWrites(m_Anonymous);
  }
  NamedWritesRecordedIn(const NamedWritesRecordedIn&) = delete;
  NamedWritesRecordedIn& operator=(const NamedWritesRecordedIn&) = delete;

 private:
  bool m_Anonymous;
};

// A child that writes a piece of a new file into `folder` and stands still
// there, its temporary file open; 0 where it did not get so far.
pid_t StandingWriter(const std::string& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return 0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ZkNewFile file;
    if (file.Open(folder + "/new") != ZkFileResult::kOk || file.Write("plaintext", 9) != ZkFileResult::kOk) ::_exit(1);
    static_cast<void>(::write(ready[1], "w", 1));
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char written = 0;
  const bool wrote = ::read(ready[0], &written, 1) == 1;
  ::close(ready[0]);
  if (!wrote && child > 0) ::waitpid(child, nullptr, 0);
  return wrote ? child : 0;
}

void Kill(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// A folder goes into the record before its writer's file is made, and a
// sweep of the record clears the file a killed writer left. The record then
// keeps only the folders a sweep may still have to reach: one where a
// writer lives, one it could not look at (a stick not plugged in). What a
// kill left of an entry (a piece of a path, one not ended) is no folder,
// and the next entry is not run into it.
TEST(KernelWriteFolderRecord, TheFoldersOfKilledWritersAreSweptWhateverEndedTheirRun) {
  ZcTempFolder settings, killed, living;
  const std::string record = settings.File("record");
  const std::string gone = settings.File("gone");
  const NamedWritesRecordedIn recorded(record);
  ZcWriteTestFile(record, std::string("me/cut\0/cut short", 17));
  fs::create_directory(gone);
  ASSERT_EQ(ZkWriteFileReplacing(gone + "/done", "x", 1, false), ZkFileResult::kOk);
  fs::remove_all(gone);

  const pid_t killedWriter = StandingWriter(killed.Path());
  ASSERT_GT(killedWriter, 0);
  const pid_t livingWriter = StandingWriter(living.Path());
  ASSERT_GT(livingWriter, 0);
  const std::vector<std::string> all = {"me/cut", gone, killed.Path(), living.Path()};
  EXPECT_EQ(Recorded(record), all);
  Kill(killedWriter);
  ASSERT_EQ(TemporaryNames(killed.Path()).size(), 1u);

  ZkSweepRecordedWriteFolders();
  EXPECT_TRUE(TemporaryNames(killed.Path()).empty());
  EXPECT_EQ(TemporaryNames(living.Path()).size(), 1u);
  EXPECT_EQ(Recorded(record), (std::vector<std::string>{gone, living.Path()}));
  // A folder written into again goes in again, once.
  ASSERT_EQ(ZkWriteFileReplacing(killed.File("again"), "x", 1, false), ZkFileResult::kOk);
  ASSERT_EQ(ZkWriteFileReplacing(killed.File("twice"), "x", 1, false), ZkFileResult::kOk);
  EXPECT_EQ(Recorded(record), (std::vector<std::string>{gone, living.Path(), killed.Path()}));

  Kill(livingWriter);
  ZkSweepRecordedWriteFolders();
  EXPECT_TRUE(TemporaryNames(living.Path()).empty());
  EXPECT_EQ(Recorded(record), std::vector<std::string>{gone});
}

// A write that would make a named temporary file where no record can hold
// its folder makes none: it fails with the record's reason, and the folder
// holds nothing of it. An unnamed file needs no record.
TEST(KernelWriteFolderRecord, AWriteWhoseFolderCannotBeRecordedMakesNoFile) {
  ZcTempFolder folder;
  {
    const NamedWritesRecordedIn recorded(folder.File("missing/record"));
    EXPECT_EQ(ZkWriteFileReplacing(folder.File("whole"), "plaintext", 9, true), ZkFileResult::kWriteError);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FOLDER_NOT_RECORDED));
    ZkNewFile pieces;
    EXPECT_EQ(pieces.Open(folder.File("pieces")), ZkFileResult::kWriteError);
    EXPECT_TRUE(ZcFolderNames(folder.Path()).empty());
  }
  ZkKeepWriteFolderRecord(folder.File("missing/record"));
  const bool anonymous = ZkSetAnonymousWrites(true);
  EXPECT_EQ(ZkWriteFileReplacing(folder.File("whole"), "plaintext", 9, true), ZkFileResult::kOk);
  ZkSetAnonymousWrites(anonymous);
  ZkKeepWriteFolderRecord(std::string());
}

}  // namespace
