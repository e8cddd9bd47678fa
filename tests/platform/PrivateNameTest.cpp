// What the program leaves at its private names (".zk-write-" and more), and
// the sweep that takes only that: a save over a file read and a deletion,
// each killed at every step, with another program acting on the names
// meanwhile; a copy that still runs, whose names no other copy's start
// takes; a disk whose owners say nothing (FAT mounted by root), where the
// recorded identity decides; and an inode number another user's file takes
// once the leftover that had it is removed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/PrivateName.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WriteFolderRecordForm.h"
#include "platform/testing/Forks.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace private_name_test {

// What `folder` holds: each name, with its bytes.
std::map<std::string, std::string> Held(const std::string& folder) {
  std::map<std::string, std::string> held;
  for (const std::string& name : ZcFolderNames(folder)) held[name] = ZcReadTestFile(folder + "/" + name);
  return held;
}

std::string Shown(const std::map<std::string, std::string>& held) {
  std::string shown;
  for (const auto& [name, bytes] : held) shown += name + " \"" + bytes + "\"; ";
  return shown;
}

// Whether some file of `held` holds `bytes`.
bool Keeps(const std::map<std::string, std::string>& held, const std::string& bytes) {
  return std::any_of(held.begin(), held.end(), [&bytes](const auto& file) { return file.second == bytes; });
}

// The folders the records beside `record` hold.
std::vector<std::string> FoldersOf(const std::string& record) {
  const std::string bytes = ZhRecordedBytes(record);
  std::vector<std::string> folders;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
    if (bytes[start] == '/') folders.push_back(bytes.substr(start, end - start));
  }
  return folders;
}

// Another program acting on the name of a save as the save's first
// exchange of names comes, before it: its own save renamed over the name
// (`theirs`, a file's name in the folder; with `overPrivate`, over the
// save's private name instead, taking the save's place), or the file at the name written
// in place (`inPlace` over its start), its size kept and its last
// modification set back to the second it had (what the save read): only
// its nanoseconds tell. Every call goes on to the calls installed before
// (ZhForwardingCalls).
class OtherAtTheExchange : public ZhForwardingCalls {
 public:
  OtherAtTheExchange(std::string theirs, std::string inPlace, bool overPrivate = false)
      : m_Theirs(std::move(theirs)), m_InPlace(std::move(inPlace)), m_OverPrivate(overPrivate) {}

  int Exchange(int folder, const std::string& one, const std::string& other) override {
    if (m_Exchanges++ == 0) Act(folder, other, one);
    return ZhForwardingCalls::Exchange(folder, one, other);
  }

 private:
  void Act(int folder, const std::string& name, const std::string& privateName) {
    const std::string& over = m_OverPrivate ? privateName : name;
    if (!m_Theirs.empty()) static_cast<void>(::renameat(folder, m_Theirs.c_str(), folder, over.c_str()));
    if (m_InPlace.empty()) return;
    struct stat before {};
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &before) != 0) return;
    static_cast<void>(::pwrite(fd, m_InPlace.data(), m_InPlace.size(), 0));
    const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec, (before.st_mtim.tv_nsec + 1) % 1000000000}};
    static_cast<void>(::futimens(fd, times));
    ::close(fd);
  }

  const std::string m_Theirs;
  const std::string m_InPlace;
  const bool m_OverPrivate;
  int m_Exchanges = 0;
};

// Whether each name of `held` ending ".found" is one the sweep said it set
// aside in `folder`.
bool FoundIsSaid(const std::map<std::string, std::string>& held, const std::string& folder,
                 const std::vector<ZkSetAside>& setAside) {
  for (const auto& [name, bytes] : held) {
    if (name.size() < 6 || name.compare(name.size() - 6, 6, ".found") != 0) continue;
    const std::string path = folder + "/" + name;
    if (std::none_of(setAside.begin(), setAside.end(), [&path](const ZkSetAside& at) { return at.keptAs == path; })) {
      return false;
    }
  }
  return true;
}

