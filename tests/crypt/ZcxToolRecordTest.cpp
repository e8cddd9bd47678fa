// The command-line tool's hidden names: where OUT's file system has no
// unnamed files (a FAT stick), OUT is written at a hidden ".zk-write-..."
// name first, which a run killed before OUT has its name leaves with the
// plaintext it wrote. The tool records that name as the program does, in
// the record of write folders in the settings folder, before the name is
// made, so that the next write into the folder or the program's next
// start clears it; where it cannot record it, it writes no plaintext
// there.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/NameLock.h"
#include "platform/kernel/SettingsFolder.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/FuseMounts.h"
#include "tests/crypt/ZcxToolRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserDatabase.h"
#include "tests/support/WriteGate.h"

namespace fs = std::filesystem;

namespace {

// The hidden names in `folder`.
std::vector<std::string> HiddenNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ZcFolderNames(folder)) {
    if (name.rfind(".zk-write-", 0) == 0) names.push_back(name);
  }
  return names;
}

// The program's start, as far as its sweep goes: the record of write
// folders in its settings folder, swept.
void TheProgramStarts() {
  ASSERT_EQ(ZkUseSettingsFolder().made, ZkOwnFolder::kOwn);
  EXPECT_TRUE(ZkSweepRecordedWriteFolders().empty());
  ZkKeepWriteFolderRecord(std::string());
  ZkKeepNameLocks(std::string());
}

// A decryption killed once OUT is written and flushed, at the call that names
// it, on a file system without unnamed files, leaves the whole plaintext at a
// hidden name; the tool's next write into the folder clears it, and so does
// the program's next start. (Unrecorded, the plaintext would stay there for
// good.)
TEST_F(ZcxToolTest, AKilledDecryptionsHiddenPlaintextIsClearedByTheNextRunOrStart) {
  const Bytes plaintext = Pattern(64 * 1024);
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  for (const bool nextRun : {true, false}) {
    SCOPED_TRACE(nextRun ? "the tool's next run" : "the program's start");
    {
      ZcWriteGate naming(0, ZcGated::Calls(__NR_renameat2, static_cast<long long>(plaintext.size())));
      StartAs as;
      as.writeGate = &naming;
      as.noUnnamedFiles = true;
      const ToolRun run = Start({"decrypt", "--password", kToolPassword, File("a.zcx"), File("out")}, as);
      ASSERT_TRUE(naming.AwaitHeld()) << ZcReadTestFile(run.standardError);
      ::kill(run.pid, SIGKILL);
      EndOf(run);
      fs::remove(run.standardError);
    }
    const std::vector<std::string> left = HiddenNames(m_Folder.Path());
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(ReadFile(File(left[0])), plaintext) << "not the killed run's whole plaintext";

    if (nextRun) {
      StartAs as;
      as.noUnnamedFiles = true;
      const ToolRun run = Start({"decrypt", "--password", kToolPassword, File("a.zcx"), File("again")}, as);
      ASSERT_TRUE(WIFEXITED(EndOf(run)));
      EXPECT_EQ(ZcReadTestFile(run.standardError), "");
      fs::remove(run.standardError);
      EXPECT_EQ(ReadFile(File("again")), plaintext);
      fs::remove(File("again"));
    } else {
      TheProgramStarts();
    }
    ExpectFolderHolds({"plain", "a.zcx"});
  }
}

// Another program that renames a file of its own over the hidden name of a
// decryption's OUT as the call that names OUT waits (held there, as a slow
// share holds it), just after the look that found the plaintext still at
// the hidden name: the call gives OUT's name to that file, which the tool
// sees as it ends. It exits 4 and says why; OUT stays free, the other
// file goes back to the hidden name, which the record keeps for the next
// start to set aside. (Taking the plaintext's file, which has no name
// left, for one named and replaced since by a later save, it exited 0
// with the other program's bytes at OUT and the plaintext nowhere.)
TEST_F(ZcxToolTest, ADecryptionWhoseHiddenNameAnotherFileTakesAsItIsNamedFails) {
  const Bytes plaintext = Pattern(64 * 1024);
  WriteFile(File("plain"), plaintext);
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const std::string theirs = "another program's file";
  ZcWriteGate naming(0, ZcGated::Calls(__NR_renameat2, static_cast<long long>(plaintext.size())));
  StartAs as;
  as.writeGate = &naming;
  as.noUnnamedFiles = true;
  const ToolRun run = Start({"decrypt", "--password", kToolPassword, File("a.zcx"), File("out")}, as);
  ASSERT_TRUE(naming.AwaitHeld()) << ZcReadTestFile(run.standardError);
  const std::vector<std::string> hidden = HiddenNames(m_Folder.Path());
  ASSERT_EQ(hidden.size(), 1u);
  ZcWriteTestFile(File("theirs"), theirs);
  ASSERT_EQ(::rename(File("theirs").c_str(), File(hidden[0]).c_str()), 0);
  naming.Open();
  const int status = EndOf(run);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_NE(ZcReadTestFile(run.standardError).find("write error: " + File("out") + ": Another program put a file"),
            std::string::npos)
      << ZcReadTestFile(run.standardError);
  fs::remove(run.standardError);
  EXPECT_FALSE(fs::exists(File("out"))) << "OUT holds the other program's file";
  EXPECT_EQ(HiddenNames(m_Folder.Path()), hidden);
  EXPECT_EQ(ZcReadTestFile(File(hidden[0])), theirs);
  TheProgramStarts();
  std::vector<std::string> left;
  for (const std::string& name : ZcFolderNames(m_Folder.Path())) {
    if (name != "plain" && name != "a.zcx") left.push_back(name);
  }
  ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
  EXPECT_EQ(left[0], "out.found");
  EXPECT_EQ(ZcReadTestFile(File(left[0])), theirs);
}

