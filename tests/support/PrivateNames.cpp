/*
 * Filters a folder's entries down to the private names and runs the sweep of recorded write
 * folders in the test's own process, in place of a next start. Each sweep expects an empty
 * returned list through EXPECT_TRUE, so a sweep that falls short fails the running test while the
 * helper still returns what was gathered.
 */
#include "tests/support/PrivateNames.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/testing/Waits.h"
#include "platform/testing/WriteFaults.h"
#include "tests/support/TestSupport.h"

bool ZcIsPrivateName(const std::string& name) { return name.rfind(".zk-write-", 0) == 0; }

std::vector<std::string> ZcPrivateNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const std::string& name : ZcFolderNames(folder)) {
    if (ZcIsPrivateName(name)) names.push_back(name);
  }
  return names;
}

ZcStartSays ZcWhatTheNextStartSays() {
  ZcStartSays says;
  EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr,
                                          &says.unreached, nullptr, nullptr, &says.untold)
                  .empty());
  return says;
}

std::vector<std::string> ZcUnreachedAtTheNextStart() {
  // The unreached folders come first and the untold ones after them; the joined list is not sorted
  // again.
  ZcStartSays says = ZcWhatTheNextStartSays();
  says.unreached.insert(says.unreached.end(), says.untold.begin(), says.untold.end());
  return says.unreached;
}

void ZcExpectKeptAndSaidOnce(const std::string& folder, const std::string& record, const std::string& name,
                             bool untold) {
  // Kept in a variable, since each call runs another sweep and the second is expected to say
  // nothing.
  const ZcStartSays first = ZcWhatTheNextStartSays();
  EXPECT_EQ(untold ? first.untold : first.unreached, std::vector<std::string>{folder});
  EXPECT_TRUE((untold ? first.unreached : first.untold).empty()) << "said as what it is not";
  EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty()) << "said again";
  // The closing space keeps a longer name from matching: ".zk-write-1" is not found in
  // "~.zk-write-12 ".
  EXPECT_NE(ZhRecordedBytes(record).find("~" + name + " "), std::string::npos) << name << " left the record";
}

std::vector<ZkSetAside> ZcNextStartsSweep() {
  std::vector<ZkSetAside> setAside;
  EXPECT_TRUE(ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, &setAside).empty());
  return setAside;
}

void PrintTo(const ZkOthersLeft& left, std::ostream* out) {
  *out << left.folder << (left.leased ? " (leased)" : " (no lease)");
}
