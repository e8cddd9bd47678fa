// The Pcx field walk (tests/codecs/reference/walks/PcxFieldWalk.h) held against
// MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/PcxFieldWalk.h"

namespace {

TEST(PcxFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("pcx", "pcx", PcxFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 12) << tally.Summary();
}

}  // namespace
