// Where the settings folder is on a share, a lock proves no copy's end
// (another machine's is not seen here), nor does a process id after a
// restart, in another process namespace, or on a cloned machine with this
// machine's ids: a copy renews a lease in its record, judged by the share's
// own clock (CopyLease.h), and an older program's record, which holds none,
// is taken only where this machine's processes show its copy ended. What is
// left is said, as what a start will take or as what may stay for good.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/CopyLease.h"
#include "platform/kernel/CopyRecordFile.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace copy_lease_test {

constexpr char kRecordName[] = "PellorySafeWriteFolders";
constexpr char kAnotherBoot[] = "0123456789abcdef0123456789abcdef";

// Runs `run` in a mount namespace of its own with a share mounted through
// bindfs (whose locks another mount of it does not see) at `share`, in
// `place`: its outcome.
bool WithAShare(const ZcTempFolder& place, const std::function<bool(const std::string& share)>& run) {
  const std::string source = place.File("served"), share = place.File("share");
  fs::create_directory(source);
  fs::create_directory(share);
  return ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount mount({"bindfs", "-f", source, share}, share);
    if (!mount.Mount()) {
      ADD_FAILURE() << "the share could not be mounted";
      return false;
    }
    return run(share);
  });
}

// The words of this process's own process line (CopyProcessLine): its boot,
// process namespace, process id and start time.
struct ProcessWords {
  std::string boot, space, pid, started;
};
ProcessWords OwnProcess() {
  std::istringstream words(zk_write::CopyProcessLine(false).substr(1));
  ProcessWords own;
  words >> own.boot >> own.space >> own.pid >> own.started;
  return own;
}

// The id of a process that ran and ended: no process has it now.
std::string AnEndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return std::to_string(child);
}

// The files the share's clock was read through ("<record>-clock.<machine>",
// CopyLease.h) left in the folder `settings`.
std::vector<std::string> ClockFilesIn(const std::string& settings) {
  std::vector<std::string> left;
  for (const std::string& name : ZcFolderNames(settings)) {
    if (name.find("-clock.") != std::string::npos) left.push_back(name);
  }
  return left;
}

