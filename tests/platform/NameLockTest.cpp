// The lock of a rename over a file's name, which every copy of the program
// of the user takes for its look at the name and its rename, and no one
// else can take; and the waits for locks that another copy keeps.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Errors.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FolderLock.h"
#include "platform/kernel/LockWait.h"
#include "platform/kernel/NameLock.h"
#include "platform/kernel/StopSignals.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockingChild.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserDatabase.h"

namespace fs = std::filesystem;

namespace {

// A user of the system that is not this one (the tests run as root).
constexpr uid_t kOtherUser = 65534;

// Becomes `user`, in no group but the user's: false where it could not.
bool Become(uid_t user) {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 && ::setresuid(user, user, user) == 0;
}

// What `run` answers in a child process of this one (for what the process
// itself must change for: its user), forked alone (platform/testing/Forks.h);
// -1 where it could not be, or hung.
int InAChild(const std::function<int()>& run) {
  std::string refused;
  const pid_t child = ZhForkAlone(run, refused);
  if (child < 0) return -1;
  const std::optional<int> status = ZhWaitForChild(child, "a child of the lock's test");
  return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The names in a folder; none for a missing one.
std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::error_code error;
  return fs::exists(folder, error) ? ZcFolderNames(folder) : std::vector<std::string>{};
}

// A name's lock is a file of the user's own (0600) in a folder of the
// user's own (0700, made at the first lock), which another user cannot
// open, so cannot lock; it holds back every other holder while it lives,
// and goes with it. Another user's lock of the note's folder itself (all
// that reading the folder takes: a home folder is 0755) holds nothing
// back.
TEST(KernelNameLock, IsAFileOfTheUsersOwnThatNoOtherUserCanOpen) {
  // Both where the other user reaches them: it may open the folder, and
  // its lock's file is kept from it by its own folder and mode alone.
  const ZcNameLocksKept locks(ZcReachableBy{kOtherUser, kOtherUser});
  const ZcTempFolder place(ZcReachableBy{kOtherUser, kOtherUser});
  ASSERT_EQ(::chmod(place.Path().c_str(), 0755), 0);
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  ZcLockingChild otherUser([&](const ZcLockingChild::HeldUntilWaited& held) {
    const int fd = ::open(place.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!Become(kOtherUser) || fd < 0 || ::flock(fd, LOCK_EX) != 0) return false;
    // True: this test's process waited for the folder's lock.
    return !held();
  });
  {
    const ZkNameLock lock(folder.Get(), "note.zcx");
    EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "held");
    struct stat info {};
    ASSERT_EQ(::stat(locks.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    const std::string file = locks.Path() + "/" + ZkNameLock::FileName(folder.Get(), "note.zcx");
    EXPECT_EQ(NamesInFolder(locks.Path()), std::vector<std::string>{fs::path(file).filename().string()});
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const int other = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    EXPECT_EQ(InAChild([&] {
                if (!Become(kOtherUser)) return 2;
                return ::open(file.c_str(), O_RDONLY | O_CLOEXEC) < 0 && errno == EACCES ? 0 : 1;
              }),
              0)
        << "another user opened the lock's file";
  }
  EXPECT_TRUE(otherUser.Finish()) << "another user's lock of the folder held the name's lock back";
  EXPECT_TRUE(NamesInFolder(locks.Path()).empty());
}

// A name's lock holds back the locks of that name in that folder alone:
// another name there, or the name in another folder, is locked at once,
// so that a copy stopped while it saves one note holds no save of another
// back. (The lock's file is named by the folder's identity and the name.)
TEST(KernelNameLock, HoldsBackItsNameInItsFolderAlone) {
  const ZcNameLocksKept locks;
  ZcTempFolder place, other;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const zk_write::ScopedFd otherFolder(zk_write::OpenWriteFolder(other.Path()));
  ASSERT_GE(folder.Get(), 0);
  ASSERT_GE(otherFolder.Get(), 0);
  const ZcLockWaitLimit waits(50);
  struct Case {
    const char* what;
    int folder;
    const char* name;
    ZkLockOutcome outcome;
  };
  const Case cases[] = {
      {"another name in its folder", folder.Get(), "other.zcx", ZkLockOutcome::kHeld},
      {"its name in another folder", otherFolder.Get(), "note.zcx", ZkLockOutcome::kHeld},
      {"its name in its folder", folder.Get(), "note.zcx", ZkLockOutcome::kBusy},
  };
  const ZkNameLock held(folder.Get(), "note.zcx");
  ASSERT_EQ(held.Outcome(), ZkLockOutcome::kHeld);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZkNameLock lock(c.folder, c.name);
    EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), ZcLockOutcomeName(c.outcome));
  }
}

