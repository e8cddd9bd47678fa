// Each copy of the program keeps a record of its own of the private names
// it made (WriteFolderRecord.h), held under its lock as long as it runs:
// what another copy may share or lose (a process id in a namespace of its
// own, a lock file a sweep removed, a lock another machine cannot see, a
// kill at any step of the record's own change) never makes a living copy's
// names swept, nor leaves a dead copy's, nor anything of the record
// itself. And what is at a recorded name is judged by what holds on its
// file system: a FAT stick numbers its files afresh at each mount.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace copy_record_test {

constexpr char kRecordName[] = "PellorySafeWriteFolders";

// The private names every record in the settings folder `settings` holds
// (the lines of the names, "~", of every entry), whichever copy's.
std::set<std::string> RecordedNames(const std::string& settings) {
  std::set<std::string> names;
  for (const std::string& file : ZcFolderNames(settings)) {
    if (file.rfind(kRecordName, 0) != 0 || file.size() < 5 || file.compare(file.size() - 5, 5, ".lock") == 0) {
      continue;
    }
    const std::string bytes = ZcReadTestFile(settings + "/" + file);
    for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
      if (bytes[start] == '~') names.insert(bytes.substr(start + 1, bytes.find(' ', start) - start - 1));
    }
  }
  return names;
}

std::string Shown(const std::vector<ZkSetAside>& setAside) {
  std::string shown;
  for (const ZkSetAside& at : setAside) shown += "[" + at.keptAs + " | " + at.leftAt + "] ";
  return shown;
}

// A copy of the program in a process namespace of its own, where it is
// process 1: it says its identity as a copy was told by its process (its
// id and start time), then writes a new file into `folder` at each 'o'
// and commits it at each 'c', saying 'k' or 'f' after each.
class NamespacedCopy {
 public:
  NamespacedCopy(const std::string& folder, const std::string& name, const std::string& text) {
    int commands[2], reports[2], pids[2], go[2];
    if (::pipe(commands) != 0 || ::pipe(reports) != 0 || ::pipe(pids) != 0 || ::pipe(go) != 0) return;
    std::string refused;
    m_Outer = ZhForkAlone(
        [&] {
          ::close(commands[1]);
          ::close(reports[0]);
          ::close(pids[0]);
          ::close(go[1]);
          char going = 0;
          if (::unshare(CLONE_NEWPID) != 0 || ::read(go[0], &going, 1) != 1) ::_exit(2);
          const pid_t copy = ZhForkTied();
          if (copy == 0) Run(commands[0], reports[1], folder + "/" + name, text);
          // The copy's id as a process outside its namespace names it.
          static_cast<void>(::write(pids[1], &copy, sizeof copy));
          ::waitpid(copy, nullptr, 0);
          return 0;
        },
        refused);
    for (const int end : {commands[0], reports[1], pids[1], go[0]}) ::close(end);
    m_Commands = commands[1];
    m_Reports = reports[0];
    m_Pids = pids[0];
    m_Go = go[1];
  }
  ~NamespacedCopy() { Kill(); }
  NamespacedCopy(const NamespacedCopy&) = delete;
  NamespacedCopy& operator=(const NamespacedCopy&) = delete;

  void Go() {
    static_cast<void>(::write(m_Go, "g", 1));
    ::close(m_Go);
    m_Go = -1;
  }
  // Its identity by its process ("1:<start time>"): empty where it never
  // started.
  std::string Identity() {
    char identity[64] = {};
    if (m_Outer <= 0 || !ZhReadWithin(m_Pids, &m_Copy, sizeof m_Copy, "a copy in a namespace of its own") ||
        ZhReadSomeWithin(m_Reports, identity, sizeof identity - 1, "a copy's identity") <= 0) {
      return std::string();
    }
    return identity;
  }
  bool Do(char command) {
    char done = 0;
    return ::write(m_Commands, &command, 1) == 1 && ZhReadWithin(m_Reports, &done, 1, "a copy's step") &&
           done == 'k';
  }
  // Kills it: once the process outside its namespace has ended, which
  // waits for it, it is gone, its files closed.
  void Kill() {
    if (m_Outer <= 0) return;
    ::kill(m_Copy > 0 ? m_Copy : m_Outer, SIGKILL);
    ZhWaitForChild(m_Outer, "a copy in a namespace of its own, killed");
    for (const int end : {m_Commands, m_Reports, m_Pids, m_Go}) {
      if (end >= 0) ::close(end);
    }
    m_Outer = 0;
  }

