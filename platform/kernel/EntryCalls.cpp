/*
 * Turns what statx reports about an entry into a kind, Win32 attribute bits and times, and hands
 * out the replaceable object callers ask through. Status on a path goes to ZkStatusAt with the
 * current folder as its base; a caller holding an open folder can give that instead. The installed
 * pointer is shared by the whole process, and a built-in object answers while it is null.
 */
#include "platform/kernel/EntryCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/EntryCallsInternal.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"

namespace {

ZkEntryCalls* g_installedEntryCalls = nullptr;

constexpr mode_t kAllWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

ZkEntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return ZkEntryKind::kFile;
  if (S_ISDIR(mode)) return ZkEntryKind::kFolder;
  if (S_ISLNK(mode)) return ZkEntryKind::kLink;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return ZkEntryKind::kDevice;
  return ZkEntryKind::kOther;
}

// Trailing slashes go first, so "/home/.cache/" is judged by ".cache" and is hidden; "/", "." and
// ".." are not.
bool IsHiddenName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.size() > 1 && name[0] == '.' && name != "..";
}

}  // namespace

DWORD ZkAttributesOf(uint32_t mode, const std::string& path) {
  DWORD attributes = 0;
  // Any one write bit, whoever it belongs to, keeps a file from being read-only: 0444 is marked,
  // 0200 is not.
  if (S_ISDIR(mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (!S_ISLNK(mode) && (mode & kAllWriteBits) == 0) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) attributes |= FILE_ATTRIBUTE_DEVICE;
  if (IsHiddenName(path)) attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

bool ZkStatusAt(int folderFd, const std::string& name, const std::string& path, bool followLinks,
                ZkEntryStatus& status) {
  struct statx info {};
  const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
  if (statx(folderFd, name.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    SetLastError(ZkPathError(errno, path));
    return false;
  }
  status = ZkEntryStatus();
  status.kind = KindOf(info.stx_mode);
  status.attributes = ZkAttributesOf(info.stx_mode, path);
  // statx sets a mask bit only for the times it filled in; without this test a missing one would
  // read as 1970.
  status.creationTime = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : kZkUnknownTime;
  status.accessTime = (info.stx_mask & STATX_ATIME) ? info.stx_atime.tv_sec : kZkUnknownTime;
  status.writeTime = (info.stx_mask & STATX_MTIME) ? info.stx_mtime.tv_sec : kZkUnknownTime;
  status.size = S_ISREG(info.stx_mode) ? info.stx_size : 0;
  // The status above is the target's, so the path itself needs a second look; if that fails,
  // isLink stays false and the call still succeeds.
  if (followLinks) {
    struct stat own {};
    status.isLink = fstatat(folderFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
  } else {
    status.isLink = status.kind == ZkEntryKind::kLink;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool ZkEntryCalls::Status(const std::string& path, bool followLinks, ZkEntryStatus& status) {
  // Left to statx, an empty path would come back as ERROR_FILE_NOT_FOUND, since its parent is
  // taken as ".".
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return ZkStatusAt(AT_FDCWD, path, path, followLinks, status);
}

bool ZkEntryCalls::RenameNoReplace(const std::string& from, const std::string& to) {
  return ZkRenameNoReplace(from, to);
}

ZkEntryCalls& ZkGetEntryCalls() {
  static ZkEntryCalls real;
  return g_installedEntryCalls ? *g_installedEntryCalls : real;
}

// The object is not owned: it must outlive its installation.
ZkEntryCalls* ZkInstallEntryCalls(ZkEntryCalls* calls) {
  ZkEntryCalls* previous = g_installedEntryCalls;
  g_installedEntryCalls = calls;
  return previous;
}