// A copy of the program on the share, killed as it wrote a decryption into
// a folder (its plaintext at a private name, the record naming it), whose
// record is then made to begin with the process line `line` and, where
// `runOut`, to look last renewed a day ago. Each case below is a record of
// this machine's id: whose copy it is, the machine cannot tell by the id.
// The next write into that folder takes what the start would, and the
// start says what is left. The file each sweep reads the share's clock
// through goes once read: none stays beside the record.
TEST(KernelCopyLeases, ACopysEndOnAShareIsProvedByItsLeaseOrByAnOlderProgramsProcess) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const ProcessWords own = OwnProcess();
  ASSERT_FALSE(own.started.empty()) << "this process's line names no process";
  ASSERT_NE(own.boot, kAnotherBoot);
  const std::string ended = AnEndedProcess();
  const std::string lease = " L" + std::to_string(kLeaseMs);
  const auto line = [](const std::string& boot, const std::string& space, const std::string& pid,
                       const std::string& started) { return "#" + boot + " " + space + " " + pid + " " + started; };
  struct Case {
    const char* what;
    std::string line;
    bool runOut;  // its record last renewed a day ago
    bool taken;
  };
  const Case cases[] = {
      // An older program's records, which renew no lease.
      {"an older copy that runs here, its lock not seen", line(own.boot, own.space, own.pid, own.started), false,
       false},
      {"an older copy whose process id another process took since",
       line(own.boot, own.space, own.pid, own.started + "1"), false, true},
      {"an older copy that ended here", line(own.boot, own.space, ended, own.started), false, true},
      {"an older copy of another boot (this machine's before a restart, or a cloned machine's)",
       line(kAnotherBoot, own.space, ended, own.started), false, false},
      {"an older copy of another process namespace", line(own.boot, "pid:[1]", ended, own.started), false, false},
      {"an older copy that could not read its process", "#?", false, false},
      // Records that renew a lease.
      {"a copy of another boot whose lease ran out", line(kAnotherBoot, own.space, ended, own.started) + lease, true,
       true},
      {"a copy of another boot that renews its lease (a cloned machine's)",
       line(kAnotherBoot, own.space, ended, own.started) + lease, false, false},
      {"a copy whose process ended here, its lease still running (a cloned machine of the same boot id)",
       line(own.boot, own.space, ended, own.started) + lease, false, false},
      {"a copy whose process ended here, its lease run out", line(own.boot, own.space, ended, own.started) + lease,
       true, true},
      {"a copy stopped here whose lease ran out (Ctrl+Z)", line(own.boot, own.space, own.pid, own.started) + lease,
       true, false},
      {"a copy of another process namespace (a container's) whose lease ran out",
       line(own.boot, "pid:[1]", ended, own.started) + lease, true, true},
      {"a copy that could not read its process, its lease run out", "#?" + lease, true, true},
  };
  ZcTempFolder place;
  const bool ran = WithAShare(place, [&](const std::string& share) {
    int run = 0;
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      const std::string settings = share + "/settings" + std::to_string(++run);
      fs::create_directory(settings);
      const std::string record = settings + "/" + kRecordName;
      const ZhRecordKept recorded(record, false);
      ZcTempFolder docs;
      const std::string hidden = docs.File(".zk-write-dead01");
      ZcWriteTestFile(hidden, "decrypted words");
      EXPECT_TRUE(ZhRecordedByAKilledCopy(docs.Path(), {".zk-write-dead01"}, "letter.txt"));
      EXPECT_TRUE(ZhRewriteProcessLines(record, [&](const std::string&) { return test.line; }));
      if (test.runOut) {
        EXPECT_TRUE(ZhLeasesRunOut(record));
      }

      ZkNewFile next;
      EXPECT_EQ(next.Open(docs.File("next.txt")), ZkFileResult::kOk);
      next.Abandon();
      EXPECT_EQ(ZkPathExists(hidden), !test.taken) << "by the next write into the folder";
      std::vector<ZkOthersLeft> othersLeft;
      EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr,
                                              nullptr, &othersLeft)
                      .empty());
      EXPECT_EQ(ZkPathExists(hidden), !test.taken);
      const bool leased = test.line.find(" L") != std::string::npos;
      std::vector<ZkOthersLeft> said;
      if (!test.taken) said.push_back(ZkOthersLeft{docs.Path(), leased});
      EXPECT_EQ(othersLeft, said);
      EXPECT_EQ(ClockFilesIn(settings), std::vector<std::string>());
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A killed copy's record, its lease run out, that the start writes back with
// what it could not take (a folder out of reach: a stick pulled) is of a copy
// that has ended from then on: the next start says nothing of another copy's
// leftovers there, and the one that finds the folder back takes what is left
// at once. (Written back under the copy's own process line, the record's new
// time would renew the dead copy's lease: its names would be said as another
// copy's, and left for two minutes more.)
TEST(KernelCopyLeases, ARecordTheStartWritesBackIsOfACopyThatHasEnded) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder place, docs, stick;
  const std::string away = place.File("away");
  const bool ran = WithAShare(place, [&](const std::string& share) {
    fs::create_directory(share + "/settings");
    const std::string record = share + "/settings/" + kRecordName;
    const ZhRecordKept recorded(record, false);
    EXPECT_TRUE(ZhKilledThere([&](const std::function<void()>& written) {
      ZkNewFile here, there;
      if (here.Open(docs.File("here.txt")) == ZkFileResult::kOk && here.Write("here", 4) == ZkFileResult::kOk &&
          there.Open(stick.File("there.txt")) == ZkFileResult::kOk && there.Write("there", 5) == ZkFileResult::kOk) {
        written();
      }
    })) << "the copy's writes failed";
    EXPECT_TRUE(ZhLeasesRunOut(record));
    fs::rename(stick.Path(), away);  // the stick pulled
    const auto start = [] {
      std::vector<std::string> unreached;
      std::vector<ZkOthersLeft> othersLeft;
      EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr,
                                              &unreached, &othersLeft)
                      .empty());
      EXPECT_TRUE(othersLeft.empty()) << testing::PrintToString(othersLeft);
      return unreached;
    };
    EXPECT_EQ(start(), std::vector<std::string>{stick.Path()});
    EXPECT_TRUE(ZcPrivateNames(docs.Path()).empty());
    EXPECT_TRUE(start().empty());
    fs::rename(away, stick.Path());  // and plugged back
    EXPECT_TRUE(start().empty());
    EXPECT_TRUE(ZcPrivateNames(stick.Path()).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The modification time of the file at `path`, in nanoseconds; 0 where
// it cannot be read.
int64_t ModifiedAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// A copy's record on a share, renewed while it is the copy's, is renewed no
// more once the copy keeps its record elsewhere (the settings folder found
// elsewhere): its entries are the copy's no longer, and its lease runs out
// for a sweep to take them. (Were its renewals to go on, no sweep of another
// machine would ever take what it holds.)
TEST(KernelCopyLeases, ARecordKeptElsewhereFromNowOnIsRenewedNoMore) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder place, docs;
  const bool ran = WithAShare(place, [&](const std::string& share) {
    fs::create_directory(share + "/first");
    fs::create_directory(share + "/second");
    const std::string first = share + "/first/" + kRecordName;
    ZkNewFile standing;
    std::vector<std::string> files;
    {
      const ZhRecordKept recorded(first, false);
      EXPECT_EQ(standing.Open(docs.File("standing.txt")), ZkFileResult::kOk);
      files = ZhRecordFiles(first);
      EXPECT_EQ(files.size(), 1u);
      if (files.size() != 1) return false;
      // Renewed while it is this copy's.
      EXPECT_TRUE(ZhLeasesRunOut(first));
      const int64_t aged = ModifiedAt(files[0]);
      EXPECT_TRUE(zk_write::LeaseKept());
      EXPECT_GT(ModifiedAt(files[0]), aged);
      const ZhRecordKept elsewhere(share + "/second/" + kRecordName, false);
      EXPECT_TRUE(ZhLeasesRunOut(first));
      const int64_t left = ModifiedAt(files[0]);
      EXPECT_TRUE(zk_write::LeaseKept());
      EXPECT_EQ(ModifiedAt(files[0]), left) << "renewed once kept elsewhere";
      standing.Abandon();
    }
    fs::remove(files[0]);
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The installed file calls, which run `meanwhile` once, as a sweep opens
// the folder `path` to look at it: the sweep holds the records it took
// then. The folder is then out of reach (ENOENT).
class HeldAsItLooksAt : public ZhForwardingCalls {
 public:
  HeldAsItLooksAt(std::string path, std::function<void()> meanwhile)
      : m_Path(std::move(path)), m_Meanwhile(std::move(meanwhile)) {}
  int OpenFolder(const std::string& path) override {
    if (path != m_Path) return ZhForwardingCalls::OpenFolder(path);
    if (!m_Done.exchange(true)) m_Meanwhile();
    errno = ENOENT;
    return -1;
  }
  bool Done() const { return m_Done; }

 private:
  const std::string m_Path;
  const std::function<void()> m_Meanwhile;
  std::atomic<bool> m_Done{false};
};

// A copy of another boot (a machine suspended, a cloned machine's ids)
// stopped past its lease, with a write standing in a folder of its own that
// this machine cannot reach: a start here takes it for ended and holds its
// record as it looks at that folder. The copy, let go on meanwhile, finds its
// lease lapsed and stops relying on that record: the write it begins then
// goes into a record of its own, which the start's rewrite of the old one
// leaves whole, so that once the copy is killed the next start takes that
// write's plaintext too. (Rewritten where it is, its record would be replaced
// by the start's, and the later write's plaintext recorded nowhere.)
TEST(KernelCopyLeases, ACopyWhoseLeaseLapsedRecordsItsNextWriteWhereNoSweepHoldsIt) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const ZhShortLeases leases;
  ZcTempFolder place;
  const std::string away = place.File("away");
  fs::create_directory(away);
  const bool ran = WithAShare(place, [&](const std::string& share) {
    fs::create_directory(share + "/settings");
    fs::create_directory(share + "/docs");
    const std::string record = share + "/settings/" + kRecordName;
    const std::string docs = share + "/docs", own = away + "/own";
    const ZhRecordKept recorded(record, false);
    int told[2], go[2];
    if (::pipe(told) != 0 || ::pipe(go) != 0) return false;
    std::string copyRefused;
    const pid_t copy = ZhForkAlone(
        [&]() -> int {
          // Its own mount of the share (whose locks this one's does not see),
          // and a folder of its own (a disk of that machine's).
          bool done = ZhSeeAnotherBoot(kAnotherBoot) && ::umount2(share.c_str(), MNT_DETACH) == 0;
          ZhFuseMount its({"bindfs", "-f", place.File("served"), share}, share);
          done = done && its.Mount() && ::mount("none", away.c_str(), "tmpfs", 0, nullptr) == 0 &&
                 ::mkdir(own.c_str(), 0700) == 0;
          ZkNewFile first, later;
          done = done && first.Open(own + "/first.txt") == ZkFileResult::kOk &&
                 first.Write("first", 5) == ZkFileResult::kOk && first.Flush() == ZkFileResult::kOk;
          char going = 0;
          if (::write(told[1], done ? "s" : "f", 1) != 1 || ::read(go[0], &going, 1) != 1) ::_exit(2);
          done = ZhWaitFor([] { return ZkLeaseLapses() > 0; }) && later.Open(docs + "/later.txt") == ZkFileResult::kOk &&
                 later.Write("later plaintext", 15) == ZkFileResult::kOk && later.Flush() == ZkFileResult::kOk;
          static_cast<void>(::write(told[1], done ? "w" : "f", 1));
          for (;;) ::pause();
        },
        copyRefused);
    if (copy <= 0) return false;
    char state = 0;
    EXPECT_TRUE(ZhReadWithin(told[0], &state, 1, "the copy's write") && state == 's') << "the copy's write failed";
    ::kill(copy, SIGSTOP);
    {
      const HeldAsItLooksAt held(own, [&] {
        ::kill(copy, SIGCONT);
        EXPECT_TRUE(::write(go[1], "g", 1) == 1 && ZhReadWithin(told[0], &state, 1, "the copy's later write") &&
                    state == 'w')
            << "the copy saw no lapse, or its later write failed";
      });
      EXPECT_TRUE(ZhWaitFor(
          [&] {
            static_cast<void>(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs))));
            return held.Done();
          },
          std::chrono::milliseconds(20)))
          << "no start took the stopped copy for ended";
    }
    EXPECT_EQ(ZcPrivateNames(docs).size(), 1u);
    ::kill(copy, SIGKILL);
    ZhWaitForChild(copy, "a copy on the share, killed");

    EXPECT_TRUE(ZhLeasesRunOut(record));
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(ZcPrivateNames(docs).empty()) << "the later write's plaintext was recorded nowhere";
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A share whose server's clock is a day behind this machine's (the tests'
// own pass-through, --clock-behind): a copy of another boot whose record
// was just renewed there runs, and its write stays; one whose lease ran
// out by the share's clock is taken. The share's clock alone tells a
// lease's age. (Told by this machine's clock, the living copy's record
// would look a day old and its plaintext be taken from under it.)
TEST(KernelCopyLeases, ALeaseIsJudgedByTheSharesClockHoweverFarThisMachinesIsFromIt) {
  const std::string missing = ZhFuseMountsMissing(ZhNumberedByNodeProgram());
  if (!missing.empty()) GTEST_SKIP() << missing;
  const ProcessWords own = OwnProcess();
  ASSERT_FALSE(own.started.empty()) << "this process's line names no process";
  const std::string line = "#" + std::string(kAnotherBoot) + " " + own.space + " " + AnEndedProcess() + " " +
                           own.started + " L" + std::to_string(kLeaseMs);
  for (const bool runOut : {false, true}) {
    SCOPED_TRACE(runOut ? "its lease run out" : "its lease just renewed");
    ZcTempFolder place, docs;
    const std::string source = place.File("served"), share = place.File("share");
    fs::create_directory(source);
    fs::create_directory(share);
    const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
      ZhFuseMount mount({ZhNumberedByNodeProgram(), "-f", "--clock-behind=86400", source, share}, share);
      if (!mount.Mount()) {
        ADD_FAILURE() << "the share could not be mounted";
        return false;
      }
      fs::create_directory(share + "/settings");
      const std::string record = share + "/settings/" + kRecordName;
      const ZhRecordKept recorded(record, false);
      const std::string hidden = docs.File(".zk-write-dead01");
      ZcWriteTestFile(hidden, "decrypted words");
      EXPECT_TRUE(ZhRecordedByAKilledCopy(docs.Path(), {".zk-write-dead01"}, "letter.txt"));
      EXPECT_TRUE(ZhRewriteProcessLines(record, [&](const std::string&) { return line; }));
      if (runOut) {
        EXPECT_TRUE(ZhLeasesRunOut(record));
      }
      std::vector<ZkOthersLeft> othersLeft;
      EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr,
                                              nullptr, &othersLeft)
                      .empty());
      EXPECT_EQ(ZkPathExists(hidden), !runOut);
      std::vector<ZkOthersLeft> said;
      if (!runOut) said.push_back(ZkOthersLeft{docs.Path(), true});
      EXPECT_EQ(othersLeft, said);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// A copy forked from one whose lease is renewed on a thread of its own
// (as a test's copies of the program are forked) renews its own record's
// lease: the fork's handlers give the child a renewal of its own in place
// of its parent's, whose thread the fork did not copy. (Without them the
// child takes its parent's thread for its own renewal, its lease is
// renewed by none and runs out while it lives, and another machine's sweep
// takes its write.)
TEST(KernelCopyLeases, ACopyForkedBesideARenewalRenewsItsOwnLease) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const ZhShortLeases leases;
  ZcTempFolder place;
  const bool ran = WithAShare(place, [&](const std::string& share) {
    fs::create_directory(share + "/settings");
    fs::create_directory(share + "/docs");
    const std::string record = share + "/settings/" + kRecordName;
    const ZhRecordKept recorded(record, false);
    ZkNewFile standing;
    EXPECT_EQ(standing.Open(share + "/docs/standing.txt"), ZkFileResult::kOk);
    const std::vector<std::string> parents = ZhRecordFiles(record);
    EXPECT_EQ(parents.size(), 1u);
    int told[2];
    if (::pipe(told) != 0) return false;
    std::string refused;
    const pid_t copy = ZhForkAlone(
        [&]() -> int {
          ZkNewFile its;
          const bool opened = its.Open(share + "/docs/its.txt") == ZkFileResult::kOk;
          if (::write(told[1], opened ? "s" : "f", 1) != 1) ::_exit(2);
          for (;;) ::pause();
        },
        refused);
    if (copy <= 0) {
      ADD_FAILURE() << refused;
      return false;
    }
    char state = 0;
    EXPECT_TRUE(ZhReadWithin(told[0], &state, 1, "the forked copy's write") && state == 's')
        << "the forked copy's write failed";
    std::string its;
    for (const std::string& file : ZhRecordFiles(record)) {
      if (std::find(parents.begin(), parents.end(), file) == parents.end()) its = file;
    }
    EXPECT_FALSE(its.empty()) << "the forked copy made no record of its own";
    const int64_t made = ModifiedAt(its);
    EXPECT_TRUE(!its.empty() && ZhWaitFor([&] { return ModifiedAt(its) > made; }))
        << "the forked copy's lease is renewed by none";
    ::kill(copy, SIGKILL);
    ZhWaitForChild(copy, "a forked copy on the share, killed");
    ::close(told[0]);
    ::close(told[1]);
    standing.Abandon();
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

}  // namespace copy_lease_test
