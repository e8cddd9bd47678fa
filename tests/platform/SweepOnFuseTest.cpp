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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "tests/platform/SweepOnFuseSupport.h"

namespace fs = std::filesystem;

namespace sweep_on_fuse_test {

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
    const std::string text = Letters(1000000);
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
            EXPECT_TRUE(DecryptionKilledMidWrite(output, text)) << "the write failed before its kill";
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
          const std::string text = Letters(300000);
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
    const std::string text = Letters(200000);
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
      // keeps at its private name (beside the empty files of the look at
      // whether the folder counts a file's names, FolderProbe.h, which it
      // keeps too).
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
         const std::vector<std::string> kept = ZcPrivateNames(source);
         return std::count_if(kept.begin(), kept.end(), [&](const std::string& name) {
                  return fs::file_size(source + "/" + name) == text.size();
                }) == 1;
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
// (both names in that folder, at `folder`); where `asked`, the file's
// count of names can be asked afresh (statx with AT_STATX_FORCE_SYNC),
// else it is refused, as some FUSE file systems refuse it.
class LinkedAsTheFlushFails : public ZhForwardingCalls {
 public:
  LinkedAsTheFlushFails(std::string folder, std::string name, std::string second, bool asked)
      : m_Folder(std::move(folder)), m_Name(std::move(name)), m_Second(std::move(second)), m_Asked(asked) {}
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
  int FreshLinks(int fd, uint64_t& links) override {
    if (m_Asked) return ZhForwardingCalls::FreshLinks(fd, links);
    errno = EOPNOTSUPP;
    return -1;
  }
  bool Linked() const { return m_Linked; }

 private:
  const std::string m_Folder;
  const std::string m_Name;
  const std::string m_Second;
  const bool m_Asked;
  bool m_Linked = false;
};

// A decryption into a FUSE folder whose names' flush fails once the file
// has its name takes the name back and clears what it wrote, but where
// that file has a second name by then (a backup program's link) and the
// file system cannot say its count of names (it refuses to ask it
// afresh, or counts one for every file, as sshfs counts them), the file is
// not cleared: the second name holds it whole. (Trusting the count kept,
// or the one link shown, the file would be taken for one of no other name
// and zeroed under the backup's name.)
TEST(SweepOnFuse, AFileWhoseNamesAreNotCountedIsNotClearedUnderAnotherName) {
  const FuseFolder oneLink{ZhNumberedByNodeProgram(), {"--one-link"}};
  const std::string missing = ZhFuseMountsMissing(oneLink.program);
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "counted one, asked afresh" : "the count not asked afresh");
    ZcTempFolder settings, place;
    const bool ran = WithAFuseFolder(
        place,
        [&](const std::string&, const std::string& folder, ZhFuseMount&) {
          const ZhRecordKept recorded(settings.File(kRecordName), false);
          const std::string text = Letters(100000);
          {
            const LinkedAsTheFlushFails backup(folder, "m.bin", "backup.bin", asked);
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
}

// A decryption killed mid-write in a FUSE folder that counts one name for
// every file (as sshfs counts them), its file given a second name since by
// another program (a backup's link, behind the folder): the next start
// takes the private name, and leaves the file's bytes, which the second
// name holds whole. (Trusting the one link shown, the sweep zeroed them
// under the backup's name.)
TEST(SweepOnFuse, AKilledWritesFileWithASecondNameInAFolderThatCountsNoneStaysWhole) {
  const FuseFolder oneLink{ZhNumberedByNodeProgram(), {"--one-link"}};
  const std::string missing = ZhFuseMountsMissing(oneLink.program);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ZcTempFolder settings, place;
  const bool ran = WithAFuseFolder(
      place,
      [&](const std::string& source, const std::string& folder, ZhFuseMount&) {
        const ZhRecordKept recorded(settings.File(kRecordName), false);
        const std::string text(100000, 'p');
        EXPECT_TRUE(DecryptionKilledMidWrite(folder + "/m.bin", text)) << "the write failed before its kill";
        const std::vector<std::string> left = ZcPrivateNames(source);
        EXPECT_EQ(left.size(), 1u);
        if (left.size() != 1) return false;
        fs::create_hard_link(source + "/" + left[0], source + "/backup.bin");
        EXPECT_TRUE(ZcNextStartsSweep().empty());
        EXPECT_TRUE(ZcPrivateNames(source).empty());
        EXPECT_EQ(ZcReadTestFile(source + "/backup.bin"), text);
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

}  // namespace sweep_on_fuse_test
