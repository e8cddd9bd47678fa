#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/DatabaseLooks.h"
#include "platform/kernel/Environment.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Resources.h"
#include "platform/testing/Waits.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserDatabase.h"

const ZkResourceTable& ZcTestResources();

namespace {

namespace fs = std::filesystem;

TEST(KernelErrors, ErrnoMapsToTheWindowsCodes) {
  const std::pair<int, DWORD> cases[] = {
      {ENOENT, 2}, {ENOTDIR, ERROR_NOT_A_FOLDER}, {EACCES, 5}, {EPERM, 5},    {EBUSY, 32},
      {EEXIST, 80}, {ENOSPC, 112}, {EILSEQ, 123}, {0, 0}, {EXDEV, ERROR_FROM_ERRNO | EXDEV},
  };
  for (const auto& [errnoValue, code] : cases) EXPECT_EQ(ZkWinErrorFromErrno(errnoValue), code) << errnoValue;
  // A value no code stands for keeps the system's text.
  EXPECT_EQ(ZkErrorText(ZkWinErrorFromErrno(ESTALE)), std::strerror(ESTALE));
  EXPECT_EQ(ZkSetLastErrorFromErrno(EACCES), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// A write refused by the file-size limit or a quota is not told as a full
// disk: the user would free space that is not lacking. A loop of symbolic
// links in the path is told as such, not as an "Incorrect function".
TEST(KernelErrors, AFullDiskAQuotaAndTheFileSizeLimitAreToldApart) {
  const std::pair<int, const char*> cases[] = {{ENOSPC, "No space left on device"},
                                               {EDQUOT, "Disk quota exceeded"},
                                               {EFBIG, "File too large"},
                                               {ELOOP, "Too many levels of symbolic links"}};
  for (const auto& [errnoValue, text] : cases) EXPECT_EQ(ZkErrorText(ZkWinErrorFromErrno(errnoValue)), text);
  EXPECT_EQ(ZkWinErrorFromErrno(EFBIG), ERROR_FILE_TOO_LARGE);
}

TEST(KernelErrors, FormatMessageGivesTheSystemTextWithoutLineEnd) {
  char buffer[120];
  for (DWORD code : {2u, 3u, 5u, 32u, 80u, 112u, 123u, 183u, 1407u, 1410u, 1411u, 1412u}) {
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, buffer, sizeof buffer, nullptr);
    ASSERT_GT(length, 0u) << code;
    EXPECT_EQ(std::strlen(buffer), length);
    EXPECT_NE(buffer[length - 1], '\n');
  }
  EXPECT_STREQ((FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, buffer, sizeof buffer, nullptr), buffer),
               std::strerror(ENOENT));
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buffer, sizeof buffer, nullptr), 0u);
  // A text longer than the buffer is cut to it, ended by a NUL.
  char tiny[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, tiny, sizeof tiny, nullptr), 3u);
  EXPECT_EQ(std::string(tiny), std::string(std::strerror(ENOENT)).substr(0, 3));
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 2, 0, tiny, 0, nullptr), 0u);
}

TEST(KernelEnvironment, ExactNameFirstThenIgnoringCase) {
  setenv("ZcTestValue", "exact", 1);
  setenv("ZCTESTVALUE", "upper", 1);
  setenv("zcOnlyLower", "lower", 1);
  std::string value;
  ASSERT_TRUE(ZkGetEnvironmentValue("ZcTestValue", value));
  EXPECT_EQ(value, "exact");
  ASSERT_TRUE(ZkGetEnvironmentValue("ZCONLYLOWER", value));
  EXPECT_EQ(value, "lower");
  EXPECT_FALSE(ZkGetEnvironmentValue("ZcNoSuchValue", value));

  char buffer[8];
  EXPECT_EQ(GetEnvironmentVariableA("ZcTestValue", buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "exact");
  EXPECT_EQ(GetEnvironmentVariableA("ZcTestValue", buffer, 3), 6u);  // the size needed
  EXPECT_EQ(GetEnvironmentVariableA("ZcNoSuchValue", buffer, sizeof buffer), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
  unsetenv("ZcTestValue");
  unsetenv("ZCTESTVALUE");
  unsetenv("zcOnlyLower");
}

TEST(KernelEnvironment, ProgramFolder) {
  const std::string program = ZkProgramFilePath();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.rfind(ZkProgramFolder() + "/", 0), 0u);
  char buffer[4096];
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof buffer), program.size());
}

// Sets or clears the variables the user's folders are found from, and the
// password database's answer, for the life of the object.
class UserFolderEnvironment {
 public:
  UserFolderEnvironment() {
    for (const char* name : kNames) {
      const char* value = getenv(name);
      m_Saved.push_back({value != nullptr, value ? value : ""});
    }
    m_Lookup = ZkSetAccountHomeLookup(nullptr);
  }
  ~UserFolderEnvironment() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      Set(kNames[i], m_Saved[i].first ? m_Saved[i].second.c_str() : nullptr);
    }
    ZkSetAccountHomeLookup(m_Lookup);
  }
  UserFolderEnvironment(const UserFolderEnvironment&) = delete;
  UserFolderEnvironment& operator=(const UserFolderEnvironment&) = delete;

  static void Set(const char* name, const char* value) {
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "HOME", "UserProfile", "USERPROFILE"};

 private:
  std::vector<std::pair<bool, std::string>> m_Saved;
  ZkAccountHomeLookup m_Lookup = nullptr;
};