// The threads of this process, as the kernel lists them.
size_t ThreadCount() {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/task")) count += entry.is_directory() ? 1 : 0;
  return count;
}

// The descriptors of this process open on `file`.
size_t DescriptorsOn(const std::string& file) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    count += fs::read_symlink(entry.path(), error) == file ? 1 : 0;
  }
  return count;
}

// What a wait for a lock that another copy keeps for good (stopped in the
// middle of its save) comes to: a name's lock, and a folder's (the settings',
// the record of write folders'), is given up after the limit of waits, and
// says who keeps it; inside an answering wait, the window is pumped all along
// and a cancel ends the wait at once. A wait that ended leaves nothing
// behind: no thread of the process asks for the lock any more, and no
// descriptor is open on its file. (Unbounded, a folder's lock would be waited
// for until the holder let go; and a wait that ended could leave a thread
// with the lock's file open asking for it.) The copy locked the name through
// another spelling of the folder's path (a link to it): one lock.
TEST(KernelNameLock, AWaitForAStoppedHolderIsBoundedAnswersAndNamesIt) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const std::string linked = place.File("linked");
  fs::create_directory(place.File("notes"));
  fs::create_directory_symlink(place.File("notes"), linked);
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.File("notes")));
  const zk_write::ScopedFd throughLink(zk_write::OpenWriteFolder(linked));
  const ZcStoppedLockHolder holder([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkNameLock note(throughLink.Get(), "note.zcx");
    const ZkFolderLock settings(place.Path(), "settings.lock");
    stop();
  });
  ASSERT_TRUE(holder.Stopped());
  const std::string named = "process " + std::to_string(holder.Pid()) + " (" + holder.Name() + ")";
  constexpr uint32_t kLimitMs = 300;
  const ZcLockWaitLimit waits(kLimitMs);
  struct Case {
    const char* name;
    bool answering;
    int cancelAt;  // the call of `meanwhile` that cancels; 0: none does
    bool settings;  // the settings' lock, not the name's
    const char* outcome;
  };
  const Case cases[] = {
      {"a name's lock", false, 0, false, "busy"},
      {"a name's lock, answering", true, 0, false, "busy"},
      {"a name's lock, cancelled", true, 3, false, "cancelled"},
      {"the settings' lock", false, 0, true, "busy"},
      {"the settings' lock, answering", true, 0, true, "busy"},
      {"the settings' lock, cancelled", true, 2, true, "cancelled"},
  };
  const std::string settingsFile = place.File("settings.lock");
  const std::string nameFile = locks.Path() + "/" + ZkNameLock::FileName(folder.Get(), "note.zcx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t threads = ThreadCount();
    int calls = 0;
    std::optional<ZkAnsweringLockWaits> answering;
    if (c.answering) answering.emplace([&] { return ++calls == c.cancelAt; });
    const auto start = std::chrono::steady_clock::now();
    ZkLockOutcome outcome;
    std::string holderSaid;
    if (c.settings) {
      const ZkFolderLock lock(place.Path(), "settings.lock");
      outcome = lock.Outcome();
      holderSaid = lock.Holder();
    } else {
      const ZkNameLock lock(folder.Get(), "note.zcx");
      outcome = lock.Outcome();
      holderSaid = lock.Holder();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(std::string(ZcLockOutcomeName(outcome)), c.outcome);
    EXPECT_EQ(holderSaid, named);
    EXPECT_EQ(ZkLastLockHolder(), named);
    if (c.cancelAt != 0) {
      EXPECT_EQ(calls, c.cancelAt);
    } else {
      EXPECT_GE(waited, std::chrono::milliseconds(kLimitMs));
      // It is called between the looks, again and again: how many looks
      // the limit holds depends on how busy the machine is (a look's pause
      // runs long on a loaded one), so only that there were several.
      EXPECT_GE(calls, c.answering ? 2 : 0);
    }
    // Other tests' threads may end meanwhile; none is left by this wait.
    EXPECT_LE(ThreadCount(), threads);
    EXPECT_EQ(DescriptorsOn(c.settings ? settingsFile : nameFile), 0u);
  }
}

