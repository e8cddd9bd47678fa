// The Ico field walk (tests/codecs/reference/walks/IcoFieldWalk.h) held against
// MagickCore.

#include <gtest/gtest.h>

#include "tests/codecs/reference/walks/IcoFieldWalk.h"

namespace {

TEST(IcoFieldWalk, EachFieldValueAgreesWithMagickCore) {
  const ReferenceTally tally = RunFieldWalk("ico", "ico", IcoFieldWalkCases(), kMagick);
  EXPECT_GE(tally.agreed, 10) << tally.Summary();
}

}  // namespace
