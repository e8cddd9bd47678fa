// The differential fuzz targets name a fuzzed GIF by the decided forms its
// blocks fall in (fuzz/codecs/reference/FuzzCaseClasses.h): held against
// the GIF field walk's files, each of which is built in one form, so that a
// fuzzed file is decided as the walk's file of its form is, and a plain one
// by nothing.

#include <gtest/gtest.h>

#include <algorithm>

#include "fuzz/codecs/reference/FuzzCaseClasses.h"
#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/GifFieldWalk.h"

namespace {

bool Named(const std::vector<std::string>& classes, const std::string& name) {
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

const FieldWalkCase& WalkCase(const std::vector<FieldWalkCase>& cases, const std::string& name) {
  const auto found =
      std::find_if(cases.begin(), cases.end(), [&name](const FieldWalkCase& c) { return c.name == name; });
  if (found == cases.end()) ADD_FAILURE() << "no walk case " << name;
  return found != cases.end() ? *found : cases.front();
}

// Every walk case a GIF row of the table names is found in its own file.
TEST(GifFuzzClasses, AWalkFileFallsInTheFormsTheTableNamesItBy) {
  const std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  int32_t named = 0;
  for (const FieldWalkCase& c : cases) {
    bool decided = false;
    for (const DecidedDifference& row : kDecidedDifferences) {
      decided = decided || (row.format == "gif" && Named(row.cases, c.name));
    }
    if (!decided) continue;
    ++named;
    EXPECT_TRUE(Named(FuzzCaseClasses("gif", c.bytes), c.name)) << c.name;
  }
  EXPECT_GE(named, 10);
}

// The forms no walk case is named by, and files of none.
TEST(GifFuzzClasses, FormsFoundBeyondTheWalkNames) {
  const std::vector<FieldWalkCase> cases = GifFieldWalkCases();
  const struct {
    const char* walkCase;
    const char* form;
    bool falls;
  } kCases[] = {
      {"disposal 2", "disposal 2 or 3 before a later image", true},
      {"disposal 3", "disposal 2 or 3 before a later image", true},
      {"disposal 1", "disposal 2 or 3 before a later image", false},
      // The later image has a transparent colour.
      {"disposal 2", "a disposal before a last image of no transparent colour", false},
      // The grown screen's corner that neither image covers.
      {"an image across the screen's bottom edge", "a screen its images do not cover", true},
      {"three images with tables of their own", "a screen its images do not cover", false},
      {"GIF89a", "a screen its images do not cover", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Named(FuzzCaseClasses("gif", WalkCase(cases, c.walkCase).bytes), c.form), c.falls)
        << c.walkCase << ": " << c.form;
  }
  EXPECT_EQ(FuzzCaseClasses("gif", WalkCase(cases, "GIF89a").bytes), std::vector<std::string>{"fuzz input"});
}

}  // namespace
