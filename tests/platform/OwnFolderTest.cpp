// A folder the program keeps its own files in is used only where it is the
// user's alone and nothing on the way to it is another's to change
// (OwnFolder.h), as ssh and gpg judge theirs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/DatabaseLooks.h"
#include "platform/kernel/GroupUsers.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/OwnFolder.h"
#include "platform/kernel/SettingsFolder.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/Waits.h"
#include "platform/win32/Kernel32.h"
#include "platform/win32/WinErrors.h"
#include "tests/support/AccessListBytes.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SlowUserDatabase.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserDatabase.h"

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
// may write (its group: AFolderIsJudgedByWhoMayWriteInIt), one in a folder
// that another owns or others may write, not sticky, one reached through a
// link that another may replace; beside them one in a sticky folder that
// all may write (/tmp's way), one through a link of the user's, one whose
// path goes back up.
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

using namespace zc_acl;

// A folder at `path` of `owner` and `group`, with `mode`, and the access
// list `list` where one is given (which sets the group's bits to its mask).
void MakeFolderOf(const std::string& path, mode_t mode, uid_t owner, gid_t group, const std::string& list = {}) {
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << path;
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  if (!list.empty()) {
    ASSERT_EQ(::setxattr(path.c_str(), kAccessListName, list.data(), list.size(), 0), 0) << path;
  }
}

// An access list beyond the bits: the owner's rwx, `entries` (named users
// and groups), the owning group's `group`, the mask `mask`, no others.
std::string ListOf(std::initializer_list<AclEntry> entries, uint16_t group, uint16_t mask) {
  std::vector<AclEntry> all = {{kAclOwner, 7, kAclNoId}};
  for (const AclEntry& entry : entries) {
    if (entry.tag == kAclUser) all.push_back(entry);
  }
  all.push_back({kAclGroup, group, kAclNoId});
  for (const AclEntry& entry : entries) {
    if (entry.tag == kAclNamedGroup) all.push_back(entry);
  }
  all.push_back({kAclMask, mask, kAclNoId});
  all.push_back({kAclOther, 0, kAclNoId});
  return AccessList(all);
}

const char* OutcomeName(ZkOwnFolder outcome) {
  switch (outcome) {
    case ZkOwnFolder::kOwn: return "own";
    case ZkOwnFolder::kNotOwn: return "not own";
    case ZkOwnFolder::kNotSaid: return "not said";
    case ZkOwnFolder::kNotMade: break;
  }
  return "not made";
}

// What ZkMakeOwnFolder answers for `folder`, as a line: the outcome, why,
// and whether a folder is there after it.
std::string Judged(const std::string& folder) {
  std::string why = "unchanged";
  const ZkOwnFolder outcome = ZkMakeOwnFolder(folder, 0700, why);
  return std::string(OutcomeName(outcome)) + " | " + why + " | " + (fs::is_directory(folder) ? "there" : "missing");
}

