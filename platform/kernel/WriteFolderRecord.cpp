#include "platform/kernel/WriteFolderRecord.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/WritePlace.h"

namespace {

std::mutex g_recordMutex;
std::string g_recordFile;

std::string RecordFile() {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  return g_recordFile;
}

// The path of the folder open at `folder`, as the kernel names it; without
// /proc, `path` resolved. Empty, errno set, when neither can be had.
std::string FolderPath(int folder, const std::string& path) {
  char named[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(folder);
  const ssize_t length = ::readlink(link.c_str(), named, sizeof named);
  if (length > 0 && static_cast<size_t>(length) < sizeof named && named[0] == '/') {
    return std::string(named, static_cast<size_t>(length));
  }
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

// The bytes of the record open at `fd`; false with errno set when it could
// not be read.
bool ReadRecord(int fd, std::string& all) {
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    all.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

// The folders a record's bytes hold, in order: each a path from the root
// ended by a zero byte. What follows the last zero byte (an entry cut short
// by a kill), or a piece of a path that a cut left, is none.
std::vector<std::string> FoldersIn(const std::string& all) {
  std::vector<std::string> folders;
  for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1) {
    if (end > start && all[start] == '/') folders.push_back(all.substr(start, end - start));
  }
  return folders;
}

// Writes `bytes` at `offset` of the file open at `fd`; false with errno set.
bool WriteAt(int fd, const std::string& bytes, off_t offset) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

// Puts `folder` into the record `record` (locked by the caller) unless it
// holds it, flushed to the disk with the record's name; false with errno
// set.
bool AddFolder(const std::string& record, const std::string& folder) {
  if (folder.empty()) return false;
  const zk_write::ScopedFd fd(::open(record.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
  std::string all;
  if (fd.Get() < 0 || !ReadRecord(fd.Get(), all)) return false;
  const std::vector<std::string> folders = FoldersIn(all);
  if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return true;
  // After the last whole entry: over an entry cut short, which would
  // otherwise run into this one.
  const size_t end = all.rfind('\0') == std::string::npos ? 0 : all.rfind('\0') + 1;
  const std::string entry = folder + '\0';
  if (!WriteAt(fd.Get(), entry, static_cast<off_t>(end)) ||
      ::ftruncate(fd.Get(), static_cast<off_t>(end + entry.size())) != 0 || ZkGetFileCalls().Sync(fd.Get()) != 0) {
    return false;
  }
  // The record's own name, made by the first entry, is as durable as it.
  const zk_write::ScopedFd parent(zk_write::OpenWriteFolder(zk_write::FolderOf(record)));
  return parent.Get() < 0 || zk_write::FlushFolder(parent.Get());
}

}  // namespace

void ZkKeepWriteFolderRecord(const std::string& recordFile) {
  const std::lock_guard<std::mutex> hold(g_recordMutex);
  g_recordFile = recordFile;
}

void ZkSweepRecordedWriteFolders() {
  const std::string record = RecordFile();
  if (record.empty()) return;
  const ZkFolderLock lock(zk_write::FolderOf(record), zk_write::NameOf(record));
  const zk_write::ScopedFd fd(::open(record.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  std::string all;
  if (fd.Get() < 0 || !ReadRecord(fd.Get(), all)) return;
  std::string kept;
  for (const std::string& folder : FoldersIn(all)) {
    if (ZkSweepAbandonedWrites(folder)) kept += folder + '\0';
  }
  // The folders kept are a part of the record, in its order: written over
  // its start, a run killed before the record is cut leaves it holding
  // them and more, never fewer.
  if (!WriteAt(fd.Get(), kept, 0) || ::ftruncate(fd.Get(), static_cast<off_t>(kept.size())) != 0) return;
  static_cast<void>(::fsync(fd.Get()));
}

namespace zk_write {

bool RecordWriteFolder(int folder, const std::string& path) {
  const std::string record = RecordFile();
  if (record.empty()) return true;
  const ZkFolderLock lock(zk_write::FolderOf(record), zk_write::NameOf(record));
  return AddFolder(record, FolderPath(folder, path));
}

}  // namespace zk_write
