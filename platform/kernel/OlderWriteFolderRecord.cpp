#include "platform/kernel/OlderWriteFolderRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/kernel/CopyRecordFile.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/WriteFolderRecordForm.h"
#include "platform/kernel/WritePlace.h"

namespace {

bool Digits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the process an entry names (id:start time) still runs.
bool Lives(const std::string& process) {
  const size_t colon = process.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  const int pid = std::atoi(process.substr(0, colon).c_str());
  const std::string start = process.substr(colon + 1);
  return pid > 0 && !start.empty() && ZkStartTimeOf(pid) == start;
}

// Whether the older copy `process` names (an entry's: id and start time;
// "-" or empty, one that has ended) still runs, as that program told it:
// by the lock it held for its entries ("<record>.<id>-<start>.lock"),
// whose file goes once found let go, or, where there is none, by its
// process.
bool OlderCopyRuns(const std::string& record, const std::string& process) {
  if (process.empty() || process == "-") return false;
  const size_t colon = process.find(':');
  if (colon == std::string::npos || !Digits(process.substr(0, colon)) || !Digits(process.substr(colon + 1))) {
    return Lives(process);
  }
  const std::string path = record + "." + process.substr(0, colon) + "-" + process.substr(colon + 1) + ".lock";
  const zk_write::ScopedFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return Lives(process);
  if (ZkGetFileCalls().Lock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
    struct stat named {};
    struct stat open {};
    if (::lstat(path.c_str(), &named) == 0 && ::fstat(fd.Get(), &open) == 0 && named.st_ino == open.st_ino &&
        named.st_dev == open.st_dev) {
      ::unlink(path.c_str());
    }
    return false;
  }
  return errno == EWOULDBLOCK || Lives(process);
}

// Makes the file at `path` hold `bytes` alone, as this program writes a
// record (a new file beside it, flushed, renamed over it, the folder
// flushed), or removes it where `bytes` is empty.
void Rewrite(const std::string& path, const std::string& bytes) {
  const std::string next = zk_write::NewCopyOf(path);
  ::unlink(next.c_str());
  if (bytes.empty()) {
    ::unlink(path.c_str());
  } else {
    const int fd = zk_write::MakeRecord(next, bytes, false);
    if (fd < 0) return;
    ::close(fd);
    if (::rename(next.c_str(), path.c_str()) != 0) {
      ::unlink(next.c_str());
      return;
    }
  }
  static_cast<void>(zk_write::FlushFolderAt(zk_write::FolderOf(path)));
}

}  // namespace

namespace zk_write {

uint32_t TakeOverOlderRecord(const std::string& record, ZkLockWait wait) {
  struct stat info {};
  if (record.empty() || ::lstat(record.c_str(), &info) != 0) return 0;
  const ZkFolderLock lock(FolderOf(record), NameOf(record) + ".lock", kZkLockGraceAfterStopMs, wait);
  if (ZkLockRefusal(lock.Outcome()) != 0) return 0;
  std::string bytes;
  {
    const ScopedFd fd(::open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0 || !ReadRecordBytes(fd.Get(), bytes)) return 0;
  }
  std::vector<WriteFolderEntry> kept;
  std::vector<WriteFolderEntry> ended;
  for (WriteFolderEntry& entry : ReadRecord(bytes).entries) {
    if (OlderCopyRuns(record, entry.process)) {
      kept.push_back(entry);
      continue;
    }
    entry.process.clear();
    ended.push_back(entry);
  }
  if (!ended.empty()) {
    const int fd = MakeRecord(CopyRecordPath(record, ThisMachine(), NewCopyId()),
                              RecordBytes(kEndedCopyLine, ended), false);
    if (fd < 0) return ZkWinErrorFromErrno(errno);
    ::close(fd);
  }
  Rewrite(record, RecordBytes(std::string(), kept));
  return 0;
}

}  // namespace zk_write