 private:
  [[noreturn]] static void Run(int commands, int reports, const std::string& path, const std::string& text) {
    const std::string identity = std::to_string(::getpid()) + ":" + ZkOwnStartTime();
    static_cast<void>(::write(reports, identity.c_str(), identity.size()));
    ZkNewFile file;
    char command = 0;
    while (::read(commands, &command, 1) == 1) {
      bool done = false;
      if (command == 'o') {
        done = file.Open(path) == ZkFileResult::kOk && file.Write(text.data(), text.size()) == ZkFileResult::kOk &&
               file.Flush() == ZkFileResult::kOk;
      } else if (command == 'c') {
        done = file.Commit() == ZkFileResult::kOk;
      }
      static_cast<void>(::write(reports, done ? "k" : "f", 1));
    }
    ::_exit(0);
  }

  pid_t m_Outer = 0;
  pid_t m_Copy = 0;
  int m_Commands = -1;
  int m_Reports = -1;
  int m_Pids = -1;
  int m_Go = -1;
};

// Two copies of the program started in one tick of the clock, each in a
// process namespace of its own (containers, sandboxes), where each is process
// 1: told by their process id and start time, they are one. Both write a
// decryption into one folder of a disk without unnamed files (a FAT stick),
// and the first ends while the second runs; the second, killed, leaves its
// plaintext, which the next start takes, and the first's file stands whole.
// (Sharing one entry of the record and one lock, the second to record would
// take the first's names for its own, the first to end would empty the entry,
// and the other's plaintext would stay for good.)
TEST(KernelCopyRecords, TwoCopiesOfOneProcessIdAndStartTimeKeepEachTheirNames) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a process namespace";
  for (int attempt = 0; attempt < 200; ++attempt) {
    ZcTempFolder settings, stick;
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    const std::string killedText(52000, 'k');
    NamespacedCopy killed(stick.Path(), "killed.txt", killedText);
    NamespacedCopy ending(stick.Path(), "ending.txt", "the ending copy's text");
    killed.Go();
    ending.Go();
    const std::string identity = killed.Identity();
    ASSERT_FALSE(identity.empty()) << "a copy never started";
    if (identity != ending.Identity()) continue;
    ASSERT_EQ(identity.rfind("1:", 0), 0u) << identity;
    ASSERT_TRUE(ending.Do('o'));
    ASSERT_TRUE(killed.Do('o'));
    ASSERT_TRUE(ending.Do('c'));
    ASSERT_EQ(ZcPrivateNames(stick.Path()).size(), 1u);
    killed.Kill();

    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_EQ(ZcFolderNames(stick.Path()), std::vector<std::string>{"ending.txt"});
    EXPECT_EQ(ZcReadTestFile(stick.File("ending.txt")), "the ending copy's text");
    EXPECT_TRUE(RecordedNames(settings.Path()).empty());
    return;
  }
  GTEST_SKIP() << "no two copies started in one tick of the clock in 200 tries";
}

// Runs `run` in a child process (a fork of this one) killed at the first
// call of the installed file calls for which `kills` holds: true once it
// was killed there, false where it ended otherwise.
class KilledAtACall : public ZhForwardingCalls {
 public:
  explicit KilledAtACall(std::function<bool(const char* call, int fd, const std::string& to)> kills)
      : m_Kills(std::move(kills)) {}
  int Sync(int fd) override {
    if (m_Kills("sync", fd, std::string())) ::raise(SIGKILL);
    return ZhForwardingCalls::Sync(fd);
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    if (m_Kills("rename", folder, to)) ::raise(SIGKILL);
    return ZhForwardingCalls::Rename(folder, from, to);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (m_Kills("rename", folder, to)) ::raise(SIGKILL);
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }

 private:
  std::function<bool(const char*, int, const std::string&)> m_Kills;
};

bool KilledWhere(const std::function<bool(const char*, int, const std::string&)>& kills,
                 const std::function<void()>& run) {
  return ZhKilledInAChild([&] {
    const KilledAtACall killed(kills);
    run();
  });
}

// Whether the file or folder open at `fd` is in the folder at `folder` (or
// is that folder).
bool In(int fd, const std::string& folder) {
  char link[PATH_MAX];
  const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (length <= 0) return false;
  const std::string at(link, static_cast<size_t>(length));
  const std::string canonical = fs::canonical(folder).string();
  return at == canonical || at.rfind(canonical + "/", 0) == 0;
}