// For a wait that is to begin halfway through a millisecond of the steady
// clock and end its first pause between looks `afterMs` later, a tenth of
// a millisecond into that later millisecond: the pause, for
// ZkAnsweringLockWaits, once this has returned as that millisecond is
// halfway through.
std::function<bool()> PauseEndingJustInto(uint32_t afterMs) {
  const double lookAt = ZhSpinIntoAMillisecond(0.5, 0.6) + afterMs + 0.1;
  return [lookAt] {
    while (ZhSteadyMs() < lookAt - kZkLockLookMs) {
    }
    return false;
  };
}

// A wait lasts its whole limit wherever it begins within a millisecond.
// Kept in whole milliseconds, the limit was counted from the millisecond
// the wait began in: one begun late in it gave up up to a millisecond
// early, as a look came just after the limit's millisecond began. Here
// each wait begins halfway through a millisecond, and its first pause
// between the looks ends so that the next look comes a tenth of a
// millisecond into the limit's millisecond, before the limit is over.
TEST(KernelNameLock, AWaitLastsItsWholeLimitWhereverItBeginsInAMillisecond) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const ZcStoppedLockHolder holder([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkNameLock note(folder.Get(), "note.zcx");
    stop();
  });
  ASSERT_TRUE(holder.Stopped());
  constexpr uint32_t kLimitMs = kZkLockLookMs + 10;
  const ZcLockWaitLimit waits(kLimitMs);
  // Several waits: one begun too late in its millisecond (on a busy
  // machine) is no look at the fault, never a failure.
  for (int attempt = 0; attempt < 10; ++attempt) {
    SCOPED_TRACE(attempt);
    // The look after this pause comes a pause's length later, into the
    // limit's millisecond.
    const ZkAnsweringLockWaits answering(PauseEndingJustInto(kLimitMs));
    const auto start = Clock::now();
    const ZkNameLock lock(folder.Get(), "note.zcx");
    const double waitedMs = Ms(Clock::now() - start).count();
    EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "busy");
    EXPECT_GE(waitedMs, kLimitMs);
  }
}

// A wait asked to stop waits its whole grace wherever within a millisecond
// it first saw the stop signal. Kept in whole milliseconds, the moment it
// saw the signal was cut to the millisecond, and a wait that saw it late in
// one gave up up to a millisecond before its grace was over. Here each
// wait (in a child, which the stop signal asks to stop) begins halfway
// through a millisecond, and its first pause ends so that the next look
// comes a tenth of a millisecond into the grace's last millisecond. Its
// limit is far away: only the grace ends it.
TEST(KernelNameLock, AStoppedWaitLastsItsWholeGraceWhereverItSawTheSignal) {
  using Clock = std::chrono::steady_clock;
  using Ms = std::chrono::duration<double, std::milli>;
  ZcTempFolder place;
  const ZcStoppedLockHolder holder([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkFolderLock held(place.Path(), "folder.lock");
    stop();
  });
  ASSERT_TRUE(holder.Stopped());
  constexpr uint32_t kGraceMs = kZkLockLookMs + 10;
  // 10 + the number of waits that ended before their grace did; 1 where a
  // wait ended otherwise than by giving up.
  const int early = InAChild([&] {
    ::signal(SIGTERM, SIG_DFL);
    ZkWatchStopSignals(ZkLaterStops::kAskAgain);
    const ZcLockWaitLimit waits(kZhGiveUpMs);
    int ended = 0;
    // Several waits: one begun too late in its millisecond (on a busy
    // machine) is no look at the fault, never a failure.
    for (int attempt = 0; attempt < 10; ++attempt) {
      ZkForgetStopSignal();
      ::raise(SIGTERM);
      const ZkAnsweringLockWaits answering(PauseEndingJustInto(kGraceMs));
      const auto start = Clock::now();
      const ZkFolderLock lock(place.Path(), "folder.lock", kGraceMs);
      const double waitedMs = Ms(Clock::now() - start).count();
      if (lock.Outcome() != ZkLockOutcome::kGaveUp) return 1;
      if (waitedMs < kGraceMs) ++ended;
    }
    return 10 + ended;
  });
  EXPECT_EQ(early, 10) << "1: a wait did not give up; 10 + n: n of 10 waits gave up before their grace";
}