// The save over a note it read ("Save text file"), killed at each step of
// what it does to the disk (every write, flush, naming, exchange and removal,
// its record's included, before and after each), then the next start's sweep:
// no private name is left and the record holds nothing; the note's name holds
// the note as read, or the save, or what another program put there; nobody's
// file is lost or zeroed but the note the save replaced. Another program's
// save renamed over the note just before the exchange of names, and the note
// written in place then within its second (its size kept), each come out at
// the save's private name with a kill just after the exchange: the sweep
// keeps them beside the note, "notes.zcx.found", and says so. (A sweep that
// took every file of the user's at a private name whose lock it could take
// would clear and remove the other's finished save, and the note written in
// place.) Another program's file renamed over the save's private name just
// before the exchange, which the exchange puts at the note's name and the
// save's check sees there and undoes: a kill before that undo leaves the note
// as read at the private name, which the sweep keeps beside the note too, for
// the save's own file was never seen at the note's name; the save that
// undoes it leaves the other file at its private name for the sweep to set
// aside. (The sweep took the note as read for the file the save replaced,
// and removed it: only the other program's file was left.)
TEST(KernelPrivateNames, ASaveOverTheFileReadKilledAtEachStepLosesNoOnesFile) {
  const std::string asRead = "the note as read";
  const std::string theirs = "another copy's save";
  const std::string inPlace = "THE NOTE";  // written over its start
  const std::string writtenInPlace = inPlace + asRead.substr(inPlace.size());
  struct Case {
    const char* what;
    const char* theirs;
    const char* inPlace;
    bool overPrivate = false;
  };
  const Case cases[] = {
      {"no other program", "", ""},
      {"another program's save renamed over the note at the exchange", "theirs", ""},
      {"the note written in place at the exchange, its size and second kept", "", "THE NOTE"},
      {"another program's file renamed over the save's private name at the exchange", "theirs", "", true},
  };
  // What the flushes make durable is the power-cut tests' matter
  // (WriteFolderRecordTest.cpp, the deletion's): here they answer at once.
  const ZhFlushesAnsweredAtOnce disk;
  for (const bool anonymous : {true, false}) {
    for (const Case& c : cases) {
      int killedAt = 0;
      for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(testing::Message() << (anonymous ? "unnamed file" : "named temporary file") << ", " << c.what
                                        << ", killed at step " << step);
        ZcTempFolder settings, folder;
        const std::string record = settings.File("PellorySafeWriteFolders");
        const ZhRecordKept recorded(record, anonymous);
        const std::string note = folder.File("notes.zcx");
        ZcWriteTestFile(note, asRead);
        const ZkFileIdentity read = ZkIdentityAt(note, true);
        if (*c.theirs != '\0') ZcWriteTestFile(folder.File(c.theirs), theirs);
        const bool killed = ZhKilledAtTheStep(step, folder.Path(), [&] {
          const OtherAtTheExchange other(c.theirs, c.inPlace, c.overPrivate);
          static_cast<void>(ZkWriteFileOver(note, "this save", 9, read));
        });
        const std::vector<ZkSetAside> setAside =
            killed || c.overPrivate ? ZcNextStartsSweep() : std::vector<ZkSetAside>();
        const std::map<std::string, std::string> held = Held(folder.Path());
        EXPECT_TRUE(
            std::none_of(held.begin(), held.end(), [](const auto& file) { return ZcIsPrivateName(file.first); }))
            << Shown(held);
        EXPECT_TRUE(FoldersOf(record).empty());
        ASSERT_EQ(held.count("notes.zcx"), 1u) << Shown(held);
        const std::vector<std::string> atItsName = {asRead, "this save", theirs, writtenInPlace};
        EXPECT_NE(std::find(atItsName.begin(), atItsName.end(), held.at("notes.zcx")), atItsName.end())
            << Shown(held);
        if (*c.theirs != '\0') {
          EXPECT_TRUE(Keeps(held, theirs)) << Shown(held);
        }
        if (*c.inPlace != '\0') {
          EXPECT_TRUE(Keeps(held, asRead) || Keeps(held, writtenInPlace)) << Shown(held);
        }
        if (c.overPrivate) {
          EXPECT_TRUE(Keeps(held, asRead) || held.at("notes.zcx") == "this save") << Shown(held);
        }
        EXPECT_TRUE(std::none_of(held.begin(), held.end(), [](const auto& file) {
          return !file.second.empty() && std::count(file.second.begin(), file.second.end(), '\0') ==
                                             static_cast<long>(file.second.size());
        })) << Shown(held);
        EXPECT_TRUE(FoundIsSaid(held, folder.Path(), setAside)) << Shown(held);
        if (HasFailure()) return;
        if (!killed) break;
        killedAt = step + 1;
      }
      // Every step was reached, and the save ended whole.
      EXPECT_GE(killedAt, 8) << c.what;
    }
  }
}

// Stops (SIGSTOP, as Ctrl+Z stops a copy) just after the first exchange of
// names, before the save looks at what it took.
class StoppedAfterTheExchange : public ZhForwardingCalls {
 public:
  int Exchange(int folder, const std::string& one, const std::string& other) override {
    const int exchanged = ZhForwardingCalls::Exchange(folder, one, other);
    if (m_Exchanges++ == 0) ::raise(SIGSTOP);
    return exchanged;
  }

 private:
  int m_Exchanges = 0;
};

// A copy that saves "this save" over `note`, read as `read`, and stops
// after its exchange; its exit code 0 once it has saved. A process group
// of its own (ZcOwnProcessGroup): the orphaning of the test's group would
// end it by SIGHUP, or continue it before the test has looked.
pid_t StartCopyStoppedAfterTheExchange(const std::string& note, const ZkFileIdentity& read) {
  std::string copyRefused;
  const pid_t copy = ZhForkAlone(
      [&]() -> int {
          ZcOwnProcessGroup(0);
        const StoppedAfterTheExchange stopped;
        const bool saved = ZkWriteFileOver(note, "this save", 9, read) == ZkFileResult::kOk;
        ::_exit(saved ? 0 : 1);
      },
      copyRefused);
  ZcOwnProcessGroup(copy);
  return copy;
}

