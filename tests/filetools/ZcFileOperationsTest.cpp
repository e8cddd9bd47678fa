#include "filetools/ZcFileOperations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/DetachedProcess.h"
#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Files.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The system's text for a code, as the operations pass it back.
std::string TextFor(DWORD code) {
  char text[120];
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text, nullptr);
  EXPECT_GT(length, 0u) << code;
  return std::string(text, length);
}

ZcString WithNul(const std::string& before, const std::string& after) {
  return ZcString(before + std::string(1, '\0') + after);
}

// Counts renames and can make them fail as the system would.
class RenameDouble : public ZkEntryCalls {
 public:
  RenameDouble() { m_Previous = ZkInstallEntryCalls(this); }
  ~RenameDouble() override { ZkInstallEntryCalls(m_Previous); }
  bool RenameNoReplace(const std::string& from, const std::string& to) override {
    ++calls;
    if (failWith == 0) return ZkEntryCalls::RenameNoReplace(from, to);
    errno = failWith;
    return false;
  }
  int calls = 0;
  int failWith = 0;

 private:
  ZkEntryCalls* m_Previous;
};

// Counts deletions.
class DeleteCounter : public ZkFileCalls {
 public:
  DeleteCounter() { m_Previous = ZkInstallFileCalls(this); }
  ~DeleteCounter() override { ZkInstallFileCalls(m_Previous); }
  BOOL Delete(const std::string& path) override {
    ++calls;
    return ZkFileCalls::Delete(path);
  }
  int calls = 0;

 private:
  ZkFileCalls* m_Previous;
};

