// Opening documents with the desktop's default program (ShellExecuteA over
// the display backend; headless records what would open).

#include "platform/win32/Shell32.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// ShellExecuteA's HINSTANCE is really a number: above 32 means success, anything else is an error
// code.
intptr_t Code(HINSTANCE result) { return reinterpret_cast<intptr_t>(result); }

// Gives each test a fresh folder with a document, a subfolder and a named pipe. The headless
// backend is one shared instance, so it is reset before and after; otherwise documents opened by
// one test would show up in the next one's list.
class ShellExecuteTest : public testing::Test {
 protected:
  void SetUp() override {
    ZhHeadlessBackend::Instance().Reset();
    std::ofstream(File("doc.txt")) << "text";
    fs::create_directory(File("folder"));
    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
  }
  void TearDown() override { ZhHeadlessBackend::Instance().Reset(); }
  std::string File(const std::string& name) const { return m_Folder.File(name); }
  const std::vector<std::string>& Opened() const { return ZhHeadlessBackend::Instance().OpenedDocuments(); }

  ZcTempFolder m_Folder;
};

TEST_F(ShellExecuteTest, DocumentsOpenWithTheVerbsOpenAndEdit) {
  // Verbs are matched whatever their case, and no verb at all opens the document too.
  for (const char* verb : {"open", "edit", "Edit", static_cast<const char*>(nullptr)}) {
    EXPECT_GT(Code(ShellExecuteA(nullptr, verb, File("doc.txt").c_str(), nullptr, nullptr, 5)), 32)
        << (verb ? verb : "(no verb)");
  }
  EXPECT_GT(Code(ShellExecuteA(nullptr, "open", File("doc.txt").c_str(), "", nullptr, 5)), 32);
  // Four calls from the loop and one with empty parameters, which count as none: five entries.
  EXPECT_EQ(Opened(), std::vector<std::string>(5, File("doc.txt")));
}

TEST_F(ShellExecuteTest, NothingButAnExistingDocumentIsHandedOn) {
  struct Case {
    const char* verb;
    std::string file;
    const char* parameters;
    intptr_t code;
  };
  // A missing file in an existing folder gives SE_ERR_FNF, while a missing folder on the way gives
  // SE_ERR_PNF. What exists but is no regular file gives SE_ERR_NOASSOC.
  const Case cases[] = {
      {"print", File("doc.txt"), nullptr, SE_ERR_NOASSOC},
      {"open", File("doc.txt"), "--help", SE_ERR_NOASSOC},  // no programs with parameters
      {"open", File("folder"), nullptr, SE_ERR_NOASSOC},
      {"open", File("pipe"), nullptr, SE_ERR_NOASSOC},
      {"open", "/dev/null", nullptr, SE_ERR_NOASSOC},
      {"open", File("missing.txt"), nullptr, SE_ERR_FNF},
      {"open", File("missing/doc.txt"), nullptr, SE_ERR_PNF},
      {"open", "", nullptr, SE_ERR_FNF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Code(ShellExecuteA(nullptr, c.verb, c.file.c_str(), c.parameters, nullptr, 5)), c.code) << c.file;
  }
  EXPECT_EQ(Code(ShellExecuteA(nullptr, "open", nullptr, nullptr, nullptr, 5)), SE_ERR_FNF);
  // An error code alone would not show that nothing was opened; the empty record does.
  EXPECT_TRUE(Opened().empty());
}

TEST_F(ShellExecuteTest, ARelativePathIsHandedOnAbsolute) {
  std::ofstream(File("-n.txt")) << "a name like an option";
  const fs::path before = fs::current_path();
  fs::current_path(m_Folder.Path());
  // Read back from the system rather than taken from m_Folder, since the path may differ where the
  // temporary folder is reached through a symbolic link.
  const std::string here = fs::current_path().string();
  // The results are kept and checked later, so the working folder, which the whole process shares,
  // is restored first.
  const intptr_t first = Code(ShellExecuteA(nullptr, "open", "doc.txt", nullptr, nullptr, 5));
  const intptr_t second = Code(ShellExecuteA(nullptr, "open", "-n.txt", nullptr, nullptr, 5));
  fs::current_path(before);
  EXPECT_GT(first, 32);
  EXPECT_GT(second, 32);
  // Made absolute, "-n.txt" starts with a slash, so a program given it cannot take it for an
  // option.
  EXPECT_EQ(Opened(), (std::vector<std::string>{here + "/doc.txt", here + "/-n.txt"}));
}

}  // namespace
