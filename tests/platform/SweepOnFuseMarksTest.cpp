// What the program makes of its own in a FUSE folder beside a write's
// file, and leaves nowhere: the marks that tell a folder's volume
// (VolumeIdentity.h), which go with the last record that names them or
// with the next sweep, and the hidden names a FUSE library gives a file
// removed while open (".fuse_hidden…"), which the program never leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/FileDeletion.h"
#include "platform/kernel/FileIdentity.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "tests/platform/SweepOnFuseSupport.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace sweep_on_fuse_test {

// The marks of volumes (VolumeIdentity.h) in `folder`: ".zk-volume-…".
std::vector<std::string> MarksIn(const std::string& folder) {
  std::vector<std::string> marks;
  for (const std::string& name : ZcFolderNames(folder)) {
    if (name.rfind(".zk-volume-", 0) == 0) marks.push_back(name);
  }
  return marks;
}

// The path a descriptor is open at, as the kernel names it.
std::string PathOf(int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// The flushes of the folder `folder` (its path as the kernel names it): the
// first one for which `when` holds answers `error`, or kills the run where
// `error` is 0.
class AtAFlushOf : public ZhForwardingCalls {
 public:
  AtAFlushOf(std::string folder, std::function<bool()> when, int error)
      : m_Folder(std::move(folder)), m_When(std::move(when)), m_Error(error) {}
  int Sync(int fd) override {
    if (m_Done || PathOf(fd) != m_Folder || !m_When()) return ZhForwardingCalls::Sync(fd);
    m_Done = true;
    if (m_Error == 0) ::raise(SIGKILL);
    errno = m_Error;
    return -1;
  }

 private:
  const std::string m_Folder;
  const std::function<bool()> m_When;
  const int m_Error;
  bool m_Done = false;
};

// A file of the marks' name that is not the program's: another user's (an
// empty one, owned by another), and one that holds bytes.
const char kOthersMark[] = ".zk-volume-00000000000000000000000000000001";
const char kFullMark[] = ".zk-volume-00000000000000000000000000000002";

// A decryption into a FUSE folder (which keeps no identity of its volume,
// so the folder's first recorded name there makes a mark of the program's)
// refused or ended at a step of its record's: no mark outlives the records
// that name it. A refused record removes the mark it made, so does a run
// whose record's removal failed to flush (the record seen gone); one killed
// between its mark and its record, or between its record's removal and its
// mark's, leaves a mark no record names, which the next write into the
// folder removes, and so does the next start that sweeps it. Another
// user's file of that name, and one that holds bytes, stay. (Kept, each
// interrupted or failed run left one more mark there for good.)
TEST(SweepOnFuse, AMarkOfTheVolumeOutlivesNoRecordThatNamesIt) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  enum class Sweep { kNone, kNextWrite, kStart };
  struct Case {
    const char* what;
    // The fault the run meets, in the run's child: at the settings folder
    // (`settings`), or the FUSE folder (`folder`), the output `output`.
    std::function<void(const std::string& settings, const std::string& folder, const std::string& output,
                       const std::function<void()>& run)>
        fault;
    bool killed;
    Sweep sweep;
  };
  const Case cases[] = {
      {"the record refused: the settings disk full",
       [](const std::string& settings, const std::string&, const std::string&, const std::function<void()>& run) {
         const ZhFlushFaults full(ZhFlushFaults::Refused::kFiles, ENOSPC, settings);
         run();
       },
       false, Sweep::kNone},
      {"the record refused: the settings folder's flush fails",
       [](const std::string& settings, const std::string&, const std::string&, const std::function<void()>& run) {
         const ZhFlushFaults failing(ZhFlushFaults::Refused::kFolders, EIO, settings);
         run();
       },
       false, Sweep::kNone},
      {"EIO at the settings folder's flush after the record is removed",
       [](const std::string& settings, const std::string&, const std::string& output,
          const std::function<void()>& run) {
         const AtAFlushOf failing(settings, [output] { return ZkPathExists(output); }, EIO);
         run();
       },
       false, Sweep::kNone},
      {"killed at the mark's own flush, the next write sweeps",
       [](const std::string&, const std::string& folder, const std::string&, const std::function<void()>& run) {
         const AtAFlushOf killed(folder, [] { return true; }, 0);
         run();
       },
       true, Sweep::kNextWrite},
      {"killed at the settings folder's flush after the record is removed, the next write sweeps",
       [](const std::string& settings, const std::string&, const std::string& output,
          const std::function<void()>& run) {
         const AtAFlushOf killed(settings, [output] { return ZkPathExists(output); }, 0);
         run();
       },
       true, Sweep::kNextWrite},
      {"killed at the mark's own flush, the next start sweeps",
       [](const std::string&, const std::string& folder, const std::string&, const std::function<void()>& run) {
         const AtAFlushOf killed(folder, [] { return true; }, 0);
         run();
       },
       true, Sweep::kStart},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
      const std::string record = settings.File(kRecordName);
      const ZhRecordKept recorded(record, false);
      const std::string settingsPath = fs::canonical(settings.Path()).string();
      const std::string folderPath = fs::canonical(folder).string();
      ZcWriteTestFile(source + "/" + kOthersMark, "");
      EXPECT_EQ(::chown((source + "/" + kOthersMark).c_str(), 12345, 12345), 0);
      ZcWriteTestFile(source + "/" + kFullMark, "the user's own bytes");
      const std::string output = folder + "/out.txt";
      const std::string text(70000, 'd');
      const auto decrypt = [&] {
        ZkNewFile file;
        if (file.Open(output) == ZkFileResult::kOk && file.Write(text.data(), text.size()) == ZkFileResult::kOk) {
          static_cast<void>(file.Commit());
        }
      };
      if (test.sweep == Sweep::kStart) {
        // A decryption killed mid-write, whose name the record keeps: the
        // start sweeps the folder.
        EXPECT_TRUE(DecryptionKilledAfter("link", folder + "/left.txt", text)) << "never killed at its naming";
        EXPECT_EQ(ZcPrivateNames(folder).size(), 1u);
      }
      const size_t before = MarksIn(source).size();
      const auto run = [&] { test.fault(settingsPath, folderPath, output, decrypt); };
      if (test.killed) {
        EXPECT_TRUE(ZhKilledInAChild(run)) << "never killed there";
        EXPECT_EQ(MarksIn(source).size(), before + 1) << "the run left no mark to sweep";
      } else {
        EXPECT_FALSE(ZhKilledInAChild(run));
      }
      if (test.sweep == Sweep::kNextWrite) {
        ZkNewFile next;
        EXPECT_EQ(next.Open(folder + "/next.txt"), ZkFileResult::kOk);
        EXPECT_EQ(next.Commit(), ZkFileResult::kOk);
      } else if (test.sweep == Sweep::kStart) {
        EXPECT_TRUE(ZcNextStartsSweep().empty());
        EXPECT_TRUE(ZcPrivateNames(folder).empty()) << "the killed decryption's plaintext stayed";
      }
      EXPECT_EQ(MarksIn(source), (std::vector<std::string>{kOthersMark, kFullMark}));
      EXPECT_EQ(ZcReadTestFile(source + "/" + kFullMark), "the user's own bytes");
      EXPECT_TRUE(ZhRecordFiles(record).empty());
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// The names a FUSE library gave files removed while still open in the
// folder it serves from, `source` (".fuse_hidden…"), as the removal of the
// private name `privatePrefix`… leaves them: what a stick pulled before the
// file's close would keep.
class HiddenAtTheRemoval : public ZhForwardingCalls {
 public:
  explicit HiddenAtTheRemoval(std::string source) : m_Source(std::move(source)) {}
  int Unlink(int folder, const std::string& name) override {
    const int done = ZhForwardingCalls::Unlink(folder, name);
    if (ZcIsPrivateName(name)) {
      for (const std::string& there : ZcFolderNames(m_Source)) {
        if (there.rfind(".fuse_hidden", 0) == 0) hidden.push_back(there);
      }
    }
    return done;
  }
  std::vector<std::string> hidden;

 private:
  const std::string m_Source;
};

// A deletion on a FUSE folder (bindfs, which as most FUSE file systems lets
// its library hide the removal of a file still open) removes the file's
// private name once no descriptor of the deletion holds it open: the
// library then removes the name, and hides none. Each case a file with no
// other name (whose bytes the deletion overwrote) and one with a second
// name. (Removed while open, the library renamed it ".fuse_hidden…" until
// the close; a stick pulled between them kept it, 400,000 bytes of zeros.)
TEST(SweepOnFuse, ADeletionOnAFuseFolderLeavesNoHiddenNameOfTheLibrarys) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "with a second name" : "its only name");
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
      const ZhRecordKept recorded(settings.File(kRecordName), false);
      const std::string text(400000, 't');
      const std::string path = folder + "/letter.txt";
      ZcWriteTestFile(path, text);
      if (secondName) fs::create_hard_link(source + "/letter.txt", source + "/kept.txt");
      ZcAgeFile(path);
      ZkFileDeletion deletion;
      EXPECT_EQ(deletion.Open(path, ZkIdentityAt(path, false)), ZkFileResult::kOk);
      ZkOverwrite overwrite;
      const auto holds = [&](uint64_t offset, const uint8_t* bytes, size_t size) {
        return offset <= text.size() && text.compare(offset, size, reinterpret_cast<const char*>(bytes), size) == 0;
      };
      HiddenAtTheRemoval removal(source);
      EXPECT_EQ(deletion.Delete(holds, overwrite), ZkFileResult::kOk);
      EXPECT_EQ(overwrite.otherNames, secondName);
      EXPECT_TRUE(removal.hidden.empty()) << "the private name was removed while the file was open: "
                                          << removal.hidden[0];
      EXPECT_EQ(ZcFolderNames(source), secondName ? std::vector<std::string>{"kept.txt"} : std::vector<std::string>{});
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// A decryption into a FUSE folder killed at a step, and the mark of the
// folder's volume lost since (removed by another): the first start, the
// folder there, settles the entry by what its names show. One whose name
// was recorded before its file was made held nothing on any volume, and
// goes; one whose leftover is found at a name the record alone knew is on
// its volume, as the mark would have shown, and its other names with
// nothing at them go with it; neither is said as a folder out of reach.
// (Taken for a folder away, each stayed recorded after every start, and
// the first said "A folder could not be reached" of a folder mounted there
// that never held anything decrypted.)
TEST(SweepOnFuse, AnEntryWhoseMarkWasLostIsSettledByWhatItsNamesShow) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    // Leaves what a killed run leaves in `folder` (its source `source`),
    // recorded beside `record`: true where it did.
    std::function<bool(const std::string& folder, const std::string& source, const std::string& record)> left;
  };
  const Case cases[] = {
      {"killed as its name was recorded, before its file was made",
       [](const std::string& folder, const std::string&, const std::string& record) {
         return ZhKilledInAChild([&] {
           const AfterThePrivateNameIsRecorded killed(record, [] { ::raise(SIGKILL); });
           ZkNewFile file;
           static_cast<void>(file.Open(folder + "/out.txt"));
         });
       }},
      {"a leftover at one name, and a file recorded at another removed since",
       [](const std::string& folder, const std::string&, const std::string&) {
         ZcWriteTestFile(folder + "/.zk-write-left", std::string(70000, 'd'));
         ZcWriteTestFile(folder + "/.zk-write-gone", std::string(70000, 'e'));
         const bool recorded = ZhRecordedByAKilledCopy(folder, {".zk-write-left", ".zk-write-gone"}, "out.txt");
         fs::remove(folder + "/.zk-write-gone");
         return recorded;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
      const std::string record = settings.File(kRecordName);
      const ZhRecordKept recorded(record, false);
      EXPECT_TRUE(test.left(folder, source, record)) << "nothing was left";
      EXPECT_NE(ZhRecordedBytes(record).find("~.zk-write-"), std::string::npos) << "nothing was recorded";
      const std::vector<std::string> marks = MarksIn(source);
      EXPECT_EQ(marks.size(), 1u);
      for (const std::string& mark : marks) fs::remove(folder + "/" + mark);
      EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty()) << "said as a folder out of reach, or of a disk not told";
      EXPECT_TRUE(ZcFolderNames(source).empty()) << "something of the program's stayed";
      EXPECT_TRUE(ZhRecordFiles(record).empty()) << ZhRecordedBytes(record);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// A copy that made its volume's mark in a FUSE folder and stands before its
// record names it (the mark's flush under way, on a slow stick): the sweep
// of another write into the folder meanwhile leaves that mark, which that
// copy's record is about to name; once that copy has been killed there, the
// next write's sweep removes it, no record naming it.
// (Taken for a mark no record names, it would go from under the entry the
// copy then records, whose volume no start could tell again.)
TEST(SweepOnFuse, AMarkInTheMakingIsLeftToTheCopyThatMakesIt) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
    const std::string record = settings.File(kRecordName);
    const ZhRecordKept recorded(record, false);
    int told[2];
    if (::pipe(told) != 0) return false;
    std::string refused;
    const pid_t copy = ZhForkAlone(
        [&]() -> int {
          ::close(told[0]);
          // Stands at its mark's flush, before its record is written.
          const AtAFlushOf standing(fs::canonical(folder).string(), [&] {
            static_cast<void>(::write(told[1], "s", 1));
            for (;;) ::pause();
            return false;
          }, 0);
          ZkNewFile file;
          static_cast<void>(file.Open(folder + "/out.txt"));
          return 1;
        },
        refused);
    ::close(told[1]);
    char standing = 0;
    EXPECT_TRUE(copy > 0 && ZhReadWithin(told[0], &standing, 1, "the copy making its mark's") && standing == 's');
    ::close(told[0]);
    const std::vector<std::string> made = MarksIn(source);
    EXPECT_EQ(made.size(), 1u);
    const auto writeThere = [&](const char* name) {
      ZkNewFile next;
      EXPECT_EQ(next.Open(folder + "/" + name), ZkFileResult::kOk);
      EXPECT_EQ(next.Commit(), ZkFileResult::kOk);
    };
    writeThere("meanwhile.txt");
    EXPECT_EQ(MarksIn(source), made) << "the mark in the making was taken";
    EXPECT_TRUE(ZkPathExists(folder + "/meanwhile.txt"));
    if (copy > 0) {
      ::kill(copy, SIGKILL);
      ::waitpid(copy, nullptr, 0);
    }
    writeThere("next.txt");
    EXPECT_TRUE(MarksIn(source).empty());
    EXPECT_TRUE(ZhRecordFiles(record).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The names a FUSE library gives files removed while still open, as they
// come in `source`, the folder it serves (".fuse_hidden…", each removed
// again at the file's close): seen by the kernel's watch of the folder
// while the object lives.
class HiddenNamesSeen {
 public:
  explicit HiddenNamesSeen(const std::string& source)
      : m_Watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_Watch >= 0) ::inotify_add_watch(m_Watch, source.c_str(), IN_CREATE | IN_MOVED_TO);
  }
  ~HiddenNamesSeen() {
    if (m_Watch >= 0) ::close(m_Watch);
  }
  HiddenNamesSeen(const HiddenNamesSeen&) = delete;
  HiddenNamesSeen& operator=(const HiddenNamesSeen&) = delete;
  bool Watching() const { return m_Watch >= 0; }
  // The hidden names that came since.
  std::vector<std::string> Seen() {
    alignas(struct inotify_event) char events[16384];
    for (ssize_t got; (got = ::read(m_Watch, events, sizeof events)) > 0;) {
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
        const std::string name = event->len > 0 ? std::string(event->name) : std::string();
        if (name.rfind(".fuse_hidden", 0) == 0) m_Seen.push_back(name);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      }
    }
    return m_Seen;
  }

 private:
  const int m_Watch;
  std::vector<std::string> m_Seen;
};

