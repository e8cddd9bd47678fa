// What a save of the encrypted text keeps of the note it replaces: its mode
// and group, its access list, its extended attributes and its no-dump flag,
// and what it says where it cannot keep them or the other names of the file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "app/ZcPrefsFile.h"
#include "crypt/ZcxFormat.h"
#include "foundation/ZcEventQue.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/support/AccessListBytes.h"
#include "tests/support/LockingChild.h"

#include "tests/crypt/tool/TextTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A save replaces the encrypted file with a new one, never writes it in
// place (a failed save would leave half a file): the new file keeps the old
// one's permissions and group (a note shared with a group stays shared),
// and a save over a file with other names (hard links), which still name
// the old file, says so.
TEST_F(TextTest, ASaveKeepsTheFilesModeAndSaysWhenItCannotKeepItsLinks) {
  services.table[Code("VxHl")] =
      "Saved as a new file: the other names (hard links) of the file it replaced still hold that file as it was.";
  const std::string notes = File("notes.zcx");
  ASSERT_FALSE(TypeAndSave("shared with the team"));
  const gid_t group = ::geteuid() == 0 ? 4242 : ::getegid();
  ASSERT_EQ(::chown(notes.c_str(), static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(notes.c_str(), 0640), 0);
  ASSERT_FALSE(Tool().EditEncryptedText());
  EXPECT_FALSE(TypeAndSave("shared with the team, edited"));
  struct stat info {};
  ASSERT_EQ(::stat(notes.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(info.st_gid, group);
  EXPECT_EQ(Messages(), std::vector<std::string>{"4: Encryption complete - file saved | " + notes});

  fs::create_hard_link(notes, File("backup.zcx"));
  const Bytes before = ReadFileBytes(notes);
  // The new link changed the file since its last save.
  GetSystemUiDouble().ScriptAnswer(IDYES);
  EXPECT_FALSE(TypeAndSave("edited again"));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"4: Encryption complete - file saved | " + notes,
                                                  "1: " + services.table[Code("VxHl")] + " | " + notes}));
  EXPECT_EQ(ReadFileBytes(notes), EncryptedText("edited again", kStrongPassword, ZcxFlags::Defaults()));
  EXPECT_EQ(ReadFileBytes(File("backup.zcx")), before);
}