// A copy killed as it gives the record's new copy its name (the rename of its
// second change, once the write's named temporary file was made) leaves
// nothing of the record behind once the next start has swept: no copy of it,
// no lock, no entry; and nothing of the write. (Left unswept, the record's
// new copy, a hidden name in the settings folder, would stay there for good,
// with the dead copy's lock file.)
TEST(KernelCopyRecords, ACopyKilledAtTheRenameOfItsRecordsNewCopyLeavesNothingOfTheRecord) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File(kRecordName), false);
  const std::string settingsPath = settings.Path();
  const std::string folderPath = folder.Path();
  ASSERT_TRUE(KilledWhere(
      [&](const char* call, int at, const std::string& to) {
        return std::string(call) == "rename" && to.rfind(kRecordName, 0) == 0 && In(at, settingsPath) &&
               !ZcPrivateNames(folderPath).empty();
      },
      [&] {
        ZkNewFile file;
        if (file.Open(folder.File("letter.txt")) == ZkFileResult::kOk) static_cast<void>(file.Commit());
      }))
      << "never killed at the record's rename";
  EXPECT_TRUE(ZcNextStartsSweep().empty());
  EXPECT_TRUE(ZcFolderNames(folder.Path()).empty());
  EXPECT_TRUE(ZcFolderNames(settings.Path()).empty()) << testing::PrintToString(ZcFolderNames(settings.Path()));
}

// A save over a note, on a disk without unnamed files, killed once its named
// temporary file is made but before the record holds that file's identity
// (the flush of that change of the record): the empty file there is the
// save's, nothing of anyone's, and the next start removes it and says
// nothing. (Taken for another program's, it would be set aside as an empty
// "notes.zcx.found", said as "Another program's file was found".)
TEST(KernelCopyRecords, ASaveKilledBeforeItsFilesIdentityIsRecordedLeavesNothingToSay) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File(kRecordName), false);
  const std::string note = folder.File("notes.zcx");
  ZcWriteTestFile(note, "the note as read");
  const ZkFileIdentity read = ZkIdentityAt(note, true);
  const std::string settingsPath = settings.Path();
  const std::string folderPath = folder.Path();
  ASSERT_TRUE(KilledWhere(
      [&](const char* call, int fd, const std::string&) {
        struct stat info {};
        return std::string(call) == "sync" && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
               In(fd, settingsPath) && !ZcPrivateNames(folderPath).empty();
      },
      [&] { static_cast<void>(ZkWriteFileOver(note, "this save", 9, read)); }))
      << "never killed as the file's identity was recorded";
  ASSERT_EQ(ZcPrivateNames(folder.Path()).size(), 1u);
  EXPECT_EQ(ZcReadTestFile(folder.File(ZcPrivateNames(folder.Path())[0])), "");
  const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
  EXPECT_TRUE(setAside.empty()) << Shown(setAside);
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"notes.zcx"});
  EXPECT_EQ(ZcReadTestFile(note), "the note as read");
  EXPECT_TRUE(RecordedNames(settings.Path()).empty());
}

// A killed decryption's private name, on a disk without unnamed files, at
// which another program has put a file of its own: the start sets that file
// aside, "letter.txt.found", and where the disk does not confirm the move
// (the folder's flush fails) the name stays recorded and the sweep says so,
// for a power cut may bring the file back there: the next start sets it aside
// again. (Were the move said done and the name taken out of the record, the
// file back at its hidden name after a power cut would be recorded nowhere.)
TEST(KernelCopyRecords, ASetAsideTheDiskDoesNotConfirmStaysRecorded) {
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File(kRecordName), false);
  ASSERT_TRUE(ZhKilledThere([&](const std::function<void()>& flushed) {
    ZkNewFile file;
    if (file.Open(folder.File("letter.txt")) == ZkFileResult::kOk && file.Write("plaintext", 9) == ZkFileResult::kOk &&
        file.Flush() == ZkFileResult::kOk) {
      flushed();
    }
  }));
  ASSERT_EQ(ZcPrivateNames(folder.Path()).size(), 1u);
  const std::string hidden = ZcPrivateNames(folder.Path())[0];
  ZcWriteTestFile(folder.File("theirs"), "another program's file");
  ASSERT_EQ(::rename(folder.File("theirs").c_str(), folder.File(hidden).c_str()), 0);

  std::vector<ZkSetAside> setAside;
  {
    const ZhFlushFaults disk(ZhFlushFaults::Refused::kFolders, EIO, folder.Path());
    setAside = ZcNextStartsSweep();
    EXPECT_GT(disk.RefusedCount(), 0);
  }
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, folder.File("letter.txt.found"));
  EXPECT_EQ(setAside[0].notConfirmed, static_cast<uint32_t>(ERROR_MOVED_NOT_FLUSHED));
  EXPECT_EQ(RecordedNames(settings.Path()), std::set<std::string>{hidden});

  // The power cut: the move was not on the disk.
  ASSERT_EQ(::rename(folder.File("letter.txt.found").c_str(), folder.File(hidden).c_str()), 0);
  setAside = ZcNextStartsSweep();
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].keptAs, folder.File("letter.txt.found"));
  EXPECT_EQ(setAside[0].notConfirmed, 0u);
  EXPECT_EQ(ZcFolderNames(folder.Path()), std::vector<std::string>{"letter.txt.found"});
  EXPECT_TRUE(RecordedNames(settings.Path()).empty());
}

