// Object files end to end: the layout resource read through a memory stream
// over the resource bytes, a preference store saved to a file and loaded
// back, and the failures that must leave an existing file alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcMemoryStream.h"
#include "foundation/ZcShellServices.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/FuseMounts.h"
#include "platform/win32/Kernel32.h"
#include "tests/foundation/StandInObjects.h"
#include "tests/support/TestSupport.h"

const ZkResourceTable& ZcFoundationTestResources();

namespace {

namespace fs = std::filesystem;

const StandInNode& Child(const StandInNode& node, const std::string& list, size_t index) {
  return *node.lists.at(list).at(index);
}

TEST(ZcObjectFilesTest, TheLayoutResourceBuildsItsTreeThroughAMemoryStream) {
  RegisterStandInClasses();
  ZcShellCapture shell;
  const ZkResourceTable* previous = ZkInstallResourceTable(&ZcFoundationTestResources());
  HRSRC resource = FindResourceA(nullptr, "UI\\LAYOUT.ZST", "DATARESOURCE");
  ASSERT_NE(resource, nullptr);
  void* bytes = LockResource(LoadResource(nullptr, resource));
  const uint32_t size = SizeofResource(nullptr, resource);

  // The stream borrows the resource's bytes; nothing is copied.
  ZcPtr<ZcMemoryStream> stream = ZcMake<ZcMemoryStream>(bytes, size, false);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> result;
  EXPECT_TRUE(codec.Read(*stream, result, NoStreamingInfo, nullptr));
  ZkInstallResourceTable(previous);

  auto* main = dynamic_cast<StandInMainWindow*>(result.Get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Field("Title"), "Pellory Safe");
  EXPECT_EQ(main->Field("Size"), "800,600");
  ASSERT_EQ(main->lists.size(), 3u);
  ASSERT_EQ(main->lists.at("ChildWindows").size(), 2u);
  EXPECT_EQ(Child(*main, "ChildWindows", 0).GetClassName().Std(), "StandInWindow");
  EXPECT_EQ(Child(*main, "ChildWindows", 0).Field("Event"), "UTec");
  EXPECT_EQ(Child(*main, "ChildWindows", 1).Field("PopupHelp"), "The file to encrypt (or decrypt)");
  ASSERT_EQ(main->lists.at("Messages").size(), 2u);
  EXPECT_EQ(Child(*main, "Messages", 0).Field("Text"), "Encryption complete - file saved");
  EXPECT_EQ(Child(*main, "Messages", 1).Field("ID"), "Ms23");
  ASSERT_EQ(main->lists.at("KeyBindings").size(), 1u);
  EXPECT_EQ(Child(*main, "KeyBindings", 0).Field("Event"), "PGcl");
  EXPECT_FLOAT_EQ(stream->GetVersion(), 1.0f);
  EXPECT_TRUE(shell.Shown().empty());  // nothing after END was read
}

// A preference store: named values of several kinds, one with every
// character the text form must escape.
ZcPtr<StandInNode> MakePrefs() {
  ZcPtr<StandInNode> prefs = MakeStandIn<StandInPrefs>({{"Count", "3"}});
  prefs->SetInstanceName(ZcString("Prefs"));
  auto& entries = prefs->lists["Entries"];
  entries.push_back(MakeStandIn<StandInPref>({{"Name", "Win"}, {"Val", ".\\UI\\PellorySafe.zst"}}));
  entries.push_back(MakeStandIn<StandInPref>({{"Name", "AutoBlank"}, {"Val", "Y"}}));
  entries.push_back(MakeStandIn<StandInPref>({{"Name", "FileA"}, {"Val", "/home/u/my \"notes\" (v2) {a}, b; c's.txt"}}));
  entries.push_back(MakeStandIn<StandInPref>({{"Name", "Salt"}, {"Val", "Grüße, 12 €"}}));
  return prefs;
}

class ZcObjectFileSaveTest : public testing::Test {
 protected:
  void SetUp() override { RegisterStandInClasses(); }

