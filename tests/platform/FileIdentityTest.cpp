// A file's identity as read, and the actions that take place only while a
// name still names that file unchanged: the removal, and the save over it.

#include "platform/kernel/FileIdentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/ProcessRun.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A file last written long ago: a write now changes its times, however
// coarse the file system's clock.
void WriteOldFile(const std::string& path, const std::string& bytes) {
  ZcWriteTestFile(path, bytes);
  ZcAgeFile(path);
}

// What may become of a file between its read and an action on its name.
struct Change {
  const char* name;
  std::function<void(const std::string& path)> make;
  DWORD error;  // ERROR_SUCCESS: nothing changed
};

std::vector<Change> Changes(const ZcTempFolder& folder) {
  return {
      {"unchanged", [](const std::string&) {}, ERROR_SUCCESS},
      {"written in place, its size kept", [](const std::string& path) { ZcWriteInPlace(path, "NEW"); },
       ERROR_FILE_CHANGED},
      {"another file renamed over it",
       [&folder](const std::string& path) {
         WriteOldFile(folder.File("other"), "old text");
         ASSERT_EQ(::rename(folder.File("other").c_str(), path.c_str()), 0);
       },
       ERROR_FILE_CHANGED},
      {"its permissions changed", [](const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0640), 0); },
       ERROR_FILE_CHANGED},
      {"removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, ERROR_FILE_NOT_FOUND},
  };
}

// The file at `path` written long ago and read (`read` its identity), then
// changed: what it holds afterwards, "" when it is gone.
std::string ReadThenChanged(const std::string& path, const Change& change, ZkFileIdentity& read) {
  WriteOldFile(path, "old text");
  read = ZkIdentityAt(path, true);
  EXPECT_TRUE(read.known);
  change.make(path);
  return fs::exists(path) ? ZcReadTestFile(path) : "";
}

TEST(KernelFileIdentity, ARemovalTakesTheFileOnlyAsItWasRead) {
  ZcTempFolder folder;
  const std::string path = folder.File("note.txt");
  for (const Change& change : Changes(folder)) {
    SCOPED_TRACE(change.name);
    ZkFileIdentity read;
    const std::string after = ReadThenChanged(path, change, read);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZkRemoveIfUnchanged(path, read), change.error == ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), change.error);
    if (change.error == ERROR_FILE_CHANGED) {
      EXPECT_EQ(ZcReadTestFile(path), after) << "kept as it is now";
    }
    EXPECT_EQ(fs::exists(path), change.error == ERROR_FILE_CHANGED);
    fs::remove(path);
  }

  // A link at the name is itself, not the file it leads to: neither goes.
  WriteOldFile(folder.File("target"), "kept");
  fs::create_symlink(folder.File("target"), path);
  EXPECT_FALSE(ZkRemoveIfUnchanged(path, ZkIdentityAt(path, true)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FILE_TYPE));
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ZcReadTestFile(folder.File("target")), "kept");
  EXPECT_NE(ZkIdentityAt(path, false), ZkIdentityAt(path, true)) << "unfollowed, the link's own";
}

// The first 8 bytes of the file open at `witness`.
std::string Witnessed(int witness) {
  char bytes[8] = {};
  EXPECT_EQ(::pread(witness, bytes, sizeof bytes, 0), 8);
  return std::string(bytes, sizeof bytes);
}

// What a caller that read `text` knows of a file's bytes (ZkCheckedText).
ZkCheckedText Knowing(const std::string& text) {
  return [text](uint64_t offset, const uint8_t* bytes, size_t size) {
    return offset <= text.size() && text.compare(offset, std::string::npos, reinterpret_cast<const char*>(bytes),
                                                 size) == 0;
  };
}