// A living copy's record changes (its rename of the record's new copy over
// the record, which lets the old file's lock go) just after a start's sweep
// opened the record and before it takes the lock: the sweep finds the lock
// free on a file the name no longer names, looks again, and leaves the living
// copy and its record alone. The copy, killed later, leaves nothing the next
// start does not take. (Without that look the sweep would take the old file's
// lock for a dead copy's, sweep what the old file held and rename its rewrite
// of it over the living copy's record, whose newest folder would then be
// recorded nowhere, its plaintext there for good.)
TEST(KernelCopyRecords, ARecordChangedBetweenTheSweepsOpenAndItsLockIsJudgedAgain) {
  ZcTempFolder settings, first, second;
  const ZhRecordKept recorded(settings.File(kRecordName), false);
  int commands[2], reports[2];
  ASSERT_EQ(::pipe(commands), 0);
  ASSERT_EQ(::pipe(reports), 0);
  std::string refused;
  const pid_t copy = ZhForkAlone(
      [&] {
        // The living copy: a write standing before its name in the first
        // folder, beside a finished one whose name stays in the record while
        // the other runs; then, when asked, a write in the second folder (the
        // record's change).
        ZkNewFile standing, finished, later;
        const bool opened = standing.Open(first.File("standing.txt")) == ZkFileResult::kOk &&
                            standing.Write("standing", 8) == ZkFileResult::kOk &&
                            finished.Open(first.File("finished.txt")) == ZkFileResult::kOk &&
                            finished.Write("finished", 8) == ZkFileResult::kOk &&
                            finished.Commit() == ZkFileResult::kOk;
        char command = 0;
        if (::write(reports[1], opened ? "o" : "f", 1) != 1 || ::read(commands[0], &command, 1) != 1) return 2;
        const bool changed = later.Open(second.File("later.txt")) == ZkFileResult::kOk &&
                             later.Write("later plaintext", 15) == ZkFileResult::kOk &&
                             later.Flush() == ZkFileResult::kOk;
        static_cast<void>(::write(reports[1], changed ? "c" : "f", 1));
        for (;;) ::pause();
      },
      refused);
  ASSERT_GT(copy, 0) << refused;
  char report = 0;
  ASSERT_TRUE(ZhReadWithin(reports[0], &report, 1, "the living copy's writes") && report == 'o')
      << "the living copy's writes failed";
  // The sweep held at its lock of the living copy's record, until the copy
  // has changed it.
  struct HeldAtTheLock : ZhForwardingCalls {
    std::string settings;
    std::function<void()> held;
    int Lock(int fd, int operation) override {
      if (held && In(fd, settings)) {
        held();
        held = nullptr;
      }
      return ZhForwardingCalls::Lock(fd, operation);
    }
  };
  bool changed = false;
  {
    HeldAtTheLock atTheLock;
    atTheLock.settings = settings.Path();
    atTheLock.held = [&] {
      changed = ::write(commands[1], "c", 1) == 1 && ZhReadWithin(reports[0], &report, 1, "the living copy's change") &&
                report == 'c';
    };
    EXPECT_TRUE(ZcNextStartsSweep().empty());
  }
  EXPECT_TRUE(changed) << "the sweep never took a lock of the record, or the copy did not change it";
  EXPECT_EQ(ZcPrivateNames(first.Path()).size(), 1u);
  EXPECT_EQ(ZcPrivateNames(second.Path()).size(), 1u);
  ::kill(copy, SIGKILL);
  ASSERT_TRUE(ZhWaitForChild(copy, "the living copy, killed"));
  for (const int end : {commands[0], commands[1], reports[0], reports[1]}) ::close(end);

  EXPECT_TRUE(ZcNextStartsSweep().empty());
  EXPECT_TRUE(ZcPrivateNames(first.Path()).empty());
  EXPECT_TRUE(ZcPrivateNames(second.Path()).empty()) << "the living copy's newest folder was recorded nowhere";
  EXPECT_TRUE(RecordedNames(settings.Path()).empty());
}