// A folder is judged by who may write in it, as Debian's ssh judges: its
// group may write where it is the user's private group (as Debian and Ubuntu
// give each user one, which a desktop's umask of 002 lets write in every
// folder she makes: "~/.config" drwxrwxr-x me:me, a home of 0770), by its
// entry and hers: it bears her name, has no member but her, and is her
// primary group (and no other user's:
// HerPrimaryGroupIsHersOnlyWhereNoOtherUserHasIt). Not where another user is
// a member of it (root too, and one the database has no entry for), nor a
// group she is in that is not her private one (another user may have it as
// primary), nor one she is not in (a setgid program's), nor one of no name.
// An access list by its entries and its mask: a named user or group that may
// write, where the mask lets it, as the bits are judged
// (AnAccessListIsJudgedByItsEntriesAndItsMask). The same for every folder on
// the way, the user's or root's. (Judged by the bits alone, every one of them
// that its group or a list lets write would be refused: "other users may
// write in it".)
TEST(OwnFolderTest, AFolderIsJudgedByWhoMayWriteInIt) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  struct Case {
    const char* name;
    std::function<void(const std::string& in)> make;  // what stands in the test's folder, made by root
    std::string folder;                               // the folder asked for, in it
    std::string judged;                               // Judged's line; "@" stands for the test's folder
  };
  const auto theirs = [](const std::string& who) { return "the group " + who + " may write in it"; };
  const Case cases[] = {
      {"a desktop's, 0775, her private group",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0775, kMe, kMyGroup); }, "f", "own |  | there"},
      {"in a home of 0770, her private group",
       [](const std::string& in) {
         MakeFolderOf(in + "/home", 0770, kMe, kMyGroup);
         MakeFolderOf(in + "/home/f", 0700, kMe, kMyGroup);
       },
       "home/f", "own |  | there"},
      {"made, in a home of 0770, her private group",
       [](const std::string& in) { MakeFolderOf(in + "/home", 0770, kMe, kMyGroup); }, "home/a/b", "own |  | there"},
      {"a group whose members are root and her",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kMine); }, "f",
       "not own | " + theirs("mine, which another user (root) is in,") + " | there"},
      {"a group she alone is a member of, not her private one",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kSolo); }, "f",
       "not own | " + theirs("solo, which is not your private group,") + " | there"},
      {"a group of her name that is not her primary group",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kNamesake); }, "f",
       "not own | " + theirs("me, which is not your private group,") + " | there"},
      {"a group another user is a member of",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kStaff); }, "f",
       "not own | " + theirs("staff, which another user (alice) is in,") + " | there"},
      {"another user's primary group", [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kTeam); }, "f",
       "not own | " + theirs("team, which you are not in,") + " | there"},
      {"a group she is not in", [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kSetgid); }, "f",
       "not own | " + theirs("setgid, which you are not in,") + " | there"},
      {"a group of no name", [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kNameless); }, "f",
       "not own | " + theirs("4349, which has no name,") + " | there"},
      {"a group whose member the database does not know",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0770, kMe, kFormer); }, "f",
       "not own | " + theirs("former, which another user (ghost) is in,") + " | there"},
      {"her private group, and all may write",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0777, kMe, kMyGroup); }, "f",
       "not own | other users may write in it | there"},
      {"in a folder another member's group may write",
       [](const std::string& in) {
         MakeFolderOf(in + "/p", 0770, kMe, kStaff);
         MakeFolderOf(in + "/p/f", 0700, kMe, kMyGroup);
       },
       "p/f",
       "not own | another user may replace @/p/f: the group staff, which another user (alice) is in, may write in "
       "@/p | there"},
      {"missing, in a folder another's primary group may write",
       [](const std::string& in) { MakeFolderOf(in + "/p", 0775, kMe, kTeam); }, "p/f",
       "not own | another user may replace @/p/f: the group team, which you are not in, may write in @/p | missing"},
      {"in root's folder that her private group may write",
       [](const std::string& in) {
         MakeFolderOf(in + "/root", 0770, 0, kMyGroup);
         MakeFolderOf(in + "/root/f", 0700, kMe, kMyGroup);
       },
       "root/f", "own |  | there"},
      {"in root's folder that a group of no name may write",
       [](const std::string& in) {
         MakeFolderOf(in + "/root", 0775, 0, kNameless);
         MakeFolderOf(in + "/root/f", 0700, kMe, kMyGroup);
       },
       "root/f",
       "not own | another user may replace @/root/f: the group 4349, which has no name, may write in @/root | there"},
      {"a list that lets her private group write",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0700, kMe, kMyGroup, ListOf({}, 7, 7)); }, "f",
       "own |  | there"},
      {"a list that lets a group write that another is a member of",
       [](const std::string& in) {
         MakeFolderOf(in + "/f", 0700, kMe, kMyGroup, ListOf({{kAclNamedGroup, 7, kStaff}}, 5, 7));
       },
       "f", "not own | " + theirs("staff, which another user (alice) is in,") + " | there"},
      {"a list that lets her private group write, by name",
       [](const std::string& in) {
         MakeFolderOf(in + "/f", 0700, kMe, kStaff, ListOf({{kAclNamedGroup, 7, kMyGroup}}, 5, 7));
       },
       "f", "own |  | there"},
      {"a list that lets its owning group write, another's",
       [](const std::string& in) { MakeFolderOf(in + "/f", 0700, kMe, kTeam, ListOf({}, 7, 7)); }, "f",
       "not own | " + theirs("team, which you are not in,") + " | there"},
      {"in a folder whose list lets another user write",
       [](const std::string& in) {
         MakeFolderOf(in + "/p", 0700, kMe, kMyGroup, ListOf({{kAclUser, 3, kAlice}}, 5, 7));
         MakeFolderOf(in + "/p/f", 0700, kMe, kMyGroup);
       },
       "p/f", "not own | another user may replace @/p/f: another user (alice) may write in @/p | there"},
  };
  std::vector<std::unique_ptr<ZcTempFolder>> places;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    places.push_back(std::make_unique<ZcTempFolder>(ZcReachableBy{kMe, kMyGroup}));
    const std::string& in = places.back()->Path();
    ASSERT_EQ(::chown(in.c_str(), kMe, kMyGroup), 0);
    ASSERT_NO_FATAL_FAILURE(c.make(in));
  }
  const std::string judged = ZcRunOverUserDatabase(Desktop(), kMe, kMyGroup, [&] {
    std::string lines;
    for (size_t i = 0; i < std::size(cases); ++i) lines += Judged(places[i]->Path() + "/" + cases[i].folder) + "\n";
    return lines;
  });
  std::istringstream lines(judged);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << judged;
    std::string expected = cases[i].judged;
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, places[i]->Path());
    EXPECT_EQ(line, expected);
  }
  // Her private group may list her as its one member, as some tools make it.
  ZcUserDatabase listed = Desktop();
  const std::string bare = "me:x:4343:\n";
  listed.group.replace(listed.group.find(bare), bare.size(), "me:x:4343:me\n");
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  ASSERT_EQ(::chown(place.Path().c_str(), kMe, kMyGroup), 0);
  MakeFolderOf(place.File("f"), 0775, kMe, kMyGroup);
  EXPECT_EQ(ZcRunOverUserDatabase(listed, kMe, kMyGroup, [&] { return Judged(place.File("f")); }), "own |  | there");
}