// A copy of the program stopped between the exchange of its save's names and
// its look at what the exchange took (the note as read, at the save's private
// name) as another copy starts and writes into the note's folder: neither the
// start's sweep nor the write's takes the note from that name, for its copy
// runs (it holds the lock of its record). Let go on, the first copy finds the
// note there, removes it and has saved. (Were the start to take it, the first
// copy's save would fail, "No such file or directory", its text at the note's
// name all the same, and its next save would ask whether to replace the
// "changed" note.)
TEST(KernelPrivateNames, AStoppedCopysPrivateNameIsNoOtherCopysToSweep) {
  for (const bool anonymous : {true, false}) {
    SCOPED_TRACE(anonymous ? "unnamed file" : "named temporary file");
    ZcTempFolder settings, folder;
    const std::string record = settings.File("PellorySafeWriteFolders");
    const ZhRecordKept recorded(record, anonymous);
    const std::string note = folder.File("notes.zcx");
    ZcWriteTestFile(note, "the note as read");
    const ZkFileIdentity read = ZkIdentityAt(note, true);
    const pid_t first = StartCopyStoppedAfterTheExchange(note, read);
    ASSERT_GT(first, 0);
    const ZcChildOwned owned(first);
    ASSERT_TRUE(ZhWaitFor([first] { return ZcChildStopped(first) || ZcChildEnded(first); }));
    ASSERT_TRUE(ZcChildStopped(first)) << "the first copy never reached its exchange";
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, WUNTRACED), first);
    const std::vector<std::string> before = ZcFolderNames(folder.Path());
    ASSERT_EQ(before.size(), 2u);
    ASSERT_TRUE(ZcIsPrivateName(before[0])) << before[0];
    EXPECT_EQ(ZcReadTestFile(folder.File(before[0])), "the note as read");

    // The second copy: its start, and a write into the folder.
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    ASSERT_EQ(ZkWriteFileReplacing(folder.File("other.zcx"), "another note", 12, true), ZkFileResult::kOk);
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{before[0], "notes.zcx", "other.zcx"}));
    EXPECT_EQ(ZcReadTestFile(folder.File(before[0])), "the note as read");

    ASSERT_EQ(::kill(first, SIGCONT), 0);
    EXPECT_EQ(ZcExitOf(first), 0) << "the first copy's save failed";
    EXPECT_EQ(ZcFolderNames(folder.Path()), (std::vector<std::string>{"notes.zcx", "other.zcx"}));
    EXPECT_EQ(ZcReadTestFile(note), "this save");
    EXPECT_TRUE(FoldersOf(record).empty());
  }
}

// The copy stopped after its exchange stays so when the test's process
// group is orphaned (the suite started as a job of a shell that exits),
// where the kernel sends SIGHUP and SIGCONT to a group with a stopped
// process: in the test's group the SIGHUP ended it, and its save failed.
TEST(KernelPrivateNames, ACopyStoppedAfterTheExchangeStaysSoWhenTheTestsGroupIsOrphaned) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File("PellorySafeWriteFolders"), true);
  const std::string note = folder.File("notes.zcx");
  ZcWriteTestFile(note, "the note as read");
  const ZkFileIdentity read = ZkIdentityAt(note, true);
  const ZcOrphaning orphaning = ZcStoppedThroughOrphaning([&] { return StartCopyStoppedAfterTheExchange(note, read); });
  EXPECT_EQ(orphaning, ZcOrphaning::kStayedStopped) << ZcOrphaningName(orphaning);
}

// Stands still just after the first exchange of names, once it has said so
// on `told`, before the save looks at what it took.
class HeldAfterTheExchange : public ZhForwardingCalls {
 public:
  explicit HeldAfterTheExchange(int told) : m_Told(told) {}
  int Exchange(int folder, const std::string& one, const std::string& other) override {
    const int exchanged = ZhForwardingCalls::Exchange(folder, one, other);
    if (m_Exchanges++ > 0) return exchanged;
    static_cast<void>(::write(m_Told, "x", 1));
    for (;;) ::pause();
  }

 private:
  const int m_Told;
  int m_Exchanges = 0;
};

// Another copy's sweep that comes between a copy's making of the file its
// lock is on and its lock: it finds the file free, takes it for a dead
// copy's and removes it, just before the copy's first lock of an empty file
// (the installed file calls while it lives).
class RemovedBeforeTheFirstLock : public ZhForwardingCalls {
 public:
  int Lock(int fd, int operation) override {
    struct stat info {};
    if (!m_Removed && (operation & LOCK_EX) != 0 && ::fstat(fd, &info) == 0 && info.st_size == 0) {
      m_Removed = true;
      char link[4096];
      const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
      if (length > 0) ::unlink(std::string(link, static_cast<size_t>(length)).c_str());
    }
    return ZhForwardingCalls::Lock(fd, operation);
  }

 private:
  bool m_Removed = false;
};

