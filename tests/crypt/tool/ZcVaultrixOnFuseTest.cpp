// The tool's file commands on FUSE folders, whose attributes the kernel
// caches for a while and whose numbers the file system may make up: what
// the commands check of a file there is what the file system keeps, asked
// afresh, and its content where it caches. Root only (FuseMounts.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/FuseMounts.h"
#include "tests/crypt/tool/DeleteOriginalTestSupport.h"
#include "tests/support/PrivateNames.h"

namespace fs = std::filesystem;

namespace vaultrix_on_fuse_test {

// The FUSE folders the tests mount a folder through: bindfs, which gives
// each file the number of the folder's own file system; mergerfs numbering
// each file by its path (as sshfs numbers each name); and a pass-through
// of libfuse's path interface that numbers the node it keeps for each
// name. The folder mergerfs serves is on a small file system of its own,
// as a checkout may be.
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
          {"numbered by node", {ZhNumberedByNodeProgram(), "-f"}}};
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
// disk: the encrypted file, looked at just before the original goes and
// again once it has, is judged by what the file system says of it asked
// afresh, through its name both times. (The encrypted file's identity was
// read through its descriptor as it was named, and compared with what the
// kernel had cached for its name: on bindfs two links and an older status
// change against one and a newer, so that every deletion there was refused,
// "The original file was kept, because the encrypted file changed after it
// was written"; where the file system numbers each name, its number too.)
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

}  // namespace vaultrix_on_fuse_test
