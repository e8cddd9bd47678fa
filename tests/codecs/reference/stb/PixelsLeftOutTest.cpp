// A row that leaves some pixels' colours out of the comparison
// (kPixelsLeftOut): a difference there passes, one beside them, or in
// their alpha, is seen; and no canary of the colours is looked for where
// the only colours that could show it are left out.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/codecs/reference/support/DecidedDifferences.h"
#include "tests/codecs/reference/support/ReferenceCanaries.h"

namespace {

// Two pixels, whole, the second's colours left out by the row.
DecodedPicture TwoPixels(std::vector<uint16_t> rgba) {
  DecodedPicture picture;
  picture.outcome = ReadOutcome::kWhole;
  picture.width = 2;
  picture.height = 1;
  picture.rgba = std::move(rgba);
  picture.coloursLeftOut = {0, 1};
  return picture;
}

const DecidedDifference kLeavesOut{"jpeg", "stb", "a form", DifferenceKind::kPixelsLeftOut, 0, kQuirk, "a reason"};

TEST(PixelsLeftOut, OnlyTheColoursOfThePixelsNamedPass) {
  const DecodedPicture ours = TwoPixels({30000, 30000, 30000, 65535, 30000, 30000, 30000, 65535});
  const struct {
    const char* what;
    std::vector<uint16_t> reference;
    bool fault;
  } cases[] = {
      {"the colours of the pixel left out", {30000, 30000, 30000, 65535, 60000, 0, 60000, 65535}, false},
      {"the colours of the other pixel", {60000, 30000, 30000, 65535, 30000, 30000, 30000, 65535}, true},
      {"the alpha of the pixel left out", {30000, 30000, 30000, 65535, 30000, 30000, 30000, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CompareWithRows({&kLeavesOut}, ours, TwoPixels(c.reference)).fault, c.fault);
  }
}

TEST(PixelsLeftOut, NoCanaryOfTheColoursIsLookedForWhereTheyAreLeftOut) {
  CheckedFile file;
  // Red and blue lie apart only in the pixel left out.
  file.ours = TwoPixels({30000, 30000, 30000, 65535, 60000, 30000, 0, 65535});
  file.reference = file.ours;
  file.rows = {&kLeavesOut};
  file.verdict = CompareWithRows(file.rows, file.ours, file.reference);
  ASSERT_TRUE(file.verdict.pixelsCompared);
  EXPECT_FALSE(CanaryExpected(Canary::kChannelSwapped, file));
  // Without the row, the swap is looked for, and seen.
  file.rows.clear();
  EXPECT_TRUE(CanaryExpected(Canary::kChannelSwapped, file));
}

}  // namespace