// A copy of the program whose process the sweep cannot see (one in a process
// namespace of its own: a container, a sandboxed desktop app, where it is
// process 1) stands between the exchange of its save's names and its look at
// what it took (the note as read, at its private name, which no lock of a
// file guards): the other copy's start leaves the note there, for that copy
// holds the lock of its record, and takes it once the copy is killed; so too
// where another copy's sweep removed the file of that lock between the copy's
// making of it and its lock. (Told by the process's id and start time alone,
// the copy would look ended and the note be taken from under it; with the
// lock's file removed so, the copy would run with no lock, its note taken.)
TEST(KernelPrivateNames, ACopyInAProcessNamespaceOfItsOwnKeepsItsNamesByItsLock) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a process namespace";
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "the lock's file removed before the copy's lock" : "the copy left alone");
    ZcTempFolder settings, folder;
    const std::string record = settings.File("PellorySafeWriteFolders");
    const ZhRecordKept recorded(record, true);
    const std::string note = folder.File("notes.zcx");
    ZcWriteTestFile(note, "the note as read");
    const ZkFileIdentity read = ZkIdentityAt(note, true);
    int ready[2];
    int told[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(told), 0);
    std::string outerRefused;
    const pid_t outer = ZhForkAlone(
        [&]() -> int {
          ::close(ready[0]);
          ::close(told[0]);
          if (::unshare(CLONE_NEWPID) != 0) ::_exit(2);
          const pid_t copy = ZhForkTied();
          if (copy == 0) {
            if (::getpid() != 1) ::_exit(1);
            std::optional<RemovedBeforeTheFirstLock> sweptFirst;
            if (removed) sweptFirst.emplace();
            const HeldAfterTheExchange held(ready[1]);
            static_cast<void>(ZkWriteFileOver(note, "this save", 9, read));
            ::_exit(1);
          }
          // The copy's id as this process, outside its namespace, names it.
          static_cast<void>(::write(told[1], &copy, sizeof copy));
          ::waitpid(copy, nullptr, 0);
          ::_exit(0);
        },
        outerRefused);
    ASSERT_GT(outer, 0) << outerRefused;
    ::close(ready[1]);
    ::close(told[1]);
    pid_t copy = 0;
    char exchanged = 0;
    const bool named = ZhReadWithin(told[0], &copy, sizeof copy, "a copy in a process namespace of its own");
    const bool standing = named && ZhReadWithin(ready[0], &exchanged, 1, "a copy at its exchange");
    ::close(ready[0]);
    ::close(told[0]);
    // Killed with its namespace's first process, the copy.
    const auto killCopy = [&] {
      if (named) ::kill(copy, SIGKILL);
      ZhWaitForChild(outer, "a copy in a process namespace of its own, killed");
    };
    if (!standing) {
      killCopy();
      FAIL() << "the copy in its own process namespace never reached its exchange";
    }
    const std::vector<std::string> left = ZcFolderNames(folder.Path());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind(".zk-write-1-", 0), 0u) << left[0];

    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_EQ(ZcFolderNames(folder.Path()), left);
    EXPECT_EQ(ZcReadTestFile(folder.File(left[0])), "the note as read");

    killCopy();
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"notes.zcx"});
    EXPECT_EQ(ZcReadTestFile(note), "this save");
    EXPECT_TRUE(FoldersOf(record).empty());
  }
}

// Another user than root, for the runs of a user on a disk that root owns
// (the tests run as root), and a third user whose file takes an inode
// number another's had.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr uid_t kThirdUser = 4321;

// On a FAT stick mounted by root with umask=000 (every file root's, to be
// read and written by everyone), a decryption of the user's killed once its
// plaintext was flushed leaves it whole at its named temporary file (FAT has
// no unnamed files): the user's next start clears and removes it, for the
// record holds that name and the file's identity, and the owner the disk
// shows says nothing. (A sweep that took only the user's own files would
// leave the plaintext there, readable by every user, for good.) A file of
// root's at a private name the record does not hold stays as it is.
TEST(KernelPrivateNames, AFileOnADiskWhoseOwnersSayNothingIsSweptByItsRecordedIdentity) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a disk of root's that the user writes to";
  const ZcTempFolder settings(ZcReachableBy{kUser, kUserGroup}), stick(ZcReachableBy{kUser, kUserGroup});
  const std::string record = settings.File("PellorySafeWriteFolders");
  ASSERT_EQ(::chown(settings.Path().c_str(), kUser, kUserGroup), 0);
  ASSERT_EQ(::chmod(stick.Path().c_str(), 0777), 0);
  const ZhRecordKept recorded(record, false);
  const std::string plaintext(64 * 1024, 'p');
  ASSERT_TRUE(ZhKilledThere([&](const std::function<void()>& flushed) {
    ZkNewFile file;
    if (!ZcBecomeUser(kUser, kUserGroup, kUserGroup) || file.Open(stick.File("letter.txt")) != ZkFileResult::kOk ||
        file.Write(plaintext.data(), plaintext.size()) != ZkFileResult::kOk || file.Flush() != ZkFileResult::kOk) {
      return;
    }
    flushed();
  })) << "the decryption never flushed its plaintext";
  const std::vector<std::string> left = ZcFolderNames(stick.Path());
  ASSERT_EQ(left.size(), 1u);
  ASSERT_TRUE(ZcIsPrivateName(left[0])) << left[0];
  const std::string leftover = stick.File(left[0]);
  ZcWriteTestFile(stick.File(".zk-write-roots"), "root's own");
  // As the disk shows every file.
  for (const std::string& file : {leftover, stick.File(".zk-write-roots")}) {
    ASSERT_EQ(::chown(file.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0777), 0);
  }
  const int witness = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(witness, 0);

  EXPECT_TRUE(ZcRanAsUser(kUser, kUserGroup, kUserGroup, [] {
    if (!ZkSweepRecordedWriteFolders().empty()) ::_exit(1);
  }));
  EXPECT_EQ(ZcFolderNames(stick.Path()), std::vector<std::string>{".zk-write-roots"});
  EXPECT_EQ(ZcReadTestFile(stick.File(".zk-write-roots")), "root's own");
  std::string now(plaintext.size(), 'u');
  EXPECT_EQ(::pread(witness, now.data(), now.size(), 0), static_cast<ssize_t>(now.size()));
  ::close(witness);
  EXPECT_EQ(now, std::string(plaintext.size(), '\0')) << "not cleared";
  EXPECT_TRUE(FoldersOf(record).empty());
}

