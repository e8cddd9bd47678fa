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

std::vector<std::string> ZcUnreachedAtTheNextStart() {
  std::vector<std::string> unreached;
  EXPECT_TRUE(
      ZkSweepRecordedWriteFolders(static_cast<uint32_t>(ZhScaledMs(kZhGiveUpMs)), nullptr, nullptr, &unreached)
          .empty());
  return unreached;
}

void ZcExpectKeptAndSaidOnce(const std::string& folder, const std::string& record, const std::string& name) {
  EXPECT_EQ(ZcUnreachedAtTheNextStart(), std::vector<std::string>{folder});
  EXPECT_TRUE(ZcUnreachedAtTheNextStart().empty()) << "said again";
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