// A stopped holder keeps its lock when the process group of the test
// program is orphaned: the suite started as a job of a shell with job
// control that then exits (a script's `ctest &`, a terminal closed), where
// the kernel sends SIGHUP and SIGCONT to every process of a group that has
// a stopped one. In the test's group, the holder was continued, ran on to
// its end and let its lock go in the middle of a test, which then found
// the lock free.
TEST(KernelNameLock, AStoppedHolderStaysStoppedWhenTheTestsGroupIsOrphaned) {
  ZcTempFolder place;
  std::unique_ptr<ZcStoppedLockHolder> holder;  // the job's own
  const ZcOrphaning orphaning = ZcStoppedThroughOrphaning([&] {
    const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
    holder = std::make_unique<ZcStoppedLockHolder>([&](const ZcStoppedLockHolder::Stop& stop) {
      const ZkNameLock note(folder.Get(), "note.zcx");
      stop();
    });
    return holder->Stopped() ? holder->Pid() : 0;
  });
  EXPECT_EQ(orphaning, ZcOrphaning::kStayedStopped) << ZcOrphaningName(orphaning);
}

// Whether the process of `descriptor` ends within half the limit after
// which a stopped holder's watch kills it: long before the watch would.
bool EndsBeforeTheWatchsLimit(int descriptor) {
  pollfd end{descriptor, POLLIN, 0};
  return ::poll(&end, 1, static_cast<int>(ZhScaledMs(kZhGiveUpMs / 2))) == 1;
}

