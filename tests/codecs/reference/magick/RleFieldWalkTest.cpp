// The Rle field walk (tests/codecs/reference/walks/RleFieldWalk.h) held against
// MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/RleFieldWalk.h"

namespace {

TEST(RleFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("rle", "rle", RleFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 6) << tally.Summary();
}

}  // namespace
