/*
 * Holds a folder by a flock on a file in it, for as long as the descriptor stays open; the file's
 * content is the holder's record, which another process reads once a refused shared lock shows it
 * a holder.
 */
#include "platform/kernel/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

ZkFolderLock::ZkFolderLock(const std::string& folder, const std::string& lockFileName, uint32_t graceAfterStopMs,
                           ZkLockWait wait) {
  const std::string path = folder + "/" + lockFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return;
  m_Taking = ZkTakeLock(fd, graceAfterStopMs, wait);
  if (m_Taking.outcome == ZkLockOutcome::kHeld) m_Fd = fd;
}

// Closing the descriptor drops the lock.
ZkFolderLock::~ZkFolderLock() {
  if (m_Fd >= 0) ::close(m_Fd);
}

bool ZkFolderLock::Record(const std::string& record) {
  if (m_Fd < 0) return false;
  const ssize_t written = ::pwrite(m_Fd, record.data(), record.size(), 0);
  // Cut after the write: 5 bytes written over an old record of 9 would otherwise keep its last 4.
  return written == static_cast<ssize_t>(record.size()) && ::ftruncate(m_Fd, static_cast<off_t>(record.size())) == 0;
}

bool ZkHeldLockRecord(const std::string& folder, const std::string& lockFileName, std::string& record) {
  record.clear();
  const std::string path = folder + "/" + lockFileName;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    held = true;
    // A record is a line or two: what runs past this is no record of ours.
    char chunk[256];
    const ssize_t got = ::pread(fd, chunk, sizeof chunk, 0);
    // True is returned even where the read fails or finds nothing: the lock is held, and `record`
    // stays empty.
    if (got > 0) record.assign(chunk, static_cast<size_t>(got));
  }
  ::close(fd);
  return held;
}
