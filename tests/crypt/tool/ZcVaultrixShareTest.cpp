// The start's sweep where the home, the settings with it, is on a share
// (bindfs here, as NFS, SMB or sshfs serve a home), and the machine
// restarted since a decryption was killed there: the killed run's boot is
// not this one's, and no lock or process tells its end. A copy renews a
// lease in its record, and this machine's start takes what a copy whose
// lease has run out left; what it cannot take is said for what it is.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ZcPrefsFile.h"
#include "foundation/ZcPaths.h"
#include "platform/kernel/CopyLease.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/Folders.h"
#include "platform/testing/Forks.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "crypt/ZcxFormat.h"
#include "tests/crypt/tool/FileToolTestSupport.h"
#include "tests/crypt/tool/VaultrixTestSupport.h"
#include "tests/support/PrivateNames.h"

namespace fs = std::filesystem;

namespace {

constexpr char kAnotherBoot[] = "0123456789abcdef0123456789abcdef";

// A decrypted letter of 5,000 lines.
std::string Letter() {
  std::string text;
  for (int line = 1; line <= 5000; ++line) text += "line " + std::to_string(line) + " of the decrypted letter\n";
  return text;
}

// A copy of the program of another boot (this machine's before it
// restarted, or a cloned machine's, whose ids are this one's), a child
// process with a mount of its own of the share `served` at the home
// `home` (whose locks this process's mount does not see): it decrypts
// `text` into `path` and stands there, its plaintext at a private name
// (the share has no unnamed files), until killed.
class CopyOfAnotherBoot {
 public:
  CopyOfAnotherBoot(const std::string& served, const std::string& home, const std::string& path,
                    const std::string& text) {
    int told[2];
    if (::pipe(told) != 0) return;
    std::string refused;
    m_Copy = ZhForkAlone(
        [&]() -> int {
          ::close(told[0]);
          bool standing = ZhSeeAnotherBoot(kAnotherBoot) && ::umount2(home.c_str(), MNT_DETACH) == 0;
          ZhFuseMount share({"bindfs", "-f", served, home}, home);
          standing = standing && share.Mount();
          ZkSetAnonymousWrites(false);
          ZkNewFile file;
          standing = standing && file.Open(path) == ZkFileResult::kOk &&
                     file.Write(text.data(), text.size()) == ZkFileResult::kOk && file.Flush() == ZkFileResult::kOk;
          static_cast<void>(::write(told[1], standing ? "s" : "f", 1));
          for (;;) ::pause();
        },
        refused);
    ::close(told[1]);
    char standing = 0;
    m_Standing = m_Copy > 0 && ZhReadWithin(told[0], &standing, 1, "a copy of another boot's") && standing == 's';
    ::close(told[0]);
  }
  ~CopyOfAnotherBoot() { Kill(); }
  CopyOfAnotherBoot(const CopyOfAnotherBoot&) = delete;
  CopyOfAnotherBoot& operator=(const CopyOfAnotherBoot&) = delete;

  bool Standing() const { return m_Standing; }
  void Kill() {
    if (m_Copy <= 0) return;
    ::kill(m_Copy, SIGKILL);
    ::waitpid(m_Copy, nullptr, 0);
    m_Copy = -1;
  }