// A user outside the note's group cannot give the new file that group (only
// root and the group's members can): the save then drops the group's
// permissions rather than give them to the user's own group (0664 becomes
// 0604), and says so.
TEST_F(TextTest, ASaveThatCannotKeepTheFilesGroupSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a file of a group its owner is not in";
  services.table[Code("VxGk")] =
      "Saved as a new file without the group of the file it replaced, which you are not in: the permissions of "
      "that group were dropped.";
  constexpr uid_t kUser = 65534;
  constexpr gid_t kUserGroup = 65534;
  constexpr gid_t kNoteGroup = 4242;
  // The user's own folder, where it reaches it.
  const ZcTempFolder shared(ZcReachableBy{kUser, kUserGroup});
  ASSERT_EQ(::chown(shared.Path().c_str(), kUser, kUserGroup), 0);
  const std::string notes = shared.File("notes.zcx");
  WriteFileBytes(notes, EncryptedText("shared with the team", kStrongPassword, ZcxFlags::Defaults()));
  ASSERT_EQ(::chown(notes.c_str(), kUser, kNoteGroup), 0);
  ASSERT_EQ(::chmod(notes.c_str(), 0664), 0);
  SetPath("FilB", notes);
  ASSERT_FALSE(Tool().EditEncryptedText());
  editor->KeyRelease("shared with the team, edited");
  services.Forget();
  // The note's owner, in no group but its own.
  static_assert(kUser == kUserGroup, "the user's own group has the user's number");
  const std::vector<std::string> shown = SavedBy(kUser, true);
  EXPECT_EQ(shown, (std::vector<std::string>{"saved", "4: Encryption complete - file saved | " + notes,
                                             "1: " + services.table[Code("VxGk")] + " | " + notes}));
  struct stat info {};
  ASSERT_EQ(::stat(notes.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(info.st_gid, kUserGroup);
  EXPECT_EQ(ReadFileBytes(notes), EncryptedText("shared with the team, edited", kStrongPassword, ZcxFlags::Defaults()));
}

using namespace zc_acl;

// A note with an access list (a named user given read access where the
// group has none: "setfacl -m u:nobody:r", which "ls" shows as 0640) is
// saved as a new file with that list: the named user keeps its access, and
// the group gains none from the list's mask. Where the saver cannot give the
// new file the note's group (not in it), the list keeps its named entries
// and the group's rights go with the group, as from the permission bits.
// Where the saver cannot read the list (its owner, who may write the note
// but not read it), the save says that the new file holds the permission
// bits alone. (Only root can be the other savers: elsewhere the first row
// runs alone.)
TEST_F(TextTest, ASaveKeepsTheNotesAccessList) {
  services.table[Code("VxGk")] =
      "Saved as a new file without the group of the file it replaced, which you are not in: the permissions of "
      "that group were dropped.";
  services.table[Code("VxAk")] =
      "Saved as a new file without the access list (ACL) of the file it replaced: only its permission bits were "
      "kept.";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kNoteGroup = 4242;
  const std::string readByNobody =
      AccessList({{kAclOwner, 6, kAclNoId}, {kAclUser, 4, kNobody}, {kAclGroup, 0, kAclNoId}, {kAclMask, 4, kAclNoId},
                  {kAclOther, 0, kAclNoId}});
  const std::string groupReads =
      AccessList({{kAclOwner, 6, kAclNoId}, {kAclUser, 4, 0}, {kAclGroup, 4, kAclNoId}, {kAclMask, 4, kAclNoId},
                  {kAclOther, 0, kAclNoId}});
  const std::string groupDropped =
      AccessList({{kAclOwner, 6, kAclNoId}, {kAclUser, 4, 0}, {kAclGroup, 0, kAclNoId}, {kAclMask, 4, kAclNoId},
                  {kAclOther, 0, kAclNoId}});
  const std::string ownerWrites =
      AccessList({{kAclOwner, 2, kAclNoId}, {kAclUser, 4, 0}, {kAclGroup, 0, kAclNoId}, {kAclMask, 4, kAclNoId},
                  {kAclOther, 0, kAclNoId}});
  struct Case {
    const char* name;
    bool byNobody;  // else by this process
    bool unnamed;   // the new file an unnamed one until complete, else a named temporary one
    gid_t group;    // the note's, when nobody owns it
    std::string before;
    mode_t mode;  // as the list shows it
    std::string after;
    const char* said;  // after "Encryption complete", or nothing
  };
  const Case cases[] = {
      {"kept", false, true, 0, readByNobody, 0640, readByNobody, nullptr},
      {"kept where files have no unnamed form", false, false, 0, readByNobody, 0640, readByNobody, nullptr},
      {"the group not kept", true, true, kNoteGroup, groupReads, 0640, groupDropped, "VxGk"},
      {"the list not read", true, true, kNobody, ownerWrites, 0240, "", "VxAk"},
  };
  // Nobody owns the notes it saves and their folder, where it reaches it.
  const ZcTempFolder shared(kZcNobody);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.byNobody && ::geteuid() != 0) continue;
    const std::string notes = shared.File("notes.zcx");
    WriteFileBytes(notes, EncryptedText("shared", kStrongPassword, ZcxFlags::Defaults()));
    if (c.byNobody) {
      ASSERT_EQ(::chown(shared.Path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(notes.c_str(), kNobody, c.group), 0);
    }
    ASSERT_EQ(::setxattr(notes.c_str(), kAccessListName, c.before.data(), c.before.size(), 0), 0);
    struct stat info {};
    ASSERT_EQ(::stat(notes.c_str(), &info), 0);
    ASSERT_EQ(info.st_mode & 07777, c.mode);
    SetPath("FilB", notes);
    ASSERT_FALSE(Tool().EditEncryptedText());
    editor->KeyRelease("shared, edited");
    services.Forget();
    const std::vector<std::string> shown = SavedBy(c.byNobody ? kNobody : 0, c.unnamed);
    std::vector<std::string> expected{"saved", "4: Encryption complete - file saved | " + notes};
    if (c.said != nullptr) expected.push_back("1: " + services.table[Code(c.said)] + " | " + notes);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFileBytes(notes), EncryptedText("shared, edited", kStrongPassword, ZcxFlags::Defaults()));
    EXPECT_EQ(AccessListOf(notes), c.after);
    ASSERT_EQ(::stat(notes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    fs::remove(notes);
  }
}

// The inode flags of the file at `path` (chattr's), or -1.
int FlagsOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  int flags = 0;
  const bool got = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return got ? flags : -1;
}

bool HasNoDump(const std::string& path) {
  const int flags = FlagsOf(path);
  return flags >= 0 && (flags & FS_NODUMP_FL) != 0;
}

// chattr +d `path`.
bool MarkNoDump(const std::string& path) {
  int flags = FlagsOf(path) | FS_NODUMP_FL;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool set = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) ::close(fd);
  return set;
}