// Her primary group is her private one only where it bears her name and no
// other user has it as primary: an account made into her group (`useradd -g
// me -N second`), which its list of members does not name, may write in a
// desktop's 0775 folder, and so may every user of a primary group they share
// ("users"), though the database gives no other user in it. Another name of
// her own number (an alias) is no other user. (Judged by the group's list
// alone, the account made into her group would be missed, and a primary group
// of another name taken for hers; the folder would be used either way.)
TEST(OwnFolderTest, HerPrimaryGroupIsHersOnlyWhereNoOtherUserHasIt) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  constexpr gid_t kUsers = 4361;
  struct Case {
    const char* name;
    std::string passwd;  // lines added to the desktop's users
    gid_t primary;       // her primary group, and the folder's
    const char* judged;
  };
  const Case cases[] = {
      {"another account in her group", "second:x:4360:4343::/nonexistent:/bin/sh\n", kMyGroup,
       "not own | the group me, which another user (second) is in, may write in it | there"},
      {"another account in her group, of no name", ":x:4360:4343::/nonexistent:/bin/sh\n", kMyGroup,
       "not own | the group me, which another user (uid 4360) is in, may write in it | there"},
      {"another name of her own number", "alias:x:4343:4343::/nonexistent:/bin/sh\n", kMyGroup, "own |  | there"},
      {"her primary group of another name, no other user in it", "", kUsers,
       "not own | the group users, which is not your private group, may write in it | there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcUserDatabase database = Desktop();
    database.passwd += c.passwd;
    database.group += "users:x:4361:\n";
    const std::string mine = "me:x:4343:4343:";
    database.passwd.replace(database.passwd.find(mine), mine.size(), "me:x:4343:" + std::to_string(c.primary) + ":");
    const ZcTempFolder place(ZcReachableBy{kMe, c.primary});
    ASSERT_EQ(::chown(place.Path().c_str(), kMe, c.primary), 0);
    MakeFolderOf(place.File("f"), 0775, kMe, c.primary);
    EXPECT_EQ(ZcRunOverUserDatabase(database, kMe, c.primary, [&] { return Judged(place.File("f")); }), c.judged);
  }
}

