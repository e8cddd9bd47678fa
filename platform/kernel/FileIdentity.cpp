#include "platform/kernel/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KeptAccess.h"
#include "platform/kernel/WritePlace.h"
#include "platform/win32/Kernel32.h"

namespace {

std::atomic<bool> g_statusChangeTimeKept{true};

ZkFileIdentity IdentityOf(const struct stat& info) {
  ZkFileIdentity identity;
  identity.known = true;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modifiedSeconds = info.st_mtim.tv_sec;
  identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
  const timespec& changed = g_statusChangeTimeKept ? info.st_ctim : info.st_mtim;
  identity.changedSeconds = changed.tv_sec;
  identity.changedNanoseconds = changed.tv_nsec;
  identity.links = static_cast<uint64_t>(info.st_nlink);
  identity.group = static_cast<uint32_t>(info.st_gid);
  identity.permissions = static_cast<uint32_t>(info.st_mode & 07777);
  return identity;
}

}  // namespace

bool ZkFileIdentity::operator==(const ZkFileIdentity& other) const {
  if (!known || !other.known) return known == other.known;
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
         changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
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
  return one.known && other.known && one.device == other.device && one.inode == other.inode;
}

ZkFileIdentity ZkIdentityOfOpenFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return ZkFileIdentity();
  ZkFileIdentity identity = IdentityOf(info);
  identity.accessList = ::fgetxattr(fd, zk_write::kAccessListAttribute, nullptr, 0) > 0;
  identity.userAttributes = zk_write::UserAttributesDigestOf(fd);
  identity.noDump = zk_write::NoDumpOf(fd);
  return identity;
}

ZkFileIdentity ZkIdentityAt(const std::string& path, bool followLinks) {
  struct stat info {};
  const int looked = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) return ZkFileIdentity();
  ZkFileIdentity identity = IdentityOf(info);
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
bool IsUnchanged(int looked, const struct stat& info, const ZkFileIdentity& read, uint32_t missing) {
  if (looked != 0) {
    SetLastError(missing);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    SetLastError(ERROR_BAD_FILE_TYPE);
    return false;
  }
  if (IdentityOf(info) != read) {
    SetLastError(ERROR_FILE_CHANGED);
    return false;
  }
  return true;
}

}  // namespace

bool ZkNamesUnchanged(const std::string& path, const ZkFileIdentity& read) {
  struct stat info {};
  const int looked = ::lstat(path.c_str(), &info);
  return IsUnchanged(looked, info, read, looked == 0 ? ERROR_SUCCESS : ZkPathError(errno, path));
}

bool ZkNamesUnchangedIn(int folder, const std::string& name, const ZkFileIdentity& read) {
  struct stat info {};
  const int looked = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  const uint32_t missing = looked != 0 && errno == ENOENT ? ERROR_FILE_NOT_FOUND : ZkWinErrorFromErrno(errno);
  return IsUnchanged(looked, info, read, missing);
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
