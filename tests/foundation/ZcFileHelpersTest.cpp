#include "foundation/ZcFileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/FileApi.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ZcFileHelpers, ExistenceAndReadability) {
  ZcTempFolder folder;
  const std::string file = folder.File("a.txt");
  WriteBytes(file, "a");
  struct Case {
    std::string path;
    bool exists;
    bool readable;
  };
  const Case cases[] = {
      {file, true, true},
      {folder.Path(), true, false},  // a folder exists but cannot be read as a file
      {folder.File("missing.txt"), false, false},
      {"", false, false},
      {"/dev/null", true, false},  // a device opens, but is no file to read
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileExists(ZcString(c.path)), c.exists) << c.path;
    EXPECT_EQ(FileIsReadable(ZcString(c.path)), c.readable) << c.path;
  }
  // A NUL byte would cut the path short to an existing file: refused.
  const ZcString cut(std::string(file) + std::string(1, '\0') + ".zcx");
  EXPECT_FALSE(FileExists(cut));
  EXPECT_FALSE(FileIsReadable(cut));
}

TEST(ZcFileHelpers, ClearReadOnlyKeepsTheOtherAttributes) {
  ZcTempFolder folder;
  const std::string hidden = folder.File(".secret");
  WriteBytes(hidden, "x");
  ASSERT_TRUE(SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

  ClearReadOnly(ZcString(hidden));
  EXPECT_EQ(GetFileAttributesA(hidden.c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(DeleteFileA(hidden.c_str())) << "writable again";

  // A file that is not read-only keeps its permissions exactly.
  const std::string plain = folder.File("plain.txt");
  WriteBytes(plain, "x");
  fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ClearReadOnly(ZcString(plain));
  EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ClearReadOnly(ZcString(folder.File("missing.txt")));  // left alone
  EXPECT_FALSE(fs::exists(folder.File("missing.txt")));
}

}  // namespace
