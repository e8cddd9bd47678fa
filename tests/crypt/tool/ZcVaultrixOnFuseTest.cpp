// The tool's file commands on FUSE folders, whose attributes the kernel
// caches for a while and whose numbers the file system may make up: what
// the commands check of a file there is what the file system keeps, asked
// afresh, and its content where it caches. Root only (FuseMounts.h).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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