 private:
  pid_t m_Copy = -1;
  bool m_Standing = false;
};

// Runs `run` in a mount namespace of its own with the home `home` on a
// share (the folder `served` through bindfs), the settings folder made
// there as the program's first start makes it: `run` is given the share's
// mount and the path of the record of write folders; its outcome.
bool WithTheHomeOnAShare(const std::string& served, const std::string& home,
                         const std::function<bool(ZhFuseMount& share, const std::string& record)>& run) {
  return ZhInAMountNamespaceOfItsOwn([&] {
    ZhFuseMount share({"bindfs", "-f", served, home}, home);
    if (!share.Mount()) {
      ADD_FAILURE() << "the home could not be mounted";
      return false;
    }
    ForgetPrefsFolder();
    ZcString settingsFile, settings;
    GetPrefsFilePath(settingsFile);
    PathFolder(settings, settingsFile, false);
    EXPECT_TRUE(ZkCreateFolders(settings.StdCopy(), 0700));
    return run(share, settings.StdCopy() + "/" + WriteFolderRecordName().StdCopy());
  });
}

class VaultrixShareTest : public VaultrixTest {
 protected:
  // The program's start, as it sweeps: the alerts it gave about `folder`.
  std::vector<std::string> StartSays(const std::string& folder) {
    const size_t before = Messages().size();
    VaultrixStartStopHook(true);
    EXPECT_TRUE(StartSweepEnded()) << "the start's sweep did not end";
    const std::vector<std::string> all = Messages();
    std::vector<std::string> said;
    for (size_t at = before; at < all.size(); ++at) {
      if (all[at].find(folder) != std::string::npos) said.push_back(all[at]);
    }
    return said;
  }
};

// Each case a decryption into a folder of the home killed in another boot, or
// one that stands there: the start that finds the copy's lease run out takes
// its plaintext and says nothing, even where the lease still ran as it began
// (a restart quicker than the lease: the start waits it out); another copy
// that renews its lease (a cloned machine's) keeps its file, and is said
// once, as what that machine's start clears once it has ended, which a start
// of this machine then does; an older version's copy, whose record holds no
// lease, is said as what may stay for good. (Were a copy killed in another
// boot taken for another machine's living one, every start after a restart
// would say "the machine that wrote them clears them at its next start" and
// none would: the plaintext would stay for good.)
TEST_F(VaultrixShareTest, AKilledDecryptionsPlaintextInAHomeOnAShareIsClearedOnceItsLeaseRanOut) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string leftovers = "another copy's files are left";
  const std::string older = "an older copy's files may stay";
  services.table[Code("VxFc")] = leftovers;
  services.table[Code("VxFw")] = older;
  struct Case {
    const char* what;
    bool runs;       // the copy runs on, renewing its lease
    bool runOut;     // its record last renewed a day ago
    bool noLease;    // an older version's record
    std::string said;
  };
  const Case cases[] = {
      {"a copy killed before this machine restarted", false, true, false, ""},
      {"a copy killed just before a quick restart", false, false, false, ""},
      {"a cloned machine's copy that runs", true, false, false, leftovers},
      {"an older version's copy killed before the restart", false, true, true, older},
  };
  const ZhShortLeases leases;
  ZcTempFolder place;
  const std::string served = place.File("served");
  fs::create_directory(served);
  const bool ran = WithTheHomeOnAShare(served, home.Path(), [&](ZhFuseMount&, const std::string& record) {
    EditorStandIn editor(380);
    const std::string text = Letter();
    int run = 0;
    for (const Case& test : cases) {
      SCOPED_TRACE(test.what);
      const std::string docs = home.Path() + "/docs" + std::to_string(++run);
      fs::create_directory(docs);
      CopyOfAnotherBoot copy(served, home.Path(), docs + "/letter.txt", text);
      EXPECT_TRUE(copy.Standing()) << "the copy's decryption failed";
      const std::vector<std::string> hidden = ZcPrivateNames(docs);
      EXPECT_EQ(hidden.size(), 1u);
      if (!test.runs) copy.Kill();
      if (test.noLease) {
        const auto withoutLease = [](const std::string& line) { return line.substr(0, line.find(" L")); };
        EXPECT_TRUE(ZhRewriteProcessLines(record, withoutLease));
      }
      if (test.runOut) {
        EXPECT_TRUE(ZhLeasesRunOut(record));
      }

      const std::vector<std::string> said =
          test.said.empty() ? std::vector<std::string>() : std::vector<std::string>{"1: " + test.said + " | " + docs};
      EXPECT_EQ(StartSays(docs), said);
      const bool taken = test.said.empty();
      EXPECT_EQ(ZcPrivateNames(docs), taken ? std::vector<std::string>() : hidden);
      if (!taken && hidden.size() == 1) {
        EXPECT_TRUE(ZcReadTestFile(docs + "/" + hidden[0]) == text);
      }
      // The next start says no more.
      EXPECT_TRUE(StartSays(docs).empty());
      EXPECT_EQ(ZcPrivateNames(docs), taken ? std::vector<std::string>() : hidden);
      if (test.runs) {
        // Ended, and its lease run out: this machine's start takes its file.
        copy.Kill();
        EXPECT_TRUE(ZhLeasesRunOut(record));
        EXPECT_TRUE(StartSays(docs).empty());
        EXPECT_TRUE(ZcPrivateNames(docs).empty());
      }
      EXPECT_FALSE(ZkPathExists(docs + "/letter.txt"));
    }
    return !testing::Test::HasFailure();
  });
  EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
}