// What another program does at a killed deletion's private name before the
// next start.
enum class AtThePrivateName {
  kNothing,
  // Renames a file of its own onto it (mv -f).
  kRenamedOnto,
  // Another user removes the leftover, and a third user's new file, which
  // takes the leftover's inode number, is renamed onto that name; or onto
  // another private name.
  kInodeTakenAgain,
  kInodeTakenAgainElsewhere,
};

// Makes the file `path` holding `bytes` in its folder with the inode number
// of the removed file `removed` described, as the file system gives it
// again to a file made soon after (ext4 does within a few). On a busy disk
// another process may take that number first: the record is then made to
// hold the new file's number for the private name `name`, as it would hold
// it had the new file taken the old one's (the time each was made tells
// them apart all the same). False where neither could be made.
bool MadeWithTheInodeOf(const struct stat& removed, const std::string& path, const std::string& bytes,
                        const std::string& record, const std::string& name) {
  std::vector<std::string> others;
  for (int attempt = 0; attempt < 20; ++attempt) {
    others.push_back(path + "." + std::to_string(attempt));
    ZcWriteTestFile(others.back(), bytes);
  }
  bool made = false;
  struct stat info {};
  for (const std::string& other : others) {
    if (!made && ::stat(other.c_str(), &info) == 0 && info.st_ino == removed.st_ino) {
      made = ::rename(other.c_str(), path.c_str()) == 0;
    } else {
      ::unlink(other.c_str());
    }
  }
  if (made) return true;
  ZcWriteTestFile(path, bytes);
  const std::string line = "~" + name + " f";
  for (const std::string& file : ZhRecordFiles(record)) {
    std::string held = ZcReadTestFile(file);
    const size_t at = held.find(line);
    if (::stat(path.c_str(), &info) != 0 || at == std::string::npos) continue;
    const size_t number = at + line.size();
    held.replace(number, held.find(',', number) - number, std::to_string(info.st_ino));
    ZcWriteTestFile(file, held);
    return true;
  }
  return false;
}

// "Delete original" killed at each step of what it does in its folder (its
// move to the private name, the folder's flushes, the zeros and their flush,
// the removal), then the next start's sweep: the original is whole at its
// name, or gone; no private name of the deletion's stays, nor its entry in
// the record. A file another program put at the private name while the
// program was killed is not the deletion's: the sweep keeps it beside the
// original's name, "a.txt.found", and says so; one at another private name it
// leaves as it is. (A sweep that took whatever file had the inode number the
// record lists, or was the user's, at any private name, would zero and remove
// another program's file renamed onto the name, and a third user's file that
// took the removed leftover's inode number.)
TEST(KernelPrivateNames, ADeletionKilledAtEachStepLeavesAnotherProgramsFileAtItsNameAlone) {
  const std::string text(3 * 4096, 't');
  const ZhFlushesAnsweredAtOnce disk;
  // The steps at which the kill leaves the original at its private name:
  // another program acts there at those alone.
  std::vector<int> atThePrivateName;
  for (const AtThePrivateName other : {AtThePrivateName::kNothing, AtThePrivateName::kRenamedOnto,
                                       AtThePrivateName::kInodeTakenAgain,
                                       AtThePrivateName::kInodeTakenAgainElsewhere}) {
    int steps = 0;
    for (int step = 0; step < 100; ++step) {
      const bool acts = other != AtThePrivateName::kNothing;
      if (acts && std::find(atThePrivateName.begin(), atThePrivateName.end(), step) == atThePrivateName.end()) {
        continue;
      }
      SCOPED_TRACE(testing::Message() << "another program's act " << static_cast<int>(other) << ", killed at step "
                                      << step);
      ZcTempFolder settings, folder;
      const std::string record = settings.File("PellorySafeWriteFolders");
      const ZhRecordKept recorded(record, true);
      const std::string original = folder.File("a.txt");
      ZcWriteTestFile(original, text);
      const ZkFileIdentity read = ZkIdentityAt(original, false);
      const bool killed = ZhKilledAtTheStep(step, folder.Path(), [&] {
        ZkFileDeletion deletion;
        ZkOverwrite overwrite;
        if (deletion.Open(original, read) == ZkFileResult::kOk) {
          static_cast<void>(deletion.Delete([](uint64_t, const uint8_t*, size_t) { return true; }, overwrite));
        }
      });
      if (!killed) break;
      steps = step + 1;
      std::string hidden;
      for (const std::string& name : ZcFolderNames(folder.Path())) {
        if (ZcIsPrivateName(name)) hidden = name;
      }
      if (!acts && !hidden.empty()) atThePrivateName.push_back(step);
      std::string theirs;
      if (!hidden.empty() && other == AtThePrivateName::kRenamedOnto) {
        theirs = "another program's file";
        ZcWriteTestFile(folder.File("theirs"), theirs);
        ASSERT_EQ(::rename(folder.File("theirs").c_str(), folder.File(hidden).c_str()), 0);
      } else if (!hidden.empty() && other != AtThePrivateName::kNothing) {
        struct stat leftover {};
        ASSERT_EQ(::stat(folder.File(hidden).c_str(), &leftover), 0);
        ASSERT_EQ(::unlink(folder.File(hidden).c_str()), 0);
        theirs = "a third user's file";
        ASSERT_TRUE(MadeWithTheInodeOf(leftover, folder.File("third"), theirs, record, hidden));
        if (::geteuid() == 0) {
          ASSERT_EQ(::chown(folder.File("third").c_str(), kThirdUser, kThirdUser), 0);
        }
        if (other == AtThePrivateName::kInodeTakenAgainElsewhere) hidden = ".zk-write-theirs";
        ASSERT_EQ(::rename(folder.File("third").c_str(), folder.File(hidden).c_str()), 0);
      }

      const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
      std::map<std::string, std::string> held = Held(folder.Path());
      if (held.count("a.txt") > 0) {
        EXPECT_EQ(held.at("a.txt"), text);
        held.erase("a.txt");
      }
      if (theirs.empty()) {
        EXPECT_TRUE(held.empty()) << Shown(held);
      } else if (other == AtThePrivateName::kInodeTakenAgainElsewhere) {
        EXPECT_EQ(held, (std::map<std::string, std::string>{{".zk-write-theirs", theirs}}));
      } else {
        EXPECT_EQ(held, (std::map<std::string, std::string>{{"a.txt.found", theirs}}));
        EXPECT_TRUE(FoundIsSaid(held, folder.Path(), setAside));
      }
      EXPECT_TRUE(FoldersOf(record).empty());
      if (HasFailure()) return;
    }
    // The move, the flushes, the zeros and the removal: every step was
    // reached.
    if (other == AtThePrivateName::kNothing) {
      EXPECT_GE(steps, 10);
      EXPECT_GE(atThePrivateName.size(), 6u);
    }
  }
}

