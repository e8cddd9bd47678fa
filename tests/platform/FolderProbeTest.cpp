// Whether a folder counts a file's names (FolderProbe.h), on the folders
// that do and those that make the count up: a link count counts only where
// a file of the program's own, given a second name, is seen to count two.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kernel/FolderProbe.h"
#include "platform/kernel/WritePlace.h"
#include "platform/testing/FuseMounts.h"
#include "platform/testing/WriteFaults.h"
#include "platform/win32/Kernel32.h"
#include "tests/platform/SweepOnFuseSupport.h"
#include "tests/support/PrivateNames.h"
#include "tests/support/TestSupport.h"

namespace sweep_on_fuse_test {

// The file calls as they are, but the links to a private name, counted,
// and refused with EPERM where `refused` (a file system that makes no
// second names).
class CountedLinks : public ZhForwardingCalls {
 public:
  explicit CountedLinks(bool refused) : m_Refused(refused) {}
  int Link(int folder, const std::string& from, const std::string& to) override {
    if (to.rfind(zk_write::kTemporaryPrefix, 0) != 0) return ZhForwardingCalls::Link(folder, from, to);
    ++m_Links;
    if (!m_Refused) return ZhForwardingCalls::Link(folder, from, to);
    errno = EPERM;
    return -1;
  }
  int Links() const { return m_Links; }

 private:
  const bool m_Refused;
  int m_Links = 0;
};

// Each folder's answer, asked twice: the first look makes a file of the
// program's own and gives it a second name where the folder may make the
// count up, the second is the first's answer, and neither leaves a name
// in the folder or in the record, nor changes errno or the last error.
// This machine's own disk and a FAT stick (which gives no file a second
// name) are taken at their count, with no file made. (A folder that counts
// one name for every file, as sshfs counts them, was taken at that count:
// a file with a second name there was overwritten by "Delete original".)
TEST(FolderProbe, ALinkCountCountsOnlyWhereTheFolderIsSeenToKeepOne) {
  struct Case {
    const char* what;
    const FuseFolder* through;  // none: this machine's disk, or a FAT stick
    bool fat;
    bool linksRefused;
    bool kept;
    int links;  // the second names given in the two looks
  };
  const FuseFolder oneLink{ZhNumberedByNodeProgram(), {"--one-link"}};
  const Case cases[] = {
      {"this machine's disk", nullptr, false, false, true, 0},
      {"a FAT stick", nullptr, true, false, true, 0},
      {"bindfs", &kBindfs, false, false, true, 1},
      {"numbered by node", &kNumberedByNode, false, false, true, 1},
      {"one link for every file", &oneLink, false, false, false, 1},
      {"no second names made", &kNumberedByNode, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZcTempFolder settings, place;
    const auto look = [&](const std::string& source, const std::string& folder) {
      const ZhRecordKept recorded(settings.File(kRecordName), false);
      const CountedLinks links(c.linksRefused);
      for (int time = 0; time < 2; ++time) {
        errno = EINTR;
        SetLastError(ERROR_LOCK_VIOLATION);
        const zk_write::ScopedFd handle(zk_write::OpenWriteFolder(folder));
        EXPECT_EQ(ZkLinkCountsKept(handle.Get()), c.kept) << time;
        EXPECT_EQ(errno, EINTR);
        EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
      }
      EXPECT_EQ(links.Links(), c.links);
      EXPECT_TRUE(ZcFolderNames(source).empty()) << testing::PrintToString(ZcFolderNames(source));
      EXPECT_EQ(ZhRecordedBytes(settings.File(kRecordName)).find(zk_write::kTemporaryPrefix), std::string::npos);
      return !testing::Test::HasFailure();
    };
    if (c.fat) {
      const std::string missing = ZhFuseMountsMissing("fusefat");
      if (!missing.empty()) GTEST_SKIP() << missing;
      EXPECT_TRUE(ZhWithAFatStick(place.Path(), [&](ZhFatStick& stick) { return look(stick.Path(), stick.Path()); }));
    } else if (c.through == nullptr) {
      look(place.Path(), place.Path());
    } else {
      const std::string missing = ZhFuseMountsMissing(c.through->program);
      if (!missing.empty()) GTEST_SKIP() << missing;
      EXPECT_TRUE(WithAFuseFolder(
          place, [&](const std::string& source, const std::string& folder, ZhFuseMount&) { return look(source, folder); },
          *c.through))
          << "the run in its own mount namespace failed (above)";
    }
  }
}

}  // namespace sweep_on_fuse_test
