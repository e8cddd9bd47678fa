// A folder's volume told by what the volume itself keeps, on the kernel's
// own file systems: two volumes mounted in turn at one path (two sticks of
// one label in one port, a tmpfs mounted anew), where a sweep that finds
// nothing at a recorded name counts it done only on the volume it was
// recorded on; and a volume held in memory, which no boot outlives. (FUSE's
// and fusefat's: SweepOnFuseTest.cpp.)

#include "platform/kernel/VolumeIdentity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/FileIo.h"
#include "platform/kernel/ProcessIdentity.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace volume_identity_test {

constexpr char kRecordName[] = "PellorySafeWriteFolders";
constexpr size_t kVolumeBytes = size_t{16} << 20;

// A decryption into `folder` killed in its middle, its plaintext flushed at
// its private name: true once it was killed there.
bool DecryptionKilledMidWrite(const std::string& folder) {
  return ZhKilledInAChild([&] {
    const std::string text(100000, 'p');
    ZkNewFile file;
    if (file.Open(folder + "/out.txt") == ZkFileResult::kOk &&
        file.Write(text.data(), text.size()) == ZkFileResult::kOk && file.Flush() == ZkFileResult::kOk) {
      ::raise(SIGKILL);
    }
  });
}

// Two volumes put at one path in turn: Mount(0) the first, Mount(1) the
// second, Unmount the one there.
struct TwoVolumes {
  std::function<bool(int which)> mount;
  std::function<bool()> unmount;
};

// Two volumes of `type` in one loop device (one port), made by `mkfs`
// (its options before the image, `first` and `second` the options that
// give each its own identity), at `at`.
TwoVolumes InOnePort(ZhLoopPort* port, const std::string& folder, const std::string& at, const char* type,
                     const std::vector<std::string>& mkfs, const std::vector<std::string> (&own)[2]) {
  const std::string images[2] = {folder + "/first.img", folder + "/second.img"};
  bool made = port->Attached();
  for (int which = 0; which < 2 && made; ++which) {
    std::vector<std::string> argv = mkfs;
    argv.insert(argv.end(), own[which].begin(), own[which].end());
    argv.push_back(images[which]);
    ZcWriteTestFile(images[which], "");
    made = ::truncate(images[which].c_str(), static_cast<off_t>(kVolumeBytes)) == 0 && ZhRan(argv);
  }
  // The volume the port holds is taken back into its image as it is
  // unplugged.
  auto there = std::make_shared<int>(-1);
  return TwoVolumes{[port, images, at, type, made, there](int which) {
                      if (!made || !port->Put(images[which]) || !port->Mount(type, at)) return false;
                      *there = which;
                      return true;
                    },
                    [port, images, there] {
                      port->Unmount();
                      return *there >= 0 && port->Take(images[*there]);
                    }};
}

// Two tmpfs volumes, each mounted once and kept where it is mounted, put at
// `at` in turn by a bind mount.
TwoVolumes TwoTmpfs(const std::string& folder, const std::string& at) {
  const std::string held[2] = {folder + "/first", folder + "/second"};
  bool made = true;
  for (const std::string& one : held) {
    made = made && fs::create_directory(one) && ::mount("zc-volume", one.c_str(), "tmpfs", 0, "size=16m") == 0;
  }
  return TwoVolumes{[held, at, made](int which) {
                      return made && ::mount(held[which].c_str(), at.c_str(), nullptr, MS_BIND, nullptr) == 0;
                    },
                    [at] { return ::umount2(at.c_str(), 0) == 0; }};
}

