#include "tests/support/TestShards.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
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

// The program's lines of the costs file: seconds by test ("Suite.Test"),
// and by suite for its own set-up and tear-down beside its tests
// ("Suite.*"); `tree` receives the tree whose times it holds (empty where
// it does not say).
std::map<std::string, double> CostsOf(const std::string& program, const char* path, std::string& tree) {
  std::map<std::string, double> costs;
  std::ifstream file(path ? path : "");
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::string owner, test;
    double seconds = 0;
    if (!(fields >> owner >> test)) continue;
    if (owner == "tree") tree = test;
    if (fields >> seconds && owner == program) costs[test] = seconds;
  }
  return costs;
}

}  // namespace

const char* ZcTestTree() {
#if defined(__SANITIZE_ADDRESS__)
  return "sanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return "sanitizer";
#else
  return "release";
#endif
#else
  return "release";
#endif
}

bool ZcShareOutTheTests(const std::string& program) {
  const char* index = std::getenv("ZC_SHARD_INDEX");
  const char* count = std::getenv("ZC_SHARD_COUNT");
  // A death test's own process (the program started again for that one
  // test) runs the test it was started for, whichever entry's share it is.
  if (index == nullptr || count == nullptr || !GTEST_FLAG_GET(internal_run_death_test).empty()) return true;
  const int entry = std::atoi(index);
  const int entries = std::max(1, std::atoi(count));

  // The tests the filter selects: full name and suite.
  const std::string filter = GTEST_FLAG_GET(filter);
  std::vector<std::pair<std::string, std::string>> tests;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
      if (Selected(name, filter)) tests.emplace_back(name, suite.name());
    }
  }

  const char* path = std::getenv("ZC_TEST_COSTS");
  std::string tree;
  const std::map<std::string, double> costs = CostsOf(program, path, tree);
  if (tree != ZcTestTree()) {
    std::fprintf(stderr, "%s: the costs file %s holds %s; this program is of the %s tree\n", program.c_str(),
                 path ? path : "(none: ZC_TEST_COSTS is not set)",
                 tree.empty() ? "no line naming its tree" : ("the " + tree + " tree's times").c_str(), ZcTestTree());
    return false;
  }
  // A test without a line of its own (a new one) costs what the program's
  // tests cost on average.
  double listed = 0;
  size_t listedCount = 0;
  for (const auto& [name, suite] : tests) {
    const auto found = costs.find(name);
    if (found != costs.end()) {
      listed += found->second;
      ++listedCount;
    }
  }
  const double unlisted = listedCount > 0 ? listed / static_cast<double>(listedCount) : 1e-3;
  const auto costOf = [&](const std::string& name) {
    const auto found = costs.find(name);
    return found != costs.end() ? found->second : unlisted;
  };
  std::vector<std::pair<double, size_t>> order;  // seconds, then the test's place
  for (size_t i = 0; i < tests.size(); ++i) order.emplace_back(costOf(tests[i].first), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  // Each test to the entry it leaves with the least time: an entry that runs
  // no test of its suite yet pays the suite's own set-up too.
  std::vector<double> load(static_cast<size_t>(entries), 0.0);
  std::vector<std::set<std::string>> suites(static_cast<size_t>(entries));
  std::string mine;
  for (const auto& [seconds, i] : order) {
    const std::string& suite = tests[i].second;
    const auto found = costs.find(suite + ".*");
    const double setUp = found != costs.end() ? found->second : 0;
    size_t best = 0;
    double bestLoad = 0;
    for (size_t e = 0; e < load.size(); ++e) {
      const double after = load[e] + seconds + (suites[e].count(suite) ? 0 : setUp);
      if (e == 0 || after < bestLoad) {
        best = e;
        bestLoad = after;
      }
    }
    load[best] = bestLoad;
    suites[best].insert(suite);
    if (static_cast<int>(best) == entry) mine += (mine.empty() ? "" : ":") + tests[i].first;
  }
  // An entry with no share runs nothing (and passes).
  GTEST_FLAG_SET(filter, mine.empty() ? "-*" : mine);
  return true;
}
