#include "platform/kernel/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileSystemKind.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KeptAccess.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

std::atomic<bool> g_statusChangeTimeKept{true};

// The status of what `name` in the folder `folder` names (AT_EMPTY_PATH
// with an empty name: the file open at `folder`), as `how` looks at it,
// with the time it was made where the file system gives it: 0, or -1
// with errno set. Asked of the file system afresh: a FUSE node or a
// network client keeps what it cached for a while (a link count, a status
// change), each name's node its own, and a look at a name would compare
// one node's old answer with another's new one.
int StatusOf(int folder, const char* name, int how, struct statx& info) {
  return ::statx(folder, name, how | AT_STATX_FORCE_SYNC, STATX_BASIC_STATS | STATX_BTIME, &info);
}

// Whether the file system of what `name` names in the folder `folder`
// (AT_FDCWD: a path; AT_EMPTY_PATH with an empty name: the file open at
// `folder`), followed where `follow`, keeps a file's status change time as
// its own (ZkStatusChangeKept: not FUSE's). Where it does not, the file's
// last modification stands for it, as on a file system that keeps none.
bool StatusChangeKept(int folder, const char* name, bool follow) {
  if (*name == '\0' || folder != AT_FDCWD) return ZkStatusChangeKept(folder);
  const zk_write::ScopedFd at(::open(name, O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  return at.Get() < 0 || ZkStatusChangeKept(at.Get());
}

ZkFileIdentity IdentityOf(const struct statx& info, bool statusChangeKept) {
  ZkFileIdentity identity;
  identity.known = true;
  identity.device = static_cast<uint64_t>(::makedev(info.stx_dev_major, info.stx_dev_minor));
  identity.inode = static_cast<uint64_t>(info.stx_ino);
  identity.bornKnown = (info.stx_mask & STATX_BTIME) != 0;
  if (identity.bornKnown) {
    identity.bornSeconds = info.stx_btime.tv_sec;
    identity.bornNanoseconds = info.stx_btime.tv_nsec;
  }
  identity.size = static_cast<uint64_t>(info.stx_size);
  identity.modifiedSeconds = info.stx_mtime.tv_sec;
  identity.modifiedNanoseconds = info.stx_mtime.tv_nsec;
  const statx_timestamp& changed = g_statusChangeTimeKept && statusChangeKept ? info.stx_ctime : info.stx_mtime;
  identity.changedSeconds = changed.tv_sec;
  identity.changedNanoseconds = changed.tv_nsec;
  identity.links = static_cast<uint64_t>(info.stx_nlink);
  identity.group = static_cast<uint32_t>(info.stx_gid);
  identity.permissions = static_cast<uint32_t>(info.stx_mode & 07777);
  return identity;
}

}  // namespace

bool ZkFileIdentity::operator==(const ZkFileIdentity& other) const {
  if (!known || !other.known) return known == other.known;
  return ZkSameContent(*this, other) && changedSeconds == other.changedSeconds &&
         changedNanoseconds == other.changedNanoseconds;
}

bool ZkFilePlace::operator==(const ZkFilePlace& other) const {
  return known && other.known && device == other.device && inode == other.inode && name == other.name;
}

ZkFilePlace ZkPlaceOf(const std::string& path) {
  ZkFilePlace place;
  std::string end;
  struct stat folder {};
  if (!zk_write::FollowLinks(path, end) || ::stat(zk_write::FolderOf(end).c_str(), &folder) != 0) return place;
  place.known = true;
  place.device = static_cast<uint64_t>(folder.st_dev);
  place.inode = static_cast<uint64_t>(folder.st_ino);
  place.name = zk_write::NameOf(end);
  return place;
}

bool ZkSameFile(const ZkFileIdentity& one, const ZkFileIdentity& other) {
  const bool born = !one.bornKnown || !other.bornKnown ||
                    (one.bornSeconds == other.bornSeconds && one.bornNanoseconds == other.bornNanoseconds);
  return one.known && other.known && one.device == other.device && one.inode == other.inode && born;
}

bool ZkSameContent(const ZkFileIdentity& read, const ZkFileIdentity& now) {
  return ZkSameFile(read, now) && read.size == now.size && read.modifiedSeconds == now.modifiedSeconds &&
         read.modifiedNanoseconds == now.modifiedNanoseconds;
}

ZkFileIdentity ZkIdentityOfOpenFile(int fd) {
  struct statx info {};
  if (StatusOf(fd, "", AT_EMPTY_PATH, info) != 0) return ZkFileIdentity();
  ZkFileIdentity identity = IdentityOf(info, StatusChangeKept(fd, "", false));
  identity.accessList = ::fgetxattr(fd, zk_write::kAccessListAttribute, nullptr, 0) > 0;
  identity.userAttributes = zk_write::UserAttributesDigestOf(fd);
  identity.noDump = zk_write::NoDumpOf(fd);
  return identity;
}

ZkFileIdentity ZkIdentityOfNamedFile(int fd, int folder, const std::string& name) {
  ZkFileIdentity identity = ZkIdentityOfOpenFile(fd);
  struct statx info {};
  if (!identity.known || StatusOf(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, info) != 0) return ZkFileIdentity();
  const ZkFileIdentity named = IdentityOf(info, StatusChangeKept(folder, name.c_str(), false));
  identity.device = named.device;
  identity.inode = named.inode;
  identity.bornKnown = named.bornKnown;
  identity.bornSeconds = named.bornSeconds;
  identity.bornNanoseconds = named.bornNanoseconds;
  identity.size = named.size;
  identity.modifiedSeconds = named.modifiedSeconds;
  identity.modifiedNanoseconds = named.modifiedNanoseconds;
  identity.changedSeconds = named.changedSeconds;
  identity.changedNanoseconds = named.changedNanoseconds;
  identity.links = named.links;
  identity.group = named.group;
  identity.permissions = named.permissions;
  return identity;
}

ZkFileIdentity ZkIdentityIn(int folder, const std::string& name) {
  struct statx info {};
  if (StatusOf(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, info) != 0) return ZkFileIdentity();
  return IdentityOf(info, StatusChangeKept(folder, name.c_str(), false));
}

ZkFileIdentity ZkIdentityAt(const std::string& path, bool followLinks) {
  struct statx info {};
  if (StatusOf(AT_FDCWD, path.c_str(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW, info) != 0) return ZkFileIdentity();
  ZkFileIdentity identity = IdentityOf(info, StatusChangeKept(AT_FDCWD, path.c_str(), followLinks));
  const ssize_t list = followLinks ? ::getxattr(path.c_str(), zk_write::kAccessListAttribute, nullptr, 0)
                                   : ::lgetxattr(path.c_str(), zk_write::kAccessListAttribute, nullptr, 0);
  identity.accessList = list > 0;
  identity.userAttributes = zk_write::UserAttributesDigestAt(path, followLinks);
  identity.noDump = zk_write::NoDumpAt(path, followLinks);
  return identity;
}

std::string ZkIdentityText(const ZkFileIdentity& identity) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 ".%09" PRId64 " %" PRId64 ".%09" PRId64,
                identity.device, identity.inode, identity.size, identity.modifiedSeconds,
                identity.modifiedNanoseconds, identity.changedSeconds, identity.changedNanoseconds);
  return text;
}