// What the start's sweep finds at a dead copy's recorded private name that
// is not what the name records is kept, never cleared: beside the file the
// name was for, at a name of its own that replaces no earlier one, and
// said. Each case holds one guard: the set-aside's rename that replaces
// nothing (an earlier "letter.txt.found" stays, the new one is
// "letter.txt.2.found"); a name recorded before its file was made takes an
// empty file alone (another program's file there is no write's); and the
// file read that a save's exchange puts there is told by its size too,
// where the file system's clock is too coarse to show a write in place
// (its last modification set back to the same nanosecond).
TEST(KernelPrivateNames, WhatARecordedNameDoesNotRecordIsKeptBesideItsFile) {
  enum class At { kEarlierFound, kRecordedBeforeMade, kReadAndWrittenInPlace };
  struct Case {
    const char* what;
    At at;
  };
  const Case cases[] = {
      {"another program's file, with an earlier one kept beside the name already", At::kEarlierFound},
      {"another program's file at a name recorded before its file was made", At::kRecordedBeforeMade},
      {"the file read, written in place since with another size, its clock set back", At::kReadAndWrittenInPlace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcTempFolder settings, folder;
    const std::string record = settings.File("PellorySafeWriteFolders");
    const ZhRecordKept recorded(record, false);
    const std::string hidden = ".zk-write-dead";
    const std::string theirs = "another program's file";
    std::string kept = theirs;
    std::map<std::string, std::string> expected;
    switch (c.at) {
      case At::kEarlierFound:
        ZcWriteTestFile(folder.File(hidden), "the killed copy's own");
        ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {hidden}, "letter.txt"));
        ZcWriteTestFile(folder.File("letter.txt.found"), "kept from before");
        ZcWriteTestFile(folder.File("theirs"), theirs);
        ASSERT_EQ(::rename(folder.File("theirs").c_str(), folder.File(hidden).c_str()), 0);
        expected = {{"letter.txt.found", "kept from before"}, {"letter.txt.2.found", theirs}};
        break;
      case At::kRecordedBeforeMade:
        ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {hidden}, "letter.txt"));
        ZcWriteTestFile(folder.File(hidden), theirs);
        expected = {{"letter.txt.found", theirs}};
        break;
      case At::kReadAndWrittenInPlace: {
        // The note as a save read it, which its exchange of names put at
        // its private name, and the record of that name as the save made
        // it (the file read unchanged, "u").
        ZcWriteTestFile(folder.File(hidden), "the note as read");
        const int fd = ::open(folder.File(hidden).c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        zk_write::PrivateName name = zk_write::PrivateNameFor(hidden, "notes.zcx", -1);
        zk_write::AddRecordedFile(name, ZkIdentityOfOpenFile(fd), true);
        struct stat before {};
        ASSERT_EQ(::fstat(fd, &before), 0);
        kept = "the note as read, and more written in place";
        ASSERT_EQ(::pwrite(fd, kept.data(), kept.size(), 0), static_cast<ssize_t>(kept.size()));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(fd, times), 0);
        ::close(fd);
        zk_write::WriteFolderEntry entry;
        entry.path = folder.Path();
        entry.names = {name};
        ZhRecordOfAnEndedCopy(record, zk_write::RecordBytes(std::string(), {entry}));
        expected = {{"notes.zcx.found", kept}};
        break;
      }
    }
    const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
    EXPECT_EQ(Held(folder.Path()), expected);
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(ZcReadTestFile(setAside[0].keptAs), kept);
    EXPECT_TRUE(FoldersOf(record).empty());
  }
}