// The deletion of a file with its text: the name goes only while it names
// the file as read, and, where it is the file's only name, after its bytes
// were overwritten with zeros on the disk (a descriptor opened before reads
// them); with another name nothing is overwritten. A change before the
// deletion opened the file refuses the opening; one after it (and before
// the overwrite's first byte) the deletion itself: the file is left as it
// is, nothing overwritten. What cannot be deleted whole (a read-only file,
// a link at the name) is refused and left as it was.
TEST(KernelFileIdentity, ADeletionTakesTheTextWithTheNameOfTheFileAsItWasRead) {
  ZcTempFolder folder;
  const std::string path = folder.File("note.txt");
  for (const Change& change : Changes(folder)) {
    for (const bool afterOpen : {false, true}) {
      SCOPED_TRACE(std::string(change.name) + (afterOpen ? ", after the deletion opened it" : ""));
      WriteOldFile(path, "old text");
      const ZkFileIdentity read = ZkIdentityAt(path, true);
      const int witness = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (!afterOpen) change.make(path);
      EXPECT_EQ(ZkFileDeletion::Possible(path, read), afterOpen || change.error == ERROR_SUCCESS);
      ZkFileDeletion deletion;
      SetLastError(ERROR_SUCCESS);
      ZkFileResult result = deletion.Open(path, read);
      if (afterOpen) {
        ASSERT_EQ(result, ZkFileResult::kOk);
        change.make(path);
      }
      const std::string after = fs::exists(path) ? ZcReadTestFile(path) : "";
      const std::string held = Witnessed(witness);
      ZkOverwrite overwrite;
      if (result == ZkFileResult::kOk) result = deletion.Delete(Knowing("old text"), overwrite);
      EXPECT_EQ(result == ZkFileResult::kOk, change.error == ERROR_SUCCESS);
      EXPECT_EQ(GetLastError(), change.error);
      EXPECT_EQ(overwrite.passed, change.error == ERROR_SUCCESS ? 8u : 0u);
      EXPECT_EQ(fs::exists(path), change.error == ERROR_FILE_CHANGED);
      if (change.error == ERROR_FILE_CHANGED) {
        EXPECT_EQ(ZcReadTestFile(path), after) << "kept as it is now";
      }
      // The file read holds what it held, unless it went: zeros then.
      EXPECT_EQ(Witnessed(witness), change.error == ERROR_SUCCESS ? std::string(8, '\0') : held);
      ::close(witness);
      fs::remove(path);
    }
  }

  // Another name keeps the text: nothing is overwritten, this name goes.
  WriteOldFile(path, "old text");
  fs::create_hard_link(path, folder.File("other name"));
  ZkFileDeletion deletion;
  ZkOverwrite overwrite;
  ASSERT_EQ(deletion.Open(path, ZkIdentityAt(path, false)), ZkFileResult::kOk);
  EXPECT_EQ(deletion.Delete(Knowing("old text"), overwrite), ZkFileResult::kOk);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ZcReadTestFile(folder.File("other name")), "old text");
  EXPECT_EQ(overwrite.passed, 0u);

  struct Refusal {
    const char* name;
    std::function<void()> make;
    DWORD error;
  };
  const Refusal refusals[] = {
      {"a read-only file", [&] { ASSERT_EQ(::chmod(path.c_str(), 0444), 0); }, ERROR_ACCESS_DENIED},
      {"a link at the name",
       [&] {
         fs::rename(path, folder.File("target"));
         fs::create_symlink(folder.File("target"), path);
       },
       ERROR_BAD_FILE_TYPE},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    fs::remove(folder.File("target"));
    WriteOldFile(path, "old text");
    refusal.make();
    const ZkFileIdentity read = ZkIdentityAt(path, false);
    EXPECT_FALSE(ZkFileDeletion::Possible(path, read));
    EXPECT_EQ(GetLastError(), refusal.error);
    EXPECT_NE(deletion.Open(path, read), ZkFileResult::kOk);
    EXPECT_EQ(ZcReadTestFile(path), "old text");
    fs::remove(path);
  }
}