  ZcTempFolder m_Folder;
  ZcShellCapture m_Shell;
};

TEST_F(ZcObjectFileSaveTest, APreferenceStoreSavedIsLoadedBackEqual) {
  const std::string path = m_Folder.File("PellorySafePrefs.zst");
  ZcPtr<StandInNode> prefs = MakePrefs();
  EXPECT_FALSE(SaveZstFile(ZcString(path.c_str()), prefs.Get(), false));
  EXPECT_FALSE(StandInNode::lastIndexMode);
  EXPECT_TRUE(m_Shell.Shown().empty());

  const std::string text = ZcReadTestFile(path);
  EXPECT_EQ(text.substr(0, 35), "ZSTT Contents(Prefs) Version(1.0)\r\n");
  EXPECT_EQ(text.substr(text.size() - 5), "\r\nEND");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()), 1);  // no temporary left

  ZcPtr<ZcStreamable> loaded = LoadZstFile(ZcString(path.c_str()));
  auto* node = dynamic_cast<StandInPrefs*>(loaded.Get());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->SameAs(*prefs)) << text;
  EXPECT_EQ(Child(*node, "Entries", 2).Field("Val"), "/home/u/my \"notes\" (v2) {a}, b; c's.txt");

  // Saving again with back-reference numbers hands the mode to the writer.
  EXPECT_FALSE(SaveZstFile(ZcString(path.c_str()), prefs.Get(), true));
  EXPECT_TRUE(StandInNode::lastIndexMode);
}

// Shell services whose program folder is a temporary folder.
class ProgramFolderShell : public ZcDefaultShellServices {
 public:
  explicit ProgramFolderShell(std::string folder) : m_Folder(std::move(folder)) {}
  ZcString ProgramFolder() override { return ZcString(m_Folder.c_str()); }

 private:
  std::string m_Folder;
};

TEST_F(ZcObjectFileSaveTest, PathsBeginningWithADotLieUnderTheProgramFolder) {
  const std::string program = m_Folder.File("program");
  fs::create_directories(program + "/Settings");
  ProgramFolderShell shell(program);
  ZcShellServices* previous = InstallShellServices(&shell);
  ZcPtr<StandInNode> prefs = MakePrefs();

  EXPECT_FALSE(SaveZstFile(ZcString(".\\Settings\\Prefs.zst"), prefs.Get(), false));
  EXPECT_TRUE(fs::exists(program + "/Settings/Prefs.zst"));
  ZcPtr<ZcStreamable> loaded = LoadZstFile(ZcString("./Settings/Prefs.zst"));
  ASSERT_NE(dynamic_cast<StandInPrefs*>(loaded.Get()), nullptr);
  EXPECT_TRUE(static_cast<StandInNode*>(loaded.Get())->SameAs(*prefs));
  // Two dots climb out of the program folder.
  EXPECT_FALSE(SaveZstFile(ZcString("..\\Above.zst"), prefs.Get(), false));
  EXPECT_TRUE(fs::exists(m_Folder.File("Above.zst")));
  InstallShellServices(previous);
}

TEST_F(ZcObjectFileSaveTest, AReadOnlyFileIsReplaced) {
  const std::string path = m_Folder.File("Prefs.zst");
  ZcWriteTestFile(path, "old");
  fs::permissions(path, fs::perms::owner_read);
  EXPECT_FALSE(SaveZstFile(ZcString(path.c_str()), MakePrefs().Get(), false));
  EXPECT_EQ(ZcReadTestFile(path).substr(0, 4), "ZSTT");
}

// True when a file can be created in the folder despite its permissions
// (a process with privileges that ignore them).
bool FolderStillWritable(const std::string& folder) {
  const std::string probe = folder + "/probe";
  const bool created = static_cast<bool>(std::ofstream(probe));
  fs::remove(probe);
  return created;
}

TEST_F(ZcObjectFileSaveTest, ASaveIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
  const std::string folder = m_Folder.File("locked");
  fs::create_directory(folder);
  const std::string path = folder + "/Prefs.zst";
  const std::string old = "ZSTT Contents(Prefs) Version(1.0)\r\nStandInPrefs\r\n{\r\n\tCount(1)\r\n}\r\nEND";
  ZcWriteTestFile(path, old);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  if (FolderStillWritable(folder)) {
    fs::permissions(folder, fs::perms::owner_all);
    GTEST_SKIP() << "folder permissions do not apply to this process";
  }

  const bool failed = SaveZstFile(ZcString(path.c_str()), MakePrefs().Get(), false);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_TRUE(failed);
  EXPECT_EQ(ZcReadTestFile(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].text.Std(), path);
  EXPECT_EQ(m_Shell.Shown()[0].kind, kMessageAlert);
}

