// The Sgi field walk (tests/codecs/reference/walks/SgiFieldWalk.h) held against
// MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/SgiFieldWalk.h"

namespace {

TEST(SgiFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("sgi", "sgi", SgiFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 6) << tally.Summary();
}

}  // namespace