// Records what would be started, or refuses it.
class StartDouble : public ZkProcessCalls {
 public:
  StartDouble() { m_Previous = ZkInstallProcessCalls(this); }
  ~StartDouble() override { ZkInstallProcessCalls(m_Previous); }
  bool StartDetached(const std::vector<std::string>& argv, const std::string& folder) override {
    started.push_back(argv);
    folders.push_back(folder);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> folders;

 private:
  ZkProcessCalls* m_Previous;
};

TEST(ZcFileOperations, IsFolderTestsThePathAsItStands) {
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("file.txt"), "x");
  fs::create_directory(folder.File("dir"));
  fs::create_directory(folder.File("a*b"));
  fs::create_symlink(folder.File("dir"), folder.File("link"));
  fs::create_symlink(folder.File("file.txt"), folder.File("file-link"));
  struct Case {
    std::string path;
    bool folder;
  };
  const Case cases[] = {
      {"", false},
      {folder.File("file.txt"), false},
      {folder.File("file.txt/"), false},
      {folder.File("file-link"), false},
      {folder.File("missing"), false},
      {folder.File("a*"), false},  // no wildcards: nothing is named "a*"
      {folder.File("?ir"), false},
      {folder.File("dir"), true},
      {folder.File("dir/"), true},
      {folder.File("link"), true},
      {folder.File("a*b"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFolder(ZcString(c.path)), c.folder) << c.path;
  EXPECT_FALSE(IsFolder(WithNul(folder.File("dir"), "/x"))) << "the path is never cut at a NUL byte";
}

TEST(ZcFileOperations, CreateFolderMakesEveryMissingLevel) {
  ZcTempFolder folder;
  const ZcString deep(folder.File("a/b/c"));
  ZcString text("kept");
  EXPECT_FALSE(CreateFolder(deep, &text));
  EXPECT_EQ(text.Std(), "kept");
  for (const char* level : {"a", "a/b", "a/b/c"}) EXPECT_TRUE(fs::is_directory(folder.File(level))) << level;

  EXPECT_TRUE(CreateFolder(deep, &text));
  EXPECT_EQ(text.Std(), TextFor(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(CreateFolder(deep, nullptr)) << "without an error text only the result tells";
}

TEST(ZcFileOperations, CreateFolderFailuresGiveTheirReasons) {
  ZcTempFolder folder;
  ZcWriteTestFile(folder.File("file"), "x");
  struct Case {
    ZcString path;
    DWORD code;
  };
  const Case cases[] = {
      {ZcString(folder.File("file")), ERROR_ALREADY_EXISTS},  // a file stands there
      {ZcString(folder.File("file/sub")), ERROR_NOT_A_FOLDER},
      {ZcString(folder.File(std::string(300, 'n'))), ERROR_INVALID_NAME},
      {WithNul(folder.File("cut"), "rest"), ERROR_INVALID_NAME},
      {ZcString(""), ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    ZcString text("kept");
    EXPECT_TRUE(CreateFolder(c.path, &text)) << c.path.Std();
    EXPECT_EQ(text.Std(), TextFor(c.code)) << c.path.Std();
  }
  EXPECT_FALSE(fs::exists(folder.File("cut"))) << "nothing made of the text before the NUL byte";
}

class RenameFileTest : public testing::Test {
 protected:
  void SetUp() override { ZcWriteTestFile(File("old.txt"), "old bytes"); }
  std::string File(const std::string& name) const { return m_Folder.File(name); }

  ZcTempFolder m_Folder;
  RenameDouble m_Calls;
};

TEST_F(RenameFileTest, TheSamePathDoesNothing) {
  ZcString text("kept");
  EXPECT_FALSE(RenameFile(ZcString(File("old.txt")), ZcString(File("old.txt")), text));
  EXPECT_FALSE(RenameFile(ZcString(File("missing")), ZcString(File("missing")), text));
  EXPECT_EQ(m_Calls.calls, 0);
  EXPECT_EQ(text.Std(), "kept");
}

TEST_F(RenameFileTest, RenamesAndMovesWithoutReplacing) {
  ZcString text("kept");
  EXPECT_FALSE(RenameFile(ZcString(File("old.txt")), ZcString(File("OLD.txt")), text)) << "letter case alone";
  EXPECT_EQ(ZcReadTestFile(File("OLD.txt")), "old bytes");
  EXPECT_FALSE(fs::exists(File("old.txt")));
  fs::create_directory(File("sub"));
  EXPECT_FALSE(RenameFile(ZcString(File("OLD.txt")), ZcString(File("sub/moved.txt")), text));
  EXPECT_EQ(ZcReadTestFile(File("sub/moved.txt")), "old bytes");
  EXPECT_EQ(text.Std(), "kept");

  ZcWriteTestFile(File("other.txt"), "other bytes");
  EXPECT_TRUE(RenameFile(ZcString(File("other.txt")), ZcString(File("sub/moved.txt")), text));
  EXPECT_EQ(text.Std(), TextFor(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ZcReadTestFile(File("sub/moved.txt")), "old bytes");
  EXPECT_EQ(ZcReadTestFile(File("other.txt")), "other bytes");
}

TEST_F(RenameFileTest, FailuresCarryTheSystemTextAndOneHint) {
  // New paths of exactly 150 and 151 characters in a folder that is missing.
  const std::string missingFolder = File("missing/");
  const std::string path150 = missingFolder + std::string(150 - missingFolder.size(), 'n');
  const std::string path151 = path150 + "n";
  ASSERT_EQ(path150.size(), 150u);
  struct Case {
    std::string oldName;
    ZcString newPath;
    int failWith;
    std::string text;
  };
  const Case cases[] = {
      {"old.txt", ZcString(path150), 0, TextFor(ERROR_PATH_NOT_FOUND) + " New name has extra folder separators."},
      {"old.txt", ZcString(path151), 0, TextFor(ERROR_PATH_NOT_FOUND) + " New name is too long."},
      {"old.txt", WithNul(File("new"), ".txt"), 0, TextFor(ERROR_INVALID_NAME) + " New name has special characters."},
      {"old.txt", ZcString(File(std::string(300, 'n'))), 0,
       TextFor(ERROR_INVALID_NAME) + " New name is too long."},  // too long for the system as well
      {"missing.txt", ZcString(File("new.txt")), 0, TextFor(ERROR_FILE_NOT_FOUND)},
      {"old.txt", ZcString(File("new.txt")), EACCES, TextFor(ERROR_ACCESS_DENIED)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newPath.Std());
    m_Calls.failWith = c.failWith;
    ZcString text("kept");
    EXPECT_TRUE(RenameFile(ZcString(File(c.oldName)), c.newPath, text));
    EXPECT_EQ(text.Std(), c.text);
    EXPECT_EQ(ZcReadTestFile(File("old.txt")), "old bytes") << "left where it was";
  }
}

// A rename, or a deletion, whose folder's flush fails (EIO) was made all
// the same: the text says so, and that the disk may not hold it, where it
// would otherwise read as a rename or a deletion that did not happen.
TEST_F(RenameFileTest, OneTheDiskDidNotConfirmSaysItWasMade) {
  ZcString text("kept");
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, m_Folder.Path());
    EXPECT_TRUE(RenameFile(ZcString(File("old.txt")), ZcString(File("new.txt")), text));
  }
  EXPECT_EQ(text.Std(), TextFor(ERROR_MOVED_NOT_FLUSHED));
  EXPECT_EQ(ZcReadTestFile(File("new.txt")), "old bytes");
  EXPECT_FALSE(fs::exists(File("old.txt")));

  text = ZcString("kept");
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, m_Folder.Path());
    EXPECT_TRUE(DeleteFileWithError(ZcString(File("new.txt")), ZkIdentityAt(File("new.txt"), true), text));
    EXPECT_EQ(disk.RefusedCount(), 1);
  }
  EXPECT_EQ(text.Std(), TextFor(ERROR_REMOVED_NOT_FLUSHED));
  EXPECT_FALSE(fs::exists(File("new.txt")));
}

TEST_F(RenameFileTest, AcrossFileSystemsTheFileIsCopiedThenTheOldOneDeleted) {
  m_Calls.failWith = EXDEV;
  fs::create_directory(File("sub"));
  ZcString text("kept");
  EXPECT_FALSE(RenameFile(ZcString(File("old.txt")), ZcString(File("sub/new.txt")), text));
  EXPECT_EQ(m_Calls.calls, 1);
  EXPECT_EQ(ZcReadTestFile(File("sub/new.txt")), "old bytes");
  EXPECT_FALSE(fs::exists(File("old.txt")));
  EXPECT_EQ(text.Std(), "kept");
}

// Only the file as it was read goes: one changed or replaced since, a link
// at its name, a folder, stay, and the text says why.
TEST(ZcFileOperations, DeleteFileWithErrorDeletesOnlyTheFileAsItWasRead) {
  ZcTempFolder folder;
  DeleteCounter calls;
  ZcString text("kept");
  EXPECT_FALSE(DeleteFileWithError(ZcString(""), ZkFileIdentity(), text));
  EXPECT_EQ(calls.calls, 0);
  EXPECT_EQ(text.Std(), "kept");

  const std::string doomed = folder.File("doomed.txt");
  ZcWriteTestFile(doomed, "x");
  EXPECT_FALSE(DeleteFileWithError(ZcString(doomed), ZkIdentityAt(doomed, true), text));
  EXPECT_FALSE(fs::exists(doomed));
  EXPECT_EQ(text.Std(), "kept");

  fs::create_directory(folder.File("dir"));
  ZcWriteTestFile(folder.File("cut"), "x");
  ZcWriteTestFile(folder.File("renamed over"), "x");
  const ZkFileIdentity before = ZkIdentityAt(folder.File("renamed over"), true);
  ZcWriteTestFile(folder.File("newer"), "y");
  fs::rename(folder.File("newer"), folder.File("renamed over"));
  ZcWriteTestFile(folder.File("target"), "x");
  fs::create_symlink(folder.File("target"), folder.File("link"));
  struct Case {
    std::string path;
    ZkFileIdentity read;
    DWORD code;
  };
  const Case cases[] = {
      {doomed, ZkFileIdentity(), ERROR_FILE_NOT_FOUND},
      {folder.File("dir"), ZkIdentityAt(folder.File("dir"), true), ERROR_BAD_FILE_TYPE},
      {folder.File("renamed over"), before, ERROR_FILE_CHANGED},
      {folder.File("link"), ZkIdentityAt(folder.File("link"), true), ERROR_BAD_FILE_TYPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(DeleteFileWithError(ZcString(c.path), c.read, text));
    EXPECT_EQ(text.Std(), TextFor(c.code));
  }
  EXPECT_TRUE(DeleteFileWithError(WithNul(folder.File("cut"), ".bak"), ZkIdentityAt(folder.File("cut"), true), text));
  EXPECT_EQ(text.Std(), TextFor(ERROR_INVALID_NAME));
  EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"cut", "dir", "link", "renamed over", "target"}));
  EXPECT_EQ(ZcReadTestFile(folder.File("renamed over")), "y");
}

