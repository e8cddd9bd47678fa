#include "platform/kernel/Folders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/kernel/EntryCalls.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/SecureZero.h"
#include "platform/kernel/WritePlace.h"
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

// A move made whose folder's flush failed (ZkMoveFileNoReplace).
ZkFileResult MovedNotFlushed() {
  SetLastError(ERROR_MOVED_NOT_FLUSHED);
  return ZkFileResult::kWriteError;
}

// The piece a copy across file systems holds at a time.
constexpr uint64_t kCopyPiece = uint64_t{1} << 20;

// Copies `from` to a new file `to` in pieces, so that a file of any size
// moves in bounded memory, and deletes `from` once the copy is flushed and
// named. `to` is never replaced; a failure leaves nothing at it.
ZkFileResult CopyThenDelete(const std::string& from, const std::string& to) {
  ZkFileReader reader;
  uint64_t size = 0;
  const ZkFileResult opened = reader.Open(from, size);
  if (opened != ZkFileResult::kOk) return opened;
  ZkNewFile copy;
  const ZkFileResult created = copy.Open(to);
  if (created != ZkFileResult::kOk) return created;
  // The piece's bytes may be a decrypted file's: overwritten as they go.
  ZkCleared<std::vector<uint8_t>> piece(static_cast<size_t>(std::min(size, kCopyPiece)));
  std::vector<uint8_t>& bytes = piece.Get();
  for (uint64_t done = 0; done < size;) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(size - done, bytes.size()));
    const ZkFileResult read = reader.Read(bytes.data(), length);
    if (read != ZkFileResult::kOk) return read;
    const ZkFileResult written = copy.Write(bytes.data(), length);
    if (written != ZkFileResult::kOk) return written;
    done += length;
  }
  // A file that grew or was written while it was copied was not copied
  // whole.
  const ZkFileResult whole = reader.ExpectEnd();
  if (whole != ZkFileResult::kOk) return whole;
  // Nor is one that another replaced or changed at its name meanwhile: the
  // name keeps it and the copy goes. One changed during the naming of the
  // copy keeps its name beside the copy.
  if (!ZkNamesUnchanged(from, reader.Identity())) return ZkFileResult::kWriteError;
  const ZkFileResult named = copy.Commit();
  if (named != ZkFileResult::kOk) return named;
  if (!ZkNamesUnchanged(from, reader.Identity())) return ZkFileResult::kWriteError;
  if (::unlink(from.c_str()) != 0) return FailOn(ZkFileResult::kWriteError, errno, from);
  // The copy has its name, flushed: what the disk may not hold is the old
  // name's removal.
  if (!zk_write::FlushFolderAt(zk_write::FolderOf(from))) return MovedNotFlushed();
  return ZkFileResult::kOk;
}

// Makes a move from `from` to `to` durable: the folders of both names
// flushed, one where they share it. False where a flush failed.
bool FlushMove(const std::string& from, const std::string& to) {
  const std::string into = zk_write::FolderOf(to);
  const std::string outOf = zk_write::FolderOf(from);
  return zk_write::FlushFolderAt(into) && (outOf == into || zk_write::FlushFolderAt(outOf));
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
      const bool made = ::mkdir(level.c_str(), static_cast<mode_t>(mode)) == 0;
      if (!made && errno != EEXIST) return Fail(errno);
      if (!ZkIsFolder(level)) return Fail(ENOTDIR);
      // A folder made here is there after a power cut: its name is flushed
      // in its parent before anything is made in it.
      if (made && !zk_write::FlushFolderAt(zk_write::FolderOf(level))) return Fail(errno);
    }
    if (slash == std::string::npos) break;
  }
  return true;
}

bool ZkSyncFolderOf(const std::string& path) {
  if (zk_write::FlushFolderAt(zk_write::FolderOf(path))) return true;
  return Fail(errno);
}

ZkFileResult ZkMoveFileNoReplace(const std::string& from, const std::string& to) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0) {
    const int error = errno;
    return FailOn(error == ENOENT || error == ENOTDIR ? ZkFileResult::kNotFound : ZkFileResult::kReadError, error,
                  from);
  }
  if (ZkGetEntryCalls().RenameNoReplace(from, to)) {
    return FlushMove(from, to) ? ZkFileResult::kOk : MovedNotFlushed();
  }
  const int error = errno;
  if (error == EEXIST) return FailOn(ZkFileResult::kExists, error, to);
  if (error == EXDEV) return CopyThenDelete(from, to);
  // The old entry was there a moment ago: a missing entry now is the new
  // path's folder.
  SetLastError(ZkNamingError(error, to));
  return ZkFileResult::kWriteError;
}
