// Entry status by path, folder listings and local calendar fields.

#include "platform/kernel/EntryCalls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Kernel32.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement, and a status
// read on the next line already sees the full size. Binary mode keeps the byte count equal to the
// length of the text.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Both times are whole seconds since 1970, the access time first, as utimensat expects them. A
// link would have its own times set, not its target's. A failed ASSERT leaves only this helper, so
// the calling test goes on.
void SetTimes(const std::string& path, int64_t access, int64_t write) {
  const timespec times[2] = {{static_cast<time_t>(access), 0}, {static_cast<time_t>(write), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Whole seconds since 1970, the unit in which the tests compare an entry's creation time.
int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A fixture folder with one entry of each kind.
class EntryCallsTest : public testing::Test {
 protected:
  // Sizes and modes here are what the tables below expect: five bytes in plain.txt, one in each
  // other file, and no write permission on locked.txt. Nothing named "gone" is ever made, which
  // leaves "dangling" without a target. An entry added here must also go into the sorted names of
  // the listing test.
  void SetUp() override {
    Write(File("plain.txt"), "12345");
    Write(File(".hidden"), "h");
    Write(File("locked.txt"), "l");
    chmod(File("locked.txt").c_str(), 0444);
    fs::create_directory(File("sub"));
    fs::create_symlink(File("sub"), File("to-sub"));
    fs::create_symlink(File("gone"), File("dangling"));
    ASSERT_EQ(mkfifo(File("pipe").c_str(), 0600), 0);
  }
  std::string File(const std::string& name) const { return m_Folder.File(name); }

  // Googletest builds a new fixture object for each test, so changes one test makes to the entries
  // don't reach the next.
  ZcTempFolder m_Folder;
};

TEST_F(EntryCallsTest, KindAttributesAndLinkFlagOfEachEntry) {
  struct Case {
    const char* name;
    // True asks for the status of what a link leads to, false for that of the link itself.
    bool follow;
    ZkEntryKind kind;
    DWORD attributes;
    // Tells of the path's own entry even when the link is followed: "to-sub" followed is a folder
    // and still has this set.
    bool isLink;
  };
  const Case cases[] = {
      {"plain.txt", true, ZkEntryKind::kFile, FILE_ATTRIBUTE_NORMAL, false},
      {".hidden", true, ZkEntryKind::kFile, FILE_ATTRIBUTE_HIDDEN, false},
      {"locked.txt", true, ZkEntryKind::kFile, FILE_ATTRIBUTE_READONLY, false},
      {"sub", true, ZkEntryKind::kFolder, FILE_ATTRIBUTE_DIRECTORY, false},
      {"to-sub", true, ZkEntryKind::kFolder, FILE_ATTRIBUTE_DIRECTORY, true},
      {"to-sub", false, ZkEntryKind::kLink, FILE_ATTRIBUTE_NORMAL, true},
      {"dangling", false, ZkEntryKind::kLink, FILE_ATTRIBUTE_NORMAL, true},
      {"pipe", true, ZkEntryKind::kOther, FILE_ATTRIBUTE_NORMAL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.follow ? " followed" : " itself"));
    ZkEntryStatus status;
    ASSERT_TRUE(ZkGetEntryCalls().Status(File(c.name), c.follow, status));
    EXPECT_EQ(status.kind, c.kind);
    // The whole value is compared, so a read-only or hidden file must not carry
    // FILE_ATTRIBUTE_NORMAL as well.
    EXPECT_EQ(status.attributes, c.attributes);
    EXPECT_EQ(status.isLink, c.isLink);
    // Only files report a size. The first letter picks out plain.txt with its 5 bytes; "pipe" also
    // begins with p, but its kind is kOther, so 0 is expected.
    EXPECT_EQ(status.size, c.kind == ZkEntryKind::kFile ? (c.name[0] == 'p' ? 5u : 1u) : 0u);
  }
  ZkEntryStatus device;
  ASSERT_TRUE(ZkGetEntryCalls().Status("/dev/null", true, device));
  EXPECT_EQ(device.kind, ZkEntryKind::kDevice);
  // Masked, unlike the table above, so other attribute bits may be set on a device.
  EXPECT_EQ(device.attributes & FILE_ATTRIBUTE_DEVICE, FILE_ATTRIBUTE_DEVICE);
}

TEST_F(EntryCallsTest, MissingEntriesGiveTheWindowsCodes) {
  struct Case {
    std::string path;
    bool follow;
    DWORD code;
  };
  const Case cases[] = {
      {File("missing.txt"), true, ERROR_FILE_NOT_FOUND},
      {File("no-folder/missing.txt"), true, ERROR_PATH_NOT_FOUND},
      {File("dangling"), true, ERROR_FILE_NOT_FOUND},  // a link to nothing, followed
      {File("plain.txt/x"), true, ERROR_NOT_A_FOLDER},  // told apart from a missing folder
      {"", false, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    ZkEntryStatus status;
    // Cleared first, so that a code left by the case before can't pass for this one's.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(ZkGetEntryCalls().Status(c.path, c.follow, status)) << c.path;
    EXPECT_EQ(GetLastError(), c.code) << c.path;
  }
}

TEST_F(EntryCallsTest, TimesAreSecondsSince1970BeyondThirtyTwoBits) {
  // Before 1970, after 2038, and after 2106 (past 32 unsigned bits).
  const int64_t moments[][2] = {{-86400, 0}, {2208988800, 4102444800}, {1, 5000000000}};
  for (const auto& moment : moments) {
    // The last moment's write time, 5000000000, would come back as 705032704 if cut to 32 bits.
    SetTimes(File("plain.txt"), moment[0], moment[1]);
    ZkEntryStatus status;
    ASSERT_TRUE(ZkGetEntryCalls().Status(File("plain.txt"), true, status));
    EXPECT_EQ(status.accessTime, moment[0]);
    EXPECT_EQ(status.writeTime, moment[1]);
  }
  // Not every file system keeps a creation time; where one does, it is now.
  ZkEntryStatus status;
  ASSERT_TRUE(ZkGetEntryCalls().Status(File("plain.txt"), true, status));
  if (status.creationTime != kZkUnknownTime) {
    // The file was made in SetUp moments ago; two minutes either way allow for a slow run or
    // clocks that differ a little.
    EXPECT_LE(std::abs(status.creationTime - Now()), 120);
  }
}

TEST_F(EntryCallsTest, SizesBeyondFourGigabytes) {
  const std::string big = File("big.bin");
  Write(big, "");
  // The shift has to be done in 64 bits, as 5 << 30 overflows an int. The size is 5368709123,
  // which cut to 32 bits would read 1073741827.
  fs::resize_file(big, (uint64_t{5} << 30) + 3);  // sparse: takes no space
  ZkEntryStatus status;
  ASSERT_TRUE(ZkGetEntryCalls().Status(big, true, status));
  EXPECT_EQ(status.size, (uint64_t{5} << 30) + 3);
}

TEST_F(EntryCallsTest, ListingGivesEveryEntryWithItsOwnStatus) {
  std::vector<ZkFolderEntry> entries;
  ASSERT_TRUE(ZkGetEntryCalls().ListFolder(m_Folder.Path() + "/", entries));
  std::vector<std::string> names;
  for (const ZkFolderEntry& entry : entries) names.push_back(entry.name);
  // A folder's entries come in no promised order, so the names are sorted before the comparison;
  // the dot sorts ahead of the letters.
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected{".hidden", "dangling", "locked.txt", "pipe", "plain.txt", "sub", "to-sub"};
  EXPECT_EQ(names, expected) << "no \".\" or \"..\"";

  for (const ZkFolderEntry& entry : entries) {
    ZkEntryStatus direct;
    // Asked without following, to match the listing. Following would fail on "dangling" and would
    // give "to-sub" the kind of its target.
    ASSERT_TRUE(ZkGetEntryCalls().Status(File(entry.name), false, direct)) << entry.name;
    EXPECT_EQ(entry.status.kind, direct.kind) << entry.name << ": links are not followed";
    EXPECT_EQ(entry.status.attributes, direct.attributes) << entry.name;
    EXPECT_EQ(entry.status.size, direct.size) << entry.name;
    EXPECT_EQ(entry.status.writeTime, direct.writeTime) << entry.name;
  }

  // Makes sure the list holds something before the call, so an empty result proves that it was
  // cleared.
  entries.push_back(ZkFolderEntry());
  ASSERT_TRUE(ZkGetEntryCalls().ListFolder(File("sub"), entries));
  EXPECT_TRUE(entries.empty()) << "an empty folder lists nothing, and the list is emptied first";
}

TEST_F(EntryCallsTest, ListingWhatIsNoFolderFails) {
  const std::pair<std::string, DWORD> cases[] = {
      {File("missing"), ERROR_FILE_NOT_FOUND},
      {File("missing/deeper"), ERROR_PATH_NOT_FOUND},
      {File("plain.txt"), ERROR_NOT_A_FOLDER},
      {File("pipe"), ERROR_NOT_A_FOLDER},  // refused at once, never waited on
      {"", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& [path, code] : cases) {
    std::vector<ZkFolderEntry> entries;
    EXPECT_FALSE(ZkGetEntryCalls().ListFolder(path, entries)) << path;
    EXPECT_EQ(GetLastError(), code) << path;
  }
}

// Sets the time zone for the life of the object.
class ScopedTimeZone {
 public:
  // The variable has to be set before tzset, which reads TZ into the C library's zone rules.
  explicit ScopedTimeZone(const char* zone) : m_Zone(std::in_place, "TZ", zone) { tzset(); }
  ~ScopedTimeZone() {
    // Ended by hand because members are destroyed only after this body, too late for tzset to pick
    // up the change to TZ.
    m_Zone.reset();
    tzset();
  }

 private:
  std::optional<ZcEnvironmentSet> m_Zone;
};

// In the zone string the offset counts westward, so -1 means one hour ahead of UTC. Summer time
// runs from the last Sunday of March to the last Sunday of October. Second -3601 is 22:59:59 UTC
// on 31 December 1969, hence 23:59:59 local time.
TEST(KernelLocalTime, CalendarFieldsWithTheZoneRulesOfThatMoment) {
  // Central European time: one hour ahead in winter, two in summer.
  ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  struct Case {
    int64_t seconds;
    WORD year, month, dayOfWeek, day, hour, minute, second;
  };
  const Case cases[] = {
      {0, 1970, 1, 4, 1, 1, 0, 0},
      {-3601, 1969, 12, 3, 31, 23, 59, 59},
      {1719835200, 2024, 7, 1, 1, 14, 0, 0},         // 12:00 UTC in summer
      {8589934592, 2242, 3, 3, 16, 13, 56, 32},      // 2^33: past 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    SYSTEMTIME fields{};
    ASSERT_TRUE(ZkLocalTimeFields(c.seconds, fields));
    const WORD got[] = {fields.wYear, fields.wMonth, fields.wDayOfWeek, fields.wDay,
                        fields.wHour, fields.wMinute, fields.wSecond, fields.wMilliseconds};
    // Must keep the order of the array above and its eight values, since std::equal takes its
    // length from that one. Days of the week count from Sunday as 0, and milliseconds are 0
    // because the input is whole seconds.
    const WORD want[] = {c.year, c.month, c.dayOfWeek, c.day, c.hour, c.minute, c.second, 0};
    EXPECT_TRUE(std::equal(std::begin(got), std::end(got), std::begin(want)));
  }
  // Years that SYSTEMTIME cannot hold leave the fields alone.
  for (const int64_t outside : {int64_t{-12000000000}, int64_t{1000000000000}, INT64_MAX}) {
    SYSTEMTIME fields{};
    // A marker that must survive the refused call. The first two moments fall in about 1589 and
    // 33658, on either side of the years 1601 to 30827 that SYSTEMTIME covers.
    fields.wYear = 7;
    EXPECT_FALSE(ZkLocalTimeFields(outside, fields)) << outside;
    EXPECT_EQ(fields.wYear, 7) << outside;
  }
}

}  // namespace