// A decryption into a folder on the first volume, killed in its middle; the
// second volume at the folder's path: the start finds nothing at the recorded
// name, keeps it, leaves the second volume as it is and says the folder once,
// as out of reach. With the first volume back the next start clears the
// plaintext. (On the kernel's FAT, whose f_fsid is its block device's, the
// same for every stick in one port, and on a tmpfs where the kernel gives
// none (Linux before 6.7), a folder told by its type and that f_fsid would be
// the same on both volumes: the start with the second would take nothing at
// the name for done, and the first volume's plaintext would stay for good.)
// Each kind the kernel here mounts from a loop device is tried; the others
// say why not.
TEST(KernelVolumeIdentity, ASecondVolumeAtTheFoldersPathLeavesTheFirstsNamesRecorded) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root mounts a volume here";
  struct Kind {
    const char* type;
    const char* mkfs;
    std::vector<std::string> options;
    std::vector<std::string> own[2];
  };
  const Kind kinds[] = {
      {"tmpfs", nullptr, {}, {}},
      {"vfat", "mkfs.fat", {"mkfs.fat", "-F", "16"}, {{"-i", "1a2b3c4d"}, {"-i", "5e6f7a8b"}}},
      {"ext4", "mkfs.ext4", {"mkfs.ext4", "-q", "-F"},
       {{"-U", "11111111-2222-3333-4444-555555555555"}, {"-U", "66666666-7777-8888-9999-aaaaaaaaaaaa"}}},
  };
  int tried = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.type);
    const std::string missing = kind.mkfs == nullptr ? std::string() : ZhLoopMountsMissing(kind.type, kind.mkfs);
    if (!missing.empty()) {
      std::printf("Not tried on %s: %s.\n", kind.type, missing.c_str());
      continue;
    }
    ++tried;
    ZcTempFolder settings, place;
    const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
      const std::string at = place.File("stick");
      fs::create_directory(at);
      std::unique_ptr<ZhLoopPort> port;
      if (kind.mkfs != nullptr) port = std::make_unique<ZhLoopPort>(place.Path(), kVolumeBytes);
      const TwoVolumes volumes = port == nullptr
                                     ? TwoTmpfs(place.Path(), at)
                                     : InOnePort(port.get(), place.Path(), at, kind.type, kind.options, kind.own);
      if (!volumes.mount(0)) {
        ADD_FAILURE() << "the first volume could not be made or mounted";
        return false;
      }
      const std::string record = settings.File(kRecordName);
      const ZhRecordKept recorded(record, false);
      EXPECT_TRUE(DecryptionKilledMidWrite(at)) << "never killed in its middle";
      const std::vector<std::string> left = ZcPrivateNames(at);
      EXPECT_EQ(left.size(), 1u);
      if (left.size() != 1 || !volumes.unmount() || !volumes.mount(1)) {
        ADD_FAILURE() << "the second volume could not be mounted";
        return false;
      }
      ZcExpectKeptAndSaidOnce(at, record, left[0]);
      EXPECT_TRUE(ZcPrivateNames(at).empty()) << "the second volume was written";
      if (!volumes.unmount() || !volumes.mount(0)) {
        ADD_FAILURE() << "the first volume could not be mounted again";
        return false;
      }
      EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty());
      EXPECT_TRUE(ZcPrivateNames(at).empty()) << "the plaintext stayed";
      EXPECT_TRUE(ZhRecordFiles(record).empty());
      volumes.unmount();
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
  if (tried == 0) GTEST_SKIP() << "no volume could be mounted here";
}

// A decryption into a tmpfs killed in its middle; the machine restarted,
// which no volume held in memory outlives (its record's boot is another):
// the next start finds another tmpfs at the folder's path, and the name
// goes, unsaid, for nothing of that volume is left anywhere. The same
// record of this boot keeps the name.
TEST(KernelVolumeIdentity, AVolumeHeldInMemoryInAnEarlierBootHasNothingLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root mounts a volume here";
  if (ZkBootId().empty()) GTEST_SKIP() << "this machine tells no boot id";
  for (const bool earlierBoot : {false, true}) {
    SCOPED_TRACE(earlierBoot ? "an earlier boot's" : "this boot's");
    ZcTempFolder settings, place;
    const bool ran = ZhInAMountNamespaceOfItsOwn([&] {
      const std::string at = place.File("tmp");
      fs::create_directory(at);
      if (::mount("zc-volume", at.c_str(), "tmpfs", 0, "size=16m") != 0) {
        ADD_FAILURE() << "no tmpfs could be mounted";
        return false;
      }
      const std::string record = settings.File(kRecordName);
      const ZhRecordKept recorded(record, false);
      EXPECT_TRUE(DecryptionKilledMidWrite(at)) << "never killed in its middle";
      const std::vector<std::string> files = ZhRecordFiles(record);
      EXPECT_EQ(files.size(), 1u);
      if (files.size() != 1) return false;
      std::string bytes = ZcReadTestFile(files[0]);
      const size_t boot = bytes.find(":b" + ZkBootId());
      EXPECT_NE(boot, std::string::npos) << "the volume's boot is not recorded";
      if (earlierBoot && boot != std::string::npos) bytes.replace(boot + 2, 32, std::string(32, '0'));
      ZcWriteTestFile(files[0], bytes);
      // The machine restarted: the tmpfs and what it held are gone.
      EXPECT_EQ(::umount2(at.c_str(), 0), 0);
      EXPECT_EQ(::mount("zc-volume", at.c_str(), "tmpfs", 0, "size=16m"), 0);
      const std::vector<std::string> unreached = ZcUnreachedAtTheNextStart();
      EXPECT_EQ(unreached.empty(), earlierBoot);
      EXPECT_EQ(ZhRecordFiles(record).empty(), earlierBoot);
      ::umount2(at.c_str(), 0);
      return !testing::Test::HasFailure();
    });
    EXPECT_TRUE(ran) << "the run in its own mount namespace failed (above)";
  }
}

}  // namespace volume_identity_test
