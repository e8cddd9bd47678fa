// The bitmap field walk held against MagickCore.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/codecs/reference/support/DecidedForms.h"
#include "tests/codecs/reference/walks/BmpFieldWalk.h"

namespace {

TEST(BmpFieldWalkTest, EveryHeaderFieldAgreesWithMagick) {
  ExpectFieldWalkAgrees("bmp", "bmp", BmpFieldWalkCases(), kMagick, 60);
}

// The end code before the last row excuses MagickCore's verdict of a cut
// file only where every pixel the codes write names an entry of the table:
// the same codes under a table of one entry name others, which is damage
// both readers judge, so that no row may excuse ours calling it whole.
TEST(BmpFieldWalkTest, TheEndCodeBeforeTheLastRowIsAFormOnlyOfCodesWithinTheTable) {
  const std::vector<FieldWalkCase> cases = BmpFieldWalkCases();
  const std::string form = "run-length codes ending before the last row at the file's end";
  for (const char* name : {"RLE8, the end code before the last row, at the file's end",
                           "RLE4, the end code before the last row, at the file's end"}) {
    SCOPED_TRACE(name);
    const auto walk = std::find_if(cases.begin(), cases.end(), [&](const FieldWalkCase& c) { return c.name == name; });
    ASSERT_NE(walk, cases.end());
    const auto falls = [&form](const std::string& bytes) {
      const std::vector<std::string> forms = FormsOf("bmp", bytes);
      return std::find(forms.begin(), forms.end(), form) != forms.end();
    };
    EXPECT_TRUE(falls(walk->bytes));
    // The header's colour count (byte 46) made 1.
    std::string oneEntry = walk->bytes;
    oneEntry.replace(46, 4, std::string("\x01\0\0\0", 4));
    EXPECT_FALSE(falls(oneEntry));
  }
}

}  // namespace