// The installed file calls, which run `meanwhile` once, just before the
// first write of a file at a private name in the folder `folder` (a
// decryption's first bytes).
class BeforeThePlaintext : public ZhForwardingCalls {
 public:
  BeforeThePlaintext(std::string folder, std::function<void()> meanwhile)
      : m_Folder(std::move(folder)), m_Meanwhile(std::move(meanwhile)) {}
  int64_t WriteSome(int fd, const void* buffer, size_t count) override {
    char link[PATH_MAX] = {};
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    const std::string at = length > 0 ? std::string(link, static_cast<size_t>(length)) : std::string();
    if (at.rfind(m_Folder + "/.zk-write-", 0) == 0 && !m_Done.exchange(true)) m_Meanwhile();
    return ZhForwardingCalls::WriteSome(fd, buffer, count);
  }
  bool Done() const { return m_Done; }

 private:
  const std::string m_Folder;
  const std::function<void()> m_Meanwhile;
  std::atomic<bool> m_Done{false};
};

using VaultrixShareDecryptTest = FileNamesTest;

// A decryption whose copy's claim on its files lapses as it runs, its
// settings on a share (here the share's server stops answering for longer
// than the lease, then answers again; or the share is lost, so that no
// renewal is done): another copy may have taken its files at hidden names
// for an ended run's, and the decryption says so as it ends, beside its
// outcome. Where the lease held, nothing more is said.
TEST_F(VaultrixShareDecryptTest, ADecryptionInWhichItsClaimOnItsFilesLapsedSaysSo) {
  const std::string missing = ZhFuseMountsMissing("bindfs");
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::string lapsed = "the claim on the files lapsed";
  services.table[Code("VxLe")] = lapsed;
  enum class Share { kAnswers, kStopsAnswering, kLost };
  struct Case {
    const char* what;
    Share share;
  };
  const Case cases[] = {
      {"the share answers", Share::kAnswers},
      {"the share's server stops answering for longer than the lease", Share::kStopsAnswering},
      {"the share is lost", Share::kLost},
  };
  const ZhShortLeases leases;
  const Bytes plaintext = Pattern(300000);
  ZcByteBuffer sealed;
  ASSERT_EQ(ZcxEncryptBuffer(plaintext.data(), plaintext.size(), ZcString(kStrongPassword), ZcString(),
                             ZcxFlags::Defaults(), sealed),
            ZcxStatus::kDone);
  WriteFileBytes(File("in.zcx"), Bytes(sealed.Data(), sealed.Data() + sealed.Size()));
  const bool named = ZkSetAnonymousWrites(false);
  int run = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::string served = m_Folder.File("served" + std::to_string(++run));
    fs::create_directory(served);
    fs::remove(File("out.txt"));
    const bool ran = WithTheHomeOnAShare(served, home.Path(), [&](ZhFuseMount& share, const std::string&) {
      SetPath("FilB", File("in.zcx"));
      SetPath("FilA", File("out.txt"));
      TypePassword(kStrongPassword);
      const uint64_t before = ZkLeaseLapses();
      const BeforeThePlaintext meanwhile(m_Folder.Path(), [&] {
        if (test.share == Share::kStopsAnswering) {
          share.Pause();
          std::this_thread::sleep_for(std::chrono::milliseconds(2 * ZhShortLeases::LeaseMs()));
          share.Resume();
        } else if (test.share == Share::kLost) {
          share.Lose();
        }
        if (test.share != Share::kAnswers) {
          EXPECT_TRUE(ZhWaitFor([&] { return ZkLeaseLapses() > before; }, std::chrono::milliseconds(1), 10000))
              << "no lapse was seen";
        }
      });
      Send("UTdc");
      EXPECT_TRUE(meanwhile.Done()) << "the decryption wrote no plaintext at a private name";
      std::vector<std::string> said{"4: Decryption complete | " + File("out.txt")};
      if (test.share != Share::kAnswers) said.push_back("1: " + lapsed + " | ");
      EXPECT_EQ(Messages(), said);
      EXPECT_EQ(ReadFileBytes(File("out.txt")), plaintext);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
  ZkSetAnonymousWrites(named);
}

}  // namespace
