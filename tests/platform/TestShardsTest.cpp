// A sharded test program's entries share out its tests by their times in
// the costs file ZC_TEST_COSTS names (tests/support/TestShards.h): this
// program run again as the entries of two, its shares listed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestShards.h"
#include "tests/support/TestSupport.h"

namespace {

// The tests the entry `index` of two runs of those of this program the
// filter selects, its costs read from `costs`; `exitCode`, where given,
// receives the run's exit code, and `said` what it said on its standard
// error.
std::set<std::string> ShareOf(int index, const std::string& costs, const std::string& filter, int* exitCode = nullptr,
                              std::string* said = nullptr) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::set<std::string> tests;
  if (length <= 0) return tests;
  const ZcProgramRun listing =
      ZcRunProgram({self, "--gtest_list_tests", "--gtest_filter=" + filter}, std::string(),
                   {"ZC_SHARD_COUNT=2", "ZC_SHARD_INDEX=" + std::to_string(index), "ZC_TEST_COSTS=" + costs});
  // "Suite." lines, then each test of it indented.
  std::string suite;
  for (std::string text : ZcOutputLines(listing.output)) {
    text = text.substr(0, text.find('#'));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) continue;
    if (text[0] != ' ')
      suite = text;
    else
      tests.insert(suite + text.substr(text.find_first_not_of(' ')));
  }
  if (exitCode != nullptr) *exitCode = listing.exitCode;
  if (said != nullptr) *said = listing.errors;
  return tests;
}

// A costs file of this program's tree: its tree's line, then `lines`.
std::string CostsOfThisTree(const std::string& lines) { return "tree " + std::string(ZcTestTree()) + "\n" + lines; }

// The slowest test by the file goes alone to one entry, the others to the
// other, whichever test the file says is the slowest; a suite's own set-up
// counts once for each entry that runs a test of it. Tests the file does
// not name cost the average of those it names.
TEST(TestShards, EntriesShareOutTheTestsByTheirTimesInTheCostsFile) {
  const std::string a = "TestWaits.TheEnvironmentScalesEveryLimit";
  const std::string b = "TestWaits.AWaitEndsWithItsStateAndGivesUpAtItsLimit";
  const std::string c = "TestWaits.AThreadsOwnTimeLeavesOutItsWaitsForAProcessor";
  const std::string filter = a + ":" + b + ":" + c;
  const struct {
    const char* name;
    std::string lines;
    std::set<std::string> alone;  // one entry's share; the other has the rest
  } cases[] = {
      {"the first slowest", "tests_platform " + a + " 9\ntests_platform " + b + " 1\ntests_platform " + c + " 1\n",
       {a}},
      {"the last slowest", "tests_platform " + a + " 1\ntests_platform " + b + " 1\ntests_platform " + c + " 9\n",
       {c}},
      {"another program's lines", "tests_other " + a + " 9\ntests_platform " + b + " 9\ntests_platform " + c + " 1\n",
       {b}},
      {"a test without a line costs the average", "tests_platform " + a + " 1\ntests_platform " + c + " 3\n", {c}},
  };
  ZcTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string costs = folder.File("costs.txt");
    ZcWriteTestFile(costs, CostsOfThisTree(c.lines));
    const std::set<std::string> first = ShareOf(0, costs, filter), second = ShareOf(1, costs, filter);
    EXPECT_EQ(first.size() + second.size(), 3u);
    EXPECT_TRUE(first == c.alone || second == c.alone) << "the slowest test did not go alone";
  }
}

// Each tree is priced by its own times: an entry given the costs file of
// the other tree (the sanitizers slow some code far more than other code),
// or one that does not say whose times it holds, runs nothing and fails,
// naming the file and both trees.
TEST(TestShards, AnEntryRefusesTheCostsOfAnotherTree) {
  const std::string other = std::string(ZcTestTree()) == "sanitizer" ? "release" : "sanitizer";
  const std::string lines = "tests_platform TestWaits.TheEnvironmentScalesEveryLimit 1\n";
  const struct {
    const char* name;
    std::string text;
    std::string reason;
  } cases[] = {
      {"the other tree's", "tree " + other + "\n" + lines, "holds the " + other + " tree's times"},
      {"no tree named", lines, "holds no line naming its tree"},
  };
  ZcTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string costs = folder.File("costs.txt");
    ZcWriteTestFile(costs, c.text);
    int exitCode = 0;
    std::string said;
    EXPECT_TRUE(ShareOf(0, costs, "TestWaits.*", &exitCode, &said).empty());
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find(costs + " " + c.reason + "; this program is of the " + ZcTestTree() + " tree"),
              std::string::npos)
        << said;
  }
}

}  // namespace