// An access list is judged by its entries and its mask, whoever runs the
// test: a named user other than the user and root that may write, where the
// mask lets it, refuses the folder; the mask alone, which sets the group's
// bits (drwxrwx---), does not, nor do named entries of the user and root.
// (Judged by its group's bits alone, each would be refused.)
TEST(OwnFolderTest, AnAccessListIsJudgedByItsEntriesAndItsMask) {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  // Another user, whoever runs the test: one the database has no name for.
  const uid_t another = 2000000001;
  struct Case {
    const char* name;
    std::string list;
    std::string judged;
  };
  const Case cases[] = {
      {"a mask that lets write, no one else", ListOf({}, 5, 7), "own |  | there"},
      {"another user may write", ListOf({{kAclUser, 7, another}}, 5, 7),
       "not own | another user (uid 2000000001) may write in it | there"},
      {"another user would write, masked", ListOf({{kAclUser, 7, another}}, 7, 5), "own |  | there"},
      {"root and the user may write", ListOf({{kAclUser, 7, 0}, {kAclUser, 7, user}}, 5, 7), "own |  | there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZcTempFolder place;
    ASSERT_NO_FATAL_FAILURE(MakeFolderOf(place.File("f"), 0700, user, group, c.list));
    EXPECT_EQ(Judged(place.File("f")), c.judged);
  }
}

// An access list that cannot be read (its file system fails the read: a
// failing disk, a share) may let anyone write whom its mask lets: the folder
// is not taken for the user's, though its group is her private one. (Without
// a list, the group alone would be judged.)
TEST(OwnFolderTest, AFolderWhoseAccessListCannotBeReadIsNotTheUsers) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  ASSERT_EQ(::chown(place.Path().c_str(), kMe, kMyGroup), 0);
  MakeFolderOf(place.File("f"), 0700, kMe, kMyGroup, ListOf({{kAclUser, 7, kAlice}}, 7, 7));
  const std::string judged = ZcRunOverUserDatabase(Desktop(), kMe, kMyGroup, [&] {
    return ZcFailSystemCall(__NR_lgetxattr, EIO) ? Judged(place.File("f")) : std::string("no filter");
  });
  EXPECT_EQ(judged, "not own | other users may write in it | there");
}

// The settings folder a desktop makes is used: "~/.config" drwxrwxr-x
// me:me in a home of 0770, "Pellory" and its "PellorySafeLocks" as a
// program of umask 002 made them; the record of write folders is kept
// there, and the locks of names are had. (Refused at every start: no
// record, and no lock.)
TEST(OwnFolderTest, TheSettingsFolderADesktopMakesIsUsedWithItsLocks) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  ASSERT_EQ(::chown(place.Path().c_str(), kMe, kMyGroup), 0);
  const std::string home = place.File("home");
  const std::string settings = home + "/.config/Pellory";
  MakeFolderOf(home, 0770, kMe, kMyGroup);
  MakeFolderOf(home + "/.config", 0775, kMe, kMyGroup);
  MakeFolderOf(settings, 0775, kMe, kMyGroup);
  MakeFolderOf(settings + "/" + kZkNameLocksFolderName, 0775, kMe, kMyGroup);
  const std::string used = ZcRunOverUserDatabase(Desktop(), kMe, kMyGroup, [&] {
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const ZkSettingsFolderUse use = ZkUseSettingsFolder();
    const int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const ZkNameLock lock(folder, "notes.txt");
    return use.folder + " | " + (use.made == ZkOwnFolder::kOwn ? "own" : "not own") + " | " + use.why + " | " +
           (lock.Outcome() == ZkLockOutcome::kHeld ? "held" : "no lock");
  });
  EXPECT_EQ(used, settings + " | own |  | held");
}