TEST(ZcFileOperations, PathRelativeToDropsTheBaseAndOneSeparator) {
  struct Case {
    const char* path;
    const char* base;
    bool keepSeparator;
    const char* result;
  };
  const Case cases[] = {
      {"/Data/Sub/a.txt", "/Data", false, "Sub/a.txt"},
      {"/Data/Sub/a.txt", "/Data", true, "/Sub/a.txt"},
      {"/Data/Sub/a.txt", "/Data/", false, "Sub/a.txt"},
      {"/Other/x", "/Data", false, "r/x"},  // the characters are not compared
      {"/x/y", "", false, "x/y"},
      {"/x/y", "", true, "/x/y"},
      {"/x/y", "/x/y", false, ""},
      {"/x/y", "/x/y/z", false, ""},
      {"C:\\Data\\Sub\\a.txt", "C:\\Data", false, "Sub\\a.txt"},
  };
  for (const Case& c : cases) {
    ZcString result("old");
    PathRelativeTo(result, ZcString(c.path), ZcString(c.base), c.keepSeparator);
    EXPECT_EQ(result.Std(), c.result) << c.path << " from " << c.base;
  }
  ZcString same("/Data/a.txt");
  PathRelativeTo(same, same, ZcString("/Data"), false);
  EXPECT_EQ(same.Std(), "a.txt") << "result and path may be one string";
}