// Every spelling of a name leads to one place, whichever file is there: the
// folder at the end of its links and the last name in it.
TEST(KernelFileIdentity, EverySpellingOfANameLeadsToOnePlace) {
  ZcTempFolder folder;
  fs::create_directory(folder.File("data"));
  fs::create_directory(folder.File("h"));
  fs::create_directory_symlink(folder.File("data"), folder.File("linked"));
  fs::create_symlink(folder.File("data/n.zcx"), folder.File("link.zcx"));
  const ZkFilePlace place = ZkPlaceOf(folder.File("data/n.zcx"));
  ASSERT_TRUE(place.known);
  for (const char* same : {"data//n.zcx", "data/./n.zcx", "h/../data/n.zcx", "linked/n.zcx", "link.zcx"}) {
    EXPECT_EQ(ZkPlaceOf(folder.File(same)), place) << same;
  }
  for (const char* other : {"data/m.zcx", "h/n.zcx", "n.zcx", "no such folder/n.zcx"}) {
    EXPECT_NE(ZkPlaceOf(folder.File(other)), place) << other;
  }
  EXPECT_NE(ZkPlaceOf(folder.File("no such folder/n.zcx")), ZkPlaceOf(folder.File("no such folder/n.zcx")));
}

// The update script compares the files it copies and replaces with the
// program's judgement through stat(1): the two forms must agree.
TEST(KernelFileIdentity, TheTextIsTheFormStatPrints) {
  ZcTempFolder folder;
  const std::string path = folder.File("with blanks");
  ZcWriteTestFile(path, "some bytes");
  const ZkProcessResult stat =
      ZkRunProcess({"/usr/bin/stat", "-L", "-c", "%d %i %s %.9Y %.9Z", "--", path}, folder.Path());
  ASSERT_TRUE(stat.started);
  ASSERT_EQ(stat.exitCode, 0) << stat.standardError;
  EXPECT_EQ(ZkIdentityText(ZkIdentityAt(path, true)) + "\n", stat.standardOutput);
}

// The save over a file read earlier replaces it only while the name still
// names it unchanged, looked at before the write and again before the
// rename; a file gone meanwhile is written anew; the identity handed back
// is what the next save expects. The same with and without unnamed files.
TEST(KernelFileIo, ASaveOverReplacesOnlyTheFileItRead) {
  ZcTempFolder folder;
  const std::string path = folder.File("text.zcx");
  for (const bool anonymous : {true, false}) {
    const bool previous = ZkSetAnonymousWrites(anonymous);
    for (const Change& change : Changes(folder)) {
      for (const bool duringTheWrite : {false, true}) {
        SCOPED_TRACE(std::string(change.name) + (duringTheWrite ? ", during the write" : ", before the write") +
                     (anonymous ? "" : ", named temporary file"));
        if (duringTheWrite && change.error != ERROR_FILE_CHANGED) continue;
        fs::remove(path);
        WriteOldFile(path, "old text");
        const ZkFileIdentity read = ZkIdentityAt(path, true);
        ZkFileIdentity written;
        ZkFileResult result;
        if (duringTheWrite) {
          const ZcChangeAtFileCall changing(ZcChangeAtFileCall::At::kWrite, 1, [&] { ZcWriteInPlace(path, "NEW"); });
          result = ZkWriteFileOver(path, "saved", 5, read, &written);
        } else {
          change.make(path);
          result = ZkWriteFileOver(path, "saved", 5, read, &written);
        }
        if (change.error == ERROR_FILE_CHANGED) {
          EXPECT_EQ(result, ZkFileResult::kWriteError);
          EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CHANGED));
          EXPECT_NE(ZcReadTestFile(path), "saved");
          EXPECT_FALSE(written.known);
        } else {
          EXPECT_EQ(result, ZkFileResult::kOk);
          EXPECT_EQ(ZcReadTestFile(path), "saved");
          EXPECT_EQ(written, ZkIdentityAt(path, true));
        }
        EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"text.zcx"}) << "no temporary file left";
      }
    }
    ZkSetAnonymousWrites(previous);
  }

  // Nothing was there: nothing may be there now.
  const ZkFileIdentity nothing = ZkIdentityAt(folder.File("new.zcx"), true);
  EXPECT_FALSE(nothing.known);
  ZcWriteTestFile(folder.File("new.zcx"), "made meanwhile");
  EXPECT_EQ(ZkWriteFileOver(folder.File("new.zcx"), "saved", 5, nothing), ZkFileResult::kExists);
  EXPECT_EQ(ZcReadTestFile(folder.File("new.zcx")), "made meanwhile");

  // Through a link: the file it leads to is replaced, the link stays.
  fs::remove(path);
  WriteOldFile(folder.File("target"), "old text");
  fs::create_symlink(folder.File("target"), path);
  ZkFileIdentity written;
  EXPECT_EQ(ZkWriteFileOver(path, "saved", 5, ZkIdentityAt(path, true), &written), ZkFileResult::kOk);
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ZcReadTestFile(folder.File("target")), "saved");
  EXPECT_EQ(written, ZkIdentityAt(path, true));
}