// zcx-tool decrypt into a FUSE folder whose server opens the files it
// creates write-only (as the FUSE Python binding's own example does):
// the check that OUT holds the file written reads it through a descriptor
// of its own, opened for reading, and every size is saved whole. (Read
// through the writer's descriptor, the read came back short past the
// kernel's page, and each decryption but of a whole number of pages
// exited 4, "Another program put a file of its own in the place of the
// file being written".)
TEST_F(ZcxToolTest, ADecryptionIntoAFuseFolderThatCreatesFilesWriteOnlyIsSaved) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string source = File("source"), mount = File("fuse");
  fs::create_directory(source);
  fs::create_directory(mount);
  const std::vector<size_t> sizes = {100, 70000, 2 * 1024 * 1024 + 5};
  for (const size_t size : sizes) {
    const std::string plain = File("plain-" + std::to_string(size));
    WriteFile(plain, Pattern(size));
    ASSERT_EQ(Encrypt(plain, plain + ".zcx").exitCode, 0);
  }
  const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount mounted({ZhNumberedByNodeProgram(), "-f", "--created-write-only", source, mount}, mount);
    if (!mounted.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted";
      return false;
    }
    for (const size_t size : sizes) {
      SCOPED_TRACE(size);
      const std::string out = "out-" + std::to_string(size);
      const ZkProcessResult run = Decrypt(File("plain-" + std::to_string(size) + ".zcx"), mount + "/" + out);
      EXPECT_EQ(run.exitCode, 0) << run.standardError;
      EXPECT_EQ(ReadFile(source + "/" + out), Pattern(size));
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  EXPECT_TRUE(HiddenNames(source).empty()) << testing::PrintToString(HiddenNames(source));
}

// Where no record can be kept (no settings folder, one that cannot be made,
// one other users may write in), a decryption onto a file system without
// unnamed files makes no hidden name: it is refused before it writes a byte,
// exit code 4, and says why. Where the file system has unnamed files it needs
// none, and goes on; so does an encryption, whose name holds nothing
// decrypted. (At a hidden name no record holds, the plaintext would stay for
// good: no sweep would take it.)
TEST_F(ZcxToolTest, ADecryptionThatCannotRecordItsHiddenNameIsRefused) {
  WriteFile(File("plain"), Pattern(5000));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const ZcTempFolder home;
  const std::string config = home.File("config");
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    std::string why;
  };
  const Case cases[] = {
      {"no settings folder", {"HOME=" + home.File("gone"), "XDG_CONFIG_HOME="},
       "there is no settings folder: XDG_CONFIG_HOME names no usable folder, and HOME names no folder: " +
           home.File("gone") + " (a missing home is not made)"},
      {"one that cannot be made", {"HOME=" + home.Path(), "XDG_CONFIG_HOME="},
       "the settings folder " + home.File(".config/Pellory") + " could not be made: A name of the path is not a folder"},
      {"one other users may write in", {"XDG_CONFIG_HOME=" + config},
       "the settings folder " + config + "/Pellory is not used: other users may write in it"},
  };
  ZcWriteTestFile(home.File(".config"), "a file where the folder belongs");
  ASSERT_TRUE(fs::create_directories(config + "/Pellory"));
  fs::permissions(config + "/Pellory", fs::perms::all);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* command : {"decrypt", "decrypt with unnamed files", "encrypt"}) {
      SCOPED_TRACE(command);
      const bool decrypt = std::string(command) != "encrypt";
      StartAs as;
      as.noUnnamedFiles = std::string(command) != "decrypt with unnamed files";
      as.environment = c.environment;
      const ToolRun run = Start({decrypt ? "decrypt" : "encrypt", "--password", kToolPassword,
                                 File(decrypt ? "a.zcx" : "plain"), File("out")},
                                as);
      const int status = EndOf(run);
      ASSERT_TRUE(WIFEXITED(status));
      const bool refused = std::string(command) == "decrypt";
      EXPECT_EQ(WEXITSTATUS(status), refused ? 4 : 0);
      EXPECT_EQ(ZcReadTestFile(run.standardError),
                refused ? "write error: " + File("out") +
                              ": The folder could not be recorded in the settings, for the next start to clear what an "
                              "interrupted write leaves there: " + c.why + "\n"
                        : "");
      fs::remove(run.standardError);
      fs::remove(File("out"));
      ExpectFolderHolds({"plain", "a.zcx"});
    }
  }
}

