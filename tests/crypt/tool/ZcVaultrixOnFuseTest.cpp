// The tool's file commands on FUSE folders, whose attributes the kernel
// caches for a while and whose numbers the file system may make up: what
// the commands check of a file there is what the file system keeps, asked
// afresh, and its content where it caches. Root only (FuseMounts.h).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"
#include "tests/support/PrivateNames.h"

namespace fs = std::filesystem;

namespace vaultrix_on_fuse_test {

// The FUSE folders the tests mount a folder through: bindfs, which gives
// each file the number of the folder's own file system; mergerfs numbering
// each file by its path (as sshfs numbers each name); and a pass-through
// of libfuse's path interface that numbers the node it keeps for each
// name, and the same opening the files it creates write-only (as the FUSE
// Python binding's own example does: a read through the creator's
// descriptor fails past what the kernel kept). The folder mergerfs serves
// is on a small file system of its own, as a checkout may be.
struct FuseFolder {
  const char* what;
  std::vector<std::string> argv;  // the program and its options, before the folder and the mount point
  bool onASmallFileSystem = false;
};
std::vector<FuseFolder> FuseFolders() {
  std::vector<std::string> byPath{"mergerfs", "-f"};
  for (const std::string& option : ZhNumberedByPathOptions()) byPath.push_back(option);
  return {{"bindfs", {"bindfs", "-f"}},
          {"numbered by path", byPath, true},
          {"numbered by node", {ZhNumberedByNodeProgram(), "-f"}},
          {"created files opened write-only", {ZhNumberedByNodeProgram(), "-f", "--created-write-only"}}};
}

class VaultrixOnFuseTest : public DeleteOriginalTest {
 protected:
  // Runs `run` in a mount namespace of its own with the folder `source`
  // mounted at `mount` through `through` (both made in the test's folder):
  // its outcome, false where the folder could not be mounted.
  bool InAFuseFolder(const FuseFolder& through, const std::function<bool(const std::string& source,
                                                                          const std::string& mount)>& run) {
    const std::string source = File("source"), mount = File("fuse");
    fs::create_directory(source);
    fs::create_directory(mount);
    std::vector<std::string> argv = through.argv;
    argv.push_back(source);
    argv.push_back(mount);
    return ZhInAMountNamespaceOfItsOwn([&] {
      if (through.onASmallFileSystem && !ZhSmallFileSystemAt(source)) {
        ADD_FAILURE() << "no small file system could be mounted at " << source;
        return false;
      }
      ZhFuseMount mounted(argv, mount);
      if (!mounted.Mount()) {
        ADD_FAILURE() << "the folder could not be mounted";
        return false;
      }
      return run(source, mount);
    });
  }
};

// "Delete original" of a file in a FUSE folder deletes it, as on any other
// disk: the encrypted file, looked at just before the original goes and again
// once it has, is judged by what the file system says of it asked afresh,
// through its name both times. (Were the encrypted file's identity read
// through its descriptor as it is named and compared with what the kernel has
// cached for its name, bindfs's two links and older status change against one
// and a newer would refuse every deletion there, "The original file was kept,
// because the encrypted file changed after it was written"; where the file
// system numbers each name, its number too.)
TEST_F(VaultrixOnFuseTest, DeleteOriginalInAFuseFolderDeletesIt) {
  for (const FuseFolder& through : FuseFolders()) {
    SCOPED_TRACE(through.what);
    const std::string missing = ZhFuseMountsMissing(through.argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Bytes text = Pattern(300001);
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      const std::string original = mount + "/a.txt", encrypted = mount + "/a.zcx";
      Prepare(original, text, encrypted);
      GetSystemUiDouble().ScriptAnswer(IDYES);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                     "deleted: " + original});
      EXPECT_FALSE(fs::exists(source + "/a.txt"));
      EXPECT_EQ(Decrypted(encrypted), text);
      EXPECT_TRUE(ZcPrivateNames(source).empty());
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

// "Delete original" in folders that tell a file's count of names (hard
// links) and one that does not (every file counting one, as sshfs counts
// them), of an original with a second name made behind the folder (on its
// server) or with none. Where the folder tells the count, the question and
// the outcome say what it tells: another name keeps the text, or the text
// is overwritten. Where it does not, nothing tells the original's only name
// from one of several: the question says so, the name alone goes, the text
// is not overwritten, and the outcome says that and why. (Taking the one
// link shown for the truth, the deletion zeroed the text the second name
// held and said "The original file was deleted".)
TEST_F(VaultrixOnFuseTest, DeleteOriginalOverwritesOnlyWhereTheFolderTellsTheOriginalsNames) {
  services.table[Code("VxLu")] = "Its folder does not tell how many names (hard links) a file has, so another name "
                                 "may hold its text: only this name is deleted, and its text is not overwritten.";
  services.table[Code("VxLo")] = "Only this name of the original file was deleted, and its text was not overwritten: "
                                 "its folder does not tell how many names (hard links) a file has, so another name "
                                 "may still hold it";
  const std::vector<FuseFolder> folders = FuseFolders();
  const FuseFolder oneLink{"one link for every file", {ZhNumberedByNodeProgram(), "-f", "--one-link"}};
  struct Case {
    const FuseFolder* through;  // none: this machine's own disk
    bool secondName;
    bool told;  // the folder tells the count
  };
  const Case cases[] = {
      {nullptr, true, true},      {nullptr, false, true},  {&folders[0], true, true},
      {&folders[2], true, true}, {&oneLink, true, false}, {&oneLink, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.through == nullptr ? "this machine's disk" : c.through->what) +
                 (c.secondName ? ", a second name" : ", its only name"));
    const Bytes text = Pattern(300001);
    const auto run = [&](const std::string& source, const std::string& mount) {
      const std::string original = mount + "/a.txt", encrypted = mount + "/a.zcx";
      WriteFileBytes(original, text);
      if (c.secondName) fs::create_hard_link(source + "/a.txt", source + "/backup.txt");
      Choose(original, encrypted);
      // The original's blocks, read once its names are gone.
      const zk_write::ScopedFd witness(::open((source + "/a.txt").c_str(), O_RDONLY | O_CLOEXEC));
      GetSystemUiDouble().ScriptAnswer(IDYES);
      EXPECT_FALSE(Tool().EncryptFile());
      const std::string reach = !c.told        ? services.table[Code("VxLu")]
                                : c.secondName ? "It has other names (hard links), which keep its text. Only this "
                                                 "name is deleted."
                                               : kOverwritten;
      EXPECT_EQ(Boxes(), std::vector<std::string>{"Are you sure you want to delete the original file?\n" + original +
                                                  "\n" + reach});
      const std::string outcome = !c.told        ? services.table[Code("VxLo")]
                                  : c.secondName ? "Only this name of the original file was deleted; its other "
                                                   "names (hard links) still hold its text"
                                                 : "The original file was deleted";
      EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + outcome + ": " +
                                                     original});
      EXPECT_FALSE(fs::exists(source + "/a.txt"));
      Bytes left(text.size());
      EXPECT_EQ(::pread(witness.Get(), left.data(), left.size(), 0), static_cast<ssize_t>(left.size()));
      EXPECT_EQ(left, c.told && !c.secondName ? Bytes(text.size(), 0) : text);
      if (c.secondName) {
        EXPECT_EQ(ReadFileBytes(source + "/backup.txt"), text);
      }
      EXPECT_EQ(Decrypted(encrypted), text);
      EXPECT_TRUE(ZcPrivateNames(source).empty()) << testing::PrintToString(ZcPrivateNames(source));
      return !testing::Test::HasFailure();
    };
    if (c.through == nullptr) {
      const std::string folder = File("here");
      fs::create_directory(folder);
      run(folder, folder);
      fs::remove_all(folder);
      continue;
    }
    const std::string missing = ZhFuseMountsMissing(c.through->argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    EXPECT_TRUE(InAFuseFolder(*c.through, run)) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

// A step whose reads of the encrypted file in a FUSE folder fail, from the
// step on, with the error a stick pulled, a share's server gone or a
// failing disk gives: what it says is told by that error, never by the
// step's usual reason. A folder that stopped answering is said as that, in
// the words of the deletion's own alert about one, the system's text under
// it; a disk's error as a disk's error. The steps: the encrypted file read
// again before "Delete original" (the original kept was said kept
// "because the encrypted file changed after it was written. Encrypt the
// original again.", "Transport endpoint is not connected" under it), and
// "Decrypt file" and "Edit text file" reading it.
TEST_F(VaultrixOnFuseTest, AReadThatFailsIsSaidByItsErrorAtEachStep) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  enum class Step : uint8_t { kCheckBeforeDeleting, kDecrypt, kEdit };
  struct Case {
    Step step;
    const char* error;   // passthrough.py's name of it
    std::string title;
    std::string reason;  // the system's text before the path, where the detail gives it
  };
  const std::string stopped = "Its folder stopped answering (a disk pulled, a connection lost).";
  const std::string unchecked = "The original file was kept, because the encrypted file could not be checked. ";
  const Case cases[] = {
      {Step::kCheckBeforeDeleting, "ENOTCONN", unchecked + stopped, "Transport endpoint is not connected: "},
      {Step::kCheckBeforeDeleting, "ENODEV", unchecked + stopped, "No such device: "},
      {Step::kCheckBeforeDeleting, "ESTALE", unchecked + stopped, "Stale file handle: "},
      {Step::kCheckBeforeDeleting, "EIO", unchecked + "Disk error.", ""},
      {Step::kDecrypt, "ENOTCONN", "Could not read file. " + stopped, "Transport endpoint is not connected: "},
      {Step::kEdit, "ENXIO", "Could not read file. " + stopped, "No such device or address: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.step)) + " " + c.error);
    const FuseFolder through{c.error,
                             {ZhNumberedByNodeProgram(), "-f", "--reads-fail-while=failing",
                              std::string("--read-error=") + c.error}};
    const Bytes text = Pattern(300001);
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      const std::string original = File("a.txt"), encrypted = mount + "/a.zcx";
      Prepare(original, text, encrypted);
      const auto fail = [&] { ZcWriteTestFile(source + "/failing", ""); };
      std::vector<std::string> said{"1: " + c.title + " | " + c.reason + encrypted};
      if (c.step == Step::kCheckBeforeDeleting) {
        ChangingWhileAsked ui(fail);
        ui.ScriptAnswer(IDYES);
        static_cast<void>(Tool().EncryptFile());
        said.insert(said.begin(), "4: Encryption complete - file saved | " + encrypted);
      } else {
        SetOption("DelOrig", "UTdo", false);
        EXPECT_FALSE(Tool().EncryptFile());
        fs::remove(original);
        services.Forget();
        fail();
        static_cast<void>(c.step == Step::kDecrypt ? Tool().DecryptFile() : Tool().EditEncryptedText());
        SetOption("DelOrig", "UTdo", true);
      }
      EXPECT_EQ(Messages(), said);
      fs::remove(source + "/failing");
      if (c.step == Step::kCheckBeforeDeleting) {
        EXPECT_EQ(ReadFileBytes(original), text);
      } else {
        EXPECT_FALSE(fs::exists(original));
      }
      EXPECT_EQ(Decrypted(encrypted), text);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
    fs::remove(File("a.txt"));
  }
}

// The bytes this process has read so far, through every call that reads
// (the kernel's count, /proc/self/io: what the page cache answered too).
uint64_t BytesReadSoFar() {
  std::FILE* io = std::fopen("/proc/self/io", "re");
  unsigned long long read = 0;
  char line[256];
  while (io != nullptr && std::fgets(line, sizeof line, io) != nullptr) {
    if (std::sscanf(line, "rchar: %llu", &read) == 1) break;
  }
  if (io != nullptr) std::fclose(io);
  return read;
}

// "Delete original" of a file in a folder whose file system keeps no
// identity (the FUSE folders, and a FAT stick through fusefat) reads the
// original at most once more than on this machine's own disk: the private
// name it moved the original to is read once, against the text the
// encryption checked, before the overwrite, and is itself what the
// overwrite reads back after it; the file is not read a second time beside
// either. Written beside it, the encrypted file is read once more too: the
// check that its name holds it reads the name against what was written,
// not the file beside it. (Each look compared the name with the file read
// beside it: three readings of the original more than on this machine's
// disk, and two of the encrypted file.)
TEST_F(VaultrixOnFuseTest, DeleteOriginalWhereNoIdentityIsKeptReadsEachFileOnceMore) {
  const Bytes text = Pattern(4 * 1024 * 1024 + 5);
  // What "Encrypt file" of "a.txt" in `folder` with "Delete original"
  // read, the encrypted file written into `encryptedIn`.
  const auto readBy = [&](const std::string& folder, const std::string& encryptedIn) {
    const std::string original = folder + "/a.txt", encrypted = encryptedIn + "/a.zcx";
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    const uint64_t before = BytesReadSoFar();
    EXPECT_FALSE(Tool().EncryptFile());
    const uint64_t read = BytesReadSoFar() - before;
    EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | The original file was "
                                                   "deleted: " + original});
    EXPECT_FALSE(fs::exists(original));
    EXPECT_EQ(Decrypted(encrypted), text);
    fs::remove(encrypted);
    return read;
  };
  const std::string here = File("here");
  fs::create_directory(here);
  const uint64_t onItsOwnDisk = readBy(here, here);
  const uint64_t slack = text.size() / 4;
  const auto readEachOnceMore = [&](const std::string& folder) {
    SCOPED_TRACE(folder);
    const uint64_t deleting = readBy(folder, here);
    EXPECT_LE(deleting, onItsOwnDisk + text.size() + slack)
        << deleting << " bytes read, the encrypted file beside the test's, against " << onItsOwnDisk
        << " on this machine's disk, for a file of " << text.size();
    const uint64_t both = readBy(folder, folder);
    EXPECT_LE(both, onItsOwnDisk + 2 * text.size() + slack)
        << both << " bytes read, the encrypted file beside the original, against " << onItsOwnDisk
        << " on this machine's disk, for a file of " << text.size();
  };
  for (const FuseFolder& through : FuseFolders()) {
    SCOPED_TRACE(through.what);
    const std::string missing = ZhFuseMountsMissing(through.argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    const bool ran = InAFuseFolder(through, [&](const std::string&, const std::string& mount) {
      readEachOnceMore(mount);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
  SCOPED_TRACE("a FAT stick");
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string sticks = File("sticks");
  fs::create_directory(sticks);
  const bool ran = ZhWithAFatStick(sticks, [&](ZhFatStick& stick) {
    readEachOnceMore(stick.Path());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// Another program that renames a file of its own onto the private name of
// an original being deleted as its zeros are flushed (the flush of a file
// at a private name of `size` bytes): the file that takes the original's
// private name from it, once.
class RenamedOntoThePrivateName : public ZhForwardingCalls {
 public:
  RenamedOntoThePrivateName(uint64_t size, std::string theirs) : m_Size(size), m_Theirs(std::move(theirs)) {}
  int FlushData(int fd) override {
    const std::string at = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), m_Failed).string();
    struct stat file {};
    if (!m_Done && !m_Failed && fs::path(at).filename().string().rfind(zk_write::kTemporaryPrefix, 0) == 0 &&
        ::fstat(fd, &file) == 0 && static_cast<uint64_t>(file.st_size) == m_Size) {
      const std::string other = fs::path(at).parent_path() / "other.txt";
      ZcWriteTestFile(other, m_Theirs);
      m_Done = ::rename(other.c_str(), at.c_str()) == 0;
    }
    return ZhForwardingCalls::FlushData(fd);
  }
  bool Done() const { return m_Done; }

 private:
  const uint64_t m_Size;
  const std::string m_Theirs;
  std::error_code m_Failed;
  bool m_Done = false;
};

// A file another program renames onto the private name of the original
// as it is overwritten in a FUSE folder, where the name's content tells
// whether it still holds the original (read back with the original's
// zeros, beside them), is that program's: it goes beside the original's
// name, said, and the original goes. Its size is the original's, so that
// its bytes alone tell it apart. Taken for the original's, the other
// program's file would lose the private name to the deletion's removal.
TEST_F(VaultrixOnFuseTest, AFileRenamedOntoThePrivateNameInAFuseFolderIsSetAside) {
  services.table[Code("VxFo")] = "Another program moved a file of its own to the hidden name the original was being "
                                 "deleted under. That file was not deleted: it has a new name.";
  for (const FuseFolder& through : FuseFolders()) {
    SCOPED_TRACE(through.what);
    const std::string missing = ZhFuseMountsMissing(through.argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Bytes text = Pattern(300001);
    const std::string theirs(text.size(), 'o');
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      const std::string original = mount + "/a.txt", encrypted = mount + "/a.zcx";
      Prepare(original, text, encrypted);
      GetSystemUiDouble().ScriptAnswer(IDYES);
      const RenamedOntoThePrivateName other(text.size(), theirs);
      EXPECT_FALSE(Tool().EncryptFile());
      EXPECT_TRUE(other.Done()) << "no private name's file of the original's size was flushed";
      EXPECT_EQ(Messages(), (std::vector<std::string>{
                                "4: Encryption complete - file saved | The original file was deleted: " + original,
                                "1: " + services.table[Code("VxFo")] + " | " + original + ".found"}));
      EXPECT_EQ(ZcReadTestFile(source + "/a.txt.found"), theirs);
      EXPECT_FALSE(fs::exists(source + "/a.txt"));
      EXPECT_TRUE(ZcPrivateNames(source).empty());
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

// The same in a FUSE folder that cannot read back what it moves that file
// to (every read of a name ending ".found" fails): the move aside is
// undone, for nothing shows that name to hold that file, and the file is
// left at the private name, said as what it is, a folder that could not
// be read back, never as a change. (It was said to have changed after it
// was read.)
TEST_F(VaultrixOnFuseTest, AFileRenamedOntoThePrivateNameThatCannotBeReadAsideIsLeftSaidAsSuch) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  services.table[Code("VxFs")] = "Another program's file is left at the hidden name the original was being deleted "
                                 "under: it could not be moved from there. The program leaves it as it is.";
  const FuseFolder through{"reads failing at names set aside",
                           {ZhNumberedByNodeProgram(), "-f", "--reads-fail-of=*.found"}};
  const Bytes text = Pattern(300001);
  const std::string theirs(text.size(), 'o');
  const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
    const std::string original = mount + "/a.txt", encrypted = File("a.zcx");
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    const RenamedOntoThePrivateName other(text.size(), theirs);
    EXPECT_FALSE(Tool().EncryptFile());
    EXPECT_TRUE(other.Done()) << "no private name's file of the original's size was flushed";
    const std::vector<std::string> said = Messages();
    EXPECT_EQ(said.size(), 2u) << testing::PrintToString(said);
    const std::vector<std::string> left = ZcPrivateNames(source);
    EXPECT_EQ(left.size(), 1u) << testing::PrintToString(left);
    if (said.size() == 2 && left.size() == 1) {
      EXPECT_EQ(said[0], "4: Encryption complete - file saved | The original file was deleted: " + original);
      EXPECT_EQ(said[1], "1: " + services.table[Code("VxFs")] + " | " + ZkErrorText(ERROR_ORIGINAL_NOT_READ_BACK) +
                             ": " + mount + "/" + left[0]);
      EXPECT_EQ(ZcReadTestFile(source + "/" + left[0]), theirs);
    }
    EXPECT_FALSE(fs::exists(source + "/a.txt"));
    EXPECT_FALSE(fs::exists(source + "/a.txt.found"));
    EXPECT_EQ(Decrypted(encrypted), text);
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// "Decrypt file" into a FUSE folder, another program renaming a file of
// its own over the private name of the file written just as the call that
// names it from there is made (after the look that found the file still
// named): that call (a link by name where the file system has no
// RENAME_NOREPLACE) names the other program's file, and the step's check
// sees it by its content. The decryption fails, said as taken over; its
// name is free, the other file back at the private name, recorded for the
// next start, and the file written cleared. (Its file left with no name
// was taken for one named and replaced since by a later save:
// "Decryption complete", with the other program's bytes at the name and
// the plaintext nowhere.)
TEST_F(VaultrixOnFuseTest, ADecryptionWhosePrivateNameIsTakenAsItIsNamedInAFuseFolderFails) {
  SetOption("DelOrig", "UTdo", false);
  const std::string theirs = "another program's file";
  for (const FuseFolder& through : FuseFolders()) {
    SCOPED_TRACE(through.what);
    const std::string missing = ZhFuseMountsMissing(through.argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Bytes text = Pattern(70000);
    const std::string plain = File("plain.txt"), encrypted = File("in.zcx");
    WriteFileBytes(plain, text);
    fs::remove(encrypted);
    SetPath("FilA", plain);
    SetPath("FilB", encrypted);
    EXPECT_FALSE(Tool().EncryptFile());
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      SetPath("FilA", mount + "/out.txt");
      services.Forget();
      {
        const ZhTakenOverAtTheNaming other("theirs.txt", theirs, ZhTakenOverAtTheNaming::How::kRenamedOverAtTheNaming);
        static_cast<void>(Tool().DecryptFile());
        EXPECT_TRUE(other.TookOver());
        struct stat unnamed {};
        EXPECT_TRUE(other.Unnamed() >= 0 && ::fstat(other.Unnamed(), &unnamed) == 0);
        Bytes left(static_cast<size_t>(unnamed.st_size));
        EXPECT_EQ(::pread(other.Unnamed(), left.data(), left.size(), 0), unnamed.st_size);
        EXPECT_EQ(left, Bytes(text.size(), 0)) << "the file written was not cleared";
      }
      const std::string said = testing::PrintToString(Messages());
      EXPECT_NE(said.find("Another program took its place."), std::string::npos) << said;
      EXPECT_FALSE(fs::exists(source + "/out.txt")) << "the name holds the other program's file";
      const std::vector<std::string> left = ZcPrivateNames(source);
      EXPECT_EQ(left.size(), 1u) << testing::PrintToString(left);
      for (const std::string& name : left) {
        EXPECT_EQ(ZcReadTestFile(source + "/" + name), theirs);
        EXPECT_NE(ZhRecordedBytes(RecordFile()).find(name), std::string::npos) << name << " left the record";
      }
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

// "Decrypt file" into FUSE folders that cannot read a created file
// through its writer's descriptor: one whose server opens the files it
// creates write-only (as the FUSE Python binding's own example does), and
// one whose every read of a file fails. The check that the name holds the
// file written reads that file through a descriptor of its own, opened
// for reading: the first folder saves every size whole. What the second
// cannot read is said as what it is, a folder that could not be read
// back, never as another program's act; the name stays free, and the
// file written is cleared. (Read through the writer's descriptor, the read
// came back short past the kernel's page, and every decryption into the
// first folder but of a whole number of pages failed, "Another program
// took its place.")
TEST_F(VaultrixOnFuseTest, ADecryptionIntoAFolderThatCannotReadThroughItsWriterIsSavedOrSaidAsSuch) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  SetOption("DelOrig", "UTdo", false);
  struct Case {
    const char* what;
    const char* mode;  // passthrough.py's word for the folder's kind
    bool saved;
  };
  const Case cases[] = {{"created files opened write-only", "--created-write-only", true},
                        {"every read failing", "--reads-fail", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FuseFolder through{c.what, {ZhNumberedByNodeProgram(), "-f", c.mode}};
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      for (const size_t size : {size_t{100}, size_t{70000}, size_t{2 * 1024 * 1024 + 5}}) {
        SCOPED_TRACE(size);
        const Bytes text = Pattern(size);
        const std::string plain = File("plain.txt"), encrypted = File("in.zcx"), out = mount + "/out.txt";
        WriteFileBytes(plain, text);
        fs::remove(encrypted);
        SetPath("FilA", plain);
        SetPath("FilB", encrypted);
        EXPECT_FALSE(Tool().EncryptFile());
        SetPath("FilA", out);
        services.Forget();
        static_cast<void>(Tool().DecryptFile());
        const std::vector<std::string> shown = Messages();
        if (c.saved) {
          EXPECT_EQ(shown, std::vector<std::string>{"4: Decryption complete | " + out});
          EXPECT_EQ(ReadFileBytes(source + "/out.txt"), text);
        } else {
          const std::string said = testing::PrintToString(shown);
          EXPECT_EQ(shown.size(), 1u) << said;
          EXPECT_NE(said.find("Its folder could not be read back."), std::string::npos) << said;
          EXPECT_EQ(said.find("Another program"), std::string::npos) << said;
          EXPECT_FALSE(fs::exists(source + "/out.txt"));
        }
        // Where nothing could be read, the file written put back at its
        // private name cannot be told from another's there: cleared, it
        // stays recorded for a sweep.
        for (const std::string& name : ZcPrivateNames(source)) {
          EXPECT_FALSE(c.saved) << name;
          const Bytes left = ReadFileBytes(source + "/" + name);
          EXPECT_EQ(left.size(), size) << name;
          EXPECT_EQ(std::count(left.begin(), left.end(), uint8_t{0}), static_cast<std::ptrdiff_t>(left.size())) << name;
          EXPECT_NE(ZhRecordedBytes(RecordFile()).find(name), std::string::npos) << name << " left the record";
          fs::remove(source + "/" + name);
        }
        fs::remove(source + "/out.txt");
      }
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

}  // namespace vaultrix_on_fuse_test

namespace vaultrix_on_fuse_test {

// Where a stick is pulled as "Delete original" works on it.
enum class PulledAt : uint8_t {
  kCheck,      // as the encrypted file is read again, before the original moves
  kMove,       // just after the original's move to its private name
  kMovesFlush, // just after the folder's flush that follows (the move done)
  kZerosFlush, // as the zeros written over it at that name are flushed
};

class PulledMidDeletion : public ZhForwardingCalls {
 public:
  PulledMidDeletion(ZhFatStick& stick, std::string original, PulledAt at)
      : m_Stick(stick), m_Original(std::move(original)), m_At(at) {}
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return Moved(ZhForwardingCalls::Rename(folder, from, to), from, to);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    return Moved(ZhForwardingCalls::RenameExclusive(folder, from, to), from, to);
  }
  int Sync(int fd) override {
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    const int synced = ZhForwardingCalls::Sync(fd);
    if (m_At == PulledAt::kMovesFlush && m_Moved && folder) Pull();
    return synced;
  }
  int FlushData(int fd) override {
    std::error_code failed;
    const std::string at = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), failed).filename().string();
    if (m_At == PulledAt::kZerosFlush && !failed && IsPrivate(at)) Pull();
    return ZhForwardingCalls::FlushData(fd);
  }
  int64_t ReadSome(int fd, void* buffer, size_t count) override {
    std::error_code failed;
    const fs::path at = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), failed);
    if (m_At == PulledAt::kCheck && !failed && at.extension() == ".zcx") Pull();
    return ZhForwardingCalls::ReadSome(fd, buffer, count);
  }
  bool Pulled() const { return m_Pulled; }

 private:
  static bool IsPrivate(const std::string& name) { return name.rfind(zk_write::kTemporaryPrefix, 0) == 0; }
  int Moved(int renamed, const std::string& from, const std::string& to) {
    m_Moved = m_Moved || (renamed == 0 && from == m_Original && IsPrivate(to));
    if (m_At == PulledAt::kMove && m_Moved) Pull();
    return renamed;
  }
  void Pull() {
    if (m_Pulled) return;
    m_Pulled = true;
    m_Stick.Pull();
  }

  ZhFatStick& m_Stick;
  const std::string m_Original;
  const PulledAt m_At;
  bool m_Moved = false;
  bool m_Pulled = false;
};

// "Delete original" on a FAT stick pulled mid-step, just after the
// original moved to its private name, once that move is flushed (the
// encrypted file then looked at again) or as the zeros over it are flushed:
// nothing sees the original given back, and the run says so, that the
// folder stopped answering and what the next start does with what is
// left there, never "kept". The stick plugged back holds the original
// whole at its private name (pulled at the move) or partly zeros there
// (at the zeros' flush), recorded for the next start. (Before, the run said
// "Error deleting file" as of a deletion that did nothing, "The original
// file was kept, because the encrypted file changed after it was written"
// and "because another program changed it", while the stick held no
// original at its name.) Pulled as the encrypted file is read again, before
// the original moves, the original stays whole at its name, kept because
// the folder stopped answering, and said so. (It was said kept "because
// the encrypted file changed after it was written. Encrypt the original
// again.", with "Transport endpoint is not connected" under it.)
TEST_F(VaultrixOnFuseTest, AStickPulledMidDeletionSaysTheOriginalIsNotKept) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::pair<PulledAt, const char*> cases[] = {
      {PulledAt::kCheck, "as the encrypted file is read again"},
      {PulledAt::kMove, "just after the move"},
      {PulledAt::kMovesFlush, "just after the move's flush"},
      {PulledAt::kZerosFlush, "at the zeros' flush"},
  };
  for (const auto& [at, what] : cases) {
    SCOPED_TRACE(what);
    const Bytes text = Pattern(300001);
    const std::string sticks = File(std::string("pulled ") + what);
    fs::create_directory(sticks);
    const bool ran = ZhWithAFatStick(sticks, [&](ZhFatStick& stick) {
      const std::string original = stick.Path() + "/report.txt", encrypted = stick.Path() + "/report.zcx";
      Prepare(original, text, encrypted);
      GetSystemUiDouble().ScriptAnswer(IDYES);
      {
        const PulledMidDeletion pulled(stick, "report.txt", at);
        static_cast<void>(Tool().EncryptFile());
        EXPECT_TRUE(pulled.Pulled()) << "the stick was never pulled";
      }
      const std::vector<std::string> said = Messages();
      EXPECT_EQ(said.size(), 2u) << testing::PrintToString(said);
      const bool moved = at != PulledAt::kCheck;
      if (said.size() == 2 && moved) {
        EXPECT_EQ(said[0], "4: Encryption complete - file saved | " + encrypted);
        EXPECT_EQ(said[1].rfind("1: " + kFolderLost + " | ", 0), 0u) << said[1];
        EXPECT_NE(said[1].find(original), std::string::npos) << said[1];
      } else if (said.size() == 2) {
        EXPECT_EQ(said[0], "4: Encryption complete - file saved | " + encrypted);
        EXPECT_EQ(said[1], "1: The original file was kept, because the encrypted file could not be checked. Its "
                           "folder stopped answering (a disk pulled, a connection lost). | Transport endpoint is not "
                           "connected: " + encrypted);
      }
      stick.Unplug();
      EXPECT_TRUE(stick.Plug()) << "the stick could not be plugged back";
      EXPECT_EQ(fs::exists(original), !moved);
      if (!moved) {
        EXPECT_EQ(ReadFileBytes(original), text);
      }
      EXPECT_EQ(ZcPrivateNames(stick.Path()).size(), moved ? 1u : 0u);
      EXPECT_EQ(Decrypted(encrypted), text);
      EXPECT_EQ(ZhRecordedBytes(RecordFile()).find(stick.Path() + '\0') != std::string::npos, moved)
          << "the folder's place in the record";
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

}  // namespace vaultrix_on_fuse_test

namespace vaultrix_on_fuse_test {

// Another program that takes the original from its private name to a name
// of its own ("theirs") just after the deletion moved it there, before the
// deletion opens it there (a move by a rename, or by a link whose old name
// the deletion removes next).
class TakenJustAfterTheMove : public ZhForwardingCalls {
 public:
  explicit TakenJustAfterTheMove(std::string original) : m_Original(std::move(original)) {}
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    return Taken(ZhForwardingCalls::RenameExclusive(folder, from, to), folder, from, to);
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    return Taken(ZhForwardingCalls::Link(folder, from, to), folder, from, to);
  }
  bool Done() const { return m_Done; }

 private:
  int Taken(int moved, int folder, const std::string& from, const std::string& to) {
    if (moved == 0 && !m_Done && from == m_Original && to.rfind(zk_write::kTemporaryPrefix, 0) == 0) {
      m_Done = ::renameat(folder, to.c_str(), folder, "theirs") == 0;
    }
    return moved;
  }
  const std::string m_Original;
  bool m_Done = false;
};

// The original taken from its private name by another program just after
// "Delete original" moved it there, so that the deletion finds nothing
// there to open, is not said kept unless its name is seen to hold it: on
// this machine's disk, where the deletion still holds the file, its bytes
// are written back at its name; in a FUSE folder, where it let the file go
// across the move (the FUSE library would hide a removed name), nothing
// can be written back, and the alert says it is not kept. (The deletion
// lost the descriptor it held, and said "Error deleting file" as of an
// original left whole at its name, with nothing there.)
TEST_F(VaultrixOnFuseTest, AnOriginalTakenFromItsPrivateNameAfterTheMoveIsNotSaidKept) {
  struct Case {
    const char* what;
    const FuseFolder* through;  // none: this machine's own disk
  };
  const std::vector<FuseFolder> folders = FuseFolders();
  const Case cases[] = {{"this machine's disk", nullptr}, {"bindfs", &folders[0]}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const Bytes text = Pattern(300001);
    const auto run = [&](const std::string& source, const std::string& mount) {
      const std::string original = mount + "/a.txt", encrypted = mount + "/a.zcx";
      Prepare(original, text, encrypted);
      GetSystemUiDouble().ScriptAnswer(IDYES);
      {
        const TakenJustAfterTheMove other("a.txt");
        static_cast<void>(Tool().EncryptFile());
        EXPECT_TRUE(other.Done()) << "the original was never taken from its private name";
      }
      const std::vector<std::string> said = Messages();
      EXPECT_EQ(said.size(), 2u) << testing::PrintToString(said);
      EXPECT_EQ(ReadFileBytes(source + "/theirs"), text);
      if (test.through == nullptr) {
        EXPECT_TRUE(fs::exists(source + "/a.txt") && ReadFileBytes(source + "/a.txt") == text) << "not written back";
        if (said.size() == 2) {
          EXPECT_EQ(said[1].rfind("1: Error deleting file", 0), 0u) << said[1];
        }
      } else {
        EXPECT_FALSE(fs::exists(source + "/a.txt"));
        if (said.size() == 2) {
          EXPECT_EQ(said[1].rfind("1: " + kNotWrittenBack, 0), 0u) << said[1];
        }
      }
      EXPECT_EQ(Decrypted(encrypted), text);
      EXPECT_TRUE(ZcPrivateNames(source).empty());
      return !testing::Test::HasFailure();
    };
    if (test.through == nullptr) {
      const std::string folder = File("here");
      fs::create_directory(folder);
      run(folder, folder);
      continue;
    }
    const std::string missing = ZhFuseMountsMissing(test.through->argv[0].c_str());
    if (!missing.empty()) GTEST_SKIP() << missing;
    EXPECT_TRUE(InAFuseFolder(*test.through, run)) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

}  // namespace vaultrix_on_fuse_test

namespace vaultrix_on_fuse_test {

// A disk that starts failing as the zeros over an original being deleted
// are flushed (the flush of a file at a private name of `size` bytes): it
// makes the file `marker`, while which the FUSE server fails every read
// (passthrough.py --reads-fail-while).
class FailingFromTheZerosFlush : public ZhForwardingCalls {
 public:
  FailingFromTheZerosFlush(uint64_t size, std::string marker) : m_Size(size), m_Marker(std::move(marker)) {}
  int FlushData(int fd) override {
    std::error_code failed;
    const std::string at = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), failed).filename().string();
    struct stat file {};
    if (!m_Done && !failed && at.rfind(zk_write::kTemporaryPrefix, 0) == 0 && ::fstat(fd, &file) == 0 &&
        static_cast<uint64_t>(file.st_size) == m_Size) {
      ZcWriteTestFile(m_Marker, "");
      m_Done = true;
    }
    return ZhForwardingCalls::FlushData(fd);
  }
  bool Done() const { return m_Done; }

 private:
  const uint64_t m_Size;
  const std::string m_Marker;
  bool m_Done = false;
};

// "Delete original" in a FUSE folder that answers the deletion's reads of
// the original with an error: at its private name alone (the original read
// whole at its name, the encrypted file written elsewhere), or everywhere
// from the zeros' flush on (the read back of the zeros, and of the name it
// goes back to). What could not be read is said as that, never as a change
// or another program's file: "Error deleting file. Its folder could not be
// read back.", the original's path after it, and the original goes back
// to its name, whole where no zero was written. Where its name there
// cannot be read back either, it is left there, and that is said. (The
// private name that could not be read was taken for another program's
// file: the original was set aside as "a.txt.found", said moved there by
// another program, and "deleted"; and the way back, unread, was undone,
// the original said "lost its name", left at its private name for the
// next start's sweep to clear.)
TEST_F(VaultrixOnFuseTest, ADeletionWhoseReadsFailSaysSoAndKeepsTheOriginal) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  services.table[Code("VxKr")] = "The original file was put back at its name, but its folder did not let the program "
                                 "read it back there, so the program could not see that the name holds it. The "
                                 "program leaves it as it is.";
  struct Case {
    const char* what;
    const char* mode;  // passthrough.py's word for the folder's kind
    bool zeroed;       // the original given back is zeros: the disk failed once they were flushed
  };
  const Case cases[] = {
      {"reads failing at private names", "--reads-fail-of=.zk-write-*", false},
      {"reads failing from the zeros' flush on", "--reads-fail-while=failing", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FuseFolder through{c.what, {ZhNumberedByNodeProgram(), "-f", c.mode}};
    const Bytes text = Pattern(300001);
    const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
      const std::string original = mount + "/a.txt", encrypted = File("a.zcx");
      Prepare(original, text, encrypted);
      GetSystemUiDouble().ScriptAnswer(IDYES);
      {
        const FailingFromTheZerosFlush failing(c.zeroed ? text.size() : 0, source + "/failing");
        static_cast<void>(Tool().EncryptFile());
        EXPECT_EQ(failing.Done(), c.zeroed);
      }
      fs::remove(source + "/failing");
      const std::vector<std::string> said = Messages();
      const std::string all = testing::PrintToString(said);
      EXPECT_EQ(all.find("Another program"), std::string::npos) << all;
      EXPECT_EQ(all.find("changed"), std::string::npos) << all;
      EXPECT_GE(said.size(), 2u) << all;
      if (said.size() >= 2) {
        EXPECT_EQ(said[0], "4: Encryption complete - file saved | " + encrypted);
        EXPECT_EQ(said[1].rfind("1: Error deleting file. Its folder could not be read back. | ", 0), 0u) << said[1];
        EXPECT_NE(said[1].find(original), std::string::npos) << said[1];
      }
      if (c.zeroed) {
        EXPECT_EQ(said.size(), 3u) << all;
        if (said.size() == 3) {
          EXPECT_EQ(said[2], "1: " + services.table[Code("VxKr")] + " | " + original);
        }
      } else {
        EXPECT_EQ(said.size(), 2u) << all;
      }
      EXPECT_EQ(ReadFileBytes(source + "/a.txt"), c.zeroed ? Bytes(text.size(), 0) : text);
      EXPECT_TRUE(ZcPrivateNames(source).empty()) << testing::PrintToString(ZcPrivateNames(source));
      EXPECT_FALSE(fs::exists(source + "/a.txt.found"));
      EXPECT_EQ(Decrypted(encrypted), text);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
    fs::remove_all(File("source"));
  }
}

}  // namespace vaultrix_on_fuse_test

namespace vaultrix_on_fuse_test {

// Another program that changes the encrypted file at `encrypted` just
// after "Delete original" moved the original off its name `original` (by
// a rename, or by a link whose old name the deletion removes next): the
// deletion, claimed, must give the original back.
class EncryptedChangedAtTheMove : public ZhForwardingCalls {
 public:
  EncryptedChangedAtTheMove(std::string original, std::string encrypted)
      : m_Original(std::move(original)), m_Encrypted(std::move(encrypted)) {}
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    return Moved(ZhForwardingCalls::RenameExclusive(folder, from, to), from, to);
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    return Moved(ZhForwardingCalls::Link(folder, from, to), from, to);
  }
  bool Done() const { return m_Done; }

 private:
  int Moved(int moved, const std::string& from, const std::string& to) {
    if (moved == 0 && !m_Done && from == m_Original && to.rfind(zk_write::kTemporaryPrefix, 0) == 0) {
      ZcWriteTestFile(m_Encrypted, "another program's bytes");
      m_Done = true;
    }
    return moved;
  }
  const std::string m_Original;
  const std::string m_Encrypted;
  bool m_Done = false;
};

// "Delete original" claimed (the original at its private name) and then
// kept, for the encrypted file changed just after the move, in a FUSE
// folder that answers every read at a private name with an error: what
// the private name holds cannot be read, which tells nothing of it, and
// the original the deletion moved there goes back to its name whole, said
// kept for the encrypted file's change; nothing there is said to be, or
// set aside as, another program's file. (A private name that could not be
// read back was taken for another program's file: the original was set
// aside as "a.txt.found".)
TEST_F(VaultrixOnFuseTest, AClaimedOriginalWhosePrivateNameCannotBeReadGoesBackWhole) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  const FuseFolder through{"reads failing at private names",
                           {ZhNumberedByNodeProgram(), "-f", "--reads-fail-of=.zk-write-*"}};
  const Bytes text = Pattern(300001);
  const bool ran = InAFuseFolder(through, [&](const std::string& source, const std::string& mount) {
    const std::string original = mount + "/a.txt", encrypted = File("a.zcx");
    Prepare(original, text, encrypted);
    GetSystemUiDouble().ScriptAnswer(IDYES);
    {
      const EncryptedChangedAtTheMove other("a.txt", encrypted);
      static_cast<void>(Tool().EncryptFile());
      EXPECT_TRUE(other.Done()) << "the original was never moved to a private name";
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "4: Encryption complete - file saved | " + encrypted,
                              "1: The original file was kept, because the encrypted file changed after it was "
                              "written. Encrypt the original again. | " + encrypted}));
    EXPECT_EQ(ReadFileBytes(source + "/a.txt"), text);
    EXPECT_FALSE(fs::exists(source + "/a.txt.found"));
    EXPECT_TRUE(ZcPrivateNames(source).empty()) << testing::PrintToString(ZcPrivateNames(source));
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

}  // namespace vaultrix_on_fuse_test