// The save over a file keeps the file's permissions and group: a text
// shared with a group (0640) stays readable by that group and no one else,
// one kept to its owner (0600) stays so. The same with and without unnamed
// files.
TEST(KernelFileIo, ASaveOverKeepsTheModeAndGroupOfTheFileItReplaces) {
  ZcTempFolder folder;
  const std::string path = folder.File("shared.zcx");
  // A group other than the writer's own where one can be given: root gives
  // any; another user one of the groups it is in.
  gid_t group = ::getegid();
  if (::geteuid() == 0) {
    group = 4242;
  } else {
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    if (!groups.empty() && ::getgroups(static_cast<int>(groups.size()), groups.data()) > 0) group = groups.back();
  }
  for (const bool anonymous : {true, false}) {
    const bool previous = ZkSetAnonymousWrites(anonymous);
    for (const mode_t mode : {0640, 0600, 0604, 0660}) {
      SCOPED_TRACE("mode 0" + std::to_string(mode >> 6) + std::to_string((mode >> 3) & 7) + std::to_string(mode & 7) +
                   (anonymous ? "" : ", named temporary file"));
      fs::remove(path);
      WriteOldFile(path, "old text");
      ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(-1), group), 0);
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      EXPECT_EQ(ZkWriteFileOver(path, "saved", 5, ZkIdentityAt(path, true)), ZkFileResult::kOk);
      struct stat info {};
      ASSERT_EQ(::stat(path.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, mode);
      EXPECT_EQ(info.st_gid, group);
      EXPECT_EQ(ZcReadTestFile(path), "saved");
    }
    ZkSetAnonymousWrites(previous);
  }
  // A new file is the writer's own, as every new file.
  fs::remove(path);
  EXPECT_EQ(ZkWriteFileOver(path, "saved", 5, ZkFileIdentity()), ZkFileResult::kOk);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Writes over the file in place, its size kept, as the reader looks for its
// end: whatever was read before is then no one version.
TEST(KernelFileIo, AFileWrittenInPlaceWhileItIsReadIsNotReadAsOne) {
  ZcTempFolder folder;
  const std::string path = folder.File("in");
  WriteOldFile(path, "0123456789");
  {
    const ZcChangeAtFileCall writing(ZcChangeAtFileCall::At::kReadAtEnd, 1, [&] { ZcWriteInPlace(path, "NEW"); });
    std::string bytes;
    uint64_t size = 0;
    const ZkFileResult read = ZkReadWholeFile(
        path,
        [&bytes](uint64_t wanted) {
          bytes.resize(static_cast<size_t>(wanted));
          return reinterpret_cast<uint8_t*>(&bytes[0]);
        },
        size);
    EXPECT_EQ(read, ZkFileResult::kReadError);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
  }
  WriteOldFile(path, "0123456789");
  ZkFileReader reader;
  uint64_t size = 0;
  ASSERT_EQ(reader.Open(path, size), ZkFileResult::kOk);
  EXPECT_EQ(reader.Identity(), ZkIdentityAt(path, true));
  char bytes[10];
  ASSERT_EQ(reader.Read(bytes, sizeof bytes), ZkFileResult::kOk);
  const ZcChangeAtFileCall writing(ZcChangeAtFileCall::At::kReadAtEnd, 1, [&] { ZcWriteInPlace(path, "NEW"); });
  EXPECT_EQ(reader.ExpectEnd(), ZkFileResult::kReadError);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
}

}  // namespace