// A test killed (by its watchdog, by ctest's limit) ends its stopped
// holder and the holder's watch with it: a holder left stopped holds its
// locks for everyone else, and a watch left waiting would send its signal
// long after its test, when the holder's number may be another process's.
// The holder is made in a thread of the test's that ends first, as a
// step's hook may make one: the test's end counts, not the thread's.
TEST(KernelNameLock, AStoppedHolderAndItsWatchEndWithTheirTest) {
  ZcTempFolder place;
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphans come back here, to be waited for
  std::string refused;
  const pid_t test = ZhForkAlone(
      [&] {
        ::close(said[0]);
        const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
        std::optional<ZcStoppedLockHolder> holder;
        const ZhIdleBesideForks joining;
        std::thread([&] {
          holder.emplace([&](const ZcStoppedLockHolder::Stop& stop) {
            const ZkNameLock note(folder.Get(), "note.zcx");
            stop();
          });
        }).join();
        const pid_t pids[2] = {holder->Stopped() ? holder->Pid() : 0, holder->WatchPid()};
        if (::write(said[1], pids, sizeof pids) != static_cast<ssize_t>(sizeof pids)) return 1;
        for (;;) ::pause();
      },
      refused);
  ::close(said[1]);
  pid_t pids[2] = {};
  const bool told = test > 0 && ZhReadWithin(said[0], pids, sizeof pids, "a test that makes a stopped holder");
  ::close(said[0]);
  // Neither can have been waited for while the test lives.
  const int holder = told && pids[0] > 0 ? ZcProcessDescriptor(pids[0]) : -1;
  const int watch = told ? ZcProcessDescriptor(pids[1]) : -1;
  if (test > 0) {
    ::kill(test, SIGKILL);
    ZhWaitForChild(test, "a test that makes a stopped holder, killed");
  }
  EXPECT_TRUE(told && holder >= 0 && watch >= 0) << "no stopped holder";
  EXPECT_TRUE(EndsBeforeTheWatchsLimit(holder)) << "the holder outlived its test";
  EXPECT_TRUE(EndsBeforeTheWatchsLimit(watch)) << "the holder's watch outlived its test";
  for (int at = 0; at < 2; ++at) {
    if (!told || pids[at] <= 0) continue;
    const int descriptor = at == 0 ? holder : watch;
    ZcSignalThrough(descriptor, SIGKILL);
    ::waitpid(pids[at], nullptr, 0);
    if (descriptor >= 0) ::close(descriptor);
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A holder waited for by another wait of the test's (for any child) frees
// its number: its watch ends with it, rather than kill that number later.
TEST(KernelNameLock, AStoppedHoldersWatchEndsWithItsHolder) {
  const ZcStoppedLockHolder holder([](const ZcStoppedLockHolder::Stop& stop) { stop(); });
  ASSERT_TRUE(holder.Stopped());
  const int watch = ZcProcessDescriptor(holder.WatchPid());
  ASSERT_GE(watch, 0);
  ::kill(holder.Pid(), SIGKILL);
  ASSERT_EQ(::waitpid(holder.Pid(), nullptr, 0), holder.Pid());
  EXPECT_TRUE(EndsBeforeTheWatchsLimit(watch)) << "the watch outlived its holder";
  ::close(watch);
}

// A copy that waits for a name's lock and is asked to stop (a stop signal:
// a logout, Ctrl+C) gives up after the grace, and its save is not made:
// never renamed without the lock. The note stays as it was, with no
// temporary file beside it.
TEST(KernelNameLock, AStopSignalWhileASaveWaitsEndsTheSaveUnmade) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const std::string note = place.File("note.zcx");
  ZcWriteTestFile(note, "as read");
  const ZkFileIdentity read = ZkIdentityAt(note, true);
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const ZcStoppedLockHolder holder([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkNameLock lock(folder.Get(), "note.zcx");
    stop();
  });
  ASSERT_TRUE(holder.Stopped());
  std::string copyRefused;
  const pid_t copy = ZhForkAlone(
      [&]() -> int {
        ::signal(SIGTERM, SIG_DFL);
        ZkWatchStopSignals(ZkLaterStops::kAskAgain);
        const ZkFileResult saved = ZkWriteFileOver(note, "saved unlocked", 14, read);
        if (saved == ZkFileResult::kWriteError && GetLastError() == ERROR_CANCELLED) ::_exit(0);
        std::fprintf(stderr, "the copy's save: %d, %s\n", static_cast<int>(saved), ZkErrorText(GetLastError()).c_str());
        ::_exit(1);
      },
      copyRefused);
  ASSERT_GT(copy, 0) << copyRefused;
  const ZcChildOwned owned(copy);
  ASSERT_TRUE(ZhWaitFor([copy] { return ZcWaitsForALock(copy) || ZcChildEnded(copy); }));
  ASSERT_FALSE(ZcChildEnded(copy)) << "the copy did not wait for the lock";
  ::kill(copy, SIGTERM);
  EXPECT_EQ(ZcExitOf(copy), 0) << "the save did not end cancelled";
  EXPECT_EQ(ZcReadTestFile(note), "as read");
  EXPECT_EQ(ZcFolderNames(place.Path()), std::vector<std::string>{"note.zcx"});
}

// A copy killed while it held a name's lock leaves its file, which holds
// nothing back: the next lock of the name takes it over at once, and
// removes it as it goes.
TEST(KernelNameLock, AKilledHoldersFileHoldsNothingBack) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  {
    const ZcStoppedLockHolder killed([&](const ZcStoppedLockHolder::Stop& stop) {
      const ZkNameLock lock(folder.Get(), "note.zcx");
      stop();
    });
    ASSERT_TRUE(killed.Stopped());
  }
  ASSERT_EQ(NamesInFolder(locks.Path()).size(), 1u);
  const ZcLockWaitLimit waits(60000);
  {
    const ZkNameLock lock(folder.Get(), "note.zcx");
    EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "held");
  }
  EXPECT_TRUE(NamesInFolder(locks.Path()).empty());
}

