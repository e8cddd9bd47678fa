// The lock another copy of the program waits for while this one reads a
// file of a folder and writes it again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/kernel/FolderLock.h"
#include "tests/support/TestSupport.h"

namespace {

// The folder opened as another holder (another process) opens it.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& folder) : m_Fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OtherHolder() {
    if (m_Fd >= 0) ::close(m_Fd);
  }
  OtherHolder(const OtherHolder&) = delete;
  OtherHolder& operator=(const OtherHolder&) = delete;

  // Takes the lock if it is free now.
  bool TryLock() {
    const bool locked = ::flock(m_Fd, LOCK_EX | LOCK_NB) == 0;
    EXPECT_TRUE(locked || errno == EWOULDBLOCK) << errno;
    return locked;
  }
  void Unlock() { EXPECT_EQ(::flock(m_Fd, LOCK_UN), 0); }

 private:
  int m_Fd;
};

TEST(KernelFolderLock, OthersWaitWhileItLivesAndItWaitsForOthersOnlySoLong) {
  ZcTempFolder folder;
  OtherHolder other(folder.Path());
  std::optional<ZkFolderLock> lock;
  lock.emplace(folder.Path(), 1000);
  EXPECT_FALSE(other.TryLock());
  lock.reset();
  ASSERT_TRUE(other.TryLock());
  // Held by the other: the lock gives up waiting and holds nothing.
  lock.emplace(folder.Path(), 20);
  other.Unlock();
  EXPECT_TRUE(other.TryLock());
  other.Unlock();
  lock.reset();
  // Nothing to lock: the caller goes on at once.
  const ZkFolderLock missing(folder.File("gone"), 1000);
  EXPECT_TRUE(other.TryLock());
}

}  // namespace
