// The DPX and Cineon field walk (tests/codecs/reference/walks/CineonFieldWalk.h) held against
// MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/CineonFieldWalk.h"

namespace {

// Each format's cases go through RunFieldWalk, and a floor on the agreed count fails a walk where
// too few agree: 5 would fail for DPX but pass for Cineon.
TEST(DpxFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("dpx", "dpx", DpxFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 6) << tally.Summary();
}

TEST(CineonFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("cin", "cin", CineonFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 4) << tally.Summary();
}

}  // namespace