// A decryption into a FUSE folder whose file goes unnamed (dropped: it
// failed, or was cancelled; or, killed, its leftover is cleared by the next
// start) removes its private name once nothing of the program's holds the
// file open: the FUSE library hides no name of it meanwhile. (Removed while
// open, the library renamed the file ".fuse_hidden…" until its close; a
// stick pulled in between kept that name for good, the file's zeros at it.)
TEST(SweepOnFuse, AWritesFileDroppedOrSweptInAFuseFolderLeavesNoHiddenNameOfTheLibrarys) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    std::function<void(const std::string& folder)> left;  // what the write leaves, before the watch
    std::function<void(const std::string& folder)> goes;  // what then makes its file go
  };
  const std::string text(400000, 'd');
  const Case cases[] = {
      {"a write dropped", nullptr,
       [&](const std::string& folder) {
         ZkNewFile file;
         EXPECT_EQ(file.Open(folder + "/out.txt"), ZkFileResult::kOk);
         EXPECT_EQ(file.Write(text.data(), text.size()), ZkFileResult::kOk);
         file.Abandon();
       }},
      {"a killed write's leftover, swept by the next start",
       [&](const std::string& folder) {
         EXPECT_TRUE(DecryptionKilledAfter("link", folder + "/out.txt", text)) << "never killed at its naming";
         EXPECT_EQ(ZcPrivateNames(folder).size(), 1u);
       },
       [](const std::string&) { EXPECT_TRUE(ZcNextStartsSweep().empty()); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
      const ZhRecordKept recorded(settings.File(kRecordName), false);
      if (test.left) test.left(folder);
      HiddenNamesSeen hidden(source);
      EXPECT_TRUE(hidden.Watching());
      test.goes(folder);
      EXPECT_TRUE(ZcPrivateNames(source).empty());
      EXPECT_EQ(hidden.Seen(), std::vector<std::string>{}) << "a name was removed while its file was open";
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

}  // namespace sweep_on_fuse_test
