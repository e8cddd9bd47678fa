// A folder the program keeps its own files in is used only where it is the
// user's alone and nothing on the way to it is another's to change
// (OwnFolder.h), as ssh and gpg judge theirs.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/kernel/OwnFolder.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinErrors.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Another user: the password database's "nobody".
constexpr uid_t kNobody = 65534;

// A folder at `path` with `mode`, owned by `owner` (the user where 0).
void MakeFolder(const std::string& path, mode_t mode, uid_t owner = 0) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  if (owner != 0) {
    ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
  }
}

void MakeLink(const std::string& path, const std::string& target, uid_t owner = 0) {
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
  if (owner != 0) {
    ASSERT_EQ(::lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
  }
}

// Every way a folder, or a name on the way to it, is another's to change,
// and the ways that are not: the folder of another user, one that others
// (or its group) may write, one in a folder that another owns or others
// may write, not sticky, one reached through a link that another may
// replace; beside them one in a sticky folder that all may write (/tmp's
// way), one through a link of the user's, one whose path goes back up.
// A folder refused is not made, and what is there is left as it was.
TEST(OwnFolderTest, AFolderAnotherUserCouldChangeIsRefusedNamingWhy) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes folders of another user's";
  struct Case {
    const char* name;
    std::function<void(const std::string& in)> make;  // what stands in the test's folder
    std::string folder;                               // the folder asked for, in it
    ZkOwnFolder outcome;
    std::string why;  // "@" stands for the test's folder
  };
  const Case cases[] = {
      {"missing, in the user's own", [](const std::string&) {}, "a/b", ZkOwnFolder::kOwn, ""},
      {"the user's own", [](const std::string& in) { MakeFolder(in + "/mine", 0700); }, "mine", ZkOwnFolder::kOwn,
       ""},
      {"another user's, all may write (hers, first)",
       [](const std::string& in) { MakeFolder(in + "/hers", 0777, kNobody); }, "hers", ZkOwnFolder::kNotOwn,
       "it belongs to another user (nobody)"},
      {"another user's, hers alone", [](const std::string& in) { MakeFolder(in + "/hers", 0700, kNobody); },
       "hers", ZkOwnFolder::kNotOwn, "it belongs to another user (nobody)"},
      {"the user's, all may write", [](const std::string& in) { MakeFolder(in + "/mine", 0777); }, "mine",
       ZkOwnFolder::kNotOwn, "other users may write in it"},
      {"the user's, its group may write", [](const std::string& in) { MakeFolder(in + "/mine", 0770); }, "mine",
       ZkOwnFolder::kNotOwn, "other users may write in it"},
      {"the user's, in a folder all may write",
       [](const std::string& in) {
         MakeFolder(in + "/open", 0777);
         MakeFolder(in + "/open/mine", 0700);
       },
       "open/mine", ZkOwnFolder::kNotOwn, "another user may replace @/open/mine: other users may write in @/open"},
      {"missing, in a folder all may write", [](const std::string& in) { MakeFolder(in + "/open", 0777); },
       "open/mine", ZkOwnFolder::kNotOwn, "another user may replace @/open/mine: other users may write in @/open"},
      {"the user's, in another user's folder",
       [](const std::string& in) {
         MakeFolder(in + "/hers", 0755);
         MakeFolder(in + "/hers/mine", 0700);
         ASSERT_EQ(::chown((in + "/hers").c_str(), kNobody, static_cast<gid_t>(-1)), 0);
       },
       "hers/mine", ZkOwnFolder::kNotOwn,
       "another user may replace @/hers/mine: @/hers belongs to another user (nobody)"},
      {"the user's, in a sticky folder all may write",
       [](const std::string& in) {
         MakeFolder(in + "/tmp", 01777);
         MakeFolder(in + "/tmp/mine", 0700);
       },
       "tmp/mine", ZkOwnFolder::kOwn, ""},
      {"another user's, in a sticky folder all may write",
       [](const std::string& in) {
         MakeFolder(in + "/tmp", 01777);
         MakeFolder(in + "/tmp/hers", 0777, kNobody);
       },
       "tmp/hers", ZkOwnFolder::kNotOwn, "it belongs to another user (nobody)"},
      {"through the user's link to the user's folder",
       [](const std::string& in) {
         MakeFolder(in + "/real", 0700);
         MakeLink(in + "/link", "real");
       },
       "link", ZkOwnFolder::kOwn, ""},
      {"through a link in a folder all may write",
       [](const std::string& in) {
         MakeFolder(in + "/real", 0700);
         MakeFolder(in + "/open", 0777);
         MakeLink(in + "/open/link", in + "/real");
       },
       "open/link", ZkOwnFolder::kNotOwn, "another user may replace @/open/link: other users may write in @/open"},
      {"through another user's link in a sticky folder",
       [](const std::string& in) {
         MakeFolder(in + "/real", 0700);
         MakeFolder(in + "/tmp", 01777);
         MakeLink(in + "/tmp/link", in + "/real", kNobody);
       },
       "tmp/link/sub", ZkOwnFolder::kNotOwn,
       "another user may replace @/tmp/link: other users may write in @/tmp"},
      {"through a link to a folder in one all may write",
       [](const std::string& in) {
         MakeFolder(in + "/open", 0777);
         MakeFolder(in + "/open/real", 0700);
         MakeLink(in + "/link", "open/real");
       },
       "link", ZkOwnFolder::kNotOwn, "another user may replace @/open/real: other users may write in @/open"},
      {"through a link to another user's folder",
       [](const std::string& in) {
         MakeFolder(in + "/hers", 0700, kNobody);
         MakeLink(in + "/link", in + "/hers/.");
       },
       "link", ZkOwnFolder::kNotOwn, "it belongs to another user (nobody)"},
      {"up and back again",
       [](const std::string& in) {
         MakeFolder(in + "/open", 0777);
         MakeFolder(in + "/real", 0700);
       },
       "real/../open/../real", ZkOwnFolder::kOwn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcTempFolder place;
    ASSERT_NO_FATAL_FAILURE(c.make(place.Path()));
    const std::string folder = place.Path() + "/" + c.folder;
    const bool there = fs::exists(folder);
    std::string why = "unchanged";
    EXPECT_EQ(ZkMakeOwnFolder(folder, 0700, why), c.outcome);
    std::string expected = c.why;
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, place.Path());
    EXPECT_EQ(why, expected);
    // Only a folder that is the user's own is made.
    EXPECT_EQ(fs::is_directory(folder), there || c.outcome == ZkOwnFolder::kOwn);
    if (c.outcome == ZkOwnFolder::kOwn && !there) {
      EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    }
  }
}

// A folder that cannot be made, or a path that leads through a file, is no
// folder: the last error says why, as ZkCreateFolders's does.
TEST(OwnFolderTest, AFolderThatCannotBeMadeSaysWhy) {
  ZcTempFolder place;
  ZcWriteTestFile(place.File("file"), "x");
  std::string why;
  EXPECT_EQ(ZkMakeOwnFolder(place.File("file/sub"), 0700, why), ZkOwnFolder::kNotMade);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_A_FOLDER));
  EXPECT_EQ(ZkMakeOwnFolder("relative/folder", 0700, why), ZkOwnFolder::kNotMade);
  EXPECT_TRUE(why.empty());
  EXPECT_FALSE(fs::exists("relative"));
}

}  // namespace