// Another program that renames the file at the path `from` over the
// private name `name` (at the path `at`) just before the first move from
// that name: between a sweep's judgement of the file there and its move.
class RenamedOverBeforeTheMove : public ZhForwardingCalls {
 public:
  RenamedOverBeforeTheMove(std::string name, std::string from, std::string at)
      : m_Name(std::move(name)), m_From(std::move(from)), m_At(std::move(at)) {}
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (!m_Done && from == m_Name) m_Done = ::rename(m_From.c_str(), m_At.c_str()) == 0;
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }
  bool Done() const { return m_Done; }

 private:
  const std::string m_Name;
  const std::string m_From;
  const std::string m_At;
  bool m_Done = false;
};

// A file another program renames over a dead copy's recorded private name
// between the sweep's look at the file there and its move to a name of its
// own goes back to the recorded name: the sweep judged another file, and
// says nothing of this one, which the next start judges for itself and
// sets aside. Without the look after the move, the sweep would take the
// other program's file to its own name, find it was not the file it had
// opened, and say a file of the program's own could not be removed.
TEST(KernelPrivateNames, AFileRenamedOverARecordedNameAsTheSweepMovesItGoesBack) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("PellorySafeWriteFolders");
  const ZhRecordKept recorded(record, false);
  const std::string hidden = ".zk-write-dead";
  const std::string theirs = "another program's file";
  ZcWriteTestFile(folder.File(hidden), "the killed copy's own");
  ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {hidden}, "letter.txt"));
  ZcWriteTestFile(folder.File("theirs"), theirs);
  {
    const RenamedOverBeforeTheMove other(hidden, folder.File("theirs"), folder.File(hidden));
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(other.Done()) << "the sweep never moved the recorded name's file";
  }
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{hidden, theirs}}));
  const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, folder.File("letter.txt.found"));
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{"letter.txt.found", theirs}}));
  EXPECT_TRUE(FoldersOf(record).empty());
}

// The killed copy's own file at its recorded private name, which another
// program had moved away (to "away") and replaced with a file of its own,
// put back over that name as the start's sweep sets the other program's
// file aside: the set-aside's move checks that it moved the file it
// judged, so the program's own goes back to its name, nothing is said,
// and the next start clears it as what the name records. Without the
// check the killed copy's file would go to "letter.txt.found", whole, said
// as another program's, its name out of the record.
TEST(KernelPrivateNames, TheProgramsOwnFilePutBackAsTheSweepSetsAnotherAsideIsNotSetAside) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("PellorySafeWriteFolders");
  const ZhRecordKept recorded(record, false);
  const std::string hidden = ".zk-write-dead";
  const std::string own = "the killed copy's own";
  ZcWriteTestFile(folder.File(hidden), own);
  ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {hidden}, "letter.txt"));
  ASSERT_EQ(::rename(folder.File(hidden).c_str(), folder.File("away").c_str()), 0);
  ZcWriteTestFile(folder.File(hidden), "another program's file");
  {
    const RenamedOverBeforeTheMove other(hidden, folder.File("away"), folder.File(hidden));
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(other.Done()) << "the sweep never moved the recorded name's file";
  }
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{hidden, own}}));
  EXPECT_FALSE(FoldersOf(record).empty());
  EXPECT_TRUE(ZcNextStartsSweep().empty());
  EXPECT_TRUE(Held(folder.Path()).empty());
  EXPECT_TRUE(FoldersOf(record).empty());
}

// Another program that renames the file at the path `from` over the
// private name at the path `at` once, as the sweep flushes the folder after
// it removed the placeholder at `placeholder` (a path): between the sweep's
// look at the file at the private name and its open of that name.
class RenamedOverAsThePlaceholderGoes : public ZhForwardingCalls {
 public:
  RenamedOverAsThePlaceholderGoes(std::string from, std::string at, std::string placeholder)
      : m_From(std::move(from)), m_At(std::move(at)), m_Placeholder(std::move(placeholder)) {}
  int Sync(int fd) override {
    if (!m_Done && !ZkPathExists(m_Placeholder)) m_Done = ::rename(m_From.c_str(), m_At.c_str()) == 0;
    return ZhForwardingCalls::Sync(fd);
  }
  bool Done() const { return m_Done; }

 private:
  const std::string m_From;
  const std::string m_At;
  const std::string m_Placeholder;
  bool m_Done = false;
};

