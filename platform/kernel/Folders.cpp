#include "platform/kernel/Folders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Errors.h"
#include "platform/win32/Kernel32.h"

namespace {

bool Fail(int errnoValue) {
  ZkSetLastErrorFromErrno(errnoValue);
  return false;
}

// A missing entry is told apart from a missing folder on `path`.
ZkFileResult FailOn(ZkFileResult result, int errnoValue, const std::string& path) {
  SetLastError(ZkPathError(errnoValue, path));
  return result;
}

// Copies `from` to a new file `to` (never replacing one) and deletes `from`.
ZkFileResult CopyThenDelete(const std::string& from, const std::string& to) {
  std::vector<uint8_t> bytes;
  uint64_t size = 0;
  const ZkFileResult read = ZkReadWholeFile(
      from,
      [&bytes](uint64_t wanted) -> uint8_t* {
        bytes.resize(static_cast<size_t>(wanted) + 1);  // never a null buffer, also for an empty file
        return bytes.data();
      },
      size);
  if (read != ZkFileResult::kOk) return read;
  const ZkFileResult written = ZkWriteFileReplacing(to, bytes.data(), size, false);
  if (written != ZkFileResult::kOk) return written;
  if (::unlink(from.c_str()) != 0) return FailOn(ZkFileResult::kWriteError, errno, from);
  return ZkFileResult::kOk;
}

}  // namespace

bool ZkIsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ZkCreateFolders(const std::string& path, uint32_t mode) {
  if (path.empty()) return Fail(ENOENT);
  if (ZkIsFolder(path)) return true;
  // Each level from the top down; a level another process creates meanwhile
  // is as good as one made here.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string level = path.substr(0, slash);
    if (!level.empty() && level.back() != '/' && !ZkIsFolder(level)) {
      if (::mkdir(level.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return Fail(errno);
      if (!ZkIsFolder(level)) return Fail(ENOTDIR);
    }
    if (slash == std::string::npos) break;
  }
  return true;
}

bool ZkSyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (ZkGetEntryCalls().SyncFolder(folder)) return true;
  return Fail(errno);
}

ZkFileResult ZkMoveFileNoReplace(const std::string& from, const std::string& to) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0) {
    const int error = errno;
    return FailOn(error == ENOENT || error == ENOTDIR ? ZkFileResult::kNotFound : ZkFileResult::kReadError, error,
                  from);
  }
  if (ZkGetEntryCalls().RenameNoReplace(from, to)) return ZkFileResult::kOk;
  const int error = errno;
  if (error == EEXIST) return FailOn(ZkFileResult::kExists, error, to);
  if (error == EXDEV) return CopyThenDelete(from, to);
  // The old entry was there a moment ago: a missing entry now is the new
  // path's folder.
  return FailOn(ZkFileResult::kWriteError, error, to);
}
