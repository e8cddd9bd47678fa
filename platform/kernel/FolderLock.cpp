#include "platform/kernel/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/kernel/Clock.h"

namespace {

// How often a waiting lock asks again.
constexpr long kFolderLockPollNanoseconds = 5'000'000;

}  // namespace

ZkFolderLock::ZkFolderLock(const std::string& path, uint32_t waitMilliseconds) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const uint32_t start = ZkSystemTickCount();
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || ZkSystemTickCount() - start >= waitMilliseconds) {
      ::close(fd);
      return;
    }
    const timespec pause{0, kFolderLockPollNanoseconds};
    ::nanosleep(&pause, nullptr);
  }
  m_Fd = fd;
}

// Closing the descriptor drops the lock.
ZkFolderLock::~ZkFolderLock() {
  if (m_Fd >= 0) ::close(m_Fd);
}