// A dead copy's write that made a placeholder at "letter.txt" (FAT's way,
// recorded with its identity) left its file at its private name: the
// sweep removes the placeholder, and another program renames a file of its
// own over the private name before the sweep opens it. The sweep judges
// the file it opened again: it is not the one recorded, and stays, said
// nothing of, for the next start to set aside whole. (Judged by the look
// before the open alone, the other program's file would be cleared and
// removed.)
TEST(KernelPrivateNames, AFileRenamedOverARecordedNameBeforeTheSweepOpensItIsNotTaken) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("PellorySafeWriteFolders");
  const ZhRecordKept recorded(record, false);
  const std::string hidden = ".zk-write-dead";
  const std::string theirs = "another program's file";
  ZcWriteTestFile(folder.File(hidden), "the killed copy's own");
  ZcWriteTestFile(folder.File("letter.txt"), "");
  const int fd = ::open(folder.File(hidden).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  zk_write::PrivateName name = zk_write::PrivateNameFor(hidden, "letter.txt", fd);
  ::close(fd);
  name.placeholder = true;
  name.placeholderFile = zk_write::RecordedFile{true, ZkIdentityAt(folder.File("letter.txt"), false)};
  zk_write::WriteFolderEntry entry;
  entry.path = folder.Path();
  entry.names = {name};
  ZhRecordOfAnEndedCopy(record, zk_write::RecordBytes(std::string(), {entry}));
  ZcWriteTestFile(folder.File("theirs"), theirs);
  {
    const RenamedOverAsThePlaceholderGoes other(folder.File("theirs"), folder.File(hidden), folder.File("letter.txt"));
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(other.Done()) << "the sweep never removed the placeholder";
  }
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{hidden, theirs}}));
  const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, folder.File("letter.txt.found"));
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{"letter.txt.found", theirs}}));
  EXPECT_TRUE(FoldersOf(record).empty());
}

}  // namespace private_name_test

namespace private_name_test {

// Another program that, as the sweep moves the file at the recorded name
// `name` in the folder `folder` to a name of its own, removes that file
// and makes one of its own there holding `bytes`, with the removed file's
// inode number where the file system hands it out again (ext4 does at
// once, to one of the next few files made), once.
class MadeAgainBeforeTheMove : public ZhForwardingCalls {
 public:
  MadeAgainBeforeTheMove(std::string name, std::string folder, std::string bytes)
      : m_Name(std::move(name)), m_Folder(std::move(folder)), m_Bytes(std::move(bytes)) {}
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (!m_Done && from == m_Name) MakeAgain();
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }
  bool Done() const { return m_Done; }
  bool NumberTakenAgain() const { return m_Again; }

 private:
  void MakeAgain() {
    const std::string at = m_Folder + "/" + m_Name;
    struct stat removed {};
    if (::stat(at.c_str(), &removed) != 0 || ::unlink(at.c_str()) != 0) return;
    std::vector<std::string> made;
    for (int attempt = 0; attempt < 20 && !m_Again; ++attempt) {
      made.push_back(m_Folder + "/made." + std::to_string(attempt));
      ZcWriteTestFile(made.back(), m_Bytes);
      struct stat info {};
      m_Again = ::stat(made.back().c_str(), &info) == 0 && info.st_ino == removed.st_ino;
    }
    m_Done = ::rename(made.back().c_str(), at.c_str()) == 0;
    for (const std::string& other : made) ::unlink(other.c_str());
  }

  const std::string m_Name;
  const std::string m_Folder;
  const std::string m_Bytes;
  bool m_Done = false;
  bool m_Again = false;
};

// On a disk of this machine's own, a file another program makes at a dead
// copy's recorded private name while the sweep moves the copy's file to a
// name of its own (the copy's file removed first) is never taken for the
// copy's, though it may have the removed file's inode number: the sweep
// holds the file it judged open until its new name is seen to hold it, so
// that the number is that file's alone. The other program's file goes
// back to the recorded name, and the next start sets it aside beside the
// name it was for, whole; what the copy's removed file held is cleared.
// (Let go before its move, the copy's file freed its number, which ext4
// gave the other program's file, and the sweep zeroed and removed it.)
TEST(KernelPrivateNames, AFileMadeAtARecordedNameAsTheSweepMovesItIsNeverTaken) {
  ZcTempFolder settings, folder;
  const std::string record = settings.File("PellorySafeWriteFolders");
  const ZhRecordKept recorded(record, false);
  const std::string hidden = ".zk-write-dead";
  const std::string own(64 * 1024, 'p'), theirs = "another program's file";
  ZcWriteTestFile(folder.File(hidden), own);
  ASSERT_TRUE(ZhRecordedByAKilledCopy(folder.Path(), {hidden}, "letter.txt"));
  {
    const MadeAgainBeforeTheMove other(hidden, folder.Path(), theirs);
    const std::vector<ZkSetAside> said = ZcNextStartsSweep();
    EXPECT_TRUE(other.Done()) << "the sweep never moved the recorded name's file";
    if (!other.NumberTakenAgain()) std::cout << "(the removed file's inode number was not handed out again)\n";
    EXPECT_TRUE(said.empty());
  }
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{hidden, theirs}})) << Shown(Held(folder.Path()));
  const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, folder.File("letter.txt.found"));
  EXPECT_EQ(Held(folder.Path()), (std::map<std::string, std::string>{{"letter.txt.found", theirs}}));
  EXPECT_TRUE(FoldersOf(record).empty());
}

}  // namespace private_name_test
