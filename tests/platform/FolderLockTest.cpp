// The lock another copy of the program waits for while this one reads a
// file of a folder and writes it again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/FolderLock.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/StopSignals.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "tests/support/LockingChild.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kLockFile = "folder.lock";

// The lock file opened as another holder (another process) opens it.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& file) : m_Fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {}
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

// How this process's descriptors open on `file` may use it (O_RDONLY,
// O_WRONLY, O_RDWR), as /proc/self/fdinfo says.
std::set<int> AccessModesOn(const std::string& file) {
  std::set<int> modes;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string field;
    while (info >> field) {
      if (field != "flags:") continue;
      int flags = 0;
      info >> std::oct >> flags;
      modes.insert(flags & O_ACCMODE);
      break;
    }
  }
  return modes;
}

// The lock is taken on a file in the folder, made the owner's only and open
// for writing (NFS's flock needs that for an exclusive lock), and holds
// every other holder back while it lives.
TEST(KernelFolderLock, LocksAFileOfTheFolderOpenForWritingWhileItLives) {
  ZcTempFolder folder;
  const std::string file = folder.File(kLockFile);
  std::optional<ZkFolderLock> lock;
  lock.emplace(folder.Path(), kLockFile);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(AccessModesOn(file), std::set<int>{O_RDWR});
  OtherHolder other(file);
  EXPECT_FALSE(other.TryLock());
  lock.reset();
  EXPECT_TRUE(other.TryLock());
  other.Unlock();
  // The file stays for the next lock: a second file of the same name would
  // be a second lock.
  EXPECT_TRUE(std::filesystem::exists(file));
  // Nothing to lock: the caller goes on at once, and makes nothing.
  const ZkFolderLock missing(folder.File("gone"), kLockFile);
  EXPECT_FALSE(std::filesystem::exists(folder.File("gone")));
}

// A lock held by another process is waited for while the holder lets go
// within the limit of waits (a copy writing its settings), and one whose
// holder ended goes with it. (A holder that keeps it past that limit:
// KernelNameLock.AWaitForAStoppedHolderIsBoundedAnswersAndNamesIt.)
TEST(KernelFolderLock, WaitsForAHolderThatLetsGoWithinTheLimit) {
  ZcTempFolder folder;
  ZcLockingChild holder([&folder](const ZcLockingChild::HeldUntilWaited& heldUntilWaited) -> bool {
    const ZkFolderLock lock(folder.Path(), kLockFile);
    // Ends holding it: only its end lets it go.
    ::_exit(heldUntilWaited() ? 0 : 1);
  });
  const ZkFolderLock lock(folder.Path(), kLockFile);
  EXPECT_TRUE(holder.Finish()) << "the lock did not wait for its holder";
  EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "held");
  EXPECT_TRUE(lock.Waited());
  OtherHolder other(folder.File(kLockFile));
  EXPECT_FALSE(other.TryLock());
}

// What a copy that waits for the lock held by another (this test's
// process) made of it, when a stop signal came while it waited: the lock's
// outcome, or nothing when the copy did not end within a long while (it
// is then killed).
struct StoppedWait {
  int signal;               // sent once the copy waits
  uint32_t graceMs;         // how long the copy's wait may go on after it
  bool letGoAfterTheSignal;  // the holder lets go right after sending it
};

std::optional<ZkLockOutcome> WaitInACopy(const std::string& folder, const StoppedWait& wait) {
  const std::string file = folder + "/" + kLockFile;
  std::ofstream{file, std::ios::app};
  OtherHolder holder(file);
  if (!holder.TryLock()) return std::nullopt;
  std::string copyRefused;
  const pid_t copy = ZhForkAlone(
      [&]() -> int {
        // The copy hears the stop signals as the program does: they ask it to
        // stop, and every call that was under way carries on (SA_RESTART). The
        // one it is sent has its own action first, whatever this test was
        // started with (a script's background job ignores SIGINT and SIGQUIT).
        ::signal(wait.signal, SIG_DFL);
        ZkWatchStopSignals(ZkLaterStops::kAskAgain);
        const ZkFolderLock lock(folder, kLockFile, wait.graceMs);
        // _exit: the test's own state stays the test's.
        ::_exit(10 + static_cast<int>(lock.Outcome()));
      },
      copyRefused);
  if (copy < 0) return std::nullopt;
  ZhWaitFor([copy] { return ZcWaitsForALock(copy); });
  ::kill(copy, wait.signal);
  if (wait.letGoAfterTheSignal) holder.Unlock();
  int status = 0;
  if (!ZhWaitFor([&] { return ::waitpid(copy, &status, WNOHANG) != 0; })) {
    ::kill(copy, SIGKILL);
    ::waitpid(copy, &status, 0);
    return std::nullopt;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) < 10) return std::nullopt;
  return static_cast<ZkLockOutcome>(WEXITSTATUS(status) - 10);
}

std::string OutcomeName(const std::optional<ZkLockOutcome>& outcome) {
  return outcome ? ZcLockOutcomeName(*outcome) : "still waiting, or killed";
}

// A copy waiting for the lock ends on a stop signal as everything else
// does, whatever signal of the set it is (a fault's signal that another
// process sent among them), even while the holder keeps the lock for ever
// (stopped by Ctrl+Z in the middle of its save): after the grace it gives a
// holder about to let go, it gives up waiting. A holder that lets go within
// the grace is waited for.
TEST(KernelFolderLock, AStopSignalEndsTheWaitAfterItsGrace) {
  ZcTempFolder folder;
  std::vector<int> signals = ZkStopSignals();
  signals.insert(signals.end(), std::begin(kZkFaultSignals), std::end(kZkFaultSignals));
  for (const int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    EXPECT_EQ(OutcomeName(WaitInACopy(folder.Path(), {signal, 0, false})), "gave up");
  }
  EXPECT_EQ(OutcomeName(WaitInACopy(folder.Path(), {SIGTERM, 20000, true})), "held");
}

// A refusal names who keeps the lock, found in the kernel's list of locks
// by the file's device and inode, or by its inode alone where the list
// names the file by another device than its status gives: btrfs lists a
// file of a subvolume by its file system's device, and gives its status
// the subvolume's own. A file no lock is on has no holder.
TEST(KernelFolderLock, TheHolderIsFoundByTheFilesInodeWhereItsDeviceIsListedOtherwise) {
  ZcTempFolder folder;
  const std::string file = folder.File(kLockFile);
  ZcWriteTestFile(file, "");
  ZcWriteTestFile(folder.File("free"), "");
  OtherHolder other(file);
  ASSERT_TRUE(other.TryLock());
  struct stat held {};
  struct stat free {};
  ASSERT_EQ(::stat(file.c_str(), &held), 0);
  ASSERT_EQ(::stat(folder.File("free").c_str(), &free), 0);
  const std::string me = "process " + std::to_string(::getpid()) + " (";
  struct Case {
    const char* what;
    dev_t device;
    ino_t inode;
    bool named;
  };
  for (const Case& c : {Case{"the device its status gives", held.st_dev, held.st_ino, true},
                        Case{"a subvolume's device", makedev(major(held.st_dev), minor(held.st_dev) + 1), held.st_ino,
                             true},
                        Case{"a file no lock is on", free.st_dev, free.st_ino, false}}) {
    SCOPED_TRACE(c.what);
    const std::string holder = ZkLockHolder(c.device, c.inode);
    EXPECT_EQ(holder.rfind(me, 0) == 0, c.named) << holder;
  }
  other.Unlock();
}

}  // namespace
