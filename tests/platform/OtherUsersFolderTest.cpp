// The folder of the fixtures a test makes for another user (ZcTempFolder
// of a ZcReachableBy): where that user reaches it, whatever the temporary
// folder the test runs with.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

// A test run from a checkout in a home of mode 0700 has its temporary
// folder there: another user's fixtures go to /tmp, where that user
// reaches them; from an open one they stay in the test's temporary folder.
TEST(TestOtherUsersFolder, IsWhereTheUserReachesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root acts as another user";
  for (const mode_t mode : {0700, 0755}) {
    SCOPED_TRACE(mode);
    const ZcTempFolder home("/tmp");
    ASSERT_EQ(::chmod(home.Path().c_str(), mode), 0);
    const std::string own = home.File("a b \xC3\xA9");
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    const ZcEnvironmentSet tmp("TMPDIR", own.c_str());
    const ZcTempFolder place(kZcNobody);
    EXPECT_EQ(place.Path().rfind((mode == 0700 ? std::string("/tmp") : own) + "/zctest-", 0), 0u) << place.Path();
    struct stat info {};
    ASSERT_EQ(::stat(place.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0711u);
  }
}

}  // namespace
