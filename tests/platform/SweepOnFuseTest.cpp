// The sweeps of private names (WriteFolderRecord.h) on the file systems
// whose answers they cannot take for the truth: a FUSE folder (bindfs
// here, as sshfs or a phone's), whose kernel node keeps the attributes it
// cached for about a second, and one whose two names of a file have two
// numbers (mergerfs numbering by path, as sshfs numbers each name); a FAT stick (fusefat), which has no hard
// links, no RENAME_NOREPLACE and numbers its files afresh; and a folder
// that stops answering (a stick pulled, a connection lost). What the
// program left there is taken once it is seen to be its own, and a file
// another name may hold is never zeroed.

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
#include "platform/kernel/WritePlace.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/WriteFolderRecord.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ChangedFile.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace sweep_on_fuse_test {

constexpr char kRecordName[] = "PellorySafeWriteFolders";

// Runs `run` in a child process (a fork of this one) killed just after the
// first call of the installed file calls for which `after` holds (a
// rename: just before it), and waits for it: true once it was killed
// there.
class KilledAfter : public ZhForwardingCalls {
 public:
  explicit KilledAfter(std::function<bool(const char* call, const std::string& to)> after)
      : m_After(std::move(after)) {}
  int Link(int folder, const std::string& from, const std::string& to) override {
    const int done = ZhForwardingCalls::Link(folder, from, to);
    if (m_After("link", to)) ::raise(SIGKILL);
    return done;
  }
  // Killed just before the placeholder at `name` is made, where "before
  // placeholder" is asked for, and just after, where "placeholder" is.
  int CreatePlaceholder(int folder, const std::string& name, int64_t modified) override {
    if (m_After("before placeholder", name)) ::raise(SIGKILL);
    const int done = ZhForwardingCalls::CreatePlaceholder(folder, name, modified);
    if (m_After("placeholder", name)) ::raise(SIGKILL);
    return done;
  }
  // Killed just before the rename onto `to`, where "rename" is asked for,
  // and so for the rename that replaces nothing ("renameat2").
  int Rename(int folder, const std::string& from, const std::string& to) override {
    if (m_After("rename", to)) ::raise(SIGKILL);
    return ZhForwardingCalls::Rename(folder, from, to);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    if (m_After("renameat2", to)) ::raise(SIGKILL);
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }

 private:
  std::function<bool(const char*, const std::string&)> m_After;
};

bool KilledAfterCall(const std::function<bool(const char*, const std::string&)>& after,
                     const std::function<void()>& run) {
  return ZhKilledInAChild([&] {
    const KilledAfter killed(after);
    run();
  });
}

// The FUSE folders the tests mount a folder through: bindfs, which gives
// each file the number the folder's own file system gives it; mergerfs
// numbering each file by its path, as sshfs numbers each name afresh, so
// that two names of one file have two numbers; and a pass-through of
// libfuse's path interface without use_ino, as many FUSE file systems
// run, which numbers the node it keeps for each name (a file linked to a
// new name gets a new number there). The folder mergerfs serves is on a
// small file system of its own, as a checkout may be.
struct FuseFolder {
  const char* program;
  std::vector<std::string> options;
  bool onASmallFileSystem = false;
};
const FuseFolder kBindfs{"bindfs", {}};
const FuseFolder kNumberedByPath{"mergerfs", ZhNumberedByPathOptions(), true};
const FuseFolder kNumberedByNode{ZhNumberedByNodeProgram(), {}};

// Runs `run` in a mount namespace of its own (ZhInAMountNamespaceOfItsOwn)
// with a FUSE folder mounted: the folder `source` (in `place`) through
// `through` at `folder`, as `run` is given them; its outcome.
using InAFuseFolder = std::function<bool(const std::string& source, const std::string& folder, ZhFuseMount& mount)>;
bool WithAFuseFolder(const ZcTempFolder& place, const InAFuseFolder& run, const FuseFolder& through = kBindfs) {
  const std::string source = place.File("source"), folder = place.File("fuse");
  fs::create_directory(source);
  fs::create_directory(folder);
  std::vector<std::string> argv{through.program, "-f"};
  argv.insert(argv.end(), through.options.begin(), through.options.end());
  argv.push_back(source);
  argv.push_back(folder);
  return ZhInAMountNamespaceOfItsOwn([&] {
    if (through.onASmallFileSystem && !ZhSmallFileSystemAt(source)) {
      ADD_FAILURE() << "no small file system could be mounted at " << source;
      return false;
    }
    ZhFuseMount mount(argv, folder);
    if (!mount.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted";
      return false;
    }
    return run(source, folder, mount);
  });
}

// A decryption of `text` to `path` (ZkNewFile, as the program and
// zcx-tool write one), in a child process killed just after the call
// `call` that names its file `name` in its folder.
bool DecryptionKilledAfter(const char* call, const std::string& path, const std::string& text) {
  const std::string name = fs::path(path).filename().string();
  const auto there = [&](const char* made, const std::string& to) { return to == name && made == std::string(call); };
  return KilledAfterCall(there, [&] {
    ZkNewFile file;
    if (file.Open(path) == ZkFileResult::kOk && file.Write(text.data(), text.size()) == ZkFileResult::kOk) {
      static_cast<void>(file.Commit());
    }
  });
}