// Each start removes the lock files killed copies left, whatever their names
// (else a note never saved again would keep its lock file for good), under
// their locks: a file a living copy holds (one stopped while it saves) stays,
// and holds its name back still; a file of another name than a lock's stays
// too.
TEST(KernelNameLock, AStartRemovesWhatKilledCopiesLeftAndNothingHeld) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  for (const char* note : {"gone.zcx", "also-gone.zcx"}) {
    const ZcStoppedLockHolder killed([&](const ZcStoppedLockHolder::Stop& stop) {
      const ZkNameLock lock(folder.Get(), note);
      stop();
    });
    ASSERT_TRUE(killed.Stopped());
  }
  const ZcStoppedLockHolder living([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkNameLock lock(folder.Get(), "held.zcx");
    stop();
  });
  ASSERT_TRUE(living.Stopped());
  ZcWriteTestFile(locks.Path() + "/notes", "not a lock");
  ASSERT_EQ(NamesInFolder(locks.Path()).size(), 4u);
  ZkKeepNameLocks(locks.Path());  // as a start keeps them
  std::vector<std::string> left = {ZkNameLock::FileName(folder.Get(), "held.zcx"), "notes"};
  std::sort(left.begin(), left.end());
  std::vector<std::string> names = NamesInFolder(locks.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, left);
  const ZcLockWaitLimit waits(50);
  const ZkNameLock held(folder.Get(), "held.zcx");
  EXPECT_EQ(std::string(ZcLockOutcomeName(held.Outcome())), "busy");
}

// A start takes from the folder of the locks only the files of a lock's name,
// sixteen lowercase hexadecimal digits and ".lock", as FileName makes them: a
// file of any other name there (put there by hand, or by another program)
// stays, however near the form, and so does every file of that form a living
// copy holds. A file of the form that no one holds goes. (Without the check
// of the form, a start would remove every file of the folder no one holds.)
TEST(KernelNameLock, AStartTakesOnlyTheFilesOfALocksName) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const std::string made = ZkNameLock::FileName(folder.Get(), "note.zcx");
  ASSERT_EQ(made.size(), 21u);
  ASSERT_EQ(made.substr(16), ".lock");
  const std::string digits = made.substr(0, 16);
  const std::vector<std::string> staying = {
      digits.substr(1) + ".lock",       // fifteen digits
      digits + "0.lock",                // seventeen
      "g" + digits.substr(1) + ".lock",  // a letter past f
      "0123456789ABCDEF.lock",          // upper case
      digits + ".lock.bak",
      digits + ".locks",
      digits + ".loc",
      digits,
      ".lock",
  };
  fs::create_directories(locks.Path());
  for (const std::string& name : staying) ZcWriteTestFile(locks.Path() + "/" + name, "not a lock");
  ZcWriteTestFile(locks.Path() + "/" + made, "");
  ZcWriteTestFile(locks.Path() + "/0123456789abcdef.lock", "");
  ZkKeepNameLocks(locks.Path());  // as a start keeps them
  std::vector<std::string> expected = staying;
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> names = NamesInFolder(locks.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
}