// A user database that does not answer (a network directory's; here a pipe
// that no one writes stands for its groups or its users) holds each look at
// it for a bounded time, and a later look does not wait again: a folder its
// group may write in is then not taken for the user's, for now, and why says
// so, naming the group where its entry came; a folder an access list lets
// another user write in is refused all the same, naming her by her number.
// (Without the bound, the start would wait for good. With the users not
// answering, the access list's entry still counts, its group named by its
// number "4343", not dropped with the rest of the look.)
TEST(OwnFolderTest, AUserDatabaseThatDoesNotAnswerHoldsEachLookForABoundedTime) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  const struct {
    const char* what;
    bool groupHangs, passwdHangs;
    mode_t mode;
    std::string list;  // the folder's access list, where it has one
    const char* line;
  } cases[] = {
      {"its groups", true, false, 0775, std::string(),
       "not said | the group 4343 may write in it, and the user database did not say in time who is in it | there"},
      {"its users, the folder's group writing", false, true, 0775, std::string(),
       "not said | the group me may write in it, and the user database did not say in time who is in it | there"},
      {"its users, another user writing", false, true, 0700, ListOf({{kAclUser, 7, kAlice}}, 5, 7),
       "not own | another user (uid 4344) may write in it | there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
    ASSERT_EQ(::chown(place.Path().c_str(), kMe, kMyGroup), 0);
    MakeFolderOf(place.File("f"), c.mode, kMe, kMyGroup, c.list);
    ZcUserDatabase hanging = Desktop();
    hanging.groupHangs = c.groupHangs;
    hanging.passwdHangs = c.passwdHangs;
    const std::string judged = ZcRunOverUserDatabase(hanging, kMe, kMyGroup, [&] {
      static_cast<void>(ZkSetDatabaseLookupMs(100));
      const std::string first = Judged(place.File("f"));
      // A wait of the whole process's limit: had the second look waited
      // again, the child would not have ended by then.
      static_cast<void>(ZkSetDatabaseLookupMs(kZhGiveUpMs * 4));
      return first + "\n" + Judged(place.File("f"));
    });
    EXPECT_EQ(judged, std::string(c.line) + "\n" + c.line);
  }
}

// What ZkUseSettingsFolder, or ZkUseSettingsFolderAgain, found in the home
// `home`: the outcome and why, as Judged gives them, and whether a name's
// lock is had there then.
std::string SettingsFolderUsed(const ZkSettingsFolderUse& use, const std::string& home) {
  const char* name = use.found ? OutcomeName(use.made) : "no folder";
  const int folder = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string lock;
  {
    const ZkNameLock held(folder, "notes.txt");
    lock = held.Outcome() == ZkLockOutcome::kHeld ? "held" : "no lock";
  }
  ::close(folder);
  return std::string(name) + " | " + use.why + " | " + lock;
}

// A desktop's settings folder ("~/.config" drwxrwxr-x me:me in a home of
// 0770) with a slow user database, or one that fails (a network directory's;
// here one of the test's own, in its own process): where the group's looks or
// the user's are held past the limit, or fail, the folder is not used for
// now, and why says so, naming the group where its entry came; at the next
// use, once the database has answered, or asked again where it failed, it is
// used, with its locks, rather than left refused until the program starts
// again. (Were a failed look kept, each later one would take its failure.)
TEST(OwnFolderTest, ASlowUserDatabaseIsHeardAtTheNextUseOfTheSettingsFolder) {
  // "@" stands for the home.
  const std::string notSaid = " may write in @, and the user database did not say in time who is in it";
  const std::string replaced = "not said | another user may replace @/.config: the group ";
  const std::string group = std::to_string(::getegid());
  using Looks = ZcSlowUserDatabase::Looks;
  const struct {
    const char* what;
    Looks looks;
    bool fails;         // else held until the database answers
    std::string first;  // the first use, as SettingsFolderUsed gives it
  } cases[] = {
      {"its groups held", Looks::kGroups, false, replaced + group + notSaid + " | no lock"},
      {"its users held", Looks::kUsers, false, replaced + "me" + notSaid + " | no lock"},
      {"a look at its groups failing", Looks::kGroups, true, replaced + group + notSaid + " | no lock"},
      {"a look at its users failing", Looks::kUsers, true, replaced + "me" + notSaid + " | no lock"},
      // Her entry and her group's answered: the walk for another user of
      // her group as primary fails after her, and has not said there is
      // none.
      {"a walk through its users failing past her", Looks::kPastHer, true,
       replaced + "me" + notSaid + " | no lock"},
      // Without HOME, the database's home.
      {"its users held, no home set", Looks::kUsers, false,
       "no folder | XDG_CONFIG_HOME and HOME name no existing folder other than /, and the password database did "
       "not say in time which is this user's home | no lock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Its variables given back as it goes.
    const ZcTestHome place;
    const std::string home = place.Path() + "/home";
    MakeFolderOf(home, 0770, ::geteuid(), ::getegid());
    MakeFolderOf(home + "/.config", 0775, ::geteuid(), ::getegid());
    const bool noHome = std::string(c.what).find("no home") != std::string::npos;
    if (noHome) {
      ::unsetenv("HOME");
    } else {
      ::setenv("HOME", home.c_str(), 1);
    }
    ::unsetenv("XDG_CONFIG_HOME");
    const uint32_t limit = ZkSetDatabaseLookupMs(100);
    std::string used;
    {
      ZcSlowUserDatabase database(home);
      if (c.fails) {
        database.FailOnce(c.looks);
      } else {
        database.Hold(c.looks);
      }
      used = SettingsFolderUsed(ZkUseSettingsFolder(), home);
      database.Answer();
      static_cast<void>(ZkSetDatabaseLookupMs(ZhScaledMs(kZhGiveUpMs)));
      // Each use while the folder is not said judges it again: one of
      // them, once the database has answered, finds it the user's.
      ZkSettingsFolderUse again;
      EXPECT_TRUE(ZhWaitFor([&] { return ZkUseSettingsFolderAgain(again) && again.made == ZkOwnFolder::kOwn; }));
      used += "\n" + SettingsFolderUsed(again, home);
      // Used, it is not judged again.
      used += ZkUseSettingsFolderAgain(again) ? " | judged again" : "";
    }
    static_cast<void>(ZkSetDatabaseLookupMs(limit));
    ZkKeepWriteFolderRecord(std::string());
    ZkKeepNameLocks(std::string());
    std::string expected = c.first + "\nown |  | held";
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, home);
    EXPECT_EQ(used, expected);
  }
}