// A decryption into a FUSE folder (bindfs: no unnamed files, and no
// RENAME_NOREPLACE, so that the finished file is linked to its name and its
// private name removed after) killed between the two: the next start, or the
// next write into that folder, finds the file at the name the record gives
// for it, and takes the private name alone. The file is whole. (For about a
// second the FUSE node still says one link: judged by that, the sweep would
// take the file for one no other name holds and zero it, leaving zeros in
// place of the decrypted file, its only copy.)
TEST(SweepOnFuse, AFinishedFileAFuseFolderStillCountsOneLinkOfIsNeverZeroed) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string&, const std::string& folder, ZhFuseMount&) {
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    std::string text(1000000, '\0');
    for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>('a' + at % 23);
    for (const bool start : {true, false}) {
      SCOPED_TRACE(start ? "the next start sweeps" : "the next write into the folder sweeps");
      const std::string output = folder + "/m.bin";
      EXPECT_TRUE(DecryptionKilledAfter("link", output, text)) << "never killed once the file had its name";
      EXPECT_EQ(ZcPrivateNames(folder).size(), 1u);
      if (start) {
        const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
        EXPECT_TRUE(setAside.empty());
      } else {
        ZkNewFile next;
        EXPECT_EQ(next.Open(folder + "/next.txt"), ZkFileResult::kOk);
        next.Abandon();
      }
      EXPECT_TRUE(ZcPrivateNames(folder).empty());
      EXPECT_TRUE(ZcReadTestFile(output) == text) << "the decrypted file is not whole";
      // The records are the start's to rewrite.
      if (start) {
        EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find("~.zk-write-"), std::string::npos);
      }
      fs::remove(output);
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A decryption into a FUSE folder killed mid-write, or at the rename that is
// to give its file its name: the next start clears its plaintext before the
// file goes, as a descriptor held on the file from beside the FUSE folder
// shows, and says nothing; nor does the start after it. (The sweep moves the
// file to its own private name first, on FUSE by a link and a removal, after
// which the FUSE node at the new name still counts the two links it was made
// with: judged by that count, the file would go uncleared, its plaintext left
// in the freed blocks. Asked afresh, the file system says one. Where the FUSE
// library numbers each name's node, the file has another number at the
// sweep's name: judged by it, the first start would move it back and say
// nothing, the second move the whole plaintext to a visible "m.bin.found",
// "it has a new name".)
TEST(SweepOnFuse, AKilledWritesPlaintextInAFuseFolderIsClearedBeforeItGoes) {
  struct Case {
    const char* what;
    FuseFolder through;
    const char* killedAt;  // the rename onto the output's name, or none: just after the bytes' flush
  };
  const Case cases[] = {
      {"bindfs, killed mid-write", kBindfs, nullptr},
      {"numbered by path, killed mid-write", kNumberedByPath, nullptr},
      {"numbered by node, killed mid-write", kNumberedByNode, nullptr},
      {"numbered by node, killed at the rename", kNumberedByNode, "renameat2"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::string missing = ZhFuseMountsMissing(test.through.program);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(
        place,
        [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
          const ZhRecordKept recorded(settings.File(kRecordName), false);
          const std::string text(100000, 'p');
          const std::string output = folder + "/m.bin";
          if (test.killedAt != nullptr) {
            EXPECT_TRUE(DecryptionKilledAfter(test.killedAt, output, text)) << "never killed at the rename";
          } else {
            EXPECT_TRUE(ZhKilledInAChild([&] {
              ZkNewFile file;
              if (file.Open(output) == ZkFileResult::kOk &&
                  file.Write(text.data(), text.size()) == ZkFileResult::kOk && file.Flush() == ZkFileResult::kOk) {
                ::raise(SIGKILL);
              }
            })) << "the write failed before its kill";
          }
          const std::vector<std::string> left = ZcPrivateNames(source);
          EXPECT_EQ(left.size(), 1u);
          if (left.size() != 1) return false;
          const zk_write::ScopedFd held(::open((source + "/" + left[0]).c_str(), O_RDONLY | O_CLOEXEC));
          EXPECT_GE(held.Get(), 0);
          EXPECT_TRUE(ZcNextStartsSweep().empty());
          EXPECT_TRUE(ZcFolderNames(source).empty());
          EXPECT_TRUE(ZcNextStartsSweep().empty());
          EXPECT_TRUE(ZcFolderNames(source).empty());
          EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find("~.zk-write-"), std::string::npos);
          std::string after(text.size(), 'x');
          EXPECT_EQ(::pread(held.Get(), after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
          EXPECT_TRUE(after == std::string(text.size(), '\0')) << "the plaintext went uncleared";
          return !testing::Test::HasFailure();
        },
        test.through);
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// A link that takes effect and answers a failure all the same, as a
// network file system's client answers one whose reply was lost; on a
// file system that counts one link for every file, as sshfs does (its
// server's answers carry no link count).
class LinkAnswersAFailure : public ZhForwardingCalls {
 public:
  explicit LinkAnswersAFailure(std::string name) : m_Name(std::move(name)) {}
  int Link(int folder, const std::string& from, const std::string& to) override {
    const int done = ZhForwardingCalls::Link(folder, from, to);
    if (done != 0 || to != m_Name) return done;
    errno = EIO;
    return -1;
  }
  int FreshLinks(int, uint64_t& links) override {
    links = 1;
    return 0;
  }

 private:
  const std::string m_Name;
};

// A decryption into a FUSE folder whose link of the finished file to its
// name takes effect and answers a failure: the write drops its file,
// which the name holds. Where two names of one file have two numbers
// (sshfs, mergerfs numbering by path) and the file system counts one link
// (sshfs), the file's content alone tells that the name holds it: the
// file at the name is whole, never zeroed.
TEST(SweepOnFuse, AFileALinkThatAnsweredAFailureGaveItsNameIsNeverZeroed) {
  for (const FuseFolder& through : {kBindfs, kNumberedByPath, kNumberedByNode}) {
    SCOPED_TRACE(through.program);
    const std::string missing = ZhFuseMountsMissing(through.program);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(
        place,
        [&](const std::string&, const std::string& folder, ZhFuseMount&) {
          const ZhRecordKept recorded(settings.File(kRecordName), false);
          std::string text(300000, '\0');
          for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>('a' + at % 23);
          const std::string output = folder + "/m.bin";
          {
            const LinkAnswersAFailure lost("m.bin");
            ZkNewFile file;
            EXPECT_EQ(file.Open(output), ZkFileResult::kOk);
            EXPECT_EQ(file.Write(text.data(), text.size()), ZkFileResult::kOk);
            static_cast<void>(file.Commit());
          }
          EXPECT_TRUE(ZcReadTestFile(output) == text) << "the file at the name is not whole";
          return !testing::Test::HasFailure();
        },
        through);
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// The installed file calls, which run `meanwhile` once, once armed, just
// before the first call that moves or links a private name (".zk-write-")
// or writes at an offset (the clearing's zeros: ZkZeroFileBytes): between
// a sweep's judgement and its first step on the file.
class ActsBeforeTheSweepsStep : public ZhForwardingCalls {
 public:
  explicit ActsBeforeTheSweepsStep(std::function<void()> meanwhile) : m_Meanwhile(std::move(meanwhile)) {}
  void Arm() { m_Armed = true; }
  bool Acted() const { return m_Acted; }
  int64_t WriteAt(int fd, const void* buffer, size_t count, uint64_t offset) override {
    Act(kPrivate);
    return ZhForwardingCalls::WriteAt(fd, buffer, count, offset);
  }
  int Link(int folder, const std::string& from, const std::string& to) override {
    Act(from);
    return ZhForwardingCalls::Link(folder, from, to);
  }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    Act(from);
    return ZhForwardingCalls::Rename(folder, from, to);
  }
  int RenameExclusive(int folder, const std::string& from, const std::string& to) override {
    Act(from);
    return ZhForwardingCalls::RenameExclusive(folder, from, to);
  }

 private:
  static constexpr char kPrivate[] = ".zk-write-";
  void Act(const std::string& name) {
    if (!m_Armed || m_Acted || name.rfind(kPrivate, 0) != 0) return;
    m_Acted = true;
    m_Meanwhile();
  }
  const std::function<void()> m_Meanwhile;
  bool m_Armed = false;
  bool m_Acted = false;
};

// A start's sweep that misjudged a living writer's private name on a share
// for a dead copy's (the writer on another mount, whose lock this one does
// not see), held between its judgement and its clearing while the writer
// names its file: the sweep first makes the name its own, so that the
// writer's naming fails and no file of zeros takes the output's name. (A
// sweep that cleared through the descriptor it judged by would zero the file
// the writer has named meanwhile.)
TEST(SweepOnFuse, AWriterThatNamesItsFileWhileASweepClearsItNeverNamesZeros) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
    const std::string other = place.File("other");
    fs::create_directory(other);
    ZhFuseMount second({"bindfs", "-f", source, other}, other);
    if (!second.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted twice";
      return false;
    }
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    std::string text(200000, '\0');
    for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>('a' + at % 23);
    ZkNewFile writer;
    EXPECT_EQ(writer.Open(other + "/m.bin"), ZkFileResult::kOk);
    EXPECT_EQ(writer.Write(text.data(), text.size()), ZkFileResult::kOk);
    // Its bytes out of the writer's mount's cache, at the share, as
    // another machine's sweep sees them.
    const int mounted = ::open(other.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_TRUE(mounted >= 0 && ::syncfs(mounted) == 0);
    if (mounted >= 0) ::close(mounted);
    const std::vector<std::string> hidden = ZcPrivateNames(source);
    EXPECT_EQ(hidden.size(), 1u);
    if (hidden.size() != 1) return false;
    EXPECT_TRUE(ZhRecordedByAKilledCopy(folder, hidden, "m.bin"));
    ZkFileResult named = ZkFileResult::kOk;
    ActsBeforeTheSweepsStep meanwhile([&] { named = writer.Commit(); });
    meanwhile.Arm();
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(meanwhile.Acted()) << "the sweep took nothing";
    const std::string output = source + "/m.bin";
    if (named == ZkFileResult::kOk) {
      EXPECT_TRUE(ZcReadTestFile(output) == text) << "the named file is not whole";
    } else {
      EXPECT_FALSE(ZkPathExists(output));
    }
    EXPECT_TRUE(ZcPrivateNames(source).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// "Delete original" of a file in a FUSE folder that another program gave
// a second name, on the folder's own file system, just after the deletion
// opened it, while the FUSE node still counts the one link it cached: the
// deletion overwrites nothing, and the second name keeps the text. The
// deletion's move of the file to its private name (a link and a removal
// there, or a rename) makes the node ask the file system again, so the
// count it judges by is the file system's; this holds it so.
TEST(SweepOnFuse, DeletingAFileASecondNameWasJustGivenBehindAFuseFolderLeavesItsText) {
  for (const FuseFolder& through : {kBindfs, kNumberedByPath, kNumberedByNode}) {
    SCOPED_TRACE(through.program);
    const std::string missing = ZhFuseMountsMissing(through.program);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ZcTempFolder place;
    const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
      const std::string text(100000, 't');
      const std::string path = folder + "/letter.txt";
      ZcWriteTestFile(path, text);
      ZcAgeFile(path);
      const ZkFileIdentity read = ZkIdentityAt(path, false);
      // Its link count in the FUSE node's cache.
      EXPECT_EQ(ZkIdentityAt(path, false).links, 1u);
      ZkFileDeletion deletion;
      EXPECT_EQ(deletion.Open(path, read), ZkFileResult::kOk);
      fs::create_hard_link(source + "/letter.txt", source + "/kept.txt");
      ZkOverwrite overwrite;
      const auto holds = [&](uint64_t offset, const uint8_t* bytes, size_t size) {
        return offset <= text.size() && text.compare(offset, size, reinterpret_cast<const char*>(bytes), size) == 0;
      };
      EXPECT_EQ(deletion.Delete(holds, overwrite), ZkFileResult::kOk);
      EXPECT_TRUE(overwrite.otherNames);
      EXPECT_FALSE(ZkPathExists(path));
      EXPECT_TRUE(ZcReadTestFile(source + "/kept.txt") == text) << "the second name's text was overwritten";
      return !testing::Test::HasFailure();
    }, through);
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// A decryption into a FUSE folder whose connection is lost mid-write (a stick
// pulled, a share's server gone): the write fails ("Transport endpoint is not
// connected"), and its private name, which it could not see go, stays in its
// record with the plaintext the folder holds. The next start, the folder
// still away, keeps it and says which folder it could not reach; the start
// after it says it no more; one that finds the folder back clears it. (Were
// the name taken out of the record as the write fails, the plaintext would
// stay for good, and no start would say a word.)
TEST(SweepOnFuse, AWriteWhoseFolderWasLostKeepsItsNameUntilAStartFindsTheFolderBack) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder,
                                              ZhFuseMount& mount) {
    const std::string record = settings.File(kRecordName);
    const ZhRecordKept recorded(record, false);
    int told[2], lost[2];
    if (::pipe(told) != 0 || ::pipe(lost) != 0) return false;
    std::string writerRefused;
    const pid_t writer = ZhForkAlone(
        [&]() -> int {
          const std::string piece(256 * 1024, 'p');
          ZkNewFile file;
          bool written = file.Open(folder + "/m.bin") == ZkFileResult::kOk &&
                         file.Write(piece.data(), piece.size()) == ZkFileResult::kOk;
          char go = 0;
          if (::write(told[1], written ? "w" : "f", 1) != 1 || ::read(lost[0], &go, 1) != 1) ::_exit(3);
          for (int more = 0; written && more < 64; ++more) {
            written = file.Write(piece.data(), piece.size()) == ZkFileResult::kOk;
          }
          if (written) written = file.Commit() == ZkFileResult::kOk;
          ::_exit(written ? 1 : 0);
        },
        writerRefused);
    char state = 0;
    EXPECT_TRUE(ZhReadWithin(told[0], &state, 1, "a write into a folder to be lost") && state == 'w')
        << "the write never began";
    mount.Lose();
    static_cast<void>(::write(lost[1], "g", 1));
    EXPECT_EQ(ZcExitOf(writer), 0) << "the write did not fail";
    const std::vector<std::string> left = ZcPrivateNames(source);
    EXPECT_EQ(left.size(), 1u);
    if (left.size() != 1) return false;
    EXPECT_GT(fs::file_size(source + "/" + left[0]), 0u);
    EXPECT_NE(ZhRecordedBytes(record).find(left[0]), std::string::npos) << "the name left the record";

    ZcExpectKeptAndSaidOnce(folder, record, left[0]);
    EXPECT_EQ(ZcPrivateNames(source), left);

    // The folder back.
    if (!mount.Mount()) {
      ADD_FAILURE() << "the folder could not be mounted again";
      return false;
    }
    EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty());
    EXPECT_TRUE(ZcPrivateNames(source).empty());
    EXPECT_EQ(ZhRecordedBytes(record).find("~.zk-write-"), std::string::npos);
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The installed file calls, which run `then` once, just after the record
// of write folders `record` first holds a private name on the disk (its
// flush, or the rename of its new copy).
class AfterThePrivateNameIsRecorded : public ZhForwardingCalls {
 public:
  AfterThePrivateNameIsRecorded(std::string record, std::function<void()> then)
      : m_Record(std::move(record)), m_Then(std::move(then)) {}
  int Sync(int fd) override { return Then(ZhForwardingCalls::Sync(fd)); }
  int Rename(int folder, const std::string& from, const std::string& to) override {
    return Then(ZhForwardingCalls::Rename(folder, from, to));
  }

 private:
  int Then(int done) {
    if (!m_Done && ZhRecordedBytes(m_Record).find("~.zk-write-") != std::string::npos) {
      m_Done = true;
      m_Then();
    }
    return done;
  }
  const std::string m_Record;
  const std::function<void()> m_Then;
  bool m_Done = false;
};

// A write into a FUSE folder that fails where it cannot see its private name
// go: the name stays in its record, and the first start that finds the folder
// answering again takes it, and the file there. Each case fails the write at
// another of its steps. (Were the name taken out of the record as the write
// fails, whatever the folder keeps at it would stay for good.)
TEST(SweepOnFuse, AFailedWriteKeepsItsPrivateNameRecordedUntilItIsSeenGone) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    FuseFolder through;
    // The write, failed at its step: true where it failed there.
    std::function<bool(const std::string& folder, const std::string& source, const std::string& record,
                       ZhFuseMount& mount)>
        failed;
  };
  const Case cases[] = {
      {"the folder lost just as the private name is made", kBindfs,
       [](const std::string& folder, const std::string&, const std::string& record, ZhFuseMount& mount) {
         const AfterThePrivateNameIsRecorded lose(record, [&] { mount.Lose(); });
         ZkNewFile file;
         return file.Open(folder + "/m.bin") == ZkFileResult::kWriteError;
       }},
      // (hard_remove: the FUSE library would hide the removal of a file
      // still open under a name of its own, ".fuse_hidden…", which a
      // removal that is refused is not.)
      {"the name taken meanwhile, and a folder that removes no file",
       FuseFolder{"bindfs", {"--delete-deny", "-o", "hard_remove"}},
       [](const std::string& folder, const std::string& source, const std::string&, ZhFuseMount&) {
         const std::string text(70000, 'd');
         ZkNewFile file;
         if (file.Open(folder + "/m.bin") != ZkFileResult::kOk ||
             file.Write(text.data(), text.size()) != ZkFileResult::kOk) {
           return false;
         }
         ZcWriteTestFile(source + "/m.bin", "another program's");
         return file.Commit() == ZkFileResult::kExists;
       }},
      // A write dropped (a wrong digest, Cancel) whose file its folder
      // keeps at its private name.
      {"a write dropped in a folder that removes no file",
       FuseFolder{"bindfs", {"--delete-deny", "-o", "hard_remove"}},
       [](const std::string& folder, const std::string& source, const std::string&, ZhFuseMount&) {
         const std::string text(70000, 'd');
         ZkNewFile file;
         if (file.Open(folder + "/m.bin") != ZkFileResult::kOk ||
             file.Write(text.data(), text.size()) != ZkFileResult::kOk) {
           return false;
         }
         file.Abandon();
         return ZcPrivateNames(source).size() == 1;
       }},
      // A deletion fails the same way as it moves the file to its private
      // name ("Delete original" on a stick pulled just then).
      {"a deletion, the folder lost just as its private name is made", kBindfs,
       [](const std::string& folder, const std::string&, const std::string& record, ZhFuseMount& mount) {
         const std::string text(70000, 'l');
         const std::string path = folder + "/letter.txt";
         ZcWriteTestFile(path, text);
         ZcAgeFile(path);
         ZkFileDeletion deletion;
         if (deletion.Open(path, ZkIdentityAt(path, false)) != ZkFileResult::kOk) return false;
         const AfterThePrivateNameIsRecorded lose(record, [&] { mount.Lose(); });
         ZkOverwrite overwrite;
         const auto holds = [&](uint64_t offset, const uint8_t* bytes, size_t size) {
           return offset <= text.size() && text.compare(offset, size, reinterpret_cast<const char*>(bytes), size) == 0;
         };
         return deletion.Delete(holds, overwrite) != ZkFileResult::kOk;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(
        place,
        [&](const std::string& source, const std::string& folder, ZhFuseMount& mount) {
          const std::string record = settings.File(kRecordName);
          const ZhRecordKept recorded(record, false);
          // A copy of the program that ends once its write failed.
          std::string refused;
          const pid_t copy =
              ZhForkAlone([&] { return test.failed(folder, source, record, mount) ? 0 : 1; }, refused);
          EXPECT_EQ(ZcExitOf(copy), 0) << "the write did not fail there " << refused;
          EXPECT_NE(ZhRecordedBytes(record).find("~.zk-write-"), std::string::npos) << "the name left the record";
          // The folder answering again, and removing files.
          mount.Unmount();
          ZhFuseMount again({"bindfs", "-f", source, folder}, folder);
          if (!again.Mount()) {
            ADD_FAILURE() << "the folder could not be mounted again";
            return false;
          }
          EXPECT_TRUE(ZcNextStartsSweep().empty());
          EXPECT_TRUE(ZcPrivateNames(source).empty());
          EXPECT_EQ(ZhRecordedBytes(record).find("~.zk-write-"), std::string::npos);
          return !testing::Test::HasFailure();
        },
        test.through);
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// On a FAT stick (fusefat: no unnamed files, no RENAME_NOREPLACE, no hard
// links) a new file gets its name through an empty placeholder made there
// first, which the finished file is renamed over: a decryption killed between
// the two leaves that empty file at the output's name. The next start, or the
// next write into the stick's folder, removes it with the hidden plaintext,
// and the decryption can be made again. (Were the placeholder left, every
// later "Decrypt file" would say "Unencrypted file already exists", zcx-tool
// "output exists", until the user deleted the empty file.)
TEST(SweepOnFuse, APlaceholderLeftAtTheNameOnAFatStickIsRemovedWithTheWrite) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  struct Case {
    const char* what;
    const char* killedAt;  // the placeholder made (its identity not yet recorded), or the rename over it
    bool start;            // the next start sweeps; otherwise the next write to the name
  };
  const Case cases[] = {
      {"killed at the rename, the next start sweeps", "rename", true},
      {"killed at the rename, the next write to the name sweeps", "rename", false},
      {"killed as the placeholder was made, the next start sweeps", "placeholder", true},
  };
  ZcTempFolder settings, place;
  const bool ran = ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) {
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    const std::string text(70000, 'd');
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      const std::string output = stick.Path() + "/m.bin";
      EXPECT_TRUE(DecryptionKilledAfter(test.killedAt, output, text)) << "never killed at the placeholder";
      EXPECT_EQ(ZcPrivateNames(stick.Path()).size(), 1u);
      EXPECT_EQ(ZcReadTestFile(output), "");
      if (test.start) {
        EXPECT_TRUE(ZcNextStartsSweep().empty());
      } else {
        ZkNewFile again;
        EXPECT_EQ(again.Open(output), ZkFileResult::kOk) << "the name is still taken";
        EXPECT_EQ(again.Write(text.data(), text.size()), ZkFileResult::kOk);
        EXPECT_EQ(again.Commit(), ZkFileResult::kOk);
      }
      EXPECT_TRUE(ZcPrivateNames(stick.Path()).empty());
      if (test.start) {
        EXPECT_FALSE(ZkPathExists(output)) << "the placeholder stayed";
      } else {
        EXPECT_TRUE(ZcReadTestFile(output) == text);
      }
      if (test.start) {
        EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find("~"), std::string::npos);
      }
      fs::remove(output);
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// Two FAT sticks of one label, plugged in turn at one mount point: a
// decryption onto the first, killed at its rename over the placeholder,
// leaves the plaintext at its private name and an empty file at the output's
// name. With the second stick there, nothing at the recorded name proves
// nothing: the name stays recorded, the second stick is left as it is, and
// the start says the folder once, as one whose disk it could not tell for the
// one recorded (not as out of reach: it is there). With the first stick
// back, the next start clears the plaintext and the placeholder. (FUSE gives
// no identity of its volume: were the folder told by the file system's type
// alone, the start with the second stick would take "nothing at the name" for
// done and say nothing, and the first stick's plaintext would stay for good.)
TEST(SweepOnFuse, ASecondStickAtTheMountPointLeavesTheFirstSticksPlaintextRecorded) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
    ZhFatStick first(place.Path(), "first"), second(place.Path(), "second");
    if (!first.Made() || !second.Made() || !first.Plug()) {
      ADD_FAILURE() << "the sticks could not be made or mounted";
      return false;
    }
    const std::string record = settings.File(kRecordName);
    const ZhRecordKept recorded(record, false);
    std::string text;
    for (int line = 1; line <= 5000; ++line) text += "line " + std::to_string(line) + " of the decrypted text\n";
    const std::string folder = first.Path();
    EXPECT_TRUE(DecryptionKilledAfter("rename", folder + "/out.txt", text)) << "never killed at the rename";
    const std::vector<std::string> left = ZcPrivateNames(folder);
    EXPECT_EQ(left.size(), 1u);
    first.Unplug();
    if (left.size() != 1 || !second.Plug()) {
      ADD_FAILURE() << "the second stick could not be mounted";
      return false;
    }
    // The second stick bears no mark of the first's: it is said as a folder
    // whose disk could not be told for the first, not as one out of reach.
    ZcExpectKeptAndSaidOnce(folder, record, left[0], true);
    EXPECT_TRUE(ZcFolderNames(folder).empty()) << "the second stick was written";
    second.Unplug();
    if (!first.Plug()) {
      ADD_FAILURE() << "the first stick could not be mounted again";
      return false;
    }
    EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty());
    EXPECT_TRUE(ZcFolderNames(folder).empty()) << "the plaintext, its placeholder or its mark stayed";
    EXPECT_TRUE(ZhRecordFiles(record).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A decryption onto a FAT stick killed as it makes its placeholder at the
// output's name leaves the record holding that placeholder without its
// identity; the stick is then unplugged and plugged back (which numbers its
// files afresh). The next start removes an empty file at the name only where
// it bears the mark the write gave its placeholder as it made it: the user's
// own empty file there, or the placeholder the user touched since, stays, and
// the plaintext goes in every case. (Were any empty file at the name taken
// for the placeholder, the user's own "touch out.txt" would be removed
// without a word.)
TEST(SweepOnFuse, AnEmptyFileAtTheNameIsRemovedOnlyWhereItIsTheWritesPlaceholder) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  // The user's "touch": the file made where it is not, its times now.
  const auto touch = [](const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    if (fd >= 0 && ::futimens(fd, nullptr) != 0) ADD_FAILURE() << "could not touch " << path;
    if (fd >= 0) ::close(fd);
  };
  struct Case {
    const char* what;
    const char* killedAt;
    std::function<void(const std::string& output)> user;
    bool stays;
  };
  const Case cases[] = {
      {"killed just before the placeholder, the user's own file made there", "before placeholder", touch, true},
      {"killed as the placeholder was made, the user's own file made in its place", "placeholder",
       [&](const std::string& output) {
         ::unlink(output.c_str());
         touch(output);
       },
       true},
      {"killed as the placeholder was made, the user touched it", "placeholder", touch, true},
      {"killed as the placeholder was made, left as it was", "placeholder", nullptr, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ZcTempFolder settings, place;
    const bool ran = ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) {
      const ZhRecordKept recorded(settings.File(kRecordName), false);
      const std::string output = stick.Path() + "/out.txt";
      EXPECT_TRUE(DecryptionKilledAfter(test.killedAt, output, std::string(70000, 'd'))) << "never killed there";
      EXPECT_EQ(ZcPrivateNames(stick.Path()).size(), 1u);
      if (test.user) test.user(output);
      stick.Unplug();
      if (!stick.Plug()) {
        ADD_FAILURE() << "the stick could not be plugged back";
        return false;
      }
      EXPECT_TRUE(ZcNextStartsSweep().empty());
      EXPECT_TRUE(ZcPrivateNames(stick.Path()).empty()) << "the plaintext stayed";
      EXPECT_EQ(ZkPathExists(output), test.stays);
      EXPECT_EQ(ZcReadTestFile(output), "");  // the user's own, or nothing
      EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find("~"), std::string::npos);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

// An older program told a FUSE folder's volume by the file system's type
// alone ("@65735546"), which proves none: a start that finds nothing at a
// name such a record holds keeps it, and says the folder once; one that
// finds a file there takes it as it takes any.
TEST(SweepOnFuse, AnOlderRecordOfAFuseFolderToldByItsTypeProvesNoVolume) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
    const std::string record = settings.File(kRecordName);
    const ZhRecordKept recorded(record, false);
    const std::string path = fs::canonical(folder).string();
    ZhRecordOfAnEndedCopy(record, "~.zk-write-older-1 >out.txt" + std::string(1, '\0') + "@65735546" + '\0' +
                                      path + '\0');
    ZcExpectKeptAndSaidOnce(path, record, ".zk-write-older-1", true);
    ZcWriteTestFile(source + "/.zk-write-older-1", "an interrupted run's text");
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_TRUE(ZcFolderNames(source).empty());
    EXPECT_TRUE(ZhRecordFiles(record).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// "Delete original" on a FAT stick of a file that changed since it was read:
// the deletion gives the file its name back, through an empty placeholder
// made at the name (FAT), and is killed there. The next start finishes what
// the kill left: no empty file stays at the user's name. (Were the
// placeholder left, an empty file would stand where the user's file was, for
// good.)
TEST(SweepOnFuse, ADeletionKilledGivingAFileItsNameBackOnAFatStickLeavesNoEmptyFile) {
  const std::string missing = ZhFuseMountsMissing("fusefat");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) {
    const ZhRecordKept recorded(settings.File(kRecordName), false);
    const std::string path = stick.Path() + "/letter.txt";
    ZcWriteTestFile(path, "the letter as it is now");
    ZcAgeFile(path);
    const auto atTheName = [](const char* made, const std::string& to) {
      return to == "letter.txt" && made == std::string("placeholder");
    };
    EXPECT_TRUE(KilledAfterCall(atTheName, [&] {
      ZkFileDeletion deletion;
      ZkOverwrite overwrite;
      const auto asRead = [](uint64_t, const uint8_t*, size_t) { return false; };  // it changed
      if (deletion.Open(path, ZkIdentityAt(path, false)) == ZkFileResult::kOk) {
        static_cast<void>(deletion.Delete(asRead, overwrite));
      }
    })) << "never killed at the placeholder";
    EXPECT_EQ(ZcReadTestFile(path), "") << "no placeholder at the name";
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_FALSE(ZkPathExists(path)) << "the placeholder stayed";
    EXPECT_TRUE(ZcPrivateNames(stick.Path()).empty());
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// An older program told a living writer by the lock on its file alone. In a
// folder another machine may mount (a FUSE folder here, whose locks are not
// carried to another machine's mount), an older program's entry's hidden file
// whose lock is free from here is left whole, and so is the entry. (Trusting
// the free lock, the sweep would take it for a dead writer's and zero the
// file an older copy on another machine is writing.)
TEST(SweepOnFuse, AnOlderProgramsFileOnAShareIsLeftWhole) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
    const std::string record = settings.File(kRecordName);
    const ZhRecordKept recorded(record, false);
    ZcWriteTestFile(folder + "/.zk-write-older", "an older copy's plaintext");
    ZcWriteTestFile(record, fs::canonical(folder).string() + '\0');
    EXPECT_TRUE(ZcNextStartsSweep().empty());
    EXPECT_EQ(ZcReadTestFile(source + "/.zk-write-older"), "an older copy's plaintext");
    EXPECT_NE(ZhRecordedBytes(record).find(fs::canonical(folder).string()), std::string::npos);
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A folder's flush that fails just after a new file got its name `name`,
// while another program (a backup's) links a second name `second` to it
// (both names in that folder, at `folder`): the file's count of names
// cannot be asked afresh (statx with AT_STATX_FORCE_SYNC refused), as
// some FUSE file systems refuse it.
class LinkedAsTheFlushFails : public ZhForwardingCalls {
 public:
  LinkedAsTheFlushFails(std::string folder, std::string name, std::string second)
      : m_Folder(std::move(folder)), m_Name(std::move(name)), m_Second(std::move(second)) {}
  int Sync(int fd) override {
    struct stat info {};
    if (m_Linked || ::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) ||
        ::fstatat(fd, m_Name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      return ZhForwardingCalls::Sync(fd);
    }
    m_Linked = ::link((m_Folder + "/" + m_Name).c_str(), (m_Folder + "/" + m_Second).c_str()) == 0;
    errno = EIO;
    return -1;
  }
  int FreshLinks(int, uint64_t&) override {
    errno = EOPNOTSUPP;
    return -1;
  }
  bool Linked() const { return m_Linked; }

 private:
  const std::string m_Folder;
  const std::string m_Name;
  const std::string m_Second;
  bool m_Linked = false;
};

// A decryption into a FUSE folder whose names' flush fails once the file
// has its name takes the name back and clears what it wrote, but where
// that file has a second name by then (a backup program's link) and the
// file system can say its count of names only as it cached it (one, as
// sshfs counts every file, or a node's stale count), the file is not
// cleared: the second name holds it whole. (Trusting the count kept,
// the file would be taken for one of no other name and zeroed under the
// backup's name.)
TEST(SweepOnFuse, AFileWhoseLinkCountCannotBeAskedAfreshIsNotClearedUnderAnotherName) {
  const FuseFolder oneLink{ZhNumberedByNodeProgram(), {"--one-link"}};
  const std::string missing = ZhFuseMountsMissing(oneLink.program);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(
      place,
      [&](const std::string&, const std::string& folder, ZhFuseMount&) {
        const ZhRecordKept recorded(settings.File(kRecordName), false);
        std::string text(100000, '\0');
        for (size_t at = 0; at < text.size(); ++at) text[at] = static_cast<char>('a' + at % 23);
        {
          const LinkedAsTheFlushFails backup(folder, "m.bin", "backup.bin");
          ZkNewFile file;
          EXPECT_EQ(file.Open(folder + "/m.bin"), ZkFileResult::kOk);
          EXPECT_EQ(file.Write(text.data(), text.size()), ZkFileResult::kOk);
          EXPECT_EQ(file.Commit(), ZkFileResult::kWriteError);
          EXPECT_TRUE(backup.Linked()) << "the flush after the naming never came";
        }
        EXPECT_TRUE(ZcReadTestFile(folder + "/backup.bin") == text) << "the file under the second name is not whole";
        return !testing::Test::HasFailure();
      },
      oneLink);
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

}  // namespace sweep_on_fuse_test

namespace sweep_on_fuse_test {

// Another user than root, a member of a group that may write in a shared
// folder, and that group.
constexpr uint32_t kOtherUser = 65534;
constexpr uint32_t kOtherUsersGroup = 65534;
constexpr uint32_t kSharedGroup = 4242;

// A killed copy's two recorded private names in a FUSE folder shared with
// a group, where a file at a recorded name is the program's by that name
// alone (its number is not the truth there): the copy's own plaintext at
// one, and at the other a file a member of the group renamed over it,
// his own (as the write that failed there puts it back, WritePlace.h
// RenameOver). The next write into the folder leaves his file as it is,
// and the next start sets it aside beside the name it was for, said, with
// its bytes, while the copy's own plaintext is cleared and removed. (Taken
// by its name alone, his file was zeroed and removed by the write's
// sweep, nothing said.) Where the folder shows the user's own files as
// the user's: the pass-through and bindfs, served by root, as mergerfs.
TEST(SweepOnFuse, AnotherUsersFileAtARecordedNameIsSetAsideNotCleared) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root acts as another user";
  for (const FuseFolder& through : {kBindfs, kNumberedByPath, kNumberedByNode}) {
    SCOPED_TRACE(through.program);
    const std::string missing = ZhFuseMountsMissing(through.program);
    if (!missing.empty()) GTEST_SKIP() << missing;
    ZcTempFolder settings, place(ZcReachableBy{kOtherUser, kOtherUsersGroup});
    const bool ran = WithAFuseFolder(
        place,
        [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
          const ZhRecordKept recorded(settings.File(kRecordName), false);
          EXPECT_EQ(::chown(source.c_str(), 0, kSharedGroup), 0);
          EXPECT_EQ(::chmod(source.c_str(), 0770), 0);
          const std::string own = ".zk-write-own", taken = ".zk-write-taken";
          const std::string plaintext(70000, 'p'), his = "his own notes, not the program's";
          ZcWriteTestFile(folder + "/" + own, plaintext);
          ZcWriteTestFile(folder + "/" + taken, plaintext);
          EXPECT_TRUE(ZhRecordedByAKilledCopy(folder, {own, taken}, "letter.txt"));
          EXPECT_TRUE(ZcRanAsUser(kOtherUser, kOtherUsersGroup, kSharedGroup, [&] {
            const std::string mine = source + "/his.txt";
            ZcWriteTestFile(mine, his);
            if (::chmod(mine.c_str(), 0664) != 0 || ::rename(mine.c_str(), (source + "/" + taken).c_str()) != 0) {
              ::_exit(1);
            }
          })) << "he could not rename his file over the private name";
          const zk_write::ScopedFd witness(::open((source + "/" + own).c_str(), O_RDONLY | O_CLOEXEC));
          EXPECT_GE(witness.Get(), 0);
          // The next write into the folder.
          ZkNewFile write;
          EXPECT_EQ(write.Open(folder + "/other.txt"), ZkFileResult::kOk);
          EXPECT_EQ(write.Commit(), ZkFileResult::kOk);
          EXPECT_EQ(ZcReadTestFile(source + "/" + taken), his) << "the write's sweep took his file";
          // The next start.
          const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
          EXPECT_EQ(setAside.size(), 1u);
          if (!setAside.empty()) {
            EXPECT_EQ(setAside[0].keptAs, folder + "/letter.txt.found");
          }
          EXPECT_EQ(ZcFolderNames(source), (std::vector<std::string>{"letter.txt.found", "other.txt"}));
          EXPECT_EQ(ZcReadTestFile(source + "/letter.txt.found"), his);
          std::string after(plaintext.size(), 'x');
          EXPECT_EQ(::pread(witness.Get(), after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
          EXPECT_TRUE(after == std::string(plaintext.size(), '\0')) << "the copy's own plaintext went uncleared";
          EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find("~.zk-write-"), std::string::npos);
          return !testing::Test::HasFailure();
        },
        through);
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

}  // namespace sweep_on_fuse_test

namespace sweep_on_fuse_test {

// The same in a FUSE folder that cannot read back what the start moves
// his file to (every read of a name ending ".found" fails): the move aside
// is undone, for nothing shows that name to hold his file, and his file is
// left at the private name, said with what kept it there, a folder that
// could not be read back; the name leaves the record. (Taken for another
// file come there meanwhile, it was left hidden at the private name, the
// name kept for the next start, which did the same, nothing said.)
TEST(SweepOnFuse, AnotherUsersFileThatCannotBeReadAsideIsLeftSaidAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root acts as another user";
  const std::string missing = ZhFuseMountsMissing(kNumberedByNode.program);
  if (!missing.empty()) GTEST_SKIP() << missing;
  const FuseFolder through{kNumberedByNode.program, {"--reads-fail-of=*.found"}};
  ZcTempFolder settings, place(ZcReachableBy{kOtherUser, kOtherUsersGroup});
  const bool ran = WithAFuseFolder(
      place,
      [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
        const ZhRecordKept recorded(settings.File(kRecordName), false);
        EXPECT_EQ(::chown(source.c_str(), 0, kSharedGroup), 0);
        EXPECT_EQ(::chmod(source.c_str(), 0770), 0);
        const std::string taken = ".zk-write-taken", his = "his own notes, not the program's";
        ZcWriteTestFile(folder + "/" + taken, std::string(70000, 'p'));
        EXPECT_TRUE(ZhRecordedByAKilledCopy(folder, {taken}, "letter.txt"));
        // His file, renamed over the private name through the folder, so
        // that the folder's cache shows it there.
        ZcWriteTestFile(source + "/his.txt", his);
        EXPECT_EQ(::chown((source + "/his.txt").c_str(), kOtherUser, kSharedGroup), 0);
        EXPECT_EQ(::rename((folder + "/his.txt").c_str(), (folder + "/" + taken).c_str()), 0);
        const std::vector<ZkSetAside> setAside = ZcNextStartsSweep();
        EXPECT_EQ(setAside.size(), 1u);
        if (!setAside.empty()) {
          EXPECT_EQ(setAside[0].keptAs, "");
          EXPECT_EQ(setAside[0].leftAt, folder + "/" + taken);
          EXPECT_EQ(setAside[0].leftBecause, ERROR_ORIGINAL_NOT_READ_BACK);
          EXPECT_FALSE(setAside[0].own);
        }
        EXPECT_EQ(ZcFolderNames(source), std::vector<std::string>{taken});
        EXPECT_EQ(ZcReadTestFile(source + "/" + taken), his);
        EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find(taken), std::string::npos);
        return !testing::Test::HasFailure();
      },
      through);
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// A FUSE folder that shows every file as another user's (bindfs
// --force-user, as sshfs shows the server's numbers of users): the owner
// tells nothing there, the user's own files showing it too, and a killed
// copy's plaintext at its recorded name is cleared and removed as before.
// (Judged by the owner shown, it was set aside whole, "letter.txt.found",
// for any user to read.)
TEST(SweepOnFuse, ACopysOwnFileWhereEveryFileShowsAnotherOwnerIsCleared) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root makes a folder that shows another owner";
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const FuseFolder shownAsAnother{"bindfs", {"--force-user=" + std::to_string(kOtherUser)}};
  const bool ran = WithAFuseFolder(
      place,
      [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
        const ZhRecordKept recorded(settings.File(kRecordName), false);
        const std::string own = ".zk-write-own", plaintext(70000, 'p');
        ZcWriteTestFile(folder + "/" + own, plaintext);
        struct stat shown {};
        EXPECT_EQ(::stat((folder + "/" + own).c_str(), &shown), 0);
        EXPECT_EQ(shown.st_uid, kOtherUser) << "the folder shows the user's own file as the user's";
        EXPECT_TRUE(ZhRecordedByAKilledCopy(folder, {own}, "letter.txt"));
        const zk_write::ScopedFd witness(::open((source + "/" + own).c_str(), O_RDONLY | O_CLOEXEC));
        EXPECT_GE(witness.Get(), 0);
        EXPECT_TRUE(ZcNextStartsSweep().empty());
        EXPECT_EQ(ZcFolderNames(source), std::vector<std::string>{});
        std::string after(plaintext.size(), 'x');
        EXPECT_EQ(::pread(witness.Get(), after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
        EXPECT_TRUE(after == std::string(plaintext.size(), '\0')) << "the copy's own plaintext went uncleared";
        return !testing::Test::HasFailure();
      },
      shownAsAnother);
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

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