// An object whose writing fails part-way, as a full disk would make it.
class FailingPrefs : public StandInPrefs {
 public:
  void Write(ZcStream& stream) override {
    StandInPrefs::Write(stream);
    stream.SetError();
  }
};

TEST_F(ZcObjectFileSaveTest, AFailedWriteKeepsTheOldFileWhole) {
  const std::string path = m_Folder.File("Prefs.zst");
  ZcWriteTestFile(path, "the old preferences");
  ZcPtr<StandInNode> failing = ZcPtr<StandInNode>::Adopt(new FailingPrefs());
  failing->fields = {{"Count", "9"}};

  EXPECT_TRUE(SaveZstFile(ZcString(path.c_str()), failing.Get(), false));
  EXPECT_EQ(ZcReadTestFile(path), "the old preferences");
  EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()), 1);
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "Could not create file. It may be locked.");
  EXPECT_EQ(m_Shell.Shown()[0].text.Std(), path);
}

// The settings' save over the file it replaces in a FUSE folder that
// answers the first read of the file's name after the save's rename with
// an error (a FAT stick failing once just then): the old file is gone with
// the rename, so the new one stays at its name, and the alert says it was
// saved but not confirmed, naming the folder. (The new file was dropped,
// said "Could not create file. Its folder could not be read back.", and
// neither file was left.) Root only (FuseMounts.h).
TEST_F(ZcObjectFileSaveTest, ASaveWhoseNameCannotBeReadBackStaysAndIsSaidUnconfirmed) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string source = m_Folder.File("source"), mount = m_Folder.File("fuse");
  fs::create_directory(source);
  fs::create_directory(mount);
  ZcWriteTestFile(source + "/Prefs.zst", "the old preferences");
  const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount mounted({ZhNumberedByNodeProgram(), "-f", "-o", "direct_io", "--read-fails-after-rename=Prefs.zst:1",
                         source, mount},
                        mount);
    if (!mounted.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted";
      return false;
    }
    EXPECT_TRUE(SaveZstFile(ZcString((mount + "/Prefs.zst").c_str()), MakePrefs().Get(), false));
    EXPECT_EQ(ZcReadTestFile(source + "/Prefs.zst").substr(0, 20), "ZSTT Contents(Prefs)");
    EXPECT_EQ(std::distance(fs::directory_iterator(source), fs::directory_iterator()), 1);
    EXPECT_EQ(m_Shell.Shown().size(), 1u);
    if (!m_Shell.Shown().empty()) {
      EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "Saved, but not confirmed. Its folder could not be read back.");
      const std::string text = m_Shell.Shown()[0].text.StdCopy();
      EXPECT_EQ(text.substr(text.size() - mount.size() - 2), ": " + mount) << text;
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

TEST_F(ZcObjectFileSaveTest, LoadingReportsAnUnknownEncodingAndIgnoresAMissingFile) {
  const std::string path = m_Folder.File("Odd.zst");
  ZcWriteTestFile(path, "ZSTQ Contents(Prefs) Version(1.0)\r\nStandInPrefs { Count(1) }\r\nEND");
  EXPECT_EQ(LoadZstFile(ZcString(path.c_str())), nullptr);
  ASSERT_EQ(m_Shell.Shown().size(), 1u);
  EXPECT_EQ(m_Shell.Shown()[0].title.Std(), "ZST File has unknown encoding");
  EXPECT_EQ(m_Shell.Shown()[0].text.Std(), path);

  EXPECT_EQ(LoadZstFile(ZcString(m_Folder.File("Missing.zst").c_str())), nullptr);
  ZcWriteTestFile(m_Folder.File("Short.zst"), "ZS");
  EXPECT_EQ(LoadZstFile(ZcString(m_Folder.File("Short.zst").c_str())), nullptr);
  EXPECT_EQ(m_Shell.Shown().size(), 1u);  // neither says anything
}

}  // namespace