// A directory of many users (two million here) takes long to walk through to
// find who else has her private group as primary: the walk holds the judgment
// no longer than a look's limit, the folder not taken for hers for now, and
// its answer, once in, serves the judgments after it. (Waited for, the walk
// would hold the first judgment for as long as it takes; left out, it would
// miss a user made into her group.)
TEST(OwnFolderTest, ADirectoryOfManyUsersIsWalkedThroughBesideTheJudgment) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  using namespace zc_users;
  ZcUserDatabase many = Desktop();
  // "u1000000:x:1000000:1000000::/:/bin/sh", the seven digits counted up
  // in place (the test code is not optimised).
  constexpr size_t kUsers = 2000000;
  std::string line = "u1000000:x:1000000:1000000::/:/bin/sh\n";
  const size_t digits[3] = {1, 11, 19};
  const size_t at = many.passwd.size();
  many.passwd.resize(at + kUsers * line.size());
  for (size_t user = 0; user < kUsers; ++user) {
    std::memcpy(&many.passwd[at + user * line.size()], line.data(), line.size());
    for (size_t digit = 6;; --digit) {
      char& c = line[digits[0] + digit];
      if (c != '9') {
        ++c;
        break;
      }
      c = '0';
    }
    for (const size_t field : {digits[1], digits[2]}) std::memcpy(&line[field], &line[digits[0]], 7);
  }
  const ZcTempFolder place(ZcReachableBy{kMe, kMyGroup});
  ASSERT_EQ(::chown(place.Path().c_str(), kMe, kMyGroup), 0);
  MakeFolderOf(place.File("f"), 0775, kMe, kMyGroup);
  MakeFolderOf(place.File("root's and hers"), 0775, kMe, kMine);
  const std::string judged = ZcRunOverUserDatabase(many, kMe, kMyGroup, [&] {
    // Her own entry first, given all the time it needs (a group another
    // user is in needs no walk): the walk is then the judgment's one look
    // that takes long, her group's entry answering at once.
    static_cast<void>(ZkSetDatabaseLookupMs(ZhScaledMs(kZhGiveUpMs)));
    static_cast<void>(Judged(place.File("root's and hers")));
    // The look's limit is not scaled with the machine's: the walk through
    // two million users slows with the machine too, and a limit scaled for
    // a busy one outlasts it.
    static_cast<void>(ZkSetDatabaseLookupMs(50));
    std::string lines = Judged(place.File("f"));
    // Each judgment after it looks again, until the walk's answer is in.
    std::string later;
    static_cast<void>(ZhWaitFor([&] { return (later = Judged(place.File("f"))).rfind("own", 0) == 0; }));
    return lines + "\n" + later;
  });
  EXPECT_EQ(judged,
            "not said | the group me may write in it, and the user database did not say in time who is in it | there\n"
            "own |  | there");
}

}  // namespace
