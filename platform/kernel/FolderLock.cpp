#include "platform/kernel/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

ZkFolderLock::ZkFolderLock(const std::string& folder, const std::string& lockFileName) {
  const std::string path = folder + "/" + lockFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return;
  }
  m_Fd = fd;
}

// Closing the descriptor drops the lock.
ZkFolderLock::~ZkFolderLock() {
  if (m_Fd >= 0) ::close(m_Fd);
}
