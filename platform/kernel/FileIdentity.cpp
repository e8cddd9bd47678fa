#include "platform/kernel/FileIdentity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/win32/Kernel32.h"

namespace {

ZkFileIdentity IdentityOf(const struct stat& info) {
  ZkFileIdentity identity;
  identity.known = true;
  identity.device = static_cast<uint64_t>(info.st_dev);
  identity.inode = static_cast<uint64_t>(info.st_ino);
  identity.size = static_cast<uint64_t>(info.st_size);
  identity.modifiedSeconds = info.st_mtim.tv_sec;
  identity.modifiedNanoseconds = info.st_mtim.tv_nsec;
  identity.changedSeconds = info.st_ctim.tv_sec;
  identity.changedNanoseconds = info.st_ctim.tv_nsec;
  identity.links = static_cast<uint64_t>(info.st_nlink);
  return identity;
}

}  // namespace

bool ZkFileIdentity::operator==(const ZkFileIdentity& other) const {
  if (!known || !other.known) return known == other.known;
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
         changedSeconds == other.changedSeconds && changedNanoseconds == other.changedNanoseconds;
}

ZkFileIdentity ZkIdentityOfOpenFile(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? IdentityOf(info) : ZkFileIdentity();
}

ZkFileIdentity ZkIdentityAt(const std::string& path, bool followLinks) {
  struct stat info {};
  const int looked = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  return looked == 0 ? IdentityOf(info) : ZkFileIdentity();
}

std::string ZkIdentityText(const ZkFileIdentity& identity) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 ".%09" PRId64 " %" PRId64 ".%09" PRId64,
                identity.device, identity.inode, identity.size, identity.modifiedSeconds,
                identity.modifiedNanoseconds, identity.changedSeconds, identity.changedNanoseconds);
  return text;
}

bool ZkNamesUnchanged(const std::string& path, const ZkFileIdentity& read) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    SetLastError(ZkPathError(errno, path));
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

bool ZkRemoveIfUnchanged(const std::string& path, const ZkFileIdentity& read) {
  // As DeleteFileA deletes: a read-only file, or one open here without
  // delete sharing, stays.
  return ZkNamesUnchanged(path, read) && ZkGetFileCalls().Delete(path) != FALSE;
}