namespace {

// ZkNamesUnchanged once the name was looked at (`looked` 0, `info` filled,
// or -1 with errno set).
bool IsUnchanged(int looked, const struct statx& info, bool statusChangeKept, const ZkFileIdentity& read,
                 uint32_t missing) {
  if (looked != 0) {
    SetLastError(missing);
    return false;
  }
  if (!S_ISREG(info.stx_mode)) {
    SetLastError(ERROR_BAD_FILE_TYPE);
    return false;
  }
  if (IdentityOf(info, statusChangeKept) != read) {
    SetLastError(ERROR_FILE_CHANGED);
    return false;
  }
  return true;
}

}  // namespace

bool ZkNamesUnchanged(const std::string& path, const ZkFileIdentity& read) {
  struct statx info {};
  const int looked = StatusOf(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, info);
  const uint32_t missing = looked == 0 ? ERROR_SUCCESS : ZkPathError(errno, path);
  return IsUnchanged(looked, info, looked == 0 && StatusChangeKept(AT_FDCWD, path.c_str(), false), read, missing);
}

bool ZkNamesUnchangedIn(int folder, const std::string& name, const ZkFileIdentity& read) {
  struct statx info {};
  const int looked = StatusOf(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, info);
  const uint32_t missing = looked != 0 && errno == ENOENT ? ERROR_FILE_NOT_FOUND : ZkWinErrorFromErrno(errno);
  return IsUnchanged(looked, info, looked == 0 && StatusChangeKept(folder, name.c_str(), false), read, missing);
}

bool ZkRemoveIfUnchanged(const std::string& path, const ZkFileIdentity& read) {
  // As DeleteFileA deletes: a read-only file, or one open here without
  // delete sharing, stays.
  if (!ZkNamesUnchanged(path, read) || ZkGetFileCalls().Delete(path) == FALSE) return false;
  // Removed once its folder no longer holds the name on the disk either.
  if (zk_write::FlushFolderAt(zk_write::FolderOf(path))) return true;
  SetLastError(ERROR_REMOVED_NOT_FLUSHED);
  return false;
}

bool ZkSetStatusChangeTimeKept(bool kept) {
  return g_statusChangeTimeKept.exchange(kept);
}

int64_t ZkPlaceholderMark(const std::string& from) {
  uint64_t digest = 0xcbf29ce484222325ull;  // FNV-1a
  for (const char c : from) digest = (digest ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return 631152000 + 12 * 3600 + static_cast<int64_t>(digest % 3650) * 86400;  // from 1 January 1990, noon UTC
}

bool ZkBearsPlaceholderMark(int64_t seconds, int64_t nanoseconds, const std::string& from) {
  const int64_t off = seconds - ZkPlaceholderMark(from);
  return nanoseconds == 0 && off % 900 == 0 && off >= -14 * 3600 && off <= 14 * 3600;
}
