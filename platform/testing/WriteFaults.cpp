#include "platform/testing/WriteFaults.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

ZhFlushFaults::ZhFlushFaults(Refused refused, int error, std::string only)
    : m_Kind(refused), m_Error(error), m_Only(std::move(only)) {
  // Last: the calls are this object's once it is whole.
  m_Previous = ZkInstallFileCalls(this);
}

ZhFlushFaults::~ZhFlushFaults() { ZkInstallFileCalls(m_Previous); }

int ZhFlushFaults::Sync(int fd) {
  struct stat info {};
  const bool kind = ::fstat(fd, &info) == 0 && (m_Kind == Refused::kFolders ? S_ISDIR(info.st_mode)
                                                                             : S_ISREG(info.st_mode));
  struct stat only {};
  const bool there = m_Only.empty() || (::stat(m_Only.c_str(), &only) == 0 && only.st_dev == info.st_dev &&
                                        only.st_ino == info.st_ino);
  if (kind && there) {
    ++m_Refused;
    errno = m_Error;
    return -1;
  }
  return ZkFileCalls::Sync(fd);
}

int ZhKilledAtTheRename::Rename(int, const std::string&, const std::string&) {
  ::raise(SIGKILL);
  return -1;
}

int ZhKilledAtTheRename::Exchange(int, const std::string&, const std::string&) {
  ::raise(SIGKILL);
  return -1;
}

int ZhHeldAtTheRename::Rename(int folder, const std::string& from, const std::string& to) {
  m_Waited = m_Held() || m_Waited;
  return ZkFileCalls::Rename(folder, from, to);
}

int ZhHeldAtTheRename::Exchange(int folder, const std::string& one, const std::string& other) {
  m_Waited = m_Held() || m_Waited;
  return ZkFileCalls::Exchange(folder, one, other);
}

bool ZhKilledAtTheRenameOf(const std::function<void()>& write) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    const ZhKilledAtTheRename killed;
    write();
    ::_exit(1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

ZhHangingFolder::ZhHangingFolder(std::string path) : m_Path(std::move(path)) {
  m_Previous = ZkInstallFileCalls(this);
}

ZhHangingFolder::~ZhHangingFolder() {
  {
    const std::lock_guard<std::mutex> hold(m_Mutex);
    m_Answer = true;
  }
  m_Answered.notify_all();
  // Its threads may still be in the call: they return, and leave it.
  std::unique_lock<std::mutex> hold(m_Mutex);
  m_Answered.wait(hold, [this] { return m_Inside == 0; });
  ZkInstallFileCalls(m_Previous);
}

int ZhHangingFolder::OpenFolder(const std::string& path) {
  if (path != m_Path) return ZkFileCalls::OpenFolder(path);
  std::unique_lock<std::mutex> hold(m_Mutex);
  ++m_Inside;
  m_Answered.wait(hold, [this] { return m_Answer; });
  --m_Inside;
  m_Answered.notify_all();
  errno = EIO;
  return -1;
}
