#include "platform/kernel/NameLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/LockWait.h"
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

// Whether `name` is a lock's file name as FileName makes it: sixteen
// lowercase hexadecimal digits and ".lock".
bool IsLockFileName(const char* name) {
  constexpr size_t kDigits = 16;
  for (size_t at = 0; at < kDigits; ++at) {
    const char c = name[at];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return std::strcmp(name + kDigits, ".lock") == 0;
}

// A lock's file taken: its descriptor where it is held (-1 otherwise) and
// how the taking went.
struct LockFileTaken {
  int fd = -1;
  ZkLockTaking taking;
};

// Takes the lock of the file `file` in the folder of the locks open at
// `locks` (made where missing), waiting as `wait` says: held, the file
// at the name then is the one held. The holder it waited for removes its
// file as it lets go, and so does a start's sweep with a file no one held
// (SweepLocksFolder), each while it still holds the lock: a copy that got
// the lock of a file removed meanwhile takes the one now at the name.
LockFileTaken TakeLockFile(int locks, const std::string& file, ZkLockWait wait) {
  LockFileTaken taken;
  bool waited = false;
  for (int attempt = 0; attempt < kTakeAttempts; ++attempt) {
    const int fd = ::openat(locks, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
      if (fd >= 0) ::close(fd);
      break;
    }
    taken.taking = ZkTakeLock(fd, kZkLockGraceAfterStopMs, wait);
    waited = waited || taken.taking.waited;
    taken.taking.waited = waited;
    if (taken.taking.outcome == ZkLockOutcome::kNoLocks) {
      // No copy can lock it: the file keeps nothing.
      ::unlinkat(locks, file.c_str(), 0);
      break;
    }
    if (taken.taking.outcome != ZkLockOutcome::kHeld) break;
    struct stat named {};
    if (::fstatat(locks, file.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      taken.fd = fd;
      return taken;
    }
    ::close(fd);
    taken.taking = ZkLockTaking();
  }
  return taken;
}

// Lets a lock taken go: its file removed first, while it is still held
// (the name still names it), then the lock.
void LetGoOfLockFile(int locks, const std::string& file, int fd) {
  ::unlinkat(locks, file.c_str(), 0);
  ::close(fd);
}

// Removes the files killed copies left in the folder of the locks at
// `path`, where it exists and is the user's own: each lock's file that no
// one holds, taken without a wait (TakeLockFile) and let go as a holder
// lets go of its own; one a living copy holds stays.
void SweepLocksFolder(const std::string& path) {
  struct stat there {};
  std::string why;
  if (path.empty() || ::lstat(path.c_str(), &there) != 0 || ZkMakeOwnFolder(path, 0700, why) != ZkOwnFolder::kOwn) {
    return;
  }
  const int locks = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (locks < 0) return;
  std::vector<std::string> files;
  if (DIR* listing = ::fdopendir(::dup(locks))) {
    for (const dirent* entry; (entry = ::readdir(listing)) != nullptr;) {
      if (IsLockFileName(entry->d_name)) files.emplace_back(entry->d_name);
    }
    ::closedir(listing);
  }
  for (const std::string& file : files) {
    const LockFileTaken taken = TakeLockFile(locks, file, ZkLockWait::kNone);
    if (taken.fd >= 0) LetGoOfLockFile(locks, file, taken.fd);
  }
  ::close(locks);
}

}  // namespace

void ZkKeepNameLocks(const std::string& folder) {
  {
    const std::lock_guard<std::mutex> hold(g_locksMutex);
    LocksFolder() = folder;
  }
  SweepLocksFolder(folder);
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
  const LockFileTaken taken = TakeLockFile(locks, file, ZkLockWait::kBounded);
  m_Taking = taken.taking;
  if (taken.fd < 0) {
    ::close(locks);
    return;
  }
  m_Locks = locks;
  m_Fd = taken.fd;
  m_File = file;
}

ZkNameLock::~ZkNameLock() {
  if (m_Fd < 0) return;
  const int cause = errno;
  LetGoOfLockFile(m_Locks, m_File, m_Fd);
  ::close(m_Locks);
  errno = cause;
}
