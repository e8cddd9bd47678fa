#include "platform/kernel/NameLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "platform/kernel/OwnFolder.h"

namespace {

std::mutex g_locksMutex;
std::string& LocksFolder() {
  static std::string folder;
  return folder;
}

// How often a lock is asked for again when the file it got was removed by
// the holder it waited for: each time another copy had the lock.
constexpr int kTakeAttempts = 100;

// The folder of the locks, opened (made where missing): -1 where none is
// kept, or where it is not the user's own alone (OwnFolder.h).
int OpenLocksFolder() {
  std::string path;
  {
    const std::lock_guard<std::mutex> hold(g_locksMutex);
    path = LocksFolder();
  }
  std::string why;
  if (path.empty() || ZkMakeOwnFolder(path, 0700, why) != ZkOwnFolder::kOwn) return -1;
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// FNV-1a, 64 bits: the same in every copy and every version.
uint64_t Hash(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

void ZkKeepNameLocks(const std::string& folder) {
  const std::lock_guard<std::mutex> hold(g_locksMutex);
  LocksFolder() = folder;
}

std::string ZkNameLock::FileName(int folder, const std::string& name) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return std::string();
  const uint64_t device = info.st_dev;
  const uint64_t inode = info.st_ino;
  uint64_t hash = 0xcbf29ce484222325ull;
  hash = Hash(hash, &device, sizeof device);
  hash = Hash(hash, &inode, sizeof inode);
  hash = Hash(hash, name.data(), name.size());
  char text[32];
  std::snprintf(text, sizeof text, "%016llx.lock", static_cast<unsigned long long>(hash));
  return text;
}

ZkNameLock::ZkNameLock(int folder, const std::string& name) {
  const std::string file = FileName(folder, name);
  const int locks = file.empty() ? -1 : OpenLocksFolder();
  if (locks < 0) return;
  bool waited = false;
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    const int fd = ::openat(locks, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
      if (fd >= 0) ::close(fd);
      break;
    }
    m_Taking = ZkTakeLock(fd);
    waited = waited || m_Taking.waited;
    m_Taking.waited = waited;
    if (m_Taking.outcome == ZkLockOutcome::kNoLocks) {
      // No copy can lock it: the file keeps nothing.
      ::unlinkat(locks, file.c_str(), 0);
      break;
    }
    if (m_Taking.outcome != ZkLockOutcome::kHeld) break;
    // The holder waited for removed the file as it let go: the lock is the
    // file at the name now.
    struct stat named {};
    if (::fstatat(locks, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      m_Locks = locks;
      m_Fd = fd;
      m_File = file;
      return;
    }
    ::close(fd);
    m_Taking = ZkLockTaking();
  }
  ::close(locks);
}

ZkNameLock::~ZkNameLock() {
  if (m_Fd < 0) return;
  const int cause = errno;
  // Removed while held: the name still names this lock's file.
  ::unlinkat(m_Locks, m_File.c_str(), 0);
  ::close(m_Fd);
  ::close(m_Locks);
  errno = cause;
}