// A start's removal of what a killed copy left, while another copy waits
// for that file's lock (it opened the file as the killed one held it, and
// looks for the lock again and again), takes the file from under it: that
// copy then has the lock of a file no name reaches, and takes the file at
// the name instead, so that a third finds the name locked. (Held so, the
// waiter would hold a lock no one else asks for, and the third take the
// name beside it.)
TEST(KernelNameLock, ACopyWhoseFileAStartRemovedTakesTheFileAtTheName) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const std::string file = locks.Path() + "/" + ZkNameLock::FileName(folder.Get(), "note.zcx");
  auto killed = std::make_unique<ZcStoppedLockHolder>([&](const ZcStoppedLockHolder::Stop& stop) {
    const ZkNameLock lock(folder.Get(), "note.zcx");
    stop();
  });
  ASSERT_TRUE(killed->Stopped());
  const ZcLockWaitLimit waits(ZhScaledMs(kZhGiveUpMs));
  // The waiter: once it holds the lock, the file at the name is the one held.
  std::string waiterRefused;
  const pid_t waiter = ZhForkAlone(
      [&]() -> int {
        const ZkNameLock lock(folder.Get(), "note.zcx");
        const int atName = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        const bool itsOwn = atName >= 0 && ::flock(atName, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::_exit(lock.Outcome() == ZkLockOutcome::kHeld && itsOwn ? 0 : 1);
      },
      waiterRefused);
  ASSERT_GT(waiter, 0) << waiterRefused;
  const ZcChildOwned owned(waiter);
  ASSERT_TRUE(ZhWaitFor([&] { return ZcWaitsForALock(waiter); })) << "the waiter did not wait";
  // Between two of its looks: stopped, the killed copy gone, a start.
  ASSERT_TRUE(ZcFreezeChild(waiter));
  killed.reset();
  ZkKeepNameLocks(locks.Path());
  EXPECT_FALSE(fs::exists(file)) << "the start left the killed copy's file";
  ASSERT_EQ(::kill(waiter, SIGCONT), 0);
  EXPECT_EQ(ZcExitOf(waiter), 0) << "the waiter did not hold the file at the name";
}

// The holder a copy waited for removes the lock's file as it lets go: the
// waiter, which then has the lock of a file no name reaches, takes the file
// at the name instead, so that a third copy finds it locked. (Holding the
// removed file's lock alone, it would hold one no later copy asks for.)
TEST(KernelNameLock, AWaiterWhoseFileWasRemovedTakesTheFileAtTheName) {
  const ZcNameLocksKept locks;
  ZcTempFolder place;
  const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
  const std::string file = locks.Path() + "/" + ZkNameLock::FileName(folder.Get(), "note.zcx");
  ZcLockingChild other([&](const ZcLockingChild::HeldUntilWaited& held) {
    const ZkNameLock lock(folder.Get(), "note.zcx");
    return lock.Outcome() == ZkLockOutcome::kHeld && held();
  });
  const ZkNameLock lock(folder.Get(), "note.zcx");
  EXPECT_TRUE(other.Finish()) << "the lock did not wait for its holder";
  EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "held");
  const int third = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(third, 0) << "no file at the lock's name";
  EXPECT_NE(::flock(third, LOCK_EX | LOCK_NB), 0) << "the file at the lock's name is not the one held";
  ::close(third);
}

// A folder for the locks that another user owns, or that others may write
// (who could put a file of theirs at a lock's name: all, or a group not the
// user's own, here one the database has no name for), is not used: nothing
// is locked, and nothing made there.
TEST(KernelNameLock, ALocksFolderThatIsNotTheUsersOwnIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes folders of another user's and group's";
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  const gid_t unchanged = static_cast<gid_t>(-1);
  for (const Case& c : {Case{"another user's", kOtherUser, unchanged, 0700},
                        Case{"writable by a group of no name", 0, zc_users::kNameless, 0770},
                        Case{"writable by all", 0, unchanged, 0777}}) {
    SCOPED_TRACE(c.name);
    const ZcNameLocksKept locks;
    ASSERT_EQ(::mkdir(locks.Path().c_str(), 0700), 0);
    ASSERT_EQ(::chown(locks.Path().c_str(), c.owner == 0 ? ::geteuid() : c.owner, c.group), 0);
    ASSERT_EQ(::chmod(locks.Path().c_str(), c.mode), 0);
    ZcTempFolder place;
    const zk_write::ScopedFd folder(zk_write::OpenWriteFolder(place.Path()));
    const ZkNameLock lock(folder.Get(), "note.zcx");
    EXPECT_EQ(std::string(ZcLockOutcomeName(lock.Outcome())), "no locks");
    EXPECT_TRUE(NamesInFolder(locks.Path()).empty());
  }
}

}  // namespace
