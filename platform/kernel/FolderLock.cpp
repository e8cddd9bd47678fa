#include "platform/kernel/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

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