// A record's file name tells which machine made it by a digest of the machine
// id that only this program makes, never by the id itself, which may identify
// the machine (machine-id(5)): a killed decryption's record, left in the
// settings folder, holds no trace of the id. (A name made of the raw
// /etc/machine-id would carry the id itself.)
TEST(KernelCopyRecords, ARecordsNameHoldsADigestOfTheMachineIdNotTheId) {
  const std::string id = "4f1a2b3c4d5e6f708192a3b4c5d6e7f8";
  const struct Machine {
    std::string previous;
    explicit Machine(const std::string& id) : previous(ZkSetThisMachine(id)) {}
    ~Machine() { ZkSetThisMachine(previous); }
  } machine(id);
  ZcTempFolder settings, folder;
  const ZhRecordKept recorded(settings.File(kRecordName), false);
  ASSERT_TRUE(ZhKilledThere([&](const std::function<void()>& written) {
    ZkNewFile file;
    if (file.Open(folder.File("letter.txt")) == ZkFileResult::kOk && file.Write("plaintext", 9) == ZkFileResult::kOk) {
      written();
    }
  }));
  const std::vector<std::string> records = ZhRecordFiles(settings.File(kRecordName));
  ASSERT_EQ(records.size(), 1u);
  const std::string name = fs::path(records[0]).filename().string();
  EXPECT_EQ(name.find(id), std::string::npos) << name;
  // "<record>.<machine>.<copy>": the machine's part 32 hexadecimal digits.
  const std::string machinePart = name.substr(sizeof kRecordName, 32);
  EXPECT_EQ(machinePart.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
  EXPECT_EQ(name[sizeof kRecordName + 32], '.') << name;
  EXPECT_TRUE(ZcNextStartsSweep().empty());
  EXPECT_TRUE(ZcPrivateNames(folder.Path()).empty());
}

// The user of the tests' runs as another user than root, and the user of
// another's note.
constexpr uid_t kUser = 65534;
constexpr gid_t kUserGroup = 65534;
constexpr uid_t kOtherUser = 4321;

// The start's sweep as the user, in a child process: what it set aside or
// left, each "<kept as>|<left at>|<why>".
std::vector<std::string> SweptAsTheUser() {
  const std::string all = ZhTextOfChild(
                              [] {
                                if (!ZcBecomeUser(kUser, kUserGroup, kUserGroup)) return std::string("not the user\n");
                                std::vector<ZkSetAside> setAside;
                                ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr,
                                                            &setAside);
                                std::string lines;
                                for (const ZkSetAside& at : setAside) {
                                  lines += at.keptAs + "|" + at.leftAt + "|" + std::to_string(at.leftBecause) + "\n";
                                }
                                return lines;
                              },
                              "the user's sweep")
                              .value_or("");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(all.substr(start, end - start));
  }
  return lines;
}

// The user's save over another user's note in a folder both may write, killed
// just after the exchange of names that gave the note the save's private
// name: the note as read is another user's, which the user may not write (so
// not clear). It is the save's to remove, as the save would have: the next
// start takes its name (ciphertext, the user's to replace); where the folder
// no longer lets the user remove it (made sticky since), it is said, where it
// is and why, and its name leaves the record, which no later start could do
// better with. (Left so, it would stay at its hidden name, its entry kept for
// good, and nothing said.)
TEST(KernelCopyRecords, AnotherUsersNoteLeftAtAPrivateNameIsTakenOrSaid) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes files of another user's";
  for (const bool sticky : {false, true}) {
    SCOPED_TRACE(sticky ? "the folder made sticky since" : "the folder as it was");
    const ZcTempFolder settings(ZcReachableBy{kUser, kUserGroup}), shared(ZcReachableBy{kUser, kUserGroup});
    const std::string record = settings.File(kRecordName);
    ASSERT_EQ(::chown(settings.Path().c_str(), kUser, kUserGroup), 0);
    ASSERT_EQ(::chmod(shared.Path().c_str(), 0777), 0);
    const std::string note = shared.File("team.zcx");
    ZcWriteTestFile(note, "the team's note");
    ASSERT_EQ(::chown(note.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(note.c_str(), 0644), 0);
    const ZhRecordKept recorded(record, false);
    const bool killed = KilledWhere([](const char*, int, const std::string&) { return false; }, [&] {
      if (!ZcBecomeUser(kUser, kUserGroup, kUserGroup)) return;
      struct KilledAfterTheExchange : ZhForwardingCalls {
        int Exchange(int folder, const std::string& one, const std::string& other) override {
          const int exchanged = ZhForwardingCalls::Exchange(folder, one, other);
          ::raise(SIGKILL);
          return exchanged;
        }
      } killedThere;
      static_cast<void>(ZkWriteFileOver(note, "the user's save", 15, ZkIdentityAt(note, true)));
    });
    ASSERT_TRUE(killed) << "the save never reached its exchange";
    ASSERT_EQ(ZcPrivateNames(shared.Path()).size(), 1u);
    const std::string hidden = shared.File(ZcPrivateNames(shared.Path())[0]);
    EXPECT_EQ(ZcReadTestFile(hidden), "the team's note");
    if (sticky) {
      ASSERT_EQ(::chmod(shared.Path().c_str(), 01777), 0);
    }

    const std::vector<std::string> said = SweptAsTheUser();
    EXPECT_EQ(ZcReadTestFile(note), "the user's save");
    if (sticky) {
      EXPECT_EQ(said, std::vector<std::string>{"|" + hidden + "|" + std::to_string(ERROR_ACCESS_DENIED)});
      EXPECT_EQ(ZcReadTestFile(hidden), "the team's note");
    } else {
      EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
      EXPECT_EQ(ZcFolderNames(shared.Path()), std::vector<std::string>{"team.zcx"});
    }
    EXPECT_TRUE(RecordedNames(settings.Path()).empty());
  }
}