// Decryptions onto a FUSE folder (which has no unnamed files and tells no
// identity of its volume: the tool marks the folder for its record) whose
// record the settings disk refuses, full: each is refused, exit code 4,
// saying so, and leaves nothing in the folder, neither its hidden name nor
// the mark it made for the record. (Kept, each refused run left one mark
// more in the folder, for good.)
TEST_F(ZcxToolTest, ADecryptionRefusedForAFullSettingsDiskLeavesNoMarkInItsFolder) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  WriteFile(File("plain"), Pattern(5000));
  ASSERT_EQ(Encrypt(File("plain"), File("a.zcx")).exitCode, 0);
  const ZcTempFolder place;
  const std::string source = place.File("source"), folder = place.File("fuse"), config = place.File("config");
  for (const std::string& made : {source, folder, config}) ASSERT_TRUE(fs::create_directory(made));
  const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount mount({"bindfs", "-f", source, folder}, folder);
    if (!mount.Mount() || ::mount("zc-settings", config.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      ADD_FAILURE() << "the folder or the settings disk could not be mounted";
      return false;
    }
    EXPECT_TRUE(fs::create_directory(config + "/Pellory"));
    fs::permissions(config + "/Pellory", fs::perms::owner_all);
    // The settings disk filled to its last block.
    const int filler = ::open((config + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string block(4096, 'f');
    while (filler >= 0 && ::write(filler, block.data(), block.size()) > 0) {
    }
    if (filler >= 0) ::close(filler);
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      StartAs as;
      as.environment = {"XDG_CONFIG_HOME=" + config};
      const ToolRun tool = Start({"decrypt", "--password", kToolPassword, File("a.zcx"), folder + "/out"}, as);
      const int status = EndOf(tool);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
      EXPECT_NE(ZcReadTestFile(tool.standardError).find("the disk that holds the settings is full"), std::string::npos)
          << ZcReadTestFile(tool.standardError);
      fs::remove(tool.standardError);
      EXPECT_TRUE(ZcFolderNames(source).empty()) << testing::PrintToString(ZcFolderNames(source));
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The settings folder a desktop makes keeps the tool's record: in a home
// of 0770 and a "~/.config" of 0775, each of the user's private group (as
// Debian and Ubuntu give each user one, with a shell's umask of 002), a
// decryption onto a file system without unnamed files goes on. (Refused,
// exit code 4: "the settings folder ... is not used: other users may write
// in it".)
TEST_F(ZcxToolTest, ADesktopsSettingsFolderKeepsTheRecord) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  // The user's folder, where the user reaches it, and a copy of the tool
  // beside it, which the user may run wherever the build tree is.
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  const std::string tool = place.File("zcx-tool");
  ASSERT_TRUE(fs::copy_file(m_Tool, tool));
  const std::string mine = place.File("mine");
  const auto at = [&](const std::string& name) { return mine + "/" + name; };
  ASSERT_TRUE(fs::create_directory(mine));
  WriteFile(at("plain"), Pattern(5000));
  ASSERT_EQ(Encrypt(at("plain"), at("a.zcx")).exitCode, 0);
  const std::string home = at("home");
  for (const auto& [path, mode] : {std::pair<std::string, mode_t>{mine, 0700}, {at("a.zcx"), 0600},
                                   {home, 0770}, {home + "/.config", 0775}}) {
    if (path == home || path == home + "/.config") {
      ASSERT_TRUE(fs::create_directory(path));
    }
    ASSERT_EQ(::chown(path.c_str(), kMe, kMyGroup), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  m_Tool = tool;
  const std::string ran = ZcRunOverUserDatabase(Desktop(), kMe, kMyGroup, [&] {
    StartAs as;
    as.noUnnamedFiles = true;
    as.environment = {"HOME=" + home, "XDG_CONFIG_HOME="};
    as.standardError = ::open(at("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const ToolRun run = Start({"decrypt", "--password", kToolPassword, at("a.zcx"), at("out")}, as);
    ::close(as.standardError);
    const int status = EndOf(run);
    return "exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + " | " +
           ZcReadTestFile(at("stderr"));
  });
  EXPECT_EQ(ran, "exit 0 | ");
  EXPECT_EQ(ReadFile(at("out")), Pattern(5000));
}

}  // namespace
