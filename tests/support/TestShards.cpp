#include "tests/support/TestShards.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Whether a test's full name matches one of the ':'-separated patterns.
bool MatchesAny(const std::string& name, const std::string& patterns) {
  std::istringstream list(patterns);
  for (std::string pattern; std::getline(list, pattern, ':');)
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  return false;
}

// Whether GoogleTest's filter ("positive[-negative]") selects the test.
bool Selected(const std::string& name, const std::string& filter) {
  const size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
  return MatchesAny(name, positive.empty() ? "*" : positive) && !MatchesAny(name, negative);
}

// The program's lines of the costs file: seconds by test, and those of its
// tests without a line of their own ("*").
std::map<std::string, double> CostsOf(const std::string& program, const char* path) {
  std::map<std::string, double> costs;
  std::ifstream file(path ? path : "");
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string owner, test;
    double seconds = 0;
    if (fields >> owner >> test >> seconds && owner == program) costs[test] = seconds;
  }
  return costs;
}

}  // namespace

void ZcShareOutTheTests(const std::string& program) {
  const char* index = std::getenv("ZC_SHARD_INDEX");
  const char* count = std::getenv("ZC_SHARD_COUNT");
  if (index == nullptr || count == nullptr) return;
  const int entry = std::atoi(index);
  const int entries = std::max(1, std::atoi(count));

  const std::string filter = GTEST_FLAG_GET(filter);
  std::vector<std::string> tests;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
      if (Selected(name, filter)) tests.push_back(name);
    }
  }

  std::map<std::string, double> costs = CostsOf(program, std::getenv("ZC_TEST_COSTS"));
  size_t unlisted = 0;
  for (const std::string& test : tests) unlisted += costs.count(test) == 0;
  const double others = costs.count("*") ? costs["*"] : 0;
  const double each = unlisted > 0 && others > 0 ? others / unlisted : 1e-3;
  std::vector<std::pair<double, size_t>> order;  // seconds, then the test's place
  for (size_t i = 0; i < tests.size(); ++i) {
    const auto listed = costs.find(tests[i]);
    order.emplace_back(listed != costs.end() ? listed->second : each, i);
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  std::vector<double> load(static_cast<size_t>(entries), 0.0);
  std::string mine;
  for (const auto& [seconds, i] : order) {
    const size_t least = static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    load[least] += seconds;
    if (static_cast<int>(least) == entry) mine += (mine.empty() ? "" : ":") + tests[i];
  }
  // An entry with no share runs nothing (and passes).
  GTEST_FLAG_SET(filter, mine.empty() ? "-*" : mine);
}