// What the password database answers in the cases below.
std::string g_databaseHome;
std::string DatabaseHome() { return g_databaseHome; }

// The settings and the profile are found from XDG_CONFIG_HOME, then HOME,
// then the password database, each taken only as an existing folder that
// does not resolve to the root, judged by what it resolves to: a
// Windows-named variable is never read, and with nothing usable there is no
// folder, never one at the root or a relative one. A HOME that names no
// folder is no home, and no other stands in for it; a missing config home
// is taken where its folder exists (it is made with the settings' own).
TEST(KernelEnvironment, TheUsersFoldersComeFromTheConfigHomeThenTheHomeThenTheDatabase) {
  // "@" stands for a folder of the test's, which holds the folders h, db
  // and x/config, a file and a link to the root.
  ZcTempFolder place;
  ASSERT_TRUE(fs::create_directories(place.File("h")) && fs::create_directories(place.File("db")) &&
              fs::create_directories(place.File("x/config")));
  ZcWriteTestFile(place.File("file"), "not a folder");
  fs::create_directory_symlink("/", place.File("root"));
  struct Case {
    const char* what;
    const char* xdg;
    const char* home;
    const char* windows;  // UserProfile and USERPROFILE
    const char* database;
    const char* profile;
    const char* settings;
  };
  const Case cases[] = {
      {"all set", "@/x/config/", "@/h", "/w", "@/db", "@/h", "@/x/config/Pellory"},
      {"no config home", nullptr, "@/h//", "/w", "@/db", "@/h", "@/h/.config/Pellory"},
      {"a relative config home", "config", "@/h", nullptr, "@/db", "@/h", "@/h/.config/Pellory"},
      {"the root as config home", "/", "@/h", nullptr, "@/db", "@/h", "@/h/.config/Pellory"},
      {"the root as config home, spelt /.", "/.", "@/h", nullptr, "@/db", "@/h", "@/h/.config/Pellory"},
      {"a missing config home in a folder", "@/x/new/", "@/h", nullptr, "@/db", "@/h", "@/x/new/Pellory"},
      {"a missing config home in a missing folder", "@/gone/config", "@/h", nullptr, "@/db", "@/h",
       "@/h/.config/Pellory"},
      {"a missing config home at the root", "/zc-no-such-folder", "@/h", nullptr, "@/db", "@/h",
       "@/h/.config/Pellory"},
      {"a file as config home", "@/file", "@/h", nullptr, "@/db", "@/h", "@/h/.config/Pellory"},
      {"no home", nullptr, nullptr, "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"an empty home", nullptr, "", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"a relative home", nullptr, "h", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"the root as home", nullptr, "//", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"the root as home, spelt /.", nullptr, "/.", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"the root as home, spelt /var/..", nullptr, "/var/..", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"a link to the root as home", nullptr, "@/root", "/w", "@/db", "@/db", "@/db/.config/Pellory"},
      {"a missing home", nullptr, "@/gone/h", "/w", "@/db", "", ""},
      {"a file as home", nullptr, "@/file", "/w", "@/db", "", ""},
      {"a missing home and a config home", "@/x/config", "@/gone/h", "/w", "@/db", "", "@/x/config/Pellory"},
      {"the root as every home", nullptr, "/", "/w", "/", "", ""},
      {"no home anywhere", nullptr, nullptr, "/w", "", "", ""},
      {"a relative home in the database", nullptr, nullptr, nullptr, "db", "", ""},
      {"a missing home in the database", nullptr, nullptr, nullptr, "@/gone/db", "", ""},
      {"only a config home", "@/x/config", nullptr, "/w", "", "", "@/x/config/Pellory"},
  };
  const auto in = [&place](const char* text) -> std::string {
    if (text == nullptr) return {};
    std::string path = text;
    return path.rfind('@', 0) == 0 ? place.Path() + path.substr(1) : path;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserFolderEnvironment environment;
    UserFolderEnvironment::Set("XDG_CONFIG_HOME", c.xdg ? in(c.xdg).c_str() : nullptr);
    UserFolderEnvironment::Set("HOME", c.home ? in(c.home).c_str() : nullptr);
    UserFolderEnvironment::Set("UserProfile", c.windows);
    UserFolderEnvironment::Set("USERPROFILE", c.windows);
    g_databaseHome = in(c.database);
    ZkSetAccountHomeLookup(&DatabaseHome);
    EXPECT_EQ(ZkUserProfileFolder(), in(c.profile));
    EXPECT_EQ(ZkSettingsFolder(), in(c.settings));
  }
  EXPECT_FALSE(fs::exists(place.File("gone"))) << "a missing folder was made";
  EXPECT_FALSE(fs::exists(place.File("x/new"))) << "a missing folder was made";
}

// Without a settings folder the run says why: what HOME names (a missing
// folder, which is not made; a file, /etc/passwd say, which is no home),
// or that no home was found at all.
TEST(KernelEnvironment, TheReasonForNoSettingsFolderSaysWhatHomeNames) {
  ZcTempFolder place;
  ZcWriteTestFile(place.File("file"), "not a folder");
  const std::string noXdg = "XDG_CONFIG_HOME names no usable folder, and HOME ";
  struct Case {
    const char* what;
    std::string home;
    std::string reason;
  };
  const Case cases[] = {
      {"a missing home", place.File("gone/h"),
       noXdg + "names no folder: " + place.File("gone/h") + " (a missing home is not made)"},
      {"a file as home", place.File("file"), noXdg + "names a file, not a folder: " + place.File("file")},
      {"the root as home", "/",
       "XDG_CONFIG_HOME and HOME name no existing folder other than /, and the password database gives this user "
       "no such home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UserFolderEnvironment environment;
    UserFolderEnvironment::Set("XDG_CONFIG_HOME", nullptr);
    UserFolderEnvironment::Set("HOME", c.home.c_str());
    g_databaseHome = "";
    ZkSetAccountHomeLookup(&DatabaseHome);
    EXPECT_EQ(ZkSettingsFolder(), "");
    EXPECT_EQ(ZkNoSettingsFolderReason(), c.reason);
  }
}

// Without HOME the home is the one the system's password database gives
// this user.
TEST(KernelEnvironment, WithoutHomeThePasswordDatabaseGivesIt) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  std::string home = entry->pw_dir;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  if (home.size() < 2 || home[0] != '/') GTEST_SKIP() << "this user's home in the database is " << home;
  UserFolderEnvironment environment;
  UserFolderEnvironment::Set("HOME", nullptr);
  UserFolderEnvironment::Set("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(ZkUserProfileFolder(), home);
  EXPECT_EQ(ZkSettingsFolder(), home + "/.config/Pellory");
}

// A password database that does not answer (a network directory's; here a
// pipe that no one writes stands for its users) holds the look at the home
// for a bounded time: without HOME, the user then has no home for now, and
// the reason says the database did not say in time (not "gives this user no
// such home"), and a later look does not wait again. (Without the bound, the
// start would wait for good.)
TEST(KernelEnvironment, APasswordDatabaseThatDoesNotAnswerGivesNoHome) {
  if (!ZcCanStandInForUserDatabase()) GTEST_SKIP() << "only root stands in for the user database";
  ZcUserDatabase hanging = zc_users::Desktop();
  hanging.passwdHangs = true;
  const std::string found = ZcRunOverUserDatabase(hanging, zc_users::kMe, zc_users::kMyGroup, [] {
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    static_cast<void>(ZkSetDatabaseLookupMs(100));
    const std::string profile = ZkUserProfileFolder();
    const std::string first = profile + " | " + ZkNoSettingsFolderReason();
    // A wait of the whole process's limit: had the second look waited
    // again, the child would not have ended by then.
    static_cast<void>(ZkSetDatabaseLookupMs(kZhGiveUpMs * 4));
    return first + "\n" + ZkSettingsFolder();
  });
  EXPECT_EQ(found,
            " | XDG_CONFIG_HOME and HOME name no existing folder other than /, and the password database did not "
            "say in time which is this user's home\n");
}

uint32_t g_tick = 0;
uint32_t FakeTick() { return g_tick; }

TEST(KernelClock, TickSourceCanBeReplaced) {
  ZkSetTickSource(&FakeTick);
  g_tick = 0xFFFFFFFFu;
  EXPECT_EQ(GetTickCount(), 0xFFFFFFFFu);
  ZkSetTickSource(nullptr);
  const DWORD a = GetTickCount();
  const DWORD b = GetTickCount();
  EXPECT_LE(static_cast<DWORD>(b - a), 1000u);  // monotonic, modulo 2^32
}

TEST(KernelResources, FoundByTypeAndNameOrId) {
  const ZkResourceTable* previous = ZkInstallResourceTable(&ZcTestResources());
  HRSRC byName = FindResourceA(nullptr, "ui\\test.zst", "DataResource");  // ignoring case
  ASSERT_NE(byName, nullptr);
  ASSERT_EQ(SizeofResource(nullptr, byName), 21u);
  const char* text = static_cast<const char*>(LockResource(LoadResource(nullptr, byName)));
  EXPECT_EQ(std::string(text, 21), "PK-layout\r\nline two\r\n");

  HRSRC byId = FindResourceA(nullptr, MAKEINTRESOURCE(4711), "DATARESOURCE");
  ASSERT_NE(byId, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, byId), 8u);
  EXPECT_EQ(FindResourceA(nullptr, "#4711", "DATARESOURCE"), byId);

  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(4712), "DATARESOURCE"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResourceA(nullptr, "UI\\TEST.ZST", "OTHER"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  ZkInstallResourceTable(nullptr);
  EXPECT_EQ(FindResourceA(nullptr, "UI\\TEST.ZST", "DATARESOURCE"), nullptr);
  ZkInstallResourceTable(previous);
}

}  // namespace