TEST(ZcFileOperations, RunCommandScriptPassesEachArgumentByteForByte) {
  ZcTempFolder folder;
  fs::create_directory(folder.File("app"));
  const std::string script = folder.File("app/update.sh");
  // Writes its pid, working folder and first argument, then ends.
  ZcWriteTestFile(script, "printf '%s\\n' $$ \"$(pwd -P)\" > pid.part; mv pid.part pid\nprintf '%s' \"$1\" > arg.part\nmv arg.part arg\n");
  const std::string hostile = "two  blanks \"double\" 'single'; touch Y; $(touch X) `touch X`\nsecond line";

  ASSERT_FALSE(RunCommandScript(ZcString(script), ZcStringList{ZcString(hostile), ZcString("extra")}));
  ASSERT_TRUE(ZhWaitFor([&] { return fs::exists(folder.File("app/arg")); }, std::chrono::milliseconds(10)));
  EXPECT_EQ(ZcReadTestFile(folder.File("app/arg")), hostile);
  for (const char* planted : {"X", "Y", "app/X", "app/Y"}) EXPECT_FALSE(fs::exists(folder.File(planted))) << planted;

  std::istringstream lines(ZcReadTestFile(folder.File("app/pid")));
  std::string pid, workingFolder;
  std::getline(lines, pid);
  std::getline(lines, workingFolder);
  EXPECT_EQ(workingFolder, fs::canonical(folder.File("app")).string());
  EXPECT_TRUE(ZhWaitFor([&] { return !fs::exists("/proc/" + pid); }, std::chrono::milliseconds(10))) << "no zombie stays";
}

TEST(ZcFileOperations, RunCommandScriptStartsTheShellOnTheScriptInItsFolder) {
  StartDouble starts;
  EXPECT_TRUE(RunCommandScript(ZcString("/opt/app/-update.sh"), ZcStringList{ZcString("/opt/app")}))
      << "a refused start is a failure";
  ASSERT_EQ(starts.started.size(), 1u);
  EXPECT_EQ(starts.started[0], (std::vector<std::string>{"/bin/sh", "./-update.sh", "/opt/app"}));
  EXPECT_EQ(starts.folders[0], "/opt/app");

  EXPECT_TRUE(RunCommandScript(WithNul("/opt/app/update.sh", ""), ZcStringList()));
  EXPECT_TRUE(RunCommandScript(ZcString("/opt/app/update.sh"), ZcStringList{WithNul("a", "b")}));
  EXPECT_TRUE(RunCommandScript(ZcString("/opt/app/"), ZcStringList()));
  EXPECT_EQ(starts.started.size(), 1u) << "nothing started for a NUL byte or a folder";
}

TEST(ZcFileOperations, EditFileOpensOnlyAnExistingRegularFile) {
  ZcTempFolder folder;
  ZhHeadlessBackend& display = ZhHeadlessBackend::Instance();
  display.Reset();
  ZcWriteTestFile(folder.File("notes.txt"), "x");
  fs::create_directory(folder.File("dir"));
  ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);

  for (const std::string& nothing : {folder.File("dir"), folder.File("pipe"), folder.File("missing.txt"),
                                     std::string("/dev/null"), std::string()}) {
    EditFile(ZcString(nothing));
  }
  EditFile(WithNul(folder.File("notes.txt"), ".old"));
  EXPECT_TRUE(display.OpenedDocuments().empty());

  EditFile(ZcString(folder.File("notes.txt")));
  EXPECT_EQ(display.OpenedDocuments(), std::vector<std::string>{folder.File("notes.txt")});
  display.Reset();
}

}  // namespace