// A file system that takes no no-dump flag on the new file.
class NoDumpRefused : public ZkFileCalls {
 public:
  NoDumpRefused() : m_Previous(ZkInstallFileCalls(this)) {}
  ~NoDumpRefused() override { ZkInstallFileCalls(m_Previous); }
  int SetNoDump(int) override {
    errno = EOPNOTSUPP;
    return -1;
  }

 private:
  ZkFileCalls* m_Previous;
};

// A save keeps what else the note held beside its text, given to the new
// file before it gets its name, whichever kind of file that is: its own
// extended attributes (user.*: another program's tag, where it came from,
// any bytes) and its no-dump flag (chattr +d, which backups that honour it
// skip), on a read-only note too. What it cannot give is said: attributes a
// saver who may write the note but not read it cannot copy, a flag the file
// system refuses. (Only root can be the other saver, whom the permission
// bits bind: elsewhere those rows are left out.)
TEST_F(TextTest, ASaveKeepsTheNotesExtendedAttributesAndItsNoDumpFlag) {
  services.table[Code("VxXk")] =
      "Saved as a new file without some of the extended attributes (user.*) of the file it replaced: those that "
      "could not be read or copied were dropped.";
  services.table[Code("VxDk")] =
      "Saved as a new file without the no-dump flag (chattr +d) of the file it replaced: backups that skip such "
      "files will copy this one.";
  constexpr uid_t kNobody = 65534;
  const std::string binary("\x00\xff\x01 bytes", 9);
  struct Case {
    const char* name;
    bool unnamed;       // the new file an unnamed one until complete, else a named temporary one
    bool byNobody;      // the note's owner, else this process
    mode_t mode;        // the note's permission bits
    bool flagRefused;   // the new file takes no no-dump flag
    const char* said;   // after "Encryption complete", or nothing
  };
  const Case cases[] = {
      {"kept", true, false, 0600, false, nullptr},
      {"kept where files have no unnamed form", false, false, 0600, false, nullptr},
      {"kept on a read-only note", true, true, 0444, false, nullptr},
      {"the flag refused", true, false, 0600, true, "VxDk"},
      {"the attributes not read", true, true, 0200, false, "VxXk"},
  };
  const ZcTempFolder shared(kZcNobody);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.byNobody && ::geteuid() != 0) continue;
    const std::string notes = shared.File("notes.zcx");
    WriteFileBytes(notes, EncryptedText("tagged", kStrongPassword, ZcxFlags::Defaults()));
    ASSERT_EQ(::setxattr(notes.c_str(), "user.tag", "work", 4, 0), 0);
    ASSERT_EQ(::setxattr(notes.c_str(), "user.bytes", binary.data(), binary.size(), 0), 0);
    ASSERT_TRUE(MarkNoDump(notes));
    if (c.byNobody) {
      ASSERT_EQ(::chown(shared.Path().c_str(), kNobody, kNobody), 0);
      ASSERT_EQ(::chown(notes.c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(notes.c_str(), c.mode), 0);
    SetPath("FilB", notes);
    ASSERT_FALSE(Tool().EditEncryptedText());
    editor->KeyRelease("tagged, edited");
    services.Forget();
    std::unique_ptr<NoDumpRefused> refused;
    if (c.flagRefused) refused = std::make_unique<NoDumpRefused>();
    const std::vector<std::string> shown = SavedBy(c.byNobody ? kNobody : 0, c.unnamed);
    refused.reset();
    std::vector<std::string> expected{"saved", "4: Encryption complete - file saved | " + notes};
    if (c.said != nullptr) expected.push_back("1: " + services.table[Code(c.said)] + " | " + notes);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(ReadFileBytes(notes), EncryptedText("tagged, edited", kStrongPassword, ZcxFlags::Defaults()));
    std::string value(16, '\0');
    const ssize_t tag = ::getxattr(notes.c_str(), "user.tag", value.data(), value.size());
    const bool copied = c.said == nullptr || c.flagRefused;
    EXPECT_EQ(tag < 0 ? std::string() : value.substr(0, static_cast<size_t>(tag)), copied ? "work" : "");
    const ssize_t bytes = ::getxattr(notes.c_str(), "user.bytes", value.data(), value.size());
    EXPECT_EQ(bytes < 0 ? std::string() : value.substr(0, static_cast<size_t>(bytes)), copied ? binary : "");
    struct stat info {};
    ASSERT_EQ(::stat(notes.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(HasNoDump(notes), !c.flagRefused);
    EXPECT_EQ(ZcFolderNames(shared.Path()), std::vector<std::string>{"notes.zcx"});
    fs::remove(notes);
  }
}

}  // namespace