// On a FAT stick (here fusefat's), which numbers its files afresh at each
// mount and gives no birth time: a decryption killed once its plaintext was
// flushed at its named temporary file, and "Delete original" killed just
// after it moved the original to its private name; the stick is unplugged and
// plugged back before the next start. The start clears and removes both, says
// nothing, and keeps the stick's other files: nothing but the program writes
// a file at a name it chose at random and recorded, on a disk that has no
// owners and exchanges no names. (Judged by their inode numbers, which the
// stick gives afresh, both would be set aside, "letter.txt.found" and
// "original.txt.found", as another program's files, and no start would take
// the decrypted text again.)
TEST(KernelCopyRecords, WhatAKilledRunLeftOnAFatStickPluggedBackIsTaken) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) {
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    ZcWriteTestFile(stick.Path() + "/kept.txt", "the stick's own file");
    const std::string original = stick.Path() + "/original.txt";
    ZcWriteTestFile(original, std::string(3 * 4096, 'o'));
    const std::string plaintext(64 * 1024, 'p');
    EXPECT_TRUE(ZhKilledThere([&](const std::function<void()>& flushed) {
      ZkNewFile file;
      if (file.Open(stick.Path() + "/letter.txt") == ZkFileResult::kOk &&
          file.Write(plaintext.data(), plaintext.size()) == ZkFileResult::kOk && file.Flush() == ZkFileResult::kOk) {
        flushed();
      }
    }));
    EXPECT_TRUE(ZhKilledThere([&](const std::function<void()>& moved) {
      ZkFileDeletion deletion;
      if (deletion.Open(original, ZkIdentityAt(original, false)) == ZkFileResult::kOk &&
          deletion.Claim() == ZkFileResult::kOk) {
        moved();
      }
    }));
    std::vector<std::string> left = ZcPrivateNames(stick.Path());
    EXPECT_EQ(left.size(), 2u);
    std::map<std::string, uint64_t> before;
    for (const std::string& name : left) before[name] = ZkIdentityAt(stick.Path() + "/" + name, false).inode;
    stick.Unplug();
    if (!stick.Plug()) {
      ADD_FAILURE() << "the stick could not be plugged back";
      return false;
    }
    // Looked at in another order, its files take other numbers.
    std::reverse(left.begin(), left.end());
    for (const std::string& name : left) {
      EXPECT_NE(ZkIdentityAt(stick.Path() + "/" + name, false).inode, before[name]) << name;
    }

    const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
    EXPECT_TRUE(setAside.empty()) << Shown(setAside);
    EXPECT_EQ(ZcFolderNames(stick.Path()), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(ZcReadTestFile(stick.Path() + "/kept.txt"), "the stick's own file");
    EXPECT_TRUE(RecordedNames(settings.Path()).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// Another machine that mounts the share `share` at the home's path `home`:
// a mount namespace and a process namespace of its own (its first process
// with a /proc of its own, as a container's), which this one cannot see,
// and its own mount of the share through bindfs, whose locks this
// machine's mount does not see. Its copies of the program run in it, one
// after another, in one process namespace, as a machine's do.
class OtherMachine {
 public:
  OtherMachine(const std::string& share, const std::string& home) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(m_Stop) != 0) return;
    std::string refused;
    m_Outer = ZhForkAlone(
        [&] {
          ::close(ready[0]);
          ::close(m_Stop[1]);
          if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0 ||
              ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return 2;
          }
          // This machine's mount is none of its.
          ::umount2(home.c_str(), MNT_DETACH);
          const pid_t first = ZhForkTied();
          if (first == 0) {
            ZhFuseMount mount({"bindfs", "-f", share, home}, home);
            const bool up = ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0 &&
                            mount.Mount();
            static_cast<void>(::write(ready[1], up ? "u" : "f", 1));
            char end = 0;
            static_cast<void>(::read(m_Stop[0], &end, 1));
            ::_exit(0);
          }
          static_cast<void>(::write(ready[1], &first, sizeof first));
          ::waitpid(first, nullptr, 0);
          return 0;
        },
        refused);
    ::close(ready[1]);
    ::close(m_Stop[0]);
    char up = 0;
    m_Up = m_Outer > 0 && ZhReadWithin(ready[0], &m_First, sizeof m_First, "another machine's start") &&
           ZhReadWithin(ready[0], &up, 1, "another machine's mount") && up == 'u';
    ::close(ready[0]);
  }
  ~OtherMachine() {
    if (m_Outer <= 0) return;
    ::close(m_Stop[1]);
    ZhWaitForChild(m_Outer, "another machine, ended");
  }
  OtherMachine(const OtherMachine&) = delete;
  OtherMachine& operator=(const OtherMachine&) = delete;

  bool Up() const { return m_Up; }

  // A copy of the program there, with the machine id `machine` (empty:
  // this one's, as a cloned image has it) running `run`: its process (as
  // this machine numbers it), which the caller kills or lets end, and the
  // one to reap (Ended).
  struct Copy {
    pid_t copy = -1;
    pid_t reaped = -1;
  };
  Copy Run(const std::string& record, const std::string& machine, const std::function<void()>& run) const {
    int told[2];
    Copy started;
    if (::pipe(told) != 0) return started;
    std::string refused;
    started.reaped = ZhForkAlone(
        [&] {
          const std::string at = "/proc/" + std::to_string(m_First) + "/ns/";
          const int mounts = ::open((at + "mnt").c_str(), O_RDONLY | O_CLOEXEC);
          const int processes = ::open((at + "pid").c_str(), O_RDONLY | O_CLOEXEC);
          if (mounts < 0 || processes < 0 || ::setns(mounts, CLONE_NEWNS) != 0 ||
              ::setns(processes, CLONE_NEWPID) != 0) {
            return 2;
          }
          const pid_t copy = ZhForkTied();
          if (copy == 0) {
            if (!machine.empty()) ZkSetThisMachine(machine);
            ZkKeepWriteFolderRecord(record);
            run();
            ::_exit(0);
          }
          static_cast<void>(::write(told[1], &copy, sizeof copy));
          int status = 0;
          ::waitpid(copy, &status, 0);
          return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
        },
        refused);
    ::close(told[1]);
    if (started.reaped < 0 ||
        !ZhReadWithin(told[0], &started.copy, sizeof started.copy, "a copy on another machine's share")) {
      started.copy = -1;
    }
    ::close(told[0]);
    return started;
  }
  // Waits for a copy to end: its exit status, -1 where it did not exit.
  static int Ended(const Copy& copy) {
    const std::optional<int> status = ZhWaitForChild(copy.reaped, "a copy on another machine");
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

 private:
  pid_t m_Outer = -1;
  pid_t m_First = -1;
  int m_Stop[2] = {-1, -1};
  bool m_Up = false;
};

// A copy of the program on another machine that shares the home through a
// share that carries no locks between machines (sshfs, SMB, NFS without
// shared locks: here the share mounted through bindfs at the home's path in
// two mount namespaces, one each machine's, so that a lock taken through one
// mount is not seen through the other) writes a decryption into a folder of
// that home: as this machine's copy starts and writes there, its sweeps leave
// the other's record and file alone, however free their locks look from here,
// and the other's write ends whole; whatever machine id the other gives, its
// own or this one's (a cloned image, containers of one image). Once the other
// copy is killed, this machine's start still leaves its plaintext, and says
// which folder holds another copy's leftovers; its own machine's next start
// once its lease has run out takes it. (Trusting the free-looking lock, the
// start here would take it for a dead copy's, remove it and zero the living
// write's file: "Could not save file. No such file or directory." With the
// machine id cloned, the lock is all it would go by.)
TEST(KernelCopyRecords, AnotherMachinesCopyIsNeverSweptWhereItsLockCannotBeSeen) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder place;
  const std::string share = place.File("share"), home = place.File("home");
  fs::create_directories(share + "/settings");
  fs::create_directories(share + "/docs");
  fs::create_directory(home);
  const std::string record = home + "/settings/" + kRecordName;
  const std::string docs = home + "/docs";
  const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount mount({"bindfs", "-f", share, home}, home);
    if (!mount.Mount()) {
      ADD_FAILURE() << "the share could not be mounted";
      return false;
    }
    const OtherMachine other(share, home);
    if (!other.Up()) {
      ADD_FAILURE() << "the other machine did not start";
      return false;
    }
    const ZhRecordKept recorded(record, false);
    const std::string text = "the other machine's plaintext";
    int run = 0;
    for (const char* machine : {"0123456789abcdef0123456789abcdef", ""}) {
      for (const bool ending : {true, false}) {
        // Names of their own each time: the other mount may still hold what
        // it looked up of the last (FUSE keeps its entries a second).
        const std::string theirs = docs + "/theirs" + std::to_string(++run) + ".txt";
        const std::string ours = docs + "/mine" + std::to_string(run) + ".txt";
        SCOPED_TRACE(std::string(*machine != '\0' ? "a machine id of its own" : "this machine's id") +
                     (ending ? ", the other copy ends its write" : ", the other copy is killed"));
        int told[2], ends[2];
        if (::pipe(told) != 0 || ::pipe(ends) != 0) return false;
        const OtherMachine::Copy copy = other.Run(record, machine, [&] {
          ZkSetAnonymousWrites(false);
          ZkNewFile file;
          const bool standing = file.Open(theirs) == ZkFileResult::kOk &&
                                file.Write(text.data(), text.size()) == ZkFileResult::kOk &&
                                file.Flush() == ZkFileResult::kOk;
          static_cast<void>(::write(told[1], standing ? "s" : "f", 1));
          char end = 0;
          if (::read(ends[0], &end, 1) != 1 || end != 'e') {
            for (;;) ::pause();
          }
          ::_exit(file.Commit() == ZkFileResult::kOk ? 0 : 1);
        });
        ::close(told[1]);
        ::close(ends[0]);
        char standing = 0;
        EXPECT_TRUE(ZhReadWithin(told[0], &standing, 1, "the other machine's write") && standing == 's')
            << "the other machine's write failed";
        ::close(told[0]);
        const std::vector<std::string> hidden = ZcPrivateNames(docs);
        EXPECT_EQ(hidden.size(), 1u);

        // This machine's start, which says where the other's names are (once
        // for as long as they stay), and a write into that folder.
        std::vector<ZkOthersLeft> othersLeft;
        EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr,
                                                nullptr, &othersLeft)
                        .empty());
        EXPECT_EQ(othersLeft, (std::vector<ZkOthersLeft>{ZkOthersLeft{docs, true}}));
        ZkNewFile mine;
        EXPECT_EQ(mine.Open(ours), ZkFileResult::kOk);
        EXPECT_EQ(mine.Write("mine", 4), ZkFileResult::kOk);
        EXPECT_EQ(mine.Commit(), ZkFileResult::kOk);
        EXPECT_EQ(ZcPrivateNames(docs), hidden);
        if (hidden.size() == 1) {
          EXPECT_EQ(ZcReadTestFile(docs + "/" + hidden[0]), text);
        }
        if (ending) {
          static_cast<void>(::write(ends[1], "e", 1));
          EXPECT_EQ(OtherMachine::Ended(copy), 0) << "the other machine's write failed";
          EXPECT_EQ(ZcReadTestFile(theirs), text);
        } else {
          ::kill(copy.copy, SIGKILL);
          OtherMachine::Ended(copy);
          // Not this machine's to judge: left, and said no more (it was,
          // at the start above).
          EXPECT_TRUE(
              ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr, nullptr,
                                          &othersLeft)
                  .empty());
          EXPECT_TRUE(othersLeft.empty()) << "said again";
          EXPECT_EQ(ZcPrivateNames(docs), hidden);
          // Another copy's leftover there is said (that machine's write
          // took the killed one's once its lease had run out).
          EXPECT_TRUE(ZhLeasesRunOut(record));
          const OtherMachine::Copy another = other.Run(record, machine, [&] {
            ZkSetAnonymousWrites(false);
            ZkNewFile file;
            if (file.Open(docs + "/another" + std::to_string(run) + ".txt") == ZkFileResult::kOk &&
                file.Write(text.data(), text.size()) == ZkFileResult::kOk && file.Flush() == ZkFileResult::kOk) {
              ::raise(SIGKILL);
            }
          });
          OtherMachine::Ended(another);
          EXPECT_EQ(ZcPrivateNames(docs).size(), 1u);
          EXPECT_NE(ZcPrivateNames(docs), hidden);
          EXPECT_TRUE(
              ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr, nullptr,
                                          &othersLeft)
                  .empty());
          EXPECT_EQ(othersLeft, (std::vector<ZkOthersLeft>{ZkOthersLeft{docs, true}}))
              << "another copy's leftover not said";
          EXPECT_TRUE(ZhLeasesRunOut(record));
          const OtherMachine::Copy itsStart = other.Run(record, machine, [] { ZkSweepRecordedWriteFolders(); });
          EXPECT_EQ(OtherMachine::Ended(itsStart), 0);
          EXPECT_TRUE(ZcPrivateNames(docs).empty());
        }
        ::close(ends[1]);
        EXPECT_TRUE(RecordedNames(home + "/settings").empty());
        fs::remove(theirs);
        fs::remove(ours);
      }
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}
}  // namespace copy_record_test
