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
// A test program run by hand without TMPDIR has /tmp for its own, which
// is then the one tried.
TEST(TestOtherUsersFolder, IsWhereTheUserReachesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root acts as another user";
  struct Case {
    const char* what;
    mode_t home;           // of the folder above the test's temporary folder
    const char* tmpdir;    // "" for the folder in that home; nullptr for none set
    const char* expected;  // the folder the fixtures go to, "" for the test's own
  };
  const Case cases[] = {
      {"a temporary folder in a home of mode 0700", 0700, "", "/tmp"},
      {"a temporary folder in an open home", 0755, "", ""},
      {"no TMPDIR", 0755, nullptr, "/tmp"},
      {"TMPDIR /tmp", 0755, "/tmp", "/tmp"},
      {"TMPDIR /tmp/", 0755, "/tmp/", "/tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ZcTempFolder home("/tmp");
    ASSERT_EQ(::chmod(home.Path().c_str(), c.home), 0);
    const std::string own = home.File("a b \xC3\xA9");
    ASSERT_EQ(::mkdir(own.c_str(), 0755), 0);
    const bool inHome = c.tmpdir != nullptr && *c.tmpdir == '\0';
    const ZcEnvironmentSet tmp("TMPDIR", inHome ? own.c_str() : c.tmpdir);
    const ZcTempFolder place(kZcNobody);
    EXPECT_EQ(place.Path().rfind((*c.expected != '\0' ? std::string(c.expected) : own) + "/zctest-", 0), 0u)
        << place.Path();
    struct stat info {};
    ASSERT_EQ(::stat(place.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0711u);
  }
}

}  // namespace
